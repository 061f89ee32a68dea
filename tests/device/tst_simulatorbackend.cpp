#include "device/simulatorbackend.h"

#include "device/toolrunner.h"
#include "messagecapture.h"
#include "standintools.h"

#include <QDir>
#include <QtTest>

#include <unistd.h>

// Lets ToolCommand be a column type for addColumn() and QFETCH; the macro has to stand outside any
// namespace and before the first use.
Q_DECLARE_METATYPE(ToolCommand)

class TestSimulatorBackend : public QObject
{
    Q_OBJECT

private slots:
    void scriptLiesInTheBuildTree();
    void scriptIsFoundOnlyInATrustedBuildTree_data();
    void scriptIsFoundOnlyInATrustedBuildTree();
    void rowsStartTheScript_data();
    void rowsStartTheScript();
    void fastProgressAndRepeatedRewrite_data();
    void fastProgressAndRepeatedRewrite();
    void setupPreparedConfig_data();
    void setupPreparedConfig();
};

// Both sides go through cleanPath(), so that different spellings of one path, for example with
// "..", do not count as a difference.
void TestSimulatorBackend::scriptLiesInTheBuildTree()
{
    QCOMPARE(QDir::cleanPath(simulatorDirectory()),
             QDir::cleanPath(QStringLiteral(KELVARO_BINARY_DIR "/simulator")));
    QVERIFY(QDir::isAbsolutePath(simulatorDirectory()));
    QCOMPARE(simulatorPath("x.sh"), simulatorDirectory() + "/x.sh");
}

// Nothing of the build is compiled into the program: it looks for the build tree beside itself,
// and an installed program, or a tree someone else could have made, has no simulator.
void TestSimulatorBackend::scriptIsFoundOnlyInATrustedBuildTree_data()
{
    QTest::addColumn<QString>("programDir"); // below the fixture's root
    QTest::addColumn<QStringList>("files");  // made below the root; "+x": executable
    QTest::addColumn<QString>("unsafe");     // "world-writable", "foreign" or empty
    QTest::addColumn<QString>("found");      // below the root; empty: none

    // The complete tree that the search accepts. The rows that expect no simulator change one
    // thing about it or about the place the search starts from.
    const QStringList buildTree{"build/CMakeCache.txt", "build/simulator/dfu-util_simulator.sh+x"};
    QTest::newRow("the program in <build>/src finds <build>/simulator")
        << "build/src" << buildTree << ""
        << "build/simulator";
    QTest::newRow("a test in <build>/tests/<area> finds it two levels up")
        << "build/tests/device" << buildTree << ""
        << "build/simulator";
    // From build/tools/bench/deeper the build directory is three steps up, one more than in the
    // row before, and the complete tree is not found.
    QTest::newRow("three levels up is not searched")
        << "build/tools/bench/deeper" << buildTree << ""
        << "";
    // The script lies just where a search one level up would look, but there is no CMakeCache.txt
    // beside the simulator directory.
    QTest::newRow("an installed program (<prefix>/bin, no build beside it) has none")
        << "usr/bin" << QStringList{"usr/simulator/dfu-util_simulator.sh+x"} << ""
        << "";
    // The same files as in buildTree, but without the "+x" mark the script is created without
    // execute permission.
    QTest::newRow("a script that cannot run is no simulator")
        << "build/src"
        << QStringList{"build/CMakeCache.txt", "build/simulator/dfu-util_simulator.sh"} << ""
        << "";
    QTest::newRow("a simulator directory anyone may write to is refused")
        << "build/src" << buildTree << "world-writable"
        << "";
    QTest::newRow("a build tree of another user is refused")
        << "build/src" << buildTree << "foreign"
        << "";
}

