#include "window/shell.h"

#include "base/shellsignals.h"
#include "base/workdir.h"
#include "childchecks.h"
#include "device/toolrunner.h"
#include "firmwareimages.h"
#include "flow/outcomes.h"
#include "flow/sm_b.h"
#include "gui/guisettings.h"
#include "gui/mainwindow.h"
#include "gui/progressbar.h"
#include "journeys.h"
#include "log/logwindow.h"
#include "messagecapture.h"
#include "modelfixture.h"
#include "tmpfsmount.h"
#include "worker/sm_a.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QThread>
#include <QtTest>

#include <csignal>
#include <cstdio>
#include <functional>
#include <sys/types.h>
#include <unistd.h>

namespace {

const char* const kScenarioArg = "--scenario";

// The window of the scenario's program, made as the program's entry makes it.
std::unique_ptr<WindowShell> theShell;

void startUp(const ShellOptions& options = {})
{
    theShell = std::make_unique<WindowShell>(options);
}

int shutDown(int code)
{
    return theShell->shutDown(code);
}

MainWindow* mainWindow()
{
    return theShell ? theShell->window() : nullptr;
}

UpgradeSession* session()
{
    return theShell->session();
}

// Holds a write: the unit takes a minute for it, so that what a scenario does during the
// write comes before its end, however busy the machine. The unit reads its write time at
// every block: releaseWrites() lets a held write end soon.
bool holdWrites()
{
    return units::setWriteDurationMs(60000);
}

bool releaseWrites()
{
    return units::setWriteDurationMs(200);
}

int indexOfPrefix(const QStringList& lines, const QString& prefix, int from = 0)
{
    for (int i = from; i < lines.size(); ++i)
        if (lines.at(i).startsWith(prefix))
            return i;
    return -1;
}

// The children of this process whose command line contains `part`.
int childrenRunning(const QString& part)
{
    QProcess ps;
    ps.start("ps", {"-eo", "ppid=,args="});
    ps.waitForFinished(5000);
    const QString me = QString::number(QCoreApplication::applicationPid());
    int count = 0;
    for (const QString& line : QString::fromLocal8Bit(ps.readAllStandardOutput()).split('\n')) {
        const QString trimmed = line.trimmed();
        if (trimmed.section(' ', 0, 0) == me && !trimmed.contains(" ps "))
            if (trimmed.contains(part))
                ++count;
    }
    return count;
}

// True while a tool run started by this process is still alive.
bool dfuToolRunning()
{
    return childrenRunning("dfu-util") > 0;
}

QString statusText()
{
    return mainWindow() && mainWindow()->statusLabel ? mainWindow()->statusLabel->text()
                                                     : QString();
}

bool buttonEnabled()
{
    return mainWindow() && mainWindow()->installButton->isEnabled();
}

QString barFormat()
{
    return mainWindow() ? mainWindow()->progressBar->format() : QString();
}

ShellOptions fastOptions()
{
    ShellOptions o;
    o.fastSimulator = true;
    o.idlePollMs = 30;
    o.connectedPollMs = 60;
    // The emulated boot loader tells no USB directory of its changes: poll.
    o.usbWatchDirectory = QStringLiteral("");
    o.shutdownPauseMs = 200;
    return o;
}

// The sentences of the status line, by a part of their text.
const char* const kFinishing = "The firmware write is being finished";
const char* const kEndsAfterWrite = "the program ends when the write is done";
const char* const kHalted = "Halted: the window no longer follows the unit";
const char* const kHaltedAfterWrite = "Halted after the firmware write";

// True once the worker has started the tool's write (the simulator's word or dfu-util's
// -D option on the runner's "Start" line).
bool writeToolStarted(const MessageCapture& capture)
{
    for (const QString& line : capture.matching("Start "))
        if (line.contains("download_FW") || line.contains("\"-D\""))
            return true;
    return false;
}

// Clicks the install button and waits until the worker writes the unit: the write has
// begun and the tool that makes it has been started.
int clickAndWaitForTheWrite(MessageCapture& capture)
{
    CHILD_WAIT(buttonEnabled(), 30000);
    QTest::mouseClick(mainWindow()->installButton, Qt::LeftButton);
    CHILD_WAIT(session()->writing() && writeToolStarted(capture), 10000);
    CHILD_WAIT(barFormat() == "Upgrading firmware", 5000);
    return 0;
}

// ---- scenarios: each returns 0 on success ---------------------------------

int startUpMessagesInOrder(MessageCapture& capture)
{
    startUp(fastOptions());
    CHILD_WAIT(indexOfPrefix(capture.texts(), "Starting sm_A") >= 0, 10000);
    const QStringList lines = capture.texts();
    int at = 0;
    for (const QString& prefix :
         {QString("Will use real device (i.e. no option 'use_simulator'.)"),
          QString("Compiled for platform (OS): Linux with 'DEBUG' not defined"),
          QString("Extracted  \"firmware.dfu\""), QString("Extracted  \"firmware.bin\""),
          QString("Extracted  \"dfu-util\""),
          QString("Changing file permissions to make it executable: \"%1\"")
              .arg(workdir::dfuUtilPath()),
          QString("Result of execution test: status was ok and output: \"as expected\""),
          QString("Desired (embedded) FW info:"), QString("Starting sm_A")}) {
        const int found = indexOfPrefix(lines, prefix, at);
        if (found < 0) {
            std::fprintf(stderr, "missing or out of order: %s\n", qPrintable(prefix));
            for (const QString& l : lines)
                std::fprintf(stderr, "  | %s\n", qPrintable(l));
            return 1;
        }
        at = found + 1;
    }
    CHILD_VERIFY(toolDirectory == workdir::tempDir().path());
    // The window was shown before the worker started.
    CHILD_VERIFY(mainWindow()->isVisible());
    CHILD_VERIFY(statusText().contains("'Micro B' plug"));
    CHILD_VERIFY(!buttonEnabled());
    return 0;
}

int simulatorModeRewritesCommandsBeforeTheSelfTest(MessageCapture& capture)
{
    startUp(fastOptions());
    CHILD_VERIFY(toolDirectory.isEmpty());
    CHILD_VERIFY(commandEntry(ToolCommand::List).program.endsWith("/dfu-util_simulator.sh"));
    // The self-test runs beside the window's start.
    CHILD_WAIT(indexOfPrefix(capture.texts(), "Result of execution test: status was ok and "
                                              "output: \"as expected\"") >= 0,
               10000);
    // Extraction and marking happen in simulator mode too.
    CHILD_VERIFY(QFileInfo(workdir::dfuUtilPath()).isExecutable());
    CHILD_VERIFY(QFileInfo::exists(workdir::path(workdir::firmwareBin)));
    return 0;
}

int logWindowReceivesTheRunModeLineFirst(MessageCapture&)
{
    startUp(fastOptions());
    CHILD_VERIFY(logWindow);
    const QString text = logWindow->dialog->textBrowser->toPlainText();
    CHILD_VERIFY(text.startsWith("Will use simulator (i.e. option 'use_simulator)."));
    return 0;
}

int upgradeFromClickToDone(MessageCapture& capture)
{
    startUp(fastOptions());
    CHILD_WAIT(buttonEnabled(), 30000);
    CHILD_VERIFY(statusText().contains("Connected to a K30 unit with firmware version 19"));
    QTest::mouseClick(mainWindow()->installButton, Qt::LeftButton);
    CHILD_WAIT(barFormat() == "Upgrading firmware", 5000);
    CHILD_VERIFY(mainWindow()->progressBar->isVisible());
    CHILD_WAIT(barFormat() != "Upgrading firmware", 60000);
    CHILD_VERIFY(barFormat() == "Written. The unit restarts" ||
                 barFormat() == "Uploading & verifying" ||
                 barFormat() == "Done. Disconnect USB cable.");
    CHILD_WAIT(barFormat() == "Done. Disconnect USB cable.", 60000);
    CHILD_VERIFY(mainWindow()->progressBar->value() == mainWindow()->progressBar->maximum());
    CHILD_VERIFY(mainWindow()->progressBar->isVisible());
    CHILD_VERIFY(statusText().contains("Connected to a K30 unit with firmware version 24"));
    CHILD_VERIFY(!buttonEnabled());
    CHILD_VERIFY(indexOfPrefix(capture.texts(), "Install clicked") >= 0);
    return 0;
}

int realDeviceUpgrade(MessageCapture& capture)
{
    const int result = upgradeFromClickToDone(capture);
    CHILD_VERIFY(toolDirectory == workdir::tempDir().path());
    CHILD_VERIFY(indexOfPrefix(capture.texts(), "Result of execution test: status was ok and "
                                                "output: \"as expected\"") >= 0);
    CHILD_VERIFY(capture.texts().filter("dfu-util_simulator").isEmpty());
    return result;
}

int differingReadBackOffersTheButtonAgain(MessageCapture&)
{
    startUp(fastOptions());
    CHILD_WAIT(buttonEnabled(), 30000);
    QTest::mouseClick(mainWindow()->installButton, Qt::LeftButton);
    // "FW differs" stays in view, with what to do, while the button is offered again.
    CHILD_WAIT(statusText().contains("FW differs") && buttonEnabled(), 60000);
    CHILD_VERIFY(statusText().contains("click the button to write it again"));
    CHILD_VERIFY(barFormat() == "FW differs");
    CHILD_VERIFY(!mainWindow()->progressBar->isVisible());
    return 0;
}

int sameRevisionIsVerifiedWithoutAClick(MessageCapture&)
{
    startUp(fastOptions());
    CHILD_WAIT(barFormat() == "Done. Disconnect USB cable.", 30000);
    CHILD_VERIFY(statusText().contains("Connected to a K30 unit with firmware version 24"));
    CHILD_VERIFY(!buttonEnabled());
    return 0;
}

// A journey of the shared table in the window: the click where the button is offered, then
// what the outcome table says the window shows for the unit's final outcome: its sentence in
// the status line, the button, the bar.
int journeyInTheWindow(MessageCapture&, const Journey& journey)
{
    if (*journey.fault)
        CHILD_VERIFY(units::setFault(QStringLiteral("unit1"), QString::fromLatin1(journey.fault),
                                     QByteArray(journey.faultArgument)));
    startUp(fastOptions());
    const auto outcome = [] {
        const UnitAccount* unit =
            session()->accounts() ? session()->accounts()->current() : nullptr;
        return unit ? unit->outcome : UnitOutcome::Connected;
    };
    CHILD_WAIT(outcome() != UnitOutcome::Connected, 30000);
    if (outcome() == UnitOutcome::Upgradable) {
        CHILD_WAIT(buttonEnabled(), 10000);
        QTest::mouseClick(mainWindow()->installButton, Qt::LeftButton);
    }
    CHILD_WAIT(outcome() == journey.outcome, 90000);
    const OutcomeWords& words = outcomeWords(journey.outcome);
    const GuiSettings settings(QStringLiteral(":resources/settings_GUI.json"));
    QTextDocument sentence;
    sentence.setHtml(settings.labelText(QString::fromLatin1(words.statusId)));
    const QString fixed = sentence.toPlainText().section(QLatin1Char('%'), 0, 0).simplified();
    QTextDocument shown;
    CHILD_WAIT((shown.setHtml(statusText()), shown.toPlainText().simplified().contains(fixed)),
               5000);
    CHILD_VERIFY(buttonEnabled() == words.button);
    switch (words.bar) {
    case UnitView::Bar::Done:
        CHILD_VERIFY(barFormat() == "Done. Disconnect USB cable.");
        CHILD_VERIFY(mainWindow()->progressBar->isVisible());
        break;
    case UnitView::Bar::Hidden:
        CHILD_VERIFY(!mainWindow()->progressBar->isVisible());
        break;
    case UnitView::Bar::Follow:
        break;
    }
    return 0;
}

int otherProductShowsItsNameWithTheButtonDisabled(MessageCapture&)
{
    startUp(fastOptions());
    CHILD_WAIT(statusText().contains(
                   "Connected to a K7 unit: this program carries firmware for the K30 only"),
               30000);
    CHILD_VERIFY(!buttonEnabled());
    return 0;
}

int escapeHaltsAndLeavesTheWindowOpen(MessageCapture&)
{
    startUp(fastOptions());
    CHILD_WAIT(buttonEnabled(), 30000);
    // The handlers of finished() put the default message handler back, so
    // their lines reach standard error, where the parent checks them.
    QTest::keyClick(mainWindow(), Qt::Key_Escape);
    CHILD_VERIFY(session()->workerEnded());
    CHILD_VERIFY(mainWindow()->isVisible());
    CHILD_WAIT(!session()->flowRunning(), 2000); // the machine stops once the event loop runs
    // The unit goes away; the window no longer follows it.
    const QString before = statusText();
    CHILD_VERIFY(units::prepare("no_unit"));
    QTest::qWait(500);
    CHILD_VERIFY(statusText() == before);
    return 0;
}

// Escape or Q during a write: the write runs to its end, the window says so and
// stays responsive, and the halt completes when the worker has ended.
int haltKeyDuringAWriteLetsItFinish(MessageCapture& capture, Qt::Key key)
{
    CHILD_VERIFY(holdWrites());
    startUp(fastOptions());
    if (clickAndWaitForTheWrite(capture))
        return 1;
    QElapsedTimer timer;
    timer.start();
    QTest::keyClick(mainWindow(), key);
    CHILD_VERIFY(timer.elapsed() < 500); // no blocking wait in the window
    CHILD_VERIFY(statusText().contains(kFinishing));
    CHILD_VERIFY(!buttonEnabled());
    CHILD_VERIFY(session()->writing());
    CHILD_VERIFY(releaseWrites());
    CHILD_WAIT(statusText().contains(kHaltedAfterWrite), 30000);
    CHILD_VERIFY(session()->workerEnded());
    CHILD_VERIFY(!buttonEnabled());
    CHILD_VERIFY(!dfuToolRunning());
    return 0;
}

int closingTheWindowShutsDown(MessageCapture& capture)
{
    startUp(fastOptions());
    CHILD_WAIT(indexOfPrefix(capture.texts(), "Starting sm_A") >= 0, 10000);
    QTimer::singleShot(200, mainWindow(), [] { mainWindow()->close(); });
    const int code = QApplication::exec();
    shutDown(code);
    const QStringList lines = capture.texts();
    const int ret = indexOfPrefix(lines, "app.exec() returns:  0");
    CHILD_VERIFY(ret >= 0);
    const int wait = indexOfPrefix(lines, "Waiting 2 s before deleting objects", ret);
    CHILD_VERIFY(wait > ret);
    CHILD_VERIFY(indexOfPrefix(lines, "SM_A: Waiting in dtor", wait) > wait);
    CHILD_VERIFY(!session()->workerForTests() && !session()->flowForTests());
    return 0;
}

int closingDuringADownloadWaitsForIt(MessageCapture& capture)
{
    CHILD_VERIFY(holdWrites());
    startUp(fastOptions());
    if (clickAndWaitForTheWrite(capture))
        return 1;
    mainWindow()->close();
    QApplication::processEvents();
    CHILD_VERIFY(session()->writing());
    CHILD_VERIFY(releaseWrites());
    shutDown(0);
    // The write ran to its end: the unit has the new image and left DFU mode.
    CHILD_VERIFY(capture.texts().filter("Exit with").isEmpty());
    CHILD_VERIFY(!dfuToolRunning());
    return 0;
}

// Closing the window during a write that outlasts the tool time-out: the window stays
// open and says why until the write has ended; then the program ends.
int closingDuringALongWriteKeepsTheWindowUntilItEnds(MessageCapture& capture)
{
    ShellOptions options = fastOptions();
    options.toolTimeoutMs = 2000;
    CHILD_VERIFY(holdWrites());
    startUp(options);
    if (clickAndWaitForTheWrite(capture))
        return 1;
    CHILD_VERIFY(!mainWindow()->close());
    CHILD_VERIFY(mainWindow()->isVisible());
    CHILD_VERIFY(statusText().contains(kEndsAfterWrite));
    // The write goes on past the time-out; then it may end.
    CHILD_WAIT(indexOfPrefix(capture.texts(), "waitForFinished(): Process did not finish") >= 0,
               30000);
    CHILD_VERIFY(session()->writing());
    CHILD_VERIFY(releaseWrites());
    const int code = QApplication::exec();
    CHILD_VERIFY(code == 0);
    CHILD_VERIFY(!session()->writing());
    shutDown(code);
    // The write outlasted the time-out and was not ended.
    CHILD_VERIFY(indexOfPrefix(capture.texts(), "waitForFinished(): Process did not finish") >= 0);
    CHILD_VERIFY(capture.texts().filter("Exit with").isEmpty());
    return 0;
}

// A termination signal during a write: the same as closing the window.
int signalDuringAWriteEndsInOrderAfterIt(MessageCapture& capture, int number)
{
    // The write is held until the window has said what happens.
    CHILD_VERIFY(holdWrites());
    startUp(fastOptions());
    if (clickAndWaitForTheWrite(capture))
        return 1;
    ::kill(::getpid(), number);
    CHILD_WAIT(statusText().contains(kEndsAfterWrite), 10000);
    CHILD_VERIFY(session()->writing());
    CHILD_VERIFY(releaseWrites());
    const int code = QApplication::exec();
    CHILD_VERIFY(code == 128 + number);
    shutDown(code);
    CHILD_VERIFY(indexOfPrefix(capture.texts(), "Received signal") >= 0);
    CHILD_VERIFY(capture.texts().filter("Exit with").isEmpty());
    return 0;
}

int signalWithoutAWriteEndsAtOnce(MessageCapture& capture)
{
    startUp(fastOptions());
    CHILD_WAIT(indexOfPrefix(capture.texts(), "Starting sm_A") >= 0, 10000);
    // Sent once the event loop runs.
    QTimer::singleShot(0, [] { ::kill(::getpid(), SIGTERM); });
    const int code = QApplication::exec();
    CHILD_VERIFY(code == 128 + SIGTERM);
    shutDown(code);
    const QStringList lines = capture.texts();
    CHILD_VERIFY(indexOfPrefix(lines, "Received signal 15") >= 0);
    CHILD_VERIFY(indexOfPrefix(lines, "SM_A: Waiting in dtor") > 0);
    return 0;
}

// Tells the parent on standard output that this process is where it should be, then
// waits to be ended by it.
int sayAndWaitToBeEnded(const char* word)
{
    std::printf("%s\n", word);
    std::fflush(stdout);
    QTest::qWait(60000);
    std::fprintf(stderr, "not ended\n");
    return 1;
}

// The parent kills this process (SIGKILL) once the write runs, then releases the write.
int waitForTheKill(MessageCapture& capture)
{
    CHILD_VERIFY(holdWrites());
    startUp(fastOptions());
    if (clickAndWaitForTheWrite(capture))
        return 1;
    return sayAndWaitToBeEnded("WRITING");
}

// The parent ends this process with a signal that nothing handles in order.
int waitForAFatalSignal(MessageCapture& capture)
{
    startUp(fastOptions());
    CHILD_WAIT(indexOfPrefix(capture.texts(), "Starting sm_A") >= 0, 10000);
    return sayAndWaitToBeEnded("READY");
}

// Escape right after the click, while the download request still waits for the
// worker's next poll: the write has not begun, so it never begins.
int escapeBeforeTheWriteBeginsWritesNothing(MessageCapture& capture)
{
    startUp(fastOptions());
    CHILD_WAIT(buttonEnabled(), 30000);
    // The worker's next tool run is held: it waits for the units' lock, so Escape comes
    // before the worker can get to the write, however busy the machine.
    ExclusiveStateLock lock(qEnvironmentVariable("KELVARO_SIM_STATE"));
    CHILD_VERIFY(lock.isLocked());
    QTest::mouseClick(mainWindow()->installButton, Qt::LeftButton);
    CHILD_WAIT(lock.hasWaiter(), 10000);
    // The halt waits for the worker; the tool run it holds is let go meanwhile.
    QThread* release = QThread::create([&lock] {
        QThread::msleep(100);
        lock.release();
    });
    release->start();
    QTest::keyClick(mainWindow(), Qt::Key_Escape);
    release->wait();
    delete release;
    CHILD_WAIT(session()->workerEnded(), 5000);
    CHILD_VERIFY(statusText().contains(kHalted));
    CHILD_VERIFY(!session()->writing());
    CHILD_VERIFY(capture.texts().filter("\"-D\"").isEmpty());
    return 0;
}

// After Escape the window says so, the button is off, A does not light a button that
// would do nothing, and a click starts nothing.
int escapeThenAClickStartsNothing(MessageCapture& capture)
{
    startUp(fastOptions());
    CHILD_WAIT(buttonEnabled(), 30000);
    QTest::keyClick(mainWindow(), Qt::Key_Escape);
    CHILD_VERIFY(statusText().contains(kHalted));
    CHILD_VERIFY(!buttonEnabled());
    QTest::keyClick(mainWindow(), Qt::Key_A);
    CHILD_VERIFY(!buttonEnabled());
    QTest::mouseClick(mainWindow()->installButton, Qt::LeftButton);
    QTest::qWait(1000); // what must not happen has had time to
    CHILD_VERIFY(!mainWindow()->progressBar->isVisible());
    CHILD_VERIFY(statusText().contains(kHalted));
    CHILD_VERIFY(capture.texts().filter("download_FW").isEmpty());
    return 0;
}

int aThenAClickWithoutAUnitStartsNothing(MessageCapture& capture)
{
    startUp(fastOptions());
    CHILD_WAIT(indexOfPrefix(capture.texts(), "Starting sm_A") >= 0, 10000);
    QTest::keyClick(mainWindow(), Qt::Key_A);
    QTest::mouseClick(mainWindow()->installButton, Qt::LeftButton);
    QTest::qWait(1000); // what must not happen has had time to
    CHILD_VERIFY(!mainWindow()->progressBar->isVisible());
    CHILD_VERIFY(statusText().contains("'Micro B' plug"));
    CHILD_VERIFY(capture.texts().filter("download_FW").isEmpty());
    return 0;
}

// The unit is swapped before the window knows, and the click names the old unit:
// the request is dropped, nothing is written, and the unit that is there is announced.
int unitSwappedAfterTheClickIsNotWritten(MessageCapture& capture)
{
    ShellOptions options = fastOptions();
    options.connectedPollMs = 1500; // no listing of the worker's own sees the swap first
    startUp(options);
    CHILD_WAIT(buttonEnabled(), 30000);
    // The worker takes a request at once: the unit is swapped just before the
    // click, which still names the unit the window shows.
    CHILD_VERIFY(units::prepare("other_product", "3574364C9999"));
    QTest::mouseClick(mainWindow()->installButton, Qt::LeftButton);
    CHILD_WAIT(statusText().contains(
                   "Connected to a K7 unit: this program carries firmware for the K30 only"),
               30000);
    CHILD_VERIFY(!buttonEnabled());
    CHILD_VERIFY(capture.texts().filter("download_FW").isEmpty());
    return 0;
}

QString serialLabelText();

// The unit changes its identity (not its serial number) between the click and the
// write: the refusal names it while it is there and leaves with it.
int refusalLeavesWithItsUnit(MessageCapture& capture)
{
    ShellOptions options = fastOptions();
    options.connectedPollMs = 1500; // no listing of the worker's own sees the change first
    startUp(options);
    CHILD_WAIT(buttonEnabled(), 30000);
    QByteArray otp = units::State().readFile("unit1", "otp.bin");
    CHILD_VERIFY(otp.size() == 512);
    otp[4] = char(36); // now a K7
    CHILD_VERIFY(units::writeFile("unit1", "otp.bin", otp));
    const QByteArray before = units::flash();
    QTest::mouseClick(mainWindow()->installButton, Qt::LeftButton);
    CHILD_WAIT(statusText().contains("Nothing was written to unit 3276357E3036"), 30000);
    CHILD_WAIT(statusText().contains("Connected to a K7 unit"), 30000);
    CHILD_VERIFY(statusText().contains("Nothing was written to unit 3276357E3036"));
    CHILD_VERIFY(capture.texts().filter("download_FW").isEmpty());
    CHILD_VERIFY(units::plug("unit1", false));
    CHILD_WAIT(statusText().contains("'Micro B' plug"), 30000);
    CHILD_VERIFY(!statusText().contains("Nothing was written"));
    CHILD_VERIFY(!serialLabelText().contains("3276357E3036"));
    CHILD_VERIFY(units::flash() == before);
    return 0;
}

// The GUI thread lags while the unit is swapped: the verification request made for
// the old unit must not be carried out on the new one.
int unitSwappedWhileAVerificationIsPending(MessageCapture& capture)
{
    startUp(fastOptions());
    CHILD_WAIT(indexOfPrefix(capture.texts(), "Starting sm_A") >= 0, 10000);
    // Blocks the GUI thread (no event processing) until the worker has announced
    // the unit, then swaps it before the announcement is handled.
    QElapsedTimer blocked;
    blocked.start();
    while (capture.texts().filter("sig_DevConn").isEmpty() && blocked.elapsed() < 30000)
        QThread::msleep(5);
    CHILD_VERIFY(!capture.texts().filter("sig_DevConn").isEmpty());
    CHILD_VERIFY(units::prepare("other_product", "3574364C9999"));
    QThread::msleep(500);
    CHILD_WAIT(statusText().contains(
                   "Connected to a K7 unit: this program carries firmware for the K30 only"),
               30000);
    QTest::qWait(1000); // a verification carried out on the new unit would show by now
    CHILD_VERIFY(!buttonEnabled());
    CHILD_VERIFY(!statusText().contains("FW differs"));
    CHILD_VERIFY(barFormat() != "Done. Disconnect USB cable.");
    return 0;
}

// A failure the window can only show as a sentence (and the button state it allows).
int statusSaysEventually(const QString& part, bool clickFirst, int timeoutMs)
{
    startUp(fastOptions());
    if (clickFirst) {
        CHILD_WAIT(buttonEnabled(), 30000);
        QTest::mouseClick(mainWindow()->installButton, Qt::LeftButton);
    }
    CHILD_WAIT(statusText().contains(part), timeoutMs);
    return 0;
}

// With a fault of unit1 switched on, a failure the window can only show as a sentence.
std::function<int(MessageCapture&)> faultSaysEventually(const char* fault, const QString& part,
                                                        bool clickFirst, int timeoutMs)
{
    return [=](MessageCapture&) {
        CHILD_VERIFY(units::setFault("unit1", fault));
        return statusSaysEventually(part, clickFirst, timeoutMs);
    };
}

// A write that the emulated unit's fault switch makes fail: the window says so.
std::function<int(MessageCapture&)> writeFailsWith(const char* fault)
{
    return faultSaysEventually(fault, "The firmware write of unit", true, 60000);
}

QStringList recordLines(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts);
}

