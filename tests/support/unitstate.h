#pragma once

// A private state directory for simulated or emulated units (see
// simulator/README.md). KELVARO_SIM_STATE points at it for as long as the
// object lives and gets its previous value back afterwards, so tests running in
// parallel never share units.

#include "app/workdir.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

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
    bool m_hadPreviousState = false;
    QByteArray m_previousState;
};
