#pragma once

// Puts the tool runner in front of the real dfu-util the program carries, talking to emulated
// STM32 boot loaders instead of USB: the stand-in libusb-1.0.so.0 built in
// <build>/emulator is put on LD_LIBRARY_PATH (read by child processes only; this process
// keeps its own libraries), and KELVARO_SIM_STATE points at a private state directory holding
// the units (see emulator/README.md).
//
//     EmulatorFixture emu("same_revision");  // or EmulatorFixture emu(QString()) + addUnit()
//     QVERIFY2(emu.isReady(), qPrintable(emu.errorText()));
//
// A test that uses it needs add_dependencies(<test> kelvaro_usb_emulator).
//
// The fixture extracts dfu-util (and firmware.bin) into the working directory, points
// toolDirectory there and restores the real tool's command rows if a simulator fixture had
// rewritten them. Everything it changes (environment, command table, toolDirectory) is put
// back when it goes out of scope, so simulator and emulator fixtures can take turns in one
// test process. The state directory gets the fast_progress switch, so units come back
// 300 ms after leaving DFU mode unless setReturnDelayMs() says otherwise.

#include "base/workdir.h"
#include "device/simulatorbackend.h"
#include "device/toolrunner.h"
#include "unitstate.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#ifndef KELVARO_EMULATOR_DIR
#define KELVARO_EMULATOR_DIR KELVARO_BINARY_DIR "/emulator"
#endif

class EmulatorFixture : public UnitStateDirectory
{
public:
    enum Firmware
    {
        NoFirmware,
        ExtractFirmware, // copy firmware.bin from the resources into the working directory
    };

    explicit EmulatorFixture(const QString& config = QStringLiteral("older_revision"),
                             Firmware firmware = ExtractFirmware)
        : m_savedTable(commandTable()), m_savedToolDirectory(toolDirectory),
          m_savedLibraryPath(saveVariable("LD_LIBRARY_PATH"))
    {
        if (!stateValid()) {
            m_error = QStringLiteral("cannot create the state directory: ") + stateError();
            return;
        }
        QByteArray libraryPath = QFile::encodeName(libraryDir());
        if (m_savedLibraryPath.isSet && !m_savedLibraryPath.value.isEmpty())
            libraryPath += ':' + m_savedLibraryPath.value;
        qputenv("LD_LIBRARY_PATH", libraryPath);

        useRealToolCommands();
        toolDirectory = workdir::tempDir().path();
        QFile fast(statePath() + QStringLiteral("/fast_progress"));
        if (!fast.open(QIODevice::WriteOnly)) {
            m_error = QStringLiteral("cannot write ") + fast.fileName();
            return;
        }

        if (!QFileInfo(libraryDir() + QStringLiteral("/libusb-1.0.so.0")).isFile()) {
            m_error = QStringLiteral("emulator library missing in ") + libraryDir();
            return;
        }
        if (!extractTool()) {
            m_error = QStringLiteral("cannot extract dfu-util into the working directory");
            return;
        }
        if (firmware == ExtractFirmware && !extractFirmware()) {
            m_error = QStringLiteral("cannot extract firmware.bin into the working directory");
            return;
        }
        if (!config.isEmpty()) {
            const int code = prepare(config);
            if (code != 0)
                m_error = QStringLiteral("setup_prepared_config %1 returned %2: %3")
                              .arg(config)
                              .arg(code)
                              .arg(m_prepareOutput);
        }
    }

    ~EmulatorFixture()
    {
        commandTable() = m_savedTable;
        toolDirectory = m_savedToolDirectory;
        restoreVariable("LD_LIBRARY_PATH", m_savedLibraryPath);
    }

    EmulatorFixture(const EmulatorFixture&) = delete;
    EmulatorFixture& operator=(const EmulatorFixture&) = delete;

    bool isReady() const { return m_error.isEmpty(); }
    QString errorText() const { return m_error; }

    static QString libraryDir() { return QStringLiteral(KELVARO_EMULATOR_DIR); }
    static QString scriptPath() { return simulatorPath(QStringLiteral("dfu-util_simulator.sh")); }
    static bool scriptAvailable() { return QFileInfo(scriptPath()).isExecutable(); }

