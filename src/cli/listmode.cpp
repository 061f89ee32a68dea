/*
 * Lists the DFU devices the tool can see and writes one line for each, as plain text or JSON,
 * saying whether it is usable and, if not, why. runListing runs the tool, devicesOf folds its
 * output lines into devices, and a chain of checks on that text comes before readUnit, which takes
 * the unit's lock and reads the device itself. Each result travels in a DeviceLine to emitLine.
 * Devices the tool was denied access to are picked from its error output afterwards.
 */
#include "cli/listmode.h"

#include "cli/batchmode.h"
#include "cli/jsonlines.h"
#include "device/discovery.h"
#include "device/toolrunner.h"
#include "device/unitlock.h"
#include "flow/unitaccount.h"
#include "info/devicecheck.h"
#include "info/productinfo.h"

#include <QCoreApplication>
#include <QDebug>
#include <QRegularExpression>
#include <QStringList>

namespace {

// One USB device of the listing: its alternate settings share the port.
struct ListedDevice
{
    QString kind; // "DFU" or "Runtime"
    QString usbId;
    QString release;
    QString port;
    QString serial;
    // Number of listing lines folded into this entry; a unit must show exactly four to pass in
    // runListing.
    int settings = 0;
};

// Where the listing's words are taken apart: the same line format the unit's
// discovery reads (dfu-util's "Found DFU: [vvvv:pppp] ver=..., path=..., serial=...").
const QRegularExpression& foundPattern()
{
    // devicesOf uses the captures by number: 1 is the kind, 2 the USB id, 3 the release, 4 the
    // device number. The object is static, so it is built once and not for every line.
    static const QRegularExpression re(QStringLiteral(
        "^Found (DFU|Runtime): \\[([0-9a-fA-F]{4}:[0-9a-fA-F]{4})\\] ver=([0-9a-fA-F]{4}),"
        " devnum=(\\d+)"));
    return re;
}

// Returns the text between the quotes of the first name="..." in the line. A missing field and an
// empty one both come back as an empty string. The name goes into the pattern unescaped, so it
// must hold no regular expression characters.
QString quotedField(const QString& line, const char* name)
{
    const QRegularExpression re(QLatin1String(name) + QStringLiteral("=\"([^\"]*)\""));
    return re.match(line).captured(1);
}

const QRegularExpression& deniedPattern()
{
    static const QRegularExpression re(QStringLiteral(
        "Cannot open DFU device ([0-9a-fA-F]{4}:[0-9a-fA-F]{4}) found on devnum (\\d+)"));
    return re;
}

// Groups the output by port and kind, taking id, release and serial number from the first line of
// each group. Four DFU lines with path="1-2" become one entry with settings 4; a Runtime line on
// that port starts a second entry.
QList<ListedDevice> devicesOf(const QString& output)
{
    QList<ListedDevice> devices;
    for (const QString& raw : output.split(QLatin1Char('\n'))) {
        const QString line = raw.trimmed();
        const QRegularExpressionMatch m = foundPattern().match(line);
        if (!m.hasMatch())
            continue;
        // The port names the device; without one, its device number does.
        const QString path = quotedField(line, "path");
        const QString port = path.isEmpty() ? QStringLiteral("devnum ") + m.captured(4) : path;
        ListedDevice* device = nullptr;
        for (ListedDevice& d : devices)
            if (d.port == port && d.kind == m.captured(1))
                device = &d;
        if (!device) {
            devices.append(ListedDevice());
            // This pointer holds just for the current pass of the loop: a later append may move
            // the entries, so each line looks its device up anew.
            device = &devices.last();
            device->kind = m.captured(1);
            device->usbId = m.captured(2).toLower();
            device->release = m.captured(3);
            device->port = port;
            device->serial = quotedField(line, "serial");
        }
        ++device->settings;
    }
    return devices;
}

// What emitLine prints for one device. usable starts as false, so an early exit needs to set just
// a reason; pid stays 0 unless readUnit fails to get the lock.
struct DeviceLine
{
    QString serial;
    QString product;
    QString revision;
    QString port;
    QString usbId;
    bool usable = false;
    QString reason;
    long long pid = 0;
};

// Reads the unit's identity and firmware information under its lock.
void readUnit(DeviceLine& line, const QString& lockDirectory)
{
    // The lock object lives until the function returns, so the device is read while the lock is
    // held.
    UnitLock lock;
    if (!lock.acquire(lockDirectory, line.serial)) {
        // An empty problem() is taken to mean that the unit is held elsewhere, and the text is
        // then built from the serial number and the holder's process id.
        line.reason = lock.problem().isEmpty() ? UnitLock::busyText(line.serial, lock.holderPid())
                                               : lock.problem();
        line.pid = lock.holderPid();
        return;
    }
    DeviceInfo info;
    const ToolResult result = checkDevice(info, line.serial);
    if (result.exitCode != 0) {
        line.reason = QStringLiteral(QT_TRANSLATE_NOOP("Reason", "its identity cannot be read"));
        return;
    }
    const FwInfo& carried = desiredFwInfo();
    line.revision = info.fw.revision; // what the flash holds, also beside another identity
    if (info.otp.blank) {
        line.reason = QStringLiteral(QT_TRANSLATE_NOOP("Reason", "blank identity"));
        return;
    }
    line.product = isTypeKnown(info.otp.product.type)
                       ? typeShortName(info.otp.product.type)
                       : QStringLiteral("type %1").arg(info.otp.product.rawType);
    // A unit of another product keeps the product and revision set so far, so its line still shows
    // what it is.
    if (info.otp.product.type != carried.product.type) {
        line.reason = QStringLiteral("another product: this program carries firmware for the %1")
                          .arg(typeShortName(carried.product.type));
        return;
    }
    line.revision = info.fwRevision;
    line.usable = true;
}

// Plain text shows a dash for an empty field and passes the reason through shownReason, while JSON
// keeps the empty string and the reason as stored.
void emitLine(int fd, bool plain, const DeviceLine& line)
{
    if (plain) {
        const QString dash = QStringLiteral("-");
        // One arg() call with five values fills the places in a single pass, so a "%1" inside a
        // serial number or reason is not taken for a place marker.
        QString text =
            QCoreApplication::translate("ListMode", "%1  %2  revision %3  port %4  %5")
                .arg(line.serial.isEmpty() ? dash : line.serial,
                     line.product.isEmpty() ? dash : line.product,
                     line.revision.isEmpty() ? dash : line.revision,
                     line.port.isEmpty() ? dash : line.port,
                     line.usable ? QCoreApplication::translate("ListMode", "usable")
                                 : QCoreApplication::translate("ListMode", "not usable: %1")
                                       .arg(UnitAccounts::shownReason(line.reason)));
        writeAll(fd, (text + QLatin1Char('\n')).toUtf8());
        return;
    }
    JsonFields fields{
        {QStringLiteral("serial"), line.serial},     {QStringLiteral("product"), line.product},
        {QStringLiteral("revision"), line.revision}, {QStringLiteral("port"), line.port},
        {QStringLiteral("usb_id"), line.usbId},      {QStringLiteral("usable"), line.usable}};
    if (!line.usable)
        fields << qMakePair(QStringLiteral("reason"), QVariant(line.reason));
    if (line.pid > 0)
        fields << qMakePair(QStringLiteral("pid"), QVariant(line.pid));
    writeAll(fd, jsonLine(QStringLiteral("device"), fields));
}

} // namespace

