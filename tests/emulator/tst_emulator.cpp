// The carried dfu-util against the emulated STM32 boot loader: listings, reads, writes with
// leave and return, flash-like memory, and every fault switch with the tool's exit code and
// what the program's device functions make of it.

#include "modelfixture.h"
#include "progressbars.h"

#include "base/workdir.h"
#include "device/discovery.h"
#include "device/toolrunner.h"
#include "device/transfers.h"
#include "info/devicecheck.h"
#include "info/fwinfo.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QtTest>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Neither serial contains the other, so filtering listing lines for one of these texts tells the
// two units apart. They also differ within their first six characters, which the test with a
// shortened serial relies on.
const QByteArray serial1 = "3276357E3036";
const QByteArray serial2 = "3574364C3034";

// Pinned by initTestCase against the embedded image. The erased range, the expected file sizes and
// the read length are all tied to this number, so a new image needs it changed, and erasedByImage
// as well if the image then ends in another sector.
constexpr int imageSize = 733656;
// 800 KiB is 819200 bytes, so 32768 bytes of old contents lie behind erasedByImage. An erase that
// runs one sector too far shows up as a difference there.
constexpr int oldFlashSize = 800 * 1024; // longer than the image's last erased sector
// 733656 bytes end inside the 128 KiB sector from 0xA0000 to 0xBFFFF, and erasing works on whole
// sectors, so the erased range runs to 0xC0000 (786432) rather than to the end of the image.
constexpr int erasedByImage = 0xC0000;   // sectors 0-7 cover the image
// Must differ from the erased value 0xFF: interruptedWrite finds the end of the erased part by
// looking for the first byte that is not 0xFF.
constexpr char oldFlashByte = 0x5A;

// A file that cannot be opened and an empty file both give an empty array, so a test that must
// tell them apart asks for the file size as well.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QByteArray image()
{
    return readAll(ModelFixture::firmwarePath());
}

// Gives each of 256 neighbouring bytes a different value, because 7 is odd and the sum is cut to
// eight bits: index 0 gives 3, index 36 gives 255 and index 37 gives 262, stored as 6. The second
// half of the block repeats the first. Bytes stored or read at a slightly wrong offset therefore
// do not compare equal.
QByteArray otpBlock()
{
    QByteArray otp(512, '\0');
    for (int i = 0; i < otp.size(); ++i)
        otp[i] = static_cast<char>(i * 7 + 3);
    return otp;
}

QByteArray oldFlash()
{
    return QByteArray(oldFlashSize, oldFlashByte);
}

// Old flash with the first n bytes replaced.
QByteArray overwritten(const QByteArray& head)
{
    QByteArray flash = oldFlash();
    // As many bytes are taken out as are put in, so the flash keeps its 800 KiB as long as head is
    // not longer than that.
    flash.replace(0, head.size(), head);
    return flash;
}

// Builds the flash expected after a write that stored the first imageBytes bytes: image, then 0xFF
// up to 0xC0000, then old contents. For 0x10000 that is 65536 image bytes, 720896 erased bytes and
// 32768 old ones. With 0 it describes a flash that was erased but not written.
QByteArray imageThenErased(int imageBytes)
{
    QByteArray head = image().left(imageBytes);
    head.append(QByteArray(erasedByImage - head.size(), '\xFF'));
    return overwritten(head);
}

// Device number 7 and path 1-4 are fixed in the text, so this fits a single unit put in place by
// swapUnit in a fixture without a prepared configuration.
QString listingLine(int alt, const QString& name, const QByteArray& serial)
{
    return QStringLiteral("Found DFU: [0483:df11] ver=2200, devnum=7, cfg=1, intf=0, "
                          "path=\"1-4\", alt=%1, name=\"%2\", serial=\"%3\"")
        .arg(alt)
        .arg(name, QString::fromLatin1(serial));
}

// Where two memory images part: "" when equal, else the first differing offset.
QString difference(const QByteArray& actual, const QByteArray& expected)
{
    if (actual == expected)
        return QString();
    // Reached only when the arrays differ. If one is merely the start of the other, the loop stops
    // at the shorter length and that length is reported as the offset.
    int i = 0;
    while (i < actual.size() && i < expected.size() && actual[i] == expected[i])
        ++i;
    return QStringLiteral("sizes %1 and %2, first difference at offset %3")
        .arg(actual.size())
        .arg(expected.size())
        .arg(i);
}

// Picks the device lines out of whatever else the tool prints. A listed unit contributes four of
// them, one for each alternate setting, which is why the tests count in multiples of four.
QStringList foundLines(const QString& output)
{
    QStringList lines;
    for (const QString& line : output.split(QLatin1Char('\n')))
        if (line.startsWith(QLatin1String("Found ")))
            lines << line;
    return lines;
}

// Runs the carried dfu-util directly (for requests the program never makes).
int runDfuUtil(const QStringList& args)
{
    QProcess tool;
    tool.start(workdir::dfuUtilPath(), args);
    // A tool that cannot be started, one that takes longer than 30 seconds and one that ends by a
    // signal all come back as -1, which no normal exit code on this platform equals.
    if (!tool.waitForFinished(30000))
        return -1;
    return tool.exitStatus() == QProcess::NormalExit ? tool.exitCode() : -1;
}

// The firmware read-back needs its start and length spelled out, here "0x08000000:733656", so that
// exactly the image's length is read. For the other reads the tests hand runTool just the output
// file.
QStringList readArguments(ToolCommand command, const QString& path)
{
    if (command == ToolCommand::UploadFw)
        return {QStringLiteral("-s"), QStringLiteral("0x08000000:%1").arg(imageSize),
                QStringLiteral("-U"), path};
    return {path};
}

bool sameRows(const QMap<ToolCommand, ToolCommandEntry>& a,
              const QMap<ToolCommand, ToolCommandEntry>& b)
{
    // QMap keeps its keys sorted, so this comparison does not depend on insertion order. Once the
    // keys agree, looking up it.key() in b below finds a real row and not a default one.
    if (a.keys() != b.keys())
        return false;
    for (auto it = a.cbegin(); it != a.cend(); ++it)
        if (it.value().program != b[it.key()].program ||
            it.value().arguments != b[it.key()].arguments)
            return false;
    return true;
}

// The tool's arguments for a write of the embedded image to the unit with this serial.
QStringList writeArguments(const QByteArray& serial)
{
    // The unit is chosen by serial and the internal flash by alternate setting 0. The "leave"
    // modifier makes the unit quit DFU mode after the write; memoryBehavesLikeFlash omits it and
    // finds its unit still in DFU mode. Callers that address a unit on a hub append "-p" and the
    // port to this list.
    return {QStringLiteral("-d"), QStringLiteral("0483"),
            QStringLiteral("-a"), QStringLiteral("0"),
            QStringLiteral("-S"), QString::fromLatin1(serial),
            QStringLiteral("-s"), QStringLiteral("0x08000000:leave"),
            QStringLiteral("-D"), ModelFixture::firmwarePath()};
}

// Length of the common start of two byte arrays.
int commonPrefix(const QByteArray& a, const QByteArray& b)
{
    // When one array is the start of the other, the result is the shorter length, so it can be
    // used as a byte count in either array.
    int i = 0;
    while (i < a.size() && i < b.size() && a[i] == b[i])
        ++i;
    return i;
}

// A unit of a prepared configuration as the tool addresses it.
struct PlacedUnit
{
    // The unit's key in the fixture, as in "unit1": readFile, setFault, unplug and plug take it,
    // whereas the tool is given the serial and the port.
    QString name;
    QByteArray serial;
    QString port;
};

// Reads serial and port back from the unit's state files and trims the line end, since an
// untrimmed value would not match as a tool argument. The list keeps the order of emu.units(), and
// tests address units by that position.
QList<PlacedUnit> placedUnits(const ModelFixture& emu)
{
    QList<PlacedUnit> placed;
    for (const QString& name : emu.units())
        placed.append({name, emu.readFile(name, QStringLiteral("serial")).trimmed(),
                       QString::fromLatin1(emu.readFile(name, QStringLiteral("port")).trimmed())});
    return placed;
}

// Device number and path of every unit of a listing, by serial (from the alt=0 lines).
QMap<QByteArray, QPair<int, QString>> listedUnits(const QString& output)
{
    // Matching just the alt=0 lines reduces a unit's four lines to one entry. The expression is
    // static so that it is compiled once for all calls.
    static const QRegularExpression line(
        QStringLiteral("devnum=(\\d+), cfg=1, intf=0, path=\"([^\"]*)\", alt=0, .* "
                       "serial=\"([^\"]*)\""));
    QMap<QByteArray, QPair<int, QString>> units;
    for (const QString& found : foundLines(output)) {
        const QRegularExpressionMatch m = line.match(found);
        // The map is keyed by serial, so two units with the same serial would end up as one entry.
        // Callers compare the map's size with the number of units before they trust the entries.
        if (m.hasMatch())
            units.insert(m.captured(3).toLatin1(), {m.captured(1).toInt(), m.captured(2)});
    }
    return units;
}

// A timeout or a non-zero exit code gives an empty string. listedUnits turns that into an empty
// map, and the caller's size comparison then fails.
QString listingOutput()
{
    QProcess tool;
    tool.start(workdir::dfuUtilPath(),
               {QStringLiteral("-d"), QStringLiteral("0483"), QStringLiteral("-l")});
    if (!tool.waitForFinished(30000) || tool.exitCode() != 0)
        return QString();
    return QString::fromLatin1(tool.readAllStandardOutput());
}

