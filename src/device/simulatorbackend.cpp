/*
 * Locates the emulated unit's script in the build tree around the running program and points the
 * tool runner's command table at it. The search is done once and its result kept; the path helper
 * and the reason sentence both derive from it, so they agree on whether there is a simulator. The
 * reason must be empty before the table is rewritten; from then on runTool() starts the script.
 * Preparing a configuration is itself such a run, so it comes after the rewrite.
 */
#include "device/simulatorbackend.h"

#include "device/toolrunner.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QPair>
#include <QVector>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace {

// Made by the user who runs the program (or by root) and writable by nobody else: a build
// tree that someone else could have put there (under /tmp, say) is not run.
bool trusted(const QFileInfo& info)
{
#ifdef Q_OS_UNIX
    const uint owner = info.ownerId();
    if (owner != uint(::getuid()) && owner != 0)
        return false;
    return !info.permission(QFileDevice::WriteOther);
#else
    Q_UNUSED(info);
    return true;
#endif
}

} // namespace

QString findSimulatorDirectory(const QString& programDirectory)
{
    if (programDirectory.isEmpty())
        return QString();
    QDir dir(programDirectory);
    // From <build>/src the first step up reaches <build>; from <build>/tests/<area> it takes the
    // second. A program deeper than that finds nothing.
    for (int up = 0; up < 2; ++up) {
        if (!dir.cdUp())
            return QString();
        if (!QFileInfo::exists(dir.filePath(QStringLiteral("CMakeCache.txt"))))
            continue;
        const QFileInfo simulator(dir.filePath(QStringLiteral("simulator")));
        const QFileInfo script(simulator.filePath() + QStringLiteral("/dfu-util_simulator.sh"));
        // The nearest directory with a CMakeCache.txt settles the search: when its script is
        // missing or not executable, the result is empty and the grandparent is not tried.
        if (!script.isFile() || !script.isExecutable())
            return QString();
        if (!trusted(QFileInfo(dir.path())) || !trusted(simulator) || !trusted(script))
            return QString();
        return simulator.canonicalFilePath();
    }
    return QString();
}

const QString& simulatorDirectory()
{
    // Evaluated on the first call only. A call made before the QCoreApplication exists would fix
    // the result as empty for the rest of the process.
    static const QString directory = findSimulatorDirectory(
        QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QString());
    return directory;
}

QString simulatorPath(const QString& fileName)
{
    if (simulatorDirectory().isEmpty())
        return QString();
    return simulatorDirectory() + QLatin1Char('/') + fileName;
}

QString simulatorUnavailableReason()
{
    if (!simulatorDirectory().isEmpty())
        return QString();
    const QString program = QCoreApplication::instance()
                                ? QCoreApplication::applicationFilePath()
                                : QCoreApplication::translate("Startup", "this program");
    //: %1: the program's path
    return QCoreApplication::translate(
               "Startup", "Simulator mode (-s) needs the program in its build tree, where the "
                          "emulated unit is built (build/src/kelvaro-upgrade, or ./run.sh -s in "
                          "the source tree); %1 is not in one, and the emulated unit is never "
                          "installed.")
        .arg(program);
}

void useSimulatorCommands(bool fastProgress)
{
    const QVector<QPair<ToolCommand, QString>> words{
        {ToolCommand::List, QStringLiteral("list")},
        {ToolCommand::Version, QStringLiteral("version")},
        {ToolCommand::UploadOtp, QStringLiteral("upload_OTP")},
        {ToolCommand::UploadFwInfo, QStringLiteral("upload_FW")},
        {ToolCommand::UploadFw, QStringLiteral("upload_FW")},
        {ToolCommand::DownloadFw, QStringLiteral("download_FW")},
        {ToolCommand::SetupPreparedConfig, QStringLiteral("setup_prepared_config")},
    };
    // Without a simulator this path is empty, and every row would be left with an empty program
    // name.
    const QString script = simulatorPath(QStringLiteral("dfu-util_simulator.sh"));
    // Both firmware uploads share one word; the script can still tell them apart by the rows' own
    // dfu-util arguments, which are kept behind it.
    for (const auto& word : words) {
        ToolCommandEntry& entry = commandEntry(word.first);
        entry.program = script;
        QStringList arguments{QStringLiteral("--dfu-util-command"), word.second};
        if (fastProgress)
            arguments << QStringLiteral("--fast-progress");
        // The new words go in front of whatever the row holds, so this function is to be called
        // once: a second call would put a second set before the first.
        arguments << entry.arguments;
        entry.arguments = arguments;
    }
}

int setupPreparedConfig(const QString& name)
{
    // The name lands behind the row's words, as in "--dfu-util-command setup_prepared_config
    // <name>". The code is -1 when the script could not be started.
    const int code = runTool(ToolCommand::SetupPreparedConfig, {name}).exitCode;
    if (code != 0)
        qInfo() << "Failed to setup simulation config " << name << "with code" << code;
    return code;
}
