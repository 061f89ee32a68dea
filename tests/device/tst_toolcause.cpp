// The cause table, fed with what dfu-util 0.9 and 0.11 print over the emulated boot
// loader (tests/device/recorded/dfu-util-*.stdout/.stderr/.exit), and the verdict on a
// write that follows from it.

#include "device/discovery.h"
#include "device/toolcause.h"
#include "device/toolprogressparser.h"
#include "device/transfers.h"

#include <QFile>
#include <QtTest>

namespace {

// The name continues the file prefix: "0.9-list.stdout" is read from dfu-util-0.9-list.stdout. A
// recording that cannot be opened gives an empty text, not an error.
QString recorded(const QString& name)
{
    QFile file(QStringLiteral(KELVARO_SOURCE_DIR "/tests/device/recorded/dfu-util-") + name);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(file.readAll());
}

// Rebuilds the result of a finished run from its three files. The exit code is trimmed because the
// file may end in a line feed. A missing .exit file would turn into 0 and look like success, so a
// test should make sure that the recording was found.
ToolResult recordedRun(const QString& name)
{
    ToolResult result;
    result.output = recorded(name + ".stdout");
    result.errorOutput = recorded(name + ".stderr");
    result.exitCode = recorded(name + ".exit").trimmed().toInt();
    return result;
}

} // namespace

// Needed for ToolCause to serve as a column type in the tables below.
Q_DECLARE_METATYPE(ToolCause)

class TestToolCause : public QObject
{
    Q_OBJECT

private slots:
    void recordedRunsHaveTheirCause_data()
    {
        QTest::addColumn<QString>("run");
        QTest::addColumn<ToolCause>("cause");
        QTest::addColumn<bool>("writeGood"); // writeFailure() finds nothing wrong

        // Six recordings are expected to give the same cause for either version, which makes
        // twelve rows; the pull during the erase is added for 0.11 alone.
        for (const QString v : {"0.9", "0.11"}) {
            // Joins version and name, so "write-good" becomes the run "0.9-write-good". The
            // temporary row name may vanish after the call, since newRow() keeps its own copy.
            const auto row = [&v](const char* name, const QString& file, ToolCause cause,
                                  bool good) {
                QTest::newRow(qPrintable(v + ": " + name)) << v + "-" + file << cause << good;
            };
            row("a good write", "write-good", ToolCause::None, true);
            // The unit had everything by the time it left, so this counts as a good write although
            // the cause is not None.
            row("a unit that left right after the last block (leave)", "write-left-after-leave",
                ToolCause::WrittenThenLeft, true);
            row("the unit's errWRITE is its own programming error", "write-errwrite",
                ToolCause::ProgramError, false);
            row("the unit's errERASE is its own erase error", "write-errerase",
                ToolCause::EraseError, false);
            row("a pull during the download: no answer (the listing after it decides)",
                "write-pulled", ToolCause::NoAnswer, false);
            // The last value has no effect here, because the test asks for a write verdict only
            // when the run's name contains "write".
            row("a stalled read-back", "readback-stall", ToolCause::Stalled, false);
        }
        // The phase in which the contact broke does not matter: without an answer from the unit
        // there is no erase error to report.
        QTest::newRow("0.11: a pull during the erase is no erase error")
            << "0.11-write-pulled-erase" << ToolCause::NoAnswer << false;
    }

    void recordedRunsHaveTheirCause()
    {
        QFETCH(QString, run);
        QFETCH(ToolCause, cause);
        QFETCH(bool, writeGood);
        const ToolResult result = recordedRun(run);
        // Catches a recording that was not found, which would otherwise be judged as an empty
        // result.
        QVERIFY2(!result.output.isEmpty(), qPrintable(run));
        QCOMPARE(toolCause(result), cause);
        if (run.contains("write"))
            QCOMPARE(writeFailure(result).isEmpty(), writeGood);
    }