// The serials and results of the record's lines, in order (the header left out).
QStringList recordResults(const QString& path)
{
    QStringList results;
    for (const QString& line : recordLines(path).mid(1))
        results << line.section('\t', 1, 1) + " " + line.section('\t', 5, 5);
    return results;
}

ShellOptions recordingOptions(const QTemporaryDir& data)
{
    ShellOptions options = fastOptions();
    options.recordPath = data.path() + "/record.tsv";
    options.restartWaitMs = 1500;
    return options;
}

// The record of unit1 written and then read back equal.
const QStringList kWrittenThenVerified{"3276357E3036 written, not yet verified",
                                       "3276357E3036 verified"};

QString serialLabelText()
{
    for (QLabel* label : mainWindow()->findChildren<QLabel*>())
        if (label->text().contains("Verified since start"))
            return label->text();
    return QString();
}

// The written unit stays away longer than the flow waits for it: the program says
// it was written and how to have it verified, never that it failed; when it comes
// back at last, it is verified.
int unitThatComesBackLateIsVerified(MessageCapture&)
{
    CHILD_VERIFY(units::setReturnDelay("never"));
    QTemporaryDir data;
    const ShellOptions options = recordingOptions(data);
    startUp(options);
    CHILD_WAIT(buttonEnabled(), 30000);
    QTest::mouseClick(mainWindow()->installButton, Qt::LeftButton);
    CHILD_WAIT(statusText().contains("The unit restarts now"), 30000);
    CHILD_WAIT(statusText().contains("has not come back in DFU mode yet"), 30000);
    CHILD_VERIFY(statusText().contains("put the unit into DFU mode again"));
    CHILD_VERIFY(!statusText().contains("failed"));
    CHILD_VERIFY(recordResults(options.recordPath) ==
                 QStringList{"3276357E3036 written, not yet verified"});
    CHILD_VERIFY(units::plug("unit1", true)); // the user puts it into DFU mode
    CHILD_WAIT(barFormat() == "Done. Disconnect USB cable.", 30000);
    CHILD_VERIFY(recordResults(options.recordPath) == kWrittenThenVerified);
    return 0;
}

