#include "device/toolrunner.h"

#include "device/qtcompat.h"

#include <QByteArray>
#include <QDebug>
#include <QElapsedTimer>
#include <QFile>
#include <QMetaEnum>
#include <QMutex>
#include <QMutexLocker>
#include <QProcess>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <vector>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#if defined(__linux__)
#include <sys/eventfd.h>
#endif
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;
#define KELVARO_HAVE_SPAWN 1
#else
#define KELVARO_HAVE_SPAWN 0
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
std::atomic<ToolLauncher> launcher{KELVARO_HAVE_SPAWN ? ToolLauncher::Spawn
                                                      : ToolLauncher::QProcess};

thread_local ToolStopProbe threadProbe;
thread_local ToolProgressSink threadSink;

// Longest wait between two consultations of the stop probe.
constexpr int probeSliceMs = 100;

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

// What both ways of starting a tool hand back.
struct RawRun
{
    bool started = false;
    bool ended = false;    // ended by the runner (stop or abort)
    bool timedOut = false; // ended by the runner: a listing past the time-out
    bool crashed = false;
    int startErrno = 0;
    QString startError;
    int exitCode = 0;
    QByteArray output;
    QByteArray errorOutput;
};

// The waiting rules every run follows: the time-out lines, the stop probe, and
// that a firmware write is never ended.
class RunWatch
{
public:
    explicit RunWatch(ToolCommand command)
        : m_mayEnd(command != ToolCommand::DownloadFw), m_limited(command == ToolCommand::List)
    {
        m_timer.start();
    }

    // How long to wait before the next look, in milliseconds.
    int nextWaitMs() const
    {
        if (m_overdue)
            return probeSliceMs;
        return static_cast<int>(
            qBound(qint64(1), m_timeout - m_timer.elapsed(), qint64(probeSliceMs)));
    }

    // Logs the time-out lines once the run is overdue; then asks the probe.
    // True when the tool must be ended now.
    bool mustEnd(const QByteArray& outputSoFar)
    {
        if (!m_overdue && m_timer.elapsed() >= m_timeout) {
            // Shown in the log only; the result carries the complete output.
            qInfo() << "waitForFinished(): Process did not finish in time, exit status:"
                    << exitStatusName(QProcess::NormalExit)
                    << "and output:" << decodeOutput(outputSoFar);
            m_overdue = true;
            // A listing that hangs would keep the program from finding the unit (or from
            // noticing that it is gone) for ever: it is ended, and the next poll tries again.
            if (m_limited) {
                qInfo() << "The listing is ended: the USB tool does not answer";
                timedOut = true;
                return true;
            }
            qInfo() << "will wait again, forever";
        }
        const ToolStop stop = threadProbe ? threadProbe() : ToolStop::None;
        const bool end = stop == ToolStop::Abort || (stop == ToolStop::Stop && m_overdue);
        if (end && !m_mayEnd) {
            if (!m_refused)
                qInfo() << "A firmware write is never ended early: waiting for it to finish";
            m_refused = true;
            return false;
        }
        return end;
    }

    bool timedOut = false;

private:
    QElapsedTimer m_timer;
    const qint64 m_timeout = toolTimeoutMs();
    const bool m_mayEnd;
    const bool m_limited;
    bool m_overdue = false;
    bool m_refused = false;
};

// Hands the progress reports in the output to the thread's sink as they arrive.
class ProgressFeed
{
public:
    void feed(const QByteArray& chunk)
    {
        if (!threadSink || chunk.isEmpty())
            return;
        for (const auto& report : m_parser.feed(chunk))
            threadSink(report.first, report.second);
    }

private:
    ToolProgressParser m_parser;
};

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

