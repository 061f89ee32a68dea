// The simulator script, driven as the program drives it: started directly with a
// command word and dfu-util's own arguments, each test with its own state directory.

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include "modelfixture.h"
#include "progressbars.h"
#include "testfiles.h"
#include "unitstate.h"

#include <atomic>
#include <thread>

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A listing prints one such line per alternate setting, so one unit matches several times;
// listedSerials() folds those matches into one entry.
const QString lineRx = QStringLiteral("^Found DFU: \\[0483:df11\\] ver=2200");
// The capture takes hexadecimal digits in either case and leaves their case as printed, so
// comparing a serial afterwards is case-sensitive.
const QString serialRx = QStringLiteral("serial=\"([0-9a-fA-F]+)\"");

// The list ends with -U, which takes a file name, so a caller has to append the output path as the
// very next argument. fwInfoRead and flashRead() end the same way, and fwWrite ends with -D and
// needs the input path.
const QStringList otpRead = {"-d", "0483", "-a", "2", "-s", "0x1FFF7800:512", "-U"};
const QStringList fwInfoRead = {"-d", "0483", "-a", "0", "-s", "0x08000000:2048", "-U"};
// The "leave" modifier makes the tool send a leave request after the download. Tests that expect
// the unit to drop out of DFU mode depend on it; aWriteWithoutLeaveStaysInDfuMode() passes a bare
// address instead.
const QStringList fwWrite = {"-d", "0483", "-a", "0", "-s", "0x08000000:leave", "-D"};
const QStringList listing = {"-d", "0483", "-l"};

// Size in bytes of the embedded firmware.bin. sameRevisionFlashIsTheEmbeddedImage() checks it
// against the file, and the download test repeats the number in its expected text, so a new
// payload needs both changed.
const int imageSize = 733656;

// Arguments for reading the flash from its start; flashRead(300) gives "0x08000000:300" as the
// address and length. The output path still has to be appended.
QStringList flashRead(int bytes)
{
    return {"-d", "0483", "-a", "0", "-s", QStringLiteral("0x08000000:%1").arg(bytes), "-U"};
}

QString embeddedImage()
{
    return QStringLiteral(KELVARO_PAYLOAD_DIR "/firmware.bin");
}

// The text that starts stdout once a call has got past the script's argument checks. Tests compare
// it byte for byte, so its trailing newlines count.
QByteArray banner()
{
    return readFile(KELVARO_SOURCE_DIR "/src/device/expected_banner_linux.txt");
}

// One simulated bench: a private state directory and the script run against it.
class Bench : public ModelBench
{
public:
    Bench() { QVERIFY2(model.isReady(), qPrintable(model.errorText())); }

    // A unit is a directory, and tests reach into it directly: they read flash.bin, remove
    // dfu_mode, or write return_at, return_delay_ms, download_ms and files under faults/ to steer
    // the next command.
    QString unit(const QString& name = QStringLiteral("unit1")) const
    {
        return model.statePath() + QStringLiteral("/units/") + name;
    }
    // Gives a path without creating the file. That matters for -U, which refuses a file that
    // already exists, so two successful reads in one test need two names.
    QString file(const QString& name) const
    {
        return model.statePath() + QStringLiteral("/io/") + name;
    }

    // Starts the script without waiting for it.
    void start(QProcess& p, const QStringList& args) const
    {
        // The output directory has to exist before the script runs, because a -U path in a missing
        // directory fails with code 73.
        QDir().mkpath(model.statePath() + QStringLiteral("/io"));
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(KELVARO_SIMULATOR_DIR "/dfu-util_simulator.sh"), args);
    }

    // Blocks until the script has ended and returns its exit code, stdout and stderr. A test that
    // has to act while the script is running uses start() instead.
    Run script(const QStringList& args) const
    {
        QDir().mkpath(model.statePath() + QStringLiteral("/io"));
        return run(QStringLiteral(KELVARO_SIMULATOR_DIR "/dfu-util_simulator.sh"), args);
    }

    // A dfu-util operation with fast timings, as the tests' fixtures run it.
    Run tool(const QString& word, const QStringList& args) const
    {
        // The switch goes between the command word and dfu-util's own arguments. Tests of the
        // realistic timings or of malformed calls go through script() so that it is not added for
        // them.
        return script(QStringList{"--dfu-util-command", word, "--fast-progress"} + args);
    }

    // Reports failure through its result instead of a QVERIFY, so it can also be called from a
    // second thread, as aSwapIsNeverSeenHalfDone() does. The units of the earlier configuration
    // are replaced.
    bool setup(const QString& config, const QString& serial = QString()) const
    {
        QStringList args{"--dfu-util-command", "setup_prepared_config", config};
        // Without a serial the argument is left out entirely and the prepared one stays, which is
        // 3276357E3036 for unit1. With two_units a given serial goes to unit1; unit2 keeps
        // 3574364C3034.
        if (!serial.isEmpty())
            args << serial;
        const Run r = script(args);
        if (r.code != 0)
            qWarning() << "setup_prepared_config" << config << r.code << r.err;
        return r.code == 0;
    }

    // Serial numbers of the listed units, in listing order (one per unit).
    QStringList listedSerials() const
    {
        // The exit code does not enter the result. A test that cares about it calls tool() with
        // the same arguments and checks the code itself.
        const Run r = tool("list", listing);
        QStringList serials;
        const QRegularExpression line(lineRx), serial(serialRx);
        for (const QByteArray& l : r.out.split('\n')) {
            // Skips the banner, the empty piece after the last newline and other text that is not
            // a unit's line.
            if (!line.match(QString::fromUtf8(l)).hasMatch())
                continue;
            const QString s = serial.match(QString::fromUtf8(l)).captured(1);
            // Compares with the last entry alone, which keeps the listing order and relies on a
            // unit's lines standing together: eight lines from two units become two entries.
            if (serials.isEmpty() || serials.last() != s)
                serials << s;
        }
        return serials;
    }
};

} // namespace

// Qt Test runs each private slot as a test. A slot ending in _data fills a table, and the slot of
// the same name runs once per row. The class has no fields, and each test builds its own Bench, so
// tests and rows do not depend on what ran before them.
class TestSimulatorScript : public QObject
{
    Q_OBJECT

private slots:
    void listingShowsFourLinesPerUnitInDfuMode_data()
    {
        QTest::addColumn<QString>("config");
        QTest::addColumn<QStringList>("serials");
        const QStringList one{"3276357E3036"};
        // An empty serial list makes the test expect nothing at all after the banner, still with
        // exit code 0.
        QTest::newRow("no unit: the banner only") << "no_unit" << QStringList();
        // Faults and firmware contents must not alter the listing, so these eight configurations
        // share one expected serial.
        for (const char* c : {"older_revision", "same_revision", "blank_otp", "other_product",
                              "unknown_type", "erased_flash", "otp_read_fails", "readback_differs"})
            QTest::newRow(qPrintable(QStringLiteral("%1: one unit").arg(c))) << c << one;
        // The order is part of the expectation: unit2's serial comes before unit1's, and the test
        // indexes the list by position.
        QTest::newRow("two units: the second one is listed first")
            << "two_units" << QStringList{"3574364C3034", "3276357E3036"};
    }

    void listingShowsFourLinesPerUnitInDfuMode()
    {
        QFETCH(QString, config);
        QFETCH(QStringList, serials);
        Bench bench;
        QVERIFY(bench.setup(config));

        const Run r = bench.tool("list", listing);
        QCOMPARE(r.code, 0);
        QVERIFY(r.out.startsWith(banner()));

        // Cutting the banner off first makes the rest countable. Each line ends in a newline, so
        // splitting yields one extra, empty piece: 9 pieces for two units, 1 for none.
        const QList<QByteArray> lines = r.out.mid(banner().size()).split('\n');
        // This has to hold before the loop below, which indexes the pieces without a check of its
        // own.
        QCOMPARE(lines.size(), 4 * serials.size() + 1);
        QVERIFY(lines.last().isEmpty());
        const QRegularExpression line(lineRx), serial(serialRx);
        for (int i = 0; i < 4 * serials.size(); ++i) {
            const QString text = QString::fromUtf8(lines[i]);
            QVERIFY2(line.match(text).hasMatch(), qPrintable(text));
            QCOMPARE(serial.match(text).captured(1), serials[i / 4]);
            QVERIFY2(text.contains(QStringLiteral(", alt=%1, ").arg(3 - i % 4)), qPrintable(text));
        }
    }

