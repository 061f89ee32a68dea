/*
 * Checks the file helpers and the firmware transfers against a script that plays the DFU tool, and
 * the judgement of a finished write against hand-made tool results. Before every row init()
 * creates a new directory with that script in it. A test prepares files that steer the script,
 * calls one transfer, then reads back the arguments, the number of runs and whether an old target
 * was still there. The uploads share one rule: a file from an earlier read must be gone before the
 * tool starts, so that it cannot pass for a new result.
 */
#include "device/transfers.h"
#include "info/devicecheck.h"

#include "base/workdir.h"
#include "standintools.h"

#include <QDir>
#include <QtTest>

#include <memory>

namespace {

// A stand-in DFU tool: records its arguments, notes whether the "-U" target
// already existed, copies source.bin there when present and exits with the
// code in the file "code" (0 without it).
QByteArray recordingTool(const StandInTools& tools)
{
    const QByteArray dir = tools.path().toUtf8();
    // args.txt is overwritten and so describes the last run, while runs.txt grows by one line per
    // run. The loop remembers the previous argument, so for "-U x.bin -S 12" the target is x.bin.
    // The check for an existing target comes before the copy, which would otherwise create the
    // very file it looks for.
    return "printf '%s\\n' \"$@\" > " + dir +
           "/args.txt\n"
           "echo run >> " +
           dir +
           "/runs.txt\n"
           "out=''; prev=''\n"
           "for a in \"$@\"; do [ \"$prev\" = \"-U\" ] && out=\"$a\"; prev=\"$a\"; done\n"
           "[ -n \"$out\" ] && [ -e \"$out\" ] && touch " +
           dir +
           "/target_existed\n"
           "[ -n \"$out\" ] && [ -f " +
           dir + "/source.bin ] && cp " + dir +
           "/source.bin \"$out\"\n"
           "exit $(cat " +
           dir + "/code 2>/dev/null || echo 0)";
}

// Gives an empty array when the resource cannot be opened; uploadFwInfo() checks the size before
// it relies on the content.
QByteArray embeddedImage()
{
    QFile f(QStringLiteral(":resources/firmware.bin"));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Works on a copy, so the caller's array stays as it is. Flipping the lowest bit changes a byte
// whatever its value, for example 0x00 to 0x01 and 0xff to 0xfe. The index must lie within the
// array.
QByteArray flipped(QByteArray bytes, int index)
{
    bytes[index] = char(bytes.at(index) ^ 0x01);
    return bytes;
}

} // namespace

// Several slots have the same name as the function they test. Inside the class the slot hides that
// function, so the calls need the leading "::".
class TestTransfers : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void removeFileIfPresent_data();
    void removeFileIfPresent();
    void fileSize_data();
    void fileSize();
    void filesEqual_data();
    void filesEqual();

    void uploadFirmwareAsksForTheByteCount();
    void downloadFirmware_data();
    void downloadFirmware();
    void uploadFwInfo_data();
    void uploadFwInfo();
    void uploadAndVerify_data();
    void uploadAndVerify();
    void everyTransferNamesTheUnit_data();
    void everyTransferNamesTheUnit();
    void writeFailure_data();
    void writeFailure();

private:
    QStringList toolArguments() const
    {
        // Dropping empty parts removes the one after the last newline. An empty argument would
        // vanish in the same way, so the tests cannot detect one.
        return QString::fromUtf8(m_tools->readFile("args.txt")).split('\n', Qt::SkipEmptyParts);
    }
    // Counts the lines the script has appended. Without a run there is no file, and the count is
    // 0.
    int toolRuns() const { return m_tools->readFile("runs.txt").count('\n'); }
    // Writes content to path; a null array means no file.
    void place(const QString& path, const QByteArray& content)
    {
        // Removed first, so that a null array leaves nothing behind. An empty array that is not
        // null, such as QByteArray(""), creates an empty file; the rows use this difference to
        // tell "empty" from "missing".
        QFile::remove(path);
        if (!content.isNull()) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(content);
        }
    }

    // Replaced for every row, so run counts, exit codes and markers do not carry over.
    std::unique_ptr<StandInToolDirectory> m_tools;
};

