// Drives the built program under Xvfb like a person would and saves
// screenshots of the phases. Every program run gets its own simulator state.

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPixmap>
#include <QProcess>
#include <QRegularExpression>
#include <QScreen>
#include <QTemporaryDir>
#include <QtTest>

#include "firmwareimages.h"
#include "modelfixture.h"

#include <memory>

namespace {

const QString kTitle = "Kelvaro Firmware Upgrade";
// Centre of the install button in window coordinates at scale 1.0.
const QPoint kButton(207 + 125, 417 + 20);

QString runTool(const QString& program, const QStringList& args, int timeoutMs = 20000)
{
    QProcess p;
    p.start(program, args);
    p.waitForFinished(timeoutMs);
    return QString::fromLocal8Bit(p.readAllStandardOutput()).trimmed();
}

QString xdotool(const QStringList& args)
{
    return runTool(XDOTOOL, args);
}

// Asks the window to close as a window manager would (WM_DELETE_WINDOW), with the tool the
// package check uses too.
void closeThroughWindowSystem(unsigned long window)
{
    runTool(QStringLiteral("python3"),
            {QStringLiteral(KELVARO_SOURCE_DIR "/tools/ci/close_x11_window.py"),
             QString::number(window)});
}

class ProgramRun
{
public:
    // Without "--use-simulator" the program runs the carried dfu-util over the emulated
    // boot loader.
    explicit ProgramRun(const QString& config,
                        const QStringList& args = {"--use-simulator", "--use-log-window"})
        : m_model(args.contains("--use-simulator") ? ModelFixture::Tool::Simulator
                                                   : ModelFixture::Tool::DfuUtil,
                  config, ModelFixture::ChildProcess | ModelFixture::RealisticTimings)
    {
        // Keep a person's waits short: a three-second write, back after 1.5 s.
        m_ok = m_model.isReady() && m_model.setWriteDurationMs(3000, QString()) &&
               m_model.setReturnDelayMs(1500, QString());
        if (!m_ok)
            return;
        // The technician's record of these runs stays out of the user's own.
        m_process.setProcessEnvironment(m_model.environment());
        QObject::connect(&m_process, &QProcess::readyReadStandardError, [this] {
            m_stderr += QString::fromLocal8Bit(m_process.readAllStandardError());
        });
        m_process.start(KELVARO_PROGRAM, args);
        m_ok = m_process.waitForStarted(10000);
    }
    ~ProgramRun()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }

    bool ok() const { return m_ok; }
    QProcess& process() { return m_process; }
    // Holds the unit's write (a minute) until released, so that what the test does during
    // the write comes before its end; released, it ends in a moment.
    bool holdWrites() { return m_model.setWriteDurationMs(60000); }
    bool releaseWrites() { return m_model.setWriteDurationMs(200); }

    // Message texts written to standard error (without level and context).
    QStringList lines()
    {
        m_stderr += QString::fromLocal8Bit(m_process.readAllStandardError());
        QStringList out;
        static const QRegularExpression line("^(?:Debug|Info|Warning|Critical|Fatal): (.*) "
                                             "\\(\\(null\\):0, \\(null\\)\\)$");
        for (const QString& l : m_stderr.split('\n')) {
            const QRegularExpressionMatch m = line.match(l);
            out << (m.hasMatch() ? m.captured(1) : l);
        }
        return out;
    }
    bool waitFor(const QString& text, int timeoutMs = 30000, int after = -1)
    {
        return QTest::qWaitFor([&] { return find(text, after) >= 0; }, timeoutMs);
    }
    int find(const QString& text, int after = -1)
    {
        const QStringList all = lines();
        for (int i = after + 1; i < all.size(); ++i)
            if (all.at(i).contains(text))
                return i;
        return -1;
    }
    int count(const QString& text) { return lines().filter(text).size(); }
    QString lastButtonState()
    {
        const QStringList states = lines().filter("MainWindow downloadMode: setEnabled");
        return states.isEmpty() ? QString() : states.last().section(' ', -1);
    }

