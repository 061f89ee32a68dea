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

QStringList unitArguments(const QString& serial)
{
    // The command rows end with "-U" or "-D", whose file name comes next, so the
    // unit's serial goes after it.
    if (serial.isEmpty())
        return {};
    return {QStringLiteral("-S"), serial};
}

FwInfo uploadFwInfo(const QString& serial)
{
    const QString path = workdir::path(workdir::uploadedFwInfo);
    removeFileIfPresent(path);
    const ToolResult result =
        runTool(ToolCommand::UploadFwInfo, QStringList{path} + unitArguments(serial));
    if (result.exitCode != 0)
        return FwInfo();
    return readFwInfoFile(path);
}

ToolResult writeFirmware(const QString& imagePath, const QString& serial)
{
    return runTool(ToolCommand::DownloadFw, QStringList{imagePath} + unitArguments(serial));
}

int downloadFirmware(const QString& imagePath, const QString& serial)
{
    return writeFirmware(imagePath, serial).exitCode;
}

QString writeFailure(const ToolResult& result)
{
    const QString& out = result.output;
    const bool written = out.contains(QLatin1String("File downloaded successfully"));
    if (result.exitCode == 0 && written)
        return QString();
    // After the leave request the boot loader resets into the new firmware; real
    // boot loaders often drop off the bus before answering the last status
    // request, and dfu-util then ends with an error although the whole image was
    // written. The unit's return with the image's revision decides.
    if (result.exitCode > 0 && written &&
        out.contains(QLatin1String("Submitting leave request...")))
        return QString();

    // The tool's last error line explains; the decision is made above.
    QString reason;
    const QStringList lines = result.errorOutput.split(QLatin1Char('\n'));
    for (auto it = lines.crbegin(); it != lines.crend() && reason.isEmpty(); ++it) {
        QString line = it->trimmed();
        if (line.isEmpty() || line.contains(QLatin1String("Warning")) ||
            line.contains(QLatin1String("DFU suffix")))
            continue;
        if (line.startsWith(QLatin1String("dfu-util: ")))
            line = line.mid(10);
        reason = line;
    }
    if (result.exitCode == 0 && reason.isEmpty())
        reason = QStringLiteral("the DFU tool did not report the file as downloaded");
    if (reason.isEmpty())
        reason = result.exitCode == -1
                     ? QStringLiteral("the DFU tool could not be run or did not end normally")
                     : QStringLiteral("the DFU tool exited with code %1").arg(result.exitCode);
    return reason;
}

int uploadFirmware(const QString& path, int32_t byteCount, const QString& serial)
{
    removeFileIfPresent(path);
    const QString range = QStringLiteral("0x08000000:%1").arg(byteCount);
    return runTool(ToolCommand::UploadFw,
                   QStringList{QStringLiteral("-s"), range, QStringLiteral("-U"), path} +
                       unitArguments(serial))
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

namespace {

constexpr qint64 compareChunk = 256 * 1024;

// The compare's buffers, one pair per thread, kept between calls.
struct CompareBuffers
{
    std::vector<char> a = std::vector<char>(compareChunk);
    std::vector<char> b = std::vector<char>(compareChunk);
};

CompareBuffers& compareBuffers()
{
    thread_local CompareBuffers buffers;
    return buffers;
}

} // namespace

void prepareCompareBuffers()
{
    // Zero-filled pages are mapped on first touch: write to every page now.
    CompareBuffers& buffers = compareBuffers();
    for (std::vector<char>* buffer : {&buffers.a, &buffers.b}) {
        volatile char* data = buffer->data();
        for (size_t i = 0; i < buffer->size(); i += 4096)
            data[i] = 0;
    }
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

    constexpr qint64 chunk = compareChunk;
    std::vector<char>& bufferA = compareBuffers().a;
    std::vector<char>& bufferB = compareBuffers().b;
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

bool uploadAndVerify(const QString& reference, const QString& readBack, const QString& serial)
{
    const int32_t n = fileSizeOrMinusOne(reference);
    if (n <= 0)
        return false;
    if (uploadFirmware(readBack, n, serial) != 0)
        return false;
    return filesEqual(reference, readBack);
}
