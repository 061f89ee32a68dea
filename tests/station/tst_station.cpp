// The station mode of the window: older units of the product are written one after the
// other without a click; a newer unit and another product are shown and left alone; a
// serial that was verified before comes back with a warning. Each unit's flash is checked
// after its verdict, and the window is saved as a picture at each kind of verdict.

#include "base/workdir.h"
#include "childchecks.h"
#include "device/unitlock.h"
#include "firmwareimages.h"
#include "gui/mainwindow.h"
#include "messagecapture.h"
#include "modelfixture.h"
#include "record/unitrecord.h"
#include "station/station.h"
#include "station/stationboard.h"
#include "testfiles.h"
#include "window/shell.h"
#include "worker/sm_a.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <cstdio>

#include <signal.h>
#include <sys/resource.h>

namespace {

const char* const kChildArg = "--station-run";
const char* const kChildSerialArg = "--station-serial-run";
const char* const kChildLanesArg = "--station-lanes-run";
const char* const kChildWaitingArg = "--station-lanes-waiting-run";
const char* const kChildCrashArg = "--station-lanes-crash-run";

// The program's window, made as its entry makes it.
std::unique_ptr<WindowShell> theShell;

MainWindow* mainWindow()
{
    return theShell ? theShell->window() : nullptr;
}

StationMode* station()
{
    return theShell ? theShell->station() : nullptr;
}

QString statusText()
{
    return mainWindow() && mainWindow()->statusLabel ? mainWindow()->statusLabel->text()
                                                     : QString();
}

bool shows(StationVerdict::Kind kind, const QString& serial)
{
    StationMode* s = station();
    return s && s->verdictWidget()->kind() == kind &&
           s->verdictWidget()->accessibleName() == StationVerdict::word(kind) + ' ' + serial;
}

void screenshot(const QString& name)
{
    QDir().mkpath(KELVARO_SCREENSHOT_DIR);
    mainWindow()->grab().save(QString(KELVARO_SCREENSHOT_DIR "/station-%1.png").arg(name));
}

int runStation(const MessageCapture& capture)
{
    using Kind = StationVerdict::Kind;
    const QString state = qEnvironmentVariable("KELVARO_SIM_STATE");
    const QByteArray newer = firmwareWithRevision("25");
    CHILD_VERIFY(!newer.isEmpty());
    CHILD_VERIFY(units::prepare("older_revision", "AA0000000001"));

    // A serial the record says was verified in an earlier session.
    ShellOptions options;
    options.fastSimulator = true;
    options.idlePollMs = 30;
    options.connectedPollMs = 60;
    options.shutdownPauseMs = 200;
    options.recordPath = state + "/record.tsv";
    options.sessionLogDirectory = "";
    UnitRecordEntry earlier;
    earlier.time = QDateTime::currentDateTimeUtc().addDays(-1);
    earlier.serial = "EE0000000005";
    earlier.product = "K30";
    earlier.revisionBefore = "19";
    earlier.revisionAfter = "24";
    earlier.result = "verified";
    CHILD_VERIFY(UnitRecord(options.recordPath).append(earlier));

    // The first unit is held by another program (its lock): the window says so and
    // leaves the unit alone until the lock is let go.
    UnitLock otherProgram;
    CHILD_VERIFY(otherProgram.acquire(UnitLock::defaultDirectory(), "AA0000000001"));
    const QByteArray heldFlash = units::flash();

    theShell = std::make_unique<WindowShell>(options);
    CHILD_VERIFY(station());
    CHILD_VERIFY(station()->warningText().isEmpty());
    CHILD_WAIT(mainWindow()->statusLabel->text().contains(
                   "AA0000000001 is being handled by another program (process " +
                   QString::number(QCoreApplication::applicationPid()) + ")"),
               30000);
    QTest::qWait(1500);
    CHILD_VERIFY(!theShell->session()->writing());
    CHILD_VERIFY(units::flash() == heldFlash);
    otherProgram.release();

    // Two older units in a row, written without a click.
    CHILD_WAIT(shows(Kind::Pass, "AA0000000001"), 60000);
    CHILD_VERIFY(imageCheck(units::flash()).isEmpty());
    screenshot("pass");
    CHILD_VERIFY(units::prepare("older_revision", "AA0000000002"));
    CHILD_WAIT(shows(Kind::Pass, "AA0000000002"), 60000);
    CHILD_VERIFY(imageCheck(units::flash()).isEmpty());
    CHILD_VERIFY(station()->warningText().isEmpty());

    // A newer unit of the product, swapped in whole: shown, left alone.
    {
        const QByteArray otp = units::State().readFile("unit1", "otp.bin");
        CHILD_VERIFY(!otp.isEmpty());
        CHILD_VERIFY(units::swapUnit("unit1", "CC0000000003", otp, newer));
    }
    CHILD_WAIT(shows(Kind::NotWritten, "CC0000000003"), 60000);
    QTest::qWait(1500); // no write follows the verdict
    CHILD_VERIFY(!theShell->session()->writing());
    CHILD_VERIFY(units::flash() == newer);
    screenshot("newer");

    // A newer unit whose firmware information cannot be read (its identity can): never
    // taken for an erased one, left alone.
    {
        const QByteArray otp = units::State().readFile("unit1", "otp.bin");
        CHILD_VERIFY(units::swapUnit("unit1", "CC0000000007", otp, newer));
        CHILD_VERIFY(units::setFault("unit1", "upload_stall", "1000"));
    }
    CHILD_WAIT(shows(Kind::NotWritten, "CC0000000007"), 60000);
    CHILD_VERIFY(station()->verdictWidget()->detail().contains("firmware could not be read"));
    QTest::qWait(1500);
    CHILD_VERIFY(!theShell->session()->writing());
    CHILD_VERIFY(units::flash() == newer);

    // Another product: shown, left alone.
    CHILD_VERIFY(units::prepare("other_product", "DD0000000004"));
    const QByteArray foreign = units::flash();
    CHILD_WAIT(shows(Kind::NotThisProduct, "DD0000000004"), 60000);
    QTest::qWait(1500);
    CHILD_VERIFY(!theShell->session()->writing());
    CHILD_VERIFY(units::flash() == foreign);
    screenshot("other-product");

    // A unit verified in this session comes back (current now): a warning.
    CHILD_VERIFY(units::prepare("same_revision", "AA0000000001"));
    CHILD_WAIT(shows(Kind::AlreadyCurrent, "AA0000000001"), 60000);
    CHILD_VERIFY(station()->warningText().contains("AA0000000001"));
    CHILD_VERIFY(station()->warningText().contains("in this session"));
    CHILD_VERIFY(imageCheck(units::flash()).isEmpty());
    screenshot("already-current-repeated");

    // A unit the record says was verified before: a warning too; it is older, so written.
    CHILD_VERIFY(units::prepare("older_revision", "EE0000000005"));
    CHILD_WAIT(station()->warningText().contains("EE0000000005"), 60000);
    CHILD_VERIFY(station()->warningText().contains("before"));
    CHILD_WAIT(shows(Kind::Pass, "EE0000000005"), 60000);
    CHILD_VERIFY(imageCheck(units::flash()).isEmpty());

    // A write that fails.
    CHILD_VERIFY(units::prepare("older_revision", "FF0000000006"));
    CHILD_VERIFY(units::setFault("unit1", "write_error", "0x8000"));
    CHILD_WAIT(shows(Kind::Fail, "FF0000000006"), 60000);
    CHILD_VERIFY(!imageCheck(units::flash()).isEmpty());
    screenshot("fail");

    // Unplugged, the unit takes its verdict with it: the panel asks for the next unit
    // and names the last one only as such.
    CHILD_VERIFY(units::plug("unit1", false));
    CHILD_WAIT(station()->verdictWidget()->kind() == Kind::Waiting, 30000);
    CHILD_VERIFY(station()->verdictWidget()->detail().startsWith("last unit FF0000000006: FAIL"));
    CHILD_VERIFY(station()->warningText().isEmpty());

    // With --beep each verdict has its sound, the pass and the fail each their own;
    // one that cannot be played (no sound device here) is logged, nothing more.
    const QStringList sounds = capture.texts().filter("Station sound");
    CHILD_VERIFY(!sounds
                      .filter(QRegularExpression("^Station sound complete (for PASS "
                                                 "AA0000000001|cannot be played)"))
                      .isEmpty());
    CHILD_VERIFY(!sounds
                      .filter(QRegularExpression("^Station sound dialog-error (for FAIL "
                                                 "FF0000000006|cannot be played)"))
                      .isEmpty());
    CHILD_VERIFY(!sounds.filter("dialog-warning").isEmpty()); // the units left alone

    // Two units: the panel says what holds them back, never "connect a unit".
    CHILD_VERIFY(units::prepare("two_units"));
    CHILD_WAIT(station()->verdictWidget()->kind() == Kind::HeldBack, 30000);
    CHILD_VERIFY(station()->verdictWidget()->detail().contains("several units"));
    const QByteArray twoBefore = units::flash();

    // A unit whose identity cannot be read: named by its listing serial while it is there.
    CHILD_VERIFY(units::prepare("otp_read_fails", "BB0000000007"));
    CHILD_WAIT(shows(Kind::NotWritten, "BB0000000007"), 30000);
    QTest::qWait(1000);
    CHILD_VERIFY(shows(Kind::NotWritten, "BB0000000007"));
    CHILD_VERIFY(units::flash() == twoBefore);

    // A cable pulled during the write: FAIL, told as a disconnection; plugged back, the
    // unit is written again without a click and verified.
    CHILD_VERIFY(units::prepare("older_revision", "AB0000000008"));
    CHILD_VERIFY(units::plug("unit1", false)); // a slow write from the start
    CHILD_VERIFY(units::State().set("download_ms", "5000", "unit1"));
    CHILD_VERIFY(units::plug("unit1", true));
    CHILD_WAIT(theShell->session()->writing(), 30000);
    QTest::qWait(1200);
    CHILD_VERIFY(units::plug("unit1", false));
    // The unit is gone: the panel may already have moved the verdict to its "last unit" line.
    CHILD_WAIT(shows(Kind::Fail, "AB0000000008") ||
                   station()->verdictWidget()->detail().startsWith("last unit AB0000000008: FAIL"),
               30000);
    CHILD_VERIFY(station()->verdictWidget()->detail().contains("disconnected during the write"));
    CHILD_WAIT(statusText().contains("Unit AB0000000008 was disconnected during the write"), 5000);
    CHILD_VERIFY(!imageCheck(units::flash()).isEmpty());
    QTest::qWait(1500); // the sentence stays while the unit is away
    CHILD_VERIFY(statusText().contains("Unit AB0000000008 was disconnected during the write"));
    CHILD_VERIFY(units::State().set("download_ms", "400", "unit1"));
    CHILD_VERIFY(units::plug("unit1", true));
    CHILD_WAIT(shows(Kind::Pass, "AB0000000008"), 60000);
    CHILD_VERIFY(imageCheck(units::flash()).isEmpty());

    const QString tally = station()->tallyText();
    std::fprintf(stderr, "TALLY %s\n", qPrintable(tally));
    CHILD_VERIFY(tally == "Verified 4   Failed 1   Already current 0   Refused 4");
    // Nobody clicked: the button's own handler never ran.
    CHILD_VERIFY(capture.texts().filter("Install clicked").isEmpty());
    const QString record = QString::fromUtf8(readFile(options.recordPath));
    CHILD_VERIFY(record.count("\tverified\t") == 5);   // four now, one from before
    CHILD_VERIFY(record.count("BB0000000007\t") == 1); // the unreadable unit, named
    theShell->shutDown(0);
    theShell.reset();
    return 0;
}

// With --serial (given in lower case): another unit is shown and left alone, the unit
// asked for is written without a click.
int runStationWithASerial(const MessageCapture& capture)
{
    using Kind = StationVerdict::Kind;
    CHILD_VERIFY(units::prepare("older_revision", "AA0000000001"));
    const QByteArray older = units::flash();
    ShellOptions options;
    options.fastSimulator = true;
    options.idlePollMs = 30;
    options.connectedPollMs = 60;
    options.shutdownPauseMs = 200;
    options.recordPath = qEnvironmentVariable("KELVARO_SIM_STATE") + "/record.tsv";
    options.sessionLogDirectory = "";
    theShell = std::make_unique<WindowShell>(options);
    CHILD_WAIT(shows(Kind::NotWritten, "AA0000000001"), 60000);
    CHILD_VERIFY(station()->verdictWidget()->detail().contains("serial number asked for"));
    QTest::qWait(1500);
    CHILD_VERIFY(!theShell->session()->writing());
    CHILD_VERIFY(units::flash() == older);
    CHILD_VERIFY(units::prepare("older_revision", "AB0000000002"));
    CHILD_WAIT(shows(Kind::Pass, "AB0000000002"), 60000);
    CHILD_VERIFY(imageCheck(units::flash()).isEmpty());
    CHILD_VERIFY(capture.texts().filter("Install clicked").isEmpty());
    theShell->shutDown(0);
    theShell.reset();
    return 0;
}

// Three older units at once under the carried tool: a tile each, written side by side,
// three PASS tiles and each unit's flash equal to the image; a unit pulled takes its tile
// and leaves its port's line.
int runStationLanes()
{
    using Kind = StationVerdict::Kind;
    const QString state = qEnvironmentVariable("KELVARO_SIM_STATE");
    CHILD_VERIFY(units::prepare("two_units"));
    const QByteArray otp = units::State().readFile("unit1", "otp.bin");
    const QByteArray older = units::flash("unit1");
    CHILD_VERIFY(!otp.isEmpty() && !older.isEmpty());
    CHILD_VERIFY(units::swapUnit("unit3", "AA0000000003", otp, older));
    // Writes long enough to be seen side by side.
    CHILD_VERIFY(units::State().set("download_ms", "3000"));
    const QStringList serials = {"3276357E3036", "3574364C3034", "AA0000000003"};
    const QStringList names = {"unit1", "unit2", "unit3"};

    ShellOptions options; // --parallel 3 on the command line
    options.idlePollMs = 30;
    options.connectedPollMs = 60;
    options.shutdownPauseMs = 200;
    options.recordPath = state + "/record.tsv";
    options.sessionLogDirectory = "";
    theShell = std::make_unique<WindowShell>(options);
    CHILD_VERIFY(station() && station()->board());
    CHILD_VERIFY(!theShell->session());
    mainWindow()->resize(1366, 768);
    StationBoard* board = station()->board();

    // All three are written at once.
    CHILD_WAIT(board->tiles().size() == 3, 30000);
    const auto writing = [board] {
        const QList<StationTile*> tiles = board->tiles();
        return std::count_if(tiles.begin(), tiles.end(),
                             [](StationTile* t) { return t->phaseText().startsWith("writing"); });
    };
    CHILD_WAIT(writing() >= 2, 30000);
    screenshot("lanes-writing-1366x768");
    const auto passed = [&] {
        for (const QString& serial : serials) {
            StationTile* tile = board->tile(serial);
            if (!tile || tile->verdict()->kind() != Kind::Pass)
                return false;
        }
        return true;
    };
    CHILD_WAIT(passed(), 90000);
    for (const QString& name : names)
        CHILD_VERIFY(imageCheck(units::flash(name)).isEmpty());
    QStringList ports;
    for (StationTile* tile : board->tiles())
        ports << tile->port();
    CHILD_VERIFY(ports == QStringList({"1-4", "1-5", "1-6"}));
    CHILD_VERIFY(station()->tallyText() == "Verified 3   Failed 0   Already current 0   Refused 0");
    screenshot("lanes-pass-1366x768");

    // The second unit is pulled: its tile goes, its port keeps its verdict.
    CHILD_VERIFY(units::plug("unit2", false));
    CHILD_WAIT(!board->tile("3574364C3034"), 30000);
    CHILD_VERIFY(board->tiles().size() == 2);
    CHILD_VERIFY(board->lastUnitLines() ==
                 QStringList({"last unit at port 1-5: PASS 3574364C3034 (revision 24)"}));
    CHILD_VERIFY(station()->tallyText() == "Verified 3   Failed 0   Already current 0   Refused 0");
    mainWindow()->resize(800, 600);
    QTest::qWait(200);
    screenshot("lanes-left-800x600");
    theShell->shutDown(0);
    theShell.reset();
    return 0;
}

// Three units being written side by side when the parent ends the program with a fatal
// signal: says where its working directory is and that the writes run, then waits for it.
int runStationLanesUntilACrash()
{
    const QString state = qEnvironmentVariable("KELVARO_SIM_STATE");
    CHILD_VERIFY(units::prepare("three_units"));
    CHILD_VERIFY(units::State().set("download_ms", "8000"));
    ShellOptions options; // --parallel 3 on the command line
    options.idlePollMs = 30;
    options.connectedPollMs = 60;
    options.recordPath = state + "/record.tsv";
    options.sessionLogDirectory = "";
    theShell = std::make_unique<WindowShell>(options);
    CHILD_VERIFY(station() && station()->board());
    StationBoard* board = station()->board();
    CHILD_WAIT(board->tiles().size() == 3, 30000);
    const auto writing = [board] {
        const QList<StationTile*> tiles = board->tiles();
        return std::count_if(tiles.begin(), tiles.end(),
                             [](StationTile* t) { return t->phaseText().startsWith("writing"); });
    };
    CHILD_WAIT(writing() == 3, 30000);
    std::printf("WORKDIR %s\nWRITING\n", qPrintable(workdir::tempDir().path()));
    std::fflush(stdout);
    QTest::qWait(60000);
    return 1; // the signal did not come
}

// Two at once and three units: the third waits, said so, untouched, until a place is
// free; a unit that reports another's serial number leaves both alone.
int runStationLanesWaiting()
{
    using Kind = StationVerdict::Kind;
    const QString state = qEnvironmentVariable("KELVARO_SIM_STATE");
    CHILD_VERIFY(units::prepare("two_units"));
    const QByteArray otp = units::State().readFile("unit1", "otp.bin");
    const QByteArray older = units::flash("unit1");
    CHILD_VERIFY(units::swapUnit("unit3", "AA0000000003", otp, older));
    CHILD_VERIFY(units::State().set("download_ms", "1500"));

    ShellOptions options; // --parallel 2 on the command line
    options.idlePollMs = 30;
    options.connectedPollMs = 60;
    options.shutdownPauseMs = 200;
    options.recordPath = state + "/record.tsv";
    options.sessionLogDirectory = "";
    theShell = std::make_unique<WindowShell>(options);
    StationBoard* board = station()->board();
    CHILD_VERIFY(board);
    // Which unit waits follows the listing's order.
    const QHash<QString, QString> nameOf = {
        {"3276357E3036", "unit1"}, {"3574364C3034", "unit2"}, {"AA0000000003", "unit3"}};
    const QHash<QString, QString> portOf = {
        {"3276357E3036", "1-4"}, {"3574364C3034", "1-5"}, {"AA0000000003", "1-6"}};
    CHILD_WAIT(board->tiles().size() == 2 && board->notices().size() == 1, 30000);
    QString waiting;
    for (const QString& serial : nameOf.keys())
        if (!board->tile(serial))
            waiting = serial;
    const QString waitingNotice =
        QString("Waiting for a free place: %1 at port %2.").arg(waiting, portOf.value(waiting));
    CHILD_VERIFY(board->notices() == QStringList{waitingNotice});
    const auto bothPassed = [board] {
        const QList<StationTile*> tiles = board->tiles();
        return tiles.size() == 2 && tiles[0]->verdict()->kind() == Kind::Pass &&
               tiles[1]->verdict()->kind() == Kind::Pass;
    };
    CHILD_WAIT(bothPassed(), 60000);
    CHILD_VERIFY(board->notices() == QStringList{waitingNotice});
    CHILD_VERIFY(units::flash(nameOf.value(waiting)) == older);

    // A unit leaves: the waiting one gets its place and is written.
    const QString leaving = board->tiles().first()->serial();
    const QString staying = board->tiles().last()->serial();
    CHILD_VERIFY(units::plug(nameOf.value(leaving), false));
    CHILD_WAIT(board->tile(waiting), 30000);
    CHILD_WAIT(board->notices().isEmpty(), 5000);
    CHILD_WAIT(board->tile(waiting)->verdict()->kind() == Kind::Pass, 60000);
    CHILD_VERIFY(imageCheck(units::flash(nameOf.value(waiting))).isEmpty());
    CHILD_VERIFY(board->lastUnitLines() ==
                 QStringList{QString("last unit at port %1: PASS %2 (revision 24)")
                                 .arg(portOf.value(leaving), leaving)});

    // A unit that reports another's serial number: neither is touched, and the tile of
    // the unit already there says why.
    CHILD_VERIFY(units::swapUnit("unit4", staying.toLatin1(), otp, older));
    CHILD_WAIT(!board->tile(staying) || board->tile(staying)->verdict()->kind() == Kind::HeldBack,
               30000);
    CHILD_VERIFY(!board->tile(staying) ||
                 board->tile(staying)->verdict()->detail().contains("2 units report the serial "
                                                                    "number " +
                                                                    staying));
    mainWindow()->resize(1366, 768);
    QTest::qWait(200);
    screenshot("lanes-notices-1366x768");
    QTest::qWait(1000);
    CHILD_VERIFY(units::flash("unit4") == older);
    CHILD_VERIFY(imageCheck(units::flash(nameOf.value(staying))).isEmpty());
    CHILD_VERIFY(station()->tallyText() == "Verified 3   Failed 0   Already current 0   Refused 0");
    theShell->shutDown(0);
    theShell.reset();
    return 0;
}

} // namespace

