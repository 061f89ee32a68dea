/*
 * Runs the execution test of dfu-util against tools whose answer is known and checks both the
 * verdict and the logged line. Most cases put a tool, or none, into a StandInToolDirectory, start
 * a MessageCapture and only then call toolExecutionTest(), because the directory and the capture
 * have to be in place during the run. Banner acceptance is tested apart from that, on plain texts
 * without starting a process. What the build expects depends on compiledForOS(), so several rows
 * compute their expectation from it.
 */
#include "device/selftest.h"

#include "app/runmode.h"
#include "device/toolrunner.h"
#include "messagecapture.h"
#include "standintools.h"

#include <QtTest>

namespace {

// Serves twice: it selects the captured messages and begins each expected line, so a change of the
// logged wording has to be made here too.
const QString resultPrefix = QStringLiteral("Result of execution test: status was ");

// Reads without text translation, so line ends stay as stored. A file that cannot be opened gives
// an empty array, which the callers notice only through their comparisons.
QByteArray fileContent(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

class TestSelfTest : public QObject
{
    Q_OBJECT

private slots:
    void bannerIsTheCarriedToolsOutput();
    void standInOutputs_data();
    void standInOutputs();
    void acceptedBanners_data();
    void acceptedBanners();
    void missingToolIsBad();
    void carriedToolPasses();
};

void TestSelfTest::bannerIsTheCarriedToolsOutput()
{
    // QSKIP leaves the function, so the Linux banner file is never compared with the banner of a
    // Windows build.
    if (compiledForOS() == OS::windows)
        QSKIP("The Windows build carries dfu-util 0.9");
    const QByteArray expected =
        fileContent(QStringLiteral(KELVARO_SOURCE_DIR "/src/device/expected_banner_linux.txt"));
    QCOMPARE(expectedToolBanner, QString::fromUtf8(expected));
    // The length covers the line feeds as well, including the two at the end, so a banner trimmed
    // anywhere fails here.
    QCOMPARE(expectedToolBanner.size(), 262);
    QVERIFY(expectedToolBanner.startsWith("dfu-util 0.11\n\nCopyright 2005-2009 "));
    QVERIFY(expectedToolBanner.endsWith("/tickets/\n\n"));
    QVERIFY(!expectedToolBanner.contains('\r'));
}

void TestSelfTest::standInOutputs_data()
{
    QTest::addColumn<QString>("output");
    QTest::addColumn<int>("code");
    QTest::addColumn<bool>("passed");
    QTest::addColumn<QString>("logged");

    // Rows start from the build's own banner, so the passing row holds on either platform.
    const QString banner = expectedToolBanner;
    QString crlf = banner;
    crlf.replace("\n", "\r\n");
    const bool windows = compiledForOS() == OS::windows;

    QTest::newRow("the exact banner with exit 0 passes")
        << banner << 0 << true << resultPrefix + "ok and output: \"as expected\"";
    QTest::newRow("CR LF line ends match only on a Windows build")
        << crlf << 0 << windows
        << resultPrefix +
               "ok and output: " + (windows ? QStringLiteral("\"as expected\"") : debugText(crlf));
    QTest::newRow("one extra line feed does not match and the whole output is logged")
        << banner + "\n"
        << 0 << false << resultPrefix + "ok and output: " + debugText(banner + "\n");
    // The two halves of the message are independent: the exit code picks ok or bad, the output
    // picks the quoted text. Exit 3 with the right banner thus logs bad beside "as expected", and
    // the test passes only when both are right.
    QTest::newRow("exit 3 with the exact banner is bad although the output is as expected")
        << banner << 3 << false << resultPrefix + "bad and output: \"as expected\"";
    QTest::newRow("empty output logs an empty text")
        << QString() << 0 << false << resultPrefix + "ok and output: \"\"";
    QTest::newRow("another version is logged as its output")
        << QString(banner).replace("0.11", "0.9") << 0 << false
        << resultPrefix + "ok and output: " + debugText(QString(banner).replace("0.11", "0.9"));
}

void TestSelfTest::standInOutputs()
{
    QFETCH(QString, output);
    QFETCH(int, code);
    QFETCH(bool, passed);
    QFETCH(QString, logged);

    // Has to live until the end of the function, since toolExecutionTest() looks for the tool
    // while it runs.
    StandInToolDirectory tools;
    tools.dfuUtil("-V", output.toUtf8(), "exit " + QByteArray::number(code));

    MessageCapture capture;
    QCOMPARE(toolExecutionTest(), passed);
    // Comparing the whole list also proves that the result is logged exactly once.
    QCOMPARE(capture.matching(resultPrefix), QStringList{logged});
}

// The carried tool must be exactly the one the build carries; the system's dfu-util may be any
// version the program is proven with, and nothing else.
void TestSelfTest::acceptedBanners_data()
{
    QTest::addColumn<QString>("output");
    QTest::addColumn<bool>("carried");
    QTest::addColumn<bool>("system");

    // Taken from the Linux file and not from expectedToolBanner, so that the text is the 0.11 one
    // on a Windows build too.
    const QString banner011 = QString::fromUtf8(
        fileContent(QStringLiteral(KELVARO_SOURCE_DIR "/src/device/expected_banner_linux.txt")));
    // The 0.9 banner differs from the 0.11 one in two places, the version and the end of one range
    // of years; both must change for the text to be accepted.
    const QString banner09 = QString(banner011)
                                 .replace("dfu-util 0.11", "dfu-util 0.9")
                                 .replace("2010-2021", "2010-2016");
    QString crlf = banner011;
    crlf.replace("\n", "\r\n");
    // Decides which version counts as carried: 0.11 on Linux and 0.9 on Windows, so the first two
    // rows swap their carried value between the builds.
    const bool linux = compiledForOS() != OS::windows;

    QTest::newRow("0.11, as Debian 12 ships it, with either tool") << banner011 << linux << true;
    QTest::newRow("0.9 only as the system's tool (the Windows build carries it)")
        << banner09 << !linux << true;
    QTest::newRow("0.10, a version the program is not proven with, with neither")
        << QString(banner011).replace("dfu-util 0.11", "dfu-util 0.10") << false << false;
    // Holds on Windows as well, where toolExecutionTest() accepts CR LF; toolBannerAccepted()
    // itself does not even out line ends.
    QTest::newRow("0.11 with CR LF line ends with neither") << crlf << false << false;
    QTest::newRow("0.11 with an extra line with neither") << banner011 + "\n" << false << false;
    QTest::newRow("nothing with neither") << QString() << false << false;
}

void TestSelfTest::acceptedBanners()
{
    QFETCH(QString, output);
    QFETCH(bool, carried);
    QFETCH(bool, system);

    // The two are 0.9 and 0.11. Proving a further version means changing this count together with
    // the rows above.
    QCOMPARE(provenToolBanners().size(), 2);
    QCOMPARE(toolBannerAccepted(output, false), carried);
    QCOMPARE(toolBannerAccepted(output, true), system);
}

// A tool that cannot be started is logged as bad with an empty text, whereas a tool that runs and
// prints nothing is logged as ok with an empty text.
void TestSelfTest::missingToolIsBad()
{
    StandInToolDirectory tools; // with no tool in it

    MessageCapture capture;
    QVERIFY(!toolExecutionTest());
    QCOMPARE(capture.matching(resultPrefix), QStringList{resultPrefix + "bad and output: \"\""});
}

void TestSelfTest::carriedToolPasses()
{
    if (compiledForOS() == OS::windows)
        QSKIP("Runs the Linux tool");
    StandInToolDirectory tools;
    const QString tool = tools.file("dfu-util");
    QVERIFY(QFile::copy(QStringLiteral(":resources/dfu-util"), tool));
    // A file copied out of the Qt resources has no execute permission, so it must be granted
    // before the test can start the tool.
    QVERIFY(QFile::setPermissions(tool, QFile::ReadOwner | QFile::ExeOwner));

    MessageCapture capture;
    QVERIFY(toolExecutionTest());
    QCOMPARE(capture.matching(resultPrefix),
             QStringList{resultPrefix + "ok and output: \"as expected\""});
}

QTEST_GUILESS_MAIN(TestSelfTest)
#include "tst_selftest.moc"