void TestTransfers::init()
{
    m_tools.reset(new StandInToolDirectory);
    QVERIFY(m_tools->isValid());
    // The transfers start a program of this name, so the script takes the place of the real tool.
    m_tools->script("dfu-util", recordingTool(*m_tools));
}

void TestTransfers::cleanup()
{
    // Destroys the directory now. Left to init(), the new object would be constructed before
    // reset() destroyed the old one, and the two would overlap.
    m_tools.reset();
}

// The directory row sets the limit of the helper: it deletes files and must leave anything else at
// that path alone.
void TestTransfers::removeFileIfPresent_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("existsAfter");
    QTest::newRow("a regular file is deleted") << "file" << false;
    QTest::newRow("a directory stays") << "dir" << true;
    QTest::newRow("a missing path is left alone") << "none" << false;
}

void TestTransfers::removeFileIfPresent()
{
    QFETCH(QString, kind);
    QFETCH(bool, existsAfter);
    const QString path = m_tools->file("target");
    if (kind == "file")
        QVERIFY(m_tools->writeFile("target", "old"));
    else if (kind == "dir")
        QVERIFY(QDir().mkdir(path));

    ::removeFileIfPresent(path);
    QCOMPARE(QFileInfo::exists(path), existsAfter);
}

// An empty file and no file have to stay distinct, 0 against -1. A directory counts as no file,
// even though the file system may report a size for it.
void TestTransfers::fileSize_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("size");
    QTest::newRow("a missing file is -1") << "none" << -1;
    QTest::newRow("a directory is -1") << "dir" << -1;
    QTest::newRow("an empty file is 0") << "empty" << 0;
    QTest::newRow("a 300-byte file is 300") << "300" << 300;
}

void TestTransfers::fileSize()
{
    QFETCH(QString, kind);
    QFETCH(int, size);
    // The kind "none" has no branch below, so nothing is created at this path.
    const QString path = m_tools->file("sized");
    if (kind == "dir")
        QVERIFY(QDir().mkdir(path));
    else if (kind == "empty")
        QVERIFY(m_tools->writeFile("sized", ""));
    else if (kind == "300")
        QVERIFY(m_tools->writeFile("sized", QByteArray(300, 'x')));

    QCOMPARE(fileSizeOrMinusOne(path), size);
}

void TestTransfers::filesEqual_data()
{
    QTest::addColumn<QByteArray>("a");
    QTest::addColumn<QByteArray>("b");
    QTest::addColumn<bool>("equal");

    // The length is given because the first byte is NUL; without it the array would end there and
    // be empty. Five escaped bytes and the five characters of " data" make 10, so index 9 is the
    // last byte.
    const QByteArray data("\x00\x01\x02\xff\xfe data", 10);
    QTest::newRow("identical files are equal") << data << data << true;
    QTest::newRow("one byte different is not equal") << data << flipped(data, 9) << false;
    QTest::newRow("the first byte different is not equal") << data << flipped(data, 0) << false;
    QTest::newRow("a second file one byte shorter is not equal") << data << data.left(9) << false;
    QTest::newRow("a second file one byte longer is not equal") << data << data + 'x' << false;
    // Two empty files hold the same bytes, yet the answer is no: a read that delivered nothing
    // must not count as a match.
    QTest::newRow("two empty files are not equal") << QByteArray("") << QByteArray("") << false;
    QTest::newRow("a missing first file is not equal") << QByteArray() << data << false;
    QTest::newRow("a missing second file is not equal") << data << QByteArray() << false;

    // Images of the firmware's size are compared in several reads.
    QByteArray image(733656, '\0');
    // The second term shifts the pattern, so that it does not repeat every 256 bytes: byte 0 is 0,
    // but byte 256 is 1792 + 1, which is stored as 1. Mixing up two blocks would therefore be
    // noticed.
    for (int i = 0; i < image.size(); ++i)
        image[i] = static_cast<char>(i * 7 + i / 251);
    QTest::newRow("identical images are equal") << image << image << true;
    // The difference sits at index 733655, so a comparison that drops the incomplete last block
    // would miss it.
    QTest::newRow("images differing in their last byte are not equal")
        << image << flipped(image, image.size() - 1) << false;
    // A comparison that ends after its first block would call these two equal.
    QTest::newRow("images differing only past the first read are not equal")
        << image << flipped(image, 300000) << false;
    QTest::newRow("an image one byte shorter is not equal")
        << image << image.left(image.size() - 1) << false;
}

