#pragma once

// The device model a test drives, and the program's tool pointed at it: a private state
// directory (KELVARO_SIM_STATE) with the units of a prepared configuration, and either
//   - this process's tool runner in front of the simulator script or of the carried dfu-util
//     over the emulated boot loader (the stand-in libusb-1.0.so.0 built in <build>/emulator on
//     LD_LIBRARY_PATH, read by child processes only), or
//   - with ChildProcess, an environment() for a program started as a child process, which
//     picks its tool itself (--use-simulator or not); this process's runner is left alone.
//
//     ModelFixture model(ModelFixture::Tool::DfuUtil, "same_revision");
//     QVERIFY2(model.isReady(), qPrintable(model.errorText()));
//
// Timings are fast (a write 200 ms, the unit back 300 ms after leaving DFU mode) unless
// RealisticTimings; a unit's own settings (setWriteDurationMs(), setReturnDelayMs()) win.
// Everything the fixture changes in this process (environment, command table, toolDirectory)
// is put back when it goes out of scope, so fixtures can take turns in one test process.

#include "testfiles.h"
#include "unitstate.h"

#include <QFlags>
#include <QProcessEnvironment>
#include <QString>
#include <QTemporaryDir>

#include <memory>

class ToolRunnerStateGuard;

class ModelFixture : public UnitStateDirectory
{
public:
    enum class Tool
    {
        Simulator, // the simulator script
        DfuUtil,   // the carried dfu-util over the emulated boot loader
    };
    enum Option
    {
        Defaults = 0,
        NoFirmware = 0x1,       // firmware.bin is not extracted into the working directory
        ChildProcess = 0x2,     // the tool runs in a child program started with environment()
        RealisticTimings = 0x4, // a write about 20 s, the unit back about 4 s after leaving
    };
    Q_DECLARE_FLAGS(Options, Option)

    // An empty config prepares no unit (addUnit() or swapToConfig() add them).
    explicit ModelFixture(Tool tool, const QString& config = QStringLiteral("older_revision"),
                          Options options = Defaults);
    ~ModelFixture();
    ModelFixture(const ModelFixture&) = delete;
    ModelFixture& operator=(const ModelFixture&) = delete;

    bool isReady() const { return m_error.isEmpty(); }
    QString errorText() const { return m_error; }
    Tool tool() const { return m_tool; }

    // The environment of a child process on this model: KELVARO_SIM_STATE, a private HOME
    // and XDG data, config and cache directories, and for DfuUtil the emulated boot loader.
    QProcessEnvironment environment() const;
    // The private home directory of environment().
    QString home() const { return m_home.path(); }

    static QString emulatorDir();
    static QString scriptPath();
    static bool scriptAvailable();
    // Extracts the carried dfu-util into the working directory (once) and marks it executable.
    static bool extractTool();

private:
    void useSimulator();
    void useDfuUtil();

    Tool m_tool;
    std::unique_ptr<ToolRunnerStateGuard> m_runner;
    QTemporaryDir m_home;
    bool m_hadLibraryPath = false;
    QByteArray m_libraryPath;
    QString m_error;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(ModelFixture::Options)

// The model alone, for the tests of its own commands (the simulator script, kelvaro-unit):
// a private state directory without units, realistic timings unless a command asks for fast
// ones, and the environment the commands run in (KELVARO_SIM_STATE names the bench's
// directory unless a test changes env).
class ModelBench
{
public:
    ModelBench();

    QString state() const { return model.statePath(); }
    // Runs a command to its end, a minute at the most (then err says "did not finish"); ms,
    // when given, gets how long it took.
    Run run(const QString& program, const QStringList& args, qint64* ms = nullptr) const;

    ModelFixture model;
    QProcessEnvironment env;
};
