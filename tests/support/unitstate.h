#pragma once

// A private state directory for simulated or emulated units (see
// simulator/README.md). KELVARO_SIM_STATE points at it for as long as the
// object lives and gets its previous value back afterwards, so tests running in
// parallel never share units.
//
// Units and serial numbers, for both stand-ins:
//     state.swapToConfig("other_product", "0BADC0DE0001"); // the unit is swapped for another
//     state.swapUnit("unit1", serial, otp, flash);           // ... or for one of the test's own
//     state.setWriteDurationMs(40000);                       // a write longer than 30 s
// A swap happens in one step: a listing sees the old unit or the new one, never neither
// nor both, and a write already running on the old unit fails as if it was pulled.

#include "app/workdir.h"
#include "device/simulatorbackend.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#ifdef Q_OS_UNIX
#include <stdio.h>
#include <sys/file.h>
#include <sys/stat.h>
#endif

#ifdef Q_OS_UNIX
// Holds the lock of a state directory exclusively, as a swap of units does, for a test that
// checks what a listing does meanwhile.
class ExclusiveStateLock
{
public:
    explicit ExclusiveStateLock(const QString& state) : m_file(state + QStringLiteral("/lock"))
    {
        m_locked = m_file.open(QIODevice::ReadWrite) && ::flock(m_file.handle(), LOCK_EX) == 0;
    }
    ~ExclusiveStateLock() { release(); }
    ExclusiveStateLock(const ExclusiveStateLock&) = delete;
    ExclusiveStateLock& operator=(const ExclusiveStateLock&) = delete;

    bool isLocked() const { return m_locked; }
    void release()
    {
        if (m_locked)
            ::flock(m_file.handle(), LOCK_UN);
        m_locked = false;
    }

    // True while some process waits for this lock (a blocked entry in /proc/locks).
    bool hasWaiter() const
    {
        struct stat st;
        if (::fstat(m_file.handle(), &st) != 0)
            return false;
        QFile locks(QStringLiteral("/proc/locks"));
        if (!locks.open(QIODevice::ReadOnly))
            return false;
        const QByteArray inode = ':' + QByteArray::number(qulonglong(st.st_ino)) + ' ';
        for (const QByteArray& line : locks.readAll().split('\n'))
            if (line.contains("->") && line.contains(inode))
                return true;
        return false;
    }

private:
    QFile m_file;
    bool m_locked = false;
};
#endif

class UnitStateDirectory
{
public:
    UnitStateDirectory()
        : m_hadPreviousState(qEnvironmentVariableIsSet("KELVARO_SIM_STATE")),
          m_previousState(qgetenv("KELVARO_SIM_STATE"))
    {
        if (m_state.isValid())
            qputenv("KELVARO_SIM_STATE", QFile::encodeName(m_state.path()));
    }
    ~UnitStateDirectory()
    {
        if (m_hadPreviousState)
            qputenv("KELVARO_SIM_STATE", m_previousState);
        else
            qunsetenv("KELVARO_SIM_STATE");
    }
    UnitStateDirectory(const UnitStateDirectory&) = delete;
    UnitStateDirectory& operator=(const UnitStateDirectory&) = delete;

    bool stateValid() const { return m_state.isValid(); }
    QString stateError() const { return m_state.errorString(); }

    // The state directory (the value of KELVARO_SIM_STATE).
    QString statePath() const { return m_state.path(); }
    // A unit's directory, e.g. unit("unit1") + "/flash.bin".
    QString unit(const QString& name = QStringLiteral("unit1")) const
    {
        return m_state.path() + QStringLiteral("/units/") + name;
    }
    // Names of the units, sorted.
    QStringList units() const
    {
        return QDir(m_state.path() + QStringLiteral("/units"))
            .entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    }
    // Switches a fault on (content = the switch's argument) for one unit.
    bool setFault(const QString& unitName, const QString& fault,
                  const QByteArray& content = QByteArray()) const
    {
        QDir().mkpath(unit(unitName) + QStringLiteral("/faults"));
        QFile f(unit(unitName) + QStringLiteral("/faults/") + fault);
        return f.open(QIODevice::WriteOnly) && f.write(content) == content.size();
    }

