#pragma once

#include <QString>

// Directory of the simulator script, fixed at build time.
const QString& simulatorDirectory();
QString simulatorPath(const QString& fileName);

// Rewrites all seven rows of the command table so that they start the simulator script.
void useSimulatorCommands(bool fastProgress);

int setupPreparedConfig(const QString& name);
