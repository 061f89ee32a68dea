#pragma once

#include <QString>

// Which program handles a unit: an advisory lock (flock) on one file per serial
// number in a directory of the user's own. The lock belongs to the open file, so the
// system releases it when the process ends, however it ends. While one program holds
// a unit's lock, no other program reads or writes that unit; the file names the
// holder's process id.
class UnitLock
{
public:
    UnitLock() = default;
    ~UnitLock();
    UnitLock(const UnitLock&) = delete;
    UnitLock& operator=(const UnitLock&) = delete;

    // The user's runtime directory ($XDG_RUNTIME_DIR, else the private one Qt
    // makes in the temporary directory) with "/kelvaro-upgrade"; created (0700)
    // when missing. Empty when there is none.
    static QString defaultDirectory();

    // Takes the lock of the unit with this serial number without waiting. True when
    // this object holds it afterwards (also when it held it already); a lock held for
    // another unit is released first. False when another program holds it (its
    // process id in holderPid(), 0 when unknown) or the file cannot be used
    // (problem() says why).
    bool acquire(const QString& directory, const QString& serial);
    void release();

    bool held() const { return m_fd >= 0; }
    const QString& serial() const { return m_serial; }
    long long holderPid() const { return m_holderPid; }
    const QString& problem() const { return m_problem; }

    // The plain sentence for a unit another program holds, and back.
    static QString busyText(const QString& serial, long long pid);
    static bool parseBusyText(const QString& text, QString* serial, long long* pid);

private:
    int m_fd = -1;
    QString m_serial;
    long long m_holderPid = 0;
    QString m_problem;
};