    unsigned long window()
    {
        if (!m_window) {
            const QString pid = QString::number(m_process.processId());
            const QString out = xdotool(
                {"search", "--all", "--sync", "--onlyvisible", "--pid", pid, "--name", kTitle});
            m_window = out.section('\n', 0, 0).toULong();
        }
        return m_window;
    }
    void click(const QPoint& p)
    {
        const QString id = QString::number(window());
        xdotool({"mousemove", "--window", id, QString::number(p.x()), QString::number(p.y()),
                 "click", "1"});
    }
    void key(const QString& keys)
    {
        const QString id = QString::number(window());
        xdotool({"windowfocus", "--sync", id});
        xdotool({"key", "--clearmodifiers", keys});
    }
    void closeWindow() { closeThroughWindowSystem(window()); }
    // Opens the log window with its shortcut and returns its id (empty when it did not show).
    QString openLogWindow()
    {
        key("ctrl+l");
        QString logWindow;
        const bool shown = QTest::qWaitFor(
            [&] {
                const QStringList ids =
                    xdotool({"search", "--all", "--onlyvisible", "--pid",
                             QString::number(m_process.processId()), "--name", ".*"})
                        .split('\n', Qt::SkipEmptyParts);
                for (const QString& id : ids)
                    if (id.toULong() != window())
                        logWindow = id;
                return !logWindow.isEmpty();
            },
            5000);
        return shown ? logWindow : QString();
    }

    // The unit's flash holds exactly the image the program carries.
    bool unitHoldsTheEmbeddedImage()
    {
        const QByteArray embedded = embeddedImage();
        return !embedded.isEmpty() && m_model.flash() == embedded;
    }

    QString workingDirectory()
    {
        static const QRegularExpression re(
            "Changing file permissions to make it executable: \"(.*)/dfu-util\"");
        for (const QString& l : lines()) {
            const QRegularExpressionMatch m = re.match(l);
            if (m.hasMatch())
                return m.captured(1);
        }
        return {};
    }
    // Tool runs (dfu-util or the simulator script) started by the program and still alive.
    int toolProcesses()
    {
        const QString out = runTool("ps", {"-eo", "ppid=,args="});
        int n = 0;
        const QString me = QString::number(m_process.processId());
        for (const QString& l : out.split('\n'))
            if (l.trimmed().section(' ', 0, 0) == me && l.contains("dfu-util"))
                ++n;
        return n;
    }

private:
    ModelFixture m_model;
    QProcess m_process;
    QString m_stderr;
    unsigned long m_window = 0;
    bool m_ok = false;
};

// A window's position and size as the window system has them.
QRect windowGeometry(const QString& id)
{
    QRect r;
    for (const QString& line : xdotool({"getwindowgeometry", "--shell", id}).split('\n')) {
        const QString key = line.section('=', 0, 0);
        const int value = line.section('=', 1).toInt();
        if (key == "X")
            r.moveLeft(value);
        else if (key == "Y")
            r.moveTop(value);
        else if (key == "WIDTH")
            r.setWidth(value);
        else if (key == "HEIGHT")
            r.setHeight(value);
    }
    return r;
}

// The screen's size as the window system has it: in device pixels, like the windows'
// geometry (Qt 6 gives its own geometry in pixels divided by the display scale).
QRect screenGeometry()
{
    const QStringList size = xdotool({"getdisplaygeometry"}).simplified().split(' ');
    return size.size() == 2 ? QRect(0, 0, size.at(0).toInt(), size.at(1).toInt()) : QRect();
}

// "<what> x,y wxh", for a failure message.
QString placeText(const QString& what, const QRect& r)
{
    return QString("%1 %2,%3 %4x%5").arg(what).arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

void screenshot(const QString& name)
{
    QDir().mkpath(KELVARO_SCREENSHOT_DIR);
    QTest::qWait(300); // let the program repaint
    const QPixmap shot = QGuiApplication::primaryScreen()->grabWindow(0);
    shot.save(QStringLiteral(KELVARO_SCREENSHOT_DIR "/%1.png").arg(name));
}

} // namespace

