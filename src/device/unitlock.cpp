/*
 * Keeps two programs from handling one unit at once, by a non-blocking flock on a file named after
 * the unit's serial number. defaultDirectory() supplies a private directory for these files, and
 * acquire() opens the unit's file there, locks it and writes its own process id into it. A caller
 * that finds the lock taken gets the id read from the file, and busyText() and parseBusyText()
 * carry that finding as a sentence and back. The open descriptor is the lock, so an object holds
 * one unit at a time and gives it up in release() or on destruction.
 */
#include "device/unitlock.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QStandardPaths>

#include <cerrno>
#include <cstring>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

const QRegularExpression& serialPattern()
{
    // The serial becomes part of a file name: without '/' and '.', a serial such as "../x" cannot
    // lead out of the lock directory. An empty serial does not match either.
    static const QRegularExpression re(QStringLiteral("^[0-9A-Za-z]{1,64}$"));
    return re;
}

} // namespace

UnitLock::~UnitLock()
{
    release();
}

QString UnitLock::defaultDirectory()
{
    QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
#ifdef Q_OS_UNIX
    // Where the system offers none: a private directory of this user's in the
    // temporary directory.
    if (runtime.isEmpty())
        runtime = QDir::tempPath() + QStringLiteral("/kelvaro-upgrade-") +
                  QString::number(qulonglong(::getuid()));
    const QString directory = runtime + QStringLiteral("/kelvaro-upgrade");
    // The parent comes first, since mkdir makes one level at a time. A path that exists already
    // goes on to the same checks as a new one.
    for (const QString& path : {runtime, directory}) {
        const QByteArray name = QFile::encodeName(path);
        if (::mkdir(name.constData(), 0700) != 0 && errno != EEXIST)
            return QString();
        // Only a directory of this user's that nobody else may write to.
        struct stat st;
        // lstat does not follow a symbolic link, so a link fails the directory test even when it
        // points to a good directory. 022 are the write bits of group and others: 0755 passes,
        // 0775 does not.
        if (::lstat(name.constData(), &st) != 0 || !S_ISDIR(st.st_mode) ||
            st.st_uid != ::getuid() || (st.st_mode & 022) != 0)
            return QString();
    }
    return directory;
#else
    if (runtime.isEmpty())
        return QString();
    const QString directory = runtime + QStringLiteral("/kelvaro-upgrade");
    QDir().mkpath(directory);
    return directory;
#endif
}

bool UnitLock::acquire(const QString& directory, const QString& serial)
{
    m_holderPid = 0;
    m_problem.clear();
    // Letting go and locking again would open a gap in which another program could take the unit.
    if (held() && m_serial == serial)
        return true;
    // From here on a failure leaves this object with no lock at all, not with the former one.
    release();
    if (!serialPattern().match(serial).hasMatch()) {
        m_problem = QStringLiteral(
            QT_TRANSLATE_NOOP("Reason", "the serial number cannot name a lock file"));
        return false;
    }
    if (directory.isEmpty()) {
        m_problem = QStringLiteral(
            QT_TRANSLATE_NOOP("Reason", "there is no runtime directory for the unit's lock"));
        return false;
    }
#ifdef Q_OS_UNIX
    const QByteArray path =
        QFile::encodeName(directory + QStringLiteral("/unit-") + serial + QStringLiteral(".lock"));
    // There is no O_TRUNC because the file may still carry another holder's process id. O_CLOEXEC
    // keeps the descriptor out of programs started from here, which would otherwise hold the lock
    // on after release().
    const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        m_problem = QStringLiteral("the unit's lock file %1 cannot be opened: %2")
                        .arg(QFile::decodeName(path), QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    int rc;
    do
        rc = ::flock(fd, LOCK_EX | LOCK_NB);
    while (rc != 0 && errno == EINTR);
    if (rc != 0) {
        // Saved at once, as later calls may change errno.
        const int error = errno;
        // Another holder is no problem text: m_problem stays empty, which tells a busy unit from a
        // lock that failed. An empty or unreadable file leaves the process id at 0.
        if (error == EWOULDBLOCK) {
            char text[32] = {};
            const ssize_t n = ::pread(fd, text, sizeof text - 1, 0);
            if (n > 0)
                m_holderPid = QByteArray(text, int(n)).trimmed().toLongLong();
        } else {
            m_problem = QStringLiteral("the unit's lock cannot be taken: %1")
                            .arg(QString::fromLocal8Bit(std::strerror(error)));
        }
        ::close(fd);
        return false;
    }
    const QByteArray pid = QByteArray::number(qlonglong(::getpid())) + '\n';
    // Emptied before writing, or a shorter id would leave the old one's tail: "678" over "12345"
    // would read "678", then "5" on a second line.
    if (::ftruncate(fd, 0) != 0 || ::pwrite(fd, pid.constData(), size_t(pid.size()), 0) < 0) {
        // The lock holds all the same; only the holder's name is missing.
    }
    m_fd = fd;
    m_serial = serial;
    return true;
#else
    Q_UNUSED(directory)
    m_serial = serial;
    // Any value from 0 up makes held() true; no file is open behind it here.
    m_fd = 0;
    return true;
#endif
}

void UnitLock::release()
{
#ifdef Q_OS_UNIX
    if (m_fd >= 0)
        ::close(m_fd); // closing the only descriptor releases the lock
#endif
    // Back to -1, so a second release(), or the destructor after it, closes nothing. The lock file
    // stays on disk, and the id in it is read only when flock reports another holder.
    m_fd = -1;
    m_serial.clear();
}

QString UnitLock::busyText(const QString& serial, long long pid)
{
    return pid > 0 ? QStringLiteral("unit %1 is being handled by another program (process %2)")
                         .arg(serial)
                         .arg(pid)
                   : QStringLiteral("unit %1 is being handled by another program").arg(serial);
}

bool UnitLock::parseBusyText(const QString& text, QString* serial, long long* pid)
{
    // Must match busyText() word for word. Without the process part the second capture is empty
    // and the id becomes 0, the value busyText() leaves out.
    static const QRegularExpression re(QStringLiteral(
        "^unit (\\S+) is being handled by another program(?: \\(process (\\d+)\\))?$"));
    const QRegularExpressionMatch match = re.match(text);
    if (!match.hasMatch())
        return false;
    if (serial)
        *serial = match.captured(1);
    if (pid)
        *pid = match.captured(2).toLongLong();
    return true;
}
