#include "base/shellsignals.h"

#include <QDebug>
#include <QFile>
#include <QSocketNotifier>

#ifdef Q_OS_UNIX
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

namespace {

#ifdef Q_OS_UNIX
// [0] is written by the handler, [1] is read in the event loop.
int signalPipe[2] = {-1, -1};

const int watchedSignals[] = {SIGTERM, SIGINT, SIGHUP, SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM};

// The working directory's paths, made before any fatal signal can come: the handler
// only unlinks and removes (both async-signal-safe).
constexpr int maxCleanupPaths = 16;
constexpr size_t maxPathBytes = 4096;
char cleanupFiles[maxCleanupPaths][maxPathBytes];
int cleanupFileCount = 0;
char cleanupDirectory[maxPathBytes];
volatile sig_atomic_t cleanupArmed = 0;

// Signals that end the process by default and that nothing else here handles.
// SIGUSR1, SIGUSR2 and SIGALRM are among them until the termination signals are
// watched (TerminationSignals), which then takes them over.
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

// The write note (see armWriteNote), in fixed buffers.
constexpr size_t maxNoteBytes = 8192;
char noteError[maxNoteBytes];
size_t noteErrorSize = 0;
char noteRecordPath[maxPathBytes];
char noteRecordHeader[1024];
size_t noteRecordHeaderSize = 0;
char noteRecordRest[maxNoteBytes];
size_t noteRecordRestSize = 0;
char noteJson[maxNoteBytes];
size_t noteJsonSize = 0;
int noteJsonFd = -1;
volatile sig_atomic_t noteKeepsDirectory = 0;
volatile sig_atomic_t noteArmed = 0;

void writeAll(int fd, const char* bytes, size_t size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, bytes, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;
        bytes += n;
        size -= size_t(n);
    }
}

// Writes n as decimal digits into out (at least `width` of them); returns their count.
size_t decimal(char* out, long long n, size_t width)
{
    char digits[24];
    size_t count = 0;
    do {
        digits[count++] = char('0' + n % 10);
        n /= 10;
    } while (n > 0 && count < sizeof digits);
    while (count < width && count < sizeof digits)
        digits[count++] = '0';
    for (size_t i = 0; i < count; ++i)
        out[i] = digits[count - 1 - i];
    return count;
}

// The time now as the record writes it (2026-12-19T18:07:44Z), without the C library's
// time conversions (they are not async-signal-safe).
size_t utcNow(char* out)
{
    timespec now = {};
    ::clock_gettime(CLOCK_REALTIME, &now);
    long long seconds = now.tv_sec;
    long long days = seconds / 86400;
    long long rest = seconds % 86400;
    // Days since 1970-01-01 to a civil date (H. Hinnant's algorithm).
    days += 719468;
    const long long era = days / 146097;
    const long long doe = days - era * 146097;
    const long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    long long year = yoe + era * 400;
    const long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const long long mp = (5 * doy + 2) / 153;
    const long long day = doy - (153 * mp + 2) / 5 + 1;
    const long long month = mp < 10 ? mp + 3 : mp - 9;
    if (month <= 2)
        ++year;
    size_t n = 0;
    n += decimal(out + n, year, 4);
    out[n++] = '-';
    n += decimal(out + n, month, 2);
    out[n++] = '-';
    n += decimal(out + n, day, 2);
    out[n++] = 'T';
    n += decimal(out + n, rest / 3600, 2);
    out[n++] = ':';
    n += decimal(out + n, rest / 60 % 60, 2);
    out[n++] = ':';
    n += decimal(out + n, rest % 60, 2);
    out[n++] = 'Z';
    return n;
}

// What the program leaves when it ends during a write: said on standard error, in the
// record and on the JSON output.
void writeTheNote(int number)
{
    static const char prefix[] = "kelvaro-upgrade: signal ";
    writeAll(STDERR_FILENO, prefix, sizeof prefix - 1);
    char digits[24];
    writeAll(STDERR_FILENO, digits, decimal(digits, number, 1));
    writeAll(STDERR_FILENO, noteError, noteErrorSize);
    if (noteRecordPath[0] != '\0') {
        int fd = ::open(noteRecordPath, O_WRONLY | O_APPEND | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd >= 0)
            writeAll(fd, noteRecordHeader, noteRecordHeaderSize);
        else
            fd = ::open(noteRecordPath, O_WRONLY | O_APPEND | O_CLOEXEC);
        if (fd >= 0) {
            char line[maxNoteBytes + 64];
            size_t n = utcNow(line);
            if (noteRecordRestSize + n <= sizeof line) {
                for (size_t i = 0; i < noteRecordRestSize; ++i)
                    line[n + i] = noteRecordRest[i];
                n += noteRecordRestSize;
                writeAll(fd, line, n);
            }
            ::close(fd);
        }
    }
    if (noteJsonFd >= 0)
        writeAll(noteJsonFd, noteJson, noteJsonSize);
}

extern "C" void removeWorkingDirectoryAndGoOn(int number, siginfo_t* info, void*)
{
    const int saved = errno;
    bool keepDirectory = false;
    if (noteArmed) {
        noteArmed = 0;
        writeTheNote(number);
        keepDirectory = noteKeepsDirectory != 0;
        // The tool reads the image whole before it opens the unit; a write that has
        // only just begun gets the moment it needs for that.
        timespec second = {1, 0};
        while (::nanosleep(&second, &second) != 0 && errno == EINTR) {
        }
    }
    if (cleanupArmed && !keepDirectory) {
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

namespace {

bool copyNote(char* target, size_t capacity, size_t* size, const QByteArray& bytes)
{
    if (static_cast<size_t>(bytes.size()) >= capacity)
        return false;
    std::memcpy(target, bytes.constData(), static_cast<size_t>(bytes.size()));
    target[bytes.size()] = '\0';
    if (size)
        *size = static_cast<size_t>(bytes.size());
    return true;
}

} // namespace

void armWriteNote(const WriteNote& note)
{
#ifdef Q_OS_UNIX
    noteArmed = 0;
    std::atomic_signal_fence(std::memory_order_seq_cst);
    noteRecordPath[0] = '\0';
    if (!copyNote(noteError, sizeof noteError, &noteErrorSize, note.standardError))
        noteErrorSize = 0;
    if (!copyNote(noteRecordHeader, sizeof noteRecordHeader, &noteRecordHeaderSize,
                  note.recordHeader) ||
        !copyNote(noteRecordRest, sizeof noteRecordRest, &noteRecordRestSize, note.recordRest) ||
        !copyNote(noteRecordPath, sizeof noteRecordPath, nullptr, note.recordPath))
        noteRecordPath[0] = '\0';
    noteJsonFd =
        copyNote(noteJson, sizeof noteJson, &noteJsonSize, note.jsonLines) ? note.jsonFd : -1;
    noteKeepsDirectory = note.keepDirectory ? 1 : 0;
    std::atomic_signal_fence(std::memory_order_seq_cst);
    noteArmed = 1;
#else
    Q_UNUSED(note);
#endif
}

void disarmWriteNote()
{
#ifdef Q_OS_UNIX
    noteArmed = 0;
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
