/*
 * Checks how the command line turns into flags, option values, messages and exit codes, at two
 * levels. Some tests call the parsing and logging functions in this process and read the Qt
 * messages they emit through a MessageCapture; others start the built program as a child with a
 * prepared environment and examine its exit status and both output streams. A slot ending in _data
 * fills a table, and the slot of the same name then runs once per row. The simulator and
 * log-window flags are global to the process, so they are reset before each run.
 */
#include "options/runmode.h"

#include "messagecapture.h"
#include "modelfixture.h"
#include "toolbanner.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

class TestRunMode : public QObject
{
    Q_OBJECT

private slots:
    // QtTest calls this before each test function and again before each data row. Without it a row
    // such as -s would leave the simulator flag on, and the next row would log an initial value of
    // true and fail its text comparison.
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

        // The expected debug lines differ just in the two isSet values. The initial value is false
        // in all four because init() has cleared the flag, and the log window is not mentioned,
        // which is why the -l rows also expect the text with nothing set.
        const QString none = "Initial value of 'simulator::use'=false, isSet('-s')=false, "
                             "isSet('-S')=false";
        const QString sOnly = "Initial value of 'simulator::use'=false, isSet('-s')=true, "
                              "isSet('-S')=false";
        const QString both = "Initial value of 'simulator::use'=false, isSet('-s')=true, "
                             "isSet('-S')=true";
        const QString bigSOnly = "Initial value of 'simulator::use'=false, isSet('-s')=false, "
                                 "isSet('-S')=true";