    // Replaces the units by those of a prepared configuration in one step (a swap while the
    // program runs); serial, when given, is unit1's serial number (hexadecimal digits).
    // Returns the simulator script's exit code (-1: it did not finish).
    int swapToConfig(const QString& config, const QByteArray& serial = QByteArray()) const
    {
        QStringList args{QStringLiteral("--dfu-util-command"),
                         QStringLiteral("setup_prepared_config"), config};
        if (!serial.isEmpty())
            args << QString::fromLatin1(serial);
        QProcess script;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("KELVARO_SIM_STATE"), statePath());
        script.setProcessEnvironment(env);
        script.start(simulatorPath(QStringLiteral("dfu-util_simulator.sh")), args);
        if (!script.waitForFinished(30000)) {
            script.kill();
            script.waitForFinished();
            return -1;
        }
        m_swapOutput =
            QString::fromUtf8(script.readAllStandardOutput() + script.readAllStandardError());
        return script.exitStatus() == QProcess::NormalExit ? script.exitCode() : -1;
    }
    // What the last swapToConfig printed.
    QString swapOutput() const { return m_swapOutput; }

    // Puts a unit of the test's own (in DFU mode) in the place of the unit `name` in one
    // step, or adds it; an empty flash means no flash.bin (all erased).
    bool swapUnit(const QString& name, const QByteArray& serial, const QByteArray& otp,
                  const QByteArray& flash = QByteArray()) const
    {
#ifdef Q_OS_UNIX
        const QString fresh = statePath() + QStringLiteral("/.swap-new-") + name;
        const QString old = statePath() + QStringLiteral("/.swap-old-") + name;
        QDir(fresh).removeRecursively();
        QDir(old).removeRecursively();
        if (!QDir().mkpath(fresh) || !QDir().mkpath(statePath() + QStringLiteral("/units")))
            return false;
        const auto put = [&fresh](const char* file, const QByteArray& content) {
            QFile f(fresh + QLatin1Char('/') + QLatin1String(file));
            return f.open(QIODevice::WriteOnly) && f.write(content) == content.size();
        };
        if (!put("serial", serial + '\n') || !put("otp.bin", otp) || !put("dfu_mode", {}) ||
            (!flash.isEmpty() && !put("flash.bin", flash)))
            return false;
        // Listings take this lock shared; the swap holds it exclusively.
        QFile lock(statePath() + QStringLiteral("/lock"));
        if (!lock.open(QIODevice::ReadWrite) || ::flock(lock.handle(), LOCK_EX) != 0)
            return false;
        const QByteArray target = QFile::encodeName(unit(name));
        const bool hadUnit = QFileInfo::exists(unit(name));
        bool ok = !hadUnit || ::rename(target.constData(), QFile::encodeName(old).constData()) == 0;
        ok = ok && ::rename(QFile::encodeName(fresh).constData(), target.constData()) == 0;
        ::flock(lock.handle(), LOCK_UN);
        QDir(old).removeRecursively();
        return ok;
#else
        Q_UNUSED(name);
        Q_UNUSED(serial);
        Q_UNUSED(otp);
        Q_UNUSED(flash);
        return false;
#endif
    }

    // How long a whole write to the unit takes (both stand-ins; also beyond the 30 s the
    // program waits for the tool). Without it: the realistic or fast defaults.
    bool setWriteDurationMs(int ms, const QString& unitName = QStringLiteral("unit1")) const
    {
        QFile f(unit(unitName) + QStringLiteral("/download_ms"));
        const QByteArray text = QByteArray::number(ms) + '\n';
        return f.open(QIODevice::WriteOnly) && f.write(text) == text.size();
    }

    // Path of firmware.bin in the working directory.
    static QString firmwarePath()
    {
        return workdir::path(workdir::firmwareBin);
    }

    static bool extractFirmware()
    {
        if (QFile::exists(firmwarePath()))
            return true;
        return extractPayload({workdir::firmware_bin}, true);
    }

private:
    QTemporaryDir m_state;
    mutable QString m_swapOutput;
    bool m_hadPreviousState = false;
    QByteArray m_previousState;
};
