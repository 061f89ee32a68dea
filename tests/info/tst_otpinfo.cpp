/*
 * Checks how an OTP block is decoded into an OtpInfo, how that is shown as text and how it is read
 * from a file. Each data row builds a byte array, parse() or text() decodes it, and the result is
 * compared with the row's columns, in parse() together with the messages logged. The last marker
 * in the array decides: if it stands at 8, 100 or 512 the block is rejected, even when a good
 * record comes before it.
 */
#include "info/otpinfo.h"
#include "infobytes.h"
#include "messagecapture.h"

#include <QtTest>

using namespace infobytes;

namespace {

const QString unusedLine = QStringLiteral("Device not used, has invalid info in its OTP info.");

QString unknownLine(const QString& productText)
{
    return QStringLiteral("Unknown device type according to OTP info,  %1").arg(productText);
}

// A 512-byte block, erased except for the records placed in it.
QByteArray otpBlock(std::initializer_list<QPair<int, QByteArray>> parts, int size = 512)
{
    QByteArray block = erased(size);
    for (const auto& part : parts)
        block = put(block, part.first, part.second);
    return block;
}

// Messages as "level: text" so that both the level and the text are compared.
QStringList logged(const MessageCapture& capture)
{
    QStringList out;
    for (const MessageCapture::Entry& e : capture.entries()) {
        // A warning or worse becomes "other", so it can never match a row that expects "info: ".
        const char* level = e.type == QtDebugMsg ? "debug" : e.type == QtInfoMsg ? "info" : "other";
        out << QStringLiteral("%1: %2").arg(QLatin1String(level), e.text);
    }
    return out;
}

} // namespace

// The slots ending in _data fill the table for the test of the same name, which QtTest runs once
// per row. As the class is declared in a .cpp, its moc output is included at the end.
class TestOtpInfo : public QObject
{
    Q_OBJECT

private slots:
    void parse_data();
    void parse();
    void text_data();
    void text();
    void readFile();
};

void TestOtpInfo::parse_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("blank");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("rawType");
    QTest::addColumn<QByteArray>("productBytes"); // byte1..byte3
    QTest::addColumn<QByteArray>("extra");
    QTest::addColumn<QStringList>("log");

    const QByteArray ffff = QByteArray::fromHex("ffffff");
    // Two fillers tell two outcomes apart: zeros are expected where no record was taken, erased
    // bytes where a record was read whose extra bytes were never programmed.
    const QByteArray zeroExtra(8, '\0');
    const QByteArray erasedExtra = erased(8);
    const QByteArray extra = QByteArray::fromHex("0102030405060708");

    QTest::newRow("512 erased bytes are blank")
        << erased(512) << true << false << 0 << 0 << ffff << zeroExtra << QStringList();
    QTest::newRow("an empty array is blank")
        << QByteArray() << true << false << 0 << 0 << ffff << zeroExtra << QStringList();
    QTest::newRow("a programmed block without a marker is rejected silently")
        << otpBlock({{37, QByteArray(1, '\0')}}) << false << false << 0 << 0 << ffff << zeroExtra
        << QStringList();
    QTest::newRow("a zeroed block is rejected silently")
        << QByteArray(512, '\0') << false << false << 0 << 0 << ffff << zeroExtra << QStringList();
    QTest::newRow("a marker at offset 8 is rejected")
        << otpBlock({{8, otpRecord(30)}}) << false << false << 0 << 0 << ffff << zeroExtra
        << QStringList();
    // The record at 496 would do on its own, as the next row shows, but the later marker at 512 is
    // the one judged.
    QTest::newRow("a last marker at offset 512 of a longer array is rejected")
        << otpBlock({{496, otpRecord(30)}, {512, otpRecord(30)}}, 600) << false << false << 0 << 0
        << ffff << zeroExtra << QStringList();
    // A record has 4 marker, 1 type, 3 product and 8 extra bytes. 496 + 16 = 512, so this is the
    // last one that ends inside the 512 bytes.
    QTest::newRow("a record at offset 496 of a longer array is accepted")
        << otpBlock({{496, otpRecord(30)}}, 600) << false << true << 30 << 30 << ffff << erasedExtra
        << QStringList();
    QTest::newRow("of records at 0 and 16 the one at 16 counts")
        << otpBlock({{0, otpRecord(3)}, {16, otpRecord(30)}}) << false << true << 30 << 30 << ffff
        << erasedExtra << QStringList();
    // 100 lies between the 16-byte steps 96 and 112; the good record at 0 does not rescue the
    // block.
    QTest::newRow("a stray marker after a valid record rejects the block")
        << otpBlock({{0, otpRecord(30)}, {100, otpMarker()}}) << false << false << 0 << 0 << ffff
        << zeroExtra << QStringList();
    QTest::newRow("type byte 30 with erased bytes is valid")
        << otpBlock({{0, otpRecord(30)}}) << false << true << 30 << 30 << ffff << erasedExtra
        << QStringList();
    // rawType is 43 too, so the 35 is replaced before the raw type is stored and leaves no trace
    // in the result.
    QTest::newRow("type byte 35 is read as 43") << otpBlock({{32, otpRecord(35)}}) << false << true
                                                << 43 << 43 << ffff << erasedExtra << QStringList();
    QTest::newRow("product bytes and extra bytes are kept as read")
        << otpBlock({{0, otpRecord(132, 0x01, 0x02, 0x03, extra)}}) << false << true << 132 << 132
        << QByteArray::fromHex("010203") << extra << QStringList();
    QTest::newRow("type byte 0 marks the unit as not used")
        << otpBlock({{0, otpRecord(0)}}) << false << false << 0 << 0 << ffff << erasedExtra
        << QStringList{"info: " + unusedLine};
    QTest::newRow("type byte 255 marks the unit as not used")
        << otpBlock({{0, otpRecord(255)}}) << false << false << 255 << 255 << ffff << erasedExtra
        << QStringList{"info: " + unusedLine};
    // The message shows 254 although the result holds 0: the line is built from the normalised
    // product, and only then is type cleared. rawType keeps the 7.
    QTest::newRow("type byte 7 without a row is logged and cleared")
        << otpBlock({{0, otpRecord(7)}}) << false << false << 0 << 7 << ffff << erasedExtra
        << QStringList{"info: " + unknownLine("ProductInfo: unknown (254) [07 ff ff ff]")};
    QTest::newRow("type byte 254 is logged and cleared")
        << otpBlock({{0, otpRecord(254, 0x10, 0xFF, 0xFF, extra)}}) << false << false << 0 << 254
        << QByteArray::fromHex("10ffff") << extra
        << QStringList{"info: " + unknownLine("ProductInfo: unknown (254) [fe 10 ff ff]")};

    // Arrays shorter than a unit's block: the bytes missing from the record read as 0xFF.
    QTest::newRow("a marker in the last four bytes of a short array reads an erased type")
        << put(QByteArray(20, '\0'), 16, otpMarker()) << false << false << 255 << 255 << ffff
        << erasedExtra << QStringList{"info: " + unusedLine};
    // Five bytes are the four of the marker and the type byte, so byte1 to byte3 and extra are all
    // filled in.
    QTest::newRow("a record cut after its type byte keeps the type")
        << otpRecord(30).left(5) << false << true << 30 << 30 << ffff << erasedExtra
        << QStringList();
    // 11 bytes are 4 of marker, 1 of type, 3 of product and 3 of extra, which leaves 01 02 03
    // followed by five filled bytes.
    QTest::newRow("a record cut inside its extra bytes fills the rest as erased")
        << otpRecord(36, 0xFF, 0xFF, 0xFF, extra).left(11) << false << true << 36 << 36 << ffff
        << QByteArray::fromHex("010203ffffffffff") << QStringList();
}

