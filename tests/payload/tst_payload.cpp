// The firmware the program carries: the generated raw image and DfuSe file, checked
// with the Debian dfu-util tools, and the compiled-in resources.

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

#include "testfiles.h"

namespace {

const int imageSize = 733656;
// The DfuSe file is the image plus a constant 309 bytes around it: 733656 + 309 = 733965.
const int dfuSize = imageSize + 309;
// The length is given so that the array holds exactly these four bytes, without the literal's
// closing zero.
const QByteArray beginMarker("\x12\x47\x23\x01", 4);
const QByteArray endMarker("\x13\x47\x23\x01", 4);

QString payload(const QString& name)
{
    return QStringLiteral(KELVARO_PAYLOAD_DIR "/") + name;
}

// Reads at any alignment and in the image's byte order whatever the host's is. There is no range
// check: offset + 4 must not go beyond the data.
quint32 word(const QByteArray& data, int offset)
{
    return qFromLittleEndian<quint32>(data.constData() + offset);
}

// Runs a program to its end and collects its output. If it cannot be started or takes longer than
// 120 seconds, the Run is returned as constructed, with no output filled in.
Run run(const QString& program, const QStringList& args, const QString& workDir = QString())
{
    QProcess p;
    if (!workDir.isEmpty())
        p.setWorkingDirectory(workDir);
    p.start(program, args);
    Run r;
    if (!p.waitForFinished(120000))
        return r;
    // After a crash exitCode() means nothing, so -1 stands in and cannot be mistaken for success.
    r.code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = p.readAllStandardOutput();
    r.err = p.readAllStandardError();
    return r;
}

// Runs the generator into dir/name with the given options and returns the image.
QByteArray generate(const QString& dir, const QString& name, const QStringList& options)
{
    const Run r = run(QStringLiteral(KELVARO_PYTHON),
                      QStringList{KELVARO_FIRMWARE_GENERATOR, "--out", dir + "/" + name} + options);
    if (r.code != 0) {
        qWarning() << "generator failed" << options << r.err;
        // An empty image fails the caller's size check, with the generator's own error text
        // already logged.
        return {};
    }
    return readFile(dir + "/" + name);
}

} // namespace

class TestPayload : public QObject
{
    Q_OBJECT

private slots:
    void rawImageLooksLikeCortexMFirmware()
    {
        const QByteArray image = readFile(payload("firmware.bin"));
        QCOMPARE(image.size(), imageSize);

        // A Cortex-M image begins with its vector table: the initial stack pointer, then the
        // address of the reset handler. The stack has to lie in RAM, from 0x20000000, and be
        // aligned to 8 bytes.
        const quint32 stack = word(image, 0);
        QCOMPARE(stack & 0xFFFF0000u, 0x20000000u);
        QCOMPARE(stack % 8, 0u);
        const quint32 reset = word(image, 4);
        QCOMPARE(reset & 0xFFFF0000u, 0x08000000u);
        // The lowest bit of a handler's address marks Thumb code, the only kind a Cortex-M runs.
        // It is not part of the address, so it is taken off below before the offset into the image
        // is compared with its size.
        QCOMPARE(reset & 1u, 1u);
        QVERIFY(reset - 1 - 0x08000000u < quint32(imageSize));

        // Filler after the FW info block is neither erased nor zeroed flash.
        const QByteArray filler = image.mid(696);
        // Evenly spread bytes hold each value about once in 256, here some 2863 times in 732960
        // bytes, well below the limit of 7329.
        QVERIFY(filler.count('\xff') < filler.size() / 100);
        QVERIFY(filler.count('\0') < filler.size() / 100);
    }