void TestTransfers::filesEqual()
{
    QFETCH(QByteArray, a);
    QFETCH(QByteArray, b);
    QFETCH(bool, equal);
    place(m_tools->file("a.bin"), a);
    place(m_tools->file("b.bin"), b);

    QCOMPARE(::filesEqual(m_tools->file("a.bin"), m_tools->file("b.bin")), equal);
}

// Checks the whole contract of a read that fails: the byte count ends up in the range argument,
// the tool's exit code is returned, and the old file is gone. No source.bin is placed, so the
// script writes no new one.
void TestTransfers::uploadFirmwareAsksForTheByteCount()
{
    const QString readBack = m_tools->file("uploaded_FW.bin");
    QVERIFY(m_tools->writeFile("uploaded_FW.bin", "stale read-back"));
    QVERIFY(m_tools->writeFile("code", "3"));

    QCOMPARE(uploadFirmware(readBack, 300), 3);

    QCOMPARE(toolArguments(),
             (QStringList{"-d", "0483", "-a", "0", "-s", "0x08000000:300", "-U", readBack}));
    // The script leaves this marker if its target exists at the start, so its absence shows that
    // the old file was removed before the run and not after it.
    QVERIFY2(!QFile::exists(m_tools->file("target_existed")), "the stale file reached the tool");
    QVERIFY(!QFile::exists(readBack));
}

void TestTransfers::downloadFirmware_data()
{
    QTest::addColumn<QByteArray>("code");
    QTest::addColumn<int>("result");
    QTest::newRow("a successful write returns 0") << QByteArray("0") << 0;
    QTest::newRow("a failed write returns the tool's code") << QByteArray("74") << 74;
}

void TestTransfers::downloadFirmware()
{
    QFETCH(QByteArray, code);
    QFETCH(int, result);
    const QString image = m_tools->file("image.bin");
    QVERIFY(m_tools->writeFile("image.bin", "image"));
    QVERIFY(m_tools->writeFile("code", code));

    QCOMPARE(::downloadFirmware(image), result);
    QCOMPARE(toolArguments(),
             (QStringList{"-d", "0483", "-a", "0", "-s", "0x08000000:leave", "-D", image}));
    // Uploads clear their file before the run. A download must leave its file alone, because here
    // it is the source.
    QCOMPARE(m_tools->readFile("image.bin"), QByteArray("image"));
}

void TestTransfers::uploadFwInfo_data()
{
    QTest::addColumn<QByteArray>("source");
    QTest::addColumn<QByteArray>("code");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("revision");

    // As many bytes as the transfer asks for, so the script delivers what a unit with the embedded
    // firmware would.
    const QByteArray head = embeddedImage().left(2048);
    // 30 and "24" are read out of the embedded image, so a different image needs different values
    // here.
    QTest::newRow("the unit's first 2048 bytes are decoded")
        << head << QByteArray("0") << true << 30 << "24";
    QTest::newRow("erased flash has no FW info")
        << QByteArray(2048, '\xff') << QByteArray("0") << false << 0 << "";
    // The file is complete and could be decoded, but the exit code decides: after a failed run its
    // content does not count.
    QTest::newRow("a failed read gives the empty record even with a written file")
        << head << QByteArray("74") << false << 0 << "";
    QTest::newRow("a failed read does not decode an older file")
        << QByteArray() << QByteArray("1") << false << 0 << "";
    // Exit code 0 alone is not enough either. The older file was removed before the run, so there
    // is nothing left to decode.
    QTest::newRow("a successful run that wrote nothing gives the empty record")
        << QByteArray() << QByteArray("0") << false << 0 << "";
}

