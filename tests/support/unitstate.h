#pragma once

// A private state directory for emulated units (see emulator/README.md), steered through
// the model's own C library (emulator/unit.h). KELVARO_SIM_STATE points at it for as long as the
// object lives and gets its previous value back afterwards, so tests running in
// parallel never share units. ModelFixture (modelfixture.h) adds the program's tool pointed at
// the model; units::State steers the units of any state directory, by default the one
// KELVARO_SIM_STATE names (as in a child process of a test).
//
// Units and serial numbers, whichever tool reaches them:
//     state.swapToConfig("other_product", "0BADC0DE0001"); // the unit is swapped for another
//     state.swapUnit("unit1", serial, otp, flash);           // ... or for one of the test's own
//     state.setWriteDurationMs(40000);                       // a write of 40 s
// A swap happens in one step: a listing sees the old unit or the new one, never neither
// nor both, and a write already running on the old unit fails as if it was pulled.

#include "base/workdir.h"
#include "device/simulatorbackend.h"
#include "unit.h"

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
#include <fcntl.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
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

// The units of a state directory: the one this process's environment names
// (KELVARO_SIM_STATE, as the program and its tools see it) or one given by its path.
namespace units {

class State
{
public:
    explicit State(const QString& path = QString()) : m_path(path) {}

    // Replaces the units by those of a prepared configuration in one step (a swap while the
    // program runs); serial, when given, is unit1's serial number.
    bool prepare(const QString& config, const QByteArray& serial = QByteArray()) const;
    // Writes one of a unit's settings (download_ms, upload_ms, return_delay_ms); an empty
    // unit name means every unit.
    bool set(const char* setting, const QByteArray& value,
             const QString& unitName = QString()) const;
    // Plugs a unit in DFU mode (in) or pulls it off the bus, as the model's bus sees it.
    bool plug(const QString& unitName, bool in) const;
    // Switches a fault of the model (emulator/faults.h) on or off for one unit.
    bool setFault(const QString& unitName, const QString& fault,
                  const QByteArray& argument = QByteArray(), bool on = true) const;
    // Puts a unit of the test's own (in DFU mode) in the place of the unit `name` in one
    // step, or adds it; an empty flash means no flash.bin (all erased).
    bool swapUnit(const QString& name, const QByteArray& serial, const QByteArray& otp,
                  const QByteArray& flash = QByteArray()) const;
    // A file of a unit's directory (flash.bin, otp.bin, serial ...), as the model keeps it.
    QByteArray readFile(const QString& unitName, const QString& file) const;
    bool writeFile(const QString& unitName, const QString& file, const QByteArray& content) const;

private:
    QString m_path;
};

inline bool prepare(const QString& config, const QByteArray& serial = QByteArray())
{
    return State().prepare(config, serial);
}
// How long a whole write takes (every unit; also beyond the time the program waits for the
// tool).
inline bool setWriteDurationMs(int ms)
{
    return State().set("download_ms", QByteArray::number(ms));
}
// How long after a leave every unit is back in DFU mode ("never": only when plugged).
inline bool setReturnDelay(const QByteArray& msOrNever)
{
    return State().set("return_delay_ms", msOrNever);
}
inline bool plug(const QString& unitName, bool in)
{
    return State().plug(unitName, in);
}
inline bool setFault(const QString& unitName, const QString& fault,
                     const QByteArray& argument = QByteArray())
{
    return State().setFault(unitName, fault, argument);
}
inline bool swapUnit(const QString& name, const QByteArray& serial, const QByteArray& otp,
                     const QByteArray& flash = QByteArray())
{
    return State().swapUnit(name, serial, otp, flash);
}
// A unit's flash (empty when it has none: all erased).
inline QByteArray flash(const QString& unitName = QStringLiteral("unit1"))
{
    return State().readFile(unitName, QStringLiteral("flash.bin"));
}
inline bool writeFile(const QString& unitName, const QString& file, const QByteArray& content)
{
    return State().writeFile(unitName, file, content);
}

} // namespace units