// Returns unusable when the tool itself fails and 0 otherwise, even if no device was found or none
// is usable; a caller has to read the lines for that.
int runListing(int fd, bool plain, const QString& lockDirectory)
{
    const ToolResult result = runTool(ToolCommand::List);
    if (result.exitCode != 0) {
        QString detail;
        // Just the detail text is wanted here; the returned problem is dropped.
        listingProblem(listingOf(result), &detail);
        if (plain)
            writeAll(fd, (QCoreApplication::translate("ListMode", "No device can be listed: %1")
                              .arg(detail) +
                          QLatin1Char('\n'))
                             .toUtf8());
        else
            writeAll(fd, jsonLine(QStringLiteral("unusable"),
                                  {{QStringLiteral("reason"),
                                    QStringLiteral("the DFU tool cannot list the devices")},
                                   {QStringLiteral("detail"), detail}}));
        return batch_exit::unusable;
    }

    const QList<ListedDevice> devices = devicesOf(result.output);
    static const QRegularExpression hexSerial(QStringLiteral("^[0-9a-fA-F]+$"));
    int lines = 0;
    for (const ListedDevice& device : devices) {
        DeviceLine line;
        line.serial = device.serial;
        line.port = device.port;
        line.usbId = device.usbId;
        // The device counts itself, so a unique serial number gives 1 and a shared one at least 2.
        int sameSerial = 0;
        for (const ListedDevice& other : devices)
            sameSerial += other.serial == device.serial ? 1 : 0;
        // The first check that fails gives the reason, so the order matters: an empty or
        // non-hexadecimal serial number is reported as such before duplicates are considered, and
        // readUnit runs last because it addresses the unit by that number.
        if (device.kind != QLatin1String("DFU"))
            line.reason = QStringLiteral(QT_TRANSLATE_NOOP("Reason", "not in DFU mode"));
        else if (device.usbId != QLatin1String("0483:df11") ||
                 device.release.compare(QLatin1String("2200"), Qt::CaseInsensitive) != 0)
            line.reason = QStringLiteral("not a supported unit (USB id %1, release %2)")
                              .arg(device.usbId, device.release);
        else if (!hexSerial.match(device.serial).hasMatch())
            line.reason = QStringLiteral(
                QT_TRANSLATE_NOOP("Reason", "its serial number does not identify it"));
        else if (sameSerial > 1)
            line.reason = QStringLiteral(
                QT_TRANSLATE_NOOP("Reason", "another unit reports the same serial number"));
        else if (device.settings != 4)
            line.reason = QStringLiteral(
                QT_TRANSLATE_NOOP("Reason", "it does not show the unit's four memory areas"));
        else
            readUnit(line, lockDirectory);
        emitLine(fd, plain, line);
        ++lines;
    }
    // Devices the tool found but could not open are not in its listing.
    for (const QString& raw : result.errorOutput.split(QLatin1Char('\n'))) {
        const QRegularExpressionMatch m = deniedPattern().match(raw);
        if (!m.hasMatch() || !raw.contains(QLatin1String("LIBUSB_ERROR_ACCESS")))
            continue;
        // The error line gives no serial number, product or revision, so these stay empty, and the
        // device number stands in for the port.
        DeviceLine line;
        line.usbId = m.captured(1).toLower();
        line.port = QStringLiteral("devnum ") + m.captured(2);
        line.reason =
            QStringLiteral(QT_TRANSLATE_NOOP("Reason", "no permission to open it over USB"));
        emitLine(fd, plain, line);
        ++lines;
    }
    // With JSON, an empty listing writes nothing at all.
    if (plain && lines == 0)
        writeAll(fd, (QCoreApplication::translate("ListMode", "No DFU device found.") +
                      QLatin1Char('\n'))
                         .toUtf8());
    qInfo() << "Listed" << lines << "DFU devices";
    return 0;
}