    // Compares the whole output as one text, so spacing, order and field names are fixed along
    // with the values. The double space after "Option Bytes" and "Internal Flash" belongs to the
    // names.
    void listingLinesHaveTheBootLoadersInterfaces()
    {
        Bench bench;
        QVERIFY(bench.setup("older_revision"));
        const Run r = bench.tool("list", listing);
        const QByteArray prefix =
            "Found DFU: [0483:df11] ver=2200, devnum=7, cfg=1, intf=0, path=\"1-4\", ";
        // The memory layouts in the names bound what can be read. For the flash, 4 x 16 KiB + 64
        // KiB + 7 x 128 KiB make 1 MiB, so it ends just before 0x08100000; the test of a read
        // beyond the end builds on that.
        const QByteArray expected =
            prefix +
            "alt=3, name=\"@Device Feature/0xFFFF0000/01*004 e\", serial=\"3276357E3036\"\n" +
            prefix +
            "alt=2, name=\"@OTP Memory /0x1FFF7800/01*512 e,01*016 e\", serial=\"3276357E3036\"\n" +
            prefix +
            "alt=1, name=\"@Option Bytes  /0x1FFFC000/01*016 e\", serial=\"3276357E3036\"\n" +
            prefix +
            "alt=0, name=\"@Internal Flash  /0x08000000/04*016Kg,01*064Kg,07*128Kg\", "
            "serial=\"3276357E3036\"\n";
        QCOMPARE(r.out, banner() + expected);
        QCOMPARE(r.err, QByteArray());
    }

    // Checks the banner twice: against the text in the source tree and against the dfu-util
    // installed on the machine. An update of that tool with a different banner therefore fails
    // here first.
    void versionPrintsTheCarriedToolsBanner()
    {
        Bench bench;
        const Run r = bench.script({"--dfu-util-command", "version", "-V"});
        QCOMPARE(r.code, 0);
        QCOMPARE(r.out, banner());
        // Keeps the comparison above from passing on two empty texts, which would happen if the
        // banner file could not be read and the script printed nothing.
        QCOMPARE(r.out.size(), 262);
        QCOMPARE(r.err, QByteArray());

        // A missing dfu-util fails the test instead of skipping it, so the comparison with the
        // real tool cannot drop out unnoticed.
        const QString dfuUtil = QStandardPaths::findExecutable("dfu-util");
        QVERIFY2(!dfuUtil.isEmpty(), "dfu-util is needed to build the program");
        QProcess real;
        real.start(dfuUtil, {"-V"});
        QVERIFY(real.waitForFinished(10000));
        QCOMPARE(r.out, real.readAllStandardOutput());
    }

    void aFreshStateStartsWithAnOlderRevision()
    {
        Bench bench;
        // No setup() comes before this, so the listing itself has to create the state and its
        // default unit. Adding a setup() would take away what is being tested.
        QCOMPARE(bench.listedSerials(), QStringList{"3276357E3036"});
        QCOMPARE(readFile(bench.state() + "/config"), QByteArray("older_revision\n"));
        QCOMPARE(bench.tool("upload_FW", fwInfoRead + QStringList{bench.file("fw")}).code, 0);
        // The FW info block starts at offset 428 of the flash and its revision text lies 40 bytes
        // into it, hence offset 468.
        QCOMPARE(textField(readFile(bench.file("fw")), 428 + 40), QByteArray("19"));
    }

    void preparedUnitsCarryTheirIdentity_data()
    {
        QTest::addColumn<QString>("config");
        QTest::addColumn<int>("otpType"); // -1: blank OTP block
        QTest::addColumn<int>("fwType");  // -1: no FW info block (erased flash)
        QTest::addColumn<QByteArray>("fwName");
        QTest::addColumn<QByteArray>("fwRevision");
        QTest::newRow("older revision: type 30 with revision 19")
            << "older_revision" << 30 << 30 << QByteArray("Dulo") << QByteArray("19");
        QTest::newRow("same revision: type 30 with the embedded revision 24")
            << "same_revision" << 30 << 30 << QByteArray("Dulo") << QByteArray("24");
        QTest::newRow("blank OTP: every OTP byte erased")
            << "blank_otp" << -1 << 30 << QByteArray("Dulo") << QByteArray("19");
        QTest::newRow("other product: type 36 in OTP and firmware")
            << "other_product" << 36 << 36 << QByteArray("Pirn") << QByteArray("12");
        // The OTP type and the firmware type are independent: this unit reports 7 in OTP while its
        // firmware still says 30.
        QTest::newRow("unknown type: OTP type byte 7")
            << "unknown_type" << 7 << 30 << QByteArray("Dulo") << QByteArray("19");
        QTest::newRow("erased flash: type 30 without firmware")
            << "erased_flash" << 30 << -1 << QByteArray() << QByteArray();
    }

    // Reads both memories through the script, as the program would, and then checks the raw bytes.
    // The -1 values of the table switch a whole memory to the expectation that it is erased.
    void preparedUnitsCarryTheirIdentity()
    {
        QFETCH(QString, config);
        QFETCH(int, otpType);
        QFETCH(int, fwType);
        QFETCH(QByteArray, fwName);
        QFETCH(QByteArray, fwRevision);
        Bench bench;
        QVERIFY(bench.setup(config));

        const Run otp = bench.tool("upload_OTP", otpRead + QStringList{bench.file("otp")});
        QCOMPARE(otp.code, 0);
        QVERIFY(otp.out.endsWith("Upload done.\n"));
        const QByteArray block = readFile(bench.file("otp"));
        QCOMPARE(block.size(), 512);
        if (otpType < 0) {
            // Erased memory reads as 0xFF, so a blank block is 512 such bytes and not an empty or
            // short file.
            QCOMPARE(block, QByteArray(512, '\xff'));
        } else {
            // The block opens with four fixed bytes, then the type, then three erased bytes; type
            // 36 gives 0x24 in byte 4. Bytes 8 to 15 are left out of the comparison.
            QCOMPARE(block.left(8),
                     QByteArray("\x11\x47\x23\x01", 4) + char(otpType) + QByteArray(3, '\xff'));
            QCOMPARE(block.mid(16), QByteArray(496, '\xff'));
        }

        const Run fw = bench.tool("upload_FW", fwInfoRead + QStringList{bench.file("fw")});
        QCOMPARE(fw.code, 0);
        const QByteArray info = readFile(bench.file("fw"));
        QCOMPARE(info.size(), 2048);
        if (fwType < 0) {
            QCOMPARE(info, QByteArray(2048, '\xff'));
        } else {
            // indexOf() returns the first match, so this also proves that the marker does not
            // occur earlier in the flash, where a search from the start would stop too soon.
            QCOMPARE(info.indexOf(QByteArray("\x12\x47\x23\x01", 4)), 428);
            QCOMPARE(info.indexOf(QByteArray("\x13\x47\x23\x01", 4)), 692);
            // The type byte follows the four marker bytes, at 428 + 4. The cast to quint8 keeps a
            // value above 127 from turning negative where char is signed.
            QCOMPARE(int(quint8(info[432])), fwType);
            // Name and revision sit 8 and 40 bytes into the info block, counted from its marker.
            QCOMPARE(textField(info, 428 + 8), fwName);
            QCOMPARE(textField(info, 428 + 40), fwRevision);
        }
    }

    void sameRevisionFlashIsTheEmbeddedImage()
    {
        Bench bench;
        QVERIFY(bench.setup("same_revision"));
        const Run r = bench.tool("upload_FW", flashRead(imageSize) + QStringList{bench.file("fw")});
        QCOMPARE(r.code, 0);
        const QByteArray image = readFile(embeddedImage());
        // Ties the imageSize constant to the real payload. If they differ, this line fails with
        // both sizes before the content is compared.
        QCOMPARE(image.size(), imageSize);
        QVERIFY(readFile(bench.file("fw")) == image);
    }

    void flashReadsGiveTheRequestedBytes_data()
    {
        QTest::addColumn<QString>("config");
        QTest::addColumn<int>("bytes");
        QTest::newRow("the FW info area") << "older_revision" << 2048;
        QTest::newRow("a range that ends inside a transfer") << "older_revision" << 300;
        // The length runs 5000 bytes past the image but stays inside the 1 MiB flash, so the read
        // has to succeed and be padded.
        QTest::newRow("more than the stored image reads 0xFF beyond it")
            << "older_revision" << imageSize + 5000;
        QTest::newRow("erased flash reads 0xFF") << "erased_flash" << 10000;
    }