class UnitStateDirectory
{
public:
    // The program's runtime directory (XDG_RUNTIME_DIR, where the units' locks are) is
    // private too, so that tests on units with the same serial numbers never meet.
    UnitStateDirectory()
        : m_hadPreviousState(qEnvironmentVariableIsSet("KELVARO_SIM_STATE")),
          m_previousState(qgetenv("KELVARO_SIM_STATE")),
          m_hadPreviousRuntime(qEnvironmentVariableIsSet("XDG_RUNTIME_DIR")),
          m_previousRuntime(qgetenv("XDG_RUNTIME_DIR"))
    {
        if (m_state.isValid())
            qputenv("KELVARO_SIM_STATE", QFile::encodeName(m_state.path()));
        if (m_runtime.isValid())
            qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_runtime.path()));
    }
    ~UnitStateDirectory()
    {
        if (m_hadPreviousState)
            qputenv("KELVARO_SIM_STATE", m_previousState);
        else
            qunsetenv("KELVARO_SIM_STATE");
        if (m_hadPreviousRuntime)
            qputenv("XDG_RUNTIME_DIR", m_previousRuntime);
        else
            qunsetenv("XDG_RUNTIME_DIR");
    }
    // The private runtime directory (0700).
    QString runtimePath() const { return m_runtime.path(); }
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
    // Switches a fault on (content = the switch's argument) for one unit; false for a switch
    // the model does not know (emulator/faults.h).
    bool setFault(const QString& unitName, const QString& fault,
                  const QByteArray& content = QByteArray()) const
    {
        return units::State(statePath()).setFault(unitName, fault, content);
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
        return units::State(statePath()).swapUnit(name, serial, otp, flash);
    }

    // The unit enters DFU mode (plugged, or re-entered after a leave), or leaves the bus
    // without coming back by itself.
    bool plug(const QString& name = QStringLiteral("unit1")) const
    {
        return units::State(statePath()).plug(name, true);
    }
    bool unplug(const QString& name = QStringLiteral("unit1")) const
    {
        return units::State(statePath()).plug(name, false);
    }

    // Switches a fault off.
    bool clearFault(const QString& unitName, const QString& fault) const
    {
        return units::State(statePath()).setFault(unitName, fault, QByteArray(), false);
    }

    // How long a whole write to the unit takes (also beyond the time the program waits for
    // the tool). Without it: the realistic or fast defaults.
    bool setWriteDurationMs(int ms, const QString& unitName = QStringLiteral("unit1")) const
    {
        return units::State(statePath()).set("download_ms", QByteArray::number(ms), unitName);
    }
    // Delay before the unit returns to DFU mode after leaving it; negative: only when plugged.
    bool setReturnDelayMs(int ms, const QString& unitName = QStringLiteral("unit1")) const
    {
        return units::State(statePath())
            .set("return_delay_ms", ms < 0 ? QByteArray("never") : QByteArray::number(ms),
                 unitName);
    }

    // A file of a unit's directory (flash.bin, otp.bin, serial, return_at ...).
    bool writeFile(const QString& unitName, const QString& file, const QByteArray& content) const
    {
        return units::State(statePath()).writeFile(unitName, file, content);
    }
    QByteArray readFile(const QString& unitName, const QString& file) const
    {
        return units::State(statePath()).readFile(unitName, file);
    }
    bool hasFile(const QString& unitName, const QString& file) const
    {
        return QFileInfo::exists(unit(unitName) + QLatin1Char('/') + file);
    }
    QByteArray flash(const QString& unitName = QStringLiteral("unit1")) const
    {
        return readFile(unitName, QStringLiteral("flash.bin"));
    }
    bool inDfuMode(const QString& unitName = QStringLiteral("unit1")) const
    {
        return hasFile(unitName, QStringLiteral("dfu_mode"));
    }

    // Path of firmware.bin in the working directory.
    static QString firmwarePath() { return workdir::path(workdir::firmwareBin); }

    static bool extractFirmware()
    {
        if (QFile::exists(firmwarePath()))
            return true;
        return extractPayload({workdir::firmware_bin}, true);
    }

private:
    QTemporaryDir m_state;
    QTemporaryDir m_runtime;
    mutable QString m_swapOutput;
    bool m_hadPreviousState = false;
    QByteArray m_previousState;
    bool m_hadPreviousRuntime = false;
    QByteArray m_previousRuntime;
};