// The read-back cannot be made: that is not "FW differs", and nothing offers to
// rewrite the unit.
int readBackThatFailsIsNotDiffers(MessageCapture&)
{
    QTemporaryDir data;
    const ShellOptions options = recordingOptions(data);
    startUp(options);
    CHILD_WAIT(statusText().contains("could not be read back"), 60000);
    CHILD_VERIFY(!statusText().contains("FW differs"));
    CHILD_VERIFY(!buttonEnabled());
    CHILD_VERIFY(barFormat() != "FW differs");
    const QStringList results = recordResults(options.recordPath);
    CHILD_VERIFY(results.size() == 1 &&
                 results.first().startsWith("3276357E3036 read-back failed"));
    return 0;
}

// A unit with a newer revision: the window says it is a downgrade, and a click
// asks first; the answer decides.
int downgradeIsConfirmedFirst(MessageCapture& capture, bool confirm)
{
    const QByteArray newer = firmwareWithRevision("25");
    CHILD_VERIFY(!newer.isEmpty() && units::writeFile("unit1", "flash.bin", newer));
    startUp(fastOptions());
    CHILD_WAIT(buttonEnabled(), 30000);
    CHILD_VERIFY(statusText().contains("firmware version 25, newer than version 24"));
    CHILD_VERIFY(statusText().contains("downgrade"));
    bool asked = false;
    QTimer::singleShot(300, [&asked, confirm] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        asked = box->text().contains("newer than version 24");
        box->button(confirm ? QMessageBox::Yes : QMessageBox::No)->click();
    });
    QTest::mouseClick(mainWindow()->installButton, Qt::LeftButton);
    CHILD_VERIFY(asked);
    CHILD_VERIFY(
        indexOfPrefix(capture.texts(), confirm ? "Write confirmed" : "Write not confirmed") >= 0);
    if (confirm) {
        CHILD_WAIT(barFormat() == "Done. Disconnect USB cable.", 60000);
        return 0;
    }
    QTest::qWait(1500); // a write taken despite the answer would have begun by now
    CHILD_VERIFY(!session()->writing() && capture.texts().filter("sig_FwDownloading").isEmpty());
    CHILD_VERIFY(units::flash() == newer);
    CHILD_VERIFY(buttonEnabled());
    return 0;
}

// How the program is stopped while a write that then fails runs.
enum class StopDuringWrite
{
    Escape,
    Close,
    Terminate,
};

// A write that fails after the program was asked to stop: the failure is said in the
// window (while there is one), on standard error and in the record.
int failingWriteAfterAStop(MessageCapture& capture, StopDuringWrite how)
{
    CHILD_VERIFY(holdWrites());
    CHILD_VERIFY(units::setFault("unit1", "write_error", "0x60000"));
    QTemporaryDir data;
    const ShellOptions options = recordingOptions(data);
    startUp(options);
    if (clickAndWaitForTheWrite(capture))
        return 1;
    if (how == StopDuringWrite::Escape) {
        QTest::keyClick(mainWindow(), Qt::Key_Escape);
        CHILD_VERIFY(statusText().contains(kFinishing));
        CHILD_VERIFY(releaseWrites());
        CHILD_WAIT(statusText().contains("Halted: the firmware write of unit 3276357E3036 failed"),
                   60000);
    } else {
        if (how == StopDuringWrite::Close)
            CHILD_VERIFY(!mainWindow()->close());
        else
            ::kill(::getpid(), SIGTERM);
        CHILD_WAIT(statusText().contains(kEndsAfterWrite), 5000);
        CHILD_VERIFY(session()->writing());
        CHILD_VERIFY(releaseWrites());
        const int code = QApplication::exec();
        CHILD_VERIFY(code == (how == StopDuringWrite::Close ? 0 : 128 + SIGTERM));
        // A close whose write failed ends with the failure's code, a signal with its own.
        CHILD_VERIFY(shutDown(code) == (how == StopDuringWrite::Close ? 2 : 128 + SIGTERM));
    }
    const QStringList results = recordResults(options.recordPath);
    CHILD_VERIFY(results.size() == 1 && results.first().startsWith("3276357E3036 write failed"));
    return 0;
}