// Where a unit stands when the listing starts, expressed through two state files. InDfuMode has
// dfu_mode; the other three lack it. Away has no return_at either, while ReturnDue and ReturnAhead
// have one with a time in the past or in the future.
enum Presence
{
    InDfuMode,
    Away,
    ReturnDue,
    ReturnAhead,
};

} // namespace

// QtTest stores data columns as QVariant, so these two enums must be registered before addColumn
// and QFETCH can use them. The macro specializes a Qt template and therefore has to stand outside
// the unnamed namespace.
Q_DECLARE_METATYPE(ToolCommand)
Q_DECLARE_METATYPE(Presence)

class TestEmulator : public QObject
{
    Q_OBJECT

private slots:
    // QtTest calls this once before the first test, and a failure here keeps the tests from
    // running.
    void initTestCase();

    // A slot ending in _data fills the table for the slot of the same name, which then runs once
    // for each row with its own fixture. The two are linked by name alone, so they must be renamed
    // together.
    void listing_data();
    void listing();
    void listingLinesHaveTheToolFormat();

    void reads_data();
    void reads();

    void writeLeavesDfuModeAndReadsBackTheImage();

    void returnDelay_data();
    void returnDelay();

    void memoryBehavesLikeFlash_data();
    void memoryBehavesLikeFlash();

    void faultsOnWrite_data();
    void faultsOnWrite();

    void faultsOnRead_data();
    void faultsOnRead();

    void interruptedWrite_data();
    void interruptedWrite();

    void serialSelectsTheUnit_data();
    void serialSelectsTheUnit();

    void aSwapIsNeverSeenHalfDone();
    void aListingWaitsForASwapInProgress();

    void unitsOnAHubAreWrittenSideBySide_data();
    void unitsOnAHubAreWrittenSideBySide();
    void aUnitKeepsItsPortAndNumberWhileAnotherRestarts_data();
    void aUnitKeepsItsPortAndNumberWhileAnotherRestarts();
    void listingsAtOnceBringAReturningUnitBackOnce();

    void stateDirectory_data();
    void stateDirectory();

    void fixtureRestoresTheSimulatorRows();

    void preparedConfigurations_data();
    void preparedConfigurations();
};

void TestEmulator::initTestCase()
{
    QVERIFY(ModelFixture::extractTool());
    QVERIFY(ModelFixture::extractFirmware());
    // Stops the run early if the embedded image has another size, because the expected flash
    // contents below would then be wrong in ways that are harder to read.
    QCOMPARE(image().size(), imageSize);
}

void TestEmulator::listing_data()
{
    QTest::addColumn<QList<QByteArray>>("serials");
    QTest::addColumn<QString>("fault");
    QTest::addColumn<Presence>("presence");
    // The number of "Found" lines in the tool's own output, four for each listed unit.
    QTest::addColumn<int>("lines");
    // The result of listDfuDevices, not the tool's exit code. In these rows it is 0 when exactly
    // one unit is listed and 1 when there is none or more than one.
    QTest::addColumn<int>("status");
    QTest::addColumn<QStringList>("listed");

    const QString s1 = QString::fromLatin1(serial1);
    const QString s2 = QString::fromLatin1(serial2);
    QTest::newRow("one unit in DFU mode is listed with four lines")
        << QList<QByteArray>{serial1} << QString() << InDfuMode << 4 << 0 << QStringList{s1};
    QTest::newRow("a unit out of DFU mode is not listed")
        << QList<QByteArray>{serial1} << QString() << Away << 0 << 1 << QStringList();
    QTest::newRow("a unit whose return time has come is listed again")
        << QList<QByteArray>{serial1} << QString() << ReturnDue << 4 << 0 << QStringList{s1};
    QTest::newRow("a unit whose return time is ahead stays away")
        << QList<QByteArray>{serial1} << QString() << ReturnAhead << 0 << 1 << QStringList();
    // Two units give status 1 although both are reported: the status says whether there is one
    // definite unit to work on, and the serials are filled in regardless.
    QTest::newRow("two units are listed with eight lines, the second one first")
        << QList<QByteArray>{serial1, serial2} << QString() << InDfuMode << 8 << 1
        << QStringList{s2, s1};
    QTest::newRow("a unit that denies access is left out of the listing")
        << QList<QByteArray>{serial1} << QStringLiteral("access_denied") << InDfuMode << 0 << 1
        << QStringList();
    QTest::newRow("a state directory without units lists nothing")
        << QList<QByteArray>() << QString() << InDfuMode << 0 << 1 << QStringList();
}

void TestEmulator::listing()
{
    QFETCH(QList<QByteArray>, serials);
    QFETCH(QString, fault);
    QFETCH(Presence, presence);
    QFETCH(int, lines);
    QFETCH(int, status);
    QFETCH(QStringList, listed);

    ModelFixture emu(ModelFixture::Tool::DfuUtil, QString(), ModelFixture::NoFirmware);
    QVERIFY2(emu.isReady(), qPrintable(emu.errorText()));
    // Units are numbered from 1 while the list is indexed from 0. With an empty list the loop does
    // nothing, which leaves the state directory without units.
    for (int i = 0; i < serials.size(); ++i)
        QVERIFY(emu.swapUnit(QStringLiteral("unit%1").arg(i + 1), serials[i], otpBlock()));
    if (!fault.isEmpty())
        QVERIFY(emu.setFault(QStringLiteral("unit1"), fault));
    if (presence != InDfuMode) {
        // The existence of this file is what puts the unit in DFU mode. Removing it without adding
        // return_at makes the unit stay away for good.
        QVERIFY(QFile::remove(emu.unit() + QStringLiteral("/dfu_mode")));
        const qint64 now = QDateTime::currentMSecsSinceEpoch();
        // The time is written as absolute milliseconds. Ten milliseconds in the past is already
        // due when the tool starts, and 60 seconds ahead is far longer than the two listings below
        // take.
        if (presence == ReturnDue)
            QVERIFY(emu.writeFile(QStringLiteral("unit1"), QStringLiteral("return_at"),
                                  QByteArray::number(now - 10) + '\n'));
        if (presence == ReturnAhead)
            QVERIFY(emu.writeFile(QStringLiteral("unit1"), QStringLiteral("return_at"),
                                  QByteArray::number(now + 60000) + '\n'));
    }

    const ToolResult result = runTool(ToolCommand::List);
    // The tool itself exits with 0 even when it finds no unit, so this is the same for all rows.
    // The distinction appears in the status that listDfuDevices returns.
    QCOMPARE(result.exitCode, 0);
    QCOMPARE(foundLines(result.output).size(), lines);

    const DfuListing listing = listDfuDevices();
    QCOMPARE(listing.status, status);
    QCOMPARE(listing.serials, listed);

    // The listing is what performs the return: it sets dfu_mode again and uses up return_at, so
    // the same return cannot happen twice. A return still ahead must leave both files as they
    // were.
    if (presence == ReturnDue) {
        QVERIFY(emu.inDfuMode());
        QVERIFY(!emu.hasFile(QStringLiteral("unit1"), QStringLiteral("return_at")));
    }
    if (presence == ReturnAhead) {
        QVERIFY(!emu.inDfuMode());
        QVERIFY(emu.hasFile(QStringLiteral("unit1"), QStringLiteral("return_at")));
    }
}

void TestEmulator::listingLinesHaveTheToolFormat()
{
    ModelFixture emu(ModelFixture::Tool::DfuUtil, QString(), ModelFixture::NoFirmware);
    QVERIFY2(emu.isReady(), qPrintable(emu.errorText()));
    QVERIFY(emu.swapUnit(QStringLiteral("unit1"), serial1, otpBlock()));

    const ToolResult result = runTool(ToolCommand::List);
    QCOMPARE(result.exitCode, 0);
    // The order matters, since the lists are compared element by element: the alternate settings
    // come from 3 down to 0. The flash name carries the sector layout, 4 x 16, 1 x 64 and 7 x 128
    // KiB, together 1024 KiB, and the sector limits used in the write tests follow from it.
    const QStringList expected = {
        listingLine(3, QStringLiteral("@Device Feature/0xFFFF0000/01*004 e"), serial1),
        listingLine(2, QStringLiteral("@OTP Memory /0x1FFF7800/01*512 e,01*016 e"), serial1),
        listingLine(1, QStringLiteral("@Option Bytes  /0x1FFFC000/01*016 e"), serial1),
        listingLine(0, QStringLiteral("@Internal Flash  /0x08000000/04*016Kg,01*064Kg,07*128Kg"),
                    serial1),
    };
    QCOMPARE(foundLines(result.output), expected);
}

void TestEmulator::reads_data()
{
    QTest::addColumn<QByteArray>("otp");
    QTest::addColumn<QByteArray>("flash");
    QTest::addColumn<ToolCommand>("command");
    QTest::addColumn<QByteArray>("expected");

    const QByteArray flash = image();
    QTest::newRow("the OTP read returns the unit's 512-byte OTP block")
        << otpBlock() << flash << ToolCommand::UploadOtp << otpBlock();
    // Ten stored bytes and 502 bytes of 0xFF make up the 512 asked for: a read past the end of the
    // file is filled with the erased value instead of being cut short.
    QTest::newRow("an OTP block shorter than 512 bytes reads as erased after its end")
        << otpBlock().left(10) << flash << ToolCommand::UploadOtp
        << otpBlock().left(10) + QByteArray(502, '\xFF');
    QTest::newRow("the FW info read returns the first 2048 bytes of the flash")
        << otpBlock() << flash << ToolCommand::UploadFwInfo << flash.left(2048);
    // The same filling for the flash: 100 stored bytes and 1948 erased ones give the 2048 bytes of
    // the FW info read.
    QTest::newRow("flash beyond the end of flash.bin reads as erased")
        << otpBlock() << flash.left(100) << ToolCommand::UploadFwInfo
        << flash.left(100) + QByteArray(1948, '\xFF');
    QTest::newRow("a unit without flash.bin reads as erased")
        << otpBlock() << QByteArray() << ToolCommand::UploadFwInfo << QByteArray(2048, '\xFF');
    QTest::newRow("the firmware read-back returns as many bytes as asked for")
        << otpBlock() << flash << ToolCommand::UploadFw << flash;
}

