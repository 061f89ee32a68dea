#include "device/qtlauncher.h"

#include "device/qtcompat.h"

#include <QProcess>

#ifdef Q_OS_UNIX
#include <signal.h>
#include <unistd.h>
#endif

namespace tool_launch {
namespace {

// The tool runs in its own process group, so that ending it also ends whatever it
// started itself, and a terminal's Ctrl+C aimed at this program does not reach
// it; it ignores SIGPIPE, so a closed output pipe cannot end it.
class ToolProcess : public QtCompat::ChildSetupProcess
{
public:
    ToolProcess()
        : ChildSetupProcess([] {
#ifdef Q_OS_UNIX
              ::setpgid(0, 0);
              ::signal(SIGPIPE, SIG_IGN);
#endif
          })
    {
    }

    void killAll()
    {
#ifdef Q_OS_UNIX
        const qint64 pid = processId();
        if (pid > 0)
            ::kill(-static_cast<pid_t>(pid), SIGKILL);
#endif
        kill();
    }
};

} // namespace

RawRun runWithQProcess(const QString& program, const QStringList& arguments, RunWatch& watch,
                       ProgressFeed& progress)
{
    ToolProcess process;
    process.setProcessChannelMode(QProcess::SeparateChannels);
    process.start(program, arguments, QIODevice::ReadWrite);

    RawRun run;
    qint64 fed = 0;
    for (;;) {
        const bool finished = process.waitForFinished(watch.nextWaitMs());
        if (progress.wanted()) {
            const QByteArray soFar = process.peek(process.bytesAvailable());
            progress.feed(soFar.mid(static_cast<int>(fed)));
            fed = soFar.size();
        }
        if (finished)
            break;
        if (process.state() == QProcess::NotRunning) {
            if (process.error() == QProcess::FailedToStart) {
                run.output = process.readAllStandardOutput();
                run.startError = process.errorString();
                return run;
            }
            break;
        }
        if (watch.mustEnd(process.peek(process.bytesAvailable()))) {
            process.killAll();
            process.waitForFinished(-1);
            run.ended = true;
            run.timedOut = watch.timedOut;
            break;
        }
    }
    run.started = true;
    run.output = process.readAllStandardOutput();
    run.errorOutput = process.readAllStandardError();
    run.crashed = process.exitStatus() == QProcess::CrashExit;
    run.exitCode = process.exitCode();
    return run;
}

} // namespace tool_launch