// While the written unit restarts another unit is plugged in: it gets its own
// account ("Done" of that unit, which was current already), and the written unit is
// still owed its verification, which it gets when it is back.
int anotherUnitDuringTheRestart(MessageCapture&)
{
    CHILD_VERIFY(units::plug("unit2", false));
    CHILD_VERIFY(units::writeFile("unit2", "flash.bin", embeddedImage()));
    CHILD_VERIFY(units::setReturnDelay("never"));
    QTemporaryDir data;
    const ShellOptions options = recordingOptions(data);
    startUp(options);
    CHILD_WAIT(buttonEnabled(), 30000);
    QTest::mouseClick(mainWindow()->installButton, Qt::LeftButton);
    CHILD_WAIT(statusText().contains("The unit restarts now"), 30000);
    CHILD_VERIFY(units::plug("unit2", true));
    CHILD_WAIT(barFormat() == "Done. Disconnect USB cable.", 30000);
    CHILD_VERIFY(serialLabelText().contains("3574364C3034"));
    CHILD_VERIFY(statusText().contains("Unit 3276357E3036 was written but is not verified yet"));
    CHILD_VERIFY(units::plug("unit2", false));
    CHILD_WAIT(statusText().contains("Unit 3276357E3036 was written but is not verified yet") &&
                   !serialLabelText().contains("3574364C3034"),
               30000);
    CHILD_VERIFY(units::plug("unit1", true));
    CHILD_WAIT(barFormat() == "Done. Disconnect USB cable." &&
                   serialLabelText().contains("3276357E3036"),
               30000);
    CHILD_VERIFY(!statusText().contains("not verified yet"));
    CHILD_VERIFY(recordResults(options.recordPath) ==
                 (QStringList{"3276357E3036 written, not yet verified",
                              "3574364C3034 already current", "3276357E3036 verified"}));
    return 0;
}

// A second unit plugged in during the write: the write is not called failed; once
// the second unit is gone the written unit is verified.
int secondUnitDuringTheWrite(MessageCapture& capture)
{
    CHILD_VERIFY(units::plug("unit2", false));
    CHILD_VERIFY(holdWrites());
    QTemporaryDir data;
    const ShellOptions options = recordingOptions(data);
    startUp(options);
    if (clickAndWaitForTheWrite(capture))
        return 1;
    CHILD_VERIFY(units::plug("unit2", true));
    CHILD_VERIFY(releaseWrites());
    CHILD_WAIT(statusText().contains("More than one unit"), 30000);
    QTest::qWait(2000); // past the restart wait
    CHILD_VERIFY(!statusText().contains("failed"));
    CHILD_VERIFY(units::plug("unit2", false));
    CHILD_WAIT(barFormat() == "Done. Disconnect USB cable.", 30000);
    // unit2 may have been read alone while unit1 restarted; it has lines of its own.
    CHILD_VERIFY(recordResults(options.recordPath).filter("3276357E3036") == kWrittenThenVerified);
    return 0;
}

// A blank-identity unit written on request (A, then a click) is read back too.
int blankUnitWrittenOnRequestIsVerified(MessageCapture&)
{
    QTemporaryDir data;
    const ShellOptions options = recordingOptions(data);
    startUp(options);
    CHILD_WAIT(statusText().contains("blank OTP"), 30000);
    CHILD_VERIFY(!buttonEnabled());
    QTest::keyClick(mainWindow(), Qt::Key_A);
    CHILD_VERIFY(buttonEnabled());
    QTest::mouseClick(mainWindow()->installButton, Qt::LeftButton);
    CHILD_WAIT(barFormat() == "Done. Disconnect USB cable.", 60000);
    CHILD_VERIFY(recordResults(options.recordPath).endsWith("3276357E3036 verified"));
    return 0;
}

// Unplugged after "FW differs": nothing about that unit stays on screen.
int unplugAfterDiffers(MessageCapture&)
{
    startUp(fastOptions());
    CHILD_WAIT(buttonEnabled(), 30000);
    QTest::mouseClick(mainWindow()->installButton, Qt::LeftButton);
    CHILD_WAIT(statusText().contains("FW differs"), 60000);
    CHILD_VERIFY(serialLabelText().contains("3276357E3036"));
    CHILD_VERIFY(units::plug("unit1", false));
    CHILD_WAIT(statusText().contains("'Micro B' plug"), 30000);
    CHILD_VERIFY(!statusText().contains("FW differs") &&
                 !statusText().contains("Keep it connected"));
    CHILD_VERIFY(!serialLabelText().contains("3276357E3036"));
    CHILD_VERIFY(!buttonEnabled());
    return 0;
}

// A cable pulled during the erase (at 0.8 s of a 5 s write) or the download (at 3.5 s):
// the window tells a disconnection naming the unit and keeps saying it while the unit
// is away; plugged back, the unit is offered the write as damaged and written.
int pulledDuringTheWrite(int atMs, MessageCapture&)
{
    QTemporaryDir data;
    const ShellOptions options = recordingOptions(data);
    CHILD_VERIFY(units::State().set("download_ms", "5000", "unit1"));
    startUp(options);
    CHILD_WAIT(buttonEnabled(), 30000);
    QTest::mouseClick(mainWindow()->installButton, Qt::LeftButton);
    CHILD_WAIT(session()->writing(), 10000);
    CHILD_WAIT(statusText().contains("being written to unit 3276357E3036"), 5000);
    QTest::qWait(atMs);
    CHILD_VERIFY(units::plug("unit1", false));
    const char* const told = "Unit 3276357E3036 was disconnected during the write: its firmware "
                             "is incomplete. Connect it again in DFU mode and write it again.";
    CHILD_WAIT(statusText().contains(told), 30000);
    QTest::qWait(1500);
    CHILD_VERIFY(statusText().contains(told));
    CHILD_VERIFY(serialLabelText().contains("3276357E3036"));
    CHILD_VERIFY(imageCheck(units::flash()) != QString());
    CHILD_VERIFY(recordResults(options.recordPath) ==
                 QStringList{"3276357E3036 write failed: the unit was disconnected during the "
                             "write: its firmware is incomplete"});

    CHILD_VERIFY(units::State().set("download_ms", "300", "unit1"));
    CHILD_VERIFY(units::plug("unit1", true));
    // Read back first when its information block is new already: the button follows.
    CHILD_WAIT(buttonEnabled() && statusText().contains("did not end in this session"), 30000);
    QTest::mouseClick(mainWindow()->installButton, Qt::LeftButton);
    CHILD_WAIT(barFormat() == "Done. Disconnect USB cable.", 60000);
    CHILD_VERIFY(recordResults(options.recordPath).last() == "3276357E3036 verified");
    return 0;
}

// A read-back that fails (the unit stalls it), then the unit connected again: the
// retried read-back that matches is recorded verified.
int retriedReadBackIsVerified(MessageCapture&)
{
    QTemporaryDir data;
    const ShellOptions options = recordingOptions(data);
    CHILD_VERIFY(units::setReturnDelay("never"));
    startUp(options);
    CHILD_WAIT(buttonEnabled(), 30000);
    QTest::mouseClick(mainWindow()->installButton, Qt::LeftButton);
    CHILD_WAIT(statusText().contains("restarts now"), 60000);
    CHILD_VERIFY(units::setFault("unit1", "upload_stall", "65536"));
    CHILD_VERIFY(units::plug("unit1", true));
    CHILD_WAIT(statusText().contains("The firmware of unit 3276357E3036 could not be read back: "
                                     "the unit refused the read-back"),
               30000);
    CHILD_VERIFY(units::State().setFault("unit1", "upload_stall", QByteArray(), false));
    CHILD_VERIFY(units::plug("unit1", false));
    CHILD_WAIT(!serialLabelText().contains("3276357E3036"), 30000);
    CHILD_VERIFY(units::plug("unit1", true));
    CHILD_WAIT(barFormat() == "Done. Disconnect USB cable.", 60000);
    CHILD_VERIFY(imageCheck(units::flash()).isEmpty());
    CHILD_VERIFY(recordResults(options.recordPath) ==
                 (QStringList{"3276357E3036 written, not yet verified",
                              "3276357E3036 read-back failed: the unit refused the read-back",
                              "3276357E3036 verified"}));
    return 0;
}

// The carried revision, one byte different: never written by this program, so not "the
// one written"; the button writes it.
int sameRevisionDifferingIsNotTheOneWritten(MessageCapture&)
{
    QByteArray flash = units::flash();
    CHILD_VERIFY(flash.size() > 4096);
    flash[4000] = char(~flash[4000]);
    CHILD_VERIFY(units::writeFile("unit1", "flash.bin", flash));
    startUp(fastOptions());
    CHILD_WAIT(statusText().contains("Unit 3276357E3036 carries firmware version 24, but its "
                                     "firmware differs"),
               30000);
    CHILD_VERIFY(!statusText().contains("not the one this program wrote"));
    CHILD_VERIFY(buttonEnabled());
    CHILD_VERIFY(units::flash() == flash);
    return 0;
}

// A working directory that cannot be made ends the program at start-up, before
// any tool runs.
int startUpWithoutAWorkingDirectory(MessageCapture&)
{
    startUp(fastOptions());
    std::fprintf(stderr, "start-up went on\n");
    return 1;
}

int toolThatCannotRun(MessageCapture&)
{
    startUp(fastOptions());
    CHILD_VERIFY(QFile::remove(workdir::dfuUtilPath()));
    CHILD_WAIT(statusText().contains("The DFU tool cannot run"), 30000);
    CHILD_VERIFY(!buttonEnabled());
    return 0;
}

// A newer unit whose firmware information cannot be read (the identity read works): the
// write rule refuses it, the status line says why, and neither the button nor the A key
// and a click write it.
int unreadableFirmwareIsNeverWritten(MessageCapture& capture)
{
    const QByteArray newer = firmwareWithRevision("30");
    CHILD_VERIFY(!newer.isEmpty() && units::writeFile("unit1", "flash.bin", newer));
    CHILD_VERIFY(units::setFault("unit1", "upload_stall", "1000"));
    startUp(fastOptions());
    CHILD_WAIT(statusText().contains("firmware could not be read"), 30000);
    CHILD_VERIFY(!buttonEnabled());
    QTest::keyClick(mainWindow(), Qt::Key_A); // offers the button whatever the unit
    CHILD_WAIT(buttonEnabled(), 5000);
    QTest::mouseClick(mainWindow()->installButton, Qt::LeftButton);
    QTest::qWait(1500); // a write taken despite the rule would have begun by now
    CHILD_VERIFY(!session()->writing() && capture.texts().filter("sig_FwDownloading").isEmpty());
    CHILD_VERIFY(units::flash() == newer);
    return 0;
}

