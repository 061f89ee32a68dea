/*
 * Tests a progress bar that fills in two ways: paced by the time since its run began, or placed by
 * the percentages a flashing tool reports. startAutoProgress() sets the text, the duration and the
 * timer interval; each increase() then reads the clock and either moves the bar or, once the
 * duration has passed, stops the timer and emits finished. Several cases replace the clock's
 * source and call increase() themselves, so they need no waiting, while two rely on the real timer
 * and the event loop. The last cases send reports through transferRunValue() into
 * followToolProgress(), which ends the pacing.
 */
#include "gui/progressbar.h"

#include "device/toolrunner.h"

#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

#include <algorithm>
#include <limits>

// A bar whose clock reads a time the test sets.
struct ManualClockBar
{
    ManualClockBar()
    {
        // The lambda holds this, so the object has to stay where it was built. The source is in
        // place before a run starts, so the start time of the run is read from now as well.
        bar.clock.setSource([this] { return now; });
    }
    // Declared before bar and therefore destroyed after it, so the clock's source stays readable
    // for the bar's whole life.
    qint64 now = 1000000;
    ProgressBar bar;
};

class TestProgressBar : public QObject
{
    Q_OBJECT

private slots:
    void construction();
    void durationAndInterval_data();
    void durationAndInterval();
    void runFollowsElapsedTime_data();
    void runFollowsElapsedTime();
    void restartDuringARunBeginsAgainWithTheSameFormat();
    void negativeDurationOnlyChangesTheFormat();
    void realTimerEndsAShortRunOnce();
    void stoppingTheTimerFreezesTheBar();
    void toolReportsPlaceTheBar_data();
    void toolReportsPlaceTheBar();
    void toolReportsTakeOverFromThePacing();
    void recordedToolOutputDrivesTheBar_data();
    void recordedToolOutputDrivesTheBar();
};

void TestProgressBar::construction()
{
    QWidget parent;
    ProgressBar bar(&parent);
    QCOMPARE(bar.parentWidget(), &parent);
    QCOMPARE(bar.minimum(), 0);
    QCOMPARE(bar.maximum(), 100);
    QCOMPARE(bar.durationMs, 10000);
    QCOMPARE(bar.minIntervalMs, 50);
    // Checked first because the lines below dereference the pointer.
    QVERIFY(bar.timer);
    QCOMPARE(bar.timer->parent(), &bar);
    QVERIFY(!bar.timer->isActive());
    QVERIFY(!bar.timer->isSingleShot());
    QCOMPARE(bar.styleSheet().size(), 181);
    QCOMPARE(bar.styleSheet(), QStringLiteral("\nQProgressBar {\n    border: 2px solid grey;\n    "
                                              "border-radius: 5px;\n    text-align: center;\n}\n\n"
                                              "QProgressBar::chunk {\n    background-color: "
                                              "rgba(160,240,140,100%);\n    width: 5px;\n}\n"));
}

void TestProgressBar::durationAndInterval_data()
{
    QTest::addColumn<double>("seconds");
    QTest::addColumn<int>("durationMs");
    QTest::addColumn<int>("intervalMs");

    // The interval is a hundredth of the duration, but at least 50 ms: 90000 / 100 gives 900,
    // while 500 / 100 gives 5 and is raised to 50.
    QTest::newRow("90 seconds tick every 900 ms") << 90.0 << 90000 << 900;
    QTest::newRow("half a second ticks at the 50 ms floor") << 0.5 << 500 << 50;
    QTest::newRow("zero seconds become one millisecond") << 0.0 << 1 << 50;
    QTest::newRow("less than a millisecond becomes one millisecond") << 0.0004 << 1 << 50;
    // 2999.9 ms loses its fraction; the hundredth, 29 ms, is again below the floor.
    QTest::newRow("milliseconds are truncated") << 2.9999 << 2999 << 50;
    QTest::newRow("ten seconds tick every 100 ms") << 10.0 << 10000 << 100;
    // 1e12 seconds are 1e15 ms, more than a 32-bit integer holds, so the duration stops at
    // 2147483647 and the interval at 21474836.
    QTest::newRow("a duration beyond the millisecond range is capped")
        << 1e12 << std::numeric_limits<int32_t>::max() << std::numeric_limits<int32_t>::max() / 100;
}

