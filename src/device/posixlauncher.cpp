#include "device/posixlauncher.h"

#include <QByteArray>
#include <QFile>
#include <QMutex>
#include <QMutexLocker>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <mutex>
#include <vector>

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

namespace tool_launch {
namespace {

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
// (wakeToolRuns() is called from other threads than the runs'). Never destroyed: a
// thread's descriptor is taken out when the thread ends, which may be after the
// static objects of the program were destroyed at its exit.
struct WakeRegistry
{
    std::mutex mutex;
    std::vector<int> fds;
};

WakeRegistry& wakeRegistry()
{
    static WakeRegistry* const registry = new WakeRegistry;
    return *registry;
}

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
            WakeRegistry& registry = wakeRegistry();
            std::lock_guard<std::mutex> lock(registry.mutex);
            registry.fds.push_back(m_fds[1]);
        }
    }
    ~ThreadWake()
    {
        if (m_fds[1] >= 0) {
            WakeRegistry& registry = wakeRegistry();
            std::lock_guard<std::mutex> lock(registry.mutex);
            registry.fds.erase(std::remove(registry.fds.begin(), registry.fds.end(), m_fds[1]),
                               registry.fds.end());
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

} // namespace

RawRun runWithSpawn(const QString& program, const QStringList& arguments, RunWatch& watch,
                    ProgressFeed& progress)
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

void wakeSpawnedRuns()
{
    WakeRegistry& registry = wakeRegistry();
    std::lock_guard<std::mutex> lock(registry.mutex);
    for (int fd : registry.fds) {
        // An eventfd takes 8 bytes; a pipe takes them too (a full one: awake anyway).
        const uint64_t one = 1;
        [[maybe_unused]] const ssize_t written = ::write(fd, &one, sizeof one);
    }
}

} // namespace tool_launch