    // The worker's fact that the unit was not listed after a run it did not answer
    // makes it a disconnection; the unit's own errors stay its own.
    void aUnitGoneAfterTheRunIsDisconnected_data()
    {
        // The cause expected once the missing unit is known. The first table gives NoAnswer for
        // the pulled runs; here the same recordings become Disconnected.
        QTest::addColumn<QString>("run");
        QTest::addColumn<ToolCause>("cause");
        QTest::newRow("0.9 pull during the download")
            << "0.9-write-pulled" << ToolCause::Disconnected;
        QTest::newRow("0.11 pull during the download")
            << "0.11-write-pulled" << ToolCause::Disconnected;
        QTest::newRow("0.11 pull during the erase")
            << "0.11-write-pulled-erase" << ToolCause::Disconnected;
        QTest::newRow("a programming error is not turned into a pull by it")
            << "0.9-write-errwrite" << ToolCause::ProgramError;
    }

    // The cause is worked out again from text: the failure words of the run, a semicolon and the
    // fact that the unit is gone. A change to the wording of writeFailure() or unitGoneAfterRun
    // can therefore change the cause.
    void aUnitGoneAfterTheRunIsDisconnected()
    {
        QFETCH(QString, run);
        QFETCH(ToolCause, cause);
        const QString words = writeFailure(recordedRun(run));
        // An empty text would mean a good write, and then there would be no failure to explain.
        QVERIFY(!words.isEmpty());
        QCOMPARE(toolCauseOfWords(words + "; " + unitGoneAfterRun), cause);
        // The words the sentence uses for it come from the cause alone.
        QVERIFY(!causeWords(cause, true).contains("dfu-util"));
    }

    // The listing and the progress reports of both versions are read alike.
    void bothVersionsListAndReportAlike_data()
    {
        QTest::addColumn<QString>("version");
        QTest::newRow("dfu-util 0.9") << "0.9";
        QTest::newRow("dfu-util 0.11") << "0.11";
    }

    void bothVersionsListAndReportAlike()
    {
        QFETCH(QString, version);
        if (version == "0.9") {
            const ParsedDfuListing listing = parseDfuListing(recorded("0.9-list.stdout"));
            QCOMPARE(int(listing.kind), int(DfuListingKind::one_dfu_device));
            QCOMPARE(listing.serials, QStringList{"3276357E3036"});
            QCOMPARE(listing.devices, 1);
        }
        const QString write = version == "0.9" ? "0.9-write-good" : "0.11-write-good";
        ToolProgressParser parser;
        // The whole recording goes in as one piece, so the parser has to return all reports from a
        // single call.
        const auto reports = parser.feed(recorded(write + ".stdout").toUtf8());
        QStringList phases;
        // Lies below any percentage, so a first report of 0 is accepted and a run without reports
        // of the phase fails the check after the loop.
        int last = -1;
        for (const auto& report : reports) {
            const QString phase = transferPhaseName(report.first);
            // Keeps each phase once, in the order of its first report, so the later comparison
            // covers both which phases occur and their order.
            if (!phases.contains(phase))
                phases << phase;
            if (phase == (version == "0.9" ? "write" : "erase")) {
                // Progress may stand still but must not go back. Only one phase is followed, as a
                // new phase could start again from a lower value.
                QVERIFY(report.second >= last);
                last = report.second;
            }
        }
        // 0.9 reports the write alone; 0.11 the erase first.
        QCOMPARE(phases, (version == "0.9" ? QStringList{"write"} : QStringList{"erase"}));
        QVERIFY(last >= 8);
        // The end of the download: the same words in both.
        QVERIFY(recorded(write + ".stdout").contains("File downloaded successfully"));
    }

    // The sentence that marks a finished download counts only on standard output. Added to the
    // error output of a pulled run, it changes neither the cause nor the verdict.
    void standardErrorNeverMakesAWriteGood()
    {
        ToolResult result = recordedRun("0.11-write-pulled");
        result.errorOutput += "File downloaded successfully\n";
        QCOMPARE(toolCause(result), ToolCause::NoAnswer);
        QVERIFY(!writeFailure(result).isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestToolCause)
#include "tst_toolcause.moc"
