/*
 * Tests the decoding of the firmware info block that an image carries, and the texts made from it.
 * The block builders lay out bytes at chosen offsets, parseFwInfo() finds the two markers and
 * reads the fields between them, and the text functions and debug stream operators print the
 * result. Log output is part of the expected behaviour: a MessageCapture must exist before the
 * call whose messages it is to collect. The last case depends on a result kept for the whole
 * process, so no other case here may ask for it earlier.
 */
#include "base/workdir.h"
#include "info/fwinfo.h"
#include "infobytes.h"
#include "messagecapture.h"

#include <QtTest>

using namespace infobytes;

namespace {

// The pairs that the embedded image really contains; embeddedImage() compares against them, so
// they change together with that image.
const Details shippedDetails{{"Build", "2026-11-30"}, {"Hardware", "HW3"}, {"Bootloader", "BL2"}};

// Rebuilds the parser's log line for a missing marker, with -1 for the position not found. The
// double spaces belong to the text and are compared exactly.
QString markerLine(int begin, int end)
{
    return QStringLiteral("index_beg =  %1 index_end =  %2").arg(begin).arg(end);
}

// The longer line is logged when both markers were found but the distance between them is
// impossible. The pair bytes are end - begin - 72, since marker, product word, name and revision
// take 4 + 4 + 32 + 32 bytes.
QString pairBytesLine(int begin, int end, int pairBytes)
{
    return markerLine(begin, end) + QStringLiteral(" nr_of_pair_bytes = %1").arg(pairBytes);
}

// An unreadable resource gives an empty array, which the size check in embeddedImage() then
// reports.
QByteArray resource(const QString& name)
{
    QFile file(name);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

} // namespace

class TestFwInfo : public QObject
{
    Q_OBJECT

private slots:
    void parse_data();
    void parse();
    void embeddedImage();
    void readFile();
    void fwText_data();
    void fwText();
    void deviceText_data();
    void deviceText();
    void debugStreamWritesTextUnquoted();
    void desiredInfoIsReadOnce();
};

void TestFwInfo::parse_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("rawType");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("revision");
    QTest::addColumn<Details>("details");
    QTest::addColumn<QStringList>("log");

    const Details none;
    const QStringList quiet;
    // Three pairs of 64 bytes follow the 72-byte head, so the end marker lies at 72 + 192 = 264
    // and the whole block is 268 bytes long.
    const QByteArray k30 = fwBlock(30, "Dulo", "24", shippedDetails);

    QTest::newRow("begin at 0 and end at 72 is a block without details")
        << fwBlock(30, "Dulo", "24", none) << true << 30 << 30 << "Dulo"
        << "24" << none << quiet;
    QTest::newRow("begin at 428 and end at 692 gives three pairs")
        << imageWith(2048, 428, k30) << true << 30 << 30 << "Dulo"
        << "24" << shippedDetails << quiet;
    // Type 7 is replaced by 254 in type, while rawType keeps the byte as it was read.
    QTest::newRow("an unknown product type is normalised")
        << imageWith(300, 16, fwBlock(7, "X", "1", none)) << true << 254 << 7 << "X"
        << "1" << none << quiet;
    QTest::newRow("an empty name and revision still give a valid block")
        << fwBlock(36, "", "", none) << true << 36 << 36 << ""
        << "" << none << quiet;
    QTest::newRow("text fields are decoded as UTF-8")
        << fwBlock(30, QString::fromUtf8("D\xc3\xbcl\xc3\xb6"), "24", none) << true << 30 << 30
        << QString::fromUtf8("D\xc3\xbcl\xc3\xb6") << "24" << none << quiet;
    // Offset 8 is the name field, behind the marker and the product word. A field has to contain a
    // zero byte, so 31 bytes are the longest readable text, as the next row shows.
    QTest::newRow("a 32-byte name without a zero byte reads as empty")
        << put(fwBlock(30, "", "", none), 8, QByteArray(32, 'N')) << true << 30 << 30 << ""
        << "" << none << quiet;
    QTest::newRow("a 31-byte name followed by a zero byte reads whole")
        << fwBlock(30, QString(31, 'N'), "24", none) << true << 30 << 30 << QString(31, 'N') << "24"
        << none << quiet;
    // Reading ends at the first incomplete pair, so the intact Bootloader pair after it is dropped
    // too; the block itself stays valid.
    QTest::newRow("a second pair with an empty value keeps the first pair only")
        << fwBlock(30, "Dulo", "24", {{"Build", "1"}, {"Hardware", ""}, {"Bootloader", "BL2"}})
        << true << 30 << 30 << "Dulo"
        << "24" << Details{{"Build", "1"}} << quiet;
    QTest::newRow("an empty first key stops reading pairs")
        << fwBlock(30, "Dulo", "24", {{"", "1"}, {"Hardware", "HW3"}}) << true << 30 << 30 << "Dulo"
        << "24" << none << quiet;
    // The second block at 600 has markers of its own, but the search stops at the first ones, at
    // 100 and 364.
    QTest::newRow("only the first begin marker counts")
        << put(imageWith(1200, 100, k30), 600, fwBlock(36, "Pirn", "7", none)) << true << 30 << 30
        << "Dulo"
        << "24" << shippedDetails << quiet;
    // The end marker may start at 1948 at the latest, and 1876 + 72 is exactly that.
    QTest::newRow("begin at 1876 and end at 1948 is the last accepted position")
        << imageWith(2048, 1876, fwBlock(30, "Dulo", "24", none)) << true << 30 << 30 << "Dulo"
        << "24" << none << quiet;

