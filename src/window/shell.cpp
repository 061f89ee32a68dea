#include "window/shell.h"

#include "base/shellsignals.h"
#include "base/workdir.h"
#include "gui/fonts.h"
#include "gui/guisettings.h"
#include "gui/mainwindow.h"
#include "gui/progressbar.h"
#include "info/productinfo.h"
#include "log/logwindow.h"
#include "options/runmode.h"
#include "record/sessionlog.h"
#include "session/unitlanes.h"
#include "station/station.h"
#include "window/shellfatal.h"

#include <QApplication>
#include <QDebug>
#include <QEvent>
#include <QFile>
#include <QIcon>
#include <QKeySequence>
#include <QLabel>
#include <QMessageBox>
#include <QPixmap>
#include <QShortcut>
#include <QThread>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <exception>

namespace {

// The bar's phrases.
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

// The display connection is lost (the toolkit then ends the process by exit()), or the
// process ends by exit() before the shutdown otherwise. A running write goes on without
// the program (its tool runs in its own process group); the working directory is removed
// (the tool has read its image already) and standard error says which unit was left
// unverified. Ends at once: the worker's thread may still run, so nothing else may be
// torn down. Acts only while a session's engine runs (between its start and its end).
void endedWithoutShutdown()
{
    QList<UpgradeSession*> running;
    for (UpgradeSession* session : UpgradeSession::liveSessions())
        if (session->accounts())
            running << session;
    if (running.isEmpty())
        return;
    std::fprintf(stderr, "kelvaro-upgrade: %s\n",
                 QCoreApplication::translate("Shell", "the program is ending without its window "
                                                      "(the display connection was lost?).")
                     .toLocal8Bit()
                     .constData());
    bool writing = false;
    bool simulated = false;
    for (UpgradeSession* session : running) {
        // The outcomes told in the window are recorded too.
        if (QCoreApplication::instance() &&
            QThread::currentThread() == QCoreApplication::instance()->thread())
            session->writePendingRecord();
        if (!session->writing())
            continue;
        writing = true;
        simulated = simulated || session->options().simulator;
        const QString serial = session->writingSerial();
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
    if (writing && simulated) {
        // The simulator reads the image while it writes (dfu-util reads it whole first).
        std::fprintf(stderr, "kelvaro-upgrade: %s\n",
                     QCoreApplication::translate("Shell",
                                                 "the working directory %1 is left to the write; "
                                                 "remove it once the write has ended.")
                         .arg(dir.path())
                         .toLocal8Bit()
                         .constData());
    } else if (dir.isValid()) {
        // dfu-util reads the image whole before it opens the unit: a write that has only
        // just been started gets the moment it needs for that.
        if (writing)
            QThread::msleep(1000);
        dir.remove();
    }
    std::fflush(stderr);
    std::_Exit(1);
}

} // namespace

struct WindowShell::Impl
{
    WindowShell* shell = nullptr;
    AppConfig appConfig;
    // Which run the bar shows: the tool's reports of that run move it.
    enum class Run
    {
        None,
        Write,
        Read,
    };
    Run run = Run::None;
    // The tool's latest report that the bar has not shown yet. A unit on a fast bus reports
    // every percent within a few milliseconds, and the bar repaints at once on each new
    // value: the reports that arrive while the window is busy are folded into one, shown
    // when the window gets to it, so the session's own signals behind them are not kept
    // waiting.
    TransferPhase phase = TransferPhase::Write;
    int percent = 0;
    bool progressWaiting = false;

    UpgradeSession* session() const { return shell->session(); }
    MainWindow* window() const { return shell->window(); }