// Builds the row's tree in a temporary directory, applies the unsafe condition afterwards and then
// starts the search from programDir. The order matters, since the files have to exist before their
// owner or permissions can be changed.
void TestSimulatorBackend::scriptIsFoundOnlyInATrustedBuildTree()
{
    QFETCH(QString, programDir);
    QFETCH(QStringList, files);
    QFETCH(QString, unsafe);
    QFETCH(QString, found);

    QTemporaryDir root;
    QVERIFY(root.isValid());
    QVERIFY(QDir(root.path()).mkpath(programDir));
    // Taken by value because the "+x" mark is cut off before the name is used as a path.
    for (QString file : files) {
        const bool executable = file.endsWith("+x");
        file.remove("+x");
        const QString path = root.filePath(file);
        QVERIFY(QDir().mkpath(QFileInfo(path).path()));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("#!/bin/sh\n");
        // Closing writes out the buffered line, so the script is complete before the search looks
        // at it.
        f.close();
        if (executable)
            QVERIFY(f.setPermissions(f.permissions() | QFileDevice::ExeOwner));
    }
    const QString simulator = root.filePath("build/simulator");
    if (unsafe == "world-writable") {
        // QFile changes the permissions of a directory by its path as well. The bit is added to
        // the existing ones, so being writable by others is the only difference from the accepted
        // tree.
        QFile dir(simulator);
        QVERIFY(dir.setPermissions(dir.permissions() | QFileDevice::WriteOther));
    } else if (unsafe == "foreign") {
        // Handing the tree to another user needs root.
        const QByteArray script = QFile::encodeName(simulator + "/dfu-util_simulator.sh");
        // Only the script changes its owner; the directories stay with the user running the test.
        // Without the right to do so only this row is skipped.
        if (::chown(script.constData(), 65534, 65534) != 0)
            QSKIP("Needs the right to give a file to another user (root)");
    }

    // The search answers with the canonical path, so the expectation has its links resolved too;
    // otherwise a temporary directory reached through a link would fail. An empty text stands for
    // nothing found.
    const QString expected =
        found.isEmpty() ? QString() : QFileInfo(root.filePath(found)).canonicalFilePath();
    QCOMPARE(findSimulatorDirectory(root.filePath(programDir)), expected);
}

// Every row has the same build: the option, the word that names the command for the script, then
// the arguments dfu-util itself would get.
void TestSimulatorBackend::rowsStartTheScript_data()
{
    QTest::addColumn<ToolCommand>("command");
    QTest::addColumn<QStringList>("arguments");

    QTest::newRow("listing") << ToolCommand::List
                             << QStringList{"--dfu-util-command", "list", "-d", "0483", "-l"};
    QTest::newRow("version") << ToolCommand::Version
                             << QStringList{"--dfu-util-command", "version", "-V"};
    QTest::newRow("OTP read")
        << ToolCommand::UploadOtp
        << QStringList{"--dfu-util-command", "upload_OTP", "-d", "0483", "-a", "2", "-s",
                       "0x1FFF7800:512",     "-U"};
    QTest::newRow("FW info read")
        << ToolCommand::UploadFwInfo
        << QStringList{"--dfu-util-command", "upload_FW", "-d", "0483", "-a", "0", "-s",
                       "0x08000000:2048",    "-U"};
    // The word alone does not tell this read from the FW info read; the script can see the
    // difference only in the -s argument.
    QTest::newRow("firmware read-back shares the upload_FW word")
        << ToolCommand::UploadFw
        << QStringList{"--dfu-util-command", "upload_FW", "-d", "0483", "-a", "0"};
    QTest::newRow("firmware write")
        << ToolCommand::DownloadFw
        << QStringList{"--dfu-util-command", "download_FW", "-d", "0483", "-a", "0", "-s",
                       "0x08000000:leave",   "-D"};
    // The name of the configuration is not part of the row; it follows as a further argument when
    // the command is run.
    QTest::newRow("prepared configuration has only the command word")
        << ToolCommand::SetupPreparedConfig
        << QStringList{"--dfu-util-command", "setup_prepared_config"};
}

