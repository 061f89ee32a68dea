/*
 * Checks the product catalogue, the lookups by type byte, the split of a 32-bit product word into
 * a type and three bytes, and the text made from it. The lookups take the type byte as it is,
 * while makeProductInfo() normalises it and keeps the byte as read in rawType. So a type without a
 * row is "impossible type" to a direct lookup but "unknown" (254) in a ProductInfo.
 */
#include "info/productinfo.h"
#include "messagecapture.h"

#include <QtTest>

class TestProductInfo : public QObject
{
    Q_OBJECT

private slots:
    void catalogueHasElevenRowsInOrder();
    void lookups_data();
    void lookups();
    void productWordBytes();
    void productText_data();
    void productText();
    void debugStreamWritesTextUnquoted();
};

void TestProductInfo::catalogueHasElevenRowsInOrder()
{
    // The order is fixed but not sorted by number. The rows picked by index below rely on it:
    // index 7 is type 30 and index 9 is type 140.
    const QVector<ProductEntry>& rows = productCatalogue();
    QVector<int> types;
    for (const ProductEntry& row : rows)
        types << row.type;
    QCOMPARE(types, (QVector<int>{0, 255, 3, 4, 43, 11, 132, 30, 36, 140, 254}));

    const ProductEntry& k30 = rows.at(7);
    QCOMPARE(k30.code, QStringLiteral("QUIL"));
    QCOMPARE(k30.codeName, QStringLiteral("Dulo"));
    QCOMPARE(k30.shortName, QStringLiteral("K30"));
    QCOMPARE(k30.fullName, QStringLiteral("Kelvaro K30"));
    QCOMPARE(rows.at(1).codeName, QStringLiteral("Undefined"));
    QCOMPARE(rows.at(9).fullName, QStringLiteral("Kelvaro R5 Plus & R5 series"));
}

void TestProductInfo::lookups_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("normalised");
    // Expected from the number alone: set excludes 0 and 255, known excludes 254 as well. A type
    // without a row therefore passes both.
    QTest::addColumn<bool>("set");
    QTest::addColumn<bool>("known");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("shortName");
    QTest::addColumn<QString>("fullName");

    QTest::newRow("type 0 is the invalid row, neither set nor known")
        << 0 << 0 << false << false << "invalid"
        << "N/A"
        << "N/A";
    QTest::newRow("type 255 is the undefined row, neither set nor known")
        << 255 << 255 << false << false << "undefined"
        << "?"
        << "?";
    QTest::newRow("type 254 is set but not known") << 254 << 254 << true << false << "unknown"
                                                   << "unknown"
                                                   << "unknown";
    QTest::newRow("type 30 is the K30") << 30 << 30 << true << true << "QUIL"
                                        << "K30"
                                        << "Kelvaro K30";
    QTest::newRow("type 43 is the M4") << 43 << 43 << true << true << "HASK"
                                       << "M4"
                                       << "M4 Link";
    QTest::newRow("type 132 is the K3 Plus") << 132 << 132 << true << true << "BRIX"
                                             << "K3 Plus"
                                             << "Kelvaro K3 & K3 Plus";
    QTest::newRow("type 3 is the first product row") << 3 << 3 << true << true << "VELK"
                                                     << "Studio-7"
                                                     << "Studio-7 Link";
    // Testing the raw byte does not tell whether a row exists. After normaliseType(1) = 254,
    // isTypeKnown() gives false, as the row for 254 shows.
    QTest::newRow("type 1 has no row yet counts as set and known")
        << 1 << 254 << true << true << "impossible type"
        << ""
        << "";
    QTest::newRow("type 2 has no row and normalises to 254")
        << 2 << 254 << true << true << "impossible type"
        << ""
        << "";
    QTest::newRow("type 35 has no row and normalises to 254")
        << 35 << 254 << true << true << "impossible type"
        << ""
        << "";
    QTest::newRow("type 7 has no row and an impossible code")
        << 7 << 254 << true << true << "impossible type"
        << ""
        << "";
    QTest::newRow("type 99 has empty names") << 99 << 254 << true << true << "impossible type"
                                             << ""
                                             << "";
    QTest::newRow("type 253 is the highest known number")
        << 253 << 254 << true << true << "impossible type"
        << ""
        << "";
}

