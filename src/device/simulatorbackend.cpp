#include "device/simulatorbackend.h"

#include "device/toolrunner.h"

#include <QDebug>
#include <QDir>
#include <QPair>
#include <QProcess>
#include <QVector>

const QString& simulatorDirectory()
{
    static const QString directory = QStringLiteral(KELVARO_SIMULATOR_DIR);
    return directory;
}

QString simulatorPath(const QString& fileName)
{
    return simulatorDirectory() + QLatin1Char('/') + fileName;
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
    const QString script = simulatorPath(QStringLiteral("dfu-util_simulator.sh"));
    // A second session of the process finds the table rewritten already.
    if (commandEntry(ToolCommand::List).program == script)
        return;
    for (const auto& word : words) {
        ToolCommandEntry& entry = commandEntry(word.first);
        entry.program = script;
        QStringList arguments{QStringLiteral("--dfu-util-command"), word.second};
        if (fastProgress)
            arguments << QStringLiteral("--fast-progress");
        arguments << entry.arguments;
        entry.arguments = arguments;
    }
}

int setupPreparedConfig(const QString& name)
{
    const int code = runTool(ToolCommand::SetupPreparedConfig, {name}).exitCode;
    if (code != 0)
        qInfo() << "Failed to setup simulation config " << name << "with code" << code;
    return code;
}

QString simulatorUsbDirectory()
{
    QProcess process;
    process.setProcessChannelMode(QProcess::SeparateChannels);
    process.start(simulatorPath(QStringLiteral("dfu-util_simulator.sh")),
                  {QStringLiteral("--dfu-util-command"), QStringLiteral("state_dir")});
    if (!process.waitForFinished(10000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0) {
        process.kill();
        process.waitForFinished(1000);
        qInfo() << "The simulator did not name its state directory: no emulated bus to watch";
        return QString();
    }
    const QString state = QString::fromLocal8Bit(process.readAllStandardOutput()).trimmed();
    if (state.isEmpty())
        return QString();
    return QDir(state).filePath(QStringLiteral("usb"));
}
