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
// The options of the program, declared once (optionDeclarations(): names, value, help),
// read in one pass by readProgramOptions() and checked as a whole.
struct ProgramOptions
{
    bool simulator = false;        // -s / -S: the last one given wins (-S over -s)
    bool simulatorGiven = false;   // -s was given
    bool noSimulatorGiven = false; // -S was given
    bool logWindow = false;        // -l
    bool help = false;
    bool version = false;
    bool station = false;
    bool beep = false;
    bool batch = false;
    bool once = false;
    bool list = false;
    bool history = false;
    QString historySerial; // --history SERIAL: empty for every unit
    bool verify = false;
    int count = 0;       // --count N: 0 when not given (no limit)
    int waitSeconds = 0; // --wait SECONDS: 0 when not given (wait for ever)
    bool serialGiven = false;
    QString serial; // --serial S: the only unit that may be written
    bool allowDowngrade = false;
    // --usb-dir DIR: the directory watched for USB devices coming and going instead of
    // the system's (a test bench's own); given empty, the program lists at its fixed pace.
    bool usbDirGiven = false;
    QString usbDir;
    // The bench's name, in the start line of the command line modes and in every record
    // line: --station-name NAME, else the host name.
    QString stationName;
    int parallel = 1; // --parallel N: units written side by side (station, batch)
    // The faults, one line each, naming the option and its value: options the parser does
    // not know, values that are not what an option takes, options without their mode.
    QStringList faults;

    // --batch, --once, --list, --history or --verify: a mode without a window.
    bool commandLineMode() const { return batch || once || list || history || verify; }
};

// One option: its names, the name of its value (null: a flag), its help (English; the
// translation context is "CommandLine") and the part of --help it is listed in.
struct OptionDeclaration
{
    enum class Part
    {
        Window,      // "Options:"
        CommandLine, // "Command line modes (no display needed):"
        Info,        // --help and --version, after the notes on the command line modes
    };
    QStringList names;
    QString valueName;
    const char* help;
    Part part;
    QString shownValue; // how --help shows the value where the parser takes none
};
const QList<OptionDeclaration>& optionDeclarations();

// Reads the arguments (the first is the program's name) in one pass. Pure: nothing is set.
ProgramOptions readProgramOptions(const QStringList& arguments);

// The options of this process: those given to useProgramOptions(), else the application's
// arguments read once.
const ProgramOptions& programOptions();
void useProgramOptions(const ProgramOptions& options);

// Logs the initial state and sets the run-mode flags from the process's options (reading
// the application's arguments first where nothing has read them).
void parseCommandLine(QCoreApplication& app);
// The same for an explicit argument list (first element: the program name): they become
// the process's options.
void parseCommandLine(const QStringList& arguments);

// The usage (--help), built from the declarations, in the user's language.
QString usageText(const QString& programName);

// Answers --help (-h) with the usage and --version with the versions of the program,
// the embedded firmware and the carried dfu-util, on standard output, and returns 0.
// Returns -1 when the options ask for neither, or do not parse. Needs no application
// object.
int answerInfoOptions(const ProgramOptions& options, const QString& programName);

// Build report lines (info level).
void logRunModeLine();
void logPlatformLine();