        QTest::newRow("no arguments leave both flags off")
            << QStringList{} << false << false << none;
        QTest::newRow("short -s turns the simulator on")
            << QStringList{"-s"} << true << false << sOnly;
        QTest::newRow("long --use-simulator turns the simulator on")
            << QStringList{"--use-simulator"} << true << false << sOnly;
        QTest::newRow("-S alone leaves the simulator off")
            << QStringList{"-S"} << false << false << bigSOnly;
        QTest::newRow("-s then -S leaves the simulator off")
            << QStringList{"-s", "-S"} << false << false << both;
        // Order on the command line has no influence: when both options are given, -S wins, even
        // if -s comes last.
        QTest::newRow("-S then -s leaves the simulator off")
            << QStringList{"-S", "-s"} << false << false << both;
        QTest::newRow("both long forms leave the simulator off")
            << QStringList{"--use-simulator", "--no-use-simulator"} << false << false << both;
        QTest::newRow("-l sets only the log-window flag")
            << QStringList{"-l"} << false << true << none;
        QTest::newRow("--use-log-window sets only the log-window flag")
            << QStringList{"--use-log-window"} << false << true << none;
        // Short options may be joined behind one dash, so -sl means -s and -l together and not a
        // single option called "sl".
        QTest::newRow("compacted -sl sets both flags")
            << QStringList{"-sl"} << true << true << sOnly;
    }

    void optionsSetTheFlags()
    {
        QFETCH(QStringList, args);
        QFETCH(bool, simulatorOn);
        QFETCH(bool, logWindowOn);
        QFETCH(QString, debugLine);

        // The capture has to exist before the parse, because the debug line is written during the
        // call.
        MessageCapture capture;
        // The list has the layout of argv: its first element is the program name, and options
        // start at the second.
        parseCommandLine(QStringList{"kelvaro-upgrade"} + args);

        QCOMPARE(simulator::use, simulatorOn);
        QCOMPARE(log_window::use, logWindowOn);
        // Comparing the whole list also proves that exactly one debug message was written; a
        // second one would fail the row.
        QCOMPARE(capture.texts(QtDebugMsg), QStringList{debugLine});
    }

    // The flag is read at each call, not remembered from the first: the same function gives the
    // device text while the flag is still false from init(), then the simulator text once it is
    // true.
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

    // The expected line is put together from the same helpers that describe the build, so the test
    // holds on any platform and with or without the DEBUG switch. It therefore checks the wording
    // and the order of the parts, not whether the detected system is right;
    // linuxBuildReportsLinux() pins that for Linux.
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
        // An unnamed value still goes through the stream operator as an empty text, so its
        // separating space remains in front of the x.
        QTest::newRow("a value outside 0 to 3 prints empty text") << 7 << " x ";
    }

    void osValuesPrintByName()
    {
        QFETCH(int, value);
        QFETCH(QString, printed);
        QString out;
        // QDebug puts a space after each item, so the value 0 gives "Linux x " with a space at the
        // end. The x after the value shows that the operator leaves automatic spacing switched on
        // for what follows it. The temporary stream is gone at the end of the statement, before
        // the text is compared.
        QDebug(&out) << static_cast<OS>(value) << "x";
        QCOMPARE(out, printed);
    }

    // The second comparison ties the enumerator to the number used in the table of printed names,
    // where 2 stands for windows. On other systems the body is empty.
    void linuxBuildReportsLinux()
    {
#ifdef Q_OS_LINUX
        QCOMPARE(compiledForOS(), OS::Linux);
        QCOMPARE(static_cast<int>(OS::windows), 2);
#endif
    }

    // The windows need no OpenGL, so the X11 plugin is told to leave it out, but a choice
    // the user made in the environment stands.
    void openGlIsLeftOutUnlessTheUserChose_data()
    {
        QTest::addColumn<QByteArray>("before"); // null: not set
        QTest::addColumn<QByteArray>("after");
        QTest::newRow("nothing set: left out") << QByteArray() << QByteArray("none");
        QTest::newRow("the user's GLX kept") << QByteArray("glx") << QByteArray("glx");
        // A QByteArray made from "" is empty but not null, which is how the table tells a variable
        // set to nothing from one that is not set. Testing with isEmpty() would merge this row
        // with the first.
        QTest::newRow("set but empty: kept") << QByteArray("") << QByteArray("");
    }

    void openGlIsLeftOutUnlessTheUserChose()
    {
        QFETCH(QByteArray, before);
        QFETCH(QByteArray, after);
        // The environment is shared by the whole process and inherited by the programs that later
        // tests start, so the old state is put back. Whether the variable was set is kept apart
        // from its value, so that an empty setting is not restored as an unset one.
        const QByteArray saved = qgetenv("QT_XCB_GL_INTEGRATION");
        const bool wasSet = qEnvironmentVariableIsSet("QT_XCB_GL_INTEGRATION");
        if (before.isNull())
            qunsetenv("QT_XCB_GL_INTEGRATION");
        else
            qputenv("QT_XCB_GL_INTEGRATION", before);
        leaveOpenGlOut();
        // The outcome is stored before the environment is restored, and the checks come after
        // that, because a failing QVERIFY or QCOMPARE returns from the function at once and would
        // skip the restoring.
        const bool set = qEnvironmentVariableIsSet("QT_XCB_GL_INTEGRATION");
        const QByteArray value = qgetenv("QT_XCB_GL_INTEGRATION");
        if (wasSet)
            qputenv("QT_XCB_GL_INTEGRATION", saved);
        else
            qunsetenv("QT_XCB_GL_INTEGRATION");
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
        // Null and empty byte arrays compare as equal, so the value alone could not show that an
        // empty setting was kept; this check does.
        QVERIFY(set);
        QCOMPARE(value, after);
#else
        // On these platforms the call must leave the variable as it was, so the first row expects
        // it to stay unset instead of becoming "none".
        QCOMPARE(set, !before.isNull());
#endif
    }

    // The built program, run with a private TMPDIR. Help and version are answered without a
    // display: the platform is forced to X11 with no X server, so any application object that
    // needs one would end the program instead. Command-line errors are reported by the
    // regular parsing, which runs after the application object exists.
    void theProgramAnswersItsCommandLine_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<bool>("display"); // offscreen platform rather than none at all
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QStringList>("outLines"); // in this order on standard output
        QTest::addColumn<QString>("errText");      // within standard error (empty: no output)

        // Each entry is just the beginning of an output line. "  -h, --help " ends after the name,
        // for example, which leaves the wording of its description free.
        const QStringList usage{"Usage: kelvaro-upgrade [options]",
                                "  -s, --use-simulator     Use simulated device interaction.",
                                "  -S, --no-use-simulator  Disable use of simulated device "
                                "interaction.",
                                "  -l, --use-log-window    Enable use of log window (open it "
                                "with Ctrl-l)",
                                "  -h, --help ",
                                "      --version ",
                                "Keys in the main window:",
                                "  Escape or Q  halt the device handling",
                                "  A            toggle the install button",
                                "  Ctrl+L       show or hide the log window",
                                "Report bugs at " KELVARO_BUG_URL};
        // The banner of the carried tool can span several lines, but the output is matched line by
        // line, so section('\n', 0, 0) takes its first line. The entry for the program's own
        // licence stops after the colon and leaves the licence name open.
        const QStringList version{"kelvaro-upgrade " KELVARO_VERSION,
                                  "Embedded firmware: Kelvaro K30 \"Dulo\", revision 24",
                                  "Carried tool: " +
                                      QString(KELVARO_LINUX_TOOL_BANNER).section('\n', 0, 0),
                                  "Licences:",
                                  "  kelvaro-upgrade's own code: ",
                                  "  dfu-util 0.11 (carried): GPL-2.0-or-later",
                                  "  Cantarell fonts (carried as KelvaroSans): OFL-1.1"};

        QTest::newRow("--help prints the usage")
            << QStringList{"--help"} << false << 0 << usage << QString();
        QTest::newRow("-h prints the usage")
            << QStringList{"-h"} << false << 0 << usage << QString();
        QTest::newRow("-h among the other flags still prints the usage")
            << QStringList{"-sl", "-h"} << false << 0 << usage << QString();
        QTest::newRow("--version prints the program, firmware and tool versions")
            << QStringList{"--version"} << false << 0 << version << QString();
        QTest::newRow("an unknown short option fails")
            << QStringList{"-x"} << true << 1 << QStringList() << "Unknown option 'x'.";
        // A faulty option outranks --help: the usage is not printed, standard output stays empty
        // and the status is 1.
        QTest::newRow("an unknown option beside --help still fails")
            << QStringList{"--help", "--frobnicate"} << true << 1 << QStringList()
            << "kelvaro-upgrade: Unknown option 'frobnicate'.";
        QTest::newRow("a value attached to a flag option fails")
            << QStringList{"--use-simulator=yes"} << true << 1 << QStringList()
            << "Unexpected value after '--use-simulator'.";
        QTest::newRow("a value attached to --version fails")
            << QStringList{"--version=2"} << true << 1 << QStringList()
            << "Unexpected value after '--version'.";
    }

    void theProgramAnswersItsCommandLine()
    {
        QFETCH(QStringList, args);
        QFETCH(bool, display);
        QFETCH(int, exitCode);
        QFETCH(QStringList, outLines);
        QFETCH(QString, errText);

        QTemporaryDir tmp;
        QVERIFY(tmp.isValid());
        // The program's record and session log stay out of the user's own.
        ModelFixture model(ModelFixture::Tool::Simulator, QString(), ModelFixture::ChildProcess);
        QVERIFY2(model.isReady(), qPrintable(model.errorText()));
        QProcess program;
        QProcessEnvironment env = model.environment();
        // A private temporary directory lets the last check look for leftovers without seeing
        // those of other processes.
        env.insert("TMPDIR", tmp.path());
        env.remove("DISPLAY");
        env.remove("WAYLAND_DISPLAY");
        env.insert("QT_QPA_PLATFORM", display ? "offscreen" : "xcb");
        program.setProcessEnvironment(env);
        program.start(KELVARO_PROGRAM, args);
        // This also fails when the program could not be started at all, since waitForFinished()
        // returns false if no process is running.
        QVERIFY(program.waitForFinished(20000));
        const QString out = QString::fromLocal8Bit(program.readAllStandardOutput());
        const QString err = QString::fromLocal8Bit(program.readAllStandardError());

        // The exit code has a meaning only after a normal exit, so this comes first and shows the
        // error output if the program crashed.
        QVERIFY2(program.exitStatus() == QProcess::NormalExit, qPrintable(err));
        QCOMPARE(program.exitCode(), exitCode);
        // Each expected text begins a line, in this order.
        const QStringList lines = out.split('\n');
        int at = 0;
        for (const QString& expected : outLines) {
            while (at < lines.size() && !lines.at(at).startsWith(expected))
                ++at;
            QVERIFY2(at < lines.size(),
                     qPrintable("missing or out of order: " + expected + "\n" + out));
            ++at;
        }
        // A row without expected lines demands silence on standard output, which the loop alone
        // would not check.
        if (outLines.isEmpty())
            QCOMPARE(out, QString());
        // An empty text needs its own branch because every string contains the empty string: the
        // other branch would accept any error output.
        if (errText.isEmpty())
            QCOMPARE(err, QString());
        else
            QVERIFY2(err.contains(errText), qPrintable(err));
        // No working directory was made (the toolkit may make its runtime directory there).
        QCOMPARE(QDir(tmp.path()).entryList({"upgrade_*"}, QDir::AllEntries), QStringList());
    }

    // Without a display the window cannot open: one plain sentence that says so and names the
    // command line modes, status 1, no working directory left, none of the toolkit's advice.
    void withoutADisplayTheProgramNamesItsCommandLineModes_data()
    {
        QTest::addColumn<QString>("display"); // empty: none set
        QTest::addColumn<QString>("said");
        QTest::newRow("neither DISPLAY nor WAYLAND_DISPLAY set")
            << QString() << "kelvaro-upgrade: there is no display to open the window on";
        QTest::newRow("a DISPLAY that no X server answers")
            << ":250"
            << "kelvaro-upgrade: cannot open the window on the display \":250\"";
    }

    void withoutADisplayTheProgramNamesItsCommandLineModes()
    {
        QFETCH(QString, display);
        QFETCH(QString, said);

        QTemporaryDir tmp;
        QVERIFY(tmp.isValid());
        ModelFixture model(ModelFixture::Tool::Simulator, QString(), ModelFixture::ChildProcess);
        QVERIFY2(model.isReady(), qPrintable(model.errorText()));
        QProcessEnvironment env = model.environment();
        env.insert("TMPDIR", tmp.path());
        env.remove("DISPLAY");
        env.remove("WAYLAND_DISPLAY");
        // With this variable left in place, a value such as offscreen would let the window open
        // without a display, and the case under test would not arise.
        env.remove("QT_QPA_PLATFORM");
        if (!display.isEmpty())
            env.insert("DISPLAY", display);
        QProcess program;
        program.setProcessEnvironment(env);
        // This option does not select one of the modes that work without a window, so the program
        // has to try to open one.
        program.start(KELVARO_PROGRAM, QStringList{"--use-log-window"});
        QVERIFY(program.waitForFinished(20000));
        const QString err = QString::fromLocal8Bit(program.readAllStandardError());

        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QVERIFY2(program.exitCode() == 1, qPrintable(err));
        QVERIFY2(err.startsWith(said), qPrintable(err));
        // Together with the start of the text this proves that the message is one line and stands
        // alone; anything the toolkit added would raise the count.
        QCOMPARE(err.count('\n'), 1);
        for (const char* mode : {"--batch", "--once", "--list"})
            QVERIFY2(err.contains(mode), qPrintable(err));
        // Both phrases belong to the message Qt prints when it cannot load a platform plugin.
        QVERIFY2(!err.contains("platform plugin") && !err.contains("Reinstalling"),
                 qPrintable(err));
        QCOMPARE(QString::fromLocal8Bit(program.readAllStandardOutput()), QString());
        QCOMPARE(QDir(tmp.path()).entryList({"upgrade_*"}, QDir::AllEntries), QStringList());
    }

    // The command line is read in one pass into one value; each fault names its option.
    void optionsAreReadOnceIntoOneValue_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("fault"); // the start of the one fault; empty: none
        QTest::addColumn<int>("parallel");
        QTest::addColumn<QString>("historySerial");

        QTest::newRow("no options: one unit at a time")
            << QStringList{} << QString() << 1 << QString();
        // The two accepted rows give the number in both forms, as a separate argument and after an
        // equals sign, and 8 is the upper end of the range.
        QTest::newRow("--parallel 4 with --batch writes four side by side")
            << QStringList{"--batch", "--parallel", "4"} << QString() << 4 << QString();
        QTest::newRow("--parallel 8 with --station is the most")
            << QStringList{"--station", "--parallel=8"} << QString() << 8 << QString();
        QTest::newRow("--parallel 9 is refused by name")
            << QStringList{"--batch", "--parallel", "9"} << "--parallel 9: give 1 to 8" << 1
            << QString();
        QTest::newRow("--parallel 0 is refused by name")
            << QStringList{"--batch", "--parallel", "0"} << "--parallel 0: give 1 to 8" << 1
            << QString();
        QTest::newRow("--parallel that is not a number is refused by name")
            << QStringList{"--batch", "--parallel", "four"}
            << "--parallel \"four\": not a whole number" << 1 << QString();
        // The number is valid by itself, so it is kept as 2 although the combination is a fault.
        // The refused values 9, 0 and "four" leave the default of 1.
        QTest::newRow("--parallel with --once is refused")
            << QStringList{"--once", "--parallel", "2"} << "--parallel 2: only with --station" << 2
            << QString();
        QTest::newRow("--history takes the serial as its argument")
            << QStringList{"--history", "3276357E3036"} << QString() << 1 << "3276357E3036";
        // This fault and the next begin with the same list of modes, and the table holds just that
        // beginning, so both rows expect the same text.
        QTest::newRow("an argument without --history is refused")
            << QStringList{"--batch", "3276357E3036"} << "--batch, --once, --list and --history"
            << 1 << QString();
        QTest::newRow("two modes without a window are refused")
            << QStringList{"--batch", "--list"} << "--batch, --once, --list and --history" << 1
            << QString();
        QTest::newRow("an unknown option is Qt's own fault")
            << QStringList{"--bogus"} << "Unknown option 'bogus'" << 1 << QString();
    }

    void optionsAreReadOnceIntoOneValue()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, fault);
        QFETCH(int, parallel);
        QFETCH(QString, historySerial);
        // Faults come back as a list inside the value, so a refused command line can be examined
        // here without ending the test process.
        const ProgramOptions options = readProgramOptions(QStringList{"kelvaro-upgrade"} + args);
        if (fault.isEmpty()) {
            QVERIFY2(options.faults.isEmpty(), qPrintable(options.faults.join('\n')));
        } else {
            // The size is checked before first() is called, which must not be used on an empty
            // list. It also proves that one mistake is reported once.
            QCOMPARE(options.faults.size(), 1);
            QVERIFY2(options.faults.first().startsWith(fault), qPrintable(options.faults.first()));
        }
        // Both values are compared in rows with a fault too, which fixes what a refused command
        // line leaves in them.
        QCOMPARE(options.parallel, parallel);
        QCOMPARE(options.historySerial, historySerial);
    }

    // --help is made from the declarations: every option is in it with its value, in a
    // column, and no option's line is wider than a terminal.
    void helpListsEveryDeclaredOption()
    {
        const QString help = usageText(QStringLiteral("kelvaro-upgrade"));
        for (const OptionDeclaration& option : optionDeclarations()) {
            // This relies on the long name being the last one in a declaration; with a short name
            // in that place the search would be for something like "--s".
            const QString name = QLatin1String("--") + option.names.last();
            // The text shown for a value takes precedence over its plain name, and if both are
            // empty the option takes no value.
            const QString shown =
                option.shownValue.isEmpty() ? option.valueName : option.shownValue;
            // The space after the name keeps an option from being found as the beginning of a
            // longer one. With a shown value "N" the search is for the name, a space and "N", so
            // name and value must stand together.
            QVERIFY2(help.contains(shown.isEmpty() ? name + QLatin1Char(' ')
                                                   : name + QLatin1Char(' ') + shown),
                     qPrintable(name));
            // The same name must also be known to the parser. A "1" is passed as the value just
            // where a value name is declared without a separate shown text; otherwise the argument
            // is empty. The call may well report other faults, such as a wrong combination, so the
            // list is filtered for unknown options alone.
            QVERIFY2(readProgramOptions({QStringLiteral("kelvaro-upgrade"), name,
                                         shown.isEmpty() || !option.shownValue.isEmpty()
                                             ? QString()
                                             : QStringLiteral("1")})
                         .faults.filter(QStringLiteral("Unknown option"))
                         .isEmpty(),
                     qPrintable(name));
        }
        // Two kinds of line are measured: those that start an option and those that continue a
        // description. Descriptions begin after 26 characters: "  -s, --use-simulator" has 21 and
        // is padded with 5 spaces. A line of 80 characters passes and one of 81 fails.
        for (const QString& line : help.split(QLatin1Char('\n')))
            if (line.startsWith(QLatin1String("  -")) || line.startsWith(QString(26, ' ')))
                QVERIFY2(line.size() <= 80, qPrintable(line));
    }
};

// The test process gets a QCoreApplication and needs no display itself; the window code runs in
// the child programs.
QTEST_GUILESS_MAIN(TestRunMode)
#include "tst_runmode.moc"