class TestBlackBox : public QObject
{
    Q_OBJECT

private slots:
    void anOlderRevisionIsUpgradedFromClickToDone()
    {
        ProgramRun run("older_revision");
        QVERIFY(run.ok());
        QVERIFY(run.window() != 0);
        QVERIFY(run.waitFor("Result of execution test: status was ok and output: \"as expected\""));
        QVERIFY(run.find("Will use simulator (i.e. option 'use_simulator).") >= 0);
        QVERIFY(run.waitFor("SM_B: /sig_UpgradePossible"));
        QTRY_COMPARE(run.lastButtonState(), QString("true"));
        screenshot("upgrade-possible");

        run.click(kButton);
        QVERIFY(run.waitFor("Install clicked", 5000));
        QVERIFY(run.waitFor("SM_B: /sig_DoDownload", 5000));
        QVERIFY(run.waitFor("download_FW", 5000));
        QTest::qWait(1000);
        screenshot("bar-running");
        QVERIFY(run.waitFor("FwDownloaded", 20000));
        QTRY_COMPARE(run.lastButtonState(), QString("false"));
        QVERIFY(run.waitFor("SM_B: /sig_UploadingVerifying", 20000));
        QVERIFY(run.waitFor("SM_B: /sig_FwMatches", 20000));
        screenshot("done");

        const QString dir = run.workingDirectory();
        QVERIFY(QFileInfo::exists(dir));
        QElapsedTimer closing;
        closing.start();
        run.closeWindow();
        QVERIFY(run.process().waitForFinished(30000));
        qInfo("the program ended %lld ms after its window was closed",
              static_cast<long long>(closing.elapsed()));
        QCOMPARE(run.process().exitStatus(), QProcess::NormalExit);
        QCOMPARE(run.process().exitCode(), 0);
        const int ret = run.find("app.exec() returns:  0");
        QVERIFY(ret >= 0);
        QVERIFY(run.find("Waiting 2 s before deleting objects", ret) > ret);
        QVERIFY(run.find("SM_A: Waiting in dtor", ret) > ret);
        QVERIFY(!QFileInfo::exists(dir));
    }

    void aDifferingReadBackEndsInFwDiffersWithTheButtonEnabled()
    {
        ProgramRun run("readback_differs");
        QVERIFY(run.ok());
        QVERIFY(run.window() != 0);
        QVERIFY(run.waitFor("SM_B: /sig_UpgradePossible"));
        QTRY_COMPARE(run.lastButtonState(), QString("true"));
        run.click(kButton);
        QVERIFY(run.waitFor("SM_B: /sig_FwDiffers", 40000));
        QTRY_COMPARE(run.lastButtonState(), QString("true"));
        screenshot("fw-differs");
    }

    void aUnitWithTheEmbeddedRevisionIsVerifiedWithoutAClick()
    {
        ProgramRun run("same_revision");
        QVERIFY(run.ok());
        QVERIFY(run.window() != 0);
        QVERIFY(run.waitFor("SM_B: /sig_FwMatches", 30000));
        QCOMPARE(run.count("Install clicked"), 0);
        QCOMPARE(run.lastButtonState(), QString("false"));
    }

    void aUnitOfAnotherProductKeepsTheButtonDisabled()
    {
        ProgramRun run("other_product");
        QVERIFY(run.ok());
        QVERIFY(run.window() != 0);
        QVERIFY(run.waitFor("SM_B: /sig_InvalidProduct", 30000));
        QCOMPARE(run.lastButtonState(), QString("false"));
        screenshot("other-product");
    }

