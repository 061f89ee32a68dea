#pragma once

#include "base/platform.h"

#include <QDebug>

class QCoreApplication;

// Run-mode flags, written once by parseCommandLine() and read-only afterwards.
namespace simulator {
extern bool use;
}
namespace log_window {
extern bool use;
}

// Declares the three options, processes the arguments (an unknown option ends the
// process with a failure status), logs the initial state and sets the flags.
void parseCommandLine(QCoreApplication& app);
// The same for an explicit argument list (first element: the program name).
void parseCommandLine(const QStringList& arguments);

// Answers --help (-h) with the usage and --version with the versions of the program,
// the embedded firmware and the carried dfu-util, on standard output, and returns 0.
// Returns -1 when the arguments ask for neither; arguments that do not parse are also
// left to parseCommandLine(), which reports them. Needs no application object.
int answerInfoOptions(const QStringList& arguments);

// Build report lines (info level).
void logRunModeLine();
void logPlatformLine();
