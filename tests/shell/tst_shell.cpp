#include "app/shell.h"

#include "app/workdir.h"
#include "device/toolrunner.h"
#include "flow/sm_b.h"
#include "gui/mainwindow.h"
#include "gui/progressbar.h"
#include "log/logwindow.h"
#include "messagecapture.h"
#include "worker/sm_a.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QtTest>

#include <cstdio>
#include <functional>

namespace {

const char* const kScenarioArg = "--scenario";

QString simulatorScript()
{
    return QStringLiteral(KELVARO_SOURCE_DIR "/simulator/dfu-util_simulator.sh");
}

bool prepareSimulator(const QString& config)
{
    QProcess p;
    p.start(simulatorScript(),
            {"--dfu-util-command", "setup_prepared_config", "--fast-progress", config});
    return p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// Makes the simulated units' writes take a while, so that something can happen
// during a download.
void slowDownloads(int ms)
{
    const QString units = qEnvironmentVariable("KELVARO_SIM_STATE") + "/units";
    for (const QString& unit : QDir(units).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile f(units + "/" + unit + "/download_ms");
        if (f.open(QIODevice::WriteOnly))
            f.write(QByteArray::number(ms) + "\n");
    }
}

int indexOfPrefix(const QStringList& lines, const QString& prefix, int from = 0)
{
    for (int i = from; i < lines.size(); ++i)
        if (lines.at(i).startsWith(prefix))
            return i;
    return -1;
}

// True while a tool run started by this process is still alive.
bool dfuToolRunning()
{
    QProcess ps;
    ps.start("ps", {"-eo", "ppid=,args="});
    ps.waitForFinished(5000);
    const QString me = QString::number(QCoreApplication::applicationPid());
    for (const QString& line : QString::fromLocal8Bit(ps.readAllStandardOutput()).split('\n')) {
        const QString trimmed = line.trimmed();
        if (trimmed.section(' ', 0, 0) == me && !trimmed.contains(" ps "))
            if (trimmed.contains("dfu-util"))
                return true;
    }
    return false;
}

#define CHILD_VERIFY(cond)                                                                         \
    do {                                                                                           \
        if (!(cond)) {                                                                             \
            std::fprintf(stderr, "FAILED: %s (line %d)\n", #cond, __LINE__);                       \
            return 1;                                                                              \
        }                                                                                          \
    } while (0)

#define CHILD_WAIT(cond, ms)                                                                       \
    do {                                                                                           \
        if (!QTest::qWaitFor([&]() { return bool(cond); }, ms)) {                                  \
            std::fprintf(stderr, "TIMED OUT: %s (line %d)\n", #cond, __LINE__);                    \
            return 1;                                                                              \
        }                                                                                          \
    } while (0)

QString statusText()
{
    return mainWindow && mainWindow->statusLabel ? mainWindow->statusLabel->text() : QString();
}

bool buttonEnabled()
{
    return mainWindow && mainWindow->installButton->isEnabled();
}

QString barFormat()
{
    return mainWindow ? mainWindow->progressBar->format() : QString();
}

ShellOptions fastOptions()
{
    ShellOptions o;
    o.fastSimulator = true;
    o.idlePollMs = 30;
    o.connectedPollMs = 60;
    o.shutdownPauseMs = 200;
    return o;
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
    CHILD_VERIFY(mainWindow->isVisible());
    CHILD_VERIFY(statusText().contains("'Micro B' plug"));
    CHILD_VERIFY(!buttonEnabled());
    return 0;
}

int simulatorModeRewritesCommandsBeforeTheSelfTest(MessageCapture& capture)
{
    startUp(fastOptions());
    CHILD_VERIFY(toolDirectory.isEmpty());
    CHILD_VERIFY(commandEntry(ToolCommand::List).program.endsWith("/dfu-util_simulator.sh"));
    CHILD_VERIFY(indexOfPrefix(capture.texts(), "Result of execution test: status was ok and "
                                                "output: \"as expected\"") >= 0);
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
    CHILD_VERIFY(statusText().contains("Connected to an K30 with firmware version 19"));
    QTest::mouseClick(mainWindow->installButton, Qt::LeftButton);
    CHILD_WAIT(barFormat() == "Upgrading firmware", 5000);
    CHILD_VERIFY(mainWindow->progressBar->isVisible());
    CHILD_WAIT(barFormat() == "Done. Disconnect USB cable.", 60000);
    CHILD_VERIFY(mainWindow->progressBar->value() == mainWindow->progressBar->maximum());
    CHILD_VERIFY(mainWindow->progressBar->isVisible());
    CHILD_VERIFY(statusText().contains("Connected to an K30 with firmware version 24"));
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
    QTest::mouseClick(mainWindow->installButton, Qt::LeftButton);
    CHILD_WAIT(statusText().contains("firmware version 24") && buttonEnabled(), 60000);
    CHILD_VERIFY(barFormat() == "FW differs");
    CHILD_VERIFY(!mainWindow->progressBar->isVisible());
    return 0;
}

int sameRevisionIsVerifiedWithoutAClick(MessageCapture&)
{
    startUp(fastOptions());
    CHILD_WAIT(barFormat() == "Done. Disconnect USB cable.", 30000);
    CHILD_VERIFY(statusText().contains("Connected to an K30 with firmware version 24"));
    CHILD_VERIFY(!buttonEnabled());
    return 0;
}

int otherProductShowsItsNameWithTheButtonDisabled(MessageCapture&)
{
    startUp(fastOptions());
    CHILD_WAIT(statusText().contains("Connected to an K7."), 30000);
    CHILD_VERIFY(!buttonEnabled());
    return 0;
}

int escapeHaltsAndLeavesTheWindowOpen(MessageCapture&)
{
    startUp(fastOptions());
    CHILD_WAIT(buttonEnabled(), 30000);
    // The handlers of finished() put the default message handler back, so
    // their lines reach standard error, where the parent checks them.
    QTest::keyClick(mainWindow, Qt::Key_Escape);
    CHILD_VERIFY(sm_A->isFinished());
    CHILD_VERIFY(mainWindow->isVisible());
    CHILD_WAIT(!sm_B->isRunning(), 2000); // the machine stops once the event loop runs
    // The unit goes away; the window no longer follows it.
    const QString before = statusText();
    prepareSimulator("no_unit");
    QTest::qWait(500);
    CHILD_VERIFY(statusText() == before);
    return 0;
}

int escapeDuringADownloadEndsTheToolAfterOneSecond(MessageCapture& capture)
{
    slowDownloads(20000);
    startUp(fastOptions());
    CHILD_WAIT(buttonEnabled(), 30000);
    QTest::mouseClick(mainWindow->installButton, Qt::LeftButton);
    CHILD_WAIT(indexOfPrefix(capture.texts(), "Start ") >= 0 &&
                   capture.texts().filter("download_FW").size() > 0,
               10000);
    QTest::qWait(300);
    QElapsedTimer timer;
    timer.start();
    QTest::keyClick(mainWindow, Qt::Key_Escape);
    const qint64 elapsed = timer.elapsed();
    CHILD_VERIFY(elapsed >= 1000);
    CHILD_VERIFY(sm_A->isFinished());
    CHILD_VERIFY(!dfuToolRunning());
    std::printf("escape-during-download took %lld ms\n", static_cast<long long>(elapsed));
    return 0;
}

int closingTheWindowShutsDown(MessageCapture& capture)
{
    startUp(fastOptions());
    CHILD_WAIT(indexOfPrefix(capture.texts(), "Starting sm_A") >= 0, 10000);
    QTimer::singleShot(200, mainWindow, [] { mainWindow->close(); });
    const int code = QApplication::exec();
    shutDown(code);
    const QStringList lines = capture.texts();
    const int ret = indexOfPrefix(lines, "app.exec() returns:  0");
    CHILD_VERIFY(ret >= 0);
    const int wait = indexOfPrefix(lines, "Waiting 2 s before deleting objects", ret);
    CHILD_VERIFY(wait > ret);
    CHILD_VERIFY(indexOfPrefix(lines, "SM_A: Waiting in dtor", wait) > wait);
    CHILD_VERIFY(sm_A == nullptr && sm_B == nullptr);
    return 0;
}

int closingDuringADownloadWaitsForIt(MessageCapture& capture)
{
    slowDownloads(2500);
    startUp(fastOptions());
    CHILD_WAIT(buttonEnabled(), 30000);
    QTest::mouseClick(mainWindow->installButton, Qt::LeftButton);
    CHILD_WAIT(capture.texts().filter("download_FW").size() > 0, 10000);
    mainWindow->close();
    QApplication::processEvents();
    shutDown(0);
    // The write ran to its end: the unit has the new image and left DFU mode.
    CHILD_VERIFY(capture.texts().filter("Exit with").isEmpty());
    CHILD_VERIFY(!dfuToolRunning());
    return 0;
}

// One run of the whole program: what it is started with, what it does, and
// the lines its standard error must show (in order) or must not show. The
// handlers of finished() put the default message handler back, so their
// lines reach standard error rather than the scenario's own capture.
struct Scenario
{
    const char* description;
    const char* name;
    QStringList options;
    const char* config;
    std::function<int(MessageCapture&)> run;
    QStringList errorLines = {};
    QStringList absentLines = {};
};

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
        {"an older revision is upgraded from the click to done", "upgrade", simulator,
         "older_revision", upgradeFromClickToDone},
        {"the carried dfu-util upgrades an emulated unit from the click to done",
         "real-device-upgrade",
         {},
         "older_revision",
         realDeviceUpgrade},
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
        {"escape during a download ends the tool after one second",
         "escape-download",
         simulator,
         "older_revision",
         escapeDuringADownloadEndsTheToolAfterOneSecond,
         {"Msg-handler reset", "Trying to stop sm_A", "Oops, SM_A not dead yet"}},
        {"closing the window runs the shutdown", "close", simulator, "no_unit",
         closingTheWindowShutsDown},
        {"closing during a download waits for the download", "close-download", simulator,
         "older_revision", closingDuringADownloadWaitsForIt},
    };
    return list;
}

int runScenario(const QString& name)
{
    for (const Scenario& s : scenarios()) {
        if (name != s.name)
            continue;
        if (!prepareSimulator(s.config)) {
            std::fprintf(stderr, "could not prepare %s\n", s.config);
            return 1;
        }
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
        if (sm_A || sm_B)
            shutDown(0);
        return result;
    }
    std::fprintf(stderr, "unknown scenario %s\n", qPrintable(name));
    return 2;
}

} // namespace

class TestShell : public QObject
{
    Q_OBJECT

private slots:
    void scenario_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("errorLines"); // in this order on standard error
        QTest::addColumn<QStringList>("absentLines");
        for (const Scenario& s : scenarios())
            QTest::newRow(s.description) << QString(s.name) << s.errorLines << s.absentLines;
    }

    void scenario()
    {
        QFETCH(QString, name);
        QFETCH(QStringList, errorLines);
        QFETCH(QStringList, absentLines);
        QTemporaryDir state;
        QVERIFY(state.isValid());
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("KELVARO_SIM_STATE", state.path());
        env.insert("QT_QPA_PLATFORM", "offscreen");
        if (name.startsWith("real-device")) {
            // The unmodified dfu-util loads the emulated boot loader in place of libusb.
            env.insert("LD_LIBRARY_PATH", KELVARO_EMULATOR_DIR);
            QFile fast(state.path() + "/fast_progress");
            QVERIFY(fast.open(QIODevice::WriteOnly));
        }
        child.setProcessEnvironment(env);
        child.start(QCoreApplication::applicationFilePath(), {kScenarioArg, name});
        QVERIFY(child.waitForFinished(180000));
        const QByteArray out = child.readAllStandardOutput();
        const QByteArray err = child.readAllStandardError();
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