void TestProgressBar::durationAndInterval()
{
    QFETCH(double, seconds);
    ProgressBar bar;
    bar.startAutoProgress("Upgrading firmware", seconds);
    // QTEST looks the column up with the type of the actual value, so the cast has to match the
    // int column.
    QTEST(int(bar.durationMs), "durationMs");
    QTEST(bar.timer->interval(), "intervalMs");
    QCOMPARE(bar.stepCount, 100);
    QVERIFY(bar.timer->isActive());
    QVERIFY(!bar.isHidden());
    QCOMPARE(bar.value(), 0);
    QCOMPARE(bar.format(), QStringLiteral("Upgrading firmware"));
    bar.timer->stop();
}

void TestProgressBar::runFollowsElapsedTime_data()
{
    QTest::addColumn<double>("seconds");
    QTest::addColumn<int>("tickSpacingMs");
    QTest::addColumn<int>("ticksUntilFinished");

    // Ticks at exactly the interval: the run ends with the first tick after the duration.
    QTest::newRow("a 90 second run ends on its 101st tick") << 90.0 << 900 << 101;
    // After 10 ticks exactly 500 ms have passed, which does not yet end the run; the 11th tick
    // reads 550.
    QTest::newRow("a half second run ends on its 11th tick") << 0.5 << 50 << 11;
    QTest::newRow("a zero second run ends on its first tick") << 0.0 << 50 << 1;
    // Late ticks make the bar jump, never slow it down.
    QTest::newRow("late ticks in a 90 second run still end it just after 90 seconds")
        << 90.0 << 2700 << 34;
    QTest::newRow("ticks at 1 ms in a half second run end it at 501 ms") << 0.5 << 1 << 501;
}

void TestProgressBar::runFollowsElapsedTime()
{
    QFETCH(double, seconds);
    QFETCH(int, tickSpacingMs);
    QFETCH(int, ticksUntilFinished);

    ManualClockBar m;
    QSignalSpy finished(&m.bar, &ProgressBar::finished);
    m.bar.startAutoProgress("Upgrading firmware", seconds);
    const qint64 start = m.now;

    int ticks = 0;
    int previous = 0;
    // The limit on ticks keeps a bar that never finishes from hanging the test; the comparison of
    // ticks below then fails instead.
    while (finished.isEmpty() && ticks < 100000) {
        m.now += tickSpacingMs;
        ++ticks;
        // Called in place of the timer. The loop never returns to the event loop, so the real
        // timer adds no ticks of its own.
        m.bar.increase();
        const qint64 elapsed = m.now - start;
        if (finished.isEmpty()) {
            // Computed from the total elapsed time, not by adding steps. At 90000 of 90000 ms this
            // gives 100 while the run is still active, so a value of 100 alone does not mean
            // finished.
            const int expected = int(double(elapsed) / m.bar.durationMs * 100);
            QCOMPARE(m.bar.value(), expected);
            QVERIFY(m.bar.value() >= previous);
            QVERIFY(m.bar.timer->isActive());
            previous = m.bar.value();
        } else {
            // Together these two pin the end to the first tick strictly past the duration: this
            // tick is beyond it, the one before was not.
            QVERIFY(elapsed > m.bar.durationMs);
            QVERIFY(elapsed - tickSpacingMs <= m.bar.durationMs);
        }
    }
    QCOMPARE(ticks, ticksUntilFinished);
    QCOMPARE(finished.count(), 1);
    QCOMPARE(m.bar.value(), 100);
    QVERIFY(!m.bar.timer->isActive());
    QCOMPARE(m.bar.format(), QStringLiteral("Upgrading firmware"));
}

void TestProgressBar::restartDuringARunBeginsAgainWithTheSameFormat()
{
    ManualClockBar m;
    QSignalSpy finished(&m.bar, &ProgressBar::finished);
    m.bar.startAutoProgress("Uploading & verifying", 0.5);
    m.now += 300;
    m.bar.increase();
    // 300 of 500 ms is 60 %.
    QCOMPARE(m.bar.value(), 60);

    // Without arguments the call keeps the text and the 500 ms of the current run.
    m.bar.startAutoProgress();
    QCOMPARE(m.bar.value(), 0);
    QCOMPARE(m.bar.format(), QStringLiteral("Uploading & verifying"));
    QCOMPARE(m.bar.durationMs, 500);
    QVERIFY(m.bar.timer->isActive());

    // The clock restarted with the run: 300 ms later the bar is at 60 again, not finished.
    m.now += 300;
    m.bar.increase();
    QCOMPARE(m.bar.value(), 60);
    QCOMPARE(finished.count(), 0);
    // 300 + 201 = 501 ms since the restart, one more than the duration.
    m.now += 201;
    m.bar.increase();
    QCOMPARE(finished.count(), 1);
}