// While the written unit restarts, a unit of another product with its serial number
// arrives: the unit changed after the write (never "nothing is written"), it is recorded
// so, nothing is offered, and the A key and a click write nothing.
int anotherProductInTheRestartWaitIsNeverWritten(MessageCapture& capture)
{
    CHILD_VERIFY(units::setWriteDurationMs(1000));
    CHILD_VERIFY(units::setReturnDelay("never"));
    QTemporaryDir data;
    const ShellOptions options = recordingOptions(data);
    startUp(options);
    CHILD_WAIT(buttonEnabled(), 30000);
    QTest::mouseClick(mainWindow()->installButton, Qt::LeftButton);
    CHILD_WAIT(statusText().contains("The unit restarts now"), 30000);
    CHILD_VERIFY(units::prepare("other_product", "3276357E3036"));
    CHILD_WAIT(statusText().contains("the unit changed after the write"), 30000);
    CHILD_VERIFY(!statusText().contains("Nothing"));
    CHILD_VERIFY(!buttonEnabled());
    QTest::keyClick(mainWindow(), Qt::Key_A);
    CHILD_WAIT(buttonEnabled(), 5000);
    const int writesBefore = capture.texts().filter("sig_FwDownloading").size();
    QTest::mouseClick(mainWindow()->installButton, Qt::LeftButton);
    QTest::qWait(1500);
    CHILD_VERIFY(!session()->writing());
    CHILD_VERIFY(capture.texts().filter("sig_FwDownloading").size() == writesBefore);
    const QStringList results = recordResults(options.recordPath);
    CHILD_VERIFY(results.size() == 2 && results.at(0) == "3276357E3036 written, not yet verified" &&
                 results.at(1).startsWith("3276357E3036 not verified: the unit changed after the "
                                          "write"));
    return 0;
}

// After a good write the window says the unit restarts, then Done.
int restartIsAnnounced(MessageCapture&)
{
    CHILD_VERIFY(units::setWriteDurationMs(1000));
    startUp(fastOptions());
    CHILD_WAIT(buttonEnabled(), 30000);
    QTest::mouseClick(mainWindow()->installButton, Qt::LeftButton);
    CHILD_WAIT(statusText().contains("The unit restarts now: keep it connected"), 30000);
    CHILD_WAIT(barFormat() == "Done. Disconnect USB cable.", 60000);
    CHILD_VERIFY(statusText().contains("Connected to a K30 unit with firmware version 24"));
    return 0;
}

// Two units upgraded one after the other: each write and each verification is one
// line of the record, with the unit's serial; the window counts the units.
int twoUpgradesInARowAreRecorded(MessageCapture&)
{
    QTemporaryDir data;
    ShellOptions options = fastOptions();
    options.recordPath = data.path() + "/record.tsv";
    startUp(options);
    const QList<QByteArray> serials{"3276357E3036", "3574364C3034"};
    for (const QByteArray& serial : serials) {
        if (serial != serials.first())
            CHILD_VERIFY(units::prepare("older_revision", serial));
        CHILD_WAIT(buttonEnabled() && statusText().contains("firmware version 19"), 30000);
        QTest::mouseClick(mainWindow()->installButton, Qt::LeftButton);
        CHILD_WAIT(barFormat() == "Done. Disconnect USB cable.", 60000);
    }
    const QStringList lines = recordLines(options.recordPath).mid(1);
    CHILD_VERIFY(lines.size() == 4);
    const QStringList expected{"3276357E3036\tK30\t19\t-\twritten, not yet verified",
                               "3276357E3036\tK30\t19\t24\tverified",
                               "3574364C3034\tK30\t19\t-\twritten, not yet verified",
                               "3574364C3034\tK30\t19\t24\tverified"};
    for (int i = 0; i < 4; ++i) {
        if (lines[i].section('\t', 1, 5) != expected[i]) {
            std::fprintf(stderr, "record line %d: %s\n", i, qPrintable(lines[i]));
            return 1;
        }
    }
    return 0;
}

// Calls `atPaint` at each paint of the watched widget.
class PaintHook : public QObject
{
public:
    explicit PaintHook(std::function<void()> atPaint) : m_atPaint(std::move(atPaint)) {}
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            m_atPaint();
        return false;
    }

private:
    std::function<void()> m_atPaint;
};

// A unit on a fast bus reports its progress faster than the bar can paint it: a burst
// of reports is shown as its last one, and a report still waiting when its run has
// ended leaves the bar of what came next alone.
int toolProgressBurstsAreFoldedAndNeverOutliveTheirRun(MessageCapture& capture)
{
    startUp(fastOptions());
    // The worker has looked for units and is halted, so that nothing but the reports
    // below moves the bar.
    CHILD_WAIT(indexOfPrefix(capture.texts(), "Starting sm_A") >= 0, 10000);
    CHILD_WAIT(statusText().contains("'Micro B' plug"), 30000);
    QTest::keyClick(mainWindow(), Qt::Key_Escape);
    CHILD_WAIT(session()->workerEnded() && !session()->flowRunning(), 5000);
    QCoreApplication::processEvents();
    ProgressBar* bar = mainWindow()->progressBar;
    // A read-back's run, as the session announces it.
    emit session()->verifyStarted();
    bar->startAutoProgress("Uploading & verifying", 600.0);
    bar->timer->stop();
    CHILD_WAIT(bar->isVisible(), 5000);
    QCoreApplication::processEvents();
    int paints = 0;
    PaintHook hook([&] { ++paints; });
    bar->installEventFilter(&hook);
    // The reports as the window meets them after a busy moment: one after another.
    for (int percent = 1; percent <= 100; ++percent)
        emit session()->progress(TransferPhase::Read, percent);
    CHILD_WAIT(bar->value() == 100, 5000);
    QCoreApplication::processEvents();
    CHILD_VERIFY(paints >= 1 && paints <= 3);

    emit session()->writeStarted();
    bar->timer->stop();
    const int atStart = bar->value();
    emit session()->progress(TransferPhase::Write, 100);
    // The run ends before the window gets to the report: the unit is gone.
    emit session()->noUnit();
    QCoreApplication::processEvents();
    CHILD_VERIFY(bar->value() == atStart);
    CHILD_VERIFY(bar->isHidden());
    bar->removeEventFilter(&hook);
    return 0;
}

// "Done" is painted before the unit's record line is written, and the window closed
// right then still leaves the line in the record.
int endingRightAfterDoneKeepsTheRecordLine(MessageCapture&)
{
    QTemporaryDir data;
    ShellOptions options = fastOptions();
    options.recordPath = data.path() + "/record.tsv";
    startUp(options);
    CHILD_WAIT(buttonEnabled(), 30000);
    const auto verifiedLines = [&] {
        return recordLines(options.recordPath).filter("\tverified\t");
    };
    bool painted = false;
    bool recordedBeforeThePaint = false;
    PaintHook hook([&] {
        if (painted || barFormat() != "Done. Disconnect USB cable.")
            return;
        painted = true;
        recordedBeforeThePaint = !verifiedLines().isEmpty();
        QMetaObject::invokeMethod(mainWindow(), "close", Qt::QueuedConnection);
    });
    mainWindow()->progressBar->installEventFilter(&hook);
    QTest::mouseClick(mainWindow()->installButton, Qt::LeftButton);
    const int code = QApplication::exec();
    shutDown(code);
    CHILD_VERIFY(code == 0);
    CHILD_VERIFY(painted);
    CHILD_VERIFY(!recordedBeforeThePaint);
    const QStringList verified = verifiedLines();
    CHILD_VERIFY(verified.size() == 1);
    CHILD_VERIFY(verified.first().section('\t', 1, 5) == "3276357E3036\tK30\t19\t24\tverified");
    return 0;
}

// A record that cannot be written is logged; the upgrade goes on to its end.
int unwritableRecordDoesNotStopTheUpgrade(MessageCapture& capture)
{
    QTemporaryDir data;
    ShellOptions options = fastOptions();
    options.recordPath = data.path(); // a directory: no line can be appended to it
    startUp(options);
    CHILD_WAIT(buttonEnabled(), 30000);
    QTest::mouseClick(mainWindow()->installButton, Qt::LeftButton);
    CHILD_WAIT(barFormat() == "Done. Disconnect USB cable.", 60000);
    CHILD_VERIFY(statusText().contains("Connected to a K30 unit with firmware version 24"));
    CHILD_VERIFY(
        indexOfPrefix(capture.texts(QtWarningMsg), "Upgrade record could not be written to") >= 0);
    return 0;
}

int unreadableIdentityAsksForAReconnect(MessageCapture&)
{
    startUp(fastOptions());
    CHILD_WAIT(statusText().contains("could not be read"), 30000);
    // Named by the serial number its listing gave.
    CHILD_VERIFY(statusText().contains("The identity of unit 3276357E3036 could not be read"));
    CHILD_VERIFY(statusText().contains("Disconnect the unit and connect it again"));
    CHILD_VERIFY(!buttonEnabled());
    // Once the unit is gone the sentence about it goes too.
    CHILD_VERIFY(units::prepare("no_unit"));
    CHILD_WAIT(statusText().contains("'Micro B' plug"), 30000);
    return 0;
}

// Closing the window right after the click, before the write has begun, with the
// log window open: nothing is written and the program ends (the log window goes too).
int closingRightAfterTheClickWritesNothing(MessageCapture&)
{
    startUp(fastOptions());
    logWindow->toggle_visibility(mainWindow());
    CHILD_WAIT(logWindow->dialog->isVisible(), 5000);
    CHILD_WAIT(buttonEnabled(), 30000);
    // The worker takes the request at once and first confirms the unit with a
    // listing (a tool run); the close, right after the click, comes before the write.
    QTest::mouseClick(mainWindow()->installButton, Qt::LeftButton);
    bool closed = false;
    QTimer::singleShot(0, [&closed] { closed = mainWindow()->close(); });
    QTimer::singleShot(20000, [] { QCoreApplication::exit(3); }); // the program lingers
    const int code = QApplication::exec();
    CHILD_VERIFY(closed);
    CHILD_VERIFY(code == 0);
    CHILD_VERIFY(!logWindow->dialog->isVisible());
    CHILD_VERIFY(!session()->writing());
    shutDown(code);
    return 0;
}

// Writes an executable stand-in for one of the tool's commands into the working
// directory, where the runner looks for the tool.
bool standInFor(ToolCommand command, const QString& name, const QByteArray& body)
{
    QFile f(workdir::tempDir().path() + "/" + name);
    if (!f.open(QIODevice::WriteOnly) || f.write("#!/bin/sh\n" + body + "\n") < 0)
        return false;
    f.close();
    f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    commandEntry(command).program = name;
    return true;
}

QString hangSwitch()
{
    return qEnvironmentVariable("KELVARO_SIM_STATE") + "/hang";
}

bool setHanging(bool on)
{
    QFile f(hangSwitch());
    return on ? f.open(QIODevice::WriteOnly) : f.remove();
}

const char* const kNoAnswer = "The USB tool does not answer";

