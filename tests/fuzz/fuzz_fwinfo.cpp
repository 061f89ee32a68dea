// The FW info block: what parseFwInfo makes of any firmware image or of the first
// 2048 bytes read from a unit.

#include "info/fwinfo.h"

#include "fuzzsupport.h"

#include <QByteArray>

namespace {

constexpr int fieldSize = 32;
constexpr int highestMarkerOffset = 1948;
constexpr int readFromUnit = 2048;

int firstIndex(const QByteArray& bytes, const uint8_t (&marker)[4])
{
    for (int pos = 0; pos + 4 <= bytes.size(); ++pos)
        if (fuzz::markerAt(bytes, pos, marker))
            return pos;
    return -1;
}

// A text field holds at most 31 bytes before its zero byte; decoding never makes a
// byte into more than one UTF-16 unit, and the zero byte ends the text.
bool fitsField(const QString& text)
{
    return text.size() < fieldSize && !text.contains(QChar(0));
}

bool sameInfo(const FwInfo& a, const FwInfo& b)
{
    return a.valid == b.valid && a.product.type == b.product.type &&
           a.product.rawType == b.product.rawType && a.product.byte1 == b.product.byte1 &&
           a.product.byte2 == b.product.byte2 && a.product.byte3 == b.product.byte3 &&
           a.name == b.name && a.revision == b.revision && a.details == b.details;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const uint8_t beginMarker[4] = {0x12, 0x47, 0x23, 0x01};
    static const uint8_t endMarker[4] = {0x13, 0x47, 0x23, 0x01};
    const QByteArray bytes(reinterpret_cast<const char*>(data), int(size));

    fuzz::clearMessages();
    const FwInfo info = parseFwInfo(bytes);
    const QVector<fuzz::Message> messages = fuzz::messages();
    FUZZ_CHECK(messages.size() <= 1);

    const QString text = fwInfoText(info);
    FUZZ_CHECK(text.startsWith(QStringLiteral("FW info:\n")));

    if (!info.valid) {
        // Every rejection gives the empty record.
        FUZZ_CHECK(sameInfo(info, FwInfo()));
        FUZZ_CHECK(text == QStringLiteral("FW info:\n\tInvalid"));
    } else {
        // A block is accepted only between the first begin and the first end marker,
        // both within the part read from a unit, with whole pairs between them.
        const int begin = firstIndex(bytes, beginMarker);
        const int end = firstIndex(bytes, endMarker);
        FUZZ_CHECK(begin >= 0 && begin <= highestMarkerOffset);
        FUZZ_CHECK(end >= 0 && end <= highestMarkerOffset);
        const int pairBytes = end - begin - 72;
        FUZZ_CHECK(pairBytes >= 0 && pairBytes % 64 == 0);
        FUZZ_CHECK(messages.isEmpty());

        FUZZ_CHECK(info.product.rawType == uint8_t(bytes[begin + 4]));
        FUZZ_CHECK(info.product.byte1 == uint8_t(bytes[begin + 5]));
        FUZZ_CHECK(info.product.byte2 == uint8_t(bytes[begin + 6]));
        FUZZ_CHECK(info.product.byte3 == uint8_t(bytes[begin + 7]));

        // Every field stays within its 32 bytes; pairs stop at the first empty text.
        FUZZ_CHECK(fitsField(info.name));
        FUZZ_CHECK(fitsField(info.revision));
        FUZZ_CHECK(info.details.size() <= pairBytes / 64);
        for (const auto& pair : info.details) {
            FUZZ_CHECK(!pair.first.isEmpty() && fitsField(pair.first));
            FUZZ_CHECK(!pair.second.isEmpty() && fitsField(pair.second));
        }
        FUZZ_CHECK(text.contains(QStringLiteral("\n  Rev.: ") + info.revision + "\n"));
    }

    // The unit's first 2048 bytes say what the whole image says.
    if (bytes.size() > readFromUnit) {
        fuzz::clearMessages();
        FUZZ_CHECK(sameInfo(parseFwInfo(bytes.left(readFromUnit)), info));
    }
    return 0;
}