class TestStation : public QObject
{
    Q_OBJECT

private slots:
    void olderUnitsAreWrittenWithoutAClickAndTheRestLeftAlone()
    {
        // The child prepares each unit in turn.
        ModelFixture model(ModelFixture::Tool::Simulator, QString(), ModelFixture::ChildProcess);
        QVERIFY2(model.isReady(), qPrintable(model.errorText()));
        QProcess child;
        QProcessEnvironment env = model.environment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        child.setProcessEnvironment(env);
        child.start(QCoreApplication::applicationFilePath(), {kChildArg});
        QVERIFY(child.waitForFinished(400000));
        const QString errors = QString::fromLocal8Bit(child.readAllStandardError());
        QVERIFY2(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0,
                 qPrintable(errors.section("FAILED", -1).left(300) + errors.right(3000)));
        for (const char* name :
             {"pass", "newer", "other-product", "already-current-repeated", "fail"})
            QVERIFY(QFileInfo(QString(KELVARO_SCREENSHOT_DIR "/station-%1.png").arg(name)).size() >
                    0);
    }

    void onlyTheSerialAskedForIsWritten()
    {
        ModelFixture model(ModelFixture::Tool::Simulator, QString(), ModelFixture::ChildProcess);
        QVERIFY2(model.isReady(), qPrintable(model.errorText()));
        QProcess child;
        QProcessEnvironment env = model.environment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        child.setProcessEnvironment(env);
        child.start(QCoreApplication::applicationFilePath(), {kChildSerialArg});
        QVERIFY(child.waitForFinished(200000));
        const QString errors = QString::fromLocal8Bit(child.readAllStandardError());
        QVERIFY2(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0,
                 qPrintable(errors.right(3000)));
    }