void TestEmulator::reads()
{
    QFETCH(QByteArray, otp);
    QFETCH(QByteArray, flash);
    QFETCH(ToolCommand, command);
    QFETCH(QByteArray, expected);

    ModelFixture emu(ModelFixture::Tool::DfuUtil, QString());
    QVERIFY2(emu.isReady(), qPrintable(emu.errorText()));
    QVERIFY(emu.swapUnit(QStringLiteral("unit1"), serial1, otp, flash));

    // All rows write to the same output file whatever they read. It is removed first, so that the
    // result of an earlier read cannot pass for this one.
    const QString path = workdir::path(workdir::uploadedOtp);
    removeFileIfPresent(path);
    const ToolResult result = runTool(command, readArguments(command, path));
    QCOMPARE(result.exitCode, 0);
    QCOMPARE(readAll(path), expected);
    // A read carries no leave request, so the unit must still be in DFU mode afterwards.
    QVERIFY(emu.inDfuMode());
}

void TestEmulator::writeLeavesDfuModeAndReadsBackTheImage()
{
    ModelFixture emu(ModelFixture::Tool::DfuUtil, QString());
    QVERIFY2(emu.isReady(), qPrintable(emu.errorText()));
    QVERIFY(emu.swapUnit(QStringLiteral("unit1"), serial1, otpBlock(), oldFlash()));
    QVERIFY(emu.setReturnDelayMs(1500));
    QCOMPARE(listDfuDevices().status, 0);
    // The old contents hold no valid firmware information. Checking that first proves that the
    // valid information read further down comes from this write.
    QVERIFY(!uploadFwInfo().valid);

    QCOMPARE(downloadFirmware(ModelFixture::firmwarePath()), 0);

    // The unit has left DFU mode and comes back on its own.
    QVERIFY(!emu.inDfuMode());
    QVERIFY(emu.hasFile(QStringLiteral("unit1"), QStringLiteral("return_at")));
    // This listing has to run before the 1500 ms return delay is over. A much shorter delay would
    // let the unit come back before the test could see it away.
    QCOMPARE(listDfuDevices().status, 1);
    // Each try is a listing, and a listing brings the unit back once its return time has passed,
    // so the polling also causes the change it waits for.
    QTRY_COMPARE_WITH_TIMEOUT(listDfuDevices().status, 0, 15000);
    QCOMPARE(listDfuDevices().serials, QStringList{QString::fromLatin1(serial1)});

    // A later run reads what the earlier one wrote.
    const FwInfo info = uploadFwInfo();
    QVERIFY(info.valid);
    QCOMPARE(info.name, desiredFwInfo().name);
    QCOMPARE(info.revision, desiredFwInfo().revision);

    const QString readBack = workdir::path(workdir::uploadedFw);
    // Goes through the program's own verification first. The size and the bytes of the file are
    // then compared separately, so that the test does not rest on that verdict alone.
    QVERIFY(uploadAndVerify(ModelFixture::firmwarePath(), readBack));
    QCOMPARE(fileSizeOrMinusOne(readBack), imageSize);
    QCOMPARE(readAll(readBack), image());
}

// The rows show the order of precedence: the unit's own delay comes first, then the 300 ms of
// fast_progress, then the default of 4000 ms.
void TestEmulator::returnDelay_data()
{
    QTest::addColumn<bool>("fast");
    QTest::addColumn<int>("unitDelay"); // -1: no return_delay_ms file
    QTest::addColumn<int>("delay");

    QTest::newRow("a unit returns 4000 ms after leaving by default") << false << -1 << 4000;
    QTest::newRow("the fast_progress switch shortens the return to 300 ms") << true << -1 << 300;
    QTest::newRow("the unit's own return delay wins over fast_progress") << true << 1234 << 1234;
}

void TestEmulator::returnDelay()
{
    QFETCH(bool, fast);
    QFETCH(int, unitDelay);
    QFETCH(int, delay);

    ModelFixture emu(ModelFixture::Tool::DfuUtil, QString());
    QVERIFY2(emu.isReady(), qPrintable(emu.errorText()));
    QVERIFY(emu.swapUnit(QStringLiteral("unit1"), serial1, otpBlock()));
    // The fixture sets this switch itself, and the removal is verified, so the default row would
    // fail here if the fixture stopped doing so.
    if (!fast)
        QVERIFY(QFile::remove(emu.statePath() + QStringLiteral("/fast_progress")));
    if (unitDelay >= 0)
        QVERIFY(emu.setReturnDelayMs(unitDelay));

    // The moment the unit leaves lies somewhere between the two clock readings, so return_at must
    // lie between before + delay and after + delay. With readings of 1000 and 1800 and a delay of
    // 300, values from 1300 to 2100 are accepted. This keeps the test independent of how long the
    // write takes.
    const qint64 before = QDateTime::currentMSecsSinceEpoch();
    QCOMPARE(downloadFirmware(ModelFixture::firmwarePath()), 0);
    const qint64 after = QDateTime::currentMSecsSinceEpoch();

    const qint64 returnAt =
        emu.readFile(QStringLiteral("unit1"), QStringLiteral("return_at")).trimmed().toLongLong();
    QVERIFY2(returnAt >= before + delay && returnAt <= after + delay,
             qPrintable(QStringLiteral("return_at %1 is not %2 ms after the write (%3..%4)")
                            .arg(returnAt)
                            .arg(delay)
                            .arg(before)
                            .arg(after)));
}

void TestEmulator::memoryBehavesLikeFlash_data()
{
    QTest::addColumn<int>("alt");
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QByteArray>("after");

    const QByteArray zeros32k(32 * 1024, '\0');
    const QByteArray data(5000, '\xA5');
    // The 5000 bytes end inside the first sector. Its remaining 11384 bytes become 0xFF, and the
    // 16384 bytes of the next sector keep their zeros. Starting from zeros makes an erase visible,
    // as only erasing can set bits again.
    QTest::newRow("a write erases only the 16 KiB sector it touches")
        << 0 << QStringLiteral("0x08000000") << QStringLiteral("flash.bin") << zeros32k << data
        << data + QByteArray(16 * 1024 - data.size(), '\xFF') + QByteArray(16 * 1024, '\0');
    QTest::newRow("a write into the second sector leaves the first one alone")
        << 0 << QStringLiteral("0x08004000") << QStringLiteral("flash.bin") << zeros32k
        << data.left(100)
        << QByteArray(16 * 1024, '\0') + data.left(100) + QByteArray(16 * 1024 - 100, '\xFF');
    // The 32 bytes start 16 bytes before offset 0x10000, the border between the last 16 KiB sector
    // and the 64 KiB one, so both are erased. Expected are 0xC000 untouched zeros, 0x3FF0 erased
    // bytes, the data, and 0xFFF0 erased bytes, 0x20000 in total.
    QTest::newRow("a write across the 64 KiB sector erases all of it")
        << 0 << QStringLiteral("0x0800FFF0") << QStringLiteral("flash.bin")
        << QByteArray(0x20000, '\0') << data.left(32)
        << QByteArray(0xC000, '\0') + QByteArray(0x3FF0, '\xFF') + data.left(32) +
               QByteArray(0x10000 - 16, '\xFF');
    // Without an erase a bit can go from 1 to 0 but not back, so the result is the old byte ANDed
    // with the new one: 0xF0 and 0x3C give 0x30. The 496 bytes behind the write keep 0xF0.
    QTest::newRow("OTP memory is never erased, so a write only clears bits")
        << 2 << QStringLiteral("0x1FFF7800") << QStringLiteral("otp.bin") << QByteArray(512, '\xF0')
        << QByteArray(16, '\x3C') << QByteArray(16, '\x30') + QByteArray(496, '\xF0');
}

void TestEmulator::memoryBehavesLikeFlash()
{
    QFETCH(int, alt);
    QFETCH(QString, address);
    QFETCH(QString, file);
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, data);
    QFETCH(QByteArray, after);

    ModelFixture emu(ModelFixture::Tool::DfuUtil, QString(), ModelFixture::NoFirmware);
    QVERIFY2(emu.isReady(), qPrintable(emu.errorText()));
    QVERIFY(emu.swapUnit(QStringLiteral("unit1"), serial1, otpBlock()));
    // Replaces the memory file that the row is about after the unit is in place, which lets the
    // same code prepare flash.bin and otp.bin.
    QVERIFY(emu.writeFile(QStringLiteral("unit1"), file, before));

    QTemporaryDir dir;
    QFile source(dir.filePath(QStringLiteral("data.bin")));
    QVERIFY(source.open(QIODevice::WriteOnly));
    source.write(data);
    // Closing flushes the buffered bytes. Without it the tool could find an empty or shortened
    // file.
    source.close();

    QCOMPARE(runDfuUtil({QStringLiteral("-d"), QStringLiteral("0483"), QStringLiteral("-a"),
                         QString::number(alt), QStringLiteral("-s"), address, QStringLiteral("-D"),
                         source.fileName()}),
             0);
    QCOMPARE(difference(emu.readFile(QStringLiteral("unit1"), file), after), QString());
    // The address is given without "leave", so unlike a firmware write this one must not take the
    // unit out of DFU mode.
    QVERIFY(emu.inDfuMode());
}

