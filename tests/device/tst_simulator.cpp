// The device layer driven against the simulator script, one prepared
// configuration at a time, each with its own state directory.

#include "base/workdir.h"
#include "device/discovery.h"
#include "device/selftest.h"
#include "device/simulatorbackend.h"
#include "device/transfers.h"
#include "info/devicecheck.h"
#include "messagecapture.h"
#include "modelfixture.h"

#include <QFile>
#include <QtTest>

namespace {

// Every configuration with a single unit lists serial1; serial2 appears only in two_units, where
// it comes first.
const QString serial1 = QStringLiteral("3276357E3036");
const QString serial2 = QStringLiteral("3574364C3034");
const QString otpFailure = QStringLiteral(
    "dfu-util: dfuse_upload: libusb_control_transfer returned -9 (LIBUSB_ERROR_PIPE)\n");

// One path for both the verification and the size check after it, so the two look at the same
// read-back.
QString readBackPath()
{
    return workdir::path(workdir::uploadedFw);
}

} // namespace

// Each test builds its own ModelFixture and checks isReady() first, so a simulator that could not
// be prepared ends the test with its error text instead of a misleading comparison later. The
// fixture must outlive all calls into the device layer. NoFirmware is passed wherever no image is
// needed; only upgrade() leaves it out.
class TestSimulator : public QObject
{
    Q_OBJECT

private slots:
    void selfTestPassesWithTheSimulator();
    void unknownConfigurationIsReported();

    void listing_data();
    void listing();
    void deviceCheck_data();
    void deviceCheck();
    void firmwareInfoOfTheUnit();
    void upgrade_data();
    void upgrade();
};

// The simulator has to answer with the very banner the build expects. No unit is attached, which
// shows that the self test does not depend on a device.
void TestSimulator::selfTestPassesWithTheSimulator()
{
    ModelFixture sim(ModelFixture::Tool::Simulator, "no_unit", ModelFixture::NoFirmware);
    QVERIFY2(sim.isReady(), qPrintable(sim.errorText()));
    QVERIFY(toolExecutionTest());
}

// A failed setup must leave the earlier configuration in force: after code 64 the listing still
// shows the unit of older_revision.
void TestSimulator::unknownConfigurationIsReported()
{
    ModelFixture sim(ModelFixture::Tool::Simulator, "older_revision", ModelFixture::NoFirmware);
    QVERIFY2(sim.isReady(), qPrintable(sim.errorText()));

    MessageCapture capture;
    QCOMPARE(setupPreparedConfig("no_such_config"), 64);
    // The two blanks before the quoted name belong to the logged text and are compared as they
    // are.
    QCOMPARE(capture.matching("Failed to setup"),
             QStringList{"Failed to setup simulation config  \"no_such_config\" with code 64"});
    QCOMPARE(listDfuDevices().serials, QStringList{serial1});
}

// Status 0 stands for exactly one unit. None and two both give 1, so only the serials tell those
// cases apart.
void TestSimulator::listing_data()
{
    QTest::addColumn<QString>("config");
    QTest::addColumn<int>("status");
    QTest::addColumn<QStringList>("serials");

    QTest::newRow("no unit lists nothing") << "no_unit" << 1 << QStringList();
    // Units with a faulty OTP, flash or read-back are listed like any other, because their faults
    // show only in later transfers.
    for (const char* config :
         {"older_revision", "same_revision", "blank_otp", "other_product", "unknown_type",
          "erased_flash", "otp_read_fails", "readback_differs"}) {
        QTest::addRow("a unit of %s is one unit", config) << config << 0 << QStringList{serial1};
    }
    QTest::newRow("two units are listed last first")
        << "two_units" << 1 << QStringList{serial2, serial1};
}