    void noUnitInSimulatorMode()
    {
        ProgramRun run("no_unit");
        QVERIFY(run.ok());
        QVERIFY(run.window() != 0);
        QVERIFY(run.waitFor("Starting sm_A"));
        QTest::qWait(1500);
        QCOMPARE(run.lastButtonState(), QString("false"));
        QCOMPARE(run.count("SM_B: /sig_DeviceConnected"), 0);
        screenshot("no-unit-simulator-mode");
    }

    void escapeHaltsAndLeavesASilentWindow()
    {
        ProgramRun run("older_revision");
        QVERIFY(run.ok());
        QVERIFY(run.window() != 0);
        QVERIFY(run.waitFor("SM_B: /sig_UpgradePossible"));
        run.key("Escape");
        QVERIFY(run.waitFor("Msg-handler reset", 5000));
        QVERIFY(run.waitFor("Trying to stop sm_A", 5000, run.find("Msg-handler reset")));
        // The worker ends at its next check (after its 1000 ms sleep, or forced
        // after the 1000 ms wait); the window stays open either way.
        QTest::qWait(2500);
        QTRY_COMPARE(run.toolProcesses(), 0);
        QCOMPARE(run.process().state(), QProcess::Running);
        run.closeWindow();
        QVERIFY(run.process().waitForFinished(30000));
        QCOMPARE(run.process().exitCode(), 0);
    }

    // Escape during a write: the write runs to its end while the window says so,
    // then the program halts and says that too.
    void escapeDuringAWriteLetsItFinishThenHalts()
    {
        ProgramRun run("older_revision");
        QVERIFY(run.ok());
        QVERIFY(run.window() != 0);
        QVERIFY(run.waitFor("SM_B: /sig_UpgradePossible"));
        QTRY_COMPARE(run.lastButtonState(), QString("true"));
        QVERIFY(run.holdWrites());
        run.click(kButton);
        QVERIFY(run.waitFor("download_FW", 5000));
        run.key("Escape");
        QVERIFY(run.waitFor("Firmware write in progress: sm_A stops when it has ended", 5000));
        screenshot("escape-during-write");
        QVERIFY(run.releaseWrites());
        QVERIFY(run.waitFor("sm_A halted", 30000));
        screenshot("halted-after-write");
        QCOMPARE(run.count("Oops, SM_A not dead yet"), 0);
        QTRY_COMPARE(run.toolProcesses(), 0);
        QVERIFY(run.unitHoldsTheEmbeddedImage());
        run.closeWindow();
        QVERIFY(run.process().waitForFinished(30000));
        QCOMPARE(run.process().exitCode(), 0);
    }

    // Two units at once: the window asks to disconnect one, nothing is offered.
    void twoUnitsAskToDisconnectOne()
    {
        ProgramRun run("two_units");
        QVERIFY(run.ok());
        QVERIFY(run.window() != 0);
        QVERIFY(run.waitFor("Listing problem 2", 30000));
        screenshot("two-units");
        QCOMPARE(run.lastButtonState(), QString("false"));
        QCOMPARE(run.count("SM_B: /sig_DeviceConnected"), 0);
    }

    // SIGTERM (a logout, kill) during a write: the write ends, then the program
    // ends in order and removes its working directory.
    void sigtermDuringAWriteEndsInOrderAfterIt()
    {
        ProgramRun run("older_revision");
        QVERIFY(run.ok());
        QVERIFY(run.window() != 0);
        QVERIFY(run.waitFor("SM_B: /sig_UpgradePossible"));
        QTRY_COMPARE(run.lastButtonState(), QString("true"));
        const QString dir = run.workingDirectory();
        QVERIFY(run.holdWrites());
        run.click(kButton);
        QVERIFY(run.waitFor("download_FW", 5000));
        run.process().terminate();
        QVERIFY(
            run.waitFor("Firmware write in progress: the program ends when it has ended", 5000));
        screenshot("sigterm-during-write");
        QVERIFY(run.releaseWrites());
        QVERIFY(run.process().waitForFinished(30000));
        QCOMPARE(run.process().exitStatus(), QProcess::NormalExit);
        QCOMPARE(run.process().exitCode(), 128 + 15);
        QVERIFY(run.find("app.exec() returns:  143") >= 0);
        QVERIFY(run.unitHoldsTheEmbeddedImage());
        QVERIFY(!QFileInfo::exists(dir));
    }

