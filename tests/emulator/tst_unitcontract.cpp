// The contract of the emulated unit: every fault switch and every unit setting of
// emulator/README.md, each checked once, through the real dfu-util as simulator mode runs it
// (the simulator script with --fast-progress over the emulated boot loader).

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include "modelfixture.h"
#include "testfiles.h"

// Runs the real dfu-util against an emulated boot loader and checks how each fault switch or unit
// setting shows up in the exit code, the output, the flash and the files left behind. Each test
// builds its own Bench, prepares units through the kelvaro-unit command, runs a tool through the
// simulator script and then reads the state directory directly. The table test feeds most of the
// checks, and each row names one switch, setting or unit file. Its rows also fill a set of tried
// names, which the last test compares with the list kelvaro-unit prints, so the table has to run
// before it.
QByteArray image();

namespace {

// At 2048 bytes per transfer, a write of this image is one sector erase followed by 8 data blocks.
// The expected flash contents and the minimum times in the table rest on that.
const int sector = 16384; // the image written by the table: one 16 KiB sector

QString unitCommand()
{
    return QStringLiteral(KELVARO_EMULATOR_DIR "/kelvaro-unit");
}

// Adds paths and commands to the model fixture, all tied to this fixture's own state directory, so
// tests do not see each other's units.
class Bench : public ModelBench
{
public:
    // The path is fixed to unit1; a test reaches a second unit with a relative name such as
    // "../unit2/usb_id".
    QString unit(const QString& file) const { return model.statePath() + "/units/unit1/" + file; }
    // Transfer files lie in the state directory itself, and the "io-" prefix keeps them apart from
    // its units and usb entries.
    QString io(const QString& file) const { return model.statePath() + "/io-" + file; }
    // The tests take the presence of this file as the unit being on the bus, and its text as the
    // device number and serial of the current enumeration.
    QString usb(const QString& unitName) const { return model.statePath() + "/usb/" + unitName; }

    // A write of the table's image with leave, in fast mode.
    Run write() const
    {
        writeFile(io("image.bin"), image());
        return tool("download_FW",
                    {"-d", "0483", "-a", "0", "-s", "0x08000000:leave", "-D", io("image.bin")});
    }

    // True while a kelvaro-unit waits to bring back a unit of this state.
    bool returnerRunning() const
    {
        // /proc/<pid>/cmdline ends each argument with a NUL byte, so the needle is built with
        // them. The last NUL keeps a state path from matching a longer one that starts the same
        // way. QByteArray(1, '\0') is needed because a string literal would be cut at its first
        // NUL.
        const QByteArray needle = "kelvaro-unit" + QByteArray(1, '\0') + "return" +
                                  QByteArray(1, '\0') + QFile::encodeName(model.statePath()) +
                                  QByteArray(1, '\0');
        // Entries of /proc that are not process numbers convert to 0 and are skipped.
        for (const QString& pid : QDir("/proc").entryList(QDir::Dirs)) {
            if (pid.toInt() > 0 && readFile("/proc/" + pid + "/cmdline").contains(needle))
                return true;
        }
        return false;
    }

    Run unitCmd(const QStringList& args) const { return run(unitCommand(), args); }
    // The word goes to the simulator script, and args are passed on after its own options. When ms
    // is given it receives the duration of the run.
    Run tool(const QString& word, const QStringList& args, qint64* ms = nullptr) const
    {
        return run(QStringLiteral(KELVARO_SIMULATOR_DIR "/dfu-util_simulator.sh"),
                   QStringList{"--dfu-util-command", word, "--fast-progress"} + args, ms);
    }
};

} // namespace

QByteArray image()
{
    // left() returns the whole file when it is shorter, so the expected flash contents need a
    // firmware.bin of at least 16384 bytes.
    return readFile(KELVARO_PAYLOAD_DIR "/firmware.bin").left(sector);
}