// Listings that hang (a stand-in in front of the real tool while the switch is on):
// past the tool time-out the window says so with the button off, the program keeps
// trying with one listing at a time, and finds the unit once the tool answers.
int hangingListingIsSaid(MessageCapture&, bool afterTheAnnouncement)
{
    CHILD_VERIFY(standInFor(ToolCommand::List, "dfu-util-hanging",
                            "if [ -e \"$KELVARO_SIM_STATE/hang\" ]; then exec sleep 600; fi\n"
                            "exec \"$(dirname \"$0\")/dfu-util\" \"$@\""));
    ShellOptions options = fastOptions();
    options.toolTimeoutMs = 1500;
    if (!afterTheAnnouncement)
        CHILD_VERIFY(setHanging(true));
    startUp(options);
    if (afterTheAnnouncement) {
        CHILD_WAIT(buttonEnabled(), 30000);
        CHILD_VERIFY(setHanging(true));
    }
    CHILD_WAIT(statusText().contains(kNoAnswer), 30000);
    CHILD_VERIFY(statusText().contains("Unplug the unit"));
    CHILD_VERIFY(!buttonEnabled());
    // Two more time-outs: never more than one listing at a time, nothing offered.
    QElapsedTimer watched;
    watched.start();
    while (watched.elapsed() < 4000) {
        CHILD_VERIFY(childrenRunning("sleep 600") <= 1);
        CHILD_VERIFY(!buttonEnabled() && statusText().contains(kNoAnswer));
        QTest::qWait(200);
    }
    CHILD_VERIFY(setHanging(false));
    CHILD_WAIT(buttonEnabled() && statusText().contains("firmware version 19"), 30000);
    CHILD_VERIFY(childrenRunning("sleep 600") == 0);
    return 0;
}

// While the window shows the unit, another one with the same serial number takes its
// place (the program never lists a change): the click writes nothing, and says why.
std::function<int(MessageCapture&)> sameSerialSwapIsNotWritten(const char* config, const char* why)
{
    return [config, why](MessageCapture&) {
        startUp(fastOptions());
        CHILD_WAIT(buttonEnabled() && statusText().contains("firmware version 19"), 30000);
        CHILD_VERIFY(units::prepare(config, "3276357E3036"));
        QTest::mouseClick(mainWindow()->installButton, Qt::LeftButton);
        CHILD_WAIT(statusText().contains("Nothing was written"), 30000);
        CHILD_VERIFY(statusText().contains(why));
        CHILD_VERIFY(!session()->writing());
        // The unit is announced afresh; the sentence stays while it is connected.
        QTest::qWait(1000);
        CHILD_VERIFY(statusText().contains("Nothing was written"));
        CHILD_VERIFY(!buttonEnabled());
        return 0;
    };
}

// A write failure whose text holds markup characters: the window and the log show
// the text as the tool wrote it.
int markupInAToolTextShowsLiterally(MessageCapture&)
{
    const QByteArray text = "Cannot write <2048> bytes of <i>file</i> & more";
    CHILD_VERIFY(standInFor(ToolCommand::DownloadFw, "dfu-util-failing",
                            "echo 'dfu-util: " + text + "' >&2\nexit 74"));
    startUp(fastOptions());
    CHILD_WAIT(buttonEnabled(), 30000);
    QTest::mouseClick(mainWindow()->installButton, Qt::LeftButton);
    CHILD_WAIT(statusText().contains("The firmware write of unit"), 30000);
    // The status line says it in plain words; the tool's own words are in the log,
    // as the tool wrote them.
    QTextDocument shown;
    shown.setHtml(statusText());
    CHILD_VERIFY(shown.toPlainText().contains("failed: the DFU tool reported an error."));
    CHILD_VERIFY(logWindow->dialog->textBrowser->toPlainText().contains(QString::fromLatin1(text)));
    return 0;
}

// The working directory lies on a file system that allows no programs.
int toolOnANoexecFileSystemSaysWhatToDo(MessageCapture&)
{
    startUp(fastOptions());
    CHILD_WAIT(statusText().contains("Set TMPDIR to a directory that allows programs"), 30000);
    CHILD_VERIFY(!buttonEnabled());
    const QString log = logWindow->dialog->textBrowser->toPlainText();
    CHILD_VERIFY(log.contains("Cannot start") && log.contains("Permission denied"));
    return 0;
}

// A second unit that reports unit1's serial number.
int twoUnitsWithOneSerialAreSaidSo(MessageCapture&)
{
    const units::State state;
    CHILD_VERIFY(units::swapUnit("unit2", state.readFile("unit1", "serial").trimmed(),
                                 state.readFile("unit1", "otp.bin"), units::flash()));
    return statusSaysEventually("report the same serial number", false, 30000);
}

// One run of the whole program: what it is started with, what it does, and
// the lines its standard error must show (in order) or must not show. The
// handlers of finished() put the default message handler back, so their
// lines reach standard error rather than the scenario's own capture.
enum class Flash
{
    Any,       // not checked
    Untouched, // as the configuration prepared it
    Image,     // completely written with the embedded image
    NotImage,  // a write was cut by a fault: it does not hold the image
};

struct Scenario
{
    const char* description;
    const char* name;
    QStringList options;
    const char* config;
    std::function<int(MessageCapture&)> run;
    QStringList errorLines = {};
    QStringList absentLines = {};
    Flash flash = Flash::Any;          // unit1's flash once the program has ended
    bool killWhileWriting = false;     // the parent ends the program with SIGKILL
    const char* finalConfig = nullptr; // what Flash::Untouched compares with; default config
    const char* tmpdir = nullptr;      // "missing" or "file": TMPDIR names no usable directory;
                                       // "noexec": a file system that allows no programs;
                                       // "skip": no row of its own (another test runs it)
};

using namespace std::placeholders;