    // Both windows lie whole inside the screen (the test runs on several screens).
    void bothWindowsAreWholeOnScreen()
    {
        ProgramRun run("older_revision");
        QVERIFY(run.ok());
        QVERIFY(run.window() != 0);
        QVERIFY(run.waitFor("SM_B: /sig_UpgradePossible"));
        const QString logWindow = run.openLogWindow();
        QVERIFY(!logWindow.isEmpty());
        const QRect screen = screenGeometry();
        QVERIFY(screen.isValid());
        QTest::qWait(500); // let the log window reach its place
        const QRect main = windowGeometry(QString::number(run.window()));
        const QRect log = windowGeometry(logWindow);
        const QString name = QString("screen-%1x%2-dpi%3")
                                 .arg(screen.width())
                                 .arg(screen.height())
                                 .arg(QGuiApplication::primaryScreen()->logicalDotsPerInchX() *
                                      QGuiApplication::primaryScreen()->devicePixelRatio());
        screenshot(name);
        qInfo() << name << "main window" << main << "log window" << log;
        QVERIFY2(screen.contains(main), qPrintable(placeText("main window", main)));
        QVERIFY2(screen.contains(log), qPrintable(placeText("log window", log)));
    }

    // Closing the main window ends the program: an open log window does not keep it
    // (and a write clicked for) alive.
    void closingTheMainWindowEndsTheProgramWithTheLogWindowOpen()
    {
        ProgramRun run("no_unit");
        QVERIFY(run.ok());
        QVERIFY(run.window() != 0);
        QVERIFY(run.waitFor("Starting sm_A"));
        const QString logWindow = run.openLogWindow();
        QVERIFY(!logWindow.isEmpty());
        screenshot("log-window");
        run.closeWindow();
        QVERIFY(run.process().waitForFinished(30000));
        QCOMPARE(run.process().exitStatus(), QProcess::NormalExit);
        QCOMPARE(run.process().exitCode(), 0);
    }

    // The display goes away during a write (the real dfu-util over the emulated boot
    // loader): the write goes on without the program, which
    // says on standard error which unit was left unverified, removes its working
    // directory and ends with status 1.
    void losingTheDisplayDuringAWriteLeavesTheWriteAlone()
    {
        QProcess xvfb; // a display of its own, which the test ends
        xvfb.start("Xvfb", {"-displayfd", "1", "-screen", "0", "1280x1024x24", "-dpi", "96"});
        QVERIFY(xvfb.waitForStarted(10000));
        QByteArray number;
        QVERIFY(QTest::qWaitFor(
            [&] {
                number += xvfb.readAllStandardOutput();
                return number.contains('\n');
            },
            20000));
        const QByteArray ownDisplay = ":" + number.trimmed();
        const QByteArray sharedDisplay = qgetenv("DISPLAY");
        qputenv("DISPLAY", ownDisplay);       // for the program and for xdotool
        ProgramRun run("older_revision", {}); // the real dfu-util over the emulated boot loader
        qputenv("DISPLAY", sharedDisplay);
        QVERIFY(run.ok());
        qputenv("DISPLAY", ownDisplay);
        QVERIFY(run.window() != 0);
        QTRY_VERIFY_WITH_TIMEOUT(run.lastButtonState() == "true", 30000);
        run.click(kButton);
        qputenv("DISPLAY", sharedDisplay);
        QVERIFY(run.waitFor("\"-D\""));
        const QString directory = run.workingDirectory();
        QVERIFY(!directory.isEmpty() && QFileInfo::exists(directory));

        xvfb.terminate();
        QVERIFY(xvfb.waitForFinished(10000));
        QVERIFY(run.process().waitForFinished(30000));
        QCOMPARE(run.process().exitStatus(), QProcess::NormalExit);
        QCOMPARE(run.process().exitCode(), 1);
        QVERIFY2(run.find("the firmware write of unit 3276357E3036 goes on without the program; "
                          "the unit was NOT verified") >= 0,
                 qPrintable(run.lines().join('\n')));
        QVERIFY(!QFileInfo::exists(directory));
        QTRY_VERIFY_WITH_TIMEOUT(run.unitHoldsTheEmbeddedImage(), 30000);
    }