    void rawImageCarriesOneFwInfoBlockAt428()
    {
        const QByteArray image = readFile(payload("firmware.bin"));
        // The first and the last occurrence being at the same offset proves that the marker is
        // there only once, so a search for it cannot hit the filler.
        QCOMPARE(image.indexOf(beginMarker), 428);
        QCOMPARE(image.indexOf(endMarker), 692);
        QCOMPARE(image.lastIndexOf(beginMarker), 428);
        QCOMPARE(image.lastIndexOf(endMarker), 692);
        QCOMPARE(image.mid(432, 4), QByteArray("\x1e\xff\xff\xff"));
        // Field offsets count from the begin marker: the name is at 428 + 8 = 436 and the revision
        // at 428 + 40 = 468, 32 bytes apart.
        QCOMPARE(textField(image, 428 + 8), QByteArray("Dulo"));
        QCOMPARE(textField(image, 428 + 40), QByteArray("24"));
        // Three pairs of 32-byte fields fill the rest of the block. The last field starts at 428 +
        // 104 + 128 = 660 and ends at 692, right where the end marker begins.
        for (int pair = 0; pair < 3; ++pair) {
            QVERIFY(!textField(image, 428 + 72 + 64 * pair).isEmpty());
            QVERIFY(!textField(image, 428 + 104 + 64 * pair).isEmpty());
        }
    }

    void dfuFileHasAValidSuffix()
    {
        QCOMPARE(QFileInfo(payload("firmware.dfu")).size(), qint64(dfuSize));
        const QString tool = QStandardPaths::findExecutable("dfu-suffix");
        QVERIFY2(!tool.isEmpty(), "dfu-suffix (Debian package dfu-util) is needed");

        QTemporaryDir dir;
        // The tool works on a copy, so the payload the other tests compare with stays untouched.
        QVERIFY(QFile::copy(payload("firmware.dfu"), dir.filePath("copy.dfu")));
        const Run r = run(tool, {"-c", dir.filePath("copy.dfu")});
        QVERIFY2(r.code == 0, r.err.constData());
        QVERIFY2(r.out.contains("Vendor ID:\t0x0483") && r.out.contains("Product ID:\t0xDF11") &&
                     r.out.contains("BCD DFU:\t0x011A"),
                 r.out.constData());
    }

    void dfuFileHoldsTheRawImageAsItsOneElement()
    {
        const QString tool = QStandardPaths::findExecutable("dfuse-pack");
        QVERIFY2(!tool.isEmpty(), "dfuse-pack (Debian package dfu-util) is needed");

        QTemporaryDir dir;
        QVERIFY(QFile::copy(payload("firmware.dfu"), dir.filePath("copy.dfu")));
        // The tool writes the parts it unpacks into its working directory, so it runs in the
        // temporary one, where they are read below and removed with it.
        const Run r = run(tool, {"-d", "copy.dfu"}, dir.path());
        QCOMPARE(r.code, 0);
        // The output is searched as well as the exit code, so an error that is only printed fails
        // the test too.
        QVERIFY2(!r.out.contains("ERROR") && !r.err.contains("ERROR"), r.out.constData());
        QVERIFY2(r.out.contains("targets: 1") && r.out.contains("elements: 1") &&
                     r.out.contains("address: 0x08000000, size: 733656"),
                 r.out.constData());
        QVERIFY(readFile(dir.filePath("copy.dfu.target0.image0.bin")) ==
                readFile(payload("firmware.bin")));
    }

    // Some sources are in the payload directory and some in the source tree; each row pairs a
    // compiled-in path with the file it must equal.
    void resourcesEqualTheirSources_data()
    {
        QTest::addColumn<QString>("resource");
        QTest::addColumn<QString>("source");
        QTest::newRow("raw image") << ":/resources/firmware.bin" << payload("firmware.bin");
        QTest::newRow("DfuSe file") << ":/resources/firmware.dfu" << payload("firmware.dfu");
        QTest::newRow("DFU tool") << ":/resources/dfu-util" << payload("dfu-util");
        QTest::newRow("window layout")
            << ":/resources/settings_GUI.json" << KELVARO_SOURCE_DIR "/resources/settings_GUI.json";
        QTest::newRow("background picture")
            << ":/resources/background.jpg" << KELVARO_SOURCE_DIR "/resources/background.jpg";
        QTest::newRow("window icon")
            << ":/resources/window-icon.png"
            << KELVARO_SOURCE_DIR "/resources/window-icon.png";
        QTest::newRow("regular font")
            << ":/resources/KelvaroSans-Regular.otf" << payload("KelvaroSans-Regular.otf");
        QTest::newRow("bold font")
            << ":/resources/KelvaroSans-Bold.otf" << payload("KelvaroSans-Bold.otf");
    }