const QList<Scenario>& scenarios()
{
    const QStringList simulator{"--use-simulator"};
    static const QList<Scenario> list{
        {"start-up messages appear in order, the worker starts after the window",
         "startup-order",
         {},
         "no_unit",
         startUpMessagesInOrder},
        {"simulator mode leaves the tool directory empty and rewrites the commands",
         "simulator-mode", simulator, "no_unit", simulatorModeRewritesCommandsBeforeTheSelfTest},
        {"with the log window the run-mode line is its first line", "log-window",
         simulator + QStringList{"--use-log-window"}, "no_unit",
         logWindowReceivesTheRunModeLineFirst},
        {"an older revision is upgraded from the click to done",
         "upgrade",
         simulator,
         "older_revision",
         upgradeFromClickToDone,
         {},
         {},
         Flash::Image},
        {"the carried dfu-util upgrades an emulated unit from the click to done",
         "real-device-upgrade",
         {},
         "older_revision",
         realDeviceUpgrade,
         {},
         {},
         Flash::Image},
        {"a differing read-back shows FW differs and offers the button again", "differs", simulator,
         "readback_differs", differingReadBackOffersTheButtonAgain},
        {"a unit with the embedded revision is verified without a click", "same-revision",
         simulator, "same_revision", sameRevisionIsVerifiedWithoutAClick},
        {"a unit of another product shows its name with the button disabled", "other-product",
         simulator, "other_product", otherProductShowsItsNameWithTheButtonDisabled},
        {"escape halts both machines and leaves a silent window",
         "escape",
         simulator,
         "older_revision",
         escapeHaltsAndLeavesTheWindowOpen,
         {"Msg-handler reset", "Trying to stop sm_A"},
         {"Oops, SM_A not dead yet"}},
        {"escape during a write lets it finish, says so, then halts",
         "escape-write",
         simulator,
         "older_revision",
         std::bind(haltKeyDuringAWriteLetsItFinish, _1, Qt::Key_Escape),
         {"Msg-handler reset", "Trying to stop sm_A",
          "Firmware write in progress: sm_A stops when it has ended",
          "Firmware write ended; stopping sm_A", "sm_A halted"},
         {"Oops, SM_A not dead yet"},
         Flash::Image},
        {"Q during a write lets it finish, says so, then halts",
         "q-write",
         simulator,
         "older_revision",
         std::bind(haltKeyDuringAWriteLetsItFinish, _1, Qt::Key_Q),
         {"Msg-handler reset", "Firmware write in progress: sm_A stops when it has ended",
          "sm_A halted"},
         {"Oops, SM_A not dead yet"},
         Flash::Image},
        {"escape on the emulated unit under dfu-util lets the write finish",
         "real-device-escape-write",
         {},
         "older_revision",
         std::bind(haltKeyDuringAWriteLetsItFinish, _1, Qt::Key_Escape),
         {"Firmware write in progress: sm_A stops when it has ended", "sm_A halted"},
         {"Oops, SM_A not dead yet"},
         Flash::Image},
        {"escape on the emulated unit before the write begins writes nothing",
         "real-device-escape-before-write",
         {},
         "older_revision",
         escapeBeforeTheWriteBeginsWritesNothing,
         {},
         {"Oops, SM_A not dead yet"},
         Flash::Untouched},
        {"closing the window during a write that outlasts the tool time-out waits for it",
         "close-long-write",
         simulator,
         "older_revision",
         closingDuringALongWriteKeepsTheWindowUntilItEnds,
         {},
         {},
         Flash::Image},
        {"SIGTERM during a write ends the program in order after the write",
         "sigterm-write",
         simulator,
         "older_revision",
         std::bind(signalDuringAWriteEndsInOrderAfterIt, _1, SIGTERM),
         {},
         {},
         Flash::Image},
        {"SIGINT during a write ends the program in order after the write",
         "sigint-write",
         simulator,
         "older_revision",
         std::bind(signalDuringAWriteEndsInOrderAfterIt, _1, SIGINT),
         {},
         {},
         Flash::Image},
        {"SIGHUP during a write ends the program in order after the write",
         "sighup-write",
         simulator,
         "older_revision",
         std::bind(signalDuringAWriteEndsInOrderAfterIt, _1, SIGHUP),
         {},
         {},
         Flash::Image},
        {"ended by a fatal signal during a write (run by fatalSignalLeavesNoWorkingDirectory)",
         "real-device-fatal-signal-write",
         {},
         "older_revision",
         waitForTheKill,
         {},
         {},
         Flash::Any,
         false,
         nullptr,
         "skip"},
        {"ended by a fatal signal (run by fatalSignalLeavesNoWorkingDirectory)",
         "fatal-signal",
         simulator,
         "no_unit",
         waitForAFatalSignal,
         {},
         {},
         Flash::Any,
         false,
         nullptr,
         "skip"},
        {"SIGTERM without a write ends the program at once, in order", "sigterm", simulator,
         "no_unit", signalWithoutAWriteEndsAtOnce},
        {"SIGKILL of the program during a write leaves the write to finish",
         "sigkill-write",
         simulator,
         "older_revision",
         waitForTheKill,
         {},
         {},
         Flash::Image,
         true},
        {"escape then a click: halted is shown and nothing is written",
         "escape-click",
         simulator,
         "older_revision",
         escapeThenAClickStartsNothing,
         {"Msg-handler reset", "Trying to stop sm_A", "sm_A halted"},
         {},
         Flash::Untouched},
        {"A then a click with no unit starts no progress", "a-click-no-unit", simulator, "no_unit",
         aThenAClickWithoutAUnitStartsNothing},
        {"a refusal names its unit and leaves with it", "refusal-then-unplug", simulator,
         "older_revision", refusalLeavesWithItsUnit},
        {"a click for a unit swapped just before it writes neither unit",
         "swap-after-click",
         simulator,
         "older_revision",
         unitSwappedAfterTheClickIsNotWritten,
         {},
         {},
         Flash::Untouched,
         false,
         "other_product"},
        {"a unit swapped while a verification request is pending is only read afresh",
         "swap-pending-verify",
         simulator,
         "same_revision",
         unitSwappedWhileAVerificationIsPending,
         {},
         {},
         Flash::Untouched,
         false,
         "other_product"},
        {"a burst of tool progress is painted once and never over the next run", "progress-burst",
         simulator, "no_unit", toolProgressBurstsAreFoldedAndNeverOutliveTheirRun},
        {"after a good write the window says the unit restarts",
         "restarting",
         simulator,
         "older_revision",
         restartIsAnnounced,
         {},
         {},
         Flash::Image,
         false},
        {"an erase error says the write failed and what to do",
         "real-device-erase-error",
         {},
         "older_revision",
         writeFailsWith("erase_error"),
         {},
         {},
         Flash::Any,
         false},
        {"a write error says the write failed and what to do",
         "real-device-write-error",
         {},
         "older_revision",
         writeFailsWith("write_error"),
         {},
         {},
         Flash::Any,
         false},
        {"a unit not back within the restart wait is written, not failed, and verified later",
         "real-device-late-return",
         {},
         "older_revision",
         unitThatComesBackLateIsVerified,
         {},
         {},
         Flash::Image},
        {"a read-back the tool cannot make is said as such, never as FW differs",
         "real-device-readback-fails",
         {},
         "same_revision",
         [](MessageCapture& capture) {
             CHILD_VERIFY(units::setFault("unit1", "upload_stall"));
             return readBackThatFailsIsNotDiffers(capture);
         },
         {},
         {},
         Flash::Untouched},
        {"a newer unit is a downgrade, written once the user confirms",
         "real-device-downgrade-confirmed",
         {},
         "older_revision",
         std::bind(downgradeIsConfirmedFirst, _1, true),
         {},
         {},
         Flash::Image},
        {"a newer unit is a downgrade, left alone when the user declines",
         "real-device-downgrade-declined",
         {},
         "older_revision",
         std::bind(downgradeIsConfirmedFirst, _1, false)},
        {"escape during a write that fails says so, in the window and the record",
         "real-device-escape-failing-write",
         {},
         "older_revision",
         std::bind(failingWriteAfterAStop, _1, StopDuringWrite::Escape),
         {},
         {},
         Flash::NotImage},
        {"closing during a write that fails says so on standard error and in the record",
         "real-device-close-failing-write",
         {},
         "older_revision",
         std::bind(failingWriteAfterAStop, _1, StopDuringWrite::Close),
         {"Unit 3276357E3036: the firmware write failed: the unit could not write its flash "
          "memory."},
         {},
         Flash::NotImage},
        {"SIGTERM during a write that fails says so on standard error and in the record",
         "real-device-sigterm-failing-write",
         {},
         "older_revision",
         std::bind(failingWriteAfterAStop, _1, StopDuringWrite::Terminate),
         {"Unit 3276357E3036: the firmware write failed: the unit could not write its flash "
          "memory."},
         {},
         Flash::NotImage},
        {"another unit during the restart gets its own account; the written one is verified "
         "later",
         "real-device-another-during-restart",
         {},
         "two_units",
         anotherUnitDuringTheRestart,
         {},
         {},
         Flash::Image},
        {"a second unit plugged in during the write does not make it a failed write",
         "real-device-second-during-write",
         {},
         "two_units",
         secondUnitDuringTheWrite,
         {},
         {},
         Flash::Image},
        {"a blank-identity unit written on request is read back",
         "real-device-blank-written",
         {},
         "blank_otp",
         blankUnitWrittenOnRequestIsVerified,
         {},
         {},
         Flash::Image},
        {"unplugging after FW differs leaves nothing of that unit on screen",
         "real-device-unplug-after-differs",
         {},
         "readback_differs",
         unplugAfterDiffers},
        {"a cable pulled during the erase is told as a disconnection until the unit is back",
         "pulled-during-erase",
         simulator,
         "older_revision",
         std::bind(pulledDuringTheWrite, 800, _1),
         {},
         {},
         Flash::Image},
        {"a cable pulled during the download is told as a disconnection until the unit is back",
         "pulled-during-download",
         simulator,
         "older_revision",
         std::bind(pulledDuringTheWrite, 3500, _1),
         {},
         {},
         Flash::Image},
        {"a block the unit cannot program is its own failure, not a pulled cable",
         "programming-error",
         simulator,
         "older_revision",
         faultSaysEventually("write_error", "the unit could not write its flash memory", true,
                             60000),
         {},
         {},
         Flash::NotImage},
        {"a read-back that failed, retried after a reconnect, is verified",
         "retried-read-back",
         simulator,
         "older_revision",
         retriedReadBackIsVerified,
         {},
         {},
         Flash::Image},
        {"the carried revision differing on a unit never written is not 'the one written'",
         "same-revision-differs", simulator, "same_revision",
         sameRevisionDifferingIsNotTheOneWritten},
        {"no USB permission says how to get it",
         "real-device-access-denied",
         {},
         "older_revision",
         faultSaysEventually("access_denied", "No permission to use the DFU device", false, 30000),
         {},
         {},
         Flash::Untouched,
         false},
        {"two units ask to disconnect one",
         "two-units",
         simulator,
         "two_units",
         [](MessageCapture&) {
             return statusSaysEventually("More than one unit in DFU mode", false, 30000);
         },
         {},
         {},
         Flash::Untouched,
         false},
        {"a tool that cannot run says so",
         "real-device-tool-fails",
         {},
         "older_revision",
         toolThatCannotRun,
         {},
         {},
         Flash::Untouched,
         false},
        {"two upgrades in a row leave one record line per write and per verification",
         "record-two-units",
         simulator,
         "older_revision",
         twoUpgradesInARowAreRecorded,
         {},
         {},
         Flash::Image,
         false},
        {"the window closed right after Done is painted still leaves the record line",
         "done-then-close",
         simulator,
         "older_revision",
         endingRightAfterDoneKeepsTheRecordLine,
         {},
         {},
         Flash::Image},
        {"a record that cannot be written never stops the upgrade",
         "record-unwritable",
         simulator,
         "older_revision",
         unwritableRecordDoesNotStopTheUpgrade,
         {},
         {},
         Flash::Image},
        {"TMPDIR naming a missing directory ends the program at start-up, unit untouched",
         "tmpdir-missing",
         simulator,
         "older_revision",
         startUpWithoutAWorkingDirectory,
         {},
         {},
         Flash::Untouched,
         false,
         nullptr,
         "missing"},
        {"TMPDIR naming a file ends the program at start-up, unit untouched",
         "tmpdir-file",
         simulator,
         "older_revision",
         startUpWithoutAWorkingDirectory,
         {},
         {},
         Flash::Untouched,
         false,
         nullptr,
         "file"},
        {"an identity that cannot be read asks for a reconnect", "otp-read-fails", simulator,
         "otp_read_fails",
         unreadableIdentityAsksForAReconnect}, // the unit is taken away at the end
        {"closing the window right after the click writes nothing and ends the program",
         "real-device-close-after-click",
         {"--use-log-window"},
         "older_revision",
         closingRightAfterTheClickWritesNothing,
         {},
         {},
         Flash::Untouched},
        {"a listing that hangs before the unit is announced says the USB tool does not answer",
         "real-device-hang-before",
         {},
         "older_revision",
         std::bind(hangingListingIsSaid, _1, false),
         {},
         {},
         Flash::Untouched},
        {"a listing that hangs after the unit is announced turns the button off and says so",
         "real-device-hang-after",
         {},
         "older_revision",
         std::bind(hangingListingIsSaid, _1, true),
         {},
         {},
         Flash::Untouched},
        {"a unit of another product with the same serial is not written",
         "real-device-same-serial-other-product",
         {},
         "older_revision",
         sameSerialSwapIsNotWritten("other_product", "it is now a K7, not a K30"),
         {},
         {},
         Flash::Untouched,
         false,
         "other_product"},
        {"a blank unit with the same serial is not written",
         "real-device-same-serial-blank",
         {},
         "older_revision",
         sameSerialSwapIsNotWritten("blank_otp", "its identity is now blank"),
         {},
         {},
         Flash::Untouched,
         false,
         "blank_otp"},
        {"SIGUSR1 during a write ends the program in order after the write",
         "real-device-sigusr1-write",
         {},
         "older_revision",
         std::bind(signalDuringAWriteEndsInOrderAfterIt, _1, SIGUSR1),
         {},
         {},
         Flash::Image},
        {"SIGQUIT during a write ends the program in order after the write",
         "real-device-sigquit-write",
         {},
         "older_revision",
         std::bind(signalDuringAWriteEndsInOrderAfterIt, _1, SIGQUIT),
         {},
         {},
         Flash::Image},
        {"a unit whose firmware information cannot be read is never written",
         "real-device-unreadable-firmware",
         {},
         "older_revision",
         unreadableFirmwareIsNeverWritten},
        {"another product with the written unit's serial in the restart wait is never written",
         "real-device-other-product-in-restart-wait",
         {},
         "older_revision",
         anotherProductInTheRestartWaitIsNeverWritten,
         {},
         {},
         Flash::Untouched,
         false,
         "other_product"},
        {"a tool text with markup characters shows literally",
         "real-device-markup",
         {"--use-log-window"},
         "older_revision",
         markupInAToolTextShowsLiterally,
         {},
         {},
         Flash::Untouched},
        {"TMPDIR on a file system without programs says to set TMPDIR",
         "real-device-noexec",
         {"--use-log-window"},
         "older_revision",
         toolOnANoexecFileSystemSaysWhatToDo,
         {},
         {},
         Flash::Untouched,
         false,
         nullptr,
         "noexec"},
        {"two units with one serial are said as such",
         "real-device-same-serial-two-units",
         {},
         "older_revision",
         twoUnitsWithOneSerialAreSaidSo,
         {},
         {},
         Flash::Untouched},
        {"closing the window runs the shutdown", "close", simulator, "no_unit",
         closingTheWindowShutsDown},
        {"closing during a download waits for the download",
         "close-download",
         simulator,
         "older_revision",
         closingDuringADownloadWaitsForIt,
         {},
         {},
         Flash::Image},
    };
    // Then each journey of the shared table, on the emulated unit under the carried tool.
    static const QList<Scenario> withJourneys = [] {
        static QList<QByteArray> names;
        static QList<QByteArray> descriptions;
        QList<Scenario> all = list;
        int index = 0;
        for (const Journey& journey : journeys()) {
            names << "real-device-journey-" + QByteArray::number(++index);
            descriptions << QByteArray("the window tells the journey: ") + journey.description;
        }
        index = 0;
        for (const Journey& journey : journeys()) {
            const Flash flash = journey.flash == JourneyFlash::Image       ? Flash::Image
                                : journey.flash == JourneyFlash::Untouched ? Flash::Untouched
                                                                           : Flash::NotImage;
            all.append({descriptions.at(index).constData(),
                        names.at(index).constData(),
                        {},
                        journey.config,
                        std::bind(journeyInTheWindow, _1, journey),
                        {},
                        {},
                        flash});
            ++index;
        }
        return all;
    }();
    return withJourneys;
}

