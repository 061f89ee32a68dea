#include "app/runmode.h"

#include "messagecapture.h"

#include <QProcess>
#include <QtTest>

class TestRunMode : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        simulator::use = false;
        log_window::use = false;
    }

    void optionsSetTheFlags_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<bool>("simulatorOn");
        QTest::addColumn<bool>("logWindowOn");
        QTest::addColumn<QString>("debugLine");

        const QString none = "Initial value of 'simulator::use'=false, isSet('-s')=false, "
                             "isSet('-S')=false";
        const QString sOnly = "Initial value of 'simulator::use'=false, isSet('-s')=true, "
                              "isSet('-S')=false";
        const QString both = "Initial value of 'simulator::use'=false, isSet('-s')=true, "
                             "isSet('-S')=true";
        const QString bigSOnly = "Initial value of 'simulator::use'=false, isSet('-s')=false, "
                                 "isSet('-S')=true";

        QTest::newRow("no arguments leave both flags off") << QStringList{} << false << false << none;
        QTest::newRow("short -s turns the simulator on") << QStringList{"-s"} << true << false << sOnly;
        QTest::newRow("long --use-simulator turns the simulator on")
            << QStringList{"--use-simulator"} << true << false << sOnly;
        QTest::newRow("-S alone leaves the simulator off")
            << QStringList{"-S"} << false << false << bigSOnly;
        QTest::newRow("-s then -S leaves the simulator off")
            << QStringList{"-s", "-S"} << false << false << both;
        QTest::newRow("-S then -s leaves the simulator off")
            << QStringList{"-S", "-s"} << false << false << both;
        QTest::newRow("both long forms leave the simulator off")
            << QStringList{"--use-simulator", "--no-use-simulator"} << false << false << both;
        QTest::newRow("-l sets only the log-window flag") << QStringList{"-l"} << false << true << none;
        QTest::newRow("--use-log-window sets only the log-window flag")
            << QStringList{"--use-log-window"} << false << true << none;
        QTest::newRow("compacted -sl sets both flags") << QStringList{"-sl"} << true << true << sOnly;
    }

    void optionsSetTheFlags()
    {
        QFETCH(QStringList, args);
        QFETCH(bool, simulatorOn);
        QFETCH(bool, logWindowOn);
        QFETCH(QString, debugLine);

        MessageCapture capture;
        parseCommandLine(QStringList{"kelvaro-upgrade"} + args);

        QCOMPARE(simulator::use, simulatorOn);
        QCOMPARE(log_window::use, logWindowOn);
        QCOMPARE(capture.texts(QtDebugMsg), QStringList{debugLine});
    }

    void runModeLineFollowsTheSimulatorFlag()
    {
        MessageCapture capture;
        logRunModeLine();
        simulator::use = true;
        logRunModeLine();
        QCOMPARE(capture.texts(QtInfoMsg),
                 (QStringList{"Will use real device (i.e. no option 'use_simulator'.)",
                              "Will use simulator (i.e. option 'use_simulator)."}));
    }

    void platformLineNamesTheBuild()
    {
        MessageCapture capture;
        logPlatformLine();
        QCOMPARE(capture.texts(QtInfoMsg),
                 QStringList{"Compiled for platform (OS): " + osName(compiledForOS()) +
                             " with 'DEBUG' " +
                             (debugSwitchDefined() ? "defined" : "not defined")});
    }

    void osValuesPrintByName_data()
    {
        QTest::addColumn<int>("value");
        QTest::addColumn<QString>("printed");
        QTest::newRow("0 prints Linux") << 0 << "Linux x ";
        QTest::newRow("1 prints macOS") << 1 << "macOS x ";
        QTest::newRow("2 prints windows") << 2 << "windows x ";
        QTest::newRow("3 prints unknown") << 3 << "unknown x ";
        QTest::newRow("a value outside 0 to 3 prints empty text") << 7 << " x ";
    }

    void osValuesPrintByName()
    {
        QFETCH(int, value);
        QFETCH(QString, printed);
        QString out;
        QDebug(&out) << static_cast<OS>(value) << "x";
        QCOMPARE(out, printed);
    }

    void linuxBuildReportsLinux()
    {
#ifdef Q_OS_LINUX
        QCOMPARE(compiledForOS(), OS::Linux);
        QCOMPARE(static_cast<int>(OS::windows), 2);
#endif
    }

    void commandLineErrorsEndTheProgramWithFailure_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::newRow("an unknown short option") << QStringList{"-x"};
        QTest::newRow("--help, which is not declared") << QStringList{"--help"};
        QTest::newRow("a value attached to a flag option") << QStringList{"--use-simulator=yes"};
    }

    void commandLineErrorsEndTheProgramWithFailure()
    {
        QFETCH(QStringList, args);
        QProcess program;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        program.setProcessEnvironment(env);
        program.start(KELVARO_PROGRAM, args);
        QVERIFY(program.waitForFinished(20000));
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QVERIFY(program.exitCode() != 0);
        // The parser's own error report; no window was ever created.
        QVERIFY(!program.readAllStandardError().isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestRunMode)
#include "tst_runmode.moc"
