/*
 * Turns inotify events on a directory and its subdirectories into a single answer: has something
 * changed since the last call. The constructor sets up one non-blocking inotify descriptor with a
 * watch on the root and one on each bus directory it can watch. takeChanges() then drains the
 * descriptor, adds watches for new bus directories and notes when the root is gone. The root's
 * watch id tells root events from bus events, and its loss makes the watcher invalid.
 */
#include "device/usbwatcher.h"

#include <QDir>
#include <QFile>

#ifdef __linux__
#include <cerrno>
#include <cstring>
#include <sys/inotify.h>
#include <unistd.h>
#endif

namespace {

#ifdef __linux__
constexpr uint32_t entryEvents = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_ATTRIB;
#endif

} // namespace

UsbWatcher::UsbWatcher(const QString& directory) : m_directory(directory)
{
#ifdef __linux__
    if (directory.isEmpty()) {
        m_problem = QStringLiteral("no directory to watch");
        return;
    }
    m_fd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (m_fd < 0) {
        m_problem = QString::fromLocal8Bit(std::strerror(errno));
        return;
    }
    // IN_ONLYDIR makes the call fail for a path that is not a directory. The two SELF events
    // report the end of the root itself, which entryEvents does not cover.
    m_rootWatch = ::inotify_add_watch(m_fd, QFile::encodeName(directory).constData(),
                                      entryEvents | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR);
    if (m_rootWatch < 0) {
        m_problem = QString::fromLocal8Bit(std::strerror(errno));
        ::close(m_fd);
        // Marks the descriptor as closed, so the destructor does not close it a second time.
        m_fd = -1;
        return;
    }
    // Bus directories that exist already; later ones are added as they appear.
    const QDir root(directory);
    // Listed after the root watch is in place: a bus directory made in between still raises an
    // event. Adding a directory twice does no harm, as inotify keeps one watch for it.
    for (const QString& bus : root.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::System))
        watchBus(root.filePath(bus));
#else
    m_problem = QStringLiteral("not supported on this system");
#endif
}

UsbWatcher::~UsbWatcher()
{
#ifdef __linux__
    if (m_fd >= 0)
        ::close(m_fd);
#endif
}

QString UsbWatcher::defaultDirectory()
{
    return QStringLiteral("/dev/bus/usb");
}

void UsbWatcher::watchBus(const QString& path)
{
#ifdef __linux__
    // A bus directory that cannot be watched leaves its devices to the safety
    // listing; the others are still watched.
    ::inotify_add_watch(m_fd, QFile::encodeName(path).constData(), entryEvents | IN_ONLYDIR);
#else
    Q_UNUSED(path);
#endif
}

bool UsbWatcher::takeChanges()
{
    bool changed = false;
#ifdef __linux__
    if (m_fd < 0)
        return false;
    // The kernel hands out whole events, and 4096 bytes have room for one with the longest file
    // name, so no event is split between two reads.
    alignas(inotify_event) char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(m_fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        for (ssize_t at = 0; at < n;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
            // Stepped on before the event is examined, so that every "continue" below reaches the
            // next one. The size varies with the name: a 16-byte header with 16 bytes of padded
            // name takes 32.
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            // Tested before the watch ids: an overflow event carries the id -1, which would equal
            // m_rootWatch once the root is lost.
            if (event->mask & IN_Q_OVERFLOW) {
                changed = true;
                continue;
            }
            if (event->wd == m_rootWatch) {
                // Deleting the root raises IN_DELETE_SELF and then IN_IGNORED. The id is kept
                // until the latter, so that both are still recognised as the root's.
                if (event->mask & (IN_DELETE_SELF | IN_MOVE_SELF | IN_IGNORED)) {
                    // The directory is gone: nothing more can be watched.
                    if (event->mask & IN_IGNORED)
                        m_rootWatch = -1;
                    m_problem = QStringLiteral("the directory was removed");
                    changed = true;
                    continue;
                }
                // Devices may have appeared in the new directory before its watch was set; the
                // change reported below covers them.
                if ((event->mask & (IN_CREATE | IN_MOVED_TO)) && (event->mask & IN_ISDIR) &&
                    event->len > 0)
                    watchBus(m_directory + QLatin1Char('/') + QFile::decodeName(event->name));
                changed = true;
                continue;
            }
            // A bus directory's own end is told by the root's removal event.
            if (event->mask & IN_IGNORED)
                continue;
            if (event->mask & entryEvents)
                changed = true;
        }
    }
#endif
    return changed;
}
