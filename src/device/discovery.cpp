/*
 * Turns the DFU tool's text output into a DfuListing and explains why a listing does not give
 * exactly one usable unit. listDfuDevices runs the tool; listingOf copies the run's outcome and,
 * if the tool succeeded, has parseDfuListing sort the lines into units, foreign lines and a kind.
 * laneListing narrows such a listing to one serial number, and listingProblem maps a listing to a
 * problem and a detail text. Nothing is kept between calls; the data passes on in the returned
 * values.
 */
#include "device/discovery.h"

#include "device/toolrunner.h"

#include <QDebug>

#include <algorithm>

#include <cerrno>

namespace {

// A listing line of the unit's kind: the boot loader of the carried product.
const QLatin1String unitLinePrefix("Found DFU: [0483:df11] ver=2200");

// Accepts ASCII characters alone; QChar::isDigit() would also take digits of other scripts.
bool isHexDigit(QChar c)
{
    return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) ||
           (c >= QLatin1Char('a') && c <= QLatin1Char('f')) ||
           (c >= QLatin1Char('A') && c <= QLatin1Char('F'));
}

// The first serial="<hexadecimal digits>" of a listing line; null when there is none
// ("UNKNOWN", a boot loader's fixed text, no serial at all).
QString hexSerial(const QString& line)
{
    const QLatin1String key("serial=\"");
    // A value counts when it is hexadecimal up to its closing quote: serial="12AB" gives 12AB,
    // while serial="12G4" stops at G and the search moves on to the next serial=" in the line. The
    // result is either null or at least one digit long, which is why parseDfuListing can test it
    // with isNull().
    for (int at = line.indexOf(key); at >= 0; at = line.indexOf(key, at + 1)) {
        const int begin = at + key.size();
        int end = begin;
        while (end < line.size() && isHexDigit(line.at(end)))
            ++end;
        if (end > begin && end < line.size() && line.at(end) == QLatin1Char('"'))
            return line.mid(begin, end - begin);
    }
    return QString();
}

// The USB port of a listing line (path="..."): one per device, shared by its alternate
// settings; empty when the line has none.
QString portPath(const QString& line)
{
    const QLatin1String key("path=\"");
    const int at = line.indexOf(key);
    if (at < 0)
        return QString();
    const int begin = at + key.size();
    // Without a closing quote the path counts as missing.
    const int end = line.indexOf(QLatin1Char('"'), begin);
    return end < 0 ? QString() : line.mid(begin, end - begin);
}

} // namespace

// The kind is judged from the lines with a hexadecimal serial number, while units also holds those
// without one. One unit showing its four lines gives one_dfu_device; two units with the same
// number and four lines each give 8 matching lines on 2 ports, and so invalid_dfu_device.
ParsedDfuListing parseDfuListing(const QString& output)
{
    ParsedDfuListing parsed;
    int matchingLines = 0;
    QStringList paths;
    const QStringList lines = output.split(QLatin1Char('\n'), Qt::KeepEmptyParts);
    for (const QString& line : lines) {
        // The prefix must stand at the very start of the line, with the same case. Other DFU
        // devices are kept as foreign lines; Runtime lines and the rest of the tool's text are
        // dropped.
        if (!line.startsWith(unitLinePrefix)) {
            if (line.startsWith(QLatin1String("Found DFU: ")))
                parsed.foreignLines.append(line.trimmed());
            continue;
        }
        const QString number = hexSerial(line);
        const QString path = portPath(line);
        // The unit of this line: one per serial number and port.
        auto unit =
            std::find_if(parsed.units.begin(), parsed.units.end(),
                         [&](const ListedUnit& u) { return u.port == path && u.serial == number; });
        if (unit == parsed.units.end()) {
            ListedUnit listed;
            listed.serial = number.isNull() ? QString() : number;
            listed.port = path;
            listed.line = line.trimmed();
            parsed.units.append(listed);
            // append() may move the list's storage, so the iterator is taken again.
            unit = parsed.units.end() - 1;
        }
        ++unit->lines;
        if (number.isNull()) {
            // "UNKNOWN", no serial at all, or a boot loader's fixed text: the unit
            // cannot be told apart from another, so it cannot be addressed.
            if (parsed.unusableLine.isEmpty())
                parsed.unusableLine = line.trimmed();
            continue;
        }
        ++matchingLines;
        if (!paths.contains(path))
            paths.append(path);
        // Compares with the last entry alone, so lines for A, B, A leave three entries. The kind
        // is the same for 2 or 3, but the list can hold duplicates, which listingProblem filters
        // out for its text.
        if (parsed.serials.isEmpty() || parsed.serials.last() != number)
            parsed.serials.append(number);
    }

    parsed.devices = paths.size();
    const int n = parsed.serials.size();
    // An unusable line beside a good serial number is classed as several units; it is a serial
    // number problem just when no good number was found.
    if (!parsed.unusableLine.isEmpty())
        parsed.kind =
            n == 0 ? DfuListingKind::unusable_serial : DfuListingKind::multiple_dfu_devices;
    else if (n == 0)
        parsed.kind = DfuListingKind::no_dfu_device;
    else if (n == 1)
        parsed.kind = matchingLines == 4 ? DfuListingKind::one_dfu_device
                                         : DfuListingKind::invalid_dfu_device;
    else
        parsed.kind = DfuListingKind::multiple_dfu_devices;
    return parsed;
}