    void flashReadsGiveTheRequestedBytes()
    {
        QFETCH(QString, config);
        QFETCH(int, bytes);
        Bench bench;
        QVERIFY(bench.setup(config));
        const QByteArray flash = readFile(bench.unit() + "/flash.bin");

        const Run r = bench.tool("upload_FW", flashRead(bytes) + QStringList{bench.file("fw")});
        QCOMPARE(r.code, 0);
        const QByteArray got = readFile(bench.file("fw"));
        QCOMPARE(got.size(), bytes);
        // left() returns the whole array when fewer bytes are stored than requested, and the
        // padding covers the difference. With 733656 stored bytes, a request for 738656 gets 5000
        // bytes of 0xFF; a request for 300 gets none, because qMax() stops the count at 0.
        const QByteArray expected =
            flash.left(bytes) + QByteArray(qMax(0, bytes - flash.size()), '\xff');
        QVERIFY(got == expected);
        // The final progress line has to name the exact number of bytes, also when the last
        // transfer is a partial one.
        QVERIFY2(r.out.endsWith(QByteArray::number(bytes) + " bytes\nUpload done.\n"),
                 r.out.right(120).constData());
    }

    void readsRefuseAnExistingFile_data()
    {
        QTest::addColumn<QString>("word");
        QTest::addColumn<QStringList>("args");
        QTest::newRow("OTP read") << "upload_OTP" << otpRead;
        QTest::newRow("FW info read") << "upload_FW" << fwInfoRead;
    }

    void readsRefuseAnExistingFile()
    {
        QFETCH(QString, word);
        QFETCH(QStringList, args);
        Bench bench;
        QVERIFY(bench.setup("older_revision"));
        QDir().mkpath(bench.state() + "/io");
        QVERIFY(writeFile(bench.file("old"), "stale"));

        const Run r = bench.tool(word, args + QStringList{bench.file("old")});
        // The exit codes checked in this class are those of sysexits.h: 64 for wrong usage, 66 for
        // missing input, 73 for an output that cannot be created, 74 for an input/output error and
        // 77 for missing permission.
        QCOMPARE(r.code, 73);
        QVERIFY2(r.err.contains("Cannot open file " + bench.file("old").toUtf8() +
                                " for writing: File exists"),
                 r.err.constData());
        // The old content has to survive the refusal, so the file may not be truncated before its
        // existence is noticed.
        QCOMPARE(readFile(bench.file("old")), QByteArray("stale"));
    }

    void otpReadFailureReportsTheFaultsText_data()
    {
        QTest::addColumn<QByteArray>("message");
        QTest::newRow("the prepared message") << QByteArray();
        QTest::newRow("a message of the test's own") << QByteArray("OTP memory locked\n");
    }

    // The fault is switched on by a file whose content is the message to print. The first row uses
    // the text that the configuration wrote; the second overwrites it to show that the file is
    // read at the time of the call.
    void otpReadFailureReportsTheFaultsText()
    {
        QFETCH(QByteArray, message);
        Bench bench;
        QVERIFY(bench.setup("otp_read_fails"));
        const QString fault = bench.unit() + "/faults/otp_read_fails";
        if (message.isEmpty())
            message = readFile(fault);
        else
            QVERIFY(writeFile(fault, message));
        // An empty message would be contained in any output, and the check of the output below
        // would prove nothing.
        QVERIFY(!message.isEmpty());

        const Run r = bench.tool("upload_OTP", otpRead + QStringList{bench.file("otp")});
        QCOMPARE(r.code, 74);
        QVERIFY(r.out.startsWith(banner()));
        // The fault's text is expected on stdout, behind the banner, and not on stderr like the
        // tool's other errors.
        QVERIFY2(r.out.contains(message), r.out.constData());
        QCOMPARE(readFile(bench.file("otp")), QByteArray());

        // Only the OTP read fails; the flash is readable.
        QCOMPARE(bench.tool("upload_FW", fwInfoRead + QStringList{bench.file("fw")}).code, 0);
    }

    void aWriteLeavesDfuModeAndTheUnitReturnsWithTheNewFirmware()
    {
        Bench bench;
        QVERIFY(bench.setup("older_revision"));
        // The delay has to be set before the write, since the write turns it into the time in
        // return_at. It is long enough to see the unit away and short enough to wait for.
        QVERIFY(writeFile(bench.unit() + "/return_delay_ms", "1500\n"));

        const Run w = bench.tool("download_FW", fwWrite + QStringList{embeddedImage()});
        QCOMPARE(w.code, 0);
        QVERIFY(w.out.startsWith(banner()));
        QVERIFY2(w.out.contains("Downloading element to address = 0x08000000, size = 733656\n"),
                 w.out.constData());
        // The leave request comes after the download is complete, so this ending shows both that
        // the image was stored and that the unit was told to restart.
        QVERIFY(
            w.out.endsWith("Download done.\nFile downloaded successfully\n"
                           "Submitting leave request...\nTransitioning to dfuMANIFEST state\n"));
        QVERIFY(readFile(bench.unit() + "/flash.bin") == readFile(embeddedImage()));

        // This listing and the read after it have to start before the 1500 ms are over. Work added
        // between the write and these two lines could let the unit come back first.
        QCOMPARE(bench.listedSerials(), QStringList());
        QCOMPARE(bench.tool("upload_OTP", otpRead + QStringList{bench.file("otp")}).code, 74);

        // The macro evaluates the expression again on each try, so each one runs a new listing.
        // That is what brings the unit back, because due units return when a command starts.
        QTRY_COMPARE_WITH_TIMEOUT(bench.listedSerials(), QStringList{"3276357E3036"}, 20000);
        // The return consumes the file. Had it stayed, the unit would be back in DFU mode with a
        // return still pending.
        QVERIFY(!QFile::exists(bench.unit() + "/return_at"));
        const Run r = bench.tool("upload_FW", flashRead(imageSize) + QStringList{bench.file("fw")});
        QCOMPARE(r.code, 0);
        QVERIFY(readFile(bench.file("fw")) == readFile(embeddedImage()));
    }

    void aWriteWithoutLeaveStaysInDfuMode()
    {
        Bench bench;
        QVERIFY(bench.setup("older_revision"));
        // The address has no ":leave", so the download ends without a leave request and the unit
        // can be listed at once, with no delay to wait for.
        const Run w = bench.tool(
            "download_FW", {"-d", "0483", "-a", "0", "-s", "0x08000000", "-D", embeddedImage()});
        QCOMPARE(w.code, 0);
        QVERIFY(!w.out.contains("leave"));
        QCOMPARE(bench.listedSerials(), QStringList{"3276357E3036"});
    }

    void writesStoreTheImageWithoutAValidSuffix_data()
    {
        QTest::addColumn<QString>("suffix"); // none, valid, broken
        QTest::addColumn<QByteArray>("warning");
        QTest::newRow("a raw image is stored whole")
            << "none" << QByteArray("Warning: Invalid DFU suffix signature");
        QTest::newRow("a valid DFU 1.0 suffix is not stored") << "valid" << QByteArray();
        QTest::newRow("a suffix with a wrong CRC is stored as part of the image")
            << "broken" << QByteArray("Warning: DFU suffix CRC does not match");
    }

