#include "app/shell.h"

#include "app/flowwiring.h"
#include "app/runmode.h"
#include "app/shellfatal.h"
#include "app/shellsignals.h"
#include "app/shellstation.h"
#include "base/workdir.h"
#include "device/discovery.h"
#include "device/selftest.h"
#include "device/simulatorbackend.h"
#include "device/toolrunner.h"
#include "device/unitlock.h"
#include "device/usbwatcher.h"
#include "flow/sm_b.h"
#include "flow/unitaccount.h"
#include "gui/fonts.h"
#include "gui/guisettings.h"
#include "gui/mainwindow.h"
#include "gui/progressbar.h"
#include "info/fwinfo.h"
#include "info/productinfo.h"
#include "log/logwindow.h"
#include "log/sessionlog.h"
#include "log/unitrecord.h"
#include "worker/sm_a.h"

#include <QApplication>
#include <QDateTime>
#include <QDebug>
#include <QEvent>
#include <QFile>
#include <QIcon>
#include <QKeySequence>
#include <QLabel>
#include <QMessageBox>
#include <QPixmap>
#include <QSet>
#include <QShortcut>
#include <QThread>
#include <QTimer>
#include <QVector>

#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <mutex>
#include <utility>

AppConfig appConfig;
QPointer<MainWindow> mainWindow;
SM_A* sm_A = nullptr;
SM_B* sm_B = nullptr;

