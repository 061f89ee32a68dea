/*
 * Sets up a private device model, points either this process's tool runner or a child's
 * environment at it, and undoes the process-wide changes on destruction. The constructor works in
 * steps: directories, timing file, checks of the script and the emulator library, runner,
 * firmware, prepared configuration. The first step that fails stores a message and ends the setup,
 * which is what isReady() reports. The destructor still runs then, so a half-finished setup is
 * undone as well. ModelBench builds on a fixture without units and runs commands in its
 * environment.
 */
#include "modelfixture.h"

#include "base/workdir.h"
#include "device/simulatorbackend.h"
#include "device/toolrunner.h"
#include "standintools.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

namespace {

// Undoes a rewrite of the rows for the simulator script: the script's program and its
// leading "--dfu-util-command", word and optional "--fast-progress" go; the tool's own
// arguments stay.
void useRealToolCommands()
{
    const QString script = ModelFixture::scriptPath();
    // Rows that do not name the script stay as they are, so a table that was never rewritten
    // passes through unchanged.
    for (auto it = commandTable().begin(); it != commandTable().end(); ++it) {
        ToolCommandEntry& entry = it.value();
        if (entry.program != script)
            continue;
        QStringList args = entry.arguments;
        // For example "--dfu-util-command", "x", "--fast-progress", "-l" becomes "-l" alone. The
        // size check makes sure the word after the switch is there before both are cut.
        if (args.size() >= 2 && args.first() == QLatin1String("--dfu-util-command"))
            args = args.mid(2);
        if (!args.isEmpty() && args.first() == QLatin1String("--fast-progress"))
            args.removeFirst();
        entry.program = QStringLiteral("dfu-util");
        entry.arguments = args;
    }
}

} // namespace

// Presence and value of LD_LIBRARY_PATH are kept separately, before anything changes it, because
// qgetenv() gives an empty value both for an unset and for an empty variable.
ModelFixture::ModelFixture(Tool tool, const QString& config, Options options)
    : m_tool(tool), m_hadLibraryPath(qEnvironmentVariableIsSet("LD_LIBRARY_PATH")),
      m_libraryPath(qgetenv("LD_LIBRARY_PATH"))
{
    if (!stateValid()) {
        m_error = QStringLiteral("cannot create the state directory: ") + stateError();
        return;
    }
    if (!m_home.isValid()) {
        m_error = QStringLiteral("cannot create the home directory: ") + m_home.errorString();
        return;
    }
    if (!options.testFlag(RealisticTimings)) {
        QFile fast(statePath() + QStringLiteral("/fast_progress"));
        if (!fast.open(QIODevice::WriteOnly)) {
            m_error = QStringLiteral("cannot write ") + fast.fileName();
            return;
        }
    }
    if (tool == Tool::Simulator && !scriptAvailable()) {
        m_error = QStringLiteral("simulator script missing or not executable: ") + scriptPath();
        return;
    }
    if (!QFileInfo(emulatorDir() + QStringLiteral("/libusb-1.0.so.0")).isFile()) {
        m_error = QStringLiteral("emulator library missing in ") + emulatorDir();
        return;
    }
    if (!options.testFlag(ChildProcess)) {
        // The guard copies the command table when it is made, so it must exist before the next
        // line rewrites rows.
        m_runner.reset(new ToolRunnerStateGuard);
        // An earlier fixture in this process may have left rows that name the script; both tools
        // start from plain dfu-util rows.
        useRealToolCommands();
        if (tool == Tool::Simulator) {
            useSimulatorCommands(!options.testFlag(RealisticTimings));
            toolDirectory.clear();
        } else {
            // The emulator directory goes first so that its libusb is found before any other. The
            // colon is added only when there is an old value, since the loader reads an empty
            // entry as the current directory.
            QByteArray libraryPath = QFile::encodeName(emulatorDir());
            if (!m_libraryPath.isEmpty())
                libraryPath += ':' + m_libraryPath;
            qputenv("LD_LIBRARY_PATH", libraryPath);
            toolDirectory = workdir::tempDir().path();
            if (!extractTool()) {
                m_error = QStringLiteral("cannot extract dfu-util into the working directory");
                return;
            }
        }
        if (!options.testFlag(NoFirmware) && !extractFirmware()) {
            m_error = QStringLiteral("cannot extract firmware.bin into the working directory");
            return;
        }
    }
    // This also runs with ChildProcess, because the units live in the state directory and not in
    // the runner.
    if (!config.isEmpty()) {
        const int code = swapToConfig(config);
        if (code != 0)
            m_error = QStringLiteral("setup_prepared_config %1 returned %2: %3")
                          .arg(config)
                          .arg(code)
                          .arg(swapOutput());
    }
}

ModelFixture::~ModelFixture()
{
    // With ChildProcess there is no guard and this does nothing; otherwise its destructor puts the
    // command table and toolDirectory back.
    m_runner.reset();
    if (m_hadLibraryPath)
        qputenv("LD_LIBRARY_PATH", m_libraryPath);
    else
        qunsetenv("LD_LIBRARY_PATH");
}

QProcessEnvironment ModelFixture::environment() const
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("KELVARO_SIM_STATE"), statePath());
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtimePath());
    env.insert(QStringLiteral("HOME"), home());
    env.insert(QStringLiteral("XDG_DATA_HOME"), home() + QStringLiteral("/data"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home() + QStringLiteral("/config"));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), home() + QStringLiteral("/cache"));
    if (m_tool == Tool::DfuUtil) {
        // The constructor may already have put the emulator directory in front. A value that
        // starts with it is replaced by the directory alone, while "/opt/lib" becomes the
        // directory, a colon and "/opt/lib".
        const QString previous = env.value(QStringLiteral("LD_LIBRARY_PATH"));
        env.insert(QStringLiteral("LD_LIBRARY_PATH"),
                   previous.isEmpty() || previous.startsWith(emulatorDir())
                       ? emulatorDir()
                       : emulatorDir() + QLatin1Char(':') + previous);
    }
    return env;
}

QString ModelFixture::emulatorDir()
{
    return QStringLiteral(KELVARO_EMULATOR_DIR);
}

QString ModelFixture::scriptPath()
{
    return simulatorPath(QStringLiteral("dfu-util_simulator.sh"));
}

bool ModelFixture::scriptAvailable()
{
    return QFileInfo(scriptPath()).isExecutable();
}

bool ModelFixture::extractTool()
{
    const QString tool = workdir::dfuUtilPath();
    // A tool already in the working directory is not extracted again, but its executable bit is
    // still checked and set if needed.
    if (!QFile::exists(tool) && !extractPayload({workdir::dfu_util}, true))
        return false;
    return QFileInfo(tool).isExecutable() || makeExecutable(tool);
}

// env is filled from model, which works because model is declared first in the class and so is
// constructed first.
ModelBench::ModelBench()
    : model(ModelFixture::Tool::Simulator, QString(),
            ModelFixture::ChildProcess | ModelFixture::RealisticTimings),
      env(model.environment())
{
}

Run ModelBench::run(const QString& program, const QStringList& args, qint64* ms) const
{
    QProcess p;
    p.setProcessEnvironment(env);
    QElapsedTimer timer;
    timer.start();
    p.start(program, args);
    Run r;
    // This is also false when the program cannot be started. The code then stays -1 and ms is not
    // written.
    if (!p.waitForFinished(60000)) {
        p.kill();
        p.waitForFinished();
        r.err = "did not finish";
        return r;
    }
    if (ms)
        *ms = timer.elapsed();
    r.code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = p.readAllStandardOutput();
    r.err = p.readAllStandardError();
    return r;
}