    // Builds the input file for each row together with the bytes that should end up in the flash,
    // then compares the reported size, the warnings and the stored file with them.
    void writesStoreTheImageWithoutAValidSuffix()
    {
        QFETCH(QString, suffix);
        QFETCH(QByteArray, warning);
        Bench bench;
        QVERIFY(bench.setup("older_revision"));
        QDir().mkpath(bench.state() + "/io");
        const QByteArray image = readFile(embeddedImage());
        const QString file = bench.file("image.bin");
        // dfu-suffix changes its file in place, so it works on a copy and the payload used by the
        // other tests stays as it is.
        QVERIFY(QFile::copy(embeddedImage(), file));
        QByteArray expected = image;
        if (suffix != "none") {
            const QString tool = QStandardPaths::findExecutable("dfu-suffix");
            QVERIFY2(!tool.isEmpty(), "dfu-suffix (Debian package dfu-util) is needed");
            QCOMPARE(
                QProcess::execute(tool, {"-a", file, "-v", "0483", "-p", "df11", "-S", "0100"}), 0);
            expected = readFile(file);
            // A DFU suffix is 16 bytes long, so the file grows from 733656 to 733672 bytes.
            QCOMPARE(expected.size(), image.size() + 16);
            if (suffix == "valid") {
                expected = image;
            } else {
                // The CRC occupies the last four bytes of the suffix. Flipping one bit there
                // leaves the signature intact, which is why this row expects the CRC warning and
                // not the signature one.
                expected[expected.size() - 1] = char(expected.at(expected.size() - 1) ^ 0x01);
                // The file object is closed at the end of this block, and so written out before
                // the script opens the same path.
                QFile f(file);
                QVERIFY(f.open(QIODevice::WriteOnly) && f.write(expected) == expected.size());
            }
        }

        const Run w = bench.tool("download_FW", fwWrite + QStringList{file});
        QCOMPARE(w.code, 0);
        // The announced size counts what is stored: 733656 bytes when a valid suffix is taken off,
        // 733672 when the broken one stays as part of the image.
        QVERIFY(w.out.contains(QStringLiteral("size = %1\n").arg(expected.size()).toUtf8()));
        // The valid row has an empty warning, which contains() would find in any text, so for that
        // row the absence of "Warning" is checked instead.
        QVERIFY2(warning.isEmpty() ? !w.err.contains("Warning") : w.err.contains(warning),
                 w.err.constData());
        QVERIFY(readFile(bench.unit() + "/flash.bin") == expected);
    }

    void corruptWriteChangesOneByteAfterTheFwInfoArea_data()
    {
        QTest::addColumn<QByteArray>("argument");
        QTest::addColumn<int>("offset");
        // Offset 2048 is the first byte a read of the FW info area does not cover. That read still
        // looks right, and the difference shows up in a full read-back.
        QTest::newRow("the prepared switch changes the byte after the FW info area")
            << QByteArray() << 2048;
        // One argument ends in a newline and the next does not, so both forms have to be accepted
        // in the switch's file.
        QTest::newRow("an offset given to the switch") << QByteArray("100000\n") << 100000;
        // 900000 lies beyond the 733656 bytes of the image, so the change lands on the last byte,
        // offset 733655.
        QTest::newRow("an offset beyond the image changes its last byte")
            << QByteArray("900000") << imageSize - 1;
    }

    void corruptWriteChangesOneByteAfterTheFwInfoArea()
    {
        QFETCH(QByteArray, argument);
        QFETCH(int, offset);
        Bench bench;
        QVERIFY(bench.setup("readback_differs"));
        // An empty argument leaves the file as the configuration prepared it, so the first row
        // tests the default offset.
        if (!argument.isEmpty())
            QVERIFY(writeFile(bench.unit() + "/faults/corrupt_write", argument));
        // With no delay the unit is due at once and returns at the start of the next command.
        QVERIFY(writeFile(bench.unit() + "/return_delay_ms", "0"));

        QCOMPARE(bench.tool("download_FW", fwWrite + QStringList{embeddedImage()}).code, 0);
        QTRY_COMPARE_WITH_TIMEOUT(bench.listedSerials(), QStringList{"3276357E3036"}, 20000);
        QCOMPARE(bench.tool("upload_FW", flashRead(imageSize) + QStringList{bench.file("fw")}).code,
                 0);

        const QByteArray image = readFile(embeddedImage());
        const QByteArray back = readFile(bench.file("fw"));
        // The loop below indexes both arrays with the image's size, so the sizes have to agree
        // first.
        QCOMPARE(back.size(), image.size());
        // Collecting the positions, instead of stopping at the first one, makes a second changed
        // byte fail the test and shows where it is.
        QList<int> differing;
        for (int i = 0; i < image.size(); ++i)
            if (image[i] != back[i])
                differing << i;
        QCOMPARE(differing, QList<int>{offset});
    }

    void dueUnitsReturnAtTheStartOfEveryCommand_data()
    {
        QTest::addColumn<QString>("word");
        QTest::addColumn<QStringList>("args");
        QTest::newRow("version") << "version" << QStringList{"-V"};
        QTest::newRow("listing") << "list" << listing;
        // This read names no unit. It succeeds because unit2 returns before the device is looked
        // up and unit1 is still away; with both present it would fail with code 74.
        QTest::newRow("a write to another unit") << "upload_OTP" << otpRead;
    }

    void dueUnitsReturnAtTheStartOfEveryCommand()
    {
        QFETCH(QString, word);
        QFETCH(QStringList, args);
        Bench bench;
        QVERIFY(bench.setup("two_units"));
        // unit2 left DFU mode a while ago and is due; unit1 is away for a long time.
        const qint64 now = QDateTime::currentMSecsSinceEpoch();
        // A unit is away when dfu_mode is missing and return_at holds the time of its return in
        // milliseconds since the epoch. Writing both by hand gives exact control that a real write
        // with its delay would not.
        QVERIFY(QFile::remove(bench.unit("unit1") + "/dfu_mode"));
        QVERIFY(writeFile(bench.unit("unit1") + "/return_at", QByteArray::number(now + 600000)));
        QVERIFY(QFile::remove(bench.unit("unit2") + "/dfu_mode"));
        // One millisecond in the past is already due. The trailing newline here and its absence in
        // unit1's file cover both forms of the number.
        QVERIFY(writeFile(bench.unit("unit2") + "/return_at", QByteArray::number(now - 1) + "\n"));

        // Only the read takes an output file; the version call and the listing would reject it as
        // a stray argument.
        if (word == "upload_OTP")
            args << bench.file("otp");
        QCOMPARE(bench.tool(word, args).code, 0);
        // The files are checked directly, since another command would itself bring back due units
        // and hide whether this one did.
        QVERIFY(QFile::exists(bench.unit("unit2") + "/dfu_mode"));
        QVERIFY(!QFile::exists(bench.unit("unit2") + "/return_at"));
        QVERIFY(!QFile::exists(bench.unit("unit1") + "/dfu_mode"));
        QVERIFY(QFile::exists(bench.unit("unit1") + "/return_at"));
    }