    // Several units at once under the carried tool over the emulated boot loader.
    void severalUnitsAreWrittenSideBySide_data()
    {
        QTest::addColumn<QString>("run");
        QTest::newRow("three older units at once: three PASS tiles") << kChildLanesArg;
        QTest::newRow("two at once: the third waits, two with one serial are left alone")
            << kChildWaitingArg;
    }

    void severalUnitsAreWrittenSideBySide()
    {
        QFETCH(QString, run);
        ModelFixture model(ModelFixture::Tool::DfuUtil, "no_unit", ModelFixture::ChildProcess);
        QVERIFY2(model.isReady(), qPrintable(model.errorText()));
        QProcess child;
        QProcessEnvironment env = model.environment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        child.setProcessEnvironment(env);
        child.start(QCoreApplication::applicationFilePath(), {run});
        QVERIFY(child.waitForFinished(200000));
        const QString errors = QString::fromLocal8Bit(child.readAllStandardError());
        const QStringList failed = errors.split('\n').filter(
            QRegularExpression("^(FAILED|TIMED OUT|TALLY|NOTICES|TILES)"));
        QVERIFY2(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0,
                 qPrintable(failed.join('\n') + '\n' + errors.right(3000)));
    }

    // A crash while the station writes three units names each of them on standard error
    // and in the record, and removes the working directory; the writes go on to their end.
    void aCrashDuringSeveralWritesNamesEachUnit_data()
    {
        QTest::addColumn<int>("number");
        QTest::newRow("a segmentation fault") << int(SIGSEGV);
        QTest::newRow("an abort") << int(SIGABRT);
    }

