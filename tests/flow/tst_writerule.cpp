/*
 * Runs the write rule over tables of made-up units and compares its answer, a kind plus a reason,
 * with the expected one. Qt Test calls each _data slot first and then the slot of the same name
 * once per row, so the two halves are tied together by column names and types. The larger table
 * sets the rule's input field by field. The smaller one starts from a device record and goes
 * through unitReading first, so it also covers that conversion. No device is involved.
 */
#include "info/writerule.h"

#include <QtTest>

// Table cells are stored by meta type, so addColumn and QFETCH need these types declared at file
// scope, before the class uses them.
Q_DECLARE_METATYPE(WriteDecision::Kind)
Q_DECLARE_METATYPE(WriteReason)
Q_DECLARE_METATYPE(FirmwareRead)

// The one rule that decides whether a unit is written, from what was read of it.
class TestWriteRule : public QObject
{
    Q_OBJECT

private slots:
    // Rows are judged against carried product type 30 and revision "24", which the test body sets.
    // Most rows differ from a plain case in one or two cells, so the changed cell is what the
    // expected reason depends on.
    void decidesFromWhatWasRead_data()
    {
        // The order here is the order of the << cells in each row, and each cell's type must match
        // its column. A new column needs a cell in every row and a QFETCH below.
        QTest::addColumn<bool>("blank");
        QTest::addColumn<int>("productType");
        QTest::addColumn<FirmwareRead>("firmware");
        QTest::addColumn<int>("firmwareType");
        QTest::addColumn<QString>("revision");
        QTest::addColumn<bool>("incomplete"); // this program's write or read-back found so
        QTest::addColumn<QString>("serial");
        // Policy: the serial asked for, --allow-downgrade, the user's yes, the A key.
        QTest::addColumn<QString>("filter");
        QTest::addColumn<bool>("newerAllowed");
        QTest::addColumn<bool>("confirmed");
        QTest::addColumn<bool>("blankAsked");
        QTest::addColumn<WriteDecision::Kind>("kind");
        QTest::addColumn<WriteReason>("reason");

        using K = WriteDecision::Kind;
        using F = FirmwareRead;
        using R = WriteReason;
        // Contains a letter, so a filter can differ from it in case alone.
        const QString s = QStringLiteral("3276357E3036");
        // clang-format off
        QTest::newRow("an older revision is written")
            << false << 30 << F::Block << 30 << "19" << false << s << "" << false << false << false << K::Write << R::Older;
        // Type 0 and an empty revision also appear in the Unread and NoBlock rows. Only the
        // FirmwareRead value separates a plain write from a refusal or a question.
        QTest::newRow("an erased flash is written: no firmware is a fact read")
            << false << 30 << F::Erased << 0 << "" << false << s << "" << false << false << false << K::Write << R::Erased;
        QTest::newRow("unreadable firmware information is never written")
            << false << 30 << F::Unread << 0 << "" << false << s << "" << false << false << false << K::Refuse << R::FirmwareUnreadable;
        // Neither the confirmation nor --allow-downgrade lifts this refusal, and in the next row
        // neither does a known incomplete flash.
        QTest::newRow("unreadable firmware information is not written even when confirmed and allowed")
            << false << 30 << F::Unread << 0 << "" << false << s << "" << true << true << false << K::Refuse << R::FirmwareUnreadable;
        QTest::newRow("unreadable firmware information after a failed write is still not written")
            << false << 30 << F::Unread << 0 << "" << true << s << "" << false << false << false << K::Refuse << R::FirmwareUnreadable;
        QTest::newRow("a newer revision asks for a confirmation")
            << false << 30 << F::Block << 30 << "30" << false << s << "" << false << false << false << K::Confirm << R::Newer;
        QTest::newRow("a newer revision is written once confirmed")
            << false << 30 << F::Block << 30 << "30" << false << s << "" << false << true << false << K::Write << R::Confirmed;
        // The reason is Confirmed although the confirmed cell is false: the option counts as the
        // answer given in advance.
        QTest::newRow("a newer revision is written with --allow-downgrade")
            << false << 30 << F::Block << 30 << "30" << false << s << "" << true << false << false << K::Write << R::Confirmed;
        // 24.1 against 24 must compare as a number with a fraction. Reading whole numbers only
        // would lose this case.
        QTest::newRow("a newer dotted revision counts as newer")
            << false << 30 << F::Block << 30 << "24.1" << false << s << "" << false << false << false << K::Confirm << R::Newer;
        QTest::newRow("the same revision is not written: it is verified")
            << false << 30 << F::Block << 30 << "24" << false << s << "" << false << false << false << K::Refuse << R::SameRevision;
        // Differs from the row above only in the incomplete flag, which turns the refusal into a
        // write.
        QTest::newRow("the same revision is written again after its read-back differed")
            << false << 30 << F::Block << 30 << "24" << true << s << "" << false << false << false << K::Write << R::Incomplete;
        // "24.0" and "24" are equal in value but not in text, so the unit is neither older, newer
        // nor the same, and the question goes to the user.
        QTest::newRow("a revision equal only as a number is not the same revision")
            << false << 30 << F::Block << 30 << "24.0" << false << s << "" << false << false << false << K::Confirm << R::RevisionNotComparable;
        QTest::newRow("a revision with letters is not older")
            << false << 30 << F::Block << 30 << "24a" << false << s << "" << false << false << false << K::Confirm << R::RevisionNotComparable;
        QTest::newRow("a revision of letters only is not older")
            << false << 30 << F::Block << 30 << "AB" << false << s << "" << false << false << false << K::Confirm << R::RevisionNotComparable;
        // As a plain number -5 is below 24 and would be written as Older without a question. The
        // sign has to make it not comparable.
        QTest::newRow("a negative revision is not older")
            << false << 30 << F::Block << 30 << "-5" << false << s << "" << false << false << false << K::Confirm << R::RevisionNotComparable;
        // --allow-downgrade answers only for a revision known to be newer. The next row shows that
        // a confirmation also covers one that can't be compared.
        QTest::newRow("a revision that is not a number is not written by --allow-downgrade")
            << false << 30 << F::Block << 30 << "24a" << false << s << "" << true << false << false << K::Confirm << R::RevisionNotComparable;
        QTest::newRow("a revision that is not a number is written once confirmed")
            << false << 30 << F::Block << 30 << "24a" << false << s << "" << false << true << false << K::Write << R::Confirmed;
        // "12" is below "24", but it belongs to type 36, so the revisions must not be compared and
        // the result isn't Older.
        QTest::newRow("firmware of another product in the flash asks for a confirmation")
            << false << 30 << F::Block << 36 << "12" << false << s << "" << false << false << false << K::Confirm << R::FirmwareNotRecognised;
        QTest::newRow("a readable flash without firmware information asks for a confirmation")
            << false << 30 << F::NoBlock << 0 << "" << false << s << "" << false << false << false << K::Confirm << R::FirmwareNotRecognised;
        QTest::newRow("a blank identity is not written")
            << true << 0 << F::Block << 30 << "19" << false << s << "" << false << false << false << K::Refuse << R::Blank;
        QTest::newRow("a blank identity is not written even when confirmed")
            << true << 0 << F::Block << 30 << "19" << false << s << "" << true << true << false << K::Refuse << R::Blank;
        // The firmware alone would give Older here. The reason names the A key instead, so the
        // blank check comes before the revision is judged.
        QTest::newRow("a blank identity is written when the A key asked for it")
            << true << 0 << F::Block << 30 << "19" << false << s << "" << false << false << true << K::Write << R::BlankAsked;
        QTest::newRow("a blank identity with an erased flash is written when the A key asked for it")
            << true << 0 << F::Erased << 0 << "" << false << s << "" << false << false << true << K::Write << R::BlankAsked;
        // The A key lifts only the refusal for blankness; the unreadable firmware still stops the
        // write.
        QTest::newRow("a blank identity asked for by the A key with unreadable firmware is not written")
            << true << 0 << F::Unread << 0 << "" << false << s << "" << false << false << true << K::Refuse << R::FirmwareUnreadable;
        // Identity and firmware agree on 36, yet the carried type is 30. No permission overrides a
        // product mismatch.
        QTest::newRow("another product is not written")
            << false << 36 << F::Block << 36 << "12" << false << s << "" << true << true << false << K::Refuse << R::OtherProduct;
        QTest::newRow("another product with this product's firmware is not written")
            << false << 36 << F::Block << 30 << "19" << false << s << "" << false << false << false << K::Refuse << R::OtherProduct;
        QTest::newRow("another product is not written when the A key was pressed")
            << false << 36 << F::Erased << 0 << "" << false << s << "" << false << false << true << K::Refuse << R::OtherProduct;
        // Type 0 with blank false is a mismatch with 30, not a blank unit, so the reason differs
        // from the blank rows above.
        QTest::newRow("an unreadable identity type is another product")
            << false << 0 << F::Block << 30 << "19" << false << s << "" << false << false << false << K::Refuse << R::OtherProduct;
        // The other rows up to here leave the filter empty, which accepts any serial.
        QTest::newRow("the serial asked for is written")
            << false << 30 << F::Block << 30 << "19" << false << s << s << false << false << false << K::Write << R::Older;
        QTest::newRow("the serial asked for is compared without regard to case")
            << false << 30 << F::Block << 30 << "19" << false << s << "3276357e3036" << false << false << false << K::Write << R::Older;
        QTest::newRow("another serial than the one asked for is not written")
            << false << 30 << F::Block << 30 << "19" << false << s << "3276357E3037" << false << true << false << K::Refuse << R::NotTheSerial;
        // The filter is compared over its whole length, not as a prefix.
        QTest::newRow("a serial that only begins with the one asked for is another serial")
            << false << 30 << F::Block << 30 << "19" << false << s << "3276357E30" << false << false << false << K::Refuse << R::NotTheSerial;
        // Without the filter this row would be a write for BlankAsked. It fixes the order of the
        // checks: serial before blankness.
        QTest::newRow("a blank unit with another serial is refused for its serial first")
            << true << 0 << F::Block << 30 << "19" << false << s << "0000" << false << false << true << K::Refuse << R::NotTheSerial;
        // clang-format on
    }

