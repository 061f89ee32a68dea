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
#ifdef __linux__
#include <dirent.h>
#include <sys/syscall.h>
#endif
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

// The write notes (see armWriteNote), in fixed buffers: one slot for each unit being
// written. A slot's state says who may touch its buffers: the main thread fills a free or
// armed slot (free → filling → armed) and frees it; the handler takes an armed one
// (armed → taken) and then owns it, so that neither reads what the other writes.
constexpr size_t maxNoteBytes = 8192;
struct NoteSlot
{
    char error[maxNoteBytes];
    size_t errorSize;
    char recordPath[maxPathBytes];
    char recordHeader[1024];
    size_t recordHeaderSize;
    char recordRest[maxNoteBytes];
    size_t recordRestSize;
    char json[maxNoteBytes];
    size_t jsonSize;
    int jsonFd;
    bool keepsDirectory;
};
enum NoteState : int
{
    NoteFree = 0,
    NoteFilling,
    NoteArmed,
    NoteTaken
};
static_assert(std::atomic<int>::is_always_lock_free, "the handler needs lock-free atomics");
NoteSlot noteSlots[maxWriteNotes];
std::atomic<int> noteStates[maxWriteNotes];
// Whose note each slot holds; the main thread's alone.
const void* noteOwners[maxWriteNotes];
bool noteOwned[maxWriteNotes];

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

// What the program leaves when it ends during a unit's write: said on standard error, in
// the record and on the JSON output.
void writeTheNote(int number, const NoteSlot& note)
{
    static const char prefix[] = "kelvaro-upgrade: signal ";
    writeAll(STDERR_FILENO, prefix, sizeof prefix - 1);
    char digits[24];
    writeAll(STDERR_FILENO, digits, decimal(digits, number, 1));
    writeAll(STDERR_FILENO, note.error, note.errorSize);
    if (note.recordPath[0] != '\0') {
        int fd = ::open(note.recordPath, O_WRONLY | O_APPEND | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd >= 0)
            writeAll(fd, note.recordHeader, note.recordHeaderSize);
        else
            fd = ::open(note.recordPath, O_WRONLY | O_APPEND | O_CLOEXEC);
        if (fd >= 0) {
            char line[maxNoteBytes + 64];
            size_t n = utcNow(line);
            if (note.recordRestSize + n <= sizeof line) {
                for (size_t i = 0; i < note.recordRestSize; ++i)
                    line[n + i] = note.recordRest[i];
                n += note.recordRestSize;
                writeAll(fd, line, n);
            }
            ::close(fd);
        }
    }
    if (note.jsonFd >= 0)
        writeAll(note.jsonFd, note.json, note.jsonSize);
}

#ifdef __linux__
// Removes what the directory open at dirFd holds, folders `depth` levels down too (each
// unit's transfer folder), with system calls alone: no allocation, no library state.
void removeEntries(int dirFd, int depth)
{
    alignas(8) char buffer[4096];
    // Entries removed while the directory is read may be skipped: read it again.
    for (int pass = 0; pass < 8; ++pass) {
        bool removed = false;
        ::lseek(dirFd, 0, SEEK_SET);
        for (;;) {
            const long n = ::syscall(SYS_getdents64, dirFd, buffer, sizeof buffer);
            if (n <= 0)
                break;
            // struct linux_dirent64: d_ino (8), d_off (8), d_reclen (2), d_type (1), d_name.
            for (long at = 0; at < n;) {
                unsigned short length = 0;
                std::memcpy(&length, buffer + at + 16, sizeof length);
                const unsigned char type = static_cast<unsigned char>(buffer[at + 18]);
                const char* name = buffer + at + 19;
                at += length;
                if (length == 0)
                    break;
                if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0)
                    continue;
                // A file system that does not give the type: a folder refuses unlink.
                if (type != DT_DIR) {
                    if (::unlinkat(dirFd, name, 0) == 0) {
                        removed = true;
                        continue;
                    }
                    if (errno != EISDIR)
                        continue;
                }
                if (depth > 0) {
                    const int sub =
                        ::openat(dirFd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
                    if (sub >= 0) {
                        removeEntries(sub, depth - 1);
                        ::close(sub);
                    }
                    removed = ::unlinkat(dirFd, name, AT_REMOVEDIR) == 0 || removed;
                }
            }
        }
        if (!removed)
            return;
    }
}
#endif