void TestProgressBar::negativeDurationOnlyChangesTheFormat()
{
    ManualClockBar m;
    m.bar.startAutoProgress("first");
    QCOMPARE(m.bar.durationMs, 10000);
    QCOMPARE(m.bar.timer->interval(), 100);
    m.bar.startAutoProgress("second", 3.0);
    m.now += 1500;
    m.bar.increase();
    QCOMPARE(m.bar.value(), 50);

    // The negative duration leaves the 3000 ms of the previous run in force, yet the call still
    // starts over: the value falls from 50 to 0. The interval stays at the floor, since 3000 / 100
    // is only 30.
    m.bar.startAutoProgress("third", -2.0);
    QCOMPARE(m.bar.format(), QStringLiteral("third"));
    QCOMPARE(m.bar.durationMs, 3000);
    QCOMPARE(m.bar.value(), 0);
    QCOMPARE(m.bar.timer->interval(), 50);
    m.bar.timer->stop();
}

void TestProgressBar::realTimerEndsAShortRunOnce()
{
    ProgressBar bar;
    QSignalSpy finished(&bar, &ProgressBar::finished);
    QSignalSpy values(&bar, &QProgressBar::valueChanged);
    bar.startAutoProgress("Uploading & verifying", 0.5);
    QVERIFY(finished.wait(5000));
    QCOMPARE(bar.value(), 100);
    QVERIFY(!bar.timer->isActive());
    QVERIFY(bar.clock.elapsed() > 500);
    QVERIFY(values.count() >= 2);
    // Waits through several more intervals of 50 ms, so a timer left running would show up as a
    // second signal.
    QVERIFY(!finished.wait(300));
    QCOMPARE(finished.count(), 1);
}

void TestProgressBar::stoppingTheTimerFreezesTheBar()
{
    ProgressBar bar;
    QSignalSpy finished(&bar, &ProgressBar::finished);
    QSignalSpy values(&bar, &QProgressBar::valueChanged);
    bar.startAutoProgress("Uploading & verifying", 0.5);
    // Runs the event loop until the first visible step, so the timer is stopped in the middle of a
    // run.
    QTRY_VERIFY_WITH_TIMEOUT(bar.value() > 0, 5000);
    bar.timer->stop();
    const int frozen = bar.value();
    QVERIFY(frozen < 100);
    values.clear();
    // 800 ms is longer than the whole 500 ms run, so a bar still being paced would have finished
    // by now.
    QVERIFY(!finished.wait(800));
    QCOMPARE(bar.value(), frozen);
    QCOMPARE(values.count(), 0);
}

void TestProgressBar::toolReportsPlaceTheBar_data()
{
    QTest::addColumn<bool>("writing");
    QTest::addColumn<TransferPhase>("phase");
    QTest::addColumn<int>("percent");
    QTest::addColumn<int>("value");
    // An erase report counts for a fifth of its percentage, 50 / 5 = 10. A download report starts
    // at 20 and adds four fifths, so 50 % gives 20 + 40 = 60.
    QTest::newRow("a write's erase fills the first fifth")
        << true << TransferPhase::Erase << 50 << 10;
    QTest::newRow("a write's finished erase") << true << TransferPhase::Erase << 100 << 20;
    QTest::newRow("a write's download starts after the erase")
        << true << TransferPhase::Write << 0 << 20;
    QTest::newRow("half the download") << true << TransferPhase::Write << 50 << 60;
    QTest::newRow("the whole download fills the bar") << true << TransferPhase::Write << 100 << 100;
    QTest::newRow("a read-back's upload fills the whole bar")
        << false << TransferPhase::Read << 37 << 37;
    // The value -1 marks a phase that does not belong to the current kind of run.
    QTest::newRow("an upload report during a write does not move it")
        << true << TransferPhase::Read << 37 << -1;
    QTest::newRow("a download report during a read-back does not move it")
        << false << TransferPhase::Write << 37 << -1;
    QTest::newRow("a percentage beyond 100 counts as 100")
        << true << TransferPhase::Write << 130 << 100;
}

void TestProgressBar::toolReportsPlaceTheBar()
{
    QFETCH(bool, writing);
    QFETCH(TransferPhase, phase);
    QFETCH(int, percent);
    QTEST(transferRunValue(writing, phase, percent), "value");
}

