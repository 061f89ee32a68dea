#include "device/toolrunner.h"

#include <QByteArray>
#include <QDebug>
#include <QElapsedTimer>
#include <QMetaEnum>
#include <QProcess>

#include <atomic>

#ifdef Q_OS_UNIX
#include <signal.h>
#include <unistd.h>
#endif

QString toolDirectory;

namespace {

QMap<ToolCommand, ToolCommandEntry> makeCommandTable()
{
    const QString tool = QStringLiteral("dfu-util");
    QMap<ToolCommand, ToolCommandEntry> table;
    table.insert(ToolCommand::Version, {tool, {"-V"}});
    table.insert(ToolCommand::List, {tool, {"-d", "0483", "-l"}});
    table.insert(ToolCommand::UploadOtp,
                 {tool, {"-d", "0483", "-a", "2", "-s", "0x1FFF7800:512", "-U"}});
    table.insert(ToolCommand::UploadFwInfo,
                 {tool, {"-d", "0483", "-a", "0", "-s", "0x08000000:2048", "-U"}});
    table.insert(ToolCommand::UploadFw, {tool, {"-d", "0483", "-a", "0"}});
    table.insert(ToolCommand::DownloadFw,
                 {tool, {"-d", "0483", "-a", "0", "-s", "0x08000000:leave", "-D"}});
    table.insert(ToolCommand::SetupPreparedConfig, {tool, {}});
    return table;
}

// Fills the table during static initialisation, before main() runs.
[[maybe_unused]] const bool commandTableFilled = (commandTable(), true);

std::atomic<int> timeoutMs{30000};

thread_local ToolStopProbe threadProbe;

constexpr int waitSliceMs = 100;

// The tool runs in its own process group so that ending it also ends whatever
// it started itself.
class ToolProcess : public QProcess
{
public:
    void killAll()
    {
#ifdef Q_OS_UNIX
        const qint64 pid = processId();
        if (pid > 0)
            ::kill(-static_cast<pid_t>(pid), SIGKILL);
#endif
        kill();
    }

protected:
#ifdef Q_OS_UNIX
    void setupChildProcess() override
    {
        ::setpgid(0, 0);
    }
#endif
};

// Listings run at every poll; they are announced only when the debug stream is
// more verbose than by default.
bool announceListings()
{
    QString sink;
    return QDebug(&sink).verbosity() > QDebug::DefaultVerbosity;
}

QString decodeOutput(QByteArray bytes)
{
    const int nul = bytes.indexOf('\0');
    if (nul >= 0)
        bytes.truncate(nul);
    const QString text = QString::fromUtf8(bytes);
    return text.isNull() ? QStringLiteral("") : text; // empty, never absent
}

const char* exitStatusName(QProcess::ExitStatus status)
{
    return QMetaEnum::fromType<QProcess::ExitStatus>().valueToKey(status);
}

} // namespace

QMap<ToolCommand, ToolCommandEntry>& commandTable()
{
    static QMap<ToolCommand, ToolCommandEntry> table = makeCommandTable();
    return table;
}

ToolCommandEntry& commandEntry(ToolCommand command)
{
    return commandTable()[command];
}

void setThreadToolStopProbe(ToolStopProbe probe)
{
    threadProbe = std::move(probe);
}

int toolTimeoutMs()
{
    return timeoutMs.load();
}

void setToolTimeoutMs(int ms)
{
    timeoutMs.store(ms);
}

ToolResult runTool(ToolCommand command, const QStringList& extraArgs)
{
    // Read without detaching the shared table; only a missing row is created.
    const QMap<ToolCommand, ToolCommandEntry>& table = commandTable();
    const auto row = table.constFind(command);
    const ToolCommandEntry entry = row != table.constEnd() ? *row : commandEntry(command);
    const QString program =
        toolDirectory.isEmpty() ? entry.program : toolDirectory + QLatin1Char('/') + entry.program;
    const QStringList arguments = entry.arguments + extraArgs;

    if (command != ToolCommand::List)
        qInfo() << "Start " << program << arguments;
    else if (announceListings())
        qDebug() << "Start " << program << arguments;

    ToolProcess process;
    process.setProcessChannelMode(QProcess::SeparateChannels);
    process.start(program, arguments, QIODevice::ReadWrite);

    const int timeout = toolTimeoutMs();
    QElapsedTimer timer;
    timer.start();
    bool overdue = false;
    bool failedToStart = false;
    bool killed = false;
    for (;;) {
        const int slice =
            overdue ? waitSliceMs
                    : static_cast<int>(qBound<qint64>(1, timeout - timer.elapsed(), waitSliceMs));
        if (process.waitForFinished(slice))
            break;
        if (process.state() == QProcess::NotRunning) {
            failedToStart = process.error() == QProcess::FailedToStart;
            break;
        }
        if (!overdue && timer.elapsed() >= timeout) {
            // Shown in the log only; the result carries the complete output.
            const QString soFar = decodeOutput(process.peek(process.bytesAvailable()));
            qInfo() << "waitForFinished(): Process did not finish in time, exit status:"
                    << exitStatusName(process.exitStatus()) << "and output:" << soFar;
            qInfo() << "will wait again, forever";
            overdue = true;
        }
        const ToolStop stop = threadProbe ? threadProbe() : ToolStop::None;
        if (stop == ToolStop::Abort || (stop == ToolStop::Stop && overdue)) {
            process.killAll();
            process.waitForFinished(-1);
            killed = true;
            break;
        }
    }

    ToolResult result;
    result.output = decodeOutput(process.readAllStandardOutput());
    result.exitCode = -1;
    if (!killed && !failedToStart && process.exitStatus() == QProcess::NormalExit)
        result.exitCode = process.exitCode();

    if (killed || failedToStart || process.exitStatus() == QProcess::CrashExit ||
        result.exitCode != 0)
        qInfo() << "Exit with" << result.exitCode << "from" << program << arguments
                << "returned:" << result.output;
    return result;
}