namespace {

int shutdownPauseMs = 2000;

// How the program leaves a running firmware write alone.
enum class Ending
{
    Running,
    HaltAfterWrite, // Escape or Q came during a write: halt once it has ended
    Halting,        // a stop is requested; the halt completes when the worker ends
    Halted,
    QuitAfterWrite, // closed or signalled during a write: end once it has ended
};
Ending ending = Ending::Running;
int quitCode = 0;

UnitRecord* unitRecord = nullptr;
// Every outcome the window, the record and the log tell about a unit comes from here.
UnitAccounts* accounts = nullptr;
// The carried image, as each record line names it.
QString imageDigest;

// Record lines wait here until the window has painted the outcome they tell: the
// technician sees "Done" first, then the line is written.
QVector<UnitRecordEntry> pendingRecord;

void writePendingRecord()
{
    const QVector<UnitRecordEntry> lines = std::exchange(pendingRecord, {});
    if (!unitRecord)
        return;
    for (const UnitRecordEntry& entry : lines)
        unitRecord->append(entry); // a failure is logged and changes nothing else
}

// Writes the record lines still waiting once the events posted before them have been
// handled (the toolkit posts its repaint requests with Qt::LowEventPriority, this
// event comes after them), where no rendering of the outcome wrote them before.
class RecordWriter : public QObject
{
public:
    static QEvent::Type eventType()
    {
        static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
        return type;
    }
    bool event(QEvent* event) override
    {
        if (event->type() != eventType())
            return QObject::event(event);
        writePendingRecord();
        return true;
    }
};
RecordWriter* recordWriter = nullptr;

// The bar's phrases; the running phase is told by the phrase the bar shows.
enum class BarText
{
    Writing,
    Reading,
    Done,
    Differs,
    Restarting,
};

QString barText(BarText text)
{
    switch (text) {
    case BarText::Writing:
        return QCoreApplication::translate("Shell", "Upgrading firmware");
    case BarText::Reading:
        return QCoreApplication::translate("Shell", "Uploading & verifying");
    case BarText::Done:
        return QCoreApplication::translate("Shell", "Done. Disconnect USB cable.");
    case BarText::Differs:
        return QCoreApplication::translate("Shell", "FW differs");
    case BarText::Restarting:
        return QCoreApplication::translate("Shell", "Written. The unit restarts");
    }
    return QString();
}

QString statusText(const UnitView& view)
{
    QStringList sentences;
    for (const UnitView::Sentence& sentence : view.status) {
        QString text = appConfig.labelText(sentence.id);
        // The settings' texts are markup; what the unit and the tool say is not.
        QStringList a;
        for (const QString& argument : sentence.arguments)
            a << argument.toHtmlEscaped();
        switch (a.size()) {
        case 0:
            break;
        case 1:
            text = text.arg(a[0]);
            break;
        case 2:
            text = text.arg(a[0], a[1]);
            break;
        default:
            text = text.arg(a[0], a[1], a[2]);
            break;
        }
        sentences << text;
    }
    return sentences.join(QLatin1Char(' '));
}

// Shows what the accounts say: the status line, the serial label, the button and,
// for a final outcome, the bar.
void render()
{
    if (!mainWindow || !accounts)
        return;
    const UnitView view = accounts->view();
    // The settings may mark the status entry as not to be created.
    mainWindow->setStatusText(statusText(view));
    if (mainWindow->serialLabel)
        mainWindow->setSerialText(appConfig.labelText("record_info")
                                      .arg(view.serial.toHtmlEscaped())
                                      .arg(accounts->verifiedCount()));
    if (view.buttonEnabled)
        mainWindow->enableDownload();
    else
        mainWindow->disableDownload();
    ProgressBar* bar = mainWindow->progressBar;
    const UnitAccount* unit = accounts->current();
    switch (view.bar) {
    case UnitView::Bar::Follow:
        break;
    case UnitView::Bar::Done:
        bar->timer->stop();
        bar->setValue(bar->maximum());
        bar->setFormat(barText(BarText::Done));
        break;
    case UnitView::Bar::Hidden:
        bar->timer->stop();
        if (unit && unit->outcome == UnitOutcome::Differs) {
            bar->setValue(bar->minimum());
            bar->setFormat(barText(BarText::Differs));
        }
        bar->hide();
        break;
    }
    // An outcome to record is painted first (its repaint request is handled now),
    // then written.
    if (!pendingRecord.isEmpty()) {
        QCoreApplication::sendPostedEvents(mainWindow, QEvent::UpdateRequest);
        writePendingRecord();
    }
}

bool writeRunning()
{
    return sm_A && sm_A->writing();
}

void appendRecord(const OutcomeLine& line)
{
    if (!unitRecord)
        return;
    pendingRecord.append(recordEntry(line, imageDigest));
    if (!recordWriter) {
        writePendingRecord();
        return;
    }
    if (pendingRecord.size() == 1)
        QCoreApplication::postEvent(recordWriter, new QEvent(RecordWriter::eventType()),
                                    Qt::LowEventPriority - 1);
}

void showNoDevice()
{
    mainWindow->progressBar->setFormat("This text should not be visible!");
    mainWindow->progressBar->hide();
}

// The worker has really started a write.
void startDownloadProgress()
{
    // No click while the unit is written (the bar covers the button anyway).
    mainWindow->disableDownload();
    mainWindow->progressBar->startAutoProgress(barText(BarText::Writing), 90.0);
}

void startVerifyProgress()
{
    mainWindow->progressBar->startAutoProgress(barText(BarText::Reading), 0.5);
}

// The tool's latest report that the bar has not shown yet. A unit on a fast bus reports
// every percent within a few milliseconds, and the bar repaints at once on each new value:
// the reports that arrive while the window is busy are folded into one, shown when the
// window gets to it, so the flow's own signals behind them are not kept waiting.
struct ToolProgress
{
    QString phase;
    int percent = 0;
    bool waiting = false;
};
ToolProgress toolProgress;

void showToolProgress()
{
    toolProgress.waiting = false;
    if (!mainWindow)
        return;
    // The run the report belongs to may have ended in the meantime (the bar shows
    // another phrase then) and is left as it is.
    ProgressBar* bar = mainWindow->progressBar;
    const bool writingRun = bar->format() == barText(BarText::Writing);
    const bool readingRun = bar->format() == barText(BarText::Reading);
    if (!writingRun && !readingRun)
        return;
    const int value = toolProgressValue(writingRun, toolProgress.phase, toolProgress.percent);
    if (value >= 0)
        bar->followToolProgress(value);
}

void followToolProgress(const QString& phase, int percent)
{
    if (!mainWindow)
        return;
    toolProgress.phase = phase;
    toolProgress.percent = percent;
    if (toolProgress.waiting)
        return;
    toolProgress.waiting = true;
    QMetaObject::invokeMethod(mainWindow, showToolProgress, Qt::QueuedConnection);
}

void showUnitRestarting()
{
    ProgressBar* bar = mainWindow->progressBar;
    bar->timer->stop();
    // The write is over: the bar no longer says it is going on.
    bar->setFormat(barText(BarText::Restarting));
    bar->setValue(bar->maximum());
    bar->show();
}

// A click on the install button: the write rule decides; what it asks to confirm is
// written only when the user says so. The button of a blank unit is offered only by
// the A key, so a click there asks for the blank unit's write.
void installClicked()
{
    if (!accounts || !sm_B)
        return;
    const UnitAccount* unit = accounts->current();
    const WriteDecision decision = sm_B->writeDecisionNow();
    const bool blankAsked = sm_B->connectedDevice.otp.blank;
    bool confirmed = false;
    if (unit && decision.kind == WriteDecision::Kind::Confirm) {
        const QString serial = unit->serial;
        const QString question =
            decision.reason == WriteReason::Newer
                ? QCoreApplication::translate(
                      "Shell", "The unit %1 carries firmware version %2, which is newer than "
                               "version %3 that this program carries.\n\nWrite the older "
                               "version %3 anyway?")
                      .arg(serial, unit->revisionBefore, appConfig.revision)
                : QCoreApplication::translate("Shell",
                                              "The unit %1: %2.\n\nWrite version %3 anyway?")
                      .arg(serial, UnitAccounts::shownReason(writeReasonWords(decision.reason)),
                           appConfig.revision);
        qInfo().noquote() << "Asking before the write of unit" << serial << ":"
                          << writeReasonWords(decision.reason);
        const auto answer =
            QMessageBox::question(mainWindow, QCoreApplication::translate("Shell", "Write anyway?"),
                                  question, QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
        // The unit may have changed while the question was open.
        const UnitAccount* now = accounts->current();
        if (answer != QMessageBox::Yes || !now || now->serial != serial ||
            !(sm_B->writeDecisionNow() == decision)) {
            qInfo() << "Write not confirmed";
            return;
        }
        qInfo() << "Write confirmed";
        confirmed = true;
    }
    sm_B->requestWrite(confirmed, blankAsked);
}

void resetMessageHandler()
{
    forwardMessagesToDefault();
    session_log::reinstall(); // the session's file keeps every line
    qInfo() << "Msg-handler reset";
}

void toggleLogWindow()
{
    if (logWindow)
        logWindow->toggle_visibility(mainWindow);
}

void startWorker()
{
    qInfo() << "Starting sm_A";
    sm_A->start(QThread::InheritPriority);
}

void showHalted()
{
    ending = Ending::Halted;
    qInfo() << "sm_A halted";
    if (!mainWindow)
        return;
    mainWindow->downloadLocked = true;
    if (accounts)
        accounts->haltCompleted();
    ProgressBar* bar = mainWindow->progressBar;
    bar->timer->stop();
    bar->hide();
}

// Ends the event loop the way closing the window does; the shutdown follows.
void endEventLoop(int code)
{
    qInfo() << "Ending the program with code" << code;
    if (logWindow && logWindow->dialog.ifMade())
        logWindow->dialog.ifMade()->hide();
    if (mainWindow)
        mainWindow->hide();
    QCoreApplication::exit(code);
}

// The write the program was waiting for has ended (or the worker has ended).
void writeHasEnded()
{
    if (writeRunning())
        return;
    switch (ending) {
    case Ending::HaltAfterWrite:
        ending = Ending::Halting;
        qInfo() << "Firmware write ended; stopping sm_A";
        sm_A->requestStop();
        if (sm_A->isFinished())
            showHalted();
        break;
    case Ending::QuitAfterWrite:
        qInfo() << "Firmware write ended";
        endEventLoop(quitCode);
        break;
    default:
        break;
    }
}

// Closing the window, or a termination signal: during a write the window stays
// open and says that the write is being finished, then the program ends.
bool mayEndNow(int code)
{
    // From here on the program is ending: a write that has not begun never begins
    // (the worker checks its stop flag under its lock before it begins one).
    if (sm_A)
        sm_A->requestStop();
    if (!writeRunning())
        return true;
    if (ending != Ending::QuitAfterWrite) {
        qInfo() << "Firmware write in progress: the program ends when it has ended";
        if (sm_B)
            sm_B->stop();
        ending = Ending::QuitAfterWrite;
    }
    quitCode = code;
    if (accounts)
        accounts->ending(true);
    if (mainWindow && !mainWindow->isVisible())
        mainWindow->show();
    return false;
}

void terminationSignal(int number)
{
    qInfo() << "Received signal" << number;
    const int code = 128 + number;
    if (mayEndNow(code))
        endEventLoop(code);
}

// The display connection is lost (the toolkit then ends the process by exit()), or
// the process ends by exit() before the shutdown otherwise. A running write goes on
// without the program (its tool runs in its own process group); the working
// directory is removed (the tool has read its image already) and standard error
// says which unit was left unverified. Ends at once: the worker's thread may still
// run, so nothing else may be torn down.
bool orderlyEnd = true;

void endedWithoutShutdown()
{
    if (orderlyEnd)
        return;
    std::fprintf(stderr, "kelvaro-upgrade: %s\n",
                 QCoreApplication::translate("Shell", "the program is ending without its window "
                                                      "(the display connection was lost?).")
                     .toLocal8Bit()
                     .constData());
    // The outcomes told in the window are recorded too.
    if (QCoreApplication::instance() &&
        QThread::currentThread() == QCoreApplication::instance()->thread())
        writePendingRecord();
    const bool writing = sm_A && sm_A->writing();
    if (writing) {
        const QString serial = sm_A->writingSerial();
        std::fprintf(
            stderr, "kelvaro-upgrade: %s\n",
            QCoreApplication::translate("Shell",
                                        "the firmware write of unit %1 goes on without the "
                                        "program; the unit was NOT verified. Keep it connected "
                                        "for a minute, then start the program again with the "
                                        "unit in DFU mode to verify it.")
                .arg(serial.isEmpty() ? QCoreApplication::translate("Shell", "(serial unknown)")
                                      : serial)
                .toLocal8Bit()
                .constData());
    }
    QTemporaryDir& dir = workdir::tempDir();
    if (writing && simulator::use) {
        // The simulator reads the image while it writes (dfu-util reads it whole first).
        std::fprintf(stderr, "kelvaro-upgrade: %s\n",
                     QCoreApplication::translate("Shell",
                                                 "the working directory %1 is left to the write; "
                                                 "remove it once the write has ended.")
                         .arg(dir.path())
                         .toLocal8Bit()
                         .constData());
    } else if (dir.isValid()) {
        // dfu-util reads the image whole before it opens the unit: a write that has
        // only just been started gets the moment it needs for that.
        if (writing)
            QThread::msleep(1000);
        dir.remove();
    }
    std::fflush(stderr);
    std::_Exit(1);
}

// What start-up prepares beside the window, in a thread of its own, so that the
// window is built and painted meanwhile: the working directory with the payload
// (extraction, the tool marked executable), the reading of the carried image's
// firmware information, the tool's self-test and the image's digest. The window
// waits only for the firmware information; the worker starts once all is done.
struct Preparation
{
    QThread* thread = nullptr;
    std::mutex mutex;
    std::condition_variable extractedSignal;
    bool extracted = false; // the directory is filled (or failed), the image read
    QString failure;        // why the directory could not be prepared; empty: it was
    FwInfo desired;
    QString digest;
};
Preparation* preparation = nullptr;
bool prepared = false;    // the preparation has ended (the thread has finished)
bool flowStarted = false; // the flow machine runs (the event loop has begun)

void prepareInTheBackground()
{
    Preparation* p = preparation;
    QString failure;
    const bool ok = prepareWorkingDirectory(&failure);
    FwInfo desired;
    if (ok)
        desired = desiredFwInfo();
    {
        std::lock_guard<std::mutex> lock(p->mutex);
        p->extracted = true;
        p->failure = failure;
        p->desired = desired;
    }
    p->extractedSignal.notify_all();
    if (!ok)
        return;
    toolExecutionTest();
    qInfo().noquote() << "Desired (embedded)" << fwInfoText(desired);
    const QString digest = carriedImageDigest();
    std::lock_guard<std::mutex> lock(p->mutex);
    p->digest = digest;
}

// Waits for the working directory and the carried image's information; a directory
// that cannot be prepared ends the start-up here, as before the window is shown.
FwInfo waitForTheExtraction()
{
    Preparation* p = preparation;
    std::unique_lock<std::mutex> lock(p->mutex);
    p->extractedSignal.wait(lock, [p] { return p->extracted; });
    if (!p->failure.isEmpty()) {
        const QString failure = p->failure;
        lock.unlock();
        endAtStartUp(failure);
    }
    return p->desired;
}

// The worker runs its first tool only after the self-test, and never after a halt
// or once the program is ending.
void startWorkerWhenReady()
{
    if (!prepared || !flowStarted || !sm_A || sm_A->isRunning() || sm_A->isFinished())
        return;
    if (ending != Ending::Running || sm_A->stopRequested())
        return;
    startWorker();
}

void preparationFinished()
{
    if (prepared || !preparation)
        return;
    {
        std::lock_guard<std::mutex> lock(preparation->mutex);
        if (!preparation->failure.isEmpty())
            return; // the start-up ends with it
        imageDigest = preparation->digest;
    }
    prepared = true;
    startWorkerWhenReady();
}

} // namespace

void startUp(const ShellOptions& options)
{
    shutdownPauseMs = options.shutdownPauseMs;
    setToolTimeoutMs(options.toolTimeoutMs);
    ending = Ending::Running;

    parseCommandLine(*QCoreApplication::instance());

    logWindow = new LogWindow();
    if (log_window::use)
        qInstallMessageHandler(messageHandler);
    if (!options.sessionLogDirectory.isEmpty() || options.sessionLogDirectory.isNull())
        session_log::start(options.sessionLogDirectory.isNull() ? session_log::defaultDirectory()
                                                                : options.sessionLogDirectory);

    logRunModeLine();
    if (!session_log::path().isEmpty())
        qInfo() << "Session log:" << session_log::path();
    if (simulator::use) {
        const QString unavailable = simulatorUnavailableReason();
        if (!unavailable.isEmpty())
            endAtStartUp(unavailable);
        useSimulatorCommands(options.fastSimulator);
    } else
        toolDirectory = toolDirectoryPath();
    logPlatformLine();

    // The payload, the self-test and the image's digest are prepared while the
    // window is built.
    prepared = false;
    flowStarted = false;
    preparation = new Preparation;
    preparation->thread = QThread::create(prepareInTheBackground);
    QObject::connect(preparation->thread, &QThread::finished, QCoreApplication::instance(),
                     preparationFinished);
    preparation->thread->start();

    removeOnFatalSignals(workdir::tempDir().path(), workdir::fileNames.values());
    static const bool exitWatched = std::atexit(endedWithoutShutdown) == 0;
    Q_UNUSED(exitWatched);
    orderlyEnd = false;
    setDefaultFont();

    GuiSettings settings;
    try {
        settings = GuiSettings(QStringLiteral(":resources/settings_GUI.json"));
    } catch (const std::exception& error) {
        endAtStartUp(QString::fromLocal8Bit(error.what()));
    }
    if (settings.labelText(QStringLiteral("status_noDev")).isEmpty())
        endAtStartUp(QCoreApplication::translate("Shell", "The window's settings have no text "
                                                          "\"status_noDev\"."));
    const FwInfo desired = waitForTheExtraction();
    appConfig = AppConfig(settings, desired.name, desired.product.type, desired.revision);

    toolProgress = ToolProgress(); // a report left for an earlier window is not this one's
    mainWindow = createMainWindow(appConfig, nullptr, simulator::use);
    mainWindow->setWindowTitle(QStringLiteral("Kelvaro Firmware Upgrade"));
    delete unitRecord;
    unitRecord = new UnitRecord(options.recordPath.isNull() ? UnitRecord::defaultPath()
                                                            : options.recordPath);
    qInfo() << "Upgrade record:" << unitRecord->path();
    pendingRecord.clear();
    delete recordWriter;
    recordWriter = new RecordWriter;

    sm_A = new SM_A(workdir::path(workdir::firmwareBin), workdir::path(workdir::uploadedFw));
    sm_A->idlePollMs = options.idlePollMs;
    sm_A->connectedPollMs = options.connectedPollMs;
    sm_A->safetyPollMs = options.safetyPollMs;
    sm_A->setUsbWatchDirectory(!options.usbWatchDirectory.isNull() ? options.usbWatchDirectory
                               : usb_dir::given                    ? usb_dir::path
                               : simulator::use                    ? QString()
                                                : UsbWatcher::defaultDirectory());
    // Like the command line modes, the window handles a unit only under its lock.
    sm_A->setUnitLockDirectory(UnitLock::defaultDirectory());
    addWorkerDebugConnections(sm_A);

    sm_B = new SM_B(sm_A, appConfig.productType, appConfig.revision);
    sm_B->addDebugConnections();
    sm_B->restartTimeoutMs = options.restartWaitMs;
    sm_B->writePolicy.serialFilter = programOptions().serial;

    delete accounts;
    accounts = new UnitAccounts(appConfig.revision, typeShortName(appConfig.productType));
    accounts->setSessionLogPath(session_log::path());

    auto* mainShortcut = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_L), mainWindow);
    mainShortcut->setContext(Qt::WindowShortcut);

    MainWindow* window = mainWindow;
    QObject::connect(window, &MainWindow::finished, window, resetMessageHandler,
                     Qt::DirectConnection);                                                    // 1
    QObject::connect(window, &MainWindow::finished, sm_B, &QStateMachine::stop);               // 2
    QObject::connect(window, &MainWindow::finished, window, stopWorker, Qt::DirectConnection); // 3
    QObject::connect(sm_B, &SM_B::sig_UpgradeImpossible, window, showNoDevice);                // 8
    QObject::connect(window->installButton, &QPushButton::clicked, sm_B, installClicked);      // 9
    // The download progress starts when the worker really starts a write, never on a
    // click that the flow does not take.
    QObject::connect(sm_A, &SM_A::sig_FwDownloading, window, startDownloadProgress); // 10
    QObject::connect(sm_B, &SM_B::sig_UploadingVerifying, sm_B, startVerifyProgress,
                     Qt::DirectConnection); // 11
    QObject::connect(mainShortcut, &QShortcut::activated, mainShortcut, toggleLogWindow,
                     Qt::DirectConnection); // 14
    // The log dialog is made when it is first shown; its shortcut with it.
    QObject::connect(logWindow, &LogWindow::dialogCreated, logWindow, [](LogWindowDialog* dialog) {
        auto* logShortcut = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_L), dialog);
        logShortcut->setContext(Qt::WindowShortcut);
        QObject::connect(logShortcut, &QShortcut::activated, logShortcut, toggleLogWindow,
                         Qt::DirectConnection); // 15
    });
    QObject::connect(
        sm_B, &QStateMachine::started, sm_B,
        [] {
            flowStarted = true;
            startWorkerWhenReady();
        },
        Qt::DirectConnection); // 16

    // Rows 4 to 7, 12 and 13: the flow's and the worker's word on the unit goes to its
    // account, and the button and the status line follow the account (render).
    connectAccounts(sm_A, sm_B, accounts);
    QObject::connect(sm_A, &SM_A::sig_Progress, window, followToolProgress);
    QObject::connect(sm_B, &SM_B::sig_UnitRestarting, window, showUnitRestarting);
    QObject::connect(sm_A, &SM_A::sig_FwDownloaded, window, writeHasEnded);
    QObject::connect(sm_A, &QThread::finished, window, [] {
        if (ending == Ending::Halting || ending == Ending::HaltAfterWrite)
            showHalted();
        else
            writeHasEnded();
    });
    QObject::connect(accounts, &UnitAccounts::changed, window, render);
    // A crash during a write still names the unit and records it.
    QObject::connect(accounts, &UnitAccounts::outcomeReached, window,
                     [](const UnitAccount& account) {
                         if (account.outcome == UnitOutcome::Writing && unitRecord)
                             armWriteNote(writeNoteFor(account, unitRecord->path(), imageDigest));
                         else
                             disarmWriteNote();
                     });
    QObject::connect(accounts, &UnitAccounts::outcome, window, appendRecord);
    if (station::use)
        new StationMode(window, accounts, sm_B, unitRecord->path(), station::beep);
    window->closeGuard = [] {
        if (!mayEndNow(0))
            return false;
        // The log window may be open: it must not keep the program alive.
        endEventLoop(0);
        return true;
    };
    auto* signalWatcher = new TerminationSignals(window);
    QObject::connect(signalWatcher, &TerminationSignals::received, window, terminationSignal);

    watchDisplayLoss(endedWithoutShutdown);

    // What the first paint does not need comes after it: the window icon.
    QObject::connect(
        window, &MainWindow::firstPainted, window,
        [] {
            // One size: the desktop scales it as it needs.
            QApplication::setWindowIcon(
                QIcon(QPixmap(QStringLiteral(":/resources/window-icon.png"))));
        },
        Qt::QueuedConnection);

    sm_B->start();
    mainWindow->show();
}

