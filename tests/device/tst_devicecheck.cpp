/*
 * Checks what the device check makes of a unit's OTP and flash contents, with a shell script
 * standing in for dfu-util. A test describes the unit by writing otp.bin, fw.bin and fw_code into
 * the script's directory, calls checkDevice or readIdentity, and compares the returned ToolResult,
 * the filled record and the logged lines with what those bytes must give. init builds the script
 * and plants an old upload before every data row, so the input files have to be written after it
 * and before the call. The script also leaves traces (calls, fw_runs, target_existed) from which
 * the tests see what was run.
 */
#include "info/devicecheck.h"

#include "base/workdir.h"
#include "info/otpinfo.h"
#include "info/productinfo.h"
#include "messagecapture.h"
#include "standintools.h"

#include <QtTest>

#include <memory>

namespace {

// A 512-byte OTP block with one identity record of the given type byte at offset 0.
QByteArray otpBlock(int typeByte)
{
    QByteArray block(512, '\xff');
    // The record is 4 + 1 + 3 + 8 = 16 bytes long: the type byte sits at offset 4 and the eight
    // zero bytes at offsets 8 to 15. identityReadAgain_data relies on this layout when it changes
    // byte 10.
    const QByteArray record = QByteArray("\x11\x47\x23\x01", 4) + char(typeByte) +
                              QByteArray("\xff\xff\xff", 3) + QByteArray(8, '\0');
    // Replacing exactly record.size() bytes keeps the block at 512 bytes; the other 496 stay 0xff.
    block.replace(0, record.size(), record);
    return block;
}

// Pads with NUL bytes to the fixed field width of 32. The text must not be longer than that, or
// everything behind it in the block moves.
QByteArray textField(const QByteArray& text)
{
    return text + QByteArray(32 - text.size(), '\0');
}

// The first 2048 flash bytes with an FW info block (no details) at offset 16.
QByteArray fwArea(int typeByte, const QByteArray& revision)
{
    QByteArray area(2048, '\xff');
    // The block takes 4 + 1 + 3 + 32 + 32 + 4 = 76 bytes. Placed at 16, its type byte lands at
    // offset 20, the revision at 56 and the closing four bytes at 88.
    const QByteArray block = QByteArray("\x12\x47\x23\x01", 4) + char(typeByte) +
                             QByteArray("\xff\xff\xff", 3) + textField("Name") +
                             textField(revision) + QByteArray("\x13\x47\x23\x01", 4);
    area.replace(16, block.size(), block);
    return area;
}

// The same size as fwArea but without an info block, so the firmware side yields product type 0
// and no valid record.
const QByteArray erasedFlash(2048, '\xff');
const QByteArray otpToolOutput("Opening DFU capable USB device...\nUpload done.\n");

// Lines that the check itself writes (not the runner's or the decoders').
QStringList checkLines(const MessageCapture& capture)
{
    QStringList out;
    for (const QString& text : capture.texts(QtInfoMsg)) {
        // The prefixes belong to messages from the tool runner and the decoders. Dropping them
        // lets decisionTable compare the remaining lines and their order exactly.
        if (text.startsWith("Start ") || text.startsWith("Exit with") ||
            text.startsWith("Device not used") || text.startsWith("Unknown device type"))
            continue;
        out << text;
    }
    return out;
}

} // namespace

class TestDeviceCheck : public QObject
{
    Q_OBJECT

private slots:
    // QtTest calls these two around each data row, not just once per test function, so no row sees
    // the files of the one before.
    void init();
    void cleanup();

    void decisionTable_data();
    void decisionTable();
    void mismatchText();
    void mismatchKeepsTheEarlierRevision();
    void failingOtpRead_data();
    void failingOtpRead();
    void bothReadsNameTheUnit();
    void identityReadAgain_data();
    void identityReadAgain();

private:
    // A null array means that the file is not written at all, which differs from an empty file:
    // the script then leaves its upload target untouched. fw_code is written in every case because
    // the script takes its exit code for the FW read from it.
    void prepare(const QByteArray& otp, const QByteArray& fw, const QByteArray& fwCode = "0")
    {
        if (!otp.isNull())
            QVERIFY(m_tools->writeFile("otp.bin", otp));
        if (!fw.isNull())
            QVERIFY(m_tools->writeFile("fw.bin", fw));
        QVERIFY(m_tools->writeFile("fw_code", fwCode));
    }

    // Created in init and destroyed in cleanup, so it is null outside a running row.
    std::unique_ptr<StandInToolDirectory> m_tools;
};