extern "C" void removeWorkingDirectoryAndGoOn(int number, siginfo_t* info, void*)
{
    const int saved = errno;
    bool keepDirectory = false;
    bool noted = false;
    // Every unit being written, each with its own lines.
    for (int i = 0; i < maxWriteNotes; ++i) {
        int armed = NoteArmed;
        if (!noteStates[i].compare_exchange_strong(armed, NoteTaken, std::memory_order_acquire))
            continue;
        writeTheNote(number, noteSlots[i]);
        keepDirectory = keepDirectory || noteSlots[i].keepsDirectory;
        noted = true;
    }
    if (noted) {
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
#ifdef __linux__
        // What else is there: the units' transfer folders when several are handled.
        const int directory = ::open(cleanupDirectory, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (directory >= 0) {
            removeEntries(directory, 1);
            ::close(directory);
        }
#endif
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

bool armWriteNote(const void* owner, const WriteNote& note)
{
#ifdef Q_OS_UNIX
    int slot = -1;
    for (int i = 0; i < maxWriteNotes && slot < 0; ++i)
        if (noteOwned[i] && noteOwners[i] == owner)
            slot = i;
    for (int i = 0; i < maxWriteNotes && slot < 0; ++i)
        if (!noteOwned[i])
            slot = i;
    if (slot < 0)
        return false;
    // A slot the handler has taken is its own: the process is ending.
    int state = noteStates[slot].load(std::memory_order_relaxed);
    if (state == NoteTaken ||
        !noteStates[slot].compare_exchange_strong(state, NoteFilling, std::memory_order_acquire))
        return false;
    noteOwned[slot] = true;
    noteOwners[slot] = owner;
    NoteSlot& target = noteSlots[slot];
    target.recordPath[0] = '\0';
    if (!copyNote(target.error, sizeof target.error, &target.errorSize, note.standardError))
        target.errorSize = 0;
    if (!copyNote(target.recordHeader, sizeof target.recordHeader, &target.recordHeaderSize,
                  note.recordHeader) ||
        !copyNote(target.recordRest, sizeof target.recordRest, &target.recordRestSize,
                  note.recordRest) ||
        !copyNote(target.recordPath, sizeof target.recordPath, nullptr, note.recordPath))
        target.recordPath[0] = '\0';
    target.jsonFd = copyNote(target.json, sizeof target.json, &target.jsonSize, note.jsonLines)
                        ? note.jsonFd
                        : -1;
    target.keepsDirectory = note.keepDirectory;
    noteStates[slot].store(NoteArmed, std::memory_order_release);
    return true;
#else
    Q_UNUSED(owner);
    Q_UNUSED(note);
    return false;
#endif
}

void disarmWriteNote(const void* owner)
{
#ifdef Q_OS_UNIX
    for (int i = 0; i < maxWriteNotes; ++i) {
        if (!noteOwned[i] || noteOwners[i] != owner)
            continue;
        int armed = NoteArmed;
        noteStates[i].compare_exchange_strong(armed, NoteFree, std::memory_order_acq_rel);
        noteOwned[i] = false;
        noteOwners[i] = nullptr;
    }
#else
    Q_UNUSED(owner);
#endif
}

void armWriteNote(const WriteNote& note)
{
    armWriteNote(nullptr, note);
}

void disarmWriteNote()
{
    disarmWriteNote(nullptr);
}

void disarmWriteNotes()
{
#ifdef Q_OS_UNIX
    for (int i = 0; i < maxWriteNotes; ++i)
        if (noteOwned[i])
            disarmWriteNote(noteOwners[i]);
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
