#pragma once

#include <QString>

// Directory of the simulator script: <build>/simulator of the build tree the program runs
// from (found beside the program at run time, nothing of it is compiled in); empty when the
// program does not run from a build tree (an installed program has no simulator).
const QString& simulatorDirectory();
// simulatorDirectory() + "/" + the name; empty when there is no simulator.
QString simulatorPath(const QString& fileName);

// The build tree's simulator directory seen from the directory that holds a program: the
// "simulator" directory of the first of its parent and grandparent that holds a
// CMakeCache.txt (<build>/src/kelvaro-upgrade, <build>/tests/<area>/<test>), with an
// executable dfu-util_simulator.sh in it. Every part must belong to the user who runs the
// program (or to root) and be writable by nobody else; otherwise, and when there is no such
// directory, empty.
QString findSimulatorDirectory(const QString& programDirectory);

// Why simulator mode cannot run, as a sentence for the user; empty when it can.
QString simulatorUnavailableReason();

// Rewrites all seven rows of the command table so that they start the simulator script.
void useSimulatorCommands(bool fastProgress);

int setupPreparedConfig(const QString& name);