// The reports of one write as dfu-util prints them, in order: the bar follows
// them, keeps its text, and no longer follows the clock.
void TestProgressBar::toolReportsTakeOverFromThePacing()
{
    ProgressBar bar;
    qint64 now = 0;
    bar.clock.setSource([&now] { return now; });
    bar.startAutoProgress("Upgrading firmware", 90.0);
    now = 1800;
    bar.increase();
    QCOMPARE(bar.value(), 2); // paced while the tool has printed nothing

    const QVector<QPair<TransferPhase, int>> reports{
        {TransferPhase::Erase, 0},  {TransferPhase::Erase, 40}, {TransferPhase::Erase, 100},
        {TransferPhase::Write, 0},  {TransferPhase::Write, 4},  {TransferPhase::Write, 55},
        {TransferPhase::Write, 100}};
    // The first report maps to 0, but the bar already stands at 2 and does not go back. Later
    // values follow the mapping with fractions dropped: erase 40 gives 8, download 4 gives 20 +
    // 3.2 = 23, and download 55 gives 20 + 44 = 64.
    const QVector<int> expected{2, 8, 20, 20, 23, 64, 100};
    for (int i = 0; i < reports.size(); ++i) {
        bar.followToolProgress(transferRunValue(true, reports[i].first, reports[i].second));
        QCOMPARE(bar.value(), expected[i]);
        QVERIFY(!bar.timer->isActive());
        QCOMPARE(bar.format(), QString("Upgrading firmware"));
    }
    // A late tick of the pacing cannot pull the bar back.
    now = 3000;
    // This report maps to 20 + 72 = 92, below the 100 already shown, and the bar keeps the higher
    // value.
    bar.followToolProgress(transferRunValue(true, TransferPhase::Write, 90));
    QCOMPARE(bar.value(), 100);
}

void TestProgressBar::recordedToolOutputDrivesTheBar_data()
{
    QTest::addColumn<QString>("recording");
    QTest::addColumn<bool>("writing");
    QTest::addColumn<QString>("format");
    QTest::addColumn<int>("afterErase"); // the bar when the erase has reported 100 %
    QTest::newRow("a write: the erase fills a fifth, the download the rest")
        << "dfu-util-0.11-write.stdout" << true << "Upgrading firmware" << 20;
    // The -1 is a placeholder: it would be compared only if the recording held an erase report of
    // 100 %.
    QTest::newRow("a read-back: the upload fills the bar")
        << "dfu-util-0.11-readback.stdout" << false << "Uploading & verifying" << -1;
}

// The real tool's output, as it prints it (carriage returns, in odd chunks), through
// the runner's parser into the bar: the bar rises with it and ends full.
void TestProgressBar::recordedToolOutputDrivesTheBar()
{
    QFETCH(QString, recording);
    QFETCH(bool, writing);
    QFETCH(QString, format);
    QFETCH(int, afterErase);
    QFile file(QStringLiteral(KELVARO_SOURCE_DIR "/tests/device/recorded/") + recording);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray output = file.readAll();

    ManualClockBar paced;
    ProgressBar& bar = paced.bar;
    bar.startAutoProgress(format, writing ? 90.0 : 0.5);
    // One parser serves the whole recording, because a report may begin in one chunk and end in
    // the next.
    ToolProgressParser parser;
    QVector<int> values;
    int reports = 0;
    // Chunks of 97 bytes cut the output without regard to its lines; mid() returns a shorter last
    // chunk.
    for (int at = 0; at < output.size(); at += 97) {
        for (const auto& report : parser.feed(output.mid(at, 97))) {
            ++reports;
            const int value = transferRunValue(writing, report.first, report.second);
            // A negative value would mean that the recording reports a phase foreign to this kind
            // of run.
            QVERIFY(value >= 0);
            bar.followToolProgress(value);
            values << bar.value();
            if (report.first == TransferPhase::Erase && report.second == 100)
                QCOMPARE(bar.value(), afterErase);
        }
    }
    // Also guards values.last() below, which must not be called on an empty vector.
    QVERIFY(reports > 10);
    // Equal neighbours are allowed, since several reports can map to the same value; only a step
    // back fails.
    QVERIFY(std::is_sorted(values.begin(), values.end()));
    QCOMPARE(values.last(), 100);
    QCOMPARE(bar.format(), format);
    QVERIFY(!bar.timer->isActive());
}

// Creates the QApplication that widgets need. The moc output is included below because the
// Q_OBJECT class is defined in this source file.
QTEST_MAIN(TestProgressBar)
#include "tst_progressbar.moc"