    void decidesFromWhatWasRead()
    {
        QFETCH(bool, blank);
        QFETCH(int, productType);
        QFETCH(FirmwareRead, firmware);
        QFETCH(int, firmwareType);
        QFETCH(QString, revision);
        QFETCH(bool, incomplete);
        QFETCH(QString, serial);
        QFETCH(QString, filter);
        QFETCH(bool, newerAllowed);
        QFETCH(bool, confirmed);
        QFETCH(bool, blankAsked);
        QFETCH(WriteDecision::Kind, kind);
        QFETCH(WriteReason, reason);

        UnitReading unit;
        unit.serial = serial;
        unit.blank = blank;
        // The table holds int so that rows can use plain literals. The values used, 0, 30 and 36,
        // fit in a byte, so the cast loses nothing.
        unit.productType = uint8_t(productType);
        unit.firmware = firmware;
        unit.firmwareType = uint8_t(firmwareType);
        unit.revision = revision;
        unit.flashKnownIncomplete = incomplete;
        WritePolicy policy;
        policy.carriedType = 30;
        policy.carriedRevision = QStringLiteral("24");
        policy.serialFilter = filter;
        policy.newerAllowed = newerAllowed;
        policy.confirmed = confirmed;
        policy.blankAsked = blankAsked;

        // The kind is compared first, and a failed QCOMPARE leaves the function, so a wrong kind
        // hides the reason for that row.
        const WriteDecision decision = writeDecision(unit, policy);
        QCOMPARE(decision.kind, kind);
        QCOMPARE(decision.reason, reason);
        // Each reason a row produces must also have a text and a name, so a new reason needs both
        // as well as a row here.
        QVERIFY(!writeReasonWords(decision.reason).isEmpty());
        QVERIFY(!writeReasonName(decision.reason).isEmpty());
    }

