#include "app/shell.h"

#include "app/runmode.h"
#include "app/shellsignals.h"
#include "app/workdir.h"
#include "device/discovery.h"
#include "device/selftest.h"
#include "device/simulatorbackend.h"
#include "device/toolrunner.h"
#include "device/usbwatcher.h"
#include "flow/sm_b.h"
#include "gui/fonts.h"
#include "gui/guisettings.h"
#include "gui/mainwindow.h"
#include "gui/progressbar.h"
#include "info/fwinfo.h"
#include "info/productinfo.h"
#include "log/logwindow.h"
#include "log/unitrecord.h"
#include "worker/sm_a.h"

#include <QApplication>
#include <QDateTime>
#include <QDebug>
#include <QKeySequence>
#include <QLabel>
#include <QSet>
#include <QShortcut>
#include <QThread>
#include <QTimer>

#include <exception>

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
bool wroteBeforeHalt = false;

UnitRecord* unitRecord = nullptr;
QLabel* recordLabel = nullptr;
QSet<QString> verifiedUnits;
int verifiedWithoutSerial = 0;
// Why the listing shows no unit that can be read (a ListingProblem), and whether the
// status line holds a sentence about the unit just read, which ends with that unit.
int listingProblem = 0;
bool unitSentenceShown = false;
// A failed write or verification stays in the status line until the next write
// starts or another unit is announced, whatever the flow shows meanwhile.
QString failureText; // empty while no failure stays in the status line
QString failureSerial;
// The unit last written in this run and the revision it had before.
QString writtenSerial;
QString writtenProduct;
QString revisionBeforeWrite;

void setStatusText(const QString& text)
{
    // The settings may mark the status entry as not to be created.
    if (mainWindow && mainWindow->statusLabel)
        mainWindow->statusLabel->setText(text);
}

void setStatusSentence(const char* id)
{
    setStatusText(appConfig.labelText(QLatin1String(id)));
}

QString connectedShortName()
{
    return typeShortName(sm_B->connectedDevice.otp.product.type);
}

bool writeRunning()
{
    return sm_A && sm_A->writing();
}

void showFailure(const QString& text, const QString& serial)
{
    failureText = text;
    failureSerial = serial;
    setStatusText(text);
}

// True (and the failure shown again) while a failure stays in the status line.
bool failureStays()
{
    if (failureText.isEmpty())
        return false;
    setStatusText(failureText);
    return true;
}

void showRevisionStatus()
{
    if (failureStays())
        return;
    const QString name = connectedShortName();
    const QString revision = sm_B->connectedDevice.fwRevision;
    if (!revision.isEmpty())
        setStatusText(appConfig.labelText("status_devRev").arg(name).arg(revision));
    else
        setStatusText(appConfig.labelText("status_devRevUnknown").arg(name));
}

void updateRecordLabel()
{
    if (!recordLabel || !sm_B)
        return;
    const QString serial = sm_B->connectedDevice.serial;
    const int count = verifiedUnits.size() + verifiedWithoutSerial;
    recordLabel->setText(appConfig.labelText("record_info")
                             .arg(serial.isEmpty() ? QStringLiteral("-") : serial)
                             .arg(count));
    recordLabel->adjustSize();
    recordLabel->show();
}

void appendRecord(const QString& serial, const QString& product, const QString& revisionBefore,
                  const QString& revisionAfter, const QString& result)
{
    if (!unitRecord)
        return;
    UnitRecordEntry entry;
    entry.time = QDateTime::currentDateTimeUtc();
    entry.serial = serial;
    entry.product = product;
    entry.revisionBefore = revisionBefore;
    entry.revisionAfter = revisionAfter;
    entry.result = result;
    unitRecord->append(entry); // a failure is logged and changes nothing else
}

void showDeviceConnected()
{
    unitSentenceShown = false;
    if (!failureText.isEmpty() && sm_B->connectedDevice.serial != failureSerial)
        failureText.clear();
    qInfo() << "Unit serial:" << sm_B->connectedDevice.serial;
    updateRecordLabel();
    if (!failureStays())
        setStatusText(appConfig.labelText("status_devConn").arg(connectedShortName()));
}

// The cable hint, or the sentence of a listing problem while there is one.
void showNoUnitStatus();

void showNoDevice()
{
    showNoUnitStatus();
    mainWindow->progressBar->setFormat("This text should not be visible!");
    mainWindow->progressBar->hide();
}

// The worker has really started a write.
void startDownloadProgress()
{
    // No click while the unit is written (the bar covers the button anyway).
    mainWindow->disableDownload();
    failureText.clear(); // a failure shown before ends with this write
    if (sm_B && sm_B->connectedDevice.valid) {
        writtenSerial = sm_B->connectedDevice.serial;
        writtenProduct = connectedShortName();
        revisionBeforeWrite = sm_B->connectedDevice.fwRevision;
        if (ending == Ending::Running)
            showRevisionStatus();
    }
    mainWindow->progressBar->startAutoProgress("Upgrading firmware", 90.0);
}