DfuListing listDfuDevices()
{
    return listingOf(runTool(ToolCommand::List));
}

// After a failed run the output is not parsed and the remaining fields keep their defaults, so
// exitCode has to be looked at before kind. For a parsed listing, status is 0 for one_dfu_device
// and 1 for the other kinds.
DfuListing listingOf(const ToolResult& result)
{
    DfuListing listing;
    listing.exitCode = result.exitCode;
    listing.errorOutput = result.errorOutput;
    listing.timedOut = result.timedOut;
    listing.startErrno = result.startErrno;
    listing.startError = result.startError;
    if (result.exitCode != 0)
        return listing;
    const ParsedDfuListing parsed = parseDfuListing(result.output);
    listing.status = parsed.kind == DfuListingKind::one_dfu_device ? 0 : 1;
    listing.serials = parsed.serials;
    listing.kind = parsed.kind;
    listing.foreignLines = parsed.foreignLines;
    listing.unusableLine = parsed.unusableLine;
    listing.devices = parsed.devices;
    listing.units = parsed.units;
    return listing;
}

// Judges one serial number's units apart from the others, so that these do not disturb the lane.
// After a successful run the error output, foreign lines and unusable line are not copied, so
// listingProblem does not blame a lane for a device that is not its own.
DfuListing laneListing(const DfuListing& all, const QString& serial)
{
    DfuListing lane;
    lane.exitCode = all.exitCode;
    lane.timedOut = all.timedOut;
    lane.startErrno = all.startErrno;
    lane.startError = all.startError;
    if (all.exitCode != 0) {
        // The listing itself failed: that is every lane's business.
        lane.errorOutput = all.errorOutput;
        return lane;
    }
    int lines = 0;
    for (const ListedUnit& unit : all.units) {
        // Units without a number have an empty serial, so an empty request must match nothing;
        // otherwise it would gather all of them.
        if (unit.serial != serial || serial.isEmpty())
            continue;
        lane.units.append(unit);
        lines += unit.lines;
    }
    // Units are kept apart by port, so 2 here means two ports with one serial number, which
    // listingProblem reports as SameSerial. A single unit with 3 lines also becomes
    // invalid_dfu_device, but is reported as ForeignDevice.
    lane.devices = lane.units.size();
    if (lane.units.isEmpty())
        return lane; // no_dfu_device
    lane.serials = QStringList{serial};
    if (lane.units.size() == 1 && lines == 4) {
        lane.status = 0;
        lane.kind = DfuListingKind::one_dfu_device;
    } else {
        lane.kind = DfuListingKind::invalid_dfu_device;
    }
    return lane;
}