void TestTransfers::uploadFwInfo()
{
    QFETCH(QByteArray, source);
    QFETCH(QByteArray, code);
    QFETCH(bool, valid);
    QFETCH(int, type);
    QFETCH(QString, revision);
    // With a shorter image, the first 2048 bytes would not fill the range and the valid row would
    // fail for a reason that has nothing to do with the transfer.
    QVERIFY(embeddedImage().size() > 2048);

    const QString path = workdir::path(workdir::uploadedFwInfo);
    place(path, embeddedImage().left(2048)); // an older read of a good unit
    // A null source means no source.bin, and the script then exits without writing its target.
    place(m_tools->file("source.bin"), source);
    QVERIFY(m_tools->writeFile("code", code));

    const FwInfo info = ::uploadFwInfo();

    QCOMPARE(info.valid, valid);
    QCOMPARE(int(info.product.type), type);
    QCOMPARE(info.revision, revision);
    QCOMPARE(toolArguments(),
             (QStringList{"-d", "0483", "-a", "0", "-s", "0x08000000:2048", "-U", path}));
    QVERIFY2(!QFile::exists(m_tools->file("target_existed")), "the older file reached the tool");
    // The path comes from workdir and not from m_tools, so the test removes the file itself.
    QFile::remove(path);
}

void TestTransfers::uploadAndVerify_data()
{
    QTest::addColumn<QByteArray>("reference");
    QTest::addColumn<QByteArray>("readBack");
    QTest::addColumn<QByteArray>("code");
    QTest::addColumn<bool>("verified");
    QTest::addColumn<int>("runs");

    const QByteArray image = embeddedImage();
    const QByteArray small("\x10\x20\x30\x40\x50", 5);
    QTest::newRow("a read-back identical to the image verifies")
        << image << image << QByteArray("0") << true << 1;
    QTest::newRow("a read-back with one byte different fails")
        << image << flipped(image, image.size() / 2) << QByteArray("0") << false << 1;
    QTest::newRow("a read-back with the last byte different fails")
        << small << flipped(small, 4) << QByteArray("0") << false << 1;
    QTest::newRow("a read-back one byte shorter fails")
        << small << small.left(4) << QByteArray("0") << false << 1;
    // Equal content does not rescue a failed run; both the exit code and the comparison have to be
    // good.
    QTest::newRow("a failing read-back run fails even with a matching file")
        << small << small << QByteArray("74") << false << 1;
    QTest::newRow("a run that wrote no file fails")
        << small << QByteArray() << QByteArray("0") << false << 1;
    // Without a byte to compare there is nothing to verify, so the answer is no before any tool is
    // started. The run count of 0 checks this.
    QTest::newRow("an empty reference runs no tool")
        << QByteArray("") << QByteArray("") << QByteArray("0") << false << 0;
    QTest::newRow("a missing reference runs no tool")
        << QByteArray() << small << QByteArray("0") << false << 0;
}