RawRun runWithQProcess(const QString& program, const QStringList& arguments, RunWatch& watch)
{
    ToolProcess process;
    process.setProcessChannelMode(QProcess::SeparateChannels);
    process.start(program, arguments, QIODevice::ReadWrite);

    RawRun run;
    ProgressFeed progress;
    qint64 fed = 0;
    for (;;) {
        const bool finished = process.waitForFinished(watch.nextWaitMs());
        if (threadSink) {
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

#if KELVARO_HAVE_SPAWN

bool makePipe(int fds[2])
{
#if defined(__linux__)
    return ::pipe2(fds, O_CLOEXEC) == 0;
#else
    if (::pipe(fds) != 0)
        return false;
    ::fcntl(fds[0], F_SETFD, FD_CLOEXEC);
    ::fcntl(fds[1], F_SETFD, FD_CLOEXEC);
    return true;
#endif
}

void setNonBlocking(int fd)
{
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
}

void closeFd(int& fd)
{
    if (fd >= 0)
        ::close(fd);
    fd = -1;
}

// The wake-up descriptors of the threads that run tools (written to by
// wakeToolRuns()). A standard mutex, so that race checkers see its ordering
// (wakeToolRuns() is called from other threads than the runs').
std::mutex wakeMutex;
std::vector<int> wakeFds;

// The calling thread's wake-up descriptor, made at its first tool run and kept
// until the thread ends: an eventfd where there is one, else a pipe. A wake-up
// that comes while no run waits only makes the next run look at its probe once.
class ThreadWake
{
public:
    ThreadWake()
    {
#if defined(__linux__)
        m_fds[0] = m_fds[1] = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
#else
        if (makePipe(m_fds)) {
            setNonBlocking(m_fds[0]);
            setNonBlocking(m_fds[1]);
        } else {
            m_fds[0] = m_fds[1] = -1;
        }
#endif
        if (m_fds[1] >= 0) {
            std::lock_guard<std::mutex> lock(wakeMutex);
            wakeFds.push_back(m_fds[1]);
        }
    }
    ~ThreadWake()
    {
        if (m_fds[1] >= 0) {
            std::lock_guard<std::mutex> lock(wakeMutex);
            wakeFds.erase(std::remove(wakeFds.begin(), wakeFds.end(), m_fds[1]), wakeFds.end());
        }
        if (m_fds[1] != m_fds[0])
            closeFd(m_fds[1]);
        closeFd(m_fds[0]);
    }
    ThreadWake(const ThreadWake&) = delete;
    ThreadWake& operator=(const ThreadWake&) = delete;

    int readEnd() const
    {
        return m_fds[0];
    }
    void drain() const
    {
        char buffer[64];
        while (m_fds[0] >= 0 && ::read(m_fds[0], buffer, sizeof buffer) > 0) {
        }
    }

private:
    int m_fds[2] = {-1, -1};
};

const ThreadWake& threadWake()
{
    thread_local ThreadWake wake;
    return wake;
}

// Reads what the pipe holds now into the buffer; closes the pipe at its end.
// Returns the bytes read.
QByteArray readAvailable(int& fd, QByteArray& buffer)
{
    QByteArray fresh;
    while (fd >= 0) {
        char chunk[16384];
        const ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n > 0) {
            fresh.append(chunk, static_cast<int>(n));
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK))
            closeFd(fd);
        break;
    }
    buffer += fresh;
    return fresh;
}

// Tells when the child has ended; -1 where the system has no such descriptor.
int openPidFd(pid_t pid)
{
#if defined(SYS_pidfd_open)
    const long fd = ::syscall(SYS_pidfd_open, pid, 0);
    if (fd >= 0)
        ::fcntl(static_cast<int>(fd), F_SETFD, FD_CLOEXEC);
    return static_cast<int>(fd);
#else
    Q_UNUSED(pid);
    return -1;
#endif
}

// A spawned child keeps the signals its parent ignores ignored, and that is the
// only way to make it ignore SIGPIPE. Where SIGPIPE has its default action, this
// program ignores it from the first run on (it then sees write errors instead of
// dying of a closed pipe); where it handles SIGPIPE, it ignores it just while it
// starts a tool.
QMutex spawnMutex;

class SigpipeIgnored
{
public:
    SigpipeIgnored()
    {
        struct sigaction ignore = {};
        ignore.sa_handler = SIG_IGN;
        sigemptyset(&ignore.sa_mask);
        m_restore = ::sigaction(SIGPIPE, &ignore, &m_previous) == 0 &&
                    m_previous.sa_handler != SIG_DFL && m_previous.sa_handler != SIG_IGN;
    }
    ~SigpipeIgnored()
    {
        if (m_restore)
            ::sigaction(SIGPIPE, &m_previous, nullptr);
    }
    SigpipeIgnored(const SigpipeIgnored&) = delete;
    SigpipeIgnored& operator=(const SigpipeIgnored&) = delete;

private:
    struct sigaction m_previous = {};
    bool m_restore = false;
};

RawRun runWithSpawn(const QString& program, const QStringList& arguments, RunWatch& watch)
{
    RawRun run;
    int out[2] = {-1, -1};
    int err[2] = {-1, -1};
    if (!makePipe(out) || !makePipe(err)) {
        closeFd(out[0]);
        closeFd(out[1]);
        return run;
    }

    const QByteArray path = QFile::encodeName(program);
    std::vector<QByteArray> words;
    words.reserve(static_cast<size_t>(arguments.size()) + 1);
    words.push_back(path);
    for (const QString& argument : arguments)
        words.push_back(argument.toLocal8Bit());
    std::vector<char*> argv;
    for (QByteArray& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, err[1], STDERR_FILENO);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK);
    posix_spawnattr_setpgroup(&attributes, 0);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attributes, &none);

    pid_t pid = -1;
    int spawned = 0;
    {
        QMutexLocker lock(&spawnMutex);
        const SigpipeIgnored ignored;
        spawned =
            ::posix_spawnp(&pid, path.constData(), &actions, &attributes, argv.data(), environ);
    }
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    closeFd(out[1]);
    closeFd(err[1]);
    if (spawned != 0) {
        // The exec error itself (EACCES on a file system mounted noexec, ENOENT for a
        // missing program or loader, ENOEXEC for a file that is no program).
        run.startErrno = spawned;
        run.startError = qt_error_string(spawned);
        closeFd(out[0]);
        closeFd(err[0]);
        return run;
    }
    run.started = true;
    setNonBlocking(out[0]);
    setNonBlocking(err[0]);

    const ThreadWake& wake = threadWake();
    int pidFd = openPidFd(pid);
    ProgressFeed progress;
    int status = 0;
    bool reaped = false;
    while (!reaped) {
        pollfd fds[4];
        nfds_t count = 0;
        const auto watchFd = [&](int fd) {
            if (fd >= 0)
                fds[count++] = {fd, POLLIN, 0};
        };
        watchFd(wake.readEnd());
        watchFd(out[0]);
        watchFd(err[0]);
        watchFd(pidFd);
        const int ready = ::poll(fds, count, watch.nextWaitMs());
        if (ready < 0 && errno != EINTR) {
            while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
            }
            reaped = true;
            break;
        }
        wake.drain();
        progress.feed(readAvailable(out[0], run.output));
        readAvailable(err[0], run.errorOutput);

        // Without a process descriptor, look at the child after every wake-up.
        const pid_t done = ::waitpid(pid, &status, WNOHANG);
        if (done == pid || (done < 0 && errno == ECHILD)) {
            reaped = done == pid;
            break;
        }
        if (watch.mustEnd(run.output)) {
            ::kill(-pid, SIGKILL);
            ::kill(pid, SIGKILL);
            while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
            }
            run.ended = true;
            run.timedOut = watch.timedOut;
            reaped = true;
        }
    }
    // What the tool wrote before it ended (a process it left behind may hold the
    // pipes open: take what is there now).
    progress.feed(readAvailable(out[0], run.output));
    readAvailable(err[0], run.errorOutput);
    closeFd(out[0]);
    closeFd(err[0]);
    closeFd(pidFd);

    if (!reaped || !WIFEXITED(status))
        run.crashed = true;
    else
        run.exitCode = WEXITSTATUS(status);
    return run;
}