int runScenario(const QString& name)
{
    for (const Scenario& s : scenarios()) {
        if (name != s.name)
            continue;
        QStringList args{"kelvaro-upgrade"};
        args << s.options;
        QVector<QByteArray> storage;
        for (const QString& a : args)
            storage << a.toLocal8Bit();
        QVector<char*> argv;
        for (QByteArray& a : storage)
            argv << a.data();
        argv << nullptr;
        int argc = storage.size();
        QApplication app(argc, argv.data());
        std::printf("WORKDIR %s\n", qPrintable(workdir::tempDir().path()));
        std::fflush(stdout);
        MessageCapture capture;
        const int result = s.run(capture);
        if (result != 0) // what the program said, for the failure report
            for (const QString& line : capture.texts())
                std::fprintf(stderr, "  | %s\n", qPrintable(line));
        if (theShell && theShell->session()->accounts())
            shutDown(0);
        theShell.reset();
        return result;
    }
    std::fprintf(stderr, "unknown scenario %s\n", qPrintable(name));
    return 2;
}

// The flash as the configuration prepares it, in a state directory of its own.
QByteArray preparedFlash(const QString& config)
{
    UnitStateDirectory other; // KELVARO_SIM_STATE names it meanwhile
    units::prepare(config);
    return other.flash();
}

// The tool the program runs in a scenario: the carried dfu-util over the emulated boot
// loader for "real-device" ones, the simulator script otherwise.
ModelFixture::Tool scenarioTool(const QString& name)
{
    return name.startsWith("real-device") ? ModelFixture::Tool::DfuUtil
                                          : ModelFixture::Tool::Simulator;
}

} // namespace

class TestShell : public QObject
{
    Q_OBJECT

private slots:
    // Each signal arrives in the event loop, in order, through the socket pair.
    void terminationSignalsArriveInTheEventLoop()
    {
        TerminationSignals watcher;
        QVERIFY(watcher.isWatching());
        QSignalSpy received(&watcher, &TerminationSignals::received);
        ::raise(SIGHUP);
        ::raise(SIGTERM);
        ::raise(SIGINT);
        QTRY_COMPARE(received.size(), 3);
        QCOMPARE(received.at(0).at(0).toInt(), int(SIGHUP));
        QCOMPARE(received.at(1).at(0).toInt(), int(SIGTERM));
        QCOMPARE(received.at(2).at(0).toInt(), int(SIGINT));
    }

    void scenario_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("config");
        QTest::addColumn<QStringList>("errorLines"); // in this order on standard error
        QTest::addColumn<QStringList>("absentLines");
        QTest::addColumn<int>("flash");
        QTest::addColumn<bool>("killWhileWriting");
        QTest::addColumn<QString>("finalConfig");
        QTest::addColumn<QString>("tmpdir");
        for (const Scenario& s : scenarios())
            if (QByteArray(s.tmpdir ? s.tmpdir : "") != "skip")
                QTest::newRow(s.description)
                    << QString(s.name) << QString(s.config) << s.errorLines << s.absentLines
                    << int(s.flash) << s.killWhileWriting
                    << QString(s.finalConfig ? s.finalConfig : s.config) << QString(s.tmpdir);
    }

    // A signal that ends the program without its shutdown (a crash, an abort, a bus
    // error) still removes the working directory; only SIGKILL cannot. During a write
    // the write goes on, and the unit is named on standard error and in the record.
    void fatalSignalLeavesNoWorkingDirectory_data()
    {
        QTest::addColumn<int>("number");
        QTest::addColumn<bool>("duringWrite");
        QTest::newRow("a segmentation fault") << int(SIGSEGV) << false;
        QTest::newRow("an abort") << int(SIGABRT) << false;
        QTest::newRow("a bus error") << int(SIGBUS) << false;
        QTest::newRow("an abort during a write names the unit") << int(SIGABRT) << true;
        QTest::newRow("a segmentation fault during a write names the unit") << int(SIGSEGV) << true;
    }

    void fatalSignalLeavesNoWorkingDirectory()
    {
        QFETCH(int, number);
        QFETCH(bool, duringWrite);
        ModelFixture model(duringWrite ? ModelFixture::Tool::DfuUtil
                                       : ModelFixture::Tool::Simulator,
                           duringWrite ? "older_revision" : "no_unit", ModelFixture::ChildProcess);
        QVERIFY2(model.isReady(), qPrintable(model.errorText()));
        QProcess child;
        QProcessEnvironment env = model.environment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("TMPDIR", model.home());
        // The address sanitizer's own handler would turn the fault into an exit.
        env.insert("ASAN_OPTIONS", env.value("ASAN_OPTIONS") + ":handle_segv=0:handle_sigbus=0");
        child.setProcessEnvironment(env);
        child.start("/bin/sh", {"-c", "ulimit -c 0; exec \"$0\" \"$@\"",
                                QCoreApplication::applicationFilePath(), kScenarioArg,
                                duringWrite ? "real-device-fatal-signal-write" : "fatal-signal"});
        QByteArray out;
        QTRY_VERIFY_WITH_TIMEOUT(
            (out += child.readAllStandardOutput()).contains(duringWrite ? "WRITING" : "READY"),
            60000);
        const int at = out.indexOf("WORKDIR ");
        QVERIFY(at >= 0);
        const QString dir = QString::fromLocal8Bit(out.mid(at + 8).split('\n').first());
        QVERIFY(QFileInfo::exists(dir));
        ::kill(static_cast<pid_t>(child.processId()), number);
        QVERIFY(child.waitForFinished(30000));
        QCOMPARE(child.exitStatus(), QProcess::CrashExit);
        QVERIFY2(!QFileInfo::exists(dir), qPrintable(dir));
        if (!duringWrite)
            return;
        const QString errors = QString::fromLocal8Bit(child.readAllStandardError());
        QVERIFY2(errors.contains(QString("kelvaro-upgrade: signal %1 ended the program during the "
                                         "firmware write of unit 3276357E3036")
                                     .arg(number)),
                 qPrintable(errors));
        QString record;
        QDirIterator it(model.home(), {"upgrade-record.tsv"}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile file(it.next());
            if (file.open(QIODevice::ReadOnly))
                record += QString::fromUtf8(file.readAll());
        }
        QVERIFY2(record.contains("\t3276357E3036\tK30\t19\t-\tnot verified: the program ended "
                                 "during the write\t"),
                 qPrintable(record));
        // The write, held so far, goes on without the program to its end.
        QVERIFY(model.setWriteDurationMs(200));
        QTRY_VERIFY_WITH_TIMEOUT(imageCheck(model.flash()).isEmpty(), 60000);
    }

    void scenario()
    {
        QFETCH(QString, name);
        QFETCH(QString, config);
        QFETCH(QStringList, errorLines);
        QFETCH(QStringList, absentLines);
        QFETCH(int, flash);
        QFETCH(bool, killWhileWriting);
        QFETCH(QString, finalConfig);
        QFETCH(QString, tmpdir);
        // The technician's record of these runs stays out of the user's own.
        ModelFixture model(scenarioTool(name), config, ModelFixture::ChildProcess);
        QVERIFY2(model.isReady(), qPrintable(model.errorText()));
        QProcess child;
        QProcessEnvironment env = model.environment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        const QString tmpdirPath = model.home() + "/tmp-" + tmpdir;
        if (tmpdir == "file") {
            QFile file(tmpdirPath);
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        TmpfsMount noexec; // a file system that allows no programs
        if (tmpdir == "noexec" && !noexec.mount(tmpdirPath, "noexec,size=64m"))
            QSKIP("needs the right to mount a file system");
        if (!tmpdir.isEmpty())
            env.insert("TMPDIR", tmpdirPath);
        child.setProcessEnvironment(env);
        child.start(QCoreApplication::applicationFilePath(), {kScenarioArg, name});
        if (killWhileWriting) {
            QVERIFY(child.waitForStarted());
            QByteArray seen;
            QTRY_VERIFY_WITH_TIMEOUT((seen += child.readAllStandardOutput()).contains("WRITING"),
                                     60000);
            child.kill(); // SIGKILL: no handler, no shutdown
            QVERIFY(child.waitForFinished(10000));
            // The write, held so far, goes on without the program; it ends with the whole
            // image.
            QVERIFY(model.setWriteDurationMs(200));
            QTRY_VERIFY_WITH_TIMEOUT(imageCheck(model.flash()).isEmpty(), 60000);
            return;
        }
        QVERIFY(child.waitForFinished(180000));
        const QByteArray out = child.readAllStandardOutput();
        const QByteArray err = child.readAllStandardError();
        if (tmpdir == "missing" || tmpdir == "file") {
            // Ended with status 1 and the reason, which names the directory; no tool ran.
            const QString errors = QString::fromLocal8Bit(err);
            QCOMPARE(child.exitStatus(), QProcess::NormalExit);
            QVERIFY2(child.exitCode() == 1, qPrintable(errors));
            QVERIFY2(errors.contains("kelvaro-upgrade: Cannot create the working directory") &&
                         errors.contains(tmpdirPath),
                     qPrintable(errors));
            QVERIFY(!errors.contains("start-up went on"));
            QVERIFY(!QFileInfo::exists("/uploaded_OTP.bin"));
            QCOMPARE(model.flash(), preparedFlash(finalConfig));
            return;
        }
        if (child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0)
            qWarning().noquote() << "child output:\n" << out << "\nchild errors:\n" << err;
        QCOMPARE(child.exitStatus(), QProcess::NormalExit);
        QCOMPARE(child.exitCode(), 0);
        const QStringList errors = QString::fromLocal8Bit(err).split('\n');
        int from = 0;
        for (const QString& line : errorLines) {
            from = errors.indexOf(line, from);
            QVERIFY2(from >= 0, qPrintable("missing or out of order: " + line));
        }
        for (const QString& line : absentLines)
            QVERIFY2(!errors.contains(line), qPrintable("unexpected: " + line));
        // The child's working directory was removed when it ended.
        const QString marker = "WORKDIR ";
        const int at = out.indexOf(marker.toLatin1());
        QVERIFY(at >= 0);
        const QString dir = QString::fromLocal8Bit(out.mid(at + marker.size()).split('\n').first());
        QVERIFY(!dir.isEmpty());
        QVERIFY2(!QFileInfo::exists(dir), qPrintable(dir));

        switch (static_cast<Flash>(flash)) {
        case Flash::Any:
            break;
        case Flash::Untouched:
            QCOMPARE(model.flash(), preparedFlash(finalConfig));
            break;
        case Flash::NotImage:
            QVERIFY(!imageCheck(model.flash()).isEmpty());
            break;
        case Flash::Image: {
            const QString problem = imageCheck(model.flash());
            QVERIFY2(problem.isEmpty(), qPrintable(problem));
            break;
        }
        }
    }
};

int main(int argc, char* argv[])
{
    if (argc == 3 && qstrcmp(argv[1], kScenarioArg) == 0)
        return runScenario(QString::fromLocal8Bit(argv[2]));
    QCoreApplication app(argc, argv);
    TestShell test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_shell.moc"