    // Sets up a prepared configuration with the simulator script; returns its exit code
    // (-2 when the script is not there).
    int prepare(const QString& config)
    {
        if (!scriptAvailable()) {
            m_prepareOutput = QStringLiteral("simulator script missing: ") + scriptPath();
            return -2;
        }
        QProcess script;
        script.setProcessEnvironment(QProcessEnvironment::systemEnvironment());
        script.start(scriptPath(), {QStringLiteral("--dfu-util-command"),
                                    QStringLiteral("setup_prepared_config"), config});
        if (!script.waitForFinished(30000)) {
            script.kill();
            script.waitForFinished();
            m_prepareOutput = QStringLiteral("simulator script did not finish");
            return -1;
        }
        m_prepareOutput =
            QString::fromUtf8(script.readAllStandardOutput() + script.readAllStandardError());
        return script.exitStatus() == QProcess::NormalExit ? script.exitCode() : -1;
    }

    // Creates a unit in DFU mode (or replaces its files); an empty flash means no flash.bin
    // (all erased).
    bool addUnit(const QString& name, const QByteArray& serial, const QByteArray& otp,
                 const QByteArray& flash = QByteArray()) const
    {
        if (!QDir().mkpath(unit(name)))
            return false;
        bool ok = writeFile(name, QStringLiteral("serial"), serial + '\n') &&
                  writeFile(name, QStringLiteral("otp.bin"), otp) &&
                  writeFile(name, QStringLiteral("dfu_mode"), QByteArray());
        if (!flash.isEmpty())
            ok = ok && writeFile(name, QStringLiteral("flash.bin"), flash);
        return ok;
    }

    bool writeFile(const QString& unitName, const QString& file, const QByteArray& content) const
    {
        QFile f(unit(unitName) + QLatin1Char('/') + file);
        return f.open(QIODevice::WriteOnly) && f.write(content) == content.size();
    }

    QByteArray readFile(const QString& unitName, const QString& file) const
    {
        QFile f(unit(unitName) + QLatin1Char('/') + file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    bool hasFile(const QString& unitName, const QString& file) const
    {
        return QFileInfo::exists(unit(unitName) + QLatin1Char('/') + file);
    }

    bool inDfuMode(const QString& unitName = QStringLiteral("unit1")) const
    {
        return hasFile(unitName, QStringLiteral("dfu_mode"));
    }

    // Delay before the unit returns to DFU mode after leaving it; negative: only when plugged.
    bool setReturnDelayMs(int ms, const QString& unitName = QStringLiteral("unit1")) const
    {
        return units::State(statePath())
            .set("return_delay_ms", ms < 0 ? QByteArray("never") : QByteArray::number(ms),
                 unitName);
    }

    static bool extractTool()
    {
        const QString tool = workdir::dfuUtilPath();
        if (!QFile::exists(tool) && !extractPayload({workdir::dfu_util}, true))
            return false;
        return QFileInfo(tool).isExecutable() || makeExecutable(tool);
    }

private:
    struct SavedVariable
    {
        bool isSet = false;
        QByteArray value;
    };

    static SavedVariable saveVariable(const char* name)
    {
        return {qEnvironmentVariableIsSet(name), qgetenv(name)};
    }

    static void restoreVariable(const char* name, const SavedVariable& saved)
    {
        if (saved.isSet)
            qputenv(name, saved.value);
        else
            qunsetenv(name);
    }

    // Undoes the simulator's rewrite of the rows: the script's program and its leading
    // "--dfu-util-command", word and optional "--fast-progress" go; the tool's own
    // arguments stay.
    static void useRealToolCommands()
    {
        const QString script = scriptPath();
        for (auto it = commandTable().begin(); it != commandTable().end(); ++it) {
            ToolCommandEntry& entry = it.value();
            if (entry.program != script)
                continue;
            QStringList args = entry.arguments;
            if (args.size() >= 2 && args.first() == QLatin1String("--dfu-util-command"))
                args = args.mid(2);
            if (!args.isEmpty() && args.first() == QLatin1String("--fast-progress"))
                args.removeFirst();
            entry.program = QStringLiteral("dfu-util");
            entry.arguments = args;
        }
    }

    QMap<ToolCommand, ToolCommandEntry> m_savedTable;
    QString m_savedToolDirectory;
    SavedVariable m_savedLibraryPath;
    QString m_error;
    QString m_prepareOutput;
};