void stopWorker()
{
    qInfo() << "Trying to stop sm_A";
    if (ending != Ending::Running)
        return;
    if (sm_A->writing()) {
        // The write is never cut short: the halt completes when it has ended.
        qInfo() << "Firmware write in progress: sm_A stops when it has ended";
        ending = Ending::HaltAfterWrite;
        accounts->halt(true);
        return;
    }
    ending = Ending::Halting;
    sm_A->requestStop();
    if (sm_A->wait(1000)) {
        accounts->halt(false);
        showHalted();
        return;
    }
    if (sm_A->writing()) {
        // A write began while the stop was on its way; it runs to its end.
        qInfo() << "Firmware write in progress: sm_A stops when it has ended";
        accounts->halt(true);
        return;
    }
    qWarning() << "Oops, SM_A not dead yet";
    // Ends a running read or listing and lets the thread return at its next check;
    // the worker's lock is never held while it waits, so it stays usable.
    sm_A->abort();
    sm_A->wait();
    accounts->halt(false);
    showHalted();
}

int shutDown(int code)
{
    orderlyEnd = true;
    // From here on no event loop delivers the worker's messages.
    if (logWindow)
        logWindow->eventLoopEnded();
    qInfo() << "app.exec() returns: " << code;
    if (sm_B)
        sm_B->stop();
    if (sm_A && sm_A->writing()) {
        qInfo() << "Waiting for the firmware write to end";
        // A write is never ended early: the worker stops once it has ended.
        sm_A->requestStop();
        sm_A->wait();
    }
    // The worker's last words (a write's verdict) reach the unit's account and the
    // record even though the event loop has ended: a write whose verdict has not
    // arrived yet is waited for with the worker's end.
    if (accounts && sm_A && accounts->writeOutstanding()) {
        sm_A->requestStop();
        sm_A->wait();
    }
    if (accounts)
        QCoreApplication::sendPostedEvents(accounts);
    // No event loop writes the record's last lines any more.
    writePendingRecord();
    // A close during a write that then failed is no success.
    if (code == 0 && accounts && accounts->endedDuringFailedWrite()) {
        qInfo() << "The write that the close waited for failed: exit code 2";
        code = 2;
    }
    if (accounts) {
        for (const QString& line : accounts->unverifiedAtEnd())
            std::fprintf(stderr, "%s\n", qPrintable(line));
        std::fflush(stderr);
    }
    if (sm_A)
        sm_A->requestStop();
    qInfo() << "Waiting 2 s before deleting objects";
    QThread::msleep(static_cast<unsigned long>(shutdownPauseMs));
    delete sm_A;
    sm_A = nullptr;
    delete sm_B;
    sm_B = nullptr;
    delete accounts;
    accounts = nullptr;
    delete unitRecord;
    unitRecord = nullptr;
    delete recordWriter;
    recordWriter = nullptr;
    if (preparation) {
        preparation->thread->wait(); // only its self-test can still run
        delete preparation->thread;
        delete preparation;
        preparation = nullptr;
    }
    return code;
}