void TestOtpInfo::parse()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QByteArray, productBytes);

    // The capture must exist before the parse, or the lines logged while decoding would be missed.
    MessageCapture capture;
    const OtpInfo info = parseOtpInfo(bytes);

    QTEST(info.blank, "blank");
    QTEST(info.valid, "valid");
    QTEST(int(info.product.type), "type");
    QTEST(int(info.product.rawType), "rawType");
    // The bytes go through uint8_t because char may be signed, and 0xff would then compare as -1
    // instead of 255.
    QCOMPARE(int(info.product.byte1), int(uint8_t(productBytes[0])));
    QCOMPARE(int(info.product.byte2), int(uint8_t(productBytes[1])));
    QCOMPARE(int(info.product.byte3), int(uint8_t(productBytes[2])));
    QTEST(info.extra, "extra");
    QTEST(logged(capture), "log");
}

void TestOtpInfo::text_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");

    QTest::newRow("a valid record names its product")
        << otpBlock({{0, otpRecord(30)}})
        << "OTP info:\nMarker valid\nProduct: ProductInfo: QUIL (30)\n";
    QTest::newRow("a blank block shows the invalid product")
        << erased(512) << "OTP info:\nMarker invalid\nProduct: ProductInfo: invalid (0)\n";
    QTest::newRow("a record with programmed bytes shows them")
        << otpBlock({{0, otpRecord(43, 0x01)}})
        << "OTP info:\nMarker valid\nProduct: ProductInfo: HASK (43) [2b 01 ff ff]\n";
    // Decoding has already reset type to 0, so the 254 and the raw 07 seen in the log line do not
    // show up here.
    QTest::newRow("an unknown type shows as invalid after decoding")
        << otpBlock({{0, otpRecord(7)}})
        << "OTP info:\nMarker invalid\nProduct: ProductInfo: invalid (0)\n";
}

void TestOtpInfo::text()
{
    QFETCH(QByteArray, bytes);
    MessageCapture capture; // the decoding lines are checked in parse()
    QTEST(otpInfoText(parseOtpInfo(bytes)), "text");
}

void TestOtpInfo::readFile()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());

    MessageCapture capture;
    // The file does not exist yet. That is neither blank nor valid and logs nothing, which sets it
    // apart from the empty file at the end, which is blank.
    const OtpInfo missing = readOtpInfoFile(dir.filePath("uploaded_OTP.bin"));
    QVERIFY(!missing.blank);
    QVERIFY(!missing.valid);
    QCOMPARE(int(missing.product.type), 0);
    QCOMPARE(missing.extra, QByteArray(8, '\0'));
    QVERIFY(capture.entries().isEmpty());

    QFile file(dir.filePath("uploaded_OTP.bin"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(otpBlock({{0, otpRecord(3)}, {16, otpRecord(35)}}));
    file.close();
    const OtpInfo read = readOtpInfoFile(file.fileName());
    QVERIFY(read.valid);
    QCOMPARE(int(read.product.type), 43);

    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.close();
    QVERIFY(readOtpInfoFile(file.fileName()).blank);
}

QTEST_GUILESS_MAIN(TestOtpInfo)
#include "tst_otpinfo.moc"