void TestDeviceCheck::init()
{
    m_tools.reset(new StandInToolDirectory);
    QVERIFY(m_tools->isValid());
    // This is the default message; failingOtpRead overwrites it with an error text.
    QVERIFY(m_tools->writeFile("otp_msg", otpToolOutput));
    // The script takes the word after -U as its target and notes whether that file already exists.
    // It tells the two reads apart by their -a and -s arguments and ends with 9 for other calls.
    // The OTP branch copies the data and prints the message before it sources otp_end, so that
    // file can end the script itself, by exit or by a signal to $$, after the data has been
    // delivered.
    const QByteArray dir = m_tools->path().toUtf8();
    // Answers the OTP read and the FW info read from files in its own directory.
    m_tools->script(
        "dfu-util",
        "echo \"$*\" >> " + dir +
            "/calls\n"
            "out=''; prev=''\n"
            "for a in \"$@\"; do [ \"$prev\" = \"-U\" ] && out=\"$a\"; prev=\"$a\"; done\n"
            "[ -e \"$out\" ] && touch " +
            dir +
            "/target_existed\n"
            "case \"$*\" in\n"
            "*'-a 2 -s 0x1FFF7800:512 -U'*)\n"
            "  [ -f " +
            dir + "/otp.bin ] && cp " + dir +
            "/otp.bin \"$out\"\n"
            "  cat " +
            dir + "/otp_msg\n  [ -f " + dir + "/otp_end ] && . " + dir +
            "/otp_end\n  exit 0;;\n"
            "*'-a 0 -s 0x08000000:2048 -U'*)\n"
            "  echo run >> " +
            dir + "/fw_runs\n  [ -f " + dir + "/fw.bin ] && cp " + dir +
            "/fw.bin \"$out\"\n"
            "  exit $(cat " +
            dir + "/fw_code);;\nesac\nexit 9");
    // An older read of a programmed unit that must never be decoded again.
    QFile stale(workdir::path(workdir::uploadedOtp));
    QVERIFY(stale.open(QIODevice::WriteOnly));
    // The bytes reach the disk at the latest when stale is destroyed at the end of init, before
    // the test body runs.
    stale.write(otpBlock(30));
}

void TestDeviceCheck::cleanup()
{
    // The uploads go to the work directory rather than into the script's directory, so they are
    // removed by name.
    QFile::remove(workdir::path(workdir::uploadedOtp));
    QFile::remove(workdir::path(workdir::uploadedFwInfo));
    m_tools.reset();
}

void TestDeviceCheck::decisionTable_data()
{
    QTest::addColumn<QByteArray>("otp");
    QTest::addColumn<QByteArray>("fw");
    QTest::addColumn<QByteArray>("fwCode");
    QTest::addColumn<int>("deviceType");
    QTest::addColumn<QString>("fwRevision");
    QTest::addColumn<bool>("fwValid");
    QTest::addColumn<bool>("mismatch");
    QTest::addColumn<bool>("blank");

    const QByteArray ok("0");
    QTest::newRow("blank OTP and erased flash are the same product type 0")
        << QByteArray(512, '\xff') << erasedFlash << ok << 0 << "" << false << false << true;
    QTest::newRow("blank OTP and a type-30 firmware are a mismatch")
        << QByteArray(512, '\xff') << fwArea(30, "24") << ok << 0 << "" << false << true << true;
    // Zero bytes hold no record but are not blank either: the type is 0 as in the first row, while
    // the blank flag stays false.
    QTest::newRow("an OTP block without record and erased flash")
        << QByteArray(512, '\0') << erasedFlash << ok << 0 << "" << false << false << false;
    // Type 7 is not carried into the result, which reports type 0, whereas type byte 255 in the
    // next row is kept as it is.
    QTest::newRow("an OTP type without catalogue row and a type-30 firmware are a mismatch")
        << otpBlock(7) << fwArea(30, "24") << ok << 0 << "" << false << true << false;
    QTest::newRow("OTP type byte 255 and a type-30 firmware are a mismatch")
        << otpBlock(255) << fwArea(30, "24") << ok << 255 << "" << false << true << false;
    QTest::newRow("known type 30 with a type-30 firmware takes its revision")
        << otpBlock(30) << fwArea(30, "19") << ok << 30 << "19" << true << false << false;
    QTest::newRow("type 30 with a type-36 firmware is a mismatch")
        << otpBlock(30) << fwArea(36, "3") << ok << 30 << "" << false << true << false;
    QTest::newRow("type 30 with erased flash is a mismatch")
        << otpBlock(30) << erasedFlash << ok << 30 << "" << false << true << false;
    // The script does copy a matching type-30 area here. The exit code 74 alone keeps it from
    // being used, and the check as a whole still returns 0.
    QTest::newRow("type 30 with a failing FW info read is a mismatch")
        << otpBlock(30) << fwArea(30, "19") << QByteArray("74") << 30 << "" << false << true
        << false;
    QTest::newRow("OTP type 35 is read as 43 and matches a type-43 firmware")
        << otpBlock(35) << fwArea(43, "7") << ok << 43 << "7" << true << false << false;
    // The null array leaves no upload although the tool reports success. Decoding the old file
    // planted by init would give type 30 here instead of 0.
    QTest::newRow("an OTP file the tool did not write counts as rejected")
        << QByteArray() << erasedFlash << ok << 0 << "" << false << false << false;
}