void TestEmulator::faultsOnWrite_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QByteArray>("argument");
    QTest::addColumn<QByteArray>("written"); // empty: the embedded image
    QTest::addColumn<int>("exitCode");
    // Whether the unit is out of DFU mode when the tool has ended. It does not follow from the
    // exit code: vanish_after_leave fails with 74 and still leaves.
    QTest::addColumn<bool>("leaves");
    QTest::addColumn<QByteArray>("flash");
    // What uploadAndVerify must say once the unit is back in DFU mode. It does not follow from the
    // exit code either: a corrupt write exits with 0 but does not verify, and vanish_after_leave
    // exits with 74 but does.
    QTest::addColumn<bool>("verifies");

    // The expected flash differs from a good write in a single inverted byte. Offset 2048 is where
    // corrupt_write strikes when its switch has no argument; the second array is for the row that
    // passes 5000.
    QByteArray corrupted = imageThenErased(imageSize);
    corrupted[2048] = static_cast<char>(~corrupted[2048]);
    QByteArray corruptedAt5000 = imageThenErased(imageSize);
    corruptedAt5000[5000] = static_cast<char>(~corruptedAt5000[5000]);

    QTest::newRow("without a fault the image is written and the unit leaves")
        << QString() << QByteArray() << QByteArray() << 0 << true << imageThenErased(imageSize)
        << true;
    QTest::newRow("an erase error fails with 74 before anything is erased")
        << QStringLiteral("erase_error") << QByteArray() << QByteArray() << 74 << false
        << oldFlash() << false;
    QTest::newRow("an erase error on the first poll fails with 76")
        << QStringLiteral("erase_error") << QByteArray("first") << QByteArray() << 76 << false
        << oldFlash() << false;
    // The whole range up to 0xC0000 is erased before the first block is written, so a write that
    // fails at once leaves no old contents in that range.
    QTest::newRow("a write error fails with 74 and leaves the erased flash")
        << QStringLiteral("write_error") << QByteArray() << QByteArray() << 74 << false
        << imageThenErased(0) << false;
    QTest::newRow("a write error at 64 KiB keeps the blocks written before it")
        << QStringLiteral("write_error") << QByteArray("0x10000") << QByteArray() << 74 << false
        << imageThenErased(0x10000) << false;
    QTest::newRow("a unit that vanishes after the leave request fails with 74 but is written")
        << QStringLiteral("vanish_after_leave") << QByteArray() << QByteArray() << 74 << true
        << imageThenErased(imageSize) << true;
    QTest::newRow("a corrupt write stores one changed byte and the verification fails")
        << QStringLiteral("corrupt_write") << QByteArray() << QByteArray() << 0 << true << corrupted
        << false;
    QTest::newRow("a corrupt write with an offset changes the byte at that offset")
        << QStringLiteral("corrupt_write") << QByteArray("5000") << QByteArray() << 0 << true
        << corruptedAt5000 << false;
    const QByteArray small = image().left(1000);
    // The default offset 2048 lies outside a 1000-byte image, so the last byte, index 999, is
    // inverted instead. Such an image touches just the first 16 KiB sector: 999 good bytes, the
    // changed one and 15384 erased bytes, with old flash from 0x4000 on.
    QTest::newRow("a corrupt write of an image shorter than 2048 bytes changes its last byte")
        << QStringLiteral("corrupt_write") << QByteArray() << small << 0 << true
        << overwritten(small.left(999) + char(~small[999]) + QByteArray(16 * 1024 - 1000, '\xFF'))
        << false;
}

void TestEmulator::faultsOnWrite()
{
    QFETCH(QString, fault);
    QFETCH(QByteArray, argument);
    QFETCH(QByteArray, written);
    QFETCH(int, exitCode);
    QFETCH(bool, leaves);
    QFETCH(QByteArray, flash);
    QFETCH(bool, verifies);

    ModelFixture emu(ModelFixture::Tool::DfuUtil, QString());
    QVERIFY2(emu.isReady(), qPrintable(emu.errorText()));
    QVERIFY(emu.swapUnit(QStringLiteral("unit1"), serial1, otpBlock(), oldFlash()));
    // The unit stays away until the test plugs it in again, however slow the machine; no
    // return waits for it (nothing is left running after the test).
    QVERIFY(emu.setReturnDelayMs(-1));
    if (!fault.isEmpty())
        QVERIFY(emu.setFault(QStringLiteral("unit1"), fault, argument));

    QTemporaryDir dir;
    QString reference = ModelFixture::firmwarePath();
    // An empty column means the embedded image, so the reference stays on the extracted file.
    // Otherwise the QFile closes at the end of this block, which puts the bytes on disk before
    // downloadFirmware reads them.
    if (!written.isEmpty()) {
        reference = dir.filePath(QStringLiteral("small.bin"));
        QFile file(reference);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(written), written.size());
    }

    QCOMPARE(downloadFirmware(reference), exitCode);
    QCOMPARE(emu.inDfuMode(), !leaves);
    // A return delay of -1 means that no return is scheduled at all, not even for a unit that has
    // left.
    QVERIFY(!emu.hasFile(QStringLiteral("unit1"), QStringLiteral("return_at")));
    // Looks at the stored flash directly while the unit may still be away, so the contents are
    // checked independently of the read path used below.
    QCOMPARE(difference(emu.readFile(QStringLiteral("unit1"), QStringLiteral("flash.bin")), flash),
             QString());

    // Back in DFU mode, it reads back what was written.
    if (leaves)
        QVERIFY(units::plug(QStringLiteral("unit1"), true));
    // A unit whose write failed is still in DFU mode and is read as it is. The comparison then
    // fails because the flash holds old, erased or partly written contents.
    QCOMPARE(uploadAndVerify(reference, workdir::path(workdir::uploadedFw)), verifies);
    QVERIFY(emu.inDfuMode());
}

void TestEmulator::faultsOnRead_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QByteArray>("argument");
    QTest::addColumn<bool>("secondUnit");
    QTest::addColumn<ToolCommand>("command");
    QTest::addColumn<int>("exitCode");
    // -1 stands for no file at all and 0 for a file that was created but stayed empty. The rows
    // rely on the difference: a failed OTP read leaves an empty file, whereas a read that finds no
    // usable unit creates none.
    QTest::addColumn<int>("fileSize");
    QTest::addColumn<QString>("outputEnd"); // how the tool's standard output ends, if checked

    const QByteArray message =
        "dfu-util: dfuse_upload: libusb_control_transfer returned -9 (LIBUSB_ERROR_PIPE)";

    QTest::newRow("an OTP read failure fails the OTP read with 74 and leaves an empty file")
        << QStringLiteral("otp_read_fails") << QByteArray() << false << ToolCommand::UploadOtp << 74
        << 0 << QStringLiteral("0 bytes");
    // The text stored in the switch replaces the tool's message, so the output must end with
    // exactly this text and a line end.
    QTest::newRow("an OTP read failure prints the switch's content as the tool's message")
        << QStringLiteral("otp_read_fails") << message << false << ToolCommand::UploadOtp << 74 << 0
        << QString::fromLatin1(message + '\n');
    QTest::newRow("an OTP read failure leaves the flash readable")
        << QStringLiteral("otp_read_fails") << QByteArray() << false << ToolCommand::UploadFwInfo
        << 0 << 2048 << QString();
    QTest::newRow("an upload stall leaves the first 2048 bytes of the read-back")
        << QStringLiteral("upload_stall") << QByteArray() << false << ToolCommand::UploadFw << 74
        << 2048 << QString();
    QTest::newRow("an upload stall after 8192 bytes leaves 8192 bytes")
        << QStringLiteral("upload_stall") << QByteArray("8192") << false << ToolCommand::UploadFw
        << 74 << 8192 << QString();
    // Without an argument the stall comes after 2048 bytes. The FW info read asks for exactly that
    // many and is complete before the stall can hit it.
    QTest::newRow("an upload stall does not hit the 2048-byte FW info read")
        << QStringLiteral("upload_stall") << QByteArray() << false << ToolCommand::UploadFwInfo << 0
        << 2048 << QString();
    QTest::newRow("a unit that starts in dfuERROR is cleared and read")
        << QStringLiteral("start_in_dfu_error") << QByteArray() << false << ToolCommand::UploadFw
        << 0 << imageSize << QString();
    QTest::newRow("a unit that denies access fails a read with 74 and writes no file")
        << QStringLiteral("access_denied") << QByteArray() << false << ToolCommand::UploadOtp << 74
        << -1 << QString();
    // These reads name no serial, so with two units present the tool cannot choose one and gives
    // up before it opens the output file.
    QTest::newRow("two units make a read fail with 74 and write no file")
        << QString() << QByteArray() << true << ToolCommand::UploadOtp << 74 << -1 << QString();
}