    // Rejected blocks.
    QTest::newRow("an end marker 100 bytes after the begin leaves 28 pair bytes")
        << put(imageWith(400, 50, fwBlock(30, "Dulo", "24", none).left(72)), 150, fwEndMarker())
        << false << 0 << 0 << ""
        << "" << none << QStringList{pairBytesLine(50, 150, 28)};
    // 10 - 200 - 72 = -262. The real end marker at 464 is not considered, because the first one
    // found counts.
    QTest::newRow("an end marker before the begin marker gives negative pair bytes")
        << put(imageWith(600, 200, k30), 10, fwEndMarker()) << false << 0 << 0 << ""
        << "" << none << QStringList{pairBytesLine(200, 10, -262)};
    // 108 is the begin marker's 100 plus 8, the start of the name: 108 - 100 - 72 = -64.
    QTest::newRow("an end marker in the name field gives minus 64 pair bytes")
        << put(imageWith(400, 100, k30), 108, fwEndMarker()) << false << 0 << 0 << ""
        << "" << none << QStringList{pairBytesLine(100, 108, -64)};
    QTest::newRow("a missing begin marker is logged as -1")
        << imageWith(300, 72, fwEndMarker()) << false << 0 << 0 << ""
        << "" << none << QStringList{markerLine(-1, 72)};
    // The block is cut at 200, before its end marker at 264.
    QTest::newRow("a missing end marker is logged as -1")
        << imageWith(300, 0, k30.left(200)) << false << 0 << 0 << ""
        << "" << none << QStringList{markerLine(0, -1)};
    QTest::newRow("an empty array has no markers") << QByteArray() << false << 0 << 0 << ""
                                                   << "" << none << QStringList{markerLine(-1, -1)};
    QTest::newRow("an erased flash has no markers")
        << erased(2048) << false << 0 << 0 << ""
        << "" << none << QStringList{markerLine(-1, -1)};
    // Unlike a marker that is missing, one that lies too far back is rejected silently, so the
    // expected log is empty.
    QTest::newRow("a begin marker at 1949 is ignored without a log line")
        << imageWith(2100, 1949, fwBlock(30, "Dulo", "24", none)) << false << 0 << 0 << ""
        << "" << none << quiet;
    // Here the begin marker itself would still be in range, but the end marker lies at 1948 + 72 =
    // 2020.
    QTest::newRow("an end marker beyond 1948 is ignored without a log line")
        << imageWith(2100, 1948, fwBlock(30, "Dulo", "24", none)) << false << 0 << 0 << ""
        << "" << none << quiet;
    QTest::newRow("an end marker at 1949 is ignored without a log line")
        << imageWith(2100, 1877, fwBlock(30, "Dulo", "24", none)) << false << 0 << 0 << ""
        << "" << none << quiet;
    QTest::newRow("a begin marker at 1949 after the end marker is ignored without a log line")
        << put(imageWith(2100, 1949, fwBlock(30, "Dulo", "24", none)), 10, fwEndMarker()) << false
        << 0 << 0 << ""
        << "" << none << quiet;

