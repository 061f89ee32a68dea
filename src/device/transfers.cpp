#include "device/transfers.h"

#include "app/workdir.h"
#include "device/toolrunner.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cstring>
#include <limits>
#include <vector>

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
    // One pass over both files with buffers kept between calls.
    QFile fa(a);
    if (!fa.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return false;
    const qint64 size = fa.size();
    if (size <= 0 || size > std::numeric_limits<int32_t>::max())
        return false;
    QFile fb(b);
    if (!fb.open(QIODevice::ReadOnly | QIODevice::Unbuffered) || fb.size() != size)
        return false;

    constexpr qint64 chunk = 256 * 1024;
    thread_local std::vector<char> bufferA(chunk);
    thread_local std::vector<char> bufferB(chunk);
    for (qint64 done = 0; done < size;) {
        const qint64 want = std::min(chunk, size - done);
        if (fa.read(bufferA.data(), want) != want || fb.read(bufferB.data(), want) != want)
            return false;
        if (std::memcmp(bufferA.data(), bufferB.data(), static_cast<size_t>(want)) != 0)
            return false;
        done += want;
    }
    // Both must end here: a file that grew while it was read is not equal.
    char extra;
    return fa.read(&extra, 1) == 0 && fb.read(&extra, 1) == 0;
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