    void resourcesEqualTheirSources()
    {
        QFETCH(QString, resource);
        QFETCH(QString, source);
        const QByteArray data = readFile(resource);
        // Without this check a resource and a source that both came back empty would count as
        // equal.
        QVERIFY2(!data.isEmpty(), qPrintable(resource));
        QVERIFY(data == readFile(source));
    }

    void carriedToolIsTheSystemsDfuUtil()
    {
        const QString tool = QStandardPaths::findExecutable("dfu-util");
        QVERIFY(!tool.isEmpty());
        // Compared byte for byte with the dfu-util found on the PATH, so after an update of that
        // program the carried one has to be renewed as well.
        QVERIFY(readFile(":/resources/dfu-util") == readFile(tool));
    }

    void generatorIsDeterministic()
    {
        QTemporaryDir dir;
        // With no further options the generator must give the very files in the payload directory.
        // The tests below rely on this when they use firmware.bin as the default image.
        const Run r = run(QStringLiteral(KELVARO_PYTHON),
                          {KELVARO_FIRMWARE_GENERATOR, "--out", dir.filePath("a.bin"), "--dfu",
                           dir.filePath("a.dfu")});
        QVERIFY2(r.code == 0, r.err.constData());
        QVERIFY(readFile(dir.filePath("a.bin")) == readFile(payload("firmware.bin")));
        QVERIFY(readFile(dir.filePath("a.dfu")) == readFile(payload("firmware.dfu")));
    }

    void generatorOptionsChangeOnlyTheirField_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to"); // bytes [from, to) may differ from the default image
        // The range covers the whole 32-byte field, 468 up to but not including 500, as a text of
        // another length may change its padding too.
        QTest::newRow("another revision changes the revision field")
            << QStringList{"--revision", "19"} << 428 + 40 << 428 + 72;
        // The type is a single byte straight after the begin marker, so the three bytes behind it
        // must stay as they are.
        QTest::newRow("another product type changes the type byte")
            << QStringList{"--type", "36"} << 432 << 433;
        QTest::newRow("another name changes the name field")
            << QStringList{"--name", "Pirn"} << 428 + 8 << 428 + 40;
    }

    void generatorOptionsChangeOnlyTheirField()
    {
        QFETCH(QStringList, options);
        QFETCH(int, from);
        QFETCH(int, to);
        QTemporaryDir dir;
        const QByteArray base = readFile(payload("firmware.bin"));
        const QByteArray variant = generate(dir.path(), "v.bin", options);
        QCOMPARE(variant.size(), base.size());
        // The variant has to differ somewhere, or an option the generator ignored would pass the
        // two comparisons below.
        QVERIFY(variant != base);
        // Everything before from and from to onwards must be equal, which leaves only the bytes
        // between them free to change.
        QVERIFY(variant.left(from) == base.left(from));
        QVERIFY(variant.mid(to) == base.mid(to));
    }

    void generatorWithoutInfoWritesNoMarkers()
    {
        QTemporaryDir dir;
        const QByteArray image = generate(dir.path(), "n.bin", {"--no-info", "--size", "65536"});
        QCOMPARE(image.size(), 65536);
        QCOMPARE(image.indexOf(beginMarker), -1);
        QCOMPARE(image.indexOf(endMarker), -1);
        // Leaving out the info block must not cost the image its vector table: the stack pointer
        // is still a RAM address.
        QCOMPARE(word(image, 0) & 0xFFFF0000u, 0x20000000u);
    }
};

QTEST_GUILESS_MAIN(TestPayload)
#include "tst_payload.moc"