    // Truncated blocks at the end of short arrays.
    QTest::newRow("a begin marker filling a short array")
        << fwBeginMarker() << false << 0 << 0 << ""
        << "" << none << QStringList{markerLine(0, -1)};
    // 16 - 12 - 72 = -68. The fields would lie beyond the 20 bytes, so the distance has to be
    // checked before anything is read.
    QTest::newRow("a begin marker with an end marker right behind it at the end of the array")
        << imageWith(20, 12, fwBeginMarker() + fwEndMarker()) << false << 0 << 0 << ""
        << "" << none << QStringList{pairBytesLine(12, 16, -68)};
    QTest::newRow("a block cut inside its pairs before the end marker")
        << k30.left(k30.size() - 40) << false << 0 << 0 << ""
        << "" << none << QStringList{markerLine(0, -1)};
    // put() enlarges the 8 filler bytes to 276, so the end marker's last byte is also the last
    // byte of the array.
    QTest::newRow("a block cut right after its end marker is complete")
        << imageWith(8, 8, k30) << true << 30 << 30 << "Dulo"
        << "24" << shippedDetails << quiet;
}

void TestFwInfo::parse()
{
    QFETCH(QByteArray, bytes);

    // Created before the parse so that it sees every message.
    MessageCapture capture;
    const FwInfo info = parseFwInfo(bytes);

    QTEST(info.valid, "valid");
    QTEST(int(info.product.type), "type");
    QTEST(int(info.product.rawType), "rawType");
    QTEST(info.name, "name");
    QTEST(info.revision, "revision");
    QTEST(info.details, "details");
    QTEST(capture.texts(QtDebugMsg), "log");
    // Equal counts mean that nothing was logged at a level other than debug.
    QCOMPARE(capture.entries().size(), capture.texts(QtDebugMsg).size());
    if (!info.valid) {
        // A rejected block must leave the defaults in place and not a half-read record.
        QCOMPARE(int(info.product.byte1), 0xFF);
        QVERIFY(info.details.isEmpty());
    }
}

void TestFwInfo::embeddedImage()
{
    const QByteArray image = resource(":resources/firmware.bin");
    QCOMPARE(image.size(), 733656);
    QCOMPARE(image.indexOf(fwBeginMarker()), 428);
    QCOMPARE(image.indexOf(fwEndMarker()), 692);

    MessageCapture capture;
    // The end marker at 692 lies well inside the first 2048 bytes, so this part alone gives the
    // same result as the whole image.
    for (const QByteArray& bytes : {image, image.left(2048)}) {
        const FwInfo info = parseFwInfo(bytes);
        QVERIFY(info.valid);
        QCOMPARE(int(info.product.type), 30);
        QCOMPARE(info.name, QStringLiteral("Dulo"));
        QCOMPARE(info.revision, QStringLiteral("24"));
        QCOMPARE(info.details, shippedDetails);
    }
    QVERIFY(capture.entries().isEmpty());
}

void TestFwInfo::readFile()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());

    MessageCapture capture;
    // A file that does not exist gives an invalid record without a message.
    const FwInfo missing = readFwInfoFile(dir.filePath("uploaded_FW_info.bin"));
    QVERIFY(!missing.valid);
    QCOMPARE(int(missing.product.type), 0);
    QVERIFY(capture.entries().isEmpty());

    QFile file(dir.filePath("uploaded_FW_info.bin"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(imageWith(2048, 0, fwBlock(36, "Pirn", "7", {{"Hardware", "HW1"}})));
    // Closing flushes the data; readFwInfoFile() opens the file again by its name.
    file.close();
    const FwInfo read = readFwInfoFile(file.fileName());
    QVERIFY(read.valid);
    QCOMPARE(int(read.product.type), 36);
    QCOMPARE(read.revision, QStringLiteral("7"));
    QCOMPARE(read.details, (Details{{"Hardware", "HW1"}}));
}

void TestFwInfo::fwText_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");

    const QString head = QStringLiteral("FW info:\n  Type: ProductInfo: QUIL (30)\n"
                                        "  Name: Dulo\n  Rev.: 24\n  Details:");

    QTest::newRow("an invalid record says so without a final newline")
        << QByteArray() << "FW info:\n\tInvalid";
    QTest::newRow("a block without details ends after the details heading")
        << fwBlock(30, "Dulo", "24", {}) << head;
    // Key and value are each filled up to 31 characters, the longest text a field can hold: 3 + 28
    // for "Key" as well as for "HW3".
    QTest::newRow("a three-letter key and its value are padded to 31 characters")
        << fwBlock(30, "Dulo", "24", {{"Key", "HW3"}})
        << head + "\n    Key" + QString(28, ' ') + ": HW3" + QString(28, ' ');
    QTest::newRow("each pair is on its own line")
        << fwBlock(30, "Dulo", "24", {{"Build", "2026-11-30"}, {"Bootloader", "BL2"}})
        << head + "\n    Build" + QString(26, ' ') + ": 2026-11-30" + QString(21, ' ') +
               "\n    Bootloader" + QString(21, ' ') + ": BL2" + QString(28, ' ');
    QTest::newRow("a 31-character key and value need no padding")
        << fwBlock(30, "Dulo", "24", {{QString(31, 'k'), QString(31, 'v')}})
        << head + "\n    " + QString(31, 'k') + ": " + QString(31, 'v');
    // The byte b1 is 0x01 instead of the erased 0xFF, so the type line adds all four bytes in hex,
    // beginning with 43 as 2b.
    QTest::newRow("programmed product bytes appear in the type line")
        << fwBlock(43, "Sorel", "3", {}, 0x01)
        << "FW info:\n  Type: ProductInfo: HASK (43) [2b 01 ff ff]\n  Name: Sorel\n  Rev.: 3\n"
           "  Details:";
}