void startVerifyProgress()
{
    mainWindow->progressBar->startAutoProgress("Uploading & verifying", 0.5);
}

void followToolProgress(const QString& phase, int percent)
{
    if (!mainWindow)
        return;
    ProgressBar* bar = mainWindow->progressBar;
    const bool writingRun = bar->format() == QLatin1String("Upgrading firmware");
    const bool readingRun = bar->format() == QLatin1String("Uploading & verifying");
    if (!writingRun && !readingRun)
        return;
    const int value = toolProgressValue(writingRun, phase, percent);
    if (value >= 0)
        bar->followToolProgress(value);
}

// The revision the unit had before this run wrote it, else the one it has.
QString revisionBefore()
{
    const QString serial = sm_B->connectedDevice.serial;
    if (!writtenSerial.isNull() && serial == writtenSerial)
        return revisionBeforeWrite;
    return sm_B->connectedDevice.fwRevision;
}

void showDone()
{
    failureText.clear();
    ProgressBar* bar = mainWindow->progressBar;
    bar->timer->stop();
    bar->setValue(bar->maximum());
    bar->setFormat("Done. Disconnect USB cable.");
    showRevisionStatus();
    const QString serial = sm_B->connectedDevice.serial;
    if (serial.isEmpty())
        ++verifiedWithoutSerial;
    else
        verifiedUnits.insert(serial);
    appendRecord(serial, connectedShortName(), revisionBefore(), sm_B->connectedDevice.fwRevision,
                 QStringLiteral("verified"));
    updateRecordLabel();
}

// "FW differs" stays in the status line, with the remedy, while the button is offered
// again in the bar's place; the next click or another unit replaces it.
void showDiffers()
{
    ProgressBar* bar = mainWindow->progressBar;
    bar->timer->stop();
    bar->setValue(bar->minimum());
    bar->setFormat("FW differs");
    bar->hide();
    showFailure(appConfig.labelText("status_differs").arg(connectedShortName()),
                sm_B->connectedDevice.serial);
    appendRecord(sm_B->connectedDevice.serial, connectedShortName(), revisionBefore(),
                 sm_B->connectedDevice.fwRevision, QStringLiteral("differs"));
}

void showUnitRestarting()
{
    mainWindow->disableDownload();
    ProgressBar* bar = mainWindow->progressBar;
    bar->timer->stop();
    bar->setFormat("Upgrading firmware");
    bar->setValue(bar->maximum());
    bar->show();
    setStatusSentence("status_restarting");
    appendRecord(writtenSerial, writtenProduct, revisionBeforeWrite, appConfig.revision,
                 QStringLiteral("written"));
}

void showWriteFailed(const QString& reason)
{
    ProgressBar* bar = mainWindow->progressBar;
    bar->timer->stop();
    bar->hide();
    showFailure(appConfig.labelText("status_writeFailed").arg(reason), writtenSerial);
    appendRecord(writtenSerial, writtenProduct, revisionBeforeWrite, appConfig.revision,
                 QStringLiteral("write failed: %1").arg(reason));
}

void showNoUnitStatus()
{
    switch (static_cast<ListingProblem>(listingProblem)) {
    case ListingProblem::None:
        if (!failureStays())
            setStatusText(appConfig.labelText("status_noDev"));
        break;
    case ListingProblem::AccessDenied:
        setStatusSentence("status_accessDenied");
        break;
    case ListingProblem::MultipleUnits:
        setStatusSentence("status_multipleUnits");
        break;
    case ListingProblem::ForeignDevice:
        setStatusSentence("status_foreignDevice");
        break;
    case ListingProblem::ToolFailed:
        setStatusSentence("status_toolFailed");
        break;
    }
}

void showListingProblem(int problem, const QString& detail)
{
    qInfo() << "Listing problem" << problem << detail;
    listingProblem = problem;
    if (ending == Ending::Running && sm_B && !sm_B->connectedDevice.valid)
        showNoUnitStatus();
}

void showDeviceError()
{
    if (ending != Ending::Running)
        return;
    setStatusSentence("status_identityUnreadable");
    unitSentenceShown = true;
}

void showRequestDropped()
{
    if (ending != Ending::Running)
        return;
    // The unit that is there is announced next, which replaces the sentence.
    setStatusSentence("status_requestDropped");
}

// The worker found no unit it knows: a sentence about the unit it had read ends.
void endUnitSentence()
{
    if (!unitSentenceShown || ending != Ending::Running)
        return;
    unitSentenceShown = false;
    if (sm_B && !sm_B->connectedDevice.valid)
        showNoUnitStatus();
}