    void aCrashDuringSeveralWritesNamesEachUnit()
    {
        QFETCH(int, number);
        struct rlimit core = {};
        QCOMPARE(::getrlimit(RLIMIT_CORE, &core), 0);
        core.rlim_cur = 0; // no core file of the crash
        QCOMPARE(::setrlimit(RLIMIT_CORE, &core), 0);
        ModelFixture model(ModelFixture::Tool::DfuUtil, "no_unit", ModelFixture::ChildProcess);
        QVERIFY2(model.isReady(), qPrintable(model.errorText()));
        QProcess child;
        QProcessEnvironment env = model.environment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("TMPDIR", model.home());
        // The address sanitizer's own handler would turn the fault into an exit.
        env.insert("ASAN_OPTIONS", env.value("ASAN_OPTIONS") + ":handle_segv=0:handle_sigbus=0");
        child.setProcessEnvironment(env);
        child.start(QCoreApplication::applicationFilePath(), {kChildCrashArg});
        QByteArray out;
        QTRY_VERIFY2_WITH_TIMEOUT((out += child.readAllStandardOutput()).contains("WRITING"),
                                  qPrintable(QString::fromLocal8Bit(child.readAllStandardError())),
                                  60000);
        const int at = out.indexOf("WORKDIR ");
        QVERIFY(at >= 0);
        const QString dir = QString::fromLocal8Bit(out.mid(at + 8).split('\n').first());
        QVERIFY(QFileInfo::exists(dir));
        ::kill(static_cast<pid_t>(child.processId()), number);
        QVERIFY(child.waitForFinished(30000));
        QCOMPARE(child.exitStatus(), QProcess::CrashExit);
        QVERIFY2(!QFileInfo::exists(dir), qPrintable(dir));
        const QString errors = QString::fromLocal8Bit(child.readAllStandardError());
        QFile file(model.statePath() + "/record.tsv");
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString record = QString::fromUtf8(file.readAll());
        const QStringList serials{"3276357E3036", "3574364C3034", "3377358A3031"};
        for (const QString& serial : serials) {
            QVERIFY2(errors.contains(QString("kelvaro-upgrade: signal %1 ended the program during "
                                             "the firmware write of unit %2")
                                         .arg(number)
                                         .arg(serial)),
                     qPrintable(serial + '\n' + errors));
            QVERIFY2(record.contains('\t' + serial +
                                     "\tK30\t19\t-\tnot verified: the program ended during the "
                                     "write\t"),
                     qPrintable(serial + '\n' + record));
        }
        // The writes, without the program, run to their end.
        for (const QString& name : QStringList{"unit1", "unit2", "unit3"})
            QTRY_VERIFY2_WITH_TIMEOUT(imageCheck(model.flash(name)).isEmpty(), qPrintable(name),
                                      30000);
    }
};