void TestEmulator::faultsOnRead()
{
    QFETCH(QString, fault);
    QFETCH(QByteArray, argument);
    QFETCH(bool, secondUnit);
    QFETCH(ToolCommand, command);
    QFETCH(int, exitCode);
    QFETCH(int, fileSize);
    QFETCH(QString, outputEnd);

    ModelFixture emu(ModelFixture::Tool::DfuUtil, QString());
    QVERIFY2(emu.isReady(), qPrintable(emu.errorText()));
    QVERIFY(emu.swapUnit(QStringLiteral("unit1"), serial1, otpBlock(), image()));
    if (secondUnit)
        QVERIFY(emu.swapUnit(QStringLiteral("unit2"), serial2, otpBlock(), image()));
    if (!fault.isEmpty())
        QVERIFY(emu.setFault(QStringLiteral("unit1"), fault, argument));

    const QString path = workdir::path(command == ToolCommand::UploadFw ? workdir::uploadedFw
                                                                        : workdir::uploadedOtp);
    removeFileIfPresent(path);
    const ToolResult result = runTool(command, readArguments(command, path));
    QCOMPARE(result.exitCode, exitCode);
    if (!outputEnd.isEmpty())
        QVERIFY2(result.output.endsWith(outputEnd), qPrintable(result.output.right(200)));
    QCOMPARE(fileSizeOrMinusOne(path), fileSize);
    // What was read is the start of the memory, even when the read broke off.
    const QByteArray source = command == ToolCommand::UploadOtp ? otpBlock() : image();
    // Sizes 0 and -1 leave no bytes to compare. For a read that broke off, left() reduces the
    // expectation to the part that arrived.
    if (fileSize > 0)
        QCOMPARE(readAll(path), source.left(fileSize));

    // This starts a second read to the same file. The fault switch is still set, so a stalled read
    // must fail again here, while the cleared dfuERROR row must verify.
    if (command == ToolCommand::UploadFw)
        QCOMPARE(uploadAndVerify(ModelFixture::firmwarePath(), path), exitCode == 0);
}

void TestEmulator::interruptedWrite_data()
{
    QTest::addColumn<QString>("phase");
    QTest::addColumn<bool>("swap"); // false: the tool is killed; true: the unit is swapped

    QTest::newRow("a tool killed while erasing leaves the erased sectors erased")
        << QStringLiteral("Erase") << false;
    QTest::newRow("a tool killed while writing leaves the blocks written so far")
        << QStringLiteral("Download") << false;
    QTest::newRow("a unit swapped while erasing fails the erase and the new unit is untouched")
        << QStringLiteral("Erase") << true;
    QTest::newRow("a unit swapped while writing fails the write and the new unit is untouched")
        << QStringLiteral("Download") << true;
}

void TestEmulator::interruptedWrite()
{
    QFETCH(QString, phase);
    QFETCH(bool, swap);

    ModelFixture emu(ModelFixture::Tool::DfuUtil, QString());
    QVERIFY2(emu.isReady(), qPrintable(emu.errorText()));
    QVERIFY(emu.swapUnit(QStringLiteral("unit1"), serial1, otpBlock(), oldFlash()));
    // Stretching the write to 12 seconds gives the test time to act in the middle of a phase. At
    // normal speed the tool could be finished before the kill or the swap takes effect.
    QVERIFY(emu.setWriteDurationMs(12000));

    QProcess tool;
    tool.start(workdir::dfuUtilPath(), writeArguments(serial1));
    QVERIFY(tool.waitForStarted());
    QByteArray out;
    // The macro evaluates its expression again and again, and reading the output consumes it, so
    // each try appends to out before it looks for progress. The comma expression keeps both steps
    // in one condition.
    QTRY_VERIFY_WITH_TIMEOUT((out += tool.readAllStandardOutput(), progressBytes(out, phase) > 0),
                             20000);

    // Filled with a value that is neither the erased byte nor the old contents, so an erase or a
    // write that reached the new unit would show.
    const QByteArray otherFlash(64 * 1024, '\x33');
    if (swap)
        QVERIFY(emu.swapUnit(QStringLiteral("unit1"), serial2, otpBlock(), otherFlash));
    else
        QCOMPARE(::kill(static_cast<pid_t>(tool.processId()), SIGKILL), 0);
    // Waiting before the flash is read ensures that the tool changes nothing more while the
    // contents are compared. The last output is collected after that, because the lower limit for
    // the written bytes is taken from it.
    QVERIFY(tool.waitForFinished(30000));
    out += tool.readAllStandardOutput();
    const QByteArray flash = emu.readFile(QStringLiteral("unit1"), QStringLiteral("flash.bin"));

    if (swap) {
        // The tool fails as with a pulled unit; the unit now there is not written.
        QCOMPARE(tool.exitStatus(), QProcess::NormalExit);
        QCOMPARE(tool.exitCode(), 74);
        // Which request meets the pulled unit depends on the moment: ERASE_PAGE's or
        // SET_ADDRESS's, the block's or its status request.
        const QString err = QString::fromLatin1(tool.readAllStandardError());
        QVERIFY2(QRegularExpression(QStringLiteral("\\ndfu-util: Error during [^\\n]+\\n$"))
                     .match(err)
                     .hasMatch(),
                 qPrintable(err));
        QVERIFY(!out.contains("File downloaded successfully"));
        QCOMPARE(difference(flash, otherFlash), QString());
        // The new unit must keep its identity too. The file ends in a line feed, hence the one
        // added to the expected serial.
        QCOMPARE(emu.readFile(QStringLiteral("unit1"), QStringLiteral("serial")), serial2 + '\n');
        QVERIFY(emu.inDfuMode());
        return;
    }

    QCOMPARE(tool.exitStatus(), QProcess::CrashExit);
    if (phase == QLatin1String("Erase")) {
        // Whole sectors from the start are erased, the rest holds the old contents.
        const int erased = commonPrefix(flash, QByteArray(erasedByImage, '\xFF'));
        QVERIFY2(erased > 0 && erased < erasedByImage, qPrintable(QString::number(erased)));
        QVERIFY2(QList<int>(
                     {0x4000, 0x8000, 0xC000, 0x10000, 0x20000, 0x40000, 0x60000, 0x80000, 0xA0000})
                     .contains(erased),
                 qPrintable(QString::number(erased)));
        QCOMPARE(difference(flash, QByteArray(erased, '\xFF') + oldFlash().mid(erased)), QString());
    } else {
        // The erased sectors are erased, the blocks written so far hold the image.
        const int written = commonPrefix(flash, image());
        // Progress that was reported must be backed by stored data, so the reported count is a
        // lower limit. The tool may have stored more than it managed to report before it was
        // killed.
        QVERIFY2(written >= progressBytes(out, phase) && written < imageSize,
                 qPrintable(QString::number(written)));
        QCOMPARE(difference(flash, imageThenErased(written)), QString());
    }
}

void TestEmulator::serialSelectsTheUnit_data()
{
    QTest::addColumn<int>("units");
    QTest::addColumn<QString>("operation"); // list, read, write
    QTest::addColumn<QByteArray>("serial");
    QTest::addColumn<int>("exitCode");
    // Reads and lists use 0 here, because no unit may change. The final loop of the test checks
    // this for each unit present.
    QTest::addColumn<int>("written"); // the unit written (1 or 2), 0: none

    const QByteArray other = "0BADC0DE0001";
    QTest::newRow("the unit's own serial selects it for a write")
        << 1 << QStringLiteral("write") << serial1 << 0 << 1;
    QTest::newRow("another serial finds no unit and nothing is written")
        << 1 << QStringLiteral("write") << other << 74 << 0;
    QTest::newRow("another serial finds no unit to read")
        << 1 << QStringLiteral("read") << other << 74 << 0;
    // A listing exits with 0 even when no unit matches, so this row is decided by the number of
    // lines and not by the exit code.
    QTest::newRow("another serial lists nothing") << 1 << QStringLiteral("list") << other << 0 << 0;
    // Passes "327635" for a unit whose serial is "3276357E3036": serials must match in full.
    QTest::newRow("a serial that is only the start of the unit's finds nothing")
        << 1 << QStringLiteral("read") << serial1.left(6) << 74 << 0;
    QTest::newRow("of two units the serial selects the one written")
        << 2 << QStringLiteral("write") << serial2 << 0 << 2;
    QTest::newRow("of two units the serial selects the one read")
        << 2 << QStringLiteral("read") << serial1 << 0 << 0;
}

void TestEmulator::serialSelectsTheUnit()
{
    QFETCH(int, units);
    QFETCH(QString, operation);
    QFETCH(QByteArray, serial);
    QFETCH(int, exitCode);
    QFETCH(int, written);

    ModelFixture emu(ModelFixture::Tool::DfuUtil, QString());
    QVERIFY2(emu.isReady(), qPrintable(emu.errorText()));
    const QList<QByteArray> serials{serial1, serial2};
    for (int i = 0; i < units; ++i)
        QVERIFY(
            emu.swapUnit(QStringLiteral("unit%1").arg(i + 1), serials[i], otpBlock(), oldFlash()));
    QVERIFY(emu.setReturnDelayMs(-1));

    const QString s = QString::fromLatin1(serial);
    const QString readPath = workdir::path(workdir::uploadedOtp);
    // A file left over from an earlier read would make a failed read look successful.
    removeFileIfPresent(readPath);
    QStringList args;
    if (operation == QLatin1String("list"))
        args = QStringList{QStringLiteral("-d"), QStringLiteral("0483"), QStringLiteral("-S"), s,
                           QStringLiteral("-l")};
    else if (operation == QLatin1String("read"))
        args = QStringList{QStringLiteral("-d"), QStringLiteral("0483"),
                           QStringLiteral("-a"), QStringLiteral("2"),
                           QStringLiteral("-S"), s,
                           QStringLiteral("-s"), QStringLiteral("0x1FFF7800:512"),
                           QStringLiteral("-U"), readPath};
    else
        args = writeArguments(serial);

    QProcess tool;
    tool.start(workdir::dfuUtilPath(), args);
    QVERIFY(tool.waitForFinished(60000));
    QCOMPARE(tool.exitCode(), exitCode);
    const QByteArray out = tool.readAllStandardOutput();
    const QByteArray err = tool.readAllStandardError();
    if (exitCode == 74)
        QVERIFY2(err.endsWith("dfu-util: No DFU capable USB device available\n"), err.constData());
    if (operation == QLatin1String("list"))
        QCOMPARE(foundLines(QString::fromLatin1(out)).size(), exitCode == 0 && written ? 4 : 0);
    // readAll returns an empty array for a missing file, so after a failed read this accepts no
    // file as well as an empty one, but no data.
    if (operation == QLatin1String("read"))
        QCOMPARE(readAll(readPath), exitCode == 0 ? otpBlock() : QByteArray());
    // Checks the units that were not addressed as well: they must keep their old flash and stay in
    // DFU mode. Only the written unit holds the image and has left.
    for (int i = 1; i <= units; ++i) {
        const QString name = QStringLiteral("unit%1").arg(i);
        const QByteArray flash = emu.readFile(name, QStringLiteral("flash.bin"));
        QCOMPARE(difference(flash, i == written ? imageThenErased(imageSize) : oldFlash()),
                 QString());
        QCOMPARE(emu.inDfuMode(name), i != written);
    }
}