void TestTransfers::uploadAndVerify()
{
    QFETCH(QByteArray, reference);
    QFETCH(QByteArray, readBack);
    QFETCH(QByteArray, code);
    QFETCH(bool, verified);
    QFETCH(int, runs);

    const QString referencePath = m_tools->file("firmware.bin");
    const QString readBackPath = m_tools->file("uploaded_FW.bin");
    place(referencePath, reference);
    place(m_tools->file("source.bin"), readBack);
    QVERIFY(m_tools->writeFile("code", code));
    // A stale copy of the reference must never be what gets compared.
    place(readBackPath, reference.isNull() ? QByteArray("stale") : reference);

    QCOMPARE(::uploadAndVerify(referencePath, readBackPath), verified);
    QCOMPARE(toolRuns(), runs);
    // Without a run the script has left no arguments, and reading index 5 of an empty list is not
    // allowed.
    if (runs > 0) {
        // Index 5 follows "-d", "0483", "-a", "0" and "-s". The range asks for as many bytes as
        // the reference has, so the small image gives 0x08000000:5.
        QCOMPARE(toolArguments().at(5), QStringLiteral("0x08000000:%1").arg(reference.size()));
        QVERIFY(!QFile::exists(m_tools->file("target_existed")));
    }
}

void TestTransfers::everyTransferNamesTheUnit_data()
{
    // The rows end with "-U" or "-D", whose file comes next: the serial follows it.
    QTest::addColumn<QString>("transfer");
    QTest::addColumn<QStringList>("tail"); // the arguments after "-a", "0"
    // QtTest calls this function before init() has created a directory for the rows, so the real
    // paths are not known yet. The test replaces the words IMAGE and READBACK once they are.
    const QString image = QStringLiteral("IMAGE");
    QTest::newRow("the write") << "write" << QStringList{"-s", "0x08000000:leave", "-D", image,
                                                         "-S", "3276357E3036"};
    QTest::newRow("the read-back")
        << "readBack"
        << QStringList{"-s", "0x08000000:300", "-U", "READBACK", "-S", "3276357E3036"};
    QTest::newRow("the FW info read")
        << "fwInfo"
        << QStringList{"-s", "0x08000000:2048", "-U", workdir::path(workdir::uploadedFwInfo),
                       "-S", "3276357E3036"};
}

void TestTransfers::everyTransferNamesTheUnit()
{
    QFETCH(QString, transfer);
    QFETCH(QStringList, tail);
    const QString serial = QStringLiteral("3276357E3036");
    const QString image = m_tools->file("image.bin");
    const QString readBack = m_tools->file("uploaded_FW.bin");
    QVERIFY(m_tools->writeFile("image.bin", "image"));
    // Replaces the word inside every argument, so no other argument of a row may contain it.
    tail.replaceInStrings("IMAGE", image);
    tail.replaceInStrings("READBACK", readBack);

    // All three calls pass the serial, which has to appear as "-S" at the end. The tests above
    // call the transfers without a serial and expect no "-S" at all.
    if (transfer == "write")
        QCOMPARE(writeFirmware(image, serial).exitCode, 0);
    else if (transfer == "readBack")
        QCOMPARE(uploadFirmware(readBack, 300, serial), 0);
    else
        ::uploadFwInfo(serial);
    QCOMPARE(toolArguments(), QStringList({"-d", "0483", "-a", "0"}) + tail);
}