#endif // KELVARO_HAVE_SPAWN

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

void wakeToolRuns()
{
#if KELVARO_HAVE_SPAWN
    std::lock_guard<std::mutex> lock(wakeMutex);
    for (int fd : wakeFds) {
        // An eventfd takes 8 bytes; a pipe takes them too (a full one: awake anyway).
        const uint64_t one = 1;
        [[maybe_unused]] const ssize_t written = ::write(fd, &one, sizeof one);
    }
#endif
}

void setThreadToolProgressSink(ToolProgressSink sink)
{
    threadSink = std::move(sink);
}

QVector<QPair<QString, int>> ToolProgressParser::feed(const QByteArray& chunk)
{
    // "Erase   \t[=====     ]  20%  147456 bytes", "Download\t[...", "Upload  \t[..."
    static const QByteArray phases[] = {"Erase", "Download", "Upload"};
    QVector<QPair<QString, int>> reports;
    m_partial += chunk;
    int start = 0;
    for (int i = 0; i < m_partial.size(); ++i) {
        const char c = m_partial.at(i);
        if (c != '\r' && c != '\n')
            continue;
        const QByteArray line = m_partial.mid(start, i - start);
        start = i + 1;
        const int open = line.indexOf('[');
        const int close = line.indexOf(']', open);
        const int percent = line.indexOf('%', close);
        if (open < 0 || close < 0 || percent < 0)
            continue;
        const QByteArray phase = line.left(open).trimmed();
        bool known = false;
        for (const QByteArray& name : phases)
            known = known || phase == name;
        bool ok = false;
        const int value = line.mid(close + 1, percent - close - 1).trimmed().toInt(&ok);
        if (known && ok && value >= 0 && value <= 100)
            reports.append({QString::fromLatin1(phase), value});
    }
    m_partial.remove(0, start);
    return reports;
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
    const QString program =
        toolDirectory.isEmpty() ? entry.program : toolDirectory + QLatin1Char('/') + entry.program;
    const QStringList arguments = entry.arguments + extraArgs;
    const QtCompat::DebugList shownArguments = QtCompat::debugList(arguments);

    const bool announced = command != ToolCommand::List || announceListings();
    if (command != ToolCommand::List)
        qInfo() << "Start " << program << shownArguments;
    else if (announced)
        qDebug() << "Start " << program << shownArguments;

    RunWatch watch(command);
#if KELVARO_HAVE_SPAWN
    const RawRun run = toolLauncher() == ToolLauncher::Spawn
                           ? runWithSpawn(program, arguments, watch)
                           : runWithQProcess(program, arguments, watch);
#else
    const RawRun run = runWithQProcess(program, arguments, watch);
#endif

    ToolResult result;
    result.output = decodeOutput(run.output);
    result.errorOutput = decodeOutput(run.errorOutput);
    result.exitCode = -1;
    if (run.started && !run.ended && !run.crashed)
        result.exitCode = run.exitCode;
    result.timedOut = run.timedOut;
    result.startErrno = run.startErrno;
    result.startError = run.startError;
    if (!run.started) {
        qInfo().noquote() << QStringLiteral("Cannot start \"%1\": %2")
                                 .arg(program, run.startError.isEmpty()
                                                   ? QStringLiteral("unknown reason")
                                                   : run.startError);
    }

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