void TestSimulatorBackend::rowsStartTheScript()
{
    QFETCH(ToolCommand, command);
    QFETCH(QStringList, arguments);

    ToolRunnerStateGuard guard;
    useSimulatorCommands(false);
    // One entry for each of the seven commands listed above; a new ToolCommand needs a row there
    // and a new count here.
    QCOMPARE(commandTable().size(), 7);
    QCOMPARE(commandEntry(command).program, simulatorPath("dfu-util_simulator.sh"));
    QCOMPARE(commandEntry(command).arguments, arguments);
}

// WORD is a placeholder that the test replaces with the command word of each table row, so one
// head serves all commands.
void TestSimulatorBackend::fastProgressAndRepeatedRewrite_data()
{
    QTest::addColumn<bool>("fast");
    QTest::addColumn<int>("calls");
    QTest::addColumn<QStringList>("head");

    QTest::newRow("fast progress is the third argument of every row")
        << true << 1 << QStringList{"--dfu-util-command", "WORD", "--fast-progress"};
    QTest::newRow("without fast progress the original arguments follow the word")
        << false << 1 << QStringList{"--dfu-util-command", "WORD"};
    // useSimulatorCommands() does not notice that a row has been rewritten already, so it must be
    // called once per table state.
    QTest::newRow("a second rewrite prefixes the word twice")
        << false << 2 << QStringList{"--dfu-util-command", "WORD", "--dfu-util-command", "WORD"};
}

void TestSimulatorBackend::fastProgressAndRepeatedRewrite()
{
    QFETCH(bool, fast);
    QFETCH(int, calls);
    QFETCH(QStringList, head);

    ToolRunnerStateGuard guard;
    // A copy made before the rewrite; later changes to the table do not reach it, and it supplies
    // the arguments expected after the head.
    const QMap<ToolCommand, ToolCommandEntry> original = commandTable();
    for (int i = 0; i < calls; ++i)
        useSimulatorCommands(fast);

    for (auto it = original.cbegin(); it != original.cend(); ++it) {
        const QStringList arguments = commandTable().value(it.key()).arguments;
        // The word stands at index 1 in all three cases. It is read from the result, so this test
        // checks the layout, while rowsStartTheScript() checks the words themselves.
        const QString word = arguments.value(1);
        QVERIFY(!word.isEmpty());
        QStringList expected = head;
        expected.replaceInStrings("WORD", word);
        // With fast progress the listing becomes --dfu-util-command, list, --fast-progress, -d,
        // 0483, -l: three items of head, then the original three.
        QCOMPARE(arguments, expected + it.value().arguments);
    }
}

void TestSimulatorBackend::setupPreparedConfig_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QStringList>("logged");
    QTest::newRow("a known configuration logs nothing") << 0 << QStringList();
    QTest::newRow("a failing configuration logs its name and code")
        << 2 << QStringList{"Failed to setup simulation config  \"two_units\" with code 2"};
}

void TestSimulatorBackend::setupPreparedConfig()
{
    QFETCH(int, code);
    QFETCH(QStringList, logged);

    ToolRunnerStateGuard guard;
    StandInTools tools;
    // Must come before the program is replaced, because the rewrite sets the program of the row to
    // the simulator script.
    useSimulatorCommands(false);
    // The rewritten row with the script replaced by a stand-in that checks its arguments.
    commandEntry(ToolCommand::SetupPreparedConfig).program = tools.script(
        "sim.sh", "[ \"$*\" = \"--dfu-util-command setup_prepared_config two_units\" ] || exit 9\n"
                  "exit " +
                      QByteArray::number(code));

    MessageCapture capture;
    QCOMPARE(::setupPreparedConfig("two_units"), code);
    QCOMPARE(capture.matching("Failed to setup"), logged);
}

QTEST_GUILESS_MAIN(TestSimulatorBackend)
#include "tst_simulatorbackend.moc"
