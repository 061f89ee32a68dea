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

#include "device/simulatorbackend.h"
#include "device/toolrunner.h"
#include "unitstate.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringList>

class SimulatorFixture : public UnitStateDirectory
{
public:
    enum Firmware
    {
        NoFirmware,
        ExtractFirmware, // copy firmware.bin from the resources into the working directory
    };

    explicit SimulatorFixture(const QString& config = QStringLiteral("older_revision"),
                              Firmware firmware = ExtractFirmware)
    {
        if (!stateValid()) {
            m_error =
                QStringLiteral("cannot create the simulator state directory: ") + stateError();
            return;
        }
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

    SimulatorFixture(const SimulatorFixture&) = delete;
    SimulatorFixture& operator=(const SimulatorFixture&) = delete;

    bool isReady() const { return m_error.isEmpty(); }
    QString errorText() const { return m_error; }
    int setupCode() const { return m_setupCode; }

    static QString scriptName() { return QStringLiteral("dfu-util_simulator.sh"); }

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

    QString m_error;
    int m_setupCode = -1;
};