    void badCallsFailAsTheToolDoes_data()
    {
        QTest::addColumn<QString>("config");
        QTest::addColumn<QStringList>("args"); // @OUT: a fresh output path, @EMPTY: an empty file
        QTest::addColumn<int>("code");
        QTest::addColumn<QByteArray>("err");
        QTest::addColumn<bool>("bannerFirst");
        // The command words are spelled out here without --fast-progress, because the test passes
        // complete argument lists to script(), including some with no command word at all.
        const QStringList list{"--dfu-util-command", "list"};
        const QStringList otp = QStringList{"--dfu-util-command", "upload_OTP"} + otpRead;
        const QStringList fw = QStringList{"--dfu-util-command", "upload_FW"};
        const QStringList dl = QStringList{"--dfu-util-command", "download_FW"};

        // bannerFirst tells two kinds of failure apart. Errors found while the command line is
        // parsed leave stdout empty; those found afterwards, when the tool has begun its work,
        // come behind the banner.
        QTest::newRow("an unknown option prints the usage")
            << "older_revision" << list + QStringList{"-d", "0483", "-l", "--bogus"} << 64
            << QByteArray("dfu-util: unrecognized option '--bogus'\nUsage: dfu-util") << false;
        QTest::newRow("-U without a file name")
            << "older_revision" << QStringList{"--dfu-util-command", "upload_OTP", "-a", "2", "-U"}
            << 64 << QByteArray("option requires an argument -- 'U'") << false;
        QTest::newRow("a stray argument")
            << "older_revision" << list + QStringList{"-l", "extra"} << 64
            << QByteArray("Unexpected argument: extra") << false;
        QTest::newRow("no operation among the arguments")
            << "older_revision" << fw + QStringList{"-d", "0483"} << 64
            << QByteArray("You need to specify one of -D or -U") << true;
        QTest::newRow("an unknown command word")
            << "older_revision" << QStringList{"--dfu-util-command", "erase", "-l"} << 64
            << QByteArray("unknown command word") << false;
        QTest::newRow("no command word")
            << "older_revision" << QStringList{"-l"} << 64 << QByteArray("usage:") << false;
        // The script compares the command word with the operation among the arguments, so a
        // listing cannot pass as an OTP read.
        QTest::newRow("a command word that does not fit the arguments")
            << "older_revision" << QStringList{"--dfu-util-command", "upload_OTP", "-l"} << 64
            << QByteArray("does not match") << false;
        QTest::newRow("an OTP read from the flash's alternate setting")
            << "older_revision" << QStringList{"--dfu-util-command", "upload_OTP", "-a",  "0", "-s",
                                               "0x08000000:512",     "-U",         "@OUT"}
            << 64 << QByteArray("alternate setting 2") << false;
        QTest::newRow("a read without an alternate setting")
            << "older_revision"
            << fw + QStringList{"-d", "0483", "-s", "0x08000000:2048", "-U", "@OUT"} << 74
            << QByteArray("More than one DFU capable USB device found!") << true;
        // Without -S or another selection, two units in DFU mode are ambiguous. The arguments are
        // the normal OTP read; the configuration alone makes it fail.
        QTest::newRow("a read with two units present")
            << "two_units" << otp + QStringList{"@OUT"} << 74
            << QByteArray("More than one DFU capable USB device found!") << true;
        QTest::newRow("a read without a unit")
            << "no_unit" << otp + QStringList{"@OUT"} << 74
            << QByteArray("No DFU capable USB device available") << true;
        QTest::newRow("a read into a missing directory")
            << "older_revision" << otp + QStringList{"/nonexistent-dir/otp.bin"} << 73
            << QByteArray("No such file or directory") << true;
        QTest::newRow("an invalid address")
            << "older_revision"
            << fw + QStringList{"-d", "0483", "-a", "0", "-s", "zz", "-U", "@OUT"} << 64
            << QByteArray("Invalid dfuse address: zz") << true;
        QTest::newRow("an invalid length")
            << "older_revision"
            << fw + QStringList{"-d", "0483", "-a", "0", "-s", "0x08000000:12ab", "-U", "@OUT"}
            << 64 << QByteArray("Invalid dfuse modifier: 12ab") << true;
        QTest::newRow("a read starting outside the flash")
            << "older_revision"
            << fw + QStringList{"-d", "0483", "-a", "0", "-s", "0x07000000:16", "-U", "@OUT"} << 64
            << QByteArray("Page at 0x07000000 is not readable") << true;
        // The start lies inside the flash, so the first check passes, but 0x080FF000 + 8192 is
        // 0x08101000, 4096 bytes past the end. It fails during the transfer with 74, unlike the
        // row above, which is refused with 64.
        QTest::newRow("a read beyond the end of the flash")
            << "older_revision"
            << fw + QStringList{"-d", "0483", "-a", "0", "-s", "0x080FF000:8192", "-U", "@OUT"}
            << 74 << QByteArray("LIBUSB_ERROR_PIPE") << true;
        QTest::newRow("a write of a missing file")
            << "older_revision" << dl + fwWrite + QStringList{"/nonexistent-dir/fw.bin"} << 66
            << QByteArray("Could not open file /nonexistent-dir/fw.bin for reading") << true;
        // The last page is worked out as start + size - 1, so an empty file at 0x08000000 gives
        // 0x07ffffff, which lies before the flash.
        QTest::newRow("a write of an empty file")
            << "older_revision" << dl + fwWrite + QStringList{"@EMPTY"} << 64
            << QByteArray("Last page at 0x07ffffff is not writeable") << true;
        QTest::newRow("a DfuSe file sent as a raw image")
            << "older_revision" << dl + fwWrite + QStringList{KELVARO_PAYLOAD_DIR "/firmware.dfu"}
            << 64 << QByteArray("This is a DfuSe file, not meant for raw download") << true;
        // With nothing before the colon there is no address, so the file is taken for a DfuSe
        // container and an empty file is not one.
        QTest::newRow("a write without an address")
            << "older_revision"
            << dl + QStringList{"-d", "0483", "-a", "0", "-s", ":leave", "-D", "@EMPTY"} << 64
            << QByteArray("Only DfuSe file version 1.1a is supported") << true;
    }

    void badCallsFailAsTheToolDoes()
    {
        QFETCH(QString, config);
        QFETCH(QStringList, args);
        QFETCH(int, code);
        QFETCH(QByteArray, err);
        QFETCH(bool, bannerFirst);
        Bench bench;
        QVERIFY(bench.setup(config));
        QDir().mkpath(bench.state() + "/io");
        QVERIFY(writeFile(bench.file("empty"), QByteArray()));
        // The table is filled before a Bench exists, so its rows carry placeholders that become
        // paths in this bench's own directory here.
        args.replaceInStrings("@OUT", bench.file("out"));
        args.replaceInStrings("@EMPTY", bench.file("empty"));
        // Taken after setup() and compared at the end, so that a rejected call is shown to leave
        // unit1's flash as it was.
        const QByteArray flashBefore = readFile(bench.unit() + "/flash.bin");

        const Run r = bench.script(args);
        QCOMPARE(r.code, code);
        QVERIFY2(r.err.contains(err), r.err.constData());
        QCOMPARE(r.out.startsWith(banner()), bannerFirst);
        if (!bannerFirst)
            QCOMPARE(r.out, QByteArray());
        QVERIFY(readFile(bench.unit() + "/flash.bin") == flashBefore);
    }

    void anUnknownConfigurationLeavesTheUnitsAlone()
    {
        // Starts from two units because the default state has one: a script that fell back to its
        // default configuration would be noticed by the count below.
        Bench bench;
        QVERIFY(bench.setup("two_units"));
        const Run r = bench.script({"--dfu-util-command", "setup_prepared_config", "nine_units"});
        QVERIFY(r.code != 0);
        QVERIFY2(r.err.contains("nine_units"), r.err.constData());
        QCOMPARE(bench.listedSerials().size(), 2);
        QCOMPARE(readFile(bench.state() + "/config"), QByteArray("two_units\n"));
    }

    void aNewConfigurationReplacesTheUnits()
    {
        Bench bench;
        QVERIFY(bench.setup("two_units"));
        // Leaves unit1 away, so the listing below shows that a new configuration also puts its
        // unit back into DFU mode.
        QVERIFY(QFile::remove(bench.unit("unit1") + "/dfu_mode"));
        QVERIFY(bench.setup("otp_read_fails"));
        QCOMPARE(bench.listedSerials(), QStringList{"3276357E3036"});
        QVERIFY(!QFileInfo::exists(bench.unit("unit2")));
        QVERIFY(QFile::exists(bench.unit() + "/faults/otp_read_fails"));
        QVERIFY(bench.setup("older_revision"));
        // The fault belonged to the previous configuration. If switches outlived it, a later
        // configuration would fail in ways its name does not say.
        QVERIFY(!QFile::exists(bench.unit() + "/faults/otp_read_fails"));
    }

    void faultSwitchesActAsTheBootLoaderWould_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QByteArray>("argument");
        QTest::addColumn<QString>("word");
        QTest::addColumn<int>("code");
        QTest::addColumn<QByteArray>("err");
        QTest::addColumn<QString>("flashAfter"); // old, erased, new
        QTest::addColumn<bool>("inDfuModeAfter");
        QTest::addColumn<int>("fileSize"); // size of the -U file, -1: not checked