void TestSimulator::listing()
{
    QFETCH(QString, config);
    QFETCH(int, status);
    QFETCH(QStringList, serials);
    ModelFixture sim(ModelFixture::Tool::Simulator, config, ModelFixture::NoFirmware);
    QVERIFY2(sim.isReady(), qPrintable(sim.errorText()));

    const DfuListing listing = listDfuDevices();
    QCOMPARE(listing.status, status);
    QCOMPARE(listing.serials, serials);
}

// Three results are kept apart: valid tells whether the check could read the device, fwValid
// whether its firmware is accepted, and mismatch whether the output carries the product type
// sentence. A check can end with exit code 0 and still reject the firmware.
void TestSimulator::deviceCheck_data()
{
    QTest::addColumn<QString>("config");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<int>("deviceType");
    QTest::addColumn<QString>("fwRevision");
    QTest::addColumn<bool>("fwValid");
    QTest::addColumn<bool>("mismatch");

    QTest::newRow("an older revision is read with its revision")
        << "older_revision" << 0 << true << 30 << "19" << true << false;
    QTest::newRow("the same revision is read with the embedded revision")
        << "same_revision" << 0 << true << 30 << "24" << true << false;
    QTest::newRow("a blank OTP gives type 0 and a mismatch")
        << "blank_otp" << 0 << true << 0 << "" << false << true;
    QTest::newRow("a unit of type 36 is another product with its own revision")
        << "other_product" << 0 << true << 36 << "12" << true << false;
    // Type 7 is not passed on; it ends as 0, the same value a blank OTP gives.
    QTest::newRow("an unknown type 7 is read as type 0 and a mismatch")
        << "unknown_type" << 0 << true << 0 << "" << false << true;
    // The type comes from the OTP and survives erased flash, so 30 is reported although there is
    // no firmware to compare it with. That too counts as a mismatch.
    QTest::newRow("erased flash keeps the OTP type and gives no revision")
        << "erased_flash" << 0 << true << 30 << "" << false << true;
    // With exit code 74 the remaining columns are the values of an untouched DeviceInfo, and no
    // mismatch is reported, since there is no type to compare.
    QTest::newRow("a failing OTP read is a device error")
        << "otp_read_fails" << 74 << false << 0 << "" << false << false;
    QTest::newRow("two units make the OTP read fail")
        << "two_units" << 74 << false << 0 << "" << false << false;
    QTest::newRow("no unit makes the OTP read fail")
        << "no_unit" << 74 << false << 0 << "" << false << false;
}

void TestSimulator::deviceCheck()
{
    QFETCH(QString, config);
    QFETCH(int, exitCode);
    QFETCH(bool, valid);
    QFETCH(int, deviceType);
    QFETCH(QString, fwRevision);
    QFETCH(bool, fwValid);
    QFETCH(bool, mismatch);
    ModelFixture sim(ModelFixture::Tool::Simulator, config, ModelFixture::NoFirmware);
    QVERIFY2(sim.isReady(), qPrintable(sim.errorText()));

    // Starts out fresh for each row, so the zero and empty values expected after a failure cannot
    // stem from an earlier device.
    DeviceInfo info;
    const ToolResult result = checkDevice(info);

    QCOMPARE(result.exitCode, exitCode);
    QCOMPARE(info.valid, valid);
    QCOMPARE(int(info.deviceType), deviceType);
    QCOMPARE(info.fwRevision, fwRevision);
    QCOMPARE(info.fw.valid, fwValid);
    QCOMPARE(result.output.contains("FW assumed invalid because of product type mismatch."),
             mismatch);
    // Compares the end of the output, line feed included: the tool's own error must be the last
    // thing reported.
    if (config == "otp_read_fails")
        QVERIFY2(result.output.endsWith(otpFailure), qPrintable(result.output));
    if (config == "blank_otp")
        QVERIFY(info.otp.blank);
}