void TestDeviceCheck::decisionTable()
{
    QFETCH(QByteArray, otp);
    QFETCH(QByteArray, fw);
    QFETCH(QByteArray, fwCode);
    QFETCH(int, deviceType);
    QFETCH(QString, fwRevision);
    QFETCH(bool, fwValid);
    QFETCH(bool, mismatch);
    QFETCH(bool, blank);
    prepare(otp, fw, fwCode);

    DeviceInfo info;
    // The capture has to exist before the call, or the lines written by the check would be missed.
    MessageCapture capture;
    const ToolResult result = checkDevice(info);

    QVERIFY2(!QFile::exists(m_tools->file("target_existed")), "a stale file reached the tool");
    QCOMPARE(result.exitCode, 0);
    QVERIFY(info.valid);
    QCOMPARE(int(info.deviceType), deviceType);
    QCOMPARE(int(info.otp.product.type), deviceType);
    QCOMPARE(info.otp.blank, blank);
    QCOMPARE(info.fwRevision, fwRevision);
    QCOMPARE(info.fw.valid, fwValid);

    // The expected order is the blank notice if there is one, then the OTP text, then either the
    // whole mismatch output as one message or the device text followed by the FW text.
    QStringList expected;
    if (blank)
        expected << QString::fromUtf8(otpToolOutput) + " OTP is blank.\n";
    expected << debugText(otpInfoText(info.otp));
    if (mismatch) {
        // Compares just the beginning, since the decoded FW details follow; mismatchText checks
        // the complete text for one case.
        QVERIFY(result.output.startsWith(QString::fromUtf8(otpToolOutput) +
                                         "FW assumed invalid because of product type mismatch.\n"
                                         "OTP contains" +
                                         productInfoText(info.otp.product) +
                                         "\nwhereas FW contains\nFW info:\n"));
        expected << result.output;
    } else {
        QCOMPARE(result.output, QString::fromUtf8(otpToolOutput));
        expected << deviceInfoText(info) << fwInfoText(info.fw);
    }
    QCOMPARE(checkLines(capture), expected);
}

void TestDeviceCheck::mismatchText()
{
    prepare(otpBlock(30), fwArea(36, "3"));
    DeviceInfo info;
    const ToolResult result = checkDevice(info);

    FwInfo unitFw = info.fw;
    unitFw.valid = true; // the text was taken before the record was marked invalid
    QCOMPARE(result.output, QString::fromUtf8(otpToolOutput) +
                                "FW assumed invalid because of product type mismatch.\n"
                                "OTP containsProductInfo: QUIL (30)\n"
                                "whereas FW contains\n" +
                                fwInfoText(unitFw));
    // Makes sure that the text compared above really names the firmware's type and is not merely
    // equal on both sides.
    QVERIFY(fwInfoText(unitFw).contains("(36)"));
    // The decoded revision stays in info.fw even though the record is invalid; it is
    // info.fwRevision that a mismatch leaves alone.
    QCOMPARE(info.fw.revision, QStringLiteral("3"));
    QVERIFY(!info.fw.valid);
}

void TestDeviceCheck::mismatchKeepsTheEarlierRevision()
{
    prepare(otpBlock(30), fwArea(36, "3"));
    DeviceInfo info;
    // A value set beforehand shows that a mismatch neither overwrites nor clears the field, while
    // the device type is still taken from the OTP.
    info.fwRevision = QStringLiteral("earlier");
    checkDevice(info);
    QCOMPARE(info.fwRevision, QStringLiteral("earlier"));
    QCOMPARE(int(info.deviceType), 30);
}

