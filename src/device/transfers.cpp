#include "device/transfers.h"

#include "app/workdir.h"
#include "device/toolrunner.h"

#include <QFile>
#include <QFileInfo>

void removeFileIfPresent(const QString& path)
{
    const QFileInfo info(path);
    if (info.exists() && info.isFile())
        QFile::remove(path);
}

FwInfo uploadFwInfo()
{
    const QString path = workdir::path(workdir::uploadedFwInfo);
    removeFileIfPresent(path);
    const ToolResult result = runTool(ToolCommand::UploadFwInfo, {path});
    if (result.exitCode != 0)
        return FwInfo();
    return readFwInfoFile(path);
}

int downloadFirmware(const QString& imagePath)
{
    return runTool(ToolCommand::DownloadFw, {imagePath}).exitCode;
}

int uploadFirmware(const QString& path, int32_t byteCount)
{
    removeFileIfPresent(path);
    const QString range = QStringLiteral("0x08000000:%1").arg(byteCount);
    return runTool(ToolCommand::UploadFw, {QStringLiteral("-s"), range, QStringLiteral("-U"), path})
        .exitCode;
}

int32_t fileSizeOrMinusOne(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    const qint64 size = file.size();
    file.close();
    return static_cast<int32_t>(size);
}

bool filesEqual(const QString& a, const QString& b)
{
    const int32_t sa = fileSizeOrMinusOne(a);
    if (sa <= 0)
        return false;
    const int32_t sb = fileSizeOrMinusOne(b);
    if (sb != sa)
        return false;
    QFile fa(a);
    QFile fb(b);
    if (!fa.open(QIODevice::ReadOnly) || !fb.open(QIODevice::ReadOnly))
        return false;
    const QByteArray da = fa.readAll();
    const QByteArray db = fb.readAll();
    return da.size() == db.size() && da == db;
}

bool uploadAndVerify(const QString& reference, const QString& readBack)
{
    const int32_t n = fileSizeOrMinusOne(reference);
    if (n <= 0)
        return false;
    if (uploadFirmware(readBack, n) != 0)
        return false;
    return filesEqual(reference, readBack);
}