// Qt Test runs the private slots in the order they are declared, on one object. That is how the
// names collected by the table reach the last test.
class TestUnitContract : public QObject
{
    Q_OBJECT

private slots:
    void everySwitchAndSettingHasOneMeaning_data()
    {
        // what: a fault switch, or "set:NAME" for a unit setting, or "file:NAME" for a file of
        // the unit (serial, bcd_device), "no-file:NAME" for a missing one.
        QTest::addColumn<QString>("what");
        // Its meaning follows from "what": the argument of a fault switch (left out when empty),
        // the value of a setting, or the content of a unit file. A "no-file:" row does not use it.
        QTest::addColumn<QByteArray>("argument");
        // Chooses both the simulator's command word and the dfu-util arguments built in the test.
        // A word other than list, upload_OTP or upload_FW is run as a download.
        QTest::addColumn<QString>("word");
        QTest::addColumn<int>("code");
        // err and out are searched for as substrings, so an empty value accepts whatever the tool
        // printed.
        QTest::addColumn<QByteArray>("err");
        QTest::addColumn<QByteArray>("out");
        // old; image; erased; written:N (image up to N, erased after); inverted:N
        QTest::addColumn<QString>("flashAfter");
        // Tells whether the unit's dfu_mode file is still there after the run. The return delay is
        // set to never, so a unit that left cannot be back by then.
        QTest::addColumn<bool>("dfuModeAfter");
        QTest::addColumn<int>("fileSize"); // of the -U file; -1: none
        // Only a lower bound, so a slow machine cannot make a row fail.
        QTest::addColumn<int>("minMs");    // the run takes at least this long

        QTest::newRow("access_denied: a unit that cannot be opened is not listed")
            << "access_denied" << QByteArray() << "list" << 0
            << QByteArray(
                   "Cannot open DFU device 0483:df11 found on devnum 7 (LIBUSB_ERROR_ACCESS)")
            << QByteArray() << "old" << true << -1 << 0;
        // No unit could be opened, so the tool stops before it creates the output file, hence -1
        // and not 0.
        QTest::newRow("access_denied: a unit that cannot be opened is not read")
            << "access_denied" << QByteArray() << "upload_OTP" << 74
            << QByteArray("No DFU capable USB device available") << QByteArray() << "old" << true
            << -1 << 0;
        // The argument is far longer than the run, so the grant cannot come while the tool is
        // listing.
        QTest::newRow("access_late: a unit new in DFU mode cannot be opened before the grant")
            << "access_late" << QByteArray("60000") << "list" << 0
            << QByteArray(
                   "Cannot open DFU device 0483:df11 found on devnum 7 (LIBUSB_ERROR_ACCESS)")
            << QByteArray() << "old" << true << -1 << 0;
        QTest::newRow("access_late 0: once granted, the unit is read as usual")
            << "access_late" << QByteArray("0") << "upload_OTP" << 0 << QByteArray()
            << QByteArray("Upload done.") << "old" << true << 512 << 0;
        // The expected output starts with the end of the tool's progress line, which proves the
        // line break before the text. The file exists but is empty because the first block already
        // fails.
        QTest::newRow("otp_read_fails: the OTP read stalls and its text is a line of its own")
            << "otp_read_fails" << QByteArray("OTP memory locked") << "upload_OTP" << 74
            << QByteArray("LIBUSB_ERROR_PIPE") << QByteArray(" bytes\nOTP memory locked\n") << "old"
            << true << 0 << 0;
        // Blocks end at 2048, 4096 and 6144. The third would pass 5000 and stalls, so 4096 bytes
        // stay in the file.
        QTest::newRow("upload_stall: the whole transfers before the byte count stay in the file")
            << "upload_stall" << QByteArray("5000") << "upload_FW" << 74
            << QByteArray("dfuse_upload: libusb_control_transfer returned -9") << QByteArray()
            << "old" << true << 4096 << 0;
        QTest::newRow("erase_error: the erase fails after the busy poll, the flash is unchanged")
            << "erase_error" << QByteArray() << "download_FW" << 74
            << QByteArray("ERASE_PAGE not correctly executed") << QByteArray() << "old" << true
            << -1 << 0;
        // The argument moves the error to an earlier poll, which changes both the message and the
        // exit code from the row above.
        QTest::newRow("erase_error first: the first poll reports dfuERROR")
            << "erase_error" << QByteArray("first") << "download_FW" << 76
            << QByteArray("Wrong state after command \"ERASE_PAGE\" download") << QByteArray()
            << "old" << true << -1 << 0;
        // Without an argument the error hits offset 0. The erase has already been done by then, so
        // the sector reads 0xFF and not its old contents.
        QTest::newRow("write_error: the first block fails, the sector stays erased")
            << "write_error" << QByteArray() << "download_FW" << 74
            << QByteArray("Failed to write whole chunk: -1 of 2048 bytes") << QByteArray(" failed!")
            << "erased" << true << -1 << 0;
        // 6144 is 3 * 2048, so three blocks are stored and the fourth fails.
        QTest::newRow("write_error 6144: the blocks before the offset stay written")
            << "write_error" << QByteArray("6144") << "download_FW" << 74
            << QByteArray("Failed to write whole chunk") << QByteArray() << "written:6144" << true
            << -1 << 0;
        // The tool still ends with 0 because it does not read back what it wrote; the damage shows
        // only in the flash.
        QTest::newRow("corrupt_write: the byte after the FW info area is stored inverted")
            << "corrupt_write" << QByteArray() << "download_FW" << 0 << QByteArray()
            << QByteArray("File downloaded successfully") << "inverted:2048" << false << -1 << 0;
        QTest::newRow("corrupt_write 0x10: byte 16 is stored inverted")
            << "corrupt_write" << QByteArray("0x10") << "download_FW" << 0 << QByteArray()
            << QByteArray() << "inverted:16" << false << -1 << 0;
        QTest::newRow("vanish_after_leave: the write stands but the leave's status fails")
            << "vanish_after_leave" << QByteArray() << "download_FW" << 74
            << QByteArray("Error during download get_status") << QByteArray() << "image" << false
            << -1 << 0;
        // Two blocks of 2048 bytes use up the 4096, and the third request finds no device.
        QTest::newRow("vanish_after_bytes: a unit pulled during a read-back")
            << "vanish_after_bytes" << QByteArray("4096") << "upload_FW" << 74
            << QByteArray("returned -4 (LIBUSB_ERROR_NO_DEVICE)") << QByteArray() << "old" << false
            << 4096 << 0;
        // The byte limit counts written data too: the first two blocks stand, and the rest of the
        // sector is left erased.
        QTest::newRow("vanish_after_bytes: a unit pulled during a write")
            << "vanish_after_bytes" << QByteArray("4096") << "download_FW" << 74
            << QByteArray("Error during download get_status") << QByteArray() << "written:4096"
            << false << -1 << 0;
        // The minimum time shows that the tool waited for its time-out and did not fail at once.
        QTest::newRow("request_timeout: a request that is never answered times out")
            << "request_timeout" << QByteArray("3") << "upload_OTP" << 74
            << QByteArray("Error during special command \"SET_ADDRESS\" get_status") << QByteArray()
            << "old" << true << 0 << 4500;
        QTest::newRow("start_in_dfu_error: dfu-util clears the error and goes on")
            << "start_in_dfu_error" << QByteArray() << "upload_OTP" << 0 << QByteArray()
            << QByteArray("dfuERROR") << "old" << true << 512 << 0;
        // One 16 KiB erase polls 250 ms and 8 blocks poll 20 ms each, 410 ms together, just above
        // the bound.
        QTest::newRow("slow: realistic write times also in fast mode")
            << "slow" << QByteArray() << "download_FW" << 0 << QByteArray() << QByteArray()
            << "image" << false << -1 << 400;
        // The bound lies well above the 410 ms of the slow row, so an ordinary erase poll cannot
        // satisfy it.
        QTest::newRow("erase_max: the erase poll asks for the datasheet's maximum")
            << "erase_max" << QByteArray() << "download_FW" << 0 << QByteArray() << QByteArray()
            << "image" << false << -1 << 800;
        // Two fifths of the time go to the erase: 16000 * 16384 / 786432 = 333 ms. The rest goes
        // to the blocks: 24000 * 2048 / 733656 = 66 ms, 8 times. That makes 861 ms.
        QTest::newRow("download_ms: a write takes its share of the unit's write time")
            << "set:download_ms" << QByteArray("40000") << "download_FW" << 0 << QByteArray()
            << QByteArray() << "image" << false << -1 << 850;
        QTest::newRow("upload_ms: a read-back takes its share of the unit's read-back time")
            << "set:upload_ms" << QByteArray("100000") << "upload_FW" << 0 << QByteArray()
            << QByteArray() << "old" << true << 8192 << 1000;
        // The type letter g stands for 7, the sum of readable (1), erasable (2) and writeable (4).
        QTest::newRow("bcd_device 0x2100: the older ROM with its own interface strings")
            << "file:bcd_device" << QByteArray("0x2100") << "list" << 0 << QByteArray()
            << QByteArray("ver=2100, devnum=7, cfg=1, intf=0, path=\"1-4\", alt=2, "
                          "name=\"@OTP Memory /0x1FFF7800/01*512 g,01*016 g\"")
            << "old" << true << -1 << 0;
        QTest::newRow("serial: a ROM that sends a constant serial")
            << "file:serial" << QByteArray("STM32FxSTM32") << "list" << 0 << QByteArray()
            << QByteArray("serial=\"STM32FxSTM32\"") << "old" << true << -1 << 0;
        QTest::newRow("usb_id: another vendor's device in DFU mode instead of the unit")
            << "file:usb_id" << QByteArray("1d50:6017") << "list" << 0 << QByteArray()
            << QByteArray("Found DFU: [1d50:6017] ver=2200, devnum=7") << "old" << true << -1 << 0;
        // The test also checks that no "Found DFU" line appears for this row, although the
        // dfu_mode file stays.
        QTest::newRow("runtime: a DFU interface in runtime mode is listed as Runtime")
            << "file:runtime" << QByteArray("0483:5740") << "list" << 0 << QByteArray()
            << QByteArray("Found Runtime: [0483:5740] ver=2200, devnum=7, cfg=1, intf=0, "
                          "path=\"1-4\", alt=0, name=\"UNKNOWN\"")
            << "old" << true << -1 << 0;
        QTest::newRow("no serial: a ROM without a serial string is listed as UNKNOWN")
            << "no-file:serial" << QByteArray() << "list" << 0 << QByteArray()
            << QByteArray("alt=0, name=\"@Internal Flash  /0x08000000/04*016Kg,01*064Kg,"
                          "07*128Kg\", serial=\"UNKNOWN\"")
            << "old" << true << -1 << 0;
    }