void TestDeviceCheck::failingOtpRead_data()
{
    QTest::addColumn<QByteArray>("ending");
    QTest::addColumn<int>("exitCode");
    QTest::newRow("a failing OTP read returns the tool's code") << QByteArray("exit 74") << 74;
    // The ending is sourced by the script, so $$ is the script's own process and the runner sees a
    // crash instead of an exit code.
    QTest::newRow("a crashed OTP read returns -1") << QByteArray("kill -SEGV $$") << -1;
}

void TestDeviceCheck::failingOtpRead()
{
    QFETCH(QByteArray, ending);
    QFETCH(int, exitCode);
    // Both files describe a good, matching unit, and the OTP data is copied before the failure.
    // The type staying 0 therefore shows that the tool's ending decides, not the uploaded file.
    prepare(otpBlock(30), fwArea(30, "19"));
    QVERIFY(m_tools->writeFile("otp_msg", "Cannot open DFU device 0483:df11\n"));
    m_tools->script("otp_end", ending);

    DeviceInfo info;
    info.fwRevision = QStringLiteral("untouched");
    MessageCapture capture;
    const ToolResult result = checkDevice(info);

    QCOMPARE(result.exitCode, exitCode);
    QCOMPARE(result.output, QStringLiteral("Cannot open DFU device 0483:df11\n"));
    QVERIFY(!info.valid);
    QCOMPARE(info.fwRevision, QStringLiteral("untouched"));
    QCOMPARE(int(info.deviceType), 0);
    QVERIFY2(!QFile::exists(m_tools->file("fw_runs")), "the FW info was read after a failure");
    QVERIFY(checkLines(capture).isEmpty());
}

void TestDeviceCheck::bothReadsNameTheUnit()
{
    // The FW read fails on purpose: it must still be attempted with the same serial number, and
    // its failure does not change the exit code 0.
    prepare(otpBlock(30), QByteArray(), "74");
    DeviceInfo info;
    MessageCapture capture;
    QCOMPARE(checkDevice(info, QStringLiteral("3276357E3036")).exitCode, 0);
    QCOMPARE(info.serial, QStringLiteral("3276357E3036"));
    const QStringList calls =
        QString::fromUtf8(m_tools->readFile("calls")).split('\n', Qt::SkipEmptyParts);
    // The script logs one line per call, so this fixes the order of the reads as well as their
    // arguments, with -S behind the upload target.
    QCOMPARE(calls, (QStringList{"-d 0483 -a 2 -s 0x1FFF7800:512 -U " +
                                     workdir::path(workdir::uploadedOtp) + " -S 3276357E3036",
                                 "-d 0483 -a 0 -s 0x08000000:2048 -U " +
                                     workdir::path(workdir::uploadedFwInfo) + " -S 3276357E3036"}));
}

// The identity read right before a write, compared with the one the unit was
// announced with: only the very same record lets the write go on.
void TestDeviceCheck::identityReadAgain_data()
{
    QTest::addColumn<QByteArray>("now"); // the OTP block read again
    QTest::addColumn<QString>("reason"); // empty: the same unit

    QByteArray otherBytes = otpBlock(30);
    // Byte 10 lies in the record's last eight bytes, behind the type at offset 4, so the product
    // is still 30 and only the identity bytes differ.
    otherBytes[10] = '\x01';
    QTest::newRow("the same record is the same unit") << otpBlock(30) << QString();
    QTest::newRow("another product is another unit")
        << otpBlock(36) << "it is now a " + typeShortName(36) + ", not a " + typeShortName(30);
    QTest::newRow("a type without catalogue row is another unit")
        << otpBlock(7) << "it is now a unit of type 7, not a " + typeShortName(30);
    QTest::newRow("a blank identity is another unit")
        << QByteArray(512, '\xff') << "its identity is now blank";
    QTest::newRow("other identity bytes are another unit")
        << otherBytes << "its identity bytes have changed";
}

void TestDeviceCheck::identityReadAgain()
{
    QFETCH(QByteArray, now);
    QFETCH(QString, reason);
    prepare(now, erasedFlash);

    OtpInfo read;
    const ToolResult result = readIdentity(read, QStringLiteral("3276357E3036"));
    // The announced identity is decoded straight from bytes, while the other one has come through
    // the tool. The argument order matters below: the reason calls the second one what the unit is
    // now.
    const OtpInfo announced = parseOtpInfo(otpBlock(30));
    QCOMPARE(result.exitCode, 0);
    QCOMPARE(identityMismatch(announced, read), reason);
}

QTEST_GUILESS_MAIN(TestDeviceCheck)
#include "tst_devicecheck.moc"
