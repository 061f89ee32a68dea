// The dfu-util "-l" listing: what parseDfuListing makes of any standard output.

#include "device/discovery.h"

#include "fuzzsupport.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace {

const QString unitLineStart = QStringLiteral("Found DFU: [0483:df11] ver=2200");

bool isHex(const QString& s)
{
    if (s.isEmpty())
        return false;
    for (const QChar c : s) {
        const ushort u = c.unicode();
        if (!((u >= '0' && u <= '9') || (u >= 'a' && u <= 'f') || (u >= 'A' && u <= 'F')))
            return false;
    }
    return true;
}

// The standard output as the tool runner hands it over: the bytes before the first
// NUL byte, decoded as UTF-8.
QString decoded(const uint8_t* data, size_t size)
{
    QByteArray bytes(reinterpret_cast<const char*>(data), int(size));
    const int nul = bytes.indexOf('\0');
    if (nul >= 0)
        bytes.truncate(nul);
    return QString::fromUtf8(bytes);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString output = decoded(data, size);
    const QStringList lines = output.split(QLatin1Char('\n'));
    int unitLines = 0;
    for (const QString& line : lines)
        unitLines += line.startsWith(unitLineStart) ? 1 : 0;

    fuzz::clearMessages();
    const ParsedDfuListing parsed = parseDfuListing(output);
    const int n = parsed.serials.size();

    // Serial numbers are hexadecimal, taken from a serial field, and never the same
    // twice in a row; there are no more of them than lines of the unit's boot loader.
    for (int i = 0; i < n; ++i) {
        FUZZ_CHECK(isHex(parsed.serials[i]));
        FUZZ_CHECK(output.contains(QStringLiteral("serial=\"%1\"").arg(parsed.serials[i])));
        FUZZ_CHECK(i == 0 || parsed.serials[i] != parsed.serials[i - 1]);
    }
    FUZZ_CHECK(n <= unitLines);

    // A line of the unit without a serial number ends the parse as "no device" and is
    // the only message; otherwise the kind follows from the serial numbers.
    const QVector<fuzz::Message> messages = fuzz::messages();
    FUZZ_CHECK(messages.size() <= 1);
    if (!messages.isEmpty()) {
        FUZZ_CHECK(messages[0].type == QtDebugMsg);
        FUZZ_CHECK(parsed.kind == DfuListingKind::no_dfu_device);
        FUZZ_CHECK(n < unitLines);
    } else {
        switch (parsed.kind) {
        case DfuListingKind::no_dfu_device:
            FUZZ_CHECK(n == 0);
            FUZZ_CHECK(unitLines == 0);
            break;
        case DfuListingKind::one_dfu_device:
            // One unit shows exactly its four alternate settings.
            FUZZ_CHECK(n == 1);
            FUZZ_CHECK(unitLines == 4);
            break;
        case DfuListingKind::invalid_dfu_device:
            FUZZ_CHECK(n == 1);
            FUZZ_CHECK(unitLines != 4);
            break;
        case DfuListingKind::multiple_dfu_devices:
            FUZZ_CHECK(n > 1);
            break;
        default:
            FUZZ_CHECK(!"a kind outside the four");
        }
    }

    // A carriage return before each line feed changes nothing.
    QString crlf = output;
    crlf.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    fuzz::clearMessages();
    const ParsedDfuListing again = parseDfuListing(crlf);
    FUZZ_CHECK(again.kind == parsed.kind);
    FUZZ_CHECK(again.serials == parsed.serials);
    FUZZ_CHECK(fuzz::messages().size() == messages.size());
    return 0;
}
