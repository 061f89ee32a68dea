#pragma once

#include <QString>

// Tells when a USB device appears or disappears, from the device nodes the
// system keeps for them: on Linux /dev/bus/usb holds one directory per bus and
// one node per device in it, created and removed by the kernel with or without
// udev. The watcher follows the directory and each bus directory in it (new bus
// directories too); an entry created, removed, renamed or given other
// permissions (udev grants access after the node appears) counts as a change,
// whether in a bus directory or in the watched directory itself.
//
// It has no thread and no event loop of its own: its owner waits on fd() (with
// poll) and calls takeChanges() when it is readable. Where nothing can be
// watched (no such directory, no inotify, not Linux) valid() is false and the
// owner polls instead.
class UsbWatcher
{
public:
    explicit UsbWatcher(const QString& directory = defaultDirectory());
    ~UsbWatcher();
    UsbWatcher(const UsbWatcher&) = delete;
    UsbWatcher& operator=(const UsbWatcher&) = delete;

    static QString defaultDirectory(); // "/dev/bus/usb"

    // True while the directory is watched; false when it could not be, or once
    // it has been removed.
    bool valid() const { return m_fd >= 0 && m_rootWatch >= 0; }
    // Readable when events wait; -1 when not valid.
    int fd() const { return valid() ? m_fd : -1; }
    // Reads every event that waits, without blocking; true when one of them is a
    // change (also when events were lost in an overflow).
    bool takeChanges();

    QString directory() const { return m_directory; }
    // Why the watcher is not valid (for the log).
    QString problem() const { return m_problem; }

private:
    void watchBus(const QString& path);

    QString m_directory;
    QString m_problem;
    int m_fd = -1;
    int m_rootWatch = -1;
};
