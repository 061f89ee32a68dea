#include "info/otpinfo.h"

#include <QDebug>
#include <QFile>

namespace {

const QByteArray otpMarker("\x11\x47\x23\x01", 4);
constexpr int recordSize = 16;
constexpr int highestRecordOffset = 496;

bool isBlank(const QByteArray& bytes)
{
    for (const char c : bytes) {
        if (uint8_t(c) != 0xFF)
            return false;
    }
    return true;
}

} // namespace

OtpInfo parseOtpInfo(const QByteArray& bytes)
{
    OtpInfo info;
    if (bytes.isEmpty() || isBlank(bytes)) {
        info.blank = true;
        return info;
    }

    const int offset = bytes.lastIndexOf(otpMarker);
    if (offset < 0 || offset % recordSize != 0 || offset > highestRecordOffset)
        return info;

    // A block read from the unit always holds 512 bytes, so an accepted record is complete.
    // A shorter array may end inside the record: the missing bytes are taken as 0xFF, the
    // value of unprogrammed OTP memory, and nothing beyond the array is read.
    QByteArray record = bytes.mid(offset, recordSize);
    if (record.size() < recordSize)
        record.append(QByteArray(recordSize - record.size(), char(0xFF)));

    // Units of this type were programmed with type number 35.
    if (uint8_t(record[4]) == 35)
        record[4] = char(43);

    const uint32_t word = uint32_t(uint8_t(record[4])) | (uint32_t(uint8_t(record[5])) << 8) |
                          (uint32_t(uint8_t(record[6])) << 16) |
                          (uint32_t(uint8_t(record[7])) << 24);
    info.product = makeProductInfo(word);
    info.extra = record.mid(8, 8);
    info.blank = false;

    if (!isTypeSet(info.product.type)) {
        qInfo() << "Device not used, has invalid info in its OTP info.";
        info.valid = false;
        return info;
    }

    info.valid = true;
    if (!isTypeKnown(info.product.type)) {
        qInfo() << "Unknown device type according to OTP info, "
                << info.product; // a record: written as its text form
        info.product.type = 0;
        info.valid = false;
    }
    return info;
}

OtpInfo readOtpInfoFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return OtpInfo();
    return parseOtpInfo(file.readAll());
}

QString otpInfoText(const OtpInfo& info)
{
    return QStringLiteral("OTP info:\n") + QStringLiteral("Marker ") +
           (info.valid ? QStringLiteral("valid") : QStringLiteral("invalid")) +
           QStringLiteral("\n") + QStringLiteral("Product: ") + productInfoText(info.product) +
           QStringLiteral("\n");
}