    void everySwitchAndSettingHasOneMeaning()
    {
        QFETCH(QString, what);
        QFETCH(QByteArray, argument);
        QFETCH(QString, word);
        QFETCH(int, code);
        QFETCH(QByteArray, err);
        QFETCH(QByteArray, out);
        QFETCH(QString, flashAfter);
        QFETCH(bool, dfuModeAfter);
        QFETCH(int, fileSize);
        QFETCH(int, minMs);

        Bench bench;
        QCOMPARE(bench.unitCmd({"prepare", "older_revision"}).code, 0);
        // Keeps a unit that leaves DFU mode away. Otherwise it could be back before the checks on
        // dfu_mode.
        QCOMPARE(bench.unitCmd({"set", "unit1", "return_delay_ms", "never"}).code, 0);
        // mid() cuts off the prefix: 4 characters for "set:", 5 for "file:" and 8 for "no-file:".
        if (what.startsWith("set:")) {
            QCOMPARE(bench.unitCmd({"set", "unit1", what.mid(4), argument}).code, 0);
        } else if (what.startsWith("file:")) {
            QVERIFY(writeFile(bench.unit(what.mid(5)), argument + '\n'));
        } else if (what.startsWith("no-file:")) {
            QVERIFY(QFile::remove(bench.unit(what.mid(8))));
        } else {
            QStringList args{"fault", "unit1", what};
            if (!argument.isEmpty())
                args << QString::fromLatin1(argument);
            const Run set = bench.unitCmd(args);
            QVERIFY2(set.code == 0, set.err.constData());
        }
        // Taken after the unit is set up and before the tool runs, so a difference found later
        // comes from the tool's run.
        const QByteArray oldFlash = readFile(bench.unit("flash.bin"));
        QVERIFY(writeFile(bench.io("image.bin"), image()));

        const QStringList alt0{"-d", "0483", "-a", "0", "-s"};
        QStringList args;
        if (word == "list")
            args = QStringList{"-d", "0483", "-l"};
        else if (word == "upload_OTP")
            args =
                QStringList{"-d", "0483", "-a", "2", "-s", "0x1FFF7800:512", "-U", bench.io("out")};
        else if (word == "upload_FW")
            args = alt0 + QStringList{"0x08000000:8192", "-U", bench.io("out")};
        else
            args = alt0 + QStringList{"0x08000000:leave", "-D", bench.io("image.bin")};
        qint64 ms = 0;
        const Run r = bench.tool(word, args, &ms);

        // Recorded before the results are checked, so a row that fails is not reported a second
        // time as missing by everySwitchHasARow.
        m_tried << what;
        QCOMPARE(r.code, code);
        QVERIFY2(r.err.contains(err), r.err.constData());
        QVERIFY2(r.out.contains(out), r.out.constData());
        // In these three cases the unit must not be listed as a DFU device, while in the other
        // list rows it must.
        if (word == "list")
            QCOMPARE(r.out.contains("Found DFU"),
                     what != "access_denied" && what != "access_late" && what != "file:runtime");
        QVERIFY2(ms >= minMs, qPrintable(QStringLiteral("%1 ms").arg(ms)));

        const QByteArray flash = readFile(bench.unit("flash.bin"));
        QByteArray expected = oldFlash;
        // The number after the colon, 6144 for "written:6144". Values without a colon give 0,
        // which their branches do not use.
        const int at = flashAfter.section(':', 1).toInt();
        if (flashAfter == "image") {
            // The flash beyond the first sector must stay as it was, here and in the branches
            // below.
            expected = image() + oldFlash.mid(sector);
        } else if (flashAfter == "erased") {
            expected = QByteArray(sector, '\xff') + oldFlash.mid(sector);
        } else if (flashAfter.startsWith("written:")) {
            // For 6144 this is 6144 bytes of the image, 10240 bytes of 0xFF and then the old
            // contents.
            expected = image().left(at) + QByteArray(sector - at, '\xff') + oldFlash.mid(sector);
        } else if (flashAfter.startsWith("inverted:")) {
            expected = image() + oldFlash.mid(sector);
            // The operand of ~ is promoted to int, so the result is cast back to one byte.
            expected[at] = char(~expected[at]);
        }
        // Compared first because a wrong length is then reported with both numbers.
        QCOMPARE(flash.size(), expected.size());
        QVERIFY(flash == expected);
        QCOMPARE(QFile::exists(bench.unit("dfu_mode")), dfuModeAfter);
        QCOMPARE(QFile::exists(bench.io("out")), fileSize >= 0);
        if (fileSize >= 0)
            QCOMPARE(readFile(bench.io("out")).size(), fileSize);
    }

