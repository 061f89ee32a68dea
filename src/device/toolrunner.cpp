/*
 * Runs one tool command from start to logged result. The command's table row gives the program and
 * fixed arguments, the launcher in force starts it, and the calling thread's stop probe and
 * progress sink accompany the run. What the launcher hands back is reduced to a ToolResult whose
 * exit code is -1 unless the tool ended by itself. The table, time-out and launcher choice are
 * shared by the whole process, while probe and sink belong to a thread and must be set on the
 * thread that calls runTool().
 */
#include "device/toolrunner.h"

#include "device/posixlauncher.h"
#include "device/qtcompat.h"
#include "device/qtlauncher.h"
#include "device/toollaunch.h"

#include <QByteArray>
#include <QDebug>

#include <atomic>

QString toolDirectory;

namespace {

QMap<ToolCommand, ToolCommandEntry> makeCommandTable()
{
    const QString tool = QStringLiteral("dfu-util");
    QMap<ToolCommand, ToolCommandEntry> table;
    table.insert(ToolCommand::Version, {tool, {"-V"}});
    table.insert(ToolCommand::List, {tool, {"-d", "0483", "-l"}});
    // A row ending in -U or -D needs the file name as the first of the extra arguments, because
    // dfu-util takes the next word as that option's value.
    table.insert(ToolCommand::UploadOtp,
                 {tool, {"-d", "0483", "-a", "2", "-s", "0x1FFF7800:512", "-U"}});
    table.insert(ToolCommand::UploadFwInfo,
                 {tool, {"-d", "0483", "-a", "0", "-s", "0x08000000:2048", "-U"}});
    // This row names neither a range nor a direction, so the caller has to pass -s and -U with the
    // file itself.
    table.insert(ToolCommand::UploadFw, {tool, {"-d", "0483", "-a", "0"}});
    table.insert(ToolCommand::DownloadFw,
                 {tool, {"-d", "0483", "-a", "0", "-s", "0x08000000:leave", "-D"}});
    table.insert(ToolCommand::SetupPreparedConfig, {tool, {}});
    return table;
}

// Fills the table during static initialisation, before main() runs.
[[maybe_unused]] const bool commandTableFilled = (commandTable(), true);

// Atomic because any thread may set these while others start runs.
std::atomic<int> timeoutMs{30000};
std::atomic<ToolLauncher> launcher{KELVARO_HAVE_SPAWN ? ToolLauncher::Spawn
                                                      : ToolLauncher::QProcess};

// A run holds references to both until it ends, so a probe or sink must not replace itself from
// inside its own call.
thread_local ToolStopProbe threadProbe;
thread_local ToolProgressSink threadSink;

// Listings run at every poll; they are announced only when the debug stream is
// more verbose than by default.
bool announceListings()
{
    QString sink;
    return QDebug(&sink).verbosity() > QDebug::DefaultVerbosity;
}

} // namespace

using namespace tool_launch;

QMap<ToolCommand, ToolCommandEntry>& commandTable()
{
    // Built on first use, so another file's static initialiser can already call this and find the
    // rows filled.
    static QMap<ToolCommand, ToolCommandEntry> table = makeCommandTable();
    return table;
}

ToolCommandEntry& commandEntry(ToolCommand command)
{
    // Inserts a default row when the command is missing. The table has no lock, so rows are to be
    // changed before other threads run tools.
    return commandTable()[command];
}

void setThreadToolStopProbe(ToolStopProbe probe)
{
    threadProbe = std::move(probe);
}

void wakeToolRuns()
{
#if KELVARO_HAVE_SPAWN
    wakeSpawnedRuns();
#endif
}

void setThreadToolProgressSink(ToolProgressSink sink)
{
    threadSink = std::move(sink);
}

int toolTimeoutMs()
{
    return timeoutMs.load();
}

void setToolTimeoutMs(int ms)
{
    timeoutMs.store(ms);
}

ToolLauncher toolLauncher()
{
    return launcher.load();
}

void setToolLauncher(ToolLauncher chosen)
{
    if (chosen == ToolLauncher::Spawn && !KELVARO_HAVE_SPAWN)
        return;
    launcher.store(chosen);
}

ToolResult runTool(ToolCommand command, const QStringList& extraArgs)
{
    // Read without detaching the shared table; only a missing row is created.
    const QMap<ToolCommand, ToolCommandEntry>& table = commandTable();
    const auto row = table.constFind(command);
    const ToolCommandEntry entry = row != table.constEnd() ? *row : commandEntry(command);
    // A directory is joined in front without looking at the program: "/opt/tools" gives
    // "/opt/tools/dfu-util". The simulator's rows hold a full path already, which is why the
    // directory must be empty then.
    const QString program =
        toolDirectory.isEmpty() ? entry.program : toolDirectory + QLatin1Char('/') + entry.program;
    const QStringList arguments = entry.arguments + extraArgs;
    const QtCompat::DebugList shownArguments = QtCompat::debugList(arguments);

    const bool announced = command != ToolCommand::List || announceListings();
    if (command != ToolCommand::List)
        qInfo() << "Start " << program << shownArguments;
    else if (announced)
        qDebug() << "Start " << program << shownArguments;

    // The watch starts its clock on construction, so it is made right before the launch. The
    // time-out is read here once; a later change affects only later runs.
    RunWatch watch(command, toolTimeoutMs(), threadProbe);
    ProgressFeed progress(threadSink);
#if KELVARO_HAVE_SPAWN
    const RawRun run = toolLauncher() == ToolLauncher::Spawn
                           ? runWithSpawn(program, arguments, watch, progress)
                           : runWithQProcess(program, arguments, watch, progress);
#else
    const RawRun run = runWithQProcess(program, arguments, watch, progress);
#endif

    ToolResult result;
    result.output = decodeOutput(run.output);
    result.errorOutput = decodeOutput(run.errorOutput);
    // Stays -1 unless the tool started, was not ended by the runner and did not crash, so a
    // leftover code of 0 from such a run cannot pass for success.
    result.exitCode = -1;
    if (run.started && !run.ended && !run.crashed)
        result.exitCode = run.exitCode;
    result.timedOut = run.timedOut;
    result.startErrno = run.startErrno;
    result.startError = run.startError;
    if (!run.started) {
        // Both values go in with one arg() call, so a "%2" inside the program's path is not
        // mistaken for the place of the reason.
        qInfo().noquote() << QStringLiteral("Cannot start \"%1\": %2")
                                 .arg(program, run.startError.isEmpty()
                                                   ? QStringLiteral("unknown reason")
                                                   : run.startError);
    }

    // A failed listing is logged here even when its start was not announced. The message is
    // written when the stream goes out of scope, which keeps both outputs in one entry.
    if (result.exitCode != 0) {
        QDebug line = qInfo();
        line << "Exit with" << result.exitCode << "from" << program << shownArguments
             << "returned:" << result.output;
        if (!result.errorOutput.isEmpty())
            line << "Standard error:" << result.errorOutput;
    } else if (!result.errorOutput.isEmpty()) {
        if (command != ToolCommand::List)
            qInfo() << "Standard error of" << program << shownArguments
                    << "printed:" << result.errorOutput;
        else if (announced)
            qDebug() << "Standard error of" << program << shownArguments
                     << "printed:" << result.errorOutput;
    }
    return result;
}
