#include "info/fwinfo.h"

#include "base/workdir.h"

#include <QDebugStateSaver>
#include <QFile>

namespace {

const QByteArray beginMarker("\x12\x47\x23\x01", 4);
const QByteArray endMarker("\x13\x47\x23\x01", 4);

// Markers further in are outside the part of the flash that is read for the block.
constexpr int highestMarkerOffset = 1948;
constexpr int markerSize = 4;
constexpr int fieldSize = 32;
constexpr int productOffset = 4;
constexpr int nameOffset = 8;
constexpr int revisionOffset = 40;
constexpr int detailsOffset = 72;
constexpr int pairSize = 2 * fieldSize;

// Little-endian 32-bit word at pos, or 0 when it does not lie inside the array.
uint32_t wordAt(const QByteArray& bytes, int pos)
{
    if (pos < 0 || pos > bytes.size() - 4)
        return 0;
    uint32_t word = 0;
    for (int i = 3; i >= 0; --i)
        word = (word << 8) | uint8_t(bytes[pos + i]);
    return word;
}

// The text before the first zero byte of the 32-byte field at pos. A field without a zero
// byte, or one that does not lie inside the array, reads as empty text.
QString textFieldAt(const QByteArray& bytes, int pos)
{
    if (pos < 0 || pos > bytes.size() - fieldSize)
        return QString();
    const int zero = bytes.indexOf('\0', pos);
    if (zero < 0 || zero >= pos + fieldSize)
        return QString();
    return QString::fromUtf8(bytes.constData() + pos, zero - pos);
}

FwInfo desiredRecord;
bool desiredNotRead = true;

} // namespace

FwInfo parseFwInfo(const QByteArray& bytes)
{
    const int begin = bytes.indexOf(beginMarker);
    const int end = bytes.indexOf(endMarker);
    if (begin < 0 || end < 0) {
        qDebug() << "index_beg = " << begin << "index_end = " << end;
        return FwInfo();
    }
    if (begin > highestMarkerOffset || end > highestMarkerOffset)
        return FwInfo();

    const int pairBytes = end - begin - detailsOffset;
    if (pairBytes < 0 || pairBytes % pairSize != 0) {
        qDebug() << "index_beg = " << begin << "index_end = " << end
                 << "nr_of_pair_bytes =" << pairBytes;
        return FwInfo();
    }
    // The end marker was found inside the array and lies after every field, so the block
    // fits; checked again here so that no field can ever be read beyond the array.
    if (end > bytes.size() - markerSize)
        return FwInfo();

    FwInfo info;
    info.product = makeProductInfo(wordAt(bytes, begin + productOffset));
    info.name = textFieldAt(bytes, begin + nameOffset);
    info.revision = textFieldAt(bytes, begin + revisionOffset);
    for (int i = 0; i < pairBytes / pairSize; ++i) {
        const int keyPos = begin + detailsOffset + pairSize * i;
        const QString key = textFieldAt(bytes, keyPos);
        const QString value = textFieldAt(bytes, keyPos + fieldSize);
        if (key.isEmpty() || value.isEmpty())
            break;
        info.details.append(qMakePair(key, value));
    }
    info.valid = true;
    return info;
}

FwInfo readFwInfoFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return FwInfo();
    return parseFwInfo(file.readAll());
}

QString fwInfoText(const FwInfo& info)
{
    QString text = QStringLiteral("FW info:\n");
    if (!info.valid) {
        text += QStringLiteral("\tInvalid");
        return text;
    }
    text += QStringLiteral("  Type: %1\n").arg(productInfoText(info.product));
    text += QStringLiteral("  Name: ") + info.name + QLatin1Char('\n');
    text += QStringLiteral("  Rev.: ") + info.revision + QLatin1Char('\n');
    text += QStringLiteral("  Details:");
    for (const auto& pair : info.details) {
        text += QStringLiteral("\n    ") + pair.first.leftJustified(31, QLatin1Char(' ')) +
                QStringLiteral(": ") + pair.second.leftJustified(31, QLatin1Char(' '));
    }
    return text;
}

QString deviceInfoText(const DeviceInfo& info)
{
    QString text = QStringLiteral("DeviceInfo:\n");
    if (!info.valid) {
        text += QStringLiteral("Invalid");
        return text;
    }
    text += QStringLiteral("\tDevice type:\t") + QString::number(int(info.deviceType)) +
            QLatin1Char('\n');
    text += QStringLiteral("\tFW_revision:\t") + info.fwRevision + QLatin1Char('\n');
    return text;
}

const FwInfo& desiredFwInfo()
{
    if (desiredNotRead) {
        desiredNotRead = false;
        const QString path = workdir::path(workdir::firmwareBin);
        qDebug() << "Reading desired FW_Info from " << path;
        desiredRecord = readFwInfoFile(path);
    }
    return desiredRecord;
}

QDebug operator<<(QDebug dbg, const FwInfo& info)
{
    QDebugStateSaver saver(dbg);
    dbg.noquote() << fwInfoText(info);
    return dbg;
}

QDebug operator<<(QDebug dbg, const DeviceInfo& info)
{
    QDebugStateSaver saver(dbg);
    dbg.noquote() << deviceInfoText(info);
    return dbg;
}