void TestEmulator::aSwapIsNeverSeenHalfDone()
{
    // While units are swapped back and forth as fast as possible, every listing shows one
    // whole unit: the old one or the new one, never none, never two.
    ModelFixture emu(ModelFixture::Tool::DfuUtil, QString(), ModelFixture::NoFirmware);
    QVERIFY2(emu.isReady(), qPrintable(emu.errorText()));
    QVERIFY(emu.swapUnit(QStringLiteral("unit1"), serial1, otpBlock()));

    std::atomic<bool> stop{false};
    std::atomic<int> swaps{0}, failures{0};
    // The swapper runs beside the listings of the test thread. It counts failures instead of using
    // the test macros, which on failure would merely return from the lambda and are not meant for
    // a second thread.
    std::thread swapper([&] {
        while (!stop) {
            // unit1 starts with serial1, so the first swap, at count 0, must bring serial2. From
            // then on the two alternate.
            const QByteArray serial = swaps % 2 ? serial1 : serial2;
            if (!emu.swapUnit(QStringLiteral("unit1"), serial, otpBlock()))
                ++failures;
            ++swaps;
        }
    });
    QStringList bad;
    // Runs at least 200 listings and goes on until 200 swaps have happened, so that both sides had
    // many chances to meet. The limit of 2000 listings ends the loop even if the swapper makes no
    // progress.
    for (int i = 0; i < 2000 && (i < 200 || swaps < 200); ++i) {
        const ToolResult result = runTool(ToolCommand::List);
        const QStringList lines = foundLines(result.output);
        // Four lines alone are not enough: two of one unit and two of the other would also make
        // four. All four must carry the same serial.
        const bool whole =
            lines.size() == 4 && (lines.filter(QString::fromLatin1(serial1)).size() == 4 ||
                                  lines.filter(QString::fromLatin1(serial2)).size() == 4);
        if (result.exitCode != 0 || !whole)
            bad << QStringLiteral("listing %1: exit %2, %3 lines")
                       .arg(i)
                       .arg(result.exitCode)
                       .arg(lines.size());
    }
    // The thread has to be joined before the first check. A failing check returns from the
    // function, and destroying a thread that can still be joined ends the program. For the same
    // reason the loop collects bad listings instead of comparing them on the spot.
    stop = true;
    swapper.join();
    QCOMPARE(failures.load(), 0);
    QVERIFY(swaps.load() >= 200);
    QCOMPARE(bad, QStringList());
}

void TestEmulator::aListingWaitsForASwapInProgress()
{
    ModelFixture emu(ModelFixture::Tool::DfuUtil, QString(), ModelFixture::NoFirmware);
    QVERIFY2(emu.isReady(), qPrintable(emu.errorText()));
    QVERIFY(emu.swapUnit(QStringLiteral("unit1"), serial1, otpBlock()));

    // Half a swap: the old unit is gone, the new one is not there yet.
    ExclusiveStateLock lock(emu.statePath());
    QVERIFY(lock.isLocked());
    QVERIFY(QDir(emu.unit()).removeRecursively());
    QProcess tool;
    tool.start(workdir::dfuUtilPath(),
               {QStringLiteral("-d"), QStringLiteral("0483"), QStringLiteral("-l")});
    // Waits until the tool is really blocked on the lock. Creating the files earlier would also
    // pass with a tool that did not lock at all but happened to look late enough.
    QTRY_VERIFY_WITH_TIMEOUT(lock.hasWaiter(), 10000);
    // The swap ends: the new unit's files appear while this test holds the lock.
    const QString unit1 = QStringLiteral("unit1");
    QVERIFY(QDir().mkpath(emu.unit()));
    QVERIFY(emu.writeFile(unit1, QStringLiteral("serial"), serial2 + '\n'));
    QVERIFY(emu.writeFile(unit1, QStringLiteral("otp.bin"), otpBlock()));
    // The contents do not matter, since the existence of the file is what marks DFU mode.
    QVERIFY(emu.writeFile(unit1, QStringLiteral("dfu_mode"), QByteArray()));
    lock.release();

    QVERIFY(tool.waitForFinished(30000));
    QCOMPARE(tool.exitCode(), 0);
    const QStringList lines = foundLines(QString::fromLatin1(tool.readAllStandardOutput()));
    // Four lines, all with serial2, prove that the tool read the units after it got the lock. Had
    // it looked before, it would have found no unit.
    QCOMPARE(lines.size(), 4);
    QCOMPARE(lines.filter(QString::fromLatin1(serial2)).size(), 4);
}

void TestEmulator::unitsOnAHubAreWrittenSideBySide_data()
{
    QTest::addColumn<QString>("config");
    QTest::addColumn<QString>("event"); // what happens while the units are written
    // An empty event means that the units are simply written side by side. The other names select
    // a branch of the test, or a fault set before the runs start.
    QTest::addColumn<int>("target");    // the unit it happens to (1 ...), 0: none

    QTest::newRow("four units written by four runs at once each hold the image")
        << QStringLiteral("four_units") << QString() << 0;
    QTest::newRow("eight units written by eight runs at once each hold the image")
        << QStringLiteral("eight_units") << QString() << 0;
    QTest::newRow("a listing while four units are written lists all four at their own ports")
        << QStringLiteral("four_units") << QStringLiteral("listing") << 0;
    QTest::newRow("a unit pulled during its write fails its own run and the others are whole")
        << QStringLiteral("four_units") << QStringLiteral("pull") << 2;
    QTest::newRow("a unit with a write error fails its own run and the others are whole")
        << QStringLiteral("three_units") << QStringLiteral("write_error") << 3;
    QTest::newRow("a second run on a unit being written is refused busy and the write is whole")
        << QStringLiteral("four_units") << QStringLiteral("second run") << 3;
    QTest::newRow("a unit's write time is its own: the others end while a slow one writes")
        << QStringLiteral("four_units") << QStringLiteral("slow") << 1;
}