// The first branch that applies decides, so their order is a ranking: failures of the run, then a
// denied unit, then what the listing showed. None with an empty text is also the answer when there
// is simply no device. detail may be null.
ListingProblem listingProblem(const DfuListing& listing, QString* detail)
{
    QString text;
    ListingProblem problem = ListingProblem::None;
    // The lines dfu-util writes when it cannot open a device, e.g. "Cannot open
    // DFU device 0483:df11 found on devnum 7 (LIBUSB_ERROR_ACCESS)".
    // Only a device of the unit's kind that cannot be opened may be the unit.
    QStringList denied;
    QStringList foreignDenied;
    for (const QString& line : listing.errorOutput.split(QLatin1Char('\n'))) {
        if (!line.contains(QLatin1String("LIBUSB_ERROR_ACCESS")))
            continue;
        if (line.contains(QLatin1String("0483:df11"), Qt::CaseInsensitive))
            denied.append(line.trimmed());
        else
            foreignDenied.append(line.trimmed());
    }
    // One complete unit is enough: another device that could not be opened is then not mentioned.
    if (listing.status == 0) {
        problem = ListingProblem::None;
    } else if (listing.timedOut) {
        // Tested ahead of the exit code so that a timeout is not reported as ToolFailed.
        problem = ListingProblem::NoAnswer;
        // Dividing by 1000.0 keeps fractions: 2500 ms would read as 2.5 s.
        text =
            QStringLiteral("the DFU tool did not answer within %1 s").arg(toolTimeoutMs() / 1000.0);
    } else if (listing.startErrno == EACCES || listing.startErrno == EPERM) {
        problem = ListingProblem::ToolNotExecutable;
        text = QStringLiteral("the DFU tool cannot be started: ") + listing.startError;
    } else if (listing.exitCode != 0) {
        problem = ListingProblem::ToolFailed;
        text = listing.exitCode == -1
                   ? QStringLiteral("the DFU tool could not be run")
                   : QStringLiteral("the DFU tool exited with code %1").arg(listing.exitCode);
        if (!listing.startError.isEmpty())
            text += QStringLiteral(" (") + listing.startError + QLatin1Char(')');
        const QString error = listing.errorOutput.trimmed();
        if (!error.isEmpty())
            text += QStringLiteral(": ") + error;
    } else if (!denied.isEmpty()) {
        // Ranks above the kinds below because a unit that cannot be opened is absent from the
        // listing, and they would judge without it.
        problem = ListingProblem::AccessDenied;
        text = denied.join(QLatin1Char('\n'));
    } else if (listing.kind == DfuListingKind::unusable_serial) {
        problem = ListingProblem::UnusableSerial;
        text = listing.unusableLine;
    } else if (listing.kind == DfuListingKind::multiple_dfu_devices) {
        problem = ListingProblem::MultipleUnits;
        QStringList distinct;
        for (const QString& serial : listing.serials)
            if (!distinct.contains(serial))
                distinct.append(serial);
        text = QStringLiteral("units with serial numbers ") + distinct.join(QStringLiteral(", "));
    } else if (listing.kind == DfuListingKind::invalid_dfu_device && listing.devices > 1) {
        problem = ListingProblem::SameSerial;
        text = QStringLiteral("%1 units report the serial number %2")
                   .arg(listing.devices)
                   .arg(listing.serials.value(0));
    } else if (listing.kind == DfuListingKind::invalid_dfu_device) {
        problem = ListingProblem::ForeignDevice;
        text =
            QStringLiteral("a DFU device with serial number %1 that does not show the unit's four "
                           "memory areas")
                .arg(listing.serials.value(0));
    } else if (!listing.foreignLines.isEmpty()) {
        problem = ListingProblem::ForeignDevice;
        text = listing.foreignLines.first();
    } else if (!foreignDenied.isEmpty()) {
        // A denied device of another kind is named last, when nothing above explains the listing.
        problem = ListingProblem::ForeignDevice;
        text = foreignDenied.first();
    }
    if (detail)
        *detail = text;
    return problem;
}
