#pragma once

// Puts the tool runner in front of the simulator script with a private state
// directory, so that a test can drive a simulated unit without sharing state
// with tests running in parallel.
//
//     SimulatorFixture sim("same_revision");
//     QVERIFY2(sim.isReady(), qPrintable(sim.errorText()));
//
// The first fixture of a process rewrites the command table once (fast progress
// on); later fixtures reuse those rows. Every fixture clears toolDirectory. The state
// directory and KELVARO_SIM_STATE live as long as the fixture.

#include "app/workdir.h"
#include "device/simulatorbackend.h"
#include "device/toolrunner.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

class SimulatorFixture
{
public:
    enum Firmware
    {
        NoFirmware,
        ExtractFirmware, // copy firmware.bin from the resources into the working directory
    };

    explicit SimulatorFixture(const QString& config = QStringLiteral("older_revision"),
                              Firmware firmware = ExtractFirmware)
        : m_previousState(qgetenv("KELVARO_SIM_STATE")),
          m_hadPreviousState(qEnvironmentVariableIsSet("KELVARO_SIM_STATE"))
    {
        if (!m_state.isValid()) {
            m_error = QStringLiteral("cannot create the simulator state directory: ") +
                      m_state.errorString();
            return;
        }
        qputenv("KELVARO_SIM_STATE", QFile::encodeName(m_state.path()));
        installSimulatorCommands();

        if (firmware == ExtractFirmware && !extractFirmware()) {
            m_error = QStringLiteral("cannot extract firmware.bin into the working directory");
            return;
        }
        if (!QFileInfo(simulatorPath(scriptName())).isExecutable()) {
            m_error = QStringLiteral("simulator script missing or not executable: ") +
                      simulatorPath(scriptName());
            return;
        }
        if (!config.isEmpty()) {
            m_setupCode = setupPreparedConfig(config);
            if (m_setupCode != 0)
                m_error = QStringLiteral("setupPreparedConfig(%1) returned %2")
                              .arg(config)
                              .arg(m_setupCode);
        }
    }

    ~SimulatorFixture()
    {
        if (m_hadPreviousState)
            qputenv("KELVARO_SIM_STATE", m_previousState);
        else
            qunsetenv("KELVARO_SIM_STATE");
    }

    SimulatorFixture(const SimulatorFixture&) = delete;
    SimulatorFixture& operator=(const SimulatorFixture&) = delete;

    bool isReady() const { return m_error.isEmpty(); }
    QString errorText() const { return m_error; }
    int setupCode() const { return m_setupCode; }

    // The state directory of this fixture (the value of KELVARO_SIM_STATE).
    QString statePath() const { return m_state.path(); }
    // A simulated unit's directory, e.g. unit("unit1") + "/flash.bin".
    QString unit(const QString& name = QStringLiteral("unit1")) const
    {
        return m_state.path() + QStringLiteral("/units/") + name;
    }
    // Names of the simulated units, sorted.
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

    static QString scriptName() { return QStringLiteral("dfu-util_simulator.sh"); }

    // Path of firmware.bin in the working directory.
    static QString firmwarePath() { return workdir::path(workdir::firmwareBin); }

    static bool extractFirmware()
    {
        if (QFile::exists(firmwarePath()))
            return true;
        return extractPayload({workdir::firmware_bin}, true);
    }

private:
    static void installSimulatorCommands()
    {
        static const bool installed = [] {
            useSimulatorCommands(true);
            return true;
        }();
        Q_UNUSED(installed);
        toolDirectory.clear();
    }

    QTemporaryDir m_state;
    QByteArray m_previousState;
    bool m_hadPreviousState = false;
    QString m_error;
    int m_setupCode = -1;
};