    // The program cannot start: the reason on standard error and, with a display, in a
    // box a person confirms; status 1, never an abort.
    void startUpThatCannotGoOnEndsWithStatusOne_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<bool>("display");
        QTest::addColumn<bool>("tmpdirMissing");
        QTest::addColumn<QString>("said");
        QTest::newRow("a working directory that cannot be made, with a display")
            << QStringList() << true << true << "Cannot create the working directory";
        QTest::newRow("a working directory that cannot be made, without a display")
            << QStringList() << false << true << "Cannot create the working directory";
        QTest::newRow("an unknown option without a display")
            << QStringList{"--use-simulator", "--bogus"} << false << false
            << "Unknown option 'bogus'";
    }

    void startUpThatCannotGoOnEndsWithStatusOne()
    {
        QFETCH(QStringList, args);
        QFETCH(bool, display);
        QFETCH(bool, tmpdirMissing);
        QFETCH(QString, said);
        ModelFixture model(ModelFixture::Tool::Simulator, QString(), ModelFixture::ChildProcess);
        QVERIFY2(model.isReady(), qPrintable(model.errorText()));
        QProcessEnvironment env = model.environment();
        if (tmpdirMissing)
            env.insert("TMPDIR", model.statePath() + "/missing");
        if (!display) {
            env.remove("DISPLAY");
            env.remove("WAYLAND_DISPLAY");
            env.remove("QT_QPA_PLATFORM");
        }
        QProcess program;
        program.setProcessEnvironment(env);
        program.start(KELVARO_PROGRAM, args);
        QVERIFY(program.waitForStarted(10000));
        if (display) {
            QString box;
            QVERIFY(QTest::qWaitFor(
                [&] {
                    box = xdotool({"search", "--all", "--onlyvisible", "--pid",
                                   QString::number(program.processId()), "--name", kTitle})
                              .section('\n', 0, 0);
                    return !box.isEmpty();
                },
                20000));
            screenshot("start-up-failure");
            QVERIFY(!program.waitForFinished(500)); // the box waits for the person
            xdotool({"key", "--window", box, "Return"});
        }
        QVERIFY(program.waitForFinished(30000));
        const QString errors = QString::fromLocal8Bit(program.readAllStandardError());
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QVERIFY2(program.exitCode() == 1, qPrintable(errors));
        QVERIFY2(errors.contains("kelvaro-upgrade: " + said), qPrintable(errors));
    }

    void twoInstancesUseTwoDirectoriesAndLeaveNone()
    {
        ProgramRun first("no_unit");
        ProgramRun second("no_unit");
        QVERIFY(first.ok() && second.ok());
        QVERIFY(first.window() != 0 && second.window() != 0);
        QVERIFY(first.waitFor("Starting sm_A") && second.waitFor("Starting sm_A"));
        const QString a = first.workingDirectory();
        const QString b = second.workingDirectory();
        QVERIFY(!a.isEmpty() && a != b);
        first.closeWindow();
        second.closeWindow();
        QVERIFY(first.process().waitForFinished(30000));
        QVERIFY(second.process().waitForFinished(30000));
        QVERIFY(!QFileInfo::exists(a));
        QVERIFY(!QFileInfo::exists(b));
    }
};

QTEST_MAIN(TestBlackBox)
#include "tst_blackbox.moc"
