#include "base/shellsignals.h"

#include <QDebug>
#include <QFile>
#include <QSocketNotifier>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

namespace {

#ifdef Q_OS_UNIX
// [0] is written by the handler, [1] is read in the event loop.
int signalPipe[2] = {-1, -1};

const int watchedSignals[] = {SIGTERM, SIGINT, SIGHUP, SIGQUIT};

// The working directory's paths, made before any fatal signal can come: the handler
// only unlinks and removes (both async-signal-safe).
constexpr int maxCleanupPaths = 16;
constexpr size_t maxPathBytes = 4096;
char cleanupFiles[maxCleanupPaths][maxPathBytes];
int cleanupFileCount = 0;
char cleanupDirectory[maxPathBytes];
volatile sig_atomic_t cleanupArmed = 0;

// Signals that end the process by default and that nothing else here handles.
const int fatalSignals[] = {
    SIGSEGV,   SIGBUS,  SIGILL,  SIGFPE,  SIGABRT, SIGTRAP,
    SIGSYS,    SIGXCPU, SIGXFSZ, SIGUSR1, SIGUSR2, SIGALRM,
#ifdef SIGPWR
    SIGPWR,
#endif
#ifdef SIGSTKFLT
    SIGSTKFLT,
#endif
};
struct sigaction previousFatalActions[sizeof fatalSignals / sizeof fatalSignals[0]];

extern "C" void removeWorkingDirectoryAndGoOn(int number, siginfo_t* info, void*)
{
    const int saved = errno;
    if (cleanupArmed) {
        cleanupArmed = 0;
        for (int i = 0; i < cleanupFileCount; ++i)
            ::unlink(cleanupFiles[i]);
        ::rmdir(cleanupDirectory);
    }
    // The signal then takes the course it had before (a sanitizer's report, a core).
    for (size_t i = 0; i < sizeof fatalSignals / sizeof fatalSignals[0]; ++i) {
        if (fatalSignals[i] == number)
            ::sigaction(number, &previousFatalActions[i], nullptr);
    }
    errno = saved;
    // A fault comes back when the instruction runs again; a signal sent by a process
    // (kill, raise, abort) is sent again and arrives once this handler has returned.
    const bool fault =
        info && info->si_code > 0 &&
        (number == SIGSEGV || number == SIGBUS || number == SIGILL || number == SIGFPE);
    if (!fault)
        ::raise(number);
}

bool copyPath(char* target, const QByteArray& path)
{
    if (path.isEmpty() || static_cast<size_t>(path.size()) >= maxPathBytes)
        return false;
    std::memcpy(target, path.constData(), static_cast<size_t>(path.size()) + 1);
    return true;
}

extern "C" void writeSignalNumber(int number)
{
    const int saved = errno;
    const unsigned char byte = static_cast<unsigned char>(number);
    // Nothing else is safe here; a full pipe drops the repeat, which changes nothing.
    ssize_t written = ::write(signalPipe[0], &byte, 1);
    (void)written;
    errno = saved;
}
#endif

} // namespace

TerminationSignals::TerminationSignals(QObject* parent) : QObject(parent)
{
#ifdef Q_OS_UNIX
    if (signalPipe[0] < 0) {
        if (::socketpair(AF_UNIX, SOCK_STREAM, 0, signalPipe) != 0) {
            qWarning() << "Cannot watch termination signals:" << qt_error_string(errno);
            return;
        }
        for (int fd : signalPipe) {
            ::fcntl(fd, F_SETFD, FD_CLOEXEC);
            ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
        }
    }
    m_notifier = new QSocketNotifier(signalPipe[1], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &TerminationSignals::readSignal);

    struct sigaction action = {};
    action.sa_handler = writeSignalNumber;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    m_watching = true;
    for (int number : watchedSignals)
        if (::sigaction(number, &action, nullptr) != 0)
            m_watching = false;
#endif
}

TerminationSignals::~TerminationSignals()
{
#ifdef Q_OS_UNIX
    // Back to the default action: a signal after this ends the process as usual.
    struct sigaction action = {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    for (int number : watchedSignals)
        ::sigaction(number, &action, nullptr);
#endif
}

void TerminationSignals::readSignal()
{
#ifdef Q_OS_UNIX
    m_notifier->setEnabled(false);
    unsigned char byte = 0;
    while (::read(signalPipe[1], &byte, 1) == 1)
        emit received(byte);
    m_notifier->setEnabled(true);
#endif
}

void removeOnFatalSignals(const QString& directory, const QStringList& fileNames)
{
#ifdef Q_OS_UNIX
    cleanupArmed = 0;
    cleanupFileCount = 0;
    if (!copyPath(cleanupDirectory, QFile::encodeName(directory)))
        return;
    for (const QString& name : fileNames) {
        if (cleanupFileCount < maxCleanupPaths &&
            copyPath(cleanupFiles[cleanupFileCount],
                     QFile::encodeName(directory + QLatin1Char('/') + name)))
            ++cleanupFileCount;
    }
    struct sigaction action = {};
    action.sa_sigaction = removeWorkingDirectoryAndGoOn;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART | SA_SIGINFO;
    for (size_t i = 0; i < sizeof fatalSignals / sizeof fatalSignals[0]; ++i)
        ::sigaction(fatalSignals[i], &action, &previousFatalActions[i]);
    cleanupArmed = 1;
#else
    Q_UNUSED(directory);
    Q_UNUSED(fileNames);
#endif
}