void TestEmulator::unitsOnAHubAreWrittenSideBySide()
{
    QFETCH(QString, config);
    QFETCH(QString, event);
    QFETCH(int, target);

    ModelFixture emu(ModelFixture::Tool::DfuUtil, config);
    QVERIFY2(emu.isReady(), qPrintable(emu.errorText()));
    const QList<PlacedUnit> placed = placedUnits(emu);
    const int n = placed.size();
    // Every write is held in its erase (30 s a write) until the event has happened, then
    // goes on at 200 ms a write.
    const auto release = [&](int unit) { return emu.setWriteDurationMs(200, placed[unit].name); };
    for (const PlacedUnit& unit : placed) {
        QVERIFY(emu.setWriteDurationMs(30000, unit.name));
        QVERIFY(emu.setReturnDelayMs(-1, unit.name));
    }
    // Turns the unit's number into an index. It is -1 for rows without a target, so it may be used
    // as an index only under events that have one.
    const int t = target - 1;
    if (event == QLatin1String("write_error"))
        QVERIFY(emu.setFault(placed[t].name, QStringLiteral("write_error"), "0x10000"));

    // Every run names its unit by serial and port, as a run for one unit of several does.
    const auto arguments = [](const PlacedUnit& unit) {
        return writeArguments(unit.serial) << QStringLiteral("-p") << unit.port;
    };
    // QProcess can be neither copied nor moved, so the vector holds pointers. The position in it
    // is the same as in placed and out, and the later loops depend on that.
    std::vector<std::unique_ptr<QProcess>> runs;
    QVector<QByteArray> out(n);
    for (const PlacedUnit& unit : placed) {
        runs.emplace_back(new QProcess);
        runs.back()->start(workdir::dfuUtilPath(), arguments(unit));
        QVERIFY(runs.back()->waitForStarted());
    }
    const auto readOut = [&] {
        for (int i = 0; i < n; ++i)
            out[i] += runs[i]->readAllStandardOutput();
    };
    // Collects new output first, because the progress can be seen only there. The event may start
    // once each run has erased something, which proves that all writes are under way at the same
    // time.
    const auto allErasing = [&] {
        readOut();
        for (int i = 0; i < n; ++i)
            if (progressBytes(out[i], "Erase") <= 0)
                return false;
        return true;
    };
    QTRY_VERIFY_WITH_TIMEOUT(allErasing(), 30000);

    if (event == QLatin1String("listing")) {
        const QString listing = listingOutput();
        // Units in the middle of a write are still listed with their four lines, so four units
        // give 16. The map's size then shows that each serial appeared.
        QCOMPARE(foundLines(listing).size(), 4 * n);
        const auto listed = listedUnits(listing);
        QCOMPARE(listed.size(), n);
        for (const PlacedUnit& unit : placed)
            QCOMPARE(listed.value(unit.serial).second, unit.port);
    } else if (event == QLatin1String("pull")) {
        QVERIFY(emu.unplug(placed[t].name));
    } else if (event == QLatin1String("second run")) {
        QProcess second;
        second.start(workdir::dfuUtilPath(), arguments(placed[t]));
        QVERIFY(second.waitForFinished(30000));
        // The second run must be turned away without disturbing the first, whose process must
        // still be running. Whether its write stays whole is checked with the others at the end.
        QCOMPARE(second.exitCode(), 74);
        const QByteArray err = second.readAllStandardError();
        QVERIFY2(err.contains("LIBUSB_ERROR_BUSY"), err.constData());
        QVERIFY(runs[t]->state() != QProcess::NotRunning);
    } else if (event == QLatin1String("slow")) {
        // Everyone but the target is sped up, so the others can end while the target is still held
        // at 30 seconds a write. If the duration were shared, the target would end with them and
        // the check after the wait would fail.
        for (int i = 0; i < n; ++i)
            if (i != t)
                QVERIFY(release(i));
        const auto othersDone = [&] {
            readOut();
            for (int i = 0; i < n; ++i)
                if (i != t && runs[i]->state() != QProcess::NotRunning)
                    return false;
            return true;
        };
        QTRY_VERIFY_WITH_TIMEOUT(othersDone(), 60000);
        QVERIFY2(runs[t]->state() != QProcess::NotRunning, "the slow unit's write ended early");
        QVERIFY(!out[t].contains("File downloaded successfully"));
    }
    // Also covers units that were released before or pulled; setting the duration again does no
    // harm, and the loop needs no special cases.
    for (int i = 0; i < n; ++i)
        QVERIFY(release(i));

    for (int i = 0; i < n; ++i) {
        // waitForFinished returns false for a process that has already ended, so the state is
        // asked first. Otherwise a run that finished early would count as a failure.
        QVERIFY(runs[i]->state() == QProcess::NotRunning || runs[i]->waitForFinished(60000));
        out[i] += runs[i]->readAllStandardOutput();
    }
    const bool targetFails =
        event == QLatin1String("pull") || event == QLatin1String("write_error");
    for (int i = 0; i < n; ++i) {
        const bool fails = targetFails && i == t;
        const QString name = placed[i].name;
        QCOMPARE(runs[i]->exitStatus(), QProcess::NormalExit);
        QVERIFY2(runs[i]->exitCode() == (fails ? 74 : 0),
                 qPrintable(name + QStringLiteral(": ") +
                            QString::fromLatin1(runs[i]->readAllStandardError())));
        QCOMPARE(out[i].contains("File downloaded successfully"), !fails);
        const QByteArray flash = emu.flash(name);
        // Checks both directions: a good run must have stored the complete image, and a failed one
        // must not have. The write error at 0x10000, for example, leaves just the first 64 KiB of
        // the image.
        QVERIFY2((flash.left(imageSize) == image()) == !fails, qPrintable(name));
        // A written unit left DFU mode to run its firmware; a pulled one is off the bus; the
        // one whose write failed stays in DFU mode.
        QCOMPARE(emu.inDfuMode(name), event == QLatin1String("write_error") && i == t);
    }
}

void TestEmulator::aUnitKeepsItsPortAndNumberWhileAnotherRestarts_data()
{
    QTest::addColumn<QString>("config");
    QTest::addColumn<QStringList>("ports"); // unit1, unit2, ...

    QTest::newRow("four units on a hub keep the hub's ports")
        << QStringLiteral("four_units") << QStringList{"1-2.1", "1-2.2", "1-2.3", "1-2.4"};
    QTest::newRow("two units on the computer's own ports keep theirs")
        << QStringLiteral("two_units") << QStringList{"1-4", "1-5"};
}

void TestEmulator::aUnitKeepsItsPortAndNumberWhileAnotherRestarts()
{
    QFETCH(QString, config);
    QFETCH(QStringList, ports);

    ModelFixture emu(ModelFixture::Tool::DfuUtil, config);
    QVERIFY2(emu.isReady(), qPrintable(emu.errorText()));
    const QList<PlacedUnit> placed = placedUnits(emu);
    QCOMPARE(placed.size(), ports.size());
    // Without a scheduled return unit1 stays away until plug is called, so the listing in between
    // cannot bring it back by itself.
    QVERIFY(emu.setReturnDelayMs(-1, placed[0].name));

    // Device numbers in the order of enumeration, a port of its own for every unit.
    const auto before = listedUnits(listingOutput());
    QCOMPARE(before.size(), placed.size());
    QSet<int> numbers;
    for (int i = 0; i < placed.size(); ++i) {
        // Numbers start at 7 and follow the order of the units, so with four units the third has
        // number 9 and the third port of the row.
        QCOMPARE(before.value(placed[i].serial), qMakePair(7 + i, ports[i]));
        numbers.insert(7 + i);
    }

    // unit1 is written and restarts: the others stay where they are, with their numbers.
    QCOMPARE(runDfuUtil(writeArguments(placed[0].serial) << QStringLiteral("-p") << ports[0]), 0);
    auto during = listedUnits(listingOutput());
    // The size is checked before the entries, because value() gives a default pair for a serial
    // that is missing.
    QCOMPARE(during.size(), placed.size() - 1);
    for (int i = 1; i < placed.size(); ++i)
        QCOMPARE(during.value(placed[i].serial), before.value(placed[i].serial));

    // Back in DFU mode, unit1 is at its port again with a number no other unit has.
    QVERIFY(emu.plug(placed[0].name));
    const auto after = listedUnits(listingOutput());
    QCOMPARE(after.size(), placed.size());
    QCOMPARE(after.value(placed[0].serial).second, ports[0]);
    // A unit that comes back is enumerated anew, so it keeps its port but gets a fresh number.
    // Neither its own old number nor one of another unit may be given out again.
    QVERIFY(!numbers.contains(after.value(placed[0].serial).first));
    for (int i = 1; i < placed.size(); ++i)
        QCOMPARE(after.value(placed[i].serial), before.value(placed[i].serial));
}

void TestEmulator::listingsAtOnceBringAReturningUnitBackOnce()
{
    // Several programs list at the moment a unit's return is due: the unit enters DFU mode
    // once, with one new device number that every listing shows.
    ModelFixture emu(ModelFixture::Tool::DfuUtil, QStringLiteral("four_units"));
    QVERIFY2(emu.isReady(), qPrintable(emu.errorText()));
    QVERIFY(emu.unplug(QStringLiteral("unit1")));
    // unplug takes the unit out of DFU mode, and a time one second in the past makes its return
    // due for whichever listing comes first.
    QVERIFY(emu.writeFile(QStringLiteral("unit1"), QStringLiteral("return_at"),
                          QByteArray::number(QDateTime::currentMSecsSinceEpoch() - 1000)));
    const QByteArray serial =
        emu.readFile(QStringLiteral("unit1"), QStringLiteral("serial")).trimmed();
    const QString nextFile = emu.statePath() + QStringLiteral("/next_devnum");
    // Must be read before the listings start. It is the number that the returning unit will get,
    // and the listings move it on.
    const int next = readAll(nextFile).trimmed().toInt();

    std::vector<std::unique_ptr<QProcess>> listings;
    // All eight processes are started before the first is waited for, so that they compete for the
    // same return. Waiting inside this loop would run them one after another and test nothing.
    for (int i = 0; i < 8; ++i) {
        listings.emplace_back(new QProcess);
        listings.back()->start(
            workdir::dfuUtilPath(),
            {QStringLiteral("-d"), QStringLiteral("0483"), QStringLiteral("-l")});
    }
    QSet<int> seen;
    for (auto& listing : listings) {
        QVERIFY(listing->waitForFinished(30000));
        QCOMPARE(listing->exitCode(), 0);
        const auto units = listedUnits(QString::fromLatin1(listing->readAllStandardOutput()));
        QCOMPARE(units.size(), 4);
        seen.insert(units.value(serial).first);
    }
    // If the counter stood at 11, each listing must show 11 for the unit and the counter must then
    // be 12. A second return would hand out 12 as well, which would show in a listing, in the
    // counter or in the unit's devnum file.
    QCOMPARE(seen, QSet<int>{next});
    QCOMPARE(readAll(nextFile).trimmed().toInt(), next + 1);
    QCOMPARE(emu.readFile(QStringLiteral("unit1"), QStringLiteral("devnum")).trimmed().toInt(),
             next);
}

void TestEmulator::stateDirectory_data()
{
    // Chooses how the tool finds its state directory: "explicit" names it in the environment,
    // "runtime" leaves it to XDG_RUNTIME_DIR, and "cache" makes that directory unacceptable so
    // that the one under HOME is used.
    QTest::addColumn<QString>("where");   // explicit, runtime, cache
    QTest::addColumn<QString>("change");  // what is wrong with the directory, if anything
    QTest::addColumn<QString>("refusal"); // empty: the unit is listed

    QTest::newRow("an explicit private directory is used")
        << QStringLiteral("explicit") << QString() << QString();
    QTest::newRow("an explicit directory of another user is refused")
        << QStringLiteral("explicit") << QStringLiteral("foreign")
        << QStringLiteral("it is owned by another user");
    QTest::newRow("an explicit directory others may write to is refused")
        << QStringLiteral("explicit") << QStringLiteral("writable")
        << QStringLiteral("others may write to it");
    QTest::newRow("an explicit directory that is a symbolic link is refused")
        << QStringLiteral("explicit") << QStringLiteral("link")
        << QStringLiteral("it is a symbolic link");
    QTest::newRow("by default the state is in XDG_RUNTIME_DIR")
        << QStringLiteral("runtime") << QString() << QString();
    QTest::newRow("a default directory planted as a symbolic link is refused")
        << QStringLiteral("runtime") << QStringLiteral("link")
        << QStringLiteral("it is a symbolic link");
    // Here the refused directory is merely the default parent, so the tool falls back to another
    // place. A directory that was named explicitly, or the simulator's own one, leads to an error
    // instead.
    QTest::newRow("an XDG_RUNTIME_DIR others may write to is passed over for ~/.cache")
        << QStringLiteral("cache") << QString() << QString();
}