void TestTransfers::writeFailure_data()
{
    // What dfu-util 0.11 prints (standard output, standard error) for a write
    // with ":leave", as recorded against the emulated boot loader.
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("output");
    QTest::addColumn<QString>("errorOutput");
    QTest::addColumn<QString>("failure"); // empty: a good write

    // The output up to the finished erase, before the first block is written. The rows add the
    // rest or cut this text short to place the failure at a certain step.
    const QString opening =
        "dfu-util 0.11\n\nOpening DFU capable USB device...\nDevice ID 0483:df11\n"
        "DfuSe interface name: \"Internal Flash  \"\n"
        "Downloading element to address = 0x08000000, size = 733656\n"
        "\rErase   \t[=========================] 100%       733656 bytes\nErase    done.\n";
    const QString written = opening +
                            "\rDownload\t[=========================] 100%       733656 bytes\n"
                            "Download done.\nFile downloaded successfully\n"
                            "Submitting leave request...\n";
    // Good writes print these lines to standard error as well, so text there is no sign of a
    // failure by itself.
    const QString suffixWarnings = "dfu-util: Warning: Invalid DFU suffix signature\n"
                                   "dfu-util: A valid DFU suffix will be required in a future "
                                   "dfu-util release\n";

    QTest::newRow("a good write with its suffix warnings")
        << 0 << written + "Transitioning to dfuMANIFEST state\n"
        << suffixWarnings << QString();
    // The exit code is 74, but standard output shows a complete download and the leave request.
    // The unit left before it could answer the last status request, and the write counts as good.
    QTest::newRow("a good write whose boot loader left before the last status request")
        << 74 << written << suffixWarnings + "dfu-util: Error during download get_status\n"
        << QString();
    QTest::newRow("an erase error")
        << 74 << opening.left(opening.indexOf("\rErase"))
        << suffixWarnings + "dfu-util: ERASE_PAGE not correctly executed\n"
        << "ERASE_PAGE not correctly executed";
    QTest::newRow("a write error after the erase")
        << 74
        << opening + "\rDownload\t[                         ]   0%            0 bytes failed!\n"
        << suffixWarnings +
               "DFU state(10) = dfuERROR, status(3) = Device is unable to write memory\n"
               "dfu-util: Failed to write whole chunk: -1 of 2048 bytes\n"
        << "Failed to write whole chunk: -1 of 2048 bytes";
    QTest::newRow("no unit with that serial") << 74 << "dfu-util 0.11\n\n"
                                              << "dfu-util: No DFU capable USB device available\n"
                                              << "No DFU capable USB device available";
    // -1 with no text on either stream is what a run that never started leaves behind, so the
    // message has to be made up here instead of being taken from the tool.
    QTest::newRow("a tool that could not be started")
        << -1 << QString() << QString() << "could not be run";
    QTest::newRow("a tool that exits 0 is a good write, whatever it printed")
        << 0 << opening << QString() << QString();
    // "File downloaded successfully" on standard output is enough to excuse the failed status
    // request, even without the leave request after it.
    QTest::newRow("dfu-util 0.9 prints no leave request: a unit gone after the last block "
                  "is decided by its return")
        << 74
        << opening + "\rDownload\t[=========================] 100%       733656 bytes\n"
                     "Download done.\nFile downloaded successfully\n"
        << "dfu-util: Error during download get_status\n"
        << QString();
    // Standard error is the same as in the good row with code 74. The difference is in standard
    // output: 176128 of 733656 bytes are 24 %, and no line says that the download is done.
    QTest::newRow("a unit gone before the last block is a failed write")
        << 74 << opening + "\rDownload\t[======                   ]  24%       176128 bytes\n"
        << suffixWarnings + "dfu-util: Error during download get_status\n"
        << "Error during download get_status";
    // The success phrases count on standard output alone. Here they stand on standard error, so
    // the write has failed and the last of these lines is reported as its reason.
    QTest::newRow("standard error alone never makes a failed write good")
        << 74 << opening << "File downloaded successfully\nSubmitting leave request...\n"
        << "Submitting leave request...";
}

void TestTransfers::writeFailure()
{
    QFETCH(int, exitCode);
    QFETCH(QString, output);
    QFETCH(QString, errorOutput);
    QFETCH(QString, failure);

    // Filled in by hand, so no tool runs here and each row can combine exit code and texts freely.
    ToolResult result;
    result.exitCode = exitCode;
    result.output = output;
    result.errorOutput = errorOutput;
    const QString reported = ::writeFailure(result);
    // An empty expectation needs the exact comparison: every string contains the empty one, so
    // contains() would accept any reported failure as a good write.
    if (failure.isEmpty())
        QCOMPARE(reported, QString());
    else
        QVERIFY2(reported.contains(failure), qPrintable(reported));
}

QTEST_GUILESS_MAIN(TestTransfers)
#include "tst_transfers.moc"