void TestProductInfo::lookups()
{
    QFETCH(int, type);
    const uint8_t t = uint8_t(type);
    QTEST(int(normaliseType(t)), "normalised");
    QTEST(isTypeSet(t), "set");
    QTEST(isTypeKnown(t), "known");
    QTEST(typeCode(t), "code");
    QTEST(typeShortName(t), "shortName");
    QTEST(typeFullName(t), "fullName");
    // Every normalised type has a row.
    QVERIFY(typeCode(normaliseType(t)) != QStringLiteral("impossible type"));
}

void TestProductInfo::productWordBytes()
{
    // The type is the lowest byte, 0x1E = 30, followed by 01, 02 and 03 up to the highest byte.
    const ProductInfo p = makeProductInfo(0x0302011Eu);
    QCOMPARE(int(p.type), 30);
    QCOMPARE(p.rawType, 30);
    QCOMPARE(int(p.byte1), 0x01);
    QCOMPARE(int(p.byte2), 0x02);
    QCOMPARE(int(p.byte3), 0x03);

    // 7 has no row, so type becomes 254 while rawType still tells which number was read.
    const ProductInfo unknown = makeProductInfo(0xFFFFFF07u);
    QCOMPARE(int(unknown.type), 254);
    QCOMPARE(unknown.rawType, 7);

    // A default ProductInfo differs from one made from a zero word: its type is 0 as well, but its
    // bytes are 0xFF, so its text has no suffix.
    const ProductInfo empty;
    QCOMPARE(int(empty.type), 0);
    QCOMPARE(empty.rawType, 0);
    QCOMPARE(int(empty.byte1), 0xFF);
    QCOMPARE(int(empty.byte3), 0xFF);
}

void TestProductInfo::productText_data()
{
    // The column is a uint and QtTest wants each value to have exactly that type, so the u suffix
    // matters: a plain 0x00000000 would be an int.
    QTest::addColumn<uint>("word");
    QTest::addColumn<QString>("text");

    QTest::newRow("type 30 with erased bytes has no suffix")
        << 0xFFFFFF1Eu << "ProductInfo: QUIL (30)";
    // The name and number come from the normalised type, the bracket from the raw byte: 0x2A = 42.
    QTest::newRow("type 42 without a row shows the raw bytes")
        << 0xFFFFFF2Au << "ProductInfo: unknown (254) [2a ff ff ff]";
    QTest::newRow("a programmed second byte shows the raw bytes")
        << 0xFFFF011Eu << "ProductInfo: QUIL (30) [1e 01 ff ff]";
    QTest::newRow("type 254 always carries the suffix")
        << 0xFFFFFFFEu << "ProductInfo: unknown (254) [fe ff ff ff]";
    QTest::newRow("a zero word shows zero bytes")
        << 0x00000000u << "ProductInfo: invalid (0) [00 00 00 00]";
    QTest::newRow("an erased word is undefined") << 0xFFFFFFFFu << "ProductInfo: undefined (255)";
    // The bracket runs from the lowest byte to the highest, so 0xEFCDAB8C reads 8c ab cd ef, and
    // 0x8C = 140.
    QTest::newRow("every byte is written as two lower-case hex digits")
        << 0xEFCDAB8Cu << "ProductInfo: ZOLD (140) [8c ab cd ef]";
}

void TestProductInfo::productText()
{
    QFETCH(uint, word);
    QTEST(productInfoText(makeProductInfo(word)), "text");
}

void TestProductInfo::debugStreamWritesTextUnquoted()
{
    QCOMPARE(productInfoText(ProductInfo()), QStringLiteral("ProductInfo: invalid (0)"));

    MessageCapture capture;
    // The product text comes without quotes, yet the QString after it is quoted: writing a
    // ProductInfo must leave the stream's own quoting and spacing as they were.
    qInfo() << "OTP contains" << makeProductInfo(0xFFFFFF1Eu) << QStringLiteral("next");
    qInfo() << ProductInfo();
    QCOMPARE(capture.texts(), (QStringList{"OTP contains ProductInfo: QUIL (30) \"next\"",
                                           "ProductInfo: invalid (0)"}));
}

QTEST_GUILESS_MAIN(TestProductInfo)
#include "tst_productinfo.moc"