    QString statusText(const UnitView& view) const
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
        MainWindow* w = window();
        const UnitAccounts* accounts = session()->accounts();
        if (!w || !accounts)
            return;
        const UnitView view = accounts->view();
        w->setStatusText(statusText(view));
        if (w->serialLabel)
            w->setSerialText(appConfig.labelText("record_info")
                                 .arg(view.serial.toHtmlEscaped())
                                 .arg(session()->tally().count(VerdictClass::Pass) +
                                      session()->tally().count(VerdictClass::AlreadyCurrent)));
        if (view.buttonEnabled)
            w->enableDownload();
        else
            w->disableDownload();
        ProgressBar* bar = w->progressBar;
        const UnitAccount* unit = accounts->current();
        switch (view.bar) {
        case UnitView::Bar::Follow:
            break;
        case UnitView::Bar::Done:
            run = Run::None;
            bar->timer->stop();
            bar->setValue(bar->maximum());
            bar->setFormat(barText(BarText::Done));
            break;
        case UnitView::Bar::Hidden:
            run = Run::None;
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
        if (session()->recordPending()) {
            QCoreApplication::sendPostedEvents(w, QEvent::UpdateRequest);
            session()->writePendingRecord();
        }
    }

    void showNoDevice()
    {
        run = Run::None;
        window()->progressBar->setFormat("This text should not be visible!");
        window()->progressBar->hide();
    }

    // The worker has really started a write.
    void startDownloadProgress()
    {
        run = Run::Write;
        // No click while the unit is written (the bar covers the button anyway).
        window()->disableDownload();
        window()->progressBar->startAutoProgress(barText(BarText::Writing), 90.0);
    }

    void startVerifyProgress()
    {
        run = Run::Read;
        window()->progressBar->startAutoProgress(barText(BarText::Reading), 0.5);
    }

    void showToolProgress()
    {
        progressWaiting = false;
        if (!window() || run == Run::None)
            return;
        // The run the report belongs to may have ended in the meantime; it is left alone.
        const int value = transferRunValue(run == Run::Write, phase, percent);
        if (value >= 0)
            window()->progressBar->followToolProgress(value);
    }

    void followToolProgress(TransferPhase reported, int reportedPercent)
    {
        if (!window())
            return;
        phase = reported;
        percent = reportedPercent;
        if (progressWaiting)
            return;
        progressWaiting = true;
        QMetaObject::invokeMethod(
            window(), [this] { showToolProgress(); }, Qt::QueuedConnection);
    }

    void showUnitRestarting()
    {
        run = Run::None;
        ProgressBar* bar = window()->progressBar;
        bar->timer->stop();
        // The write is over: the bar no longer says it is going on.
        bar->setFormat(barText(BarText::Restarting));
        bar->setValue(bar->maximum());
        bar->show();
    }

    // A click on the install button: a downgrade is written only when the user says so.
    // A click on the install button: the write rule decides; what it asks to confirm is
    // written only when the user says so. The button of a blank unit is offered only by
    // the A key, so a click there asks for the blank unit's write.
    void installClicked()
    {
        const UnitAccounts* accounts = session()->accounts();
        if (!accounts)
            return;
        const UnitAccount* unit = accounts->current();
        const WriteDecision decision = session()->writeDecisionNow();
        const bool blankAsked = session()->unitBlank();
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
            const auto answer = QMessageBox::question(
                window(), QCoreApplication::translate("Shell", "Write anyway?"), question,
                QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
            // The unit may have changed while the question was open.
            const UnitAccounts* after = session()->accounts();
            const UnitAccount* now = after ? after->current() : nullptr;
            if (answer != QMessageBox::Yes || !now || now->serial != serial ||
                !(session()->writeDecisionNow() == decision)) {
                qInfo() << "Write not confirmed";
                return;
            }
            qInfo() << "Write confirmed";
            confirmed = true;
        }
        session()->install(confirmed, blankAsked);
    }

    void toggleLogWindow()
    {
        if (logWindow)
            logWindow->toggle_visibility(window());
    }

    void showHalted()
    {
        run = Run::None;
        if (!window())
            return;
        window()->downloadLocked = true;
        ProgressBar* bar = window()->progressBar;
        bar->timer->stop();
        bar->hide();
    }

