#include "device/transfers.h"

#include "base/workdir.h"
#include "device/toolcause.h"
#include "device/toolrunner.h"

#include <QDebug>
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

namespace {
thread_local QString threadUnitPort;
} // namespace

void setThreadUnitPort(const QString& port)
{
    threadUnitPort = QString(port.constData(), port.size()); // shares nothing
}

QString threadUnitPortPath()
{
    return threadUnitPort;
}

QStringList unitArguments(const QString& serial)
{
    // The command rows end with "-U" or "-D", whose file name comes next, so the
    // unit's serial goes after it.
    if (serial.isEmpty())
        return {};
    if (!threadUnitPort.isEmpty())
        return {QStringLiteral("-S"), serial, QStringLiteral("-p"), threadUnitPort};
    return {QStringLiteral("-S"), serial};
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
    // The exit code decides: 0 is a good write, whatever the tool printed.
    if (result.exitCode == 0)
        return QString();
    // After the leave request the boot loader resets into the new firmware; real
    // boot loaders often drop off the bus before answering the last status
    // request, and dfu-util then ends with an error although the whole image was
    // written (0.9 prints no line for the leave request, 0.10 and 0.11 "Submitting
    // leave request..."). The unit's return with the image's revision and its
    // read-back decide.
    if (toolCause(result) == ToolCause::WrittenThenLeft) {
        qInfo().noquote() << "The unit left the bus right after the write (the tool exited with"
                          << result.exitCode << "); its return and read-back decide";
        return QString();
    }

    // The tool's error lines explain (the last one last); the decision is made above.
    QStringList said;
    // dfu-util 0.9 prints the unit's status on standard output.
    for (const QString& line : out.split(QLatin1Char('\n')))
        if (line.contains(QLatin1String("dfuERROR")) && line.contains(QLatin1String("status(")))
            said << line.trimmed();
    for (QString line : result.errorOutput.split(QLatin1Char('\n'))) {
        line = line.trimmed();
        if (line.isEmpty() || line.contains(QLatin1String("Warning")) ||
            line.contains(QLatin1String("DFU suffix")))
            continue;
        if (line.startsWith(QLatin1String("dfu-util: ")))
            line = line.mid(10);
        said << line;
    }
    QString reason = said.join(QStringLiteral("; "));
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

namespace {

// The tool's last error line, without its "dfu-util: " prefix.
QString lastErrorLine(const QString& errorOutput)
{
    const QStringList lines = errorOutput.split(QLatin1Char('\n'));
    for (auto it = lines.crbegin(); it != lines.crend(); ++it) {
        QString line = it->trimmed();
        if (line.isEmpty() || line.contains(QLatin1String("Warning")))
            continue;
        if (line.startsWith(QLatin1String("dfu-util: ")))
            line = line.mid(10);
        return line;
    }
    return QString();
}

} // namespace

ReadBack uploadAndCompare(const QString& reference, const QString& readBack, const QString& serial)
{
    ReadBack outcome;
    const int32_t n = fileSizeOrMinusOne(reference);
    if (n <= 0) {
        outcome.failure = QStringLiteral("the image %1 cannot be read").arg(reference);
        return outcome;
    }
    removeFileIfPresent(readBack);
    const QString range = QStringLiteral("0x08000000:%1").arg(n);
    const ToolResult result =
        runTool(ToolCommand::UploadFw,
                QStringList{QStringLiteral("-s"), range, QStringLiteral("-U"), readBack} +
                    unitArguments(serial));
    if (result.exitCode != 0) {
        const QString words = lastErrorLine(result.errorOutput);
        outcome.failure =
            result.exitCode == -1
                ? QStringLiteral("the DFU tool could not be run or did not end normally")
                : QStringLiteral("the DFU tool exited with code %1").arg(result.exitCode);
        if (!words.isEmpty())
            outcome.failure += QStringLiteral(": ") + words;
        return outcome;
    }
    const int32_t got = fileSizeOrMinusOne(readBack);
    if (got != n) {
        outcome.failure = got < 0 ? QStringLiteral("the read-back file %1 cannot be read "
                                                   "(is the working folder full?)")
                                        .arg(readBack)
                                  : QStringLiteral("the read-back is incomplete: %1 of %2 bytes "
                                                   "arrived")
                                        .arg(got)
                                        .arg(n);
        return outcome;
    }
    outcome.read = true;
    outcome.equal = filesEqual(reference, readBack);
    return outcome;
}

bool uploadAndVerify(const QString& reference, const QString& readBack, const QString& serial)
{
    const ReadBack outcome = uploadAndCompare(reference, readBack, serial);
    return outcome.read && outcome.equal;
}