    // After the leave the unit runs its new firmware; it shows up in DFU mode again after
    // its return delay on its own (no tool runs meanwhile), as a new enumeration.
    void aUnitComesBackOnItsOwnWithANewDeviceNumber()
    {
        Bench bench;
        QCOMPARE(bench.unitCmd({"prepare", "older_revision"}).code, 0);
        QCOMPARE(readFile(bench.usb("unit1")), QByteArray("devnum=7 serial=3276357E3036\n"));
        QCOMPARE(bench.unitCmd({"set", "unit1", "return_delay_ms", "500"}).code, 0);
        QCOMPARE(bench.write().code, 0);
        // The unit must be seen to leave first; otherwise the wait below could succeed on its
        // first enumeration.
        QVERIFY(!QFile::exists(bench.usb("unit1")));
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(bench.usb("unit1")), 10000);
        // The same serial with the next device number means the same unit, enumerated again.
        QCOMPARE(readFile(bench.usb("unit1")), QByteArray("devnum=8 serial=3276357E3036\n"));
        // The background process may outlive the moment the usb file appears, so its end is
        // awaited before the listing.
        QTRY_VERIFY(!bench.returnerRunning());
        const Run list = bench.tool("list", {"-d", "0483", "-l"});
        QVERIFY2(list.out.contains("devnum=8, cfg=1, intf=0, path=\"1-4\", alt=0"),
                 list.out.constData());
    }

    void aUnitSetToNeverReturnsOnlyWhenPlugged()
    {
        Bench bench;
        QCOMPARE(bench.unitCmd({"prepare", "older_revision"}).code, 0);
        QCOMPARE(bench.unitCmd({"set", "unit1", "return_delay_ms", "never"}).code, 0);
        QCOMPARE(bench.write().code, 0);
        QVERIFY(!QFile::exists(bench.unit("return_at")));
        QVERIFY(!bench.returnerRunning());
        // Listing must not bring the unit back either, so this runs before the plug.
        QVERIFY(!bench.tool("list", {"-d", "0483", "-l"}).out.contains("Found DFU"));
        QCOMPARE(bench.unitCmd({"plug", "unit1"}).code, 0);
        QVERIFY(QFile::exists(bench.usb("unit1")));
        QVERIFY(bench.tool("list", {"-d", "0483", "-l"}).out.contains("devnum=8"));
    }

    // A unit swapped while the old one is away is not brought back by the old one's return.
    void aReturnLeavesASwappedUnitAlone()
    {
        Bench bench;
        QCOMPARE(bench.unitCmd({"prepare", "older_revision"}).code, 0);
        QCOMPARE(bench.unitCmd({"set", "unit1", "return_delay_ms", "300"}).code, 0);
        QCOMPARE(bench.write().code, 0);
        QCOMPARE(bench.unitCmd({"prepare", "same_revision"}).code, 0);
        // The new unit is taken off the bus so that a return acting on it by mistake would show.
        // If it stayed plugged in, its presence would prove nothing.
        QCOMPARE(bench.unitCmd({"unplug", "unit1"}).code, 0);
        // The checks below count only after the old unit's return has run out; earlier, they would
        // pass simply because nothing had happened yet.
        QTRY_VERIFY_WITH_TIMEOUT(!bench.returnerRunning(), 10000);
        QVERIFY(!QFile::exists(bench.usb("unit1")));
        QVERIFY(!QFile::exists(bench.unit("dfu_mode")));
    }

    // Another vendor's DFU device beside the unit: "-d 0483" does not restrict devices that
    // are in DFU mode already, so the tool finds two and refuses to read either.
    void aForeignDeviceBesideTheUnit()
    {
        Bench bench;
        QCOMPARE(bench.unitCmd({"prepare", "two_units"}).code, 0);
        QVERIFY(writeFile(bench.unit("../unit2/usb_id"), "1d50:6017\n"));
        const Run list = bench.tool("list", {"-d", "0483", "-l"});
        // Each device is listed once for each of its four alternate settings.
        QCOMPARE(list.out.count("Found DFU: [1d50:6017]"), 4);
        QCOMPARE(list.out.count("Found DFU: [0483:df11]"), 4);
        const Run read = bench.tool(
            "upload_OTP", {"-d", "0483", "-a", "2", "-s", "0x1FFF7800:512", "-U", bench.io("otp")});
        QCOMPARE(read.code, 74);
        QVERIFY2(read.err.contains("More than one DFU capable USB device found"),
                 read.err.constData());
    }

    // The boot loader keeps its DFU state between tool runs: a run killed while the unit is
    // busy with an erase leaves the next run to meet the unfinished transfer.
    void aKilledRunLeavesItsStateToTheNextRun()
    {
        Bench bench;
        QCOMPARE(bench.unitCmd({"prepare", "older_revision"}).code, 0);
        // an erase poll of about 16 s: the tool sleeps in it
        QCOMPARE(bench.unitCmd({"set", "unit1", "download_ms", "2000000"}).code, 0);
        QVERIFY(writeFile(bench.io("image.bin"), image()));
        // Started directly because tool() returns only when the run is over, and this one has to
        // be killed midway.
        QProcess p;
        p.setProcessEnvironment(bench.env);
        p.start(QStringLiteral(KELVARO_SIMULATOR_DIR "/dfu-util_simulator.sh"),
                {"--dfu-util-command", "download_FW", "--fast-progress", "-d", "0483", "-a", "0",
                 "-s", "0x08000000:leave", "-D", bench.io("image.bin")});
        QVERIFY(p.waitForStarted());
        // state 4: dfuDNBUSY, the erase command executed and the tool waiting out its poll
        QTRY_VERIFY_WITH_TIMEOUT(readFile(bench.unit("dfu_state")).startsWith("4 0 0 "), 20000);
        // The poll lasts 800000 * 16384 / 786432 = 16666 ms, so the kill falls well inside it.
        // SIGKILL cannot be caught, so the killed process gets no chance to clean up.
        p.kill();
        QVERIFY(p.waitForFinished(10000));

        const Run next = bench.tool(
            "upload_OTP", {"-d", "0483", "-a", "2", "-s", "0x1FFF7800:512", "-U", bench.io("otp")});
        QCOMPARE(next.code, 0);
        QVERIFY2(next.out.contains("Aborting previous incomplete transfer"), next.out.constData());
        // The run before has returned the boot loader to idle, so this one has nothing to abort.
        // It writes to another file because dfu-util does not overwrite an existing upload file.
        QVERIFY(!bench
                     .tool("upload_OTP", {"-d", "0483", "-a", "2", "-s", "0x1FFF7800:512", "-U",
                                          bench.io("otp2")})
                     .out.contains("Aborting"));
    }

    // Every switch kelvaro-unit knows has a row in the table above (which runs first).
    void everySwitchHasARow()
    {
        // The set is empty when this test is run on its own, and then each switch would look
        // untested.
        if (m_tried.isEmpty())
            QSKIP("runs after the whole table");
        Bench bench;
        const Run r = bench.unitCmd({"faults"});
        QCOMPARE(r.code, 0);
        // The first word of each line is the switch's name. The piece after the last line break is
        // empty and is passed over.
        for (const QByteArray& line : r.out.split('\n')) {
            const QString name = QString::fromLatin1(line.split(' ').first());
            QVERIFY2(name.isEmpty() || m_tried.contains(name),
                     qPrintable(name + " has no row in the contract table"));
        }
        QCOMPARE(bench.unitCmd({"prepare", "older_revision"}).code, 0);
        // An unknown name must be refused; otherwise a misspelt switch in the table would run
        // without its fault.
        QCOMPARE(bench.unitCmd({"fault", "unit1", "no_such_switch"}).code, 64);
    }

private:
    // Holds the "what" column as written, so "set:" and "file:" entries are in it too; they do not
    // match a bare switch name.
    QSet<QString> m_tried;
};

// Needs no display, but still provides the application object and event loop that the timed waits
// use.
QTEST_GUILESS_MAIN(TestUnitContract)
#include "tst_unitcontract.moc"