void resetMessageHandler()
{
    qInstallMessageHandler(nullptr);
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

// Tells the user that the write goes on and the unit must stay connected; nothing
// on the window may start another one meanwhile.
void showWriteBeingFinished(const char* id)
{
    if (mainWindow) {
        mainWindow->disableDownload();
        setStatusSentence(id);
    }
}

void showHalted()
{
    ending = Ending::Halted;
    qInfo() << "sm_A halted";
    if (!mainWindow)
        return;
    mainWindow->disableDownload();
    ProgressBar* bar = mainWindow->progressBar;
    bar->timer->stop();
    bar->hide();
    setStatusSentence(wroteBeforeHalt ? "status_haltedAfterWrite" : "status_halted");
}

// Ends the event loop the way closing the window does; the shutdown follows.
void endEventLoop(int code)
{
    qInfo() << "Ending the program with code" << code;
    if (logWindow)
        logWindow->dialog->hide();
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
    if (!writeRunning())
        return true;
    if (ending != Ending::QuitAfterWrite) {
        qInfo() << "Firmware write in progress: the program ends when it has ended";
        if (sm_B)
            sm_B->stop();
        ending = Ending::QuitAfterWrite;
    }
    quitCode = code;
    showWriteBeingFinished("status_finishingWriteQuit");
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

QLabel* createRecordLabel(MainWindow* window)
{
    for (const LabelInfo& info : appConfig.labels) {
        if (info.id != QLatin1String("record_info") || info.text.isEmpty())
            continue;
        auto* label = new QLabel(window);
        label->setStyleSheet(QStringLiteral(
            "QLabel { background-color : rgba(0,0,0,0%); color : rgba(175,175,175,100%); }"));
        if (info.x > 0 && info.y > 0)
            label->move(qRound(info.x * window->scale), qRound(info.y * window->scale));
        label->hide();
        return label;
    }
    return nullptr;
}

// Long sentences wrap inside the window instead of running past its edge.
void fitStatusLabel(MainWindow* window)
{
    QLabel* label = window->statusLabel;
    if (!label)
        return;
    // The label was sized by its first text (markup included); keep its height and
    // give it the window's width less its left margin on both sides.
    label->setWordWrap(true);
    label->resize(window->width() - 2 * label->x(), label->height());
}

} // namespace

void startUp(const ShellOptions& options)
{
    shutdownPauseMs = options.shutdownPauseMs;
    ending = Ending::Running;

    parseCommandLine(*QCoreApplication::instance());
    setDefaultFont();

    logWindow = new LogWindow();
    if (log_window::use)
        qInstallMessageHandler(messageHandler);

    logRunModeLine();
    if (simulator::use)
        useSimulatorCommands(options.fastSimulator);
    else
        toolDirectory = workdir::tempDir().path();
    logPlatformLine();

    prepareWorkingDirectory(); // ends the program when the directory cannot be made or filled
    toolExecutionTest();

    const FwInfo desired = desiredFwInfo();
    qInfo().noquote() << "Desired (embedded)" << fwInfoText(desired);

    GuiSettings settings;
    try {
        settings = GuiSettings(QStringLiteral(":resources/settings_GUI.json"));
    } catch (const std::exception& error) {
        qFatal("%s", error.what());
    }
    appConfig = AppConfig(settings, desired.name, desired.product.type, desired.revision);

    mainWindow = createMainWindow(appConfig, nullptr, simulator::use);
    mainWindow->setWindowTitle("Kelvaro Firmware Upgrade Tool");
    fitStatusLabel(mainWindow);
    recordLabel = createRecordLabel(mainWindow);
    delete unitRecord;
    unitRecord = new UnitRecord(options.recordPath.isNull() ? UnitRecord::defaultPath()
                                                            : options.recordPath);
    qInfo() << "Upgrade record:" << unitRecord->path();

    sm_A = new SM_A(workdir::path(workdir::firmwareBin), workdir::path(workdir::uploadedFw));
    sm_A->idlePollMs = options.idlePollMs;
    sm_A->connectedPollMs = options.connectedPollMs;
    sm_A->safetyPollMs = options.safetyPollMs;
    sm_A->setUsbWatchDirectory(!options.usbWatchDirectory.isNull() ? options.usbWatchDirectory
                               : simulator::use                    ? QString()
                                                : UsbWatcher::defaultDirectory());
    addWorkerDebugConnections(sm_A);

    sm_B = new SM_B(sm_A, appConfig.productType, appConfig.revision);
    sm_B->addDebugConnections();

    auto* mainShortcut = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_L), mainWindow);
    mainShortcut->setContext(Qt::WindowShortcut);
    auto* logShortcut = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_L), logWindow->dialog);
    logShortcut->setContext(Qt::WindowShortcut);

    MainWindow* window = mainWindow;
    QObject::connect(window, &MainWindow::finished, window, resetMessageHandler,
                     Qt::DirectConnection);                                                     // 1
    QObject::connect(window, &MainWindow::finished, sm_B, &QStateMachine::stop);                // 2
    QObject::connect(window, &MainWindow::finished, window, stopWorker, Qt::DirectConnection);  // 3
    QObject::connect(sm_B, &SM_B::sig_UpgradeImpossible, window, &MainWindow::disableDownload); // 4
    QObject::connect(sm_B, &SM_B::sig_UpgradePossible, window, &MainWindow::enableDownload);    // 5
    QObject::connect(sm_B, &SM_B::sig_DeviceConnected, sm_B, showDeviceConnected,
                     Qt::DirectConnection); // 6
    QObject::connect(sm_B, &SM_B::sig_DifferingRevision, sm_B, showRevisionStatus,
                     Qt::DirectConnection);                                                   // 7
    QObject::connect(sm_B, &SM_B::sig_UpgradeImpossible, window, showNoDevice);               // 8
    QObject::connect(window->installButton, &QPushButton::clicked, sm_B, &SM_B::do_download); // 9
    // The download progress starts when the worker really starts a write, never on a
    // click that the flow does not take.
    QObject::connect(sm_A, &SM_A::sig_FwDownloading, window, startDownloadProgress); // 10
    QObject::connect(sm_B, &SM_B::sig_UploadingVerifying, sm_B, startVerifyProgress,
                     Qt::DirectConnection);                                                // 11
    QObject::connect(sm_B, &SM_B::sig_FwMatches, sm_B, showDone, Qt::DirectConnection);    // 12
    QObject::connect(sm_B, &SM_B::sig_FwDiffers, sm_B, showDiffers, Qt::DirectConnection); // 13
    QObject::connect(mainShortcut, &QShortcut::activated, mainShortcut, toggleLogWindow,
                     Qt::DirectConnection); // 14
    QObject::connect(logShortcut, &QShortcut::activated, logShortcut, toggleLogWindow,
                     Qt::DirectConnection); // 15
    QObject::connect(sm_B, &QStateMachine::started, sm_B, startWorker,
                     Qt::DirectConnection); // 16

    // Every other outcome in words, the tool's own progress, and the ends of a write.
    QObject::connect(sm_A, &SM_A::sig_Progress, window, followToolProgress);
    QObject::connect(sm_A, &SM_A::sig_ListingProblem, window, showListingProblem);
    QObject::connect(sm_A, &SM_A::sig_DeviceError, window, showDeviceError);
    QObject::connect(sm_A, &SM_A::sig_RequestDropped, window, showRequestDropped);
    QObject::connect(sm_A, &SM_A::sig_NoDevConn, window, endUnitSentence);
    QObject::connect(sm_B, &SM_B::sig_UnitRestarting, window, showUnitRestarting);
    QObject::connect(sm_B, &SM_B::sig_WriteFailed, window, showWriteFailed);
    QObject::connect(sm_A, &SM_A::sig_FwDownloaded, window, writeHasEnded);
    QObject::connect(sm_A, &QThread::finished, window, [] {
        if (ending == Ending::Halting || ending == Ending::HaltAfterWrite)
            showHalted();
        else
            writeHasEnded();
    });
    window->closeGuard = [] { return mayEndNow(0); };
    auto* signalWatcher = new TerminationSignals(window);
    QObject::connect(signalWatcher, &TerminationSignals::received, window, terminationSignal);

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
        wroteBeforeHalt = true;
        showWriteBeingFinished("status_finishingWrite");
        return;
    }
    ending = Ending::Halting;
    sm_A->requestStop();
    if (sm_A->wait(1000)) {
        showHalted();
        return;
    }
    if (sm_A->writing()) {
        // A write began while the stop was on its way; it runs to its end.
        qInfo() << "Firmware write in progress: sm_A stops when it has ended";
        wroteBeforeHalt = true;
        showWriteBeingFinished("status_finishingWrite");
        return;
    }
    qWarning() << "Oops, SM_A not dead yet";
    // Ends a running read or listing and lets the thread return at its next check;
    // the worker's lock is never held while it waits, so it stays usable.
    sm_A->abort();
    sm_A->wait();
    showHalted();
}

int shutDown(int code)
{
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
    if (sm_A)
        sm_A->requestStop();
    qInfo() << "Waiting 2 s before deleting objects";
    QThread::msleep(static_cast<unsigned long>(shutdownPauseMs));
    delete sm_A;
    sm_A = nullptr;
    delete sm_B;
    sm_B = nullptr;
    delete unitRecord;
    unitRecord = nullptr;
    return code;
}
