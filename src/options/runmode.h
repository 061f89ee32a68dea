#pragma once

#include "base/platform.h"

#include <QCommandLineOption>
#include <QDebug>
#include <QList>

class QCoreApplication;

// Run-mode flags, written once by parseCommandLine() and read-only afterwards.
namespace simulator {
extern bool use;
}
namespace log_window {
extern bool use;
}
// The window's station mode (--station) and its sound at each verdict (--beep).
namespace station {
extern bool use;
extern bool beep;
} // namespace station
// --usb-dir DIR: the directory watched for USB devices coming and going instead of
// the system's (a test bench's own); given empty, the program lists at its fixed pace.
namespace usb_dir {
extern bool given;
extern QString path;
} // namespace usb_dir

// The bench's name, in the start line of the command line modes and in every record
// line: --station-name NAME, else the host name.
namespace bench {
extern QString name;
}

// The options the program's modes take, as the command line gives them, checked as a
// whole (readProgramOptions).
struct ProgramOptions
{
    bool station = false;
    bool beep = false;
    bool batch = false;
    bool once = false;
    bool list = false;
    bool history = false;
    bool verify = false;
    int count = 0;       // --count N: 0 when not given (no limit)
    int waitSeconds = 0; // --wait SECONDS: 0 when not given (wait for ever)
    bool serialGiven = false;
    QString serial; // --serial S: the only unit that may be written
    bool allowDowngrade = false;
    int parallel = 1; // --parallel N: up to N units at once (1 to 8)
};

// The options as parseCommandLine() read them.
const ProgramOptions& programOptions();

// Reads the arguments (the first is the program's name) into `options` (may be null).
// Returns the faults, one line each, naming the option and its value: options the
// parser does not know, values that are not what an option takes, options without
// their mode. Empty when the command line is good.
QStringList readProgramOptions(const QStringList& arguments, ProgramOptions* options);

// The options of the command line modes and of the station mode, declared by every
// parser of the program so that any mode accepts them all.
QList<QCommandLineOption> modeOptions();

// Declares the program's options, processes the arguments (an unknown option ends the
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
