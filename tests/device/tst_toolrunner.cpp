/*
 * Runs small shell scripts through runTool() in place of the USB tool and checks what the script
 * receives, what ToolResult carries back, what is logged and when a run is ended. A typical test
 * writes a script, makes it reachable through toolDirectory or a command table entry, starts a
 * MessageCapture, then runs and compares. The stop probe and the progress sink are set for the
 * calling thread before a run and are called while it lasts. Tests change the table, the directory
 * and the time-out without putting them back, so they depend on the guard that init() creates
 * first and cleanup() deletes last.
 */
#include "device/toolrunner.h"

#include "messagecapture.h"
#include "standintools.h"

#include <QAtomicInt>
#include <QtTest>

#include <thread>

// Qt 5 refuses a type in addColumn() that is not declared to its meta-type system, so an enum used
// as a test column needs a line here.
Q_DECLARE_METATYPE(ToolCommand)
Q_DECLARE_METATYPE(ToolStop)
using Phases = QVector<TransferPhase>;
Q_DECLARE_METATYPE(Phases)

namespace {

// A stand-in that prints its program path and then each argument on a line.
const QByteArray echoArguments = "printf '%s\\n' \"$0\" \"$@\"";

// The scripts end each line with a newline, so the split leaves one empty string at the end:
// "a\nb\n" gives "a", "b", "". Just that one is removed, so an empty last argument would still
// show up as a line. Empty output gives an empty list.
QStringList outputLines(const QString& output)
{
    QStringList lines = output.split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// Text that is not a number, an empty file included, gives 0, so a caller that needs a real
// process has to check for a value above 0.
qint64 readPid(const StandInTools& tools, const QString& name)
{
    return tools.readFile(name).trimmed().toLongLong();
}

// Standard output of the real dfu-util 0.11, recorded byte for byte against the
// emulated boot loader.
QByteArray recorded(const QString& name)
{
    // The directory macro has to expand to a string literal, because it is joined to the rest of
    // the path at compile time.
    QFile file(QStringLiteral(KELVARO_SOURCE_DIR "/tests/device/recorded/") + name);
    // A recording that cannot be opened gives an empty array. Both tests that read one check for
    // this first, since an empty recording would otherwise look like a tool without progress.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// QtTest calls the private slots as tests, takes the rows of a test from the slot of the same name
// ending in _data, and puts init() and cleanup() around every row. Each row therefore gets a new
// script directory and cannot see files that an earlier row wrote.
class TestToolRunner : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void argumentsFollowTheCommandTable_data();
    void argumentsFollowTheCommandTable();
    void emptyToolDirectoryStartsTheProgramAsWritten();
    void commandOutsideTheTableRunsADefaultRow();

    void exitCodeAndOutput_data();
    void exitCodeAndOutput();
    void logLinesOfARun();
    void listingsAreNotAnnounced();

    void programThatCannotStart_data();
    void programThatCannotStart();
    void runPastTheTimeOutIsWaitedFor();
    void listingPastTheTimeOutIsEnded();

    void abortProbeEndsARunningTool();
    void stopProbeLeavesATimelyToolAlone();
    void stopProbeEndsAnOverdueTool();
    void probeBelongsToTheCallingThread();
    void runsLeaveNoDescriptorBehind();

    void standardErrorIsKeptApart_data();
    void standardErrorIsKeptApart();

    void firmwareWriteIsNeverEnded_data();
    void firmwareWriteIsNeverEnded();
    void toolSurvivesAClosedOutputPipe();

    void progressOfRecordedRuns_data();
    void progressOfRecordedRuns();
    void progressReachesTheSinkWhileTheToolRuns();

private:
    // Owned by this class from init() to cleanup(). Scripts, process id files and marker files of
    // a row all live in it.
    StandInTools* m_tools = nullptr;
    ToolRunnerStateGuard* m_guard = nullptr;
};

void TestToolRunner::init()
{
    // Created before the launcher, the table or the time-out is touched, so that it spans every
    // change a test makes.
    m_guard = new ToolRunnerStateGuard;
#ifdef TOOLRUNNER_WITH_QPROCESS
    // Builds with this macro run the same tests through the QProcess launcher, so the expectations
    // below, log texts included, hold for both ways of starting a tool.
    setToolLauncher(ToolLauncher::QProcess);
#endif
    m_tools = new StandInTools;
    // A failed check in init() keeps QtTest from running the test function, so no test works with
    // a directory that could not be made.
    QVERIFY(m_tools->isValid());
}

void TestToolRunner::cleanup()
{
    delete m_tools;
    m_tools = nullptr;
    delete m_guard;
    m_guard = nullptr;
    // A sink may hold references to local variables of the test that set it. The empty function
    // replaces it, so a later run on this thread does not call into a finished test.
    setThreadToolProgressSink({});
}

// "extra" is what the caller passes and "expected" the complete list the tool must see: the fixed
// arguments of the command's row followed by the extra ones. The /w paths need not exist, because
// the script prints its arguments and opens nothing.
void TestToolRunner::argumentsFollowTheCommandTable_data()
{
    QTest::addColumn<ToolCommand>("command");
    QTest::addColumn<QStringList>("extra");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("the version command passes -V alone")
        << ToolCommand::Version << QStringList() << QStringList{"-V"};
    QTest::newRow("a listing is restricted to vendor 0483")
        << ToolCommand::List << QStringList() << QStringList{"-d", "0483", "-l"};
    QTest::newRow("the OTP read takes 512 bytes of alternate setting 2 into the file")
        << ToolCommand::UploadOtp << QStringList{"/w/otp.bin"}
        << QStringList{"-d", "0483", "-a", "2", "-s", "0x1FFF7800:512", "-U", "/w/otp.bin"};
    QTest::newRow("the FW info read takes the first 2048 flash bytes into the file")
        << ToolCommand::UploadFwInfo << QStringList{"/w/info.bin"}
        << QStringList{"-d", "0483", "-a", "0", "-s", "0x08000000:2048", "-U", "/w/info.bin"};
    // Here the caller supplies the range as well as the file, since the length differs from read
    // to read. The two fixed-size reads above have their range in the table.
    QTest::newRow("the firmware read appends range and file after the fixed arguments")
        << ToolCommand::UploadFw << QStringList{"-s", "0x08000000:1024", "-U", "/w/fw.bin"}
        << QStringList{"-d", "0483", "-a", "0", "-s", "0x08000000:1024", "-U", "/w/fw.bin"};
    QTest::newRow("the firmware write leaves DFU mode afterwards")
        << ToolCommand::DownloadFw << QStringList{"/w/firmware.bin"}
        << QStringList{"-d", "0483", "-a", "0", "-s", "0x08000000:leave", "-D", "/w/firmware.bin"};
    QTest::newRow("a prepared configuration has no fixed arguments")
        << ToolCommand::SetupPreparedConfig << QStringList{"two_units"} << QStringList{"two_units"};
    // No shell may take the argument apart on its way to the tool. If one did, the blanks would
    // split the path and the script would print more lines than expected.
    QTest::newRow("an argument with blanks and quotes stays one argument")
        << ToolCommand::DownloadFw << QStringList{"/w/my \"odd\" dir/f.bin"}
        << QStringList{
               "-d", "0483", "-a", "0", "-s", "0x08000000:leave", "-D", "/w/my \"odd\" dir/f.bin"};
}

// The script prints $0 first, so the comparison covers the started path as well as the arguments.
// All rows, the prepared configuration too, expect the program "dfu-util" inside toolDirectory.
void TestToolRunner::argumentsFollowTheCommandTable()
{
    QFETCH(ToolCommand, command);
    QFETCH(QStringList, extra);
    QFETCH(QStringList, expected);

    m_tools->script("dfu-util", echoArguments);
    toolDirectory = m_tools->path();

    const ToolResult result = runTool(command, extra);
    QCOMPARE(result.exitCode, 0);
    QCOMPARE(outputLines(result.output), QStringList{m_tools->file("dfu-util")} + expected);
}

void TestToolRunner::emptyToolDirectoryStartsTheProgramAsWritten()
{
    const QString program = m_tools->script("stand-in.sh", echoArguments);
    // With an empty directory nothing may be put in front of the program, so the full path in the
    // table entry has to arrive unchanged as $0.
    toolDirectory.clear();
    commandEntry(ToolCommand::Version).program = program;

    const ToolResult result = runTool(ToolCommand::Version);
    QCOMPARE(outputLines(result.output), (QStringList{program, "-V"}));
}

void TestToolRunner::commandOutsideTheTableRunsADefaultRow()
{
    const auto command = static_cast<ToolCommand>(42);
    // Makes sure that 42 is unknown before the run; otherwise the check after it would not show
    // that the run added the row.
    QVERIFY(!commandTable().contains(command));
    m_tools->script("dfu-util", echoArguments);
    toolDirectory = m_tools->path();

    const ToolResult result = runTool(command, {"x"});

    QVERIFY(commandTable().contains(command));
    QCOMPARE(commandTable().value(command).program, QStringLiteral("dfu-util"));
    QVERIFY(commandTable().value(command).arguments.isEmpty());
    QCOMPARE(outputLines(result.output), (QStringList{m_tools->file("dfu-util"), "x"}));
    // Seven commands with rows of their own plus the row that the run inserted for 42. A further
    // command in the table changes this number.
    QCOMPARE(commandTable().size(), 8);
}

void TestToolRunner::exitCodeAndOutput_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("output");

    QTest::newRow("exit code 74 is passed through with the output")
        << QByteArray("printf 'cannot open'; exit 74") << 74 << "cannot open";
    QTest::newRow("exit code 0 with output") << QByteArray("echo fine") << 0 << "fine\n";
    // The shell sends the signal to itself after printing. A tool ended by a signal has no exit
    // code, so the result is -1, but the text that was already in the pipe is kept.
    QTest::newRow("a crashed tool gives -1 and what it printed before")
        << QByteArray("printf 'half'; kill -SEGV $$") << -1 << "half";
    // The shell's printf turns \000 into a real NUL, so the tool writes "ab", NUL, "cd" and a
    // newline. The result stops at "ab" although the run itself is a success.
    QTest::newRow("the output ends before a NUL byte")
        << QByteArray("printf 'ab\\000cd\\n'") << 0 << "ab";
    QTest::newRow("a tool that prints nothing gives empty output")
        << QByteArray("exit 0") << 0 << "";
    QTest::newRow("standard error is not part of the output")
        << QByteArray("echo problem >&2; echo result") << 0 << "result\n";
    // The octal escapes are the UTF-8 bytes C3 BC and C3 9F, so seven bytes become five
    // characters. A decoder working byte by byte would give seven.
    QTest::newRow("the output is decoded as UTF-8")
        << QByteArray("printf 'Gr\\303\\274\\303\\237e'") << 0 << QString::fromUtf8("Grüße");
    // 20000 lines of 11 bytes are 220000 bytes, more than a Linux pipe holds by default. The
    // runner has to read while the tool runs; waiting for the exit first would block both sides.
    QTest::newRow("a large output is read whole")
        << QByteArray("i=0; while [ $i -lt 20000 ]; do echo 0123456789; i=$((i+1)); done") << 0
        << QString("0123456789\n").repeated(20000);
}

void TestToolRunner::exitCodeAndOutput()
{
    QFETCH(QByteArray, body);
    QFETCH(int, exitCode);
    QFETCH(QString, output);

    commandEntry(ToolCommand::Version).program = m_tools->script("tool.sh", body);
    // Created before the run, because the log lines checked below are written while runTool() is
    // active.
    MessageCapture capture;
    const ToolResult result = runTool(ToolCommand::Version);

    QCOMPARE(result.exitCode, exitCode);
    QCOMPARE(result.output, output);
    // An empty and a null QString compare equal, so the comparison above cannot tell them apart.
    // This check demands an empty, non-null string from a silent tool.
    QVERIFY(!result.output.isNull());
    // The exit line belongs to failures: one line for any code other than 0, the -1 of a crash
    // included, and none for a good run.
    QCOMPARE(capture.matching("Exit with").size(), exitCode == 0 ? 0 : 1);
    QVERIFY(capture.matching("waitForFinished()").isEmpty());
}

// Fixes the exact text of both log lines. The script prints a real line break and real quotes,
// which the log must show escaped, so that one run stays on one line.
void TestToolRunner::logLinesOfARun()
{
    m_tools->script("dfu-util", "printf 'line 1\\n\"quoted\"'; exit 74");
    toolDirectory = m_tools->path();
    const QString program = debugText(m_tools->file("dfu-util"));

    MessageCapture capture;
    runTool(ToolCommand::UploadOtp, {"/w/otp.bin"});

    // The outer parentheses delimit the raw string; the inner pair is part of the expected text.
    const QString arguments =
        R"(("-d", "0483", "-a", "2", "-s", "0x1FFF7800:512", "-U", "/w/otp.bin"))";
    QCOMPARE(capture.texts(QtInfoMsg),
             (QStringList{"Start  " + program + " " + arguments,
                          "Exit with 74 from " + program + " " + arguments +
                              R"( returned: "line 1\n\"quoted\"")"}));
    QVERIFY(capture.texts(QtDebugMsg).isEmpty());
}

// A listing that succeeds leaves no trace in the log. One that fails is still reported, but by its
// exit line alone, without a start line before it.
void TestToolRunner::listingsAreNotAnnounced()
{
    m_tools->script("dfu-util", "exit 0");
    toolDirectory = m_tools->path();
    {
        // The inner block ends this capture before the second one starts, so the two runs are
        // judged separately.
        MessageCapture capture;
        QCOMPARE(runTool(ToolCommand::List).exitCode, 0);
        QVERIFY2(capture.texts().isEmpty(), qPrintable(capture.texts().join('\n')));
    }

    m_tools->script("dfu-util", "exit 3");
    MessageCapture capture;
    QCOMPARE(runTool(ToolCommand::List).exitCode, 3);
    QCOMPARE(capture.texts(QtInfoMsg),
             QStringList{"Exit with 3 from " + debugText(m_tools->file("dfu-util")) +
                         R"( ("-d", "0483", "-l") returned: "")"});
}

void TestToolRunner::programThatCannotStart_data()
{
    QTest::addColumn<bool>("createFile");
    QTest::addColumn<QString>("reason"); // the exec error, in the log and the result
    QTest::newRow("a missing program") << false << "No such file or directory";
    QTest::newRow("a file without execute permission") << true << "Permission denied";
}

// Both rows fail when the program is executed, not earlier: the start line is already logged by
// then. The error text must reach the log and also startError, because the exit code -1 alone
// looks the same as a crash.
void TestToolRunner::programThatCannotStart()
{
    QFETCH(bool, createFile);
    QFETCH(QString, reason);
    if (createFile)
        QVERIFY(m_tools->writeFile("dfu-util", "#!/bin/sh\necho never\n"));
    toolDirectory = m_tools->path();
    const QString program = debugText(m_tools->file("dfu-util"));

    MessageCapture capture;
    const ToolResult result = runTool(ToolCommand::Version);

    QCOMPARE(result.exitCode, -1);
    QCOMPARE(result.output, QString());
    QVERIFY2(result.startError.contains(reason), qPrintable(result.startError));
    const QStringList lines = capture.texts(QtInfoMsg);
    // Three lines in this order: the announcement, the reason for the failed start, and the usual
    // exit line with -1 and empty output.
    QCOMPARE(lines.size(), 3);
    QCOMPARE(lines.at(0), "Start  " + program + R"( ("-V"))");
    QVERIFY2(lines.at(1).startsWith("Cannot start " + program + ": ") &&
                 lines.at(1).contains(reason),
             qPrintable(lines.at(1)));
    QCOMPARE(lines.at(2), "Exit with -1 from " + program + R"( ("-V") returned: "")");
}

// A listing runs at every poll: one that hangs is ended at the time-out (with
// whatever it started), so that the next poll can try again.
void TestToolRunner::listingPastTheTimeOutIsEnded()
{
    setToolTimeoutMs(300);
    // The shell starts a sleep in the background, notes its process id and waits for it. The sleep
    // inherits the output pipe and lasts 60 s, much longer than the checks below wait, so it can
    // be gone in time only if the runner ended it together with the shell.
    commandEntry(ToolCommand::List).program =
        m_tools->script("hang.sh", "printf 'Found'; sleep 60 & echo $! > " +
                                       m_tools->file("child.pid").toUtf8() + "; wait");

    MessageCapture capture;
    const ToolResult result = runTool(ToolCommand::List);

    QCOMPARE(result.exitCode, -1);
    QVERIFY(result.timedOut);
    QCOMPARE(capture.matching("The listing is ended: the USB tool does not answer").size(), 1);
    // Other commands log this line at the time-out and go on waiting. A listing must not take that
    // path.
    QVERIFY(capture.matching("will wait again").isEmpty());
    // The process may disappear a little after runTool() has returned, so the check is repeated
    // for a while instead of being made once.
    QTRY_VERIFY(!processAlive(readPid(*m_tools, "child.pid")));
}

// For a command other than a listing, with no probe set, the time-out is just a notice. The tool
// sleeps 1 s against a limit of 300 ms, and its late output and its own exit code still have to
// arrive.
void TestToolRunner::runPastTheTimeOutIsWaitedFor()
{
    setToolTimeoutMs(300);
    commandEntry(ToolCommand::Version).program =
        m_tools->script("slow.sh", "printf 'early'; sleep 1; printf ' late'; exit 5");

    MessageCapture capture;
    const ToolResult result = runTool(ToolCommand::Version);

    QCOMPARE(result.exitCode, 5);
    // The limit did pass, yet the flag stays false, because the run was not ended for it and the
    // result is the tool's own.
    QVERIFY(!result.timedOut);
    QCOMPARE(result.output, QStringLiteral("early late"));
    const QStringList lines = capture.texts(QtInfoMsg);
    // Start line, two time-out lines and exit line. The limit fits into the sleep three times, so
    // the count also shows that the notice is not repeated.
    QCOMPARE(lines.size(), 4);
    QCOMPARE(lines.at(1), QStringLiteral("waitForFinished(): Process did not finish in time, "
                                         "exit status: NormalExit and output: \"early\""));
    QCOMPARE(lines.at(2), QStringLiteral("will wait again, forever"));
    QVERIFY(lines.at(3).startsWith("Exit with 5 from "));
}

void TestToolRunner::abortProbeEndsARunningTool()
{
    // The shell stays the parent of its sleep, so ending only the shell would leave it behind.
    commandEntry(ToolCommand::Version).program = m_tools->script(
        "hang.sh", "echo $$ > " + m_tools->file("shell.pid").toUtf8() + "; sleep 60 & echo $! > " +
                       m_tools->file("child.pid").toUtf8() + "; wait; echo finished");
    const QString childPidFile = m_tools->file("child.pid");
    int probes = 0;
    // Asks for an end only after child.pid exists. The script writes shell.pid earlier and creates
    // child.pid after starting the sleep, so both processes are running by then and the test can
    // see whether both are ended.
    setThreadToolStopProbe([&] {
        ++probes;
        return QFile::exists(childPidFile) ? ToolStop::Abort : ToolStop::None;
    });

    MessageCapture capture;
    const ToolResult result = runTool(ToolCommand::Version);

    QCOMPARE(result.exitCode, -1);
    // If the sleep alone were ended, the shell's wait would return and it would print this word.
    QVERIFY(!result.output.contains("finished"));
    QVERIFY(probes > 0);
    QCOMPARE(capture.matching("Exit with -1 from ").size(), 1);
    // The abort took effect before the time-out, unlike a stop, which has to wait for it.
    QVERIFY(capture.matching("waitForFinished()").isEmpty());
    const qint64 shell = readPid(*m_tools, "shell.pid");
    const qint64 child = readPid(*m_tools, "child.pid");
    // A process id of 0 would mean that a file was not read, and the two checks below would then
    // say nothing about the tool.
    QVERIFY(shell > 0 && child > 0);
    QTRY_VERIFY(!processAlive(shell));
    QTRY_VERIFY(!processAlive(child));
}

// A stop request lets a tool finish that is still within its time-out. The probe answers Stop from
// the first call, and the run must nevertheless end with its own exit code and full output.
void TestToolRunner::stopProbeLeavesATimelyToolAlone()
{
    commandEntry(ToolCommand::Version).program =
        m_tools->script("short.sh", "sleep 0.5; echo done");
    int probes = 0;
    setThreadToolStopProbe([&] {
        ++probes;
        return ToolStop::Stop;
    });

    MessageCapture capture;
    const ToolResult result = runTool(ToolCommand::Version);

    QCOMPARE(result.exitCode, 0);
    QCOMPARE(result.output, QStringLiteral("done\n"));
    // Shows that the runner did ask during the half second; without a call the test would pass for
    // the wrong reason.
    QVERIFY(probes > 0);
    QVERIFY(capture.matching("Exit with").isEmpty());
}

// The same answer as in the test above, but with a tool that outlasts its 300 ms. The log order
// shows the rule: first the time-out is reported, then the stop is obeyed.
void TestToolRunner::stopProbeEndsAnOverdueTool()
{
    setToolTimeoutMs(300);
    commandEntry(ToolCommand::Version).program =
        m_tools->script("hang.sh", "printf 'working'; sleep 60 & echo $! > " +
                                       m_tools->file("child.pid").toUtf8() + "; wait");
    setThreadToolStopProbe([] { return ToolStop::Stop; });

    MessageCapture capture;
    const ToolResult result = runTool(ToolCommand::Version);

    QCOMPARE(result.exitCode, -1);
    // Text printed before the end is kept, even though the exit code is -1.
    QCOMPARE(result.output, QStringLiteral("working"));
    const QStringList lines = capture.texts(QtInfoMsg);
    QCOMPARE(lines.size(), 4);
    QVERIFY(lines.at(1).startsWith("waitForFinished(): Process did not finish in time"));
    QCOMPARE(lines.at(2), QStringLiteral("will wait again, forever"));
    QVERIFY(lines.at(3).startsWith("Exit with -1 from "));
    QTRY_VERIFY(!processAlive(readPid(*m_tools, "child.pid")));
}

// The command table is shared by all threads, the probe is not. The worker runs the same script
// without seeing the abort that this thread has set.
void TestToolRunner::probeBelongsToTheCallingThread()
{
    const QString program = m_tools->script("short.sh", "sleep 0.3; echo done");
    commandEntry(ToolCommand::Version).program = program;
    setThreadToolStopProbe([] { return ToolStop::Abort; });

    ToolResult other;
    std::thread worker([&] { other = runTool(ToolCommand::Version); });
    // The result is written by the worker, so it may be read only after the join.
    worker.join();
    QCOMPARE(other.exitCode, 0);
    QCOMPARE(other.output, QStringLiteral("done\n"));

    // The counterpart on this thread: the probe was in force all along, so the worker's success
    // was not due to a probe without effect.
    QCOMPARE(runTool(ToolCommand::Version).exitCode, -1);
}

// Descriptors the process holds open now.
static int openDescriptors()
{
    // The entries are links to pipes, sockets and devices as well as files, and QDir leaves many
    // of these out without the System flag. Reading the directory opens a descriptor too, but that
    // happens in each count and cancels out.
    return QDir(QStringLiteral("/proc/self/fd"))
        .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System)
        .size();
}

void TestToolRunner::runsLeaveNoDescriptorBehind()
{
    if (!QDir(QStringLiteral("/proc/self/fd")).exists())
        QSKIP("no /proc/self/fd");
    // Writes to both streams, so that the pipes of standard output and standard error are both in
    // use during every counted run.
    commandEntry(ToolCommand::Version).program =
        m_tools->script("both.sh", "echo out; echo err >&2");
    // The first run of a thread may keep what every run of that thread shares.
    QCOMPARE(runTool(ToolCommand::Version).exitCode, 0);
    // Taken after the first run, so that what this thread keeps for later runs is already part of
    // the count.
    const int before = openDescriptors();
    for (int i = 0; i < 10; ++i) {
        wakeToolRuns(); // a wake-up while nothing runs is harmless
        const ToolResult result = runTool(ToolCommand::Version);
        QCOMPARE(result.exitCode, 0);
        QCOMPARE(result.output, QStringLiteral("out\n"));
    }
    // Ten runs lie between the counts, so a single descriptor lost per run would show as a
    // difference of ten.
    QCOMPARE(openDescriptors(), before);

    // A thread's own share goes with the thread.
    std::thread other([] {
        // Two runs, so that the thread both sets up its own share and uses it again before it
        // ends.
        runTool(ToolCommand::Version);
        runTool(ToolCommand::Version);
    });
    other.join();
    QCOMPARE(openDescriptors(), before);
}

void TestToolRunner::standardErrorIsKeptApart_data()
{
    QTest::addColumn<ToolCommand>("command");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QStringList>("infoLines"); // after the start line; %1 = program, arguments

    // With a code other than 0, standard error is appended to the exit line, so output and cause
    // can be read together.
    QTest::newRow("a failing run shows standard error on its exit line")
        << ToolCommand::Version
        << QByteArray("echo 'Cannot open DFU device 0483:df11' >&2; printf 'listing'; exit 74")
        << 74
        << QStringList{"Exit with 74 from %1 returned: \"listing\" Standard error: \"Cannot "
                       "open DFU device 0483:df11\\n\""};
    QTest::newRow("a good run logs standard error on a line of its own")
        << ToolCommand::Version << QByteArray("echo 'Warning: no suffix' >&2; echo done") << 0
        << QStringList{"Standard error of %1 printed: \"Warning: no suffix\\n\""};
    // Nothing is logged here, but the test still demands the text in errorOutput, so a caller can
    // see it.
    QTest::newRow("a good listing keeps standard error out of the log")
        << ToolCommand::List << QByteArray("echo 'Cannot open DFU device' >&2") << 0
        << QStringList();
    QTest::newRow("standard error ends before a NUL byte")
        << ToolCommand::Version << QByteArray("printf 'a\\000b' >&2; exit 2") << 2
        << QStringList{"Exit with 2 from %1 returned: \"\" Standard error: \"a\""};
}

void TestToolRunner::standardErrorIsKeptApart()
{
    QFETCH(ToolCommand, command);
    QFETCH(QByteArray, body);
    QFETCH(int, exitCode);
    QFETCH(QStringList, infoLines);

    m_tools->script("dfu-util", body);
    toolDirectory = m_tools->path();
    MessageCapture capture;
    const ToolResult result = runTool(command);

    QCOMPARE(result.exitCode, exitCode);
    // Has to come before the next check: every string contains the empty string, so an empty
    // errorOutput would make that one fail with a misleading message.
    QVERIFY(!result.errorOutput.isEmpty());
    QVERIFY(!result.output.contains(result.errorOutput));
    QVERIFY(!result.errorOutput.contains("listing") && !result.errorOutput.contains("done"));
    // The arguments as ("a", "b"), with both Qt 5 and Qt 6.
    QStringList quoted;
    for (const QString& argument : commandTable().value(command).arguments)
        quoted << debugText(argument);
    // For the version command this gives the quoted program path followed by ("-V"), which then
    // takes the place of %1 in the expected lines.
    const QString runText = debugText(m_tools->file("dfu-util")) + " (" + quoted.join(", ") + ")";
    QStringList expected;
    for (const QString& line : infoLines)
        expected << line.arg(runText);
    QStringList lines = capture.texts(QtInfoMsg);
    // A listing has no start line, and removing the first entry of an empty list is not allowed.
    if (command != ToolCommand::List)
        lines.removeFirst(); // the start line
    QCOMPARE(lines, expected);
}

void TestToolRunner::firmwareWriteIsNeverEnded_data()
{
    QTest::addColumn<ToolStop>("request");
    QTest::addColumn<int>("timeoutMs");
    // The long limit keeps the time-out out of the first row, so that the abort alone is tested.
    // The short one in the second row makes the write overdue almost at once, as a stop needs.
    QTest::newRow("an abort during the write") << ToolStop::Abort << 30000;
    QTest::newRow("a stop after the write's time-out") << ToolStop::Stop << 100;
}

void TestToolRunner::firmwareWriteIsNeverEnded()
{
    QFETCH(ToolStop, request);
    QFETCH(int, timeoutMs);

    // Writes in steps; each step waits until the runner has been asked to end it.
    const QByteArray asked = m_tools->file("asked").toUtf8();
    // Each block waits for the marker file, deletes it and goes on, so the write advances only
    // while the runner keeps asking its probe. A runner that stopped asking after its first
    // refusal would leave the script waiting forever.
    m_tools->script("dfu-util", "for block in 1 2 3 4; do\n"
                                "  while [ ! -e " +
                                    asked +
                                    " ]; do sleep 0.05; done\n"
                                    "  rm -f " +
                                    asked +
                                    "; echo \"block $block\"\n"
                                    "done; echo 'Download done.'; exit 0");
    toolDirectory = m_tools->path();
    setToolTimeoutMs(timeoutMs);
    MessageCapture capture;
    int probes = 0;
    // The temporary QFile creates the empty marker and closes it within the same statement. The
    // probe also reads the capture, which therefore has to be declared before it.
    setThreadToolStopProbe([&] {
        ++probes;
        // A stop ends only an overdue run: ask for it once the run is overdue.
        if (request == ToolStop::Abort || !capture.matching("will wait again").isEmpty())
            QFile(QString::fromUtf8(asked)).open(QIODevice::WriteOnly);
        return request;
    });

    const ToolResult result = runTool(ToolCommand::DownloadFw, {"/w/firmware.bin"});

    QCOMPARE(result.exitCode, 0);
    QCOMPARE(result.output, QStringLiteral("block 1\nblock 2\nblock 3\nblock 4\nDownload done.\n"));
    // Every one of the four blocks uses up a marker, and one call of the probe creates at most
    // one.
    QVERIFY(probes >= 4);
    QVERIFY(capture.matching("Exit with").isEmpty());
    // The refusal is logged once, however often the probe repeats its request.
    QCOMPARE(capture.matching("A firmware write is never ended early").size(), 1);
}

void TestToolRunner::toolSurvivesAClosedOutputPipe()
{
    // The tool leaves a process behind that goes on writing to the output pipe after
    // the run has ended and the runner has closed its end, as after the program's death.
    const QByteArray dir = m_tools->path().toUtf8();
    // The background part waits for the file "closed", writes 20 lines to the output pipe and then
    // leaves its result. Writing to a pipe without a reader raises SIGPIPE, which by default ends
    // the writer, so the result file shows that the tool outlived it. Field 5 of the stat file is
    // the process group, noted for the last check.
    commandEntry(ToolCommand::DownloadFw).program = m_tools->script(
        "writer.sh", "cut -d' ' -f5 /proc/$$/stat > " + dir +
                         "/group\n"
                         "echo $$ > " +
                         dir +
                         "/pid\n"
                         "( while [ ! -e " +
                         dir +
                         "/closed ]; do sleep 0.05; done\n"
                         "  i=0; while [ $i -lt 20 ]; do echo progress; i=$((i+1)); done\n"
                         "  echo survived > " +
                         dir +
                         "/result ) &\n"
                         "echo started");
    // The background part still holds the output pipe open and waits for a file that is created
    // after this call. Returning at all therefore means that the runner goes by the tool's exit
    // and not by the end of the pipe.
    const ToolResult result = runTool(ToolCommand::DownloadFw, {"/w/firmware.bin"});
    QCOMPARE(result.exitCode, 0);
    QVERIFY(m_tools->writeFile("closed", ""));

    QTRY_COMPARE_WITH_TIMEOUT(m_tools->readFile("result"), QByteArray("survived\n"), 10000);
    // In a process group of its own: a terminal's Ctrl+C for this program does not reach it.
    QCOMPARE(readPid(*m_tools, "group"), readPid(*m_tools, "pid"));
}

void TestToolRunner::progressOfRecordedRuns_data()
{
    QTest::addColumn<QString>("recording");
    QTest::addColumn<Phases>("phases"); // in order, each from 0 % to 100 % by 4 %

    QTest::newRow("a write erases, then downloads")
        << "dfu-util-0.11-write.stdout" << Phases{TransferPhase::Erase, TransferPhase::Write};
    QTest::newRow("a read-back uploads")
        << "dfu-util-0.11-readback.stdout" << Phases{TransferPhase::Read};
}

void TestToolRunner::progressOfRecordedRuns()
{
    QFETCH(QString, recording);
    QFETCH(Phases, phases);
    const QByteArray output = recorded(recording);
    QVERIFY(!output.isEmpty());

    // Steps of 4 from 0 to 100 are 26 reports per phase: 52 for the write, which has two phases,
    // and 26 for the read-back. A percentage that is reported twice or left out breaks the
    // comparison.
    QVector<QPair<TransferPhase, int>> expected;
    for (const TransferPhase phase : phases)
        for (int percent = 0; percent <= 100; percent += 4)
            expected.append({phase, percent});

    // Whatever the chunks the pipe delivers, the reports are the same.
    for (const int chunk : {1, 7, 100, 4096, int(output.size())}) {
        // A parser carries an unfinished piece of text over to the next call, so every chunk size
        // needs a new one. With chunks of one byte, each word and number arrives in pieces.
        ToolProgressParser parser;
        QVector<QPair<TransferPhase, int>> reports;
        for (int at = 0; at < output.size(); at += chunk)
            reports += parser.feed(output.mid(at, chunk));
        QCOMPARE(reports, expected);
    }
}

void TestToolRunner::progressReachesTheSinkWhileTheToolRuns()
{
    // The stand-in prints the recorded write up to the middle of the download and
    // then waits until the sink has seen a download report before it prints the rest.
    const QByteArray output = recorded("dfu-util-0.11-write.stdout");
    // The bar has 25 places of 4 % each, so the first match with twelve signs is the 48 % line.
    // The first part ends just before it, and its last report is 44 %, the value the sink below
    // waits for.
    const int middle = output.indexOf("Download\t[============");
    QVERIFY(middle > 0);
    QVERIFY(m_tools->writeFile("first", output.left(middle)));
    QVERIFY(m_tools->writeFile("rest", output.mid(middle)));
    const QByteArray dir = m_tools->path().toUtf8();
    // The loop gives up after 200 turns of 0.05 s, about 10 s, and prints a message. A runner that
    // delivers reports only at the end thus fails the test instead of hanging it.
    m_tools->script("dfu-util", "cat " + dir +
                                    "/first\n"
                                    "i=0; while [ ! -e " +
                                    dir +
                                    "/seen ] && [ $i -lt 200 ]; do\n"
                                    "  sleep 0.05; i=$((i+1)); done\n"
                                    "[ -e " +
                                    dir +
                                    "/seen ] || echo 'not seen in time'\n"
                                    "cat " +
                                    dir + "/rest");
    toolDirectory = m_tools->path();
    QVector<QPair<TransferPhase, int>> reports;
    setThreadToolProgressSink([&](TransferPhase phase, int percent) {
        reports.append({phase, percent});
        // Creating the file lets the script go on, so the rest of the output exists only if this
        // report came during the run.
        if (phase == TransferPhase::Write && percent == 44)
            m_tools->writeFile("seen", "");
    });

    const ToolResult result = runTool(ToolCommand::DownloadFw, {"/w/firmware.bin"});

    QCOMPARE(result.exitCode, 0);
    QVERIFY2(!result.output.contains("not seen in time"), "reports came only at the end");
    // Reading the progress must not take anything out of the output: it stays equal to the
    // recording, byte for byte.
    QCOMPARE(result.output.toUtf8(), output);
    QCOMPARE(reports.size(), 2 * 26);
    QCOMPARE(reports.last(), (QPair<TransferPhase, int>(TransferPhase::Write, 100)));
}

// A main function without a GUI application, so the tests need no display. The .moc include after
// it is required because the class with Q_OBJECT is defined in a source file.
QTEST_GUILESS_MAIN(TestToolRunner)
#include "tst_toolrunner.moc"