// Reads the firmware information alone, without checkDevice(), so the type 30 seen here is the one
// the firmware names and not the one in the OTP.
void TestSimulator::firmwareInfoOfTheUnit()
{
    ModelFixture sim(ModelFixture::Tool::Simulator, "same_revision", ModelFixture::NoFirmware);
    QVERIFY2(sim.isReady(), qPrintable(sim.errorText()));

    const FwInfo info = uploadFwInfo();
    QVERIFY(info.valid);
    QCOMPARE(int(info.product.type), 30);
    QCOMPARE(info.name, QStringLiteral("Dulo"));
    QCOMPARE(info.revision, QStringLiteral("24"));
    QCOMPARE(info.details.size(), 3);
}

// A row with write set to false goes straight to the verification and shows how the unit compares
// as it stands. Its writeCode stays 0, which keeps the size check at the end of upgrade() active.
void TestSimulator::upgrade_data()
{
    QTest::addColumn<QString>("config");
    QTest::addColumn<bool>("write");
    QTest::addColumn<int>("writeCode");
    QTest::addColumn<bool>("verified");

    QTest::newRow("an older unit is written and verifies") << "older_revision" << true << 0 << true;
    // The write itself reports success; only reading the flash back reveals the wrong byte.
    QTest::newRow("a unit that stores a byte wrongly fails the verification")
        << "readback_differs" << true << 0 << false;
    // Verification compares the flash with the image and pays no attention to the product type.
    QTest::newRow("a unit of another product is overwritten and verifies")
        << "other_product" << true << 0 << true;
    QTest::newRow("a unit with the same revision verifies without a write")
        << "same_revision" << false << 0 << true;
    QTest::newRow("an older unit does not verify before the write")
        << "older_revision" << false << 0 << false;
    QTest::newRow("erased flash does not verify") << "erased_flash" << false << 0 << false;
    // Both steps need exactly one unit. The non-zero code also skips the wait for the unit's
    // return and the size check.
    QTest::newRow("two units refuse the write and do not verify")
        << "two_units" << true << 74 << false;
}

void TestSimulator::upgrade()
{
    QFETCH(QString, config);
    QFETCH(bool, write);
    QFETCH(int, writeCode);
    QFETCH(bool, verified);
    ModelFixture sim(ModelFixture::Tool::Simulator, config);
    QVERIFY2(sim.isReady(), qPrintable(sim.errorText()));
    const QString image = ModelFixture::firmwarePath();

    if (write) {
        // Long enough for the listing below to see the unit gone, even on a busy machine.
        QVERIFY(units::setReturnDelay("1500"));
        // The return delay has to be set before this call, because the write is what makes the
        // unit leave.
        QCOMPARE(downloadFirmware(image), writeCode);
        if (writeCode == 0) {
            // The unit leaves DFU mode after the write and comes back a little later.
            QCOMPARE(listDfuDevices().status, 1);
            // Repeats the listing until the unit is back, for at most 10 seconds, which leaves
            // ample room beyond the 1500 set above.
            QTRY_COMPARE_WITH_TIMEOUT(listDfuDevices().status, 0, 10000);
            DeviceInfo info;
            QCOMPARE(checkDevice(info).exitCode, 0);
            // A unit of another product keeps its OTP type, so the new firmware mismatches.
            const bool otherProduct = config == "other_product";
            QCOMPARE(int(info.deviceType), otherProduct ? 36 : 30);
            // fwRevision is filled only when firmware and OTP type agree, while fw.revision tells
            // what was read. For other_product that gives an empty text beside "24".
            QCOMPARE(info.fwRevision, otherProduct ? QString() : QStringLiteral("24"));
            QCOMPARE(info.fw.revision, QStringLiteral("24"));
        }
    }

    QCOMPARE(uploadAndVerify(image, readBackPath()), verified);
    // The read-back has the length of the image even where the contents differ, as for
    // readback_differs or erased flash, so a failed verification here is not caused by a short
    // read.
    if (writeCode == 0)
        QCOMPARE(fileSizeOrMinusOne(readBackPath()), fileSizeOrMinusOne(image));
}

QTEST_GUILESS_MAIN(TestSimulator)
#include "tst_simulator.moc"
