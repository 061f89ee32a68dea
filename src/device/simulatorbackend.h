#pragma once

#include <QString>

// Directory of the simulator script, fixed at build time.
const QString& simulatorDirectory();
QString simulatorPath(const QString& fileName);

// Rewrites all seven rows of the command table so that they start the simulator script
// (once: a table rewritten already is left as it is).
void useSimulatorCommands(bool fastProgress);

int setupPreparedConfig(const QString& name);

// The emulated bus of the simulator's units (`<state>/usb`, one file per unit in DFU
// mode), which the worker watches as it watches the system's USB devices; empty when
// the simulator cannot say where its state is.
QString simulatorUsbDirectory();