int main(int argc, char* argv[])
{
    if (argc == 2 && qstrcmp(argv[1], kChildArg) == 0) {
        QByteArray program("kelvaro-upgrade"), simulator("--use-simulator"),
            stationOption("--station"), beep("--beep");
        char* args[] = {program.data(), simulator.data(), stationOption.data(), beep.data(),
                        nullptr};
        int count = 4;
        QApplication app(count, args);
        MessageCapture capture;
        const int result = runStation(capture);
        if (result != 0)
            for (const QString& line : capture.texts())
                std::fprintf(stderr, "  | %s\n", qPrintable(line));
        return result;
    }
    if (argc == 2 && qstrcmp(argv[1], kChildSerialArg) == 0) {
        QByteArray program("kelvaro-upgrade"), simulator("--use-simulator"),
            stationOption("--station"), serialOption("--serial"), serial("ab0000000002");
        char* args[] = {program.data(),      simulator.data(), stationOption.data(),
                        serialOption.data(), serial.data(),    nullptr};
        int count = 5;
        QApplication app(count, args);
        MessageCapture capture;
        const int result = runStationWithASerial(capture);
        if (result != 0)
            for (const QString& line : capture.texts())
                std::fprintf(stderr, "  | %s\n", qPrintable(line));
        return result;
    }
    if (argc == 2 &&
        (qstrcmp(argv[1], kChildLanesArg) == 0 || qstrcmp(argv[1], kChildWaitingArg) == 0 ||
         qstrcmp(argv[1], kChildCrashArg) == 0)) {
        const bool waiting = qstrcmp(argv[1], kChildWaitingArg) == 0;
        const bool crash = qstrcmp(argv[1], kChildCrashArg) == 0;
        QByteArray program("kelvaro-upgrade"), stationOption("--station"), parallel("--parallel"),
            lanes(waiting ? "2" : "3");
        char* args[] = {program.data(), stationOption.data(), parallel.data(), lanes.data(),
                        nullptr};
        int count = 4;
        QApplication app(count, args);
        MessageCapture capture;
        const int result = crash     ? runStationLanesUntilACrash()
                           : waiting ? runStationLanesWaiting()
                                     : runStationLanes();
        if (result != 0)
            for (const QString& line : capture.texts())
                std::fprintf(stderr, "  | %s\n", qPrintable(line));
        return result;
    }
    QCoreApplication app(argc, argv);
    TestStation test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_station.moc"