    // Ends the event loop the way closing the window does; the shutdown follows.
    void endEventLoop(int code)
    {
        qInfo() << "Ending the program with code" << code;
        if (logWindow && logWindow->dialog.ifMade())
            logWindow->dialog.ifMade()->hide();
        if (window())
            window()->hide();
        QCoreApplication::exit(code);
    }

    // Closing the window, or a termination signal: during a write the window stays open
    // and says that the write is being finished, then the program ends.
    bool mayEndNow(int code)
    {
        if (shell->lanes() ? shell->lanes()->requestEnd(code) : session()->requestEnd(code))
            return true;
        if (window() && !window()->isVisible())
            window()->show();
        return false;
    }

    void terminationSignal(int number)
    {
        qInfo() << "Received signal" << number;
        const int code = 128 + number;
        if (mayEndNow(code))
            endEventLoop(code);
    }
};

WindowShell::WindowShell(const ShellOptions& given) : d(std::make_unique<Impl>())
{
    d->shell = this;
    parseCommandLine(*QCoreApplication::instance());
    ShellOptions options = given;
    const ProgramOptions& wanted = programOptions();
    options.simulator = simulator::use;
    options.stationName = wanted.stationName;
    options.serialFilter = wanted.serial;
    if (options.usbWatchDirectory.isNull() && wanted.usbDirGiven)
        options.usbWatchDirectory = wanted.usbDir;
    if (wanted.station)
        options.automaticWrite = true;

    logWindow = new LogWindow();
    if (log_window::use)
        qInstallMessageHandler(messageHandler);

    // The station with several units at once: a lane per unit.
    const int parallel = given.parallel > 0 ? given.parallel : wanted.parallel;
    UpgradeSession* session = nullptr;
    UnitLanes* lanes = nullptr;
    if (wanted.station && parallel > 1) {
        m_lanes = std::make_unique<UnitLanes>(options, parallel);
        lanes = m_lanes.get();
    } else {
        m_session = std::make_unique<UpgradeSession>(options);
        session = m_session.get();
    }
    if (lanes)
        lanes->startLog();
    else
        session->startLog();
    logRunModeLine();
    logPlatformLine();
    // The payload, the self-test and the image's digest are prepared while the window is
    // built.
    QString unavailable;
    if (lanes ? !lanes->startPreparation(&unavailable) : !session->startPreparation(&unavailable))
        endAtStartUp(unavailable);

    removeOnFatalSignals(workdir::tempDir().path(), workdir::fileNames.values());
    static const bool exitWatched = std::atexit(endedWithoutShutdown) == 0;
    Q_UNUSED(exitWatched);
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
    QString failure;
    if (lanes ? !lanes->waitForCarriedImage(&failure) : !session->waitForCarriedImage(&failure))
        endAtStartUp(failure);
    const FwInfo& desired = lanes ? lanes->carried() : session->carried();
    d->appConfig = AppConfig(settings, desired.name, desired.product.type, desired.revision);

    m_window = createMainWindow(d->appConfig, nullptr, options.simulator);
    MainWindow* window = m_window;
    window->setWindowTitle(QStringLiteral("Kelvaro Firmware Upgrade"));

    Impl* const impl = d.get();
    auto* mainShortcut = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_L), window);
    mainShortcut->setContext(Qt::WindowShortcut);
    connect(window, &MainWindow::finished, window, [] {
        forwardMessagesToDefault();
        session_log::reinstall(); // the session's file keeps every line
        qInfo() << "Msg-handler reset";
    });
    connect(window, &MainWindow::finished, this, &WindowShell::stopWorker);
    if (session)
        connect(window->installButton, &QPushButton::clicked, window,
                [impl] { impl->installClicked(); });
    connect(mainShortcut, &QShortcut::activated, mainShortcut, [impl] { impl->toggleLogWindow(); });
    // The log dialog is made when it is first shown; its shortcut with it.
    connect(logWindow, &LogWindow::dialogCreated, window, [impl](LogWindowDialog* dialog) {
        auto* logShortcut = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_L), dialog);
        logShortcut->setContext(Qt::WindowShortcut);
        QObject::connect(logShortcut, &QShortcut::activated, logShortcut,
                         [impl] { impl->toggleLogWindow(); });
    });

    if (session) {
        // What the session says: the button, the status line and the bar follow the accounts
        // (render); the bar's runs follow the worker's transfers.
        connect(session, &UpgradeSession::noUnit, window, [impl] { impl->showNoDevice(); });
        connect(session, &UpgradeSession::writeStarted, window,
                [impl] { impl->startDownloadProgress(); });
        connect(session, &UpgradeSession::verifyStarted, window,
                [impl] { impl->startVerifyProgress(); });
        connect(
            session, &UpgradeSession::progress, window,
            [impl](TransferPhase phase, int percent) { impl->followToolProgress(phase, percent); });
        connect(session, &UpgradeSession::unitRestarting, window,
                [impl] { impl->showUnitRestarting(); });
        connect(session, &UpgradeSession::changed, window, [impl] { impl->render(); });
        connect(session, &UpgradeSession::halted, window, [impl] { impl->showHalted(); });
        // A crash during a write still names the unit and records it.
        connect(session, &UpgradeSession::outcomeReached, window,
                [session](const UnitAccount& account) {
                    if (account.outcome == UnitOutcome::Writing)
                        armWriteNote(session->writeNoteFor(account));
                    else
                        disarmWriteNote();
                });
    }
    if (lanes)
        connect(lanes, &UnitLanes::endReady, window,
                [impl](int code) { impl->endEventLoop(code); });
    else
        connect(session, &UpgradeSession::endReady, window,
                [impl](int code) { impl->endEventLoop(code); });
    window->closeGuard = [impl] {
        if (!impl->mayEndNow(0))
            return false;
        // The log window may be open: it must not keep the program alive.
        impl->endEventLoop(0);
        return true;
    };
    auto* signalWatcher = new TerminationSignals(window);
    connect(signalWatcher, &TerminationSignals::received, window,
            [impl](int number) { impl->terminationSignal(number); });

    watchDisplayLoss(endedWithoutShutdown);

    // What the first paint does not need comes after it: the window icon.
    connect(
        window, &MainWindow::firstPainted, window,
        [] {
            // One size: the desktop scales it as it needs.
            QApplication::setWindowIcon(
                QIcon(QPixmap(QStringLiteral(":/resources/window-icon.png"))));
        },
        Qt::QueuedConnection);

    if (lanes) {
        lanes->start();
        m_station = new StationMode(window, lanes, wanted.beep);
    } else {
        session->start();
        if (wanted.station)
            m_station = new StationMode(window, session, wanted.beep);
    }
    window->show();
}

WindowShell::~WindowShell() = default;

const AppConfig& WindowShell::config() const
{
    return d->appConfig;
}

void WindowShell::stopWorker()
{
    if (m_lanes)
        m_lanes->halt();
    else
        m_session->halt();
}

int WindowShell::shutDown(int code)
{
    // From here on no event loop delivers the worker's messages.
    if (logWindow)
        logWindow->eventLoopEnded();
    qInfo() << "app.exec() returns: " << code;
    const QStringList unverified = m_lanes ? m_lanes->stopEngine() : m_session->stopEngine();
    for (const QString& line : unverified)
        std::fprintf(stderr, "%s\n", qPrintable(line));
    std::fflush(stderr);
    // A close during a write that then failed is no success.
    bool failedWrite = false;
    if (m_lanes) {
        for (UpgradeSession* lane : m_lanes->lanes())
            failedWrite = failedWrite || lane->endedDuringFailedWrite();
    } else {
        failedWrite = m_session->endedDuringFailedWrite();
    }
    if (code == 0 && failedWrite) {
        qInfo() << "The write that the close waited for failed: exit code 2";
        code = 2;
    }
    if (m_lanes)
        m_lanes->releaseEngine();
    else
        m_session->releaseEngine();
    return code;
}