void TestEmulator::stateDirectory()
{
    QFETCH(QString, where);
    QFETCH(QString, change);
    QFETCH(QString, refusal);

    ModelFixture emu(ModelFixture::Tool::DfuUtil, QString(), ModelFixture::NoFirmware);
    QVERIFY2(emu.isReady(), qPrintable(emu.errorText()));
    QTemporaryDir home;
    QVERIFY(home.isValid());
    const QString runtime = home.filePath(QStringLiteral("runtime"));
    QVERIFY(QDir().mkpath(runtime));
    // The mode is set with chmod because the one that mkpath gives depends on the umask of the
    // process. Only the "cache" row gets the open mode.
    QVERIFY(::chmod(QFile::encodeName(runtime).constData(),
                    where == QLatin1String("cache") ? 0777 : 0700) == 0);

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // With this variable gone and HOME pointing to the temporary directory, the cache fallback
    // ends up inside the test's own directory and not in that of the person running it.
    env.remove(QStringLiteral("XDG_CACHE_HOME"));
    env.insert(QStringLiteral("HOME"), home.path());
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    QString state;
    if (where == QLatin1String("explicit")) {
        state = home.filePath(QStringLiteral("state"));
        env.insert(QStringLiteral("KELVARO_SIM_STATE"), state);
    } else {
        // The variable would take precedence over the default places, so it must be absent for the
        // rows that test them.
        env.remove(QStringLiteral("KELVARO_SIM_STATE"));
        state = where == QLatin1String("runtime")
                    ? runtime + QStringLiteral("/kelvaro-simulator")
                    : home.filePath(QStringLiteral(".cache/kelvaro-simulator"));
    }

    // The units as they would be found, in a private directory.
    const QString real =
        change == QLatin1String("link") ? home.filePath(QStringLiteral("elsewhere")) : state;
    QVERIFY(QDir().mkpath(real + QStringLiteral("/units/unit1")));
    QVERIFY(::chmod(QFile::encodeName(real).constData(), 0700) == 0);
    // These two files are enough for a listed unit: the serial with its line end, and an empty
    // dfu_mode.
    for (const char* file : {"serial", "dfu_mode"}) {
        QFile f(real + QStringLiteral("/units/unit1/") + QLatin1String(file));
        QVERIFY(f.open(QIODevice::WriteOnly));
        if (qstrcmp(file, "serial") == 0)
            f.write(serial1 + '\n');
    }
    if (change == QLatin1String("link"))
        QVERIFY(QFile::link(real, state));
    // Write permission for the group is enough for the refusal; the directory need not be open to
    // everyone.
    if (change == QLatin1String("writable"))
        QVERIFY(::chmod(QFile::encodeName(state).constData(), 0770) == 0);
    if (change == QLatin1String("foreign")) {
        // As root the directory really gets another owner; else the expected owner changes.
        if (::geteuid() == 0)
            QVERIFY(::chown(QFile::encodeName(state).constData(), 4242, static_cast<gid_t>(-1)) ==
                    0);
        else
            env.insert(QStringLiteral("KELVARO_SIM_OWNER_UID"), QString::number(::geteuid() + 1));
    }

    QProcess tool;
    tool.setProcessEnvironment(env);
    tool.start(workdir::dfuUtilPath(),
               {QStringLiteral("-d"), QStringLiteral("0483"), QStringLiteral("-l")});
    QVERIFY(tool.waitForFinished(30000));
    const QString out = QString::fromLatin1(tool.readAllStandardOutput());
    const QString err = QString::fromLatin1(tool.readAllStandardError());
    if (refusal.isEmpty()) {
        QCOMPARE(tool.exitCode(), 0);
        QCOMPARE(foundLines(out).size(), 4);
    } else {
        QCOMPARE(tool.exitCode(), 74);
        // The message must name the path as the tool was led to it, which for a link is the link
        // and not its target.
        QVERIFY2(err.contains(QStringLiteral("usb_emulator: refusing the state directory %1: %2")
                                  .arg(state, refusal)),
                 qPrintable(err));
        QCOMPARE(foundLines(out).size(), 0);
        // The refusal has to come before the tool creates anything in the directory. Looking
        // through real checks the link's target in the link rows and the directory itself in the
        // others.
        QVERIFY(!QFileInfo::exists(real + QStringLiteral("/lock")));
    }
}

void TestEmulator::fixtureRestoresTheSimulatorRows()
{
    // Rows as the simulator back end leaves them; the fixture runs the real tool meanwhile.
    const auto saved = commandTable();
    const QString savedDirectory = toolDirectory;
    useSimulatorCommands(true);
    toolDirectory.clear();
    // Taken after the switch to the simulator's commands, as this is the state that the fixture
    // has to bring back.
    const auto simulatorRows = commandTable();
    {
        // The fixture lives in a block of its own because its destructor does the restoring, and
        // the comparison with simulatorRows has to come after that.
        ModelFixture emu(ModelFixture::Tool::DfuUtil, QString(), ModelFixture::NoFirmware);
        QVERIFY2(emu.isReady(), qPrintable(emu.errorText()));
        QVERIFY(emu.swapUnit(QStringLiteral("unit1"), serial1, otpBlock()));
        QCOMPARE(commandEntry(ToolCommand::List).program, QStringLiteral("dfu-util"));
        QCOMPARE(commandEntry(ToolCommand::List).arguments,
                 (QStringList{QStringLiteral("-d"), QStringLiteral("0483"), QStringLiteral("-l")}));
        QCOMPARE(commandEntry(ToolCommand::SetupPreparedConfig).arguments, QStringList());
        QCOMPARE(listDfuDevices().status, 0);
    }
    QVERIFY(sameRows(commandTable(), simulatorRows));
    // The tool directory is part of the restored state as well. It was cleared before the fixture
    // was created, so it must be empty again.
    QVERIFY(toolDirectory.isEmpty());
    commandTable() = saved;
    toolDirectory = savedDirectory;
}

void TestEmulator::preparedConfigurations_data()
{
    QTest::addColumn<QString>("config");
    QTest::addColumn<int>("status");
    // Counts different serials, while the next column counts devices. They differ for
    // shared_serial, where three units carry two serials.
    QTest::addColumn<int>("serials");
    QTest::addColumn<int>("ports");
    // The OTP read names no serial, so it succeeds with exactly one unit. It gives 74 with none or
    // with several, and also for the single unit whose OTP read is set to fail.
    QTest::addColumn<int>("otpExitCode");

    QTest::newRow("no_unit lists nothing") << QStringLiteral("no_unit") << 1 << 0 << 0 << 74;
    QTest::newRow("older_revision lists one readable unit")
        << QStringLiteral("older_revision") << 0 << 1 << 1 << 0;
    QTest::newRow("two_units lists two serials")
        << QStringLiteral("two_units") << 1 << 2 << 2 << 74;
    QTest::newRow("otp_read_fails lists the unit but fails its OTP read")
        << QStringLiteral("otp_read_fails") << 0 << 1 << 1 << 74;
    QTest::newRow("three_units lists three serials at three ports")
        << QStringLiteral("three_units") << 1 << 3 << 3 << 74;
    QTest::newRow("four_units lists four serials at four ports")
        << QStringLiteral("four_units") << 1 << 4 << 4 << 74;
    QTest::newRow("eight_units lists eight serials at eight ports")
        << QStringLiteral("eight_units") << 1 << 8 << 8 << 74;
    QTest::newRow("shared_serial lists two serials at three ports")
        << QStringLiteral("shared_serial") << 1 << 2 << 3 << 74;
}

void TestEmulator::preparedConfigurations()
{
    QFETCH(QString, config);
    QFETCH(int, status);
    QFETCH(int, serials);
    QFETCH(int, ports);
    QFETCH(int, otpExitCode);

    // The prepared configurations come from the script, so without it the rows are skipped and not
    // counted as failures.
    if (!ModelFixture::scriptAvailable())
        QSKIP("the simulator script is not there to prepare configurations");
    ModelFixture emu(ModelFixture::Tool::DfuUtil, config, ModelFixture::NoFirmware);
    QVERIFY2(emu.isReady(), qPrintable(emu.errorText()));

    const DfuListing listing = listDfuDevices();
    QCOMPARE(listing.status, status);
    // Going through a set drops repeated serials. The raw list would be too long if units that
    // share a serial were entered one by one.
    QCOMPARE(QSet<QString>(listing.serials.cbegin(), listing.serials.cend()).size(), serials);
    QCOMPARE(listing.devices, ports);
    const QString path = workdir::path(workdir::uploadedOtp);
    removeFileIfPresent(path);
    QCOMPARE(runTool(ToolCommand::UploadOtp, {path}).exitCode, otpExitCode);
}

// Starts the tests with a core application and no windowing system, so they also run on machines
// without a display. Because the class with Q_OBJECT is defined in this source file, its generated
// code has to be included below.
QTEST_GUILESS_MAIN(TestEmulator)
#include "tst_emulator.moc"
