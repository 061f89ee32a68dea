// The dfu-util "-l" listing: what parseDfuListing makes of any standard output, and what
// listingProblem then tells the user. An input holds the tool's standard output and,
// after a NUL byte (which the tool never prints), its standard error.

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

// One stream as the tool runner hands it over: the bytes before the first NUL byte,
// decoded as UTF-8.
QString decoded(QByteArray bytes)
{
    const int nul = bytes.indexOf('\0');
    if (nul >= 0)
        bytes.truncate(nul);
    return QString::fromUtf8(bytes);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), int(size));
    const int split = bytes.indexOf('\0');
    const QString output = decoded(bytes);
    const QString errorOutput = split < 0 ? QString() : decoded(bytes.mid(split + 1));
    const QStringList lines = output.split(QLatin1Char('\n'));
    int unitLines = 0;
    int dfuLines = 0;
    for (const QString& line : lines) {
        unitLines += line.startsWith(unitLineStart) ? 1 : 0;
        dfuLines += line.startsWith(QLatin1String("Found DFU: ")) ? 1 : 0;
    }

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

    // Other DFU devices are kept by their line, without the blanks at its end.
    FUZZ_CHECK(parsed.foreignLines.size() <= dfuLines - unitLines);
    for (const QString& line : parsed.foreignLines) {
        FUZZ_CHECK(line.startsWith(QLatin1String("Found DFU:")));
        FUZZ_CHECK(!line.startsWith(unitLineStart));
        FUZZ_CHECK(line == line.trimmed());
    }

    // The parse says nothing in the log. A line of the unit without a serial number
    // that identifies it is kept: alone it is a unit that cannot be used, beside
    // others it makes more than one unit; otherwise the kind follows from the serials.
    const QVector<fuzz::Message> messages = fuzz::messages();
    FUZZ_CHECK(messages.isEmpty());
    if (!parsed.unusableLine.isEmpty()) {
        FUZZ_CHECK(parsed.unusableLine.startsWith(unitLineStart));
        FUZZ_CHECK(parsed.kind == (n == 0 ? DfuListingKind::unusable_serial
                                          : DfuListingKind::multiple_dfu_devices));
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
    FUZZ_CHECK(again.foreignLines == parsed.foreignLines);
    FUZZ_CHECK(again.unusableLine == parsed.unusableLine);
    FUZZ_CHECK(fuzz::messages().size() == messages.size());

    // The listing as the worker gets it from a tool run that exited with 0.
    DfuListing listing;
    listing.status = parsed.kind == DfuListingKind::one_dfu_device ? 0 : 1;
    listing.serials = parsed.serials;
    listing.kind = parsed.kind;
    listing.foreignLines = parsed.foreignLines;
    listing.unusableLine = parsed.unusableLine;
    listing.errorOutput = errorOutput;
    QString detail;
    const ListingProblem problem = listingProblem(listing, &detail);

    // A usable unit is never a problem; every problem comes with its explanation.
    FUZZ_CHECK((problem == ListingProblem::None) == detail.isEmpty());
    if (listing.status == 0)
        FUZZ_CHECK(problem == ListingProblem::None);
    FUZZ_CHECK(problem != ListingProblem::ToolFailed);
    // Only a device of the unit's kind that cannot be opened is an access problem.
    bool denied = false;
    bool anyDenied = false;
    for (const QString& line : errorOutput.split(QLatin1Char('\n'))) {
        if (!line.contains(QLatin1String("LIBUSB_ERROR_ACCESS")))
            continue;
        anyDenied = true;
        denied = denied || line.contains(QLatin1String("0483:df11"), Qt::CaseInsensitive);
    }
    if (listing.status != 0 && denied)
        FUZZ_CHECK(problem == ListingProblem::AccessDenied);
    if (problem == ListingProblem::AccessDenied)
        FUZZ_CHECK(denied && errorOutput.contains(detail.split(QLatin1Char('\n')).first()));
    if (problem == ListingProblem::MultipleUnits) {
        FUZZ_CHECK(parsed.kind == DfuListingKind::multiple_dfu_devices);
        for (const QString& serial : parsed.serials)
            FUZZ_CHECK(detail.contains(serial));
    }
    if (listing.status != 0 && !denied && parsed.kind != DfuListingKind::no_dfu_device)
        FUZZ_CHECK(problem != ListingProblem::None);
    if (listing.status != 0 && anyDenied)
        FUZZ_CHECK(problem != ListingProblem::None);
    if (problem == ListingProblem::None && listing.status != 0)
        FUZZ_CHECK(parsed.kind == DfuListingKind::no_dfu_device && parsed.foreignLines.isEmpty() &&
                   !anyDenied);
    return 0;
}
