#pragma once

#include <QString>
#include <QStringList>

// The command line modes: --batch (one unit after another until a termination
// signal, --count units or --wait seconds without a unit) and --once (one unit).
// They need no display: a QCoreApplication runs the same worker, flow and unit
// accounts as the window, writes the same record and session log, prints one JSON
// object per line on standard output and, on a terminal, plain progress on
// standard error.

// Exit codes of the command line modes.
namespace batch_exit {
constexpr int allGood = 0; // every unit verified or already current
constexpr int usage = 1;   // the command line or the start-up failed
constexpr int failed = 2;  // a write or its read-back failed, or a unit was not verified
constexpr int differs = 3; // a unit's firmware read back different
constexpr int refused = 4; // a unit was left alone (other product, blank, unreadable,
                           // newer without --allow-downgrade, several units connected)
constexpr int noUnit = 5;  // no unit came within --wait seconds
// Units are there but none can be used (no USB permission, an unusable serial number,
// foreign devices only, a unit another program holds, the tool cannot run); the reason
// is in the last JSON line.
constexpr int unusable = 6;
} // namespace batch_exit

// Runs a command line mode in a QCoreApplication of its own and returns the
// process's exit code. Call only when programOptions() ask for
// one (ProgramOptions::commandLineMode()) or have faults.
int runCommandLineMode(int& argc, char** argv);
