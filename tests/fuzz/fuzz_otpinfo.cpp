// The OTP block: what parseOtpInfo makes of any bytes read from a unit.

#include "info/otpinfo.h"
#include "info/productinfo.h"

#include "fuzzsupport.h"

#include <QByteArray>

namespace {

bool allErased(const QByteArray& bytes)
{
    for (const char c : bytes)
        if (uint8_t(c) != 0xFF)
            return false;
    return true;
}

// Offset of the last 11 47 23 01 in bytes, or -1.
int lastMarker(const QByteArray& bytes)
{
    static const uint8_t marker[4] = {0x11, 0x47, 0x23, 0x01};
    for (int pos = bytes.size() - 4; pos >= 0; --pos)
        if (fuzz::markerAt(bytes, pos, marker))
            return pos;
    return -1;
}

// Record byte i at offset; bytes past the end of a short array read as erased.
uint8_t recordByte(const QByteArray& bytes, int offset, int i)
{
    return offset + i < bytes.size() ? uint8_t(bytes[offset + i]) : uint8_t(0xFF);
}

bool isEmptyProduct(const ProductInfo& p)
{
    return p.type == 0 && p.byte1 == 0xFF && p.byte2 == 0xFF && p.byte3 == 0xFF && p.rawType == 0;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), int(size));

    fuzz::clearMessages();
    const OtpInfo info = parseOtpInfo(bytes);
    const QVector<fuzz::Message> messages = fuzz::messages();

    FUZZ_CHECK(info.extra.size() == 8);
    FUZZ_CHECK(!(info.blank && info.valid));

    // Blank exactly when nothing was ever written.
    FUZZ_CHECK(info.blank == allErased(bytes));
    if (info.blank) {
        FUZZ_CHECK(isEmptyProduct(info.product));
        FUZZ_CHECK(messages.isEmpty());
        return 0;
    }

    // Only the last record counts, and only where records can stand: a multiple of
    // 16 within the 512-byte block. Anything else is rejected without a message.
    const int offset = lastMarker(bytes);
    if (offset < 0 || offset % 16 != 0 || offset > 496) {
        FUZZ_CHECK(!info.valid);
        FUZZ_CHECK(isEmptyProduct(info.product));
        FUZZ_CHECK(info.extra == QByteArray(8, '\0'));
        FUZZ_CHECK(messages.isEmpty());
        return 0;
    }

    // The record is carried as it was read (type 35 is read as 43).
    const uint8_t typeByte = recordByte(bytes, offset, 4);
    FUZZ_CHECK(info.product.rawType == (typeByte == 35 ? 43 : typeByte));
    FUZZ_CHECK(info.product.byte1 == recordByte(bytes, offset, 5));
    FUZZ_CHECK(info.product.byte2 == recordByte(bytes, offset, 6));
    FUZZ_CHECK(info.product.byte3 == recordByte(bytes, offset, 7));
    for (int i = 0; i < 8; ++i)
        FUZZ_CHECK(uint8_t(info.extra[i]) == recordByte(bytes, offset, 8 + i));

    // A valid record names a product of the catalogue, silently; a record that does
    // not is logged once and its type is never one the program could upgrade.
    if (info.valid) {
        FUZZ_CHECK(isTypeKnown(info.product.type));
        FUZZ_CHECK(info.product.type == info.product.rawType);
        FUZZ_CHECK(typeCode(info.product.type) != QStringLiteral("impossible type"));
        FUZZ_CHECK(messages.isEmpty());
    } else {
        FUZZ_CHECK(!isTypeKnown(info.product.type));
        FUZZ_CHECK(messages.size() == 1);
        FUZZ_CHECK(messages[0].type == QtInfoMsg);
    }

    const QString text = otpInfoText(info);
    FUZZ_CHECK(text.startsWith(QStringLiteral("OTP info:\nMarker ")));
    FUZZ_CHECK(text.contains(info.valid ? QStringLiteral("Marker valid\n")
                                        : QStringLiteral("Marker invalid\n")));
    FUZZ_CHECK(text.endsWith(QLatin1Char('\n')));
    return 0;
}