void TestFwInfo::fwText()
{
    QFETCH(QByteArray, bytes);
    MessageCapture capture; // the decoding lines are checked in parse()
    QTEST(fwInfoText(parseFwInfo(bytes)), "text");
}

void TestFwInfo::deviceText_data()
{
    QTest::addColumn<bool>("valid");
    QTest::addColumn<int>("deviceType");
    QTest::addColumn<QString>("fwRevision");
    QTest::addColumn<QString>("text");

    // The type and revision are set but must not appear, since valid decides alone.
    QTest::newRow("an unread unit is invalid") << false << 30 << "24"
                                               << "DeviceInfo:\nInvalid";
    QTest::newRow("a read unit shows its type and revision")
        << true << 30 << "24"
        << "DeviceInfo:\n\tDevice type:\t30\n\tFW_revision:\t24\n";
    // 255 is the value of an erased byte; it is printed as a number, not as a character.
    QTest::newRow("an erased OTP type is written in decimal")
        << true << 255 << ""
        << "DeviceInfo:\n\tDevice type:\t255\n\tFW_revision:\t\n";
}

void TestFwInfo::deviceText()
{
    QFETCH(bool, valid);
    QFETCH(int, deviceType);
    QFETCH(QString, fwRevision);
    DeviceInfo info;
    info.valid = valid;
    info.deviceType = uint8_t(deviceType);
    info.fwRevision = fwRevision;
    QTEST(deviceInfoText(info), "text");
}

void TestFwInfo::debugStreamWritesTextUnquoted()
{
    DeviceInfo device;
    device.valid = true;
    device.deviceType = 30;
    device.fwRevision = QStringLiteral("24");
    device.fw = parseFwInfo(fwBlock(30, "Dulo", "24", {{"Key", "HW3"}}));

    MessageCapture capture;
    qInfo() << device.fw;
    // The string behind the record must still be quoted: the operator turns quoting off for its
    // own text only and restores the stream's setting afterwards.
    qInfo() << device << QStringLiteral("quoted");
    qInfo() << FwInfo();
    QCOMPARE(capture.texts(),
             (QStringList{fwInfoText(device.fw), deviceInfoText(device) + " \"quoted\"",
                          "FW info:\n\tInvalid"}));
}

void TestFwInfo::desiredInfoIsReadOnce()
{
    QVERIFY(workdir::tempDir().isValid());
    // desiredFwInfo() reads the firmware from this path, so the copy has to be there before the
    // first call.
    const QString path = workdir::path(workdir::firmwareBin);
    QVERIFY(QFile::copy(":resources/firmware.bin", path));

    MessageCapture capture;
    const FwInfo& first = desiredFwInfo();
    QVERIFY(first.valid);
    QCOMPARE(int(first.product.type), 30);
    QCOMPARE(first.revision, QStringLiteral("24"));
    QCOMPARE(first.details, shippedDetails);

    // A later call neither reads the file again nor logs, even when the file has gone.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    // A file copied from a Qt resource is read-only, which on some platforms prevents its removal;
    // the permissions are widened first for that reason.
    QVERIFY(QFile::remove(path));
    const FwInfo& second = desiredFwInfo();
    // Equal addresses show that both calls return the same stored object and not an equal copy.
    QCOMPARE(&second, &first);
    QVERIFY(second.valid);
    QCOMPARE(second.name, QStringLiteral("Dulo"));

    // One line for two calls: only the first one reached the file.
    QCOMPARE(capture.texts(),
             QStringList{QStringLiteral("Reading desired FW_Info from  \"%1\"").arg(path)});
}

// Runs with a QCoreApplication, as no case here needs a display.
QTEST_GUILESS_MAIN(TestFwInfo)
#include "tst_fwinfo.moc"