    // The device check's record as the rule takes it: a failed read is no revision.
    void takesTheDeviceCheckAsRead_data()
    {
        QTest::addColumn<FirmwareRead>("firmware");
        QTest::addColumn<bool>("fwValid");
        QTest::addColumn<WriteDecision::Kind>("kind");
        QTest::addColumn<WriteReason>("reason");
        // Both rows leave "19" in the record, which is older than "24". If the conversion passed
        // on the revision without the read state, this row would come out as a write.
        QTest::newRow("a failed read with an old revision left in the record is unreadable")
            << FirmwareRead::Unread << false << WriteDecision::Kind::Refuse
            << WriteReason::FirmwareUnreadable;
        QTest::newRow("a block read is judged by its revision")
            << FirmwareRead::Block << true << WriteDecision::Kind::Write << WriteReason::Older;
    }

    void takesTheDeviceCheckAsRead()
    {
        QFETCH(FirmwareRead, firmware);
        QFETCH(bool, fwValid);
        QFETCH(WriteDecision::Kind, kind);
        QFETCH(WriteReason, reason);
        DeviceInfo info;
        info.valid = true;
        info.serial = QStringLiteral("ABC123");
        info.otp.valid = true;
        info.otp.product.type = 30;
        info.deviceType = 30;
        info.fw.valid = fwValid;
        info.fw.product.type = 30;
        // The revision is set in both places where the record keeps one, so the result can't
        // depend on which of them the conversion reads.
        info.fw.revision = QStringLiteral("19");
        info.fwRevision = QStringLiteral("19");
        info.firmwareRead = firmware;
        // The remaining policy fields keep their defaults. The second row expects a write, so the
        // defaults must not filter out this serial.
        WritePolicy policy;
        policy.carriedType = 30;
        policy.carriedRevision = QStringLiteral("24");
        const WriteDecision decision = writeDecision(unitReading(info), policy);
        QCOMPARE(decision.kind, kind);
        QCOMPARE(decision.reason, reason);
    }
};

// Provides a main without a GUI application, so the test runs where there is no display.
QTEST_GUILESS_MAIN(TestWriteRule)
#include "tst_writerule.moc"
