#include "app/shell.h"

#include "app/runmode.h"
#include "app/workdir.h"
#include "device/selftest.h"
#include "device/simulatorbackend.h"
#include "device/toolrunner.h"
#include "flow/sm_b.h"
#include "gui/fonts.h"
#include "gui/guisettings.h"
#include "gui/mainwindow.h"
#include "gui/progressbar.h"
#include "info/fwinfo.h"
#include "info/productinfo.h"
#include "log/logwindow.h"
#include "worker/sm_a.h"

#include <QApplication>
#include <QDebug>
#include <QKeySequence>
#include <QLabel>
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

void setStatusText(const QString& text)
{
    // The settings may mark the status entry as not to be created.
    if (mainWindow && mainWindow->statusLabel)
        mainWindow->statusLabel->setText(text);
}

QString connectedShortName()
{
    return typeShortName(sm_B->connectedDevice.otp.product.type);
}

void showRevisionStatus()
{
    const QString name = connectedShortName();
    const QString revision = sm_B->connectedDevice.fwRevision;
    if (!revision.isEmpty())
        setStatusText(appConfig.labelText("status_devRev").arg(name).arg(revision));
    else
        setStatusText(appConfig.labelText("status_devRevUnknown").arg(name));
}

void showDeviceConnected()
{
    setStatusText(appConfig.labelText("status_devConn").arg(connectedShortName()));
}

void showNoDevice()
{
    setStatusText(appConfig.labelText("status_noDev"));
    mainWindow->progressBar->setFormat("This text should not be visible!");
    mainWindow->progressBar->hide();
}

void startDownloadProgress()
{
    mainWindow->progressBar->startAutoProgress("Upgrading firmware", 90.0);
}

void startVerifyProgress()
{
    mainWindow->progressBar->startAutoProgress("Uploading & verifying", 0.5);
}

void showDone()
{
    ProgressBar* bar = mainWindow->progressBar;
    bar->timer->stop();
    bar->setValue(bar->maximum());
    bar->setFormat("Done. Disconnect USB cable.");
    showRevisionStatus();
}

void showDiffers()
{
    showRevisionStatus();
    ProgressBar* bar = mainWindow->progressBar;
    bar->timer->stop();
    bar->setValue(bar->minimum());
    bar->setFormat("FW differs");
    bar->hide();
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

} // namespace

void startUp(const ShellOptions& options)
{
    shutdownPauseMs = options.shutdownPauseMs;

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

    sm_A = new SM_A(workdir::path(workdir::firmwareBin), workdir::path(workdir::uploadedFw));
    sm_A->idlePollMs = options.idlePollMs;
    sm_A->connectedPollMs = options.connectedPollMs;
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
    QObject::connect(sm_B, &SM_B::sig_DoDownload, sm_B, startDownloadProgress,
                     Qt::DirectConnection); // 10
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

    sm_B->start();
    mainWindow->show();
}

void stopWorker()
{
    qInfo() << "Trying to stop sm_A";
    sm_A->requestStop();
    if (sm_A->wait(1000))
        return;
    qWarning() << "Oops, SM_A not dead yet";
    // Ends a running tool and lets the thread return at its next check; the
    // worker's lock is never held while it waits, so it stays usable.
    sm_A->abort();
    sm_A->wait();
}

int shutDown(int code)
{
    qInfo() << "app.exec() returns: " << code;
    if (sm_B)
        sm_B->stop();
    if (sm_A)
        sm_A->requestStop();
    qInfo() << "Waiting 2 s before deleting objects";
    QThread::msleep(static_cast<unsigned long>(shutdownPauseMs));
    delete sm_A;
    sm_A = nullptr;
    delete sm_B;
    sm_B = nullptr;
    return code;
}