        QTest::newRow("a unit that cannot be opened is not listed")
            << "access_denied" << QByteArray() << "list" << 0
            << QByteArray(
                   "Cannot open DFU device 0483:df11 found on devnum 7 (LIBUSB_ERROR_ACCESS)")
            << "old" << true << -1;
        // A unit that cannot be opened counts as absent, so the read reports no device, although
        // the unit is still in DFU mode afterwards.
        QTest::newRow("a unit that cannot be opened is not read")
            << "access_denied" << QByteArray() << "upload_OTP" << 74
            << QByteArray("No DFU capable USB device available") << "old" << true << -1;
        // Erasing comes before writing, so the two rows leave different flash: a failed erase
        // changes nothing, while a failed first write finds the sectors already erased.
        QTest::newRow("an erase error keeps the old firmware")
            << "erase_error" << QByteArray() << "download_FW" << 74
            << QByteArray("ERASE_PAGE not correctly executed") << "old" << true << -1;
        QTest::newRow("a write error leaves the flash erased")
            << "write_error" << QByteArray() << "download_FW" << 74
            << QByteArray("Failed to write whole chunk: -1 of 2048 bytes") << "erased" << true
            << -1;
        // The image is stored completely before the failure, so exit code 74 does not mean here
        // that the old firmware is still in place.
        QTest::newRow("a unit that vanishes after the leave request was written")
            << "vanish_after_leave" << QByteArray() << "download_FW" << 74
            << QByteArray("Error during download get_status") << "new" << false << -1;
        // The argument is a byte count. Transfers are 2048 bytes, so two of them (4096 bytes) fit
        // before 5000, and the third one stalls and adds nothing to the file.
        QTest::newRow("an upload that stalls keeps the whole transfers before it")
            << "upload_stall" << QByteArray("5000") << "upload_FW" << 74
            << QByteArray("dfuse_upload: libusb_control_transfer returned -9") << "old" << true
            << 4096;
        QTest::newRow("a unit that starts in dfuERROR is cleared")
            << "start_in_dfu_error" << QByteArray() << "upload_OTP" << 0 << QByteArray() << "old"
            << true << 512;
    }

    void faultSwitchesActAsTheBootLoaderWould()
    {
        QFETCH(QString, fault);
        QFETCH(QByteArray, argument);
        QFETCH(QString, word);
        QFETCH(int, code);
        QFETCH(QByteArray, err);
        QFETCH(QString, flashAfter);
        QFETCH(bool, inDfuModeAfter);
        QFETCH(int, fileSize);
        Bench bench;
        QVERIFY(bench.setup("older_revision"));
        QVERIFY(writeFile(bench.unit() + "/faults/" + fault, argument));
        // "never" keeps the unit away once it has left DFU mode, so the final check of dfu_mode
        // does not depend on how long the test takes.
        QVERIFY(writeFile(bench.unit() + "/return_delay_ms", "never"));
        const QByteArray oldFlash = readFile(bench.unit() + "/flash.bin");

        QStringList args;
        if (word == "list")
            args = listing;
        else if (word == "upload_OTP")
            args = otpRead + QStringList{bench.file("out")};
        else if (word == "upload_FW")
            args = flashRead(8192) + QStringList{bench.file("out")};
        else
            args = fwWrite + QStringList{embeddedImage()};
        QDir().mkpath(bench.state() + "/io");

        const Run r = bench.tool(word, args);
        QCOMPARE(r.code, code);
        QVERIFY2(r.err.contains(err), r.err.constData());
        QVERIFY(r.out.startsWith(banner()));
        if (word == "list")
            QVERIFY(!r.out.contains("Found DFU"));
        // This row expects success and no particular error text, so the clearing of the error
        // state has to be looked for in stdout.
        if (fault == "start_in_dfu_error")
            QVERIFY(r.out.contains("dfuERROR") && r.out.contains("Clearing status\n"));

        const QByteArray flash = readFile(bench.unit() + "/flash.bin");
        if (flashAfter == "old")
            QVERIFY(flash == oldFlash);
        else if (flashAfter == "erased")
            QVERIFY(flash.count('\xff') == flash.size());
        else
            QVERIFY(flash == readFile(embeddedImage()));
        QCOMPARE(QFile::exists(bench.unit() + "/dfu_mode"), inDfuModeAfter);
        if (fileSize >= 0)
            QCOMPARE(readFile(bench.file("out")).size(), fileSize);
    }

    void serialSelectsTheUnitAsTheToolDoes_data()
    {
        QTest::addColumn<QString>("word");
        QTest::addColumn<QString>("serial");
        QTest::addColumn<int>("code");
        // What dfu-util 0.11 answers for -S with one STM32 boot loader of serial
        // 3276357E3036: SERIAL[,SERIAL_DFU], a unit in DFU mode is matched by the second part,
        // or by the first when the second is empty; no match is "no device".
        QTest::newRow("the unit's serial reads it") << "upload_OTP"
                                                    << "3276357E3036" << 0;
        QTest::newRow("another serial finds no unit to read") << "upload_OTP"
                                                              << "0BADC0DE0001" << 74;
        QTest::newRow("the start of the serial is not enough") << "upload_OTP"
                                                               << "327635" << 74;
        QTest::newRow("the serial's case counts") << "upload_OTP"
                                                  << "3276357e3036" << 74;
        QTest::newRow("the part after the comma is the DFU mode serial")
            << "upload_OTP"
            << "0BADC0DE0001,3276357E3036" << 0;
        QTest::newRow("a DFU mode serial that differs finds nothing")
            << "upload_OTP"
            << "3276357E3036,0BADC0DE0001" << 74;
        QTest::newRow("an empty DFU mode serial with the unit's serial first")
            << "upload_OTP"
            << "3276357E3036," << 0;
        QTest::newRow("an empty DFU mode serial matches a unit in DFU mode whatever comes first")
            << "upload_OTP"
            << "0BADC0DE0001," << 0;
        QTest::newRow("an empty serial matches every unit") << "upload_OTP"
                                                            << "" << 0;
        QTest::newRow("another serial lists nothing") << "list"
                                                      << "0BADC0DE0001" << 0;
        QTest::newRow("another serial finds no unit to write and nothing is written")
            << "download_FW"
            << "0BADC0DE0001" << 74;
        QTest::newRow("the unit's serial writes it") << "download_FW"
                                                     << "3276357E3036" << 0;
    }

    // Runs the same commands as the other tests with a serial added. The exit code of the row
    // decides whether the output file, the flash and the DFU mode should have changed.
    void serialSelectsTheUnitAsTheToolDoes()
    {
        QFETCH(QString, word);
        QFETCH(QString, serial);
        QFETCH(int, code);
        Bench bench;
        QVERIFY(bench.setup("older_revision"));
        const QByteArray flashBefore = readFile(bench.unit() + "/flash.bin");
        QStringList args = word == "list"         ? listing
                           : word == "upload_OTP" ? otpRead + QStringList{bench.file("otp")}
                                                  : fwWrite + QStringList{embeddedImage()};
        // -S goes in front because the lists end with -U or -D and their file name, which have to
        // stay together.
        args = QStringList{"-S", serial} + args;

        const Run r = bench.tool(word, args);
        QCOMPARE(r.code, code);
        if (code == 74) {
            // Only the file's suffix warnings come before it for a write.
            QVERIFY2(r.err.endsWith("dfu-util: No DFU capable USB device available\n"),
                     r.err.constData());
            QVERIFY(!r.err.contains("Non-valid multiplier"));
            // A read or write that finds no unit prints nothing to stdout beyond the banner, so no
            // progress output may appear.
            QCOMPARE(r.out, banner());
        }
        // A listing whose serial matches nothing still ends with code 0, so the missing unit lines
        // are the sign that the serial was applied.
        if (word == "list")
            QVERIFY(!r.out.contains("Found DFU"));
        if (word == "upload_OTP")
            QCOMPARE(readFile(bench.file("otp")).size(), code == 0 ? 512 : 0);
        // A successful write replaces the old revision and, through ":leave", takes the unit out
        // of DFU mode. No command runs before the two checks below, so the unit cannot have come
        // back, whatever its delay.
        const bool written = word == "download_FW" && code == 0;
        QCOMPARE(readFile(bench.unit() + "/flash.bin") == flashBefore, !written);
        QCOMPARE(QFile::exists(bench.unit() + "/dfu_mode"), !written);
    }

    void preparedUnitsTakeTheSerialGiven()
    {
        Bench bench;
        QVERIFY(bench.setup("other_product", "0BADC0DE0001"));
        QCOMPARE(bench.listedSerials(), QStringList{"0BADC0DE0001"});
        QVERIFY(bench.setup("two_units", "0BADC0DE0002"));
        // With two units the serial goes to unit1, which is listed last.
        QCOMPARE(bench.listedSerials(), (QStringList{"3574364C3034", "0BADC0DE0002"}));

        // The space makes the serial invalid. The call has to be refused before the units are
        // touched, so the two from the previous setup() are still there.
        const Run bad = bench.script(
            {"--dfu-util-command", "setup_prepared_config", "older_revision", "12 34"});
        QCOMPARE(bad.code, 64);
        QVERIFY2(bad.err.contains("hexadecimal digits"), bad.err.constData());
        QCOMPARE(bench.listedSerials().size(), 2);
    }

    void aSwapIsNeverSeenHalfDone()
    {
        // While the unit is swapped for another back and forth, every listing shows one of
        // the two, never none and never both.
        Bench bench;
        QVERIFY(bench.setup("older_revision"));
        // Shared between the two threads, hence atomic. The main thread sets stop, and the worker
        // counts the swaps and failures.
        std::atomic<bool> stop{false};
        std::atomic<int> swaps{0}, failures{0};
        // The worker only counts failed setups. The Qt Test checks return from the function they
        // stand in, so they are left to the main thread, after join().
        std::thread swapper([&] {
            while (!stop) {
                // The bench begins with older_revision, so the first swap (0, even) goes to
                // other_product and the next one back. Each swap therefore really changes the
                // unit.
                const bool odd = swaps % 2;
                if (!bench.setup(odd ? "older_revision" : "other_product",
                                 odd ? "3276357E3036" : "0BADC0DE0001"))
                    ++failures;
                ++swaps;
            }
        });
        QStringList bad;
        // Runs at least 40 listings and goes on until 20 swaps are done, so both sides get enough
        // turns on a slow machine; 400 listings are the limit.
        for (int i = 0; i < 400 && (i < 40 || swaps < 20); ++i) {
            const QStringList serials = bench.listedSerials();
            // Mismatches are collected and checked after join(). A failing check inside the loop
            // would return while the thread is still joinable, and the destructor of std::thread
            // then ends the whole program.
            if (serials != QStringList{"3276357E3036"} && serials != QStringList{"0BADC0DE0001"})
                bad << QStringLiteral("listing %1: %2").arg(i).arg(serials.join(','));
        }
        stop = true;
        swapper.join();
        QCOMPARE(failures.load(), 0);
        QVERIFY(swaps.load() >= 20);
        QCOMPARE(bad, QStringList());
    }

    void aListingWaitsForASwapInProgress()
    {
        // The second bench has its own state and prepares the complete replacement unit before the
        // lock is taken, so the swap below needs nothing from the script.
        Bench bench, other;
        QVERIFY(bench.setup("older_revision"));
        QVERIFY(other.setup("other_product", "0BADC0DE0001"));

        // Half a swap: the old unit is gone, the new one is not there yet.
        ExclusiveStateLock lock(bench.state());
        QVERIFY(lock.isLocked());
        QVERIFY(QDir(bench.unit()).removeRecursively());
        QProcess p;
        // Uses start(), because the listing cannot finish while this test holds the lock; waiting
        // for it here would never end.
        bench.start(p, QStringList{"--dfu-util-command", "list", "--fast-progress"} + listing);
        // Makes sure the listing has reached the lock. Without this step the lock could be
        // released before the script got there, and the test would pass without any waiting.
        QTRY_VERIFY_WITH_TIMEOUT(lock.hasWaiter(), 10000);
        QVERIFY(QDir().rename(other.unit(), bench.unit()));
        lock.release();

        QVERIFY(p.waitForFinished(30000));
        QCOMPARE(p.exitCode(), 0);
        const QByteArray out = p.readAllStandardOutput();
        // All four lines have to come from the new unit. Fewer would mean a listing taken halfway;
        // another serial, one read before the lock.
        QCOMPARE(out.count("Found DFU"), 4);
        QCOMPARE(out.count("serial=\"0BADC0DE0001\""), 4);
    }

    void interruptedWrite_data()
    {
        QTest::addColumn<QString>("phase");
        QTest::addColumn<bool>("swap"); // false: the script is killed; true: the unit is swapped
        QTest::newRow("a write killed while erasing leaves the sectors erased so far")
            << "Erase" << false;
        QTest::newRow("a write killed while writing leaves the blocks written so far")
            << "Download" << false;
        QTest::newRow("a unit swapped while erasing fails the erase, the new unit is untouched")
            << "Erase" << true;
        QTest::newRow("a unit swapped while writing fails the write, the new unit is untouched")
            << "Download" << true;
    }

    void interruptedWrite()
    {
        QFETCH(QString, phase);
        QFETCH(bool, swap);
        Bench bench, otherBench;
        QVERIFY(bench.setup("older_revision"));
        // Never written to, this bench provides the flash a fresh other_product unit should have,
        // for comparison after the swap.
        QVERIFY(otherBench.setup("other_product"));
        const QByteArray oldFlash = readFile(bench.unit() + "/flash.bin");
        // Stretches the write to 12 seconds, which leaves time to step in during either phase. The
        // call below is made without --fast-progress.
        QVERIFY(writeFile(bench.unit() + "/download_ms", "12000\n"));

        QProcess p;
        // The write is bound to the first unit's serial. After a swap the unit in the same
        // directory carries 0BADC0DE0001, so it must not be taken for the one being written.
        bench.start(p, QStringList{"--dfu-util-command", "download_FW", "-S", "3276357E3036"} +
                           fwWrite + QStringList{embeddedImage()});
        QVERIFY(p.waitForStarted());
        QByteArray out;
        // Each try adds the newly arrived output to what was read before, since a read empties the
        // buffer and a progress bar can arrive in pieces. A count above 0 means that the phase has
        // completed at least one step.
        QTRY_VERIFY_WITH_TIMEOUT((out += p.readAllStandardOutput(), progressBytes(out, phase) > 0),
                                 20000);
        // The swap has to go through while the write is still running, which it can do only if the
        // write does not block setup() until its end.
        if (swap)
            QVERIFY(bench.setup("other_product", "0BADC0DE0001"));
        else
            QCOMPARE(::kill(static_cast<pid_t>(p.processId()), SIGKILL), 0);
        QVERIFY(p.waitForFinished(30000));
        // Picks up what was printed between the last poll and the end of the process. The kill
        // case compares the flash with this final progress.
        out += p.readAllStandardOutput();
        const QByteArray flash = readFile(bench.unit() + "/flash.bin");

        if (swap) {
            QCOMPARE(p.exitStatus(), QProcess::NormalExit);
            QCOMPARE(p.exitCode(), 74);
            const QByteArray err = p.readAllStandardError();
            QVERIFY2(err.endsWith(phase == "Erase"
                                      ? "dfu-util: Error during special command \"ERASE_PAGE\" "
                                        "get_status\n"
                                      : "dfu-util: Error during download get_status\n"),
                     err.constData());
            // The bytes have to equal those of an untouched unit of the same configuration, so not
            // even one late block may have reached the new unit.
            QVERIFY(flash == readFile(otherBench.unit() + "/flash.bin"));
            QCOMPARE(bench.listedSerials(), QStringList{"0BADC0DE0001"});
            return;
        }
        // SIGKILL cannot be caught, so the script had no chance to tidy up; what the file holds
        // now is what had been stored at that moment.
        QCOMPARE(p.exitStatus(), QProcess::CrashExit);
        // The file keeps its length: what was erased reads 0xFF, the rest is as before.
        QCOMPARE(flash.size(), oldFlash.size());
        if (phase == "Erase") {
            // The first sector is 16 KiB, and the phase had made progress when the kill came, so
            // at least this much has to be erased.
            QCOMPARE(flash.left(16384), QByteArray(16384, '\xff'));
            for (int i = 0; i < flash.size(); ++i)
                QVERIFY(flash[i] == '\xff' || flash[i] == oldFlash[i]);
        } else {
            // Erased, then the image's first blocks: the file holds them, then erased bytes.
            const QByteArray image = readFile(embeddedImage());
            int written = 0;
            // Finds how far the file agrees with the image. The count can run a little past the
            // blocks written, where the image itself has 0xFF.
            while (written < flash.size() && flash[written] == image[written])
                ++written;
            // The lower bound shows that progress is not reported ahead of the stored data; the
            // upper bound shows that the kill came before the end of the write.
            QVERIFY2(written >= progressBytes(out, phase) && written < image.size(),
                     qPrintable(QString::number(written)));
            QCOMPARE(flash.mid(written).count('\xff'), flash.size() - written);
        }
    }

    void stateDirectoryIsPrivate_data()
    {
        QTest::addColumn<QString>("where"); // explicit, runtime, cache
        QTest::addColumn<QString>("change");
        QTest::addColumn<QByteArray>("refusal"); // empty: the state is used
        QTest::newRow("an explicit private directory is used") << "explicit"
                                                               << "" << QByteArray();
        QTest::newRow("an explicit directory of another user is refused")
            << "explicit"
            << "foreign" << QByteArray("it is owned by another user");
        QTest::newRow("an explicit directory the group may write to is refused")
            << "explicit"
            << "group-writable" << QByteArray("others may write to it");
        QTest::newRow("an explicit directory everybody may write to is refused")
            << "explicit"
            << "world-writable" << QByteArray("others may write to it");
        QTest::newRow("an explicit directory that is a symbolic link is refused")
            << "explicit"
            << "link" << QByteArray("it is a symbolic link");
        QTest::newRow("a state whose units are a symbolic link is refused")
            << "explicit"
            << "units-link" << QByteArray("it holds a symbolic link");
        QTest::newRow("by default the state is created privately in XDG_RUNTIME_DIR")
            << "runtime"
            << "" << QByteArray();
        QTest::newRow("a default directory planted as a symbolic link is refused")
            << "runtime"
            << "link" << QByteArray("it is a symbolic link");
        QTest::newRow("a default directory planted by another user is refused")
            << "runtime"
            << "foreign" << QByteArray("it is owned by another user");
        QTest::newRow("an XDG_RUNTIME_DIR others may write to is passed over for ~/.cache")
            << "cache"
            << "" << QByteArray();
    }

    // Builds the directory the row describes, runs one listing and expects either a private state
    // with a unit in it or a refusal that leaves no trace.
    void stateDirectoryIsPrivate()
    {
        QFETCH(QString, where);
        QFETCH(QString, change);
        QFETCH(QByteArray, refusal);
        Bench bench;
        QTemporaryDir home;
        QVERIFY(home.isValid());
        const QString runtime = home.filePath("runtime");
        QVERIFY(QDir().mkpath(runtime));
        // Set with chmod() because the mode given at creation would be reduced by the umask. The
        // cache row needs the directory to be writable by everybody.
        QCOMPARE(::chmod(QFile::encodeName(runtime), where == "cache" ? 0777 : 0700), 0);
        // Removed so that the fallback is .cache under the temporary HOME and not a directory set
        // in the environment of whoever runs the test.
        bench.env.remove("XDG_CACHE_HOME");
        bench.env.insert("HOME", home.path());
        bench.env.insert("XDG_RUNTIME_DIR", runtime);

        QString state = bench.state();
        if (where != "explicit") {
            // Without this variable the script chooses the directory itself, first below
            // XDG_RUNTIME_DIR and otherwise below ~/.cache.
            bench.env.remove("KELVARO_SIM_STATE");
            state = where == "runtime" ? runtime + "/kelvaro-simulator"
                                       : home.filePath(".cache/kelvaro-simulator");
        }
        // What the directory might be made to point at, and a file an attacker would like
        // overwritten.
        const QString victim = home.filePath("victim");
        QVERIFY(QDir().mkpath(victim));
        const auto mode = [](const QString& path, int m) {
            return ::chmod(QFile::encodeName(path), static_cast<mode_t>(m)) == 0;
        };
        const auto otherOwner = [&](const QString& path) {
            // As root the directory really gets another owner; else the expected owner changes.
            if (::geteuid() == 0)
                return ::chown(QFile::encodeName(path), 4242, static_cast<gid_t>(-1)) == 0;
            // With user id 1000 the script is told to expect 1001, so a directory of one's own
            // counts as foreign without root rights.
            bench.env.insert("KELVARO_SIM_OWNER_UID", QString::number(::geteuid() + 1));
            return true;
        };
        QString refused = state;
        if (change == "foreign" || change == "group-writable" || change == "world-writable") {
            // In the runtime rows nothing has created the directory yet; for an explicit one this
            // changes nothing if it exists.
            QVERIFY(QDir().mkpath(state));
            // The foreign row keeps mode 0700, so the owner is the one reason left to refuse it
            // and the expected message is unambiguous.
            QVERIFY(mode(state, change == "group-writable"   ? 0770
                                : change == "world-writable" ? 0777
                                                             : 0700));
            if (change == "foreign")
                QVERIFY(otherOwner(state));
        } else if (change == "link") {
            // The name has to be free, since a link cannot be created over an existing directory.
            QDir(state).removeRecursively();
            QVERIFY(QFile::link(victim, state));
        } else if (change == "units-link") {
            // Here the state directory itself is in order and the link sits one level below it.
            // The message still names the state directory.
            QVERIFY(QFile::link(victim, state + "/units"));
        }

        const Run r = bench.tool("list", listing);
        if (refusal.isEmpty()) {
            QCOMPARE(r.code, 0);
            QCOMPARE(r.err, QByteArray());
            QVERIFY2(r.out.contains("serial=\"3276357E3036\""), r.out.constData());
            QVERIFY(QFileInfo(state + "/units/unit1").isDir());
            // Masks out the read and write bits of group and others and expects none of them to be
            // set, in the default directories as well as in the explicit one.
            QCOMPARE(QFileInfo(state).permissions() & (QFile::WriteGroup | QFile::WriteOther |
                                                       QFile::ReadGroup | QFile::ReadOther),
                     QFileDevice::Permissions());
            return;
        }
        QCOMPARE(r.code, 77);
        QCOMPARE(r.err, "kelvaro-unit: refusing the state directory " + QFile::encodeName(refused) +
                            ": " + refusal + "\n");
        // Not even the banner is printed, so the directory is checked before the tool's own output
        // starts.
        QCOMPARE(r.out, QByteArray());
        // Nothing of the script's went where the link points ("io" is the bench's own).
        QStringList planted =
            QDir(victim).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
        // Hidden entries are listed as well, so a dot file left behind the link would also be
        // found.
        planted.removeAll("io");
        QCOMPARE(planted, QStringList());
    }

    void plantedLinksInTheStateAreReplacedNotFollowed_data()
    {
        QTest::addColumn<QString>("file");
        QTest::newRow("the configuration's name") << "config";
        QTest::newRow("the unit's return time") << "units/unit1/return_at";
    }

    // Puts a link in the place of a file that the next command writes, then checks that its target
    // keeps its content and that a plain file has taken the link's name.
    void plantedLinksInTheStateAreReplacedNotFollowed()
    {
        QFETCH(QString, file);
        Bench bench;
        QVERIFY(bench.setup("older_revision"));
        QTemporaryDir elsewhere;
        const QString victim = elsewhere.filePath("victim");
        QVERIFY(writeFile(victim, "precious"));
        // The result is not checked because return_at does not exist before the first write.
        QFile::remove(bench.state() + "/" + file);
        QVERIFY(QFile::link(victim, bench.state() + "/" + file));

        // Each row needs the command that writes its file: a setup stores the configuration's
        // name, and a write with ":leave" stores the return time.
        if (file == "config")
            QVERIFY(bench.setup("same_revision"));
        else
            QCOMPARE(bench.tool("download_FW", fwWrite + QStringList{embeddedImage()}).code, 0);
        QCOMPARE(readFile(victim), QByteArray("precious"));
        QVERIFY(!QFileInfo(bench.state() + "/" + file).isSymLink());
    }

    void theStateFileSwitchesToFastTimings()
    {
        // Without --fast-progress, a state with fast_progress uses the fast return delay
        // (300 ms) instead of the realistic one (4000 ms).
        Bench bench;
        QVERIFY(bench.setup("older_revision"));
        // The file is empty, so its presence alone is what switches the timings.
        QVERIFY(writeFile(bench.state() + "/fast_progress", QByteArray()));
        // Goes through script(), because tool() would add --fast-progress and the state's file
        // would make no difference.
        const Run w = bench.script(QStringList{"--dfu-util-command", "download_FW"} + fwWrite +
                                   QStringList{embeddedImage()});
        QCOMPARE(w.code, 0);
        const QByteArray returnAt = readFile(bench.unit() + "/return_at").trimmed();
        // Measured after the script has ended, so the time passed since then only makes the value
        // smaller, even negative. That is why an upper limit is checked and no lower one.
        const qint64 delay = returnAt.toLongLong() - QDateTime::currentMSecsSinceEpoch();
        QVERIFY2(delay <= 300, returnAt.constData());
    }
};

// Creates a QCoreApplication, which is enough for QProcess, so the test runs without a display.
// The .moc include below is needed because the Q_OBJECT class is defined in this source file and
// not in a header.
QTEST_GUILESS_MAIN(TestSimulatorScript)
#include "tst_simulatorscript.moc"
