#include "device/discovery.h"

#include "device/toolrunner.h"

#include <QDebug>
#include <QRegularExpression>

namespace {

const QString linePatternText = QStringLiteral("^Found DFU: \\[0483:df11\\] ver=2200");
const QString serialPatternText = QStringLiteral("serial=\"([0-9a-fA-F]+)\"");

const QRegularExpression& linePattern()
{
    static const QRegularExpression re(linePatternText);
    return re;
}

const QRegularExpression& serialPattern()
{
    static const QRegularExpression re(serialPatternText);
    return re;
}

} // namespace

ParsedDfuListing parseDfuListing(const QString& output)
{
    ParsedDfuListing parsed;
    int matchingLines = 0;
    const QStringList lines = output.split(QLatin1Char('\n'), Qt::KeepEmptyParts);
    for (const QString& line : lines) {
        if (!linePattern().match(line).hasMatch())
            continue;
        const QRegularExpressionMatch serial = serialPattern().match(line);
        if (!serial.hasMatch()) {
            qDebug() << line;
            parsed.kind = DfuListingKind::no_dfu_device;
            return parsed;
        }
        ++matchingLines;
        const QString number = serial.captured(1);
        if (parsed.serials.isEmpty() || parsed.serials.last() != number)
            parsed.serials.append(number);
    }

    const int n = parsed.serials.size();
    if (n == 0)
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
    DfuListing listing;
    const ToolResult result = runTool(ToolCommand::List);
    if (result.exitCode != 0)
        return listing;
    const ParsedDfuListing parsed = parseDfuListing(result.output);
    listing.status = parsed.kind == DfuListingKind::one_dfu_device ? 0 : 1;
    listing.serials = parsed.serials;
    return listing;
}
