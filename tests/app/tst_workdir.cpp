/*
 * Checks the temporary directory into which the carried files are unpacked: its name and place,
 * the copies made in it, its creation on first use and its removal when the process ends. The
 * directory lives as long as its process, so creation and removal are observed from outside: this
 * binary starts itself again with a --child argument, main() handles that before any test runs,
 * and the child reports its directory on standard output. The in-process tests share one directory
 * and empty it after each run. One further test starts the real program under conditions in which
 * the directory cannot be made or filled.
 */
#include "base/workdir.h"

#include "messagecapture.h"
#include "modelfixture.h"
#include "tmpfsmount.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QtTest>

#include <cstdio>

#include <unistd.h>

namespace {
// An unreadable file and an empty one both give an empty result, so a caller that compares two
// files must first make sure that one of them has content.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

// Deletes the unpacked files but keeps the directory, which the following tests go on using. An
// empty name is skipped because its path would name the directory itself. Files that were not
// unpacked make remove() return false, which does not matter here.
void removeExtracted()
{
    for (const QString& name : workdir::fileNames)
        if (!name.isEmpty())
            QFile::remove(workdir::path(name));
}
} // namespace

class TestWorkdir : public QObject
{
    Q_OBJECT

private slots:
    // Runs after each test function and data row, also after a failed one. Extraction does not
    // overwrite, so a firmware.dfu left here would make the next extraction of it fail.
    void cleanup() { removeExtracted(); }

    // A child process reports what its private TMPDIR holds before and after the first use.
    void directoryIsCreatedOnFirstUse()
    {
        QTemporaryDir tmp;
        QVERIFY(tmp.isValid());
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // On Unix QDir::tempPath() follows TMPDIR, so the child sees an empty directory of its own
        // in which anything new must come from it.
        env.insert("TMPDIR", tmp.path());
        child.setProcessEnvironment(env);
        child.start(QCoreApplication::applicationFilePath(), {"--child-first-use"});
        QVERIFY(child.waitForFinished(10000));
        QCOMPARE(child.exitCode(), 0);
        const QStringList lines =
            QString::fromLocal8Bit(child.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 2);
        // Nothing may follow the colon: starting the process and asking for the temporary path
        // must not create the directory yet.
        QCOMPARE(lines.at(0), QString("before:"));
        // The anchors allow exactly one entry, since the child would list a second one after a
        // space. The six characters take the place of the XXXXXX in the name's template.
        QVERIFY2(
            QRegularExpression("^after: upgrade_[A-Za-z0-9]{6}$").match(lines.at(1)).hasMatch(),
            qPrintable(lines.at(1)));
        // The child has ended by now, so this shows that it removed its directory as well.
        QCOMPARE(QDir(tmp.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
                 QStringList());
    }

    void directoryLiesUnderTheTemporaryPath()
    {
        QVERIFY(workdir::tempDir().isValid());
        const QFileInfo dir(workdir::tempDir().path());
        QVERIFY(dir.isDir());
        // For a QFileInfo, absolutePath() is the parent without the last name, so this compares
        // the place and the next check the name.
        QCOMPARE(dir.absolutePath(), QFileInfo(QDir::tempPath()).absoluteFilePath());
        QVERIFY(QRegularExpression("^upgrade_[A-Za-z0-9]{6}$").match(dir.fileName()).hasMatch());
    }

    void pathsAreBuiltFromTheDirectory()
    {
        const QString dir = workdir::tempDir().path();
        QCOMPARE(workdir::path("uploaded_OTP.bin"), dir + "/uploaded_OTP.bin");
        QCOMPARE(workdir::dfuUtilPath(), workdir::path(workdir::dfuUtilExe));
        // The number has to change together with the list of names. The line after it checks that
        // an enum value still leads to its own file name, as a shift between the two would unpack
        // or read the wrong file.
        QCOMPARE(workdir::fileNames.size(), 6);
        QCOMPARE(workdir::fileNames.value(workdir::uploaded_FW_info), workdir::uploadedFwInfo);
    }

    void extractionCopiesTheResourcesInOrder()
    {
        MessageCapture capture;
        QVERIFY(extractPayload({workdir::firmware_dfu, workdir::firmware_bin, workdir::dfu_util},
                               true));

        // The messages must follow the order in which the files were requested. The text
        // "Extracted " ends in a space and QDebug adds another, hence two spaces, and it puts
        // quotes around a QString.
        QCOMPARE(capture.texts(QtDebugMsg),
                 (QStringList{"Extracted  \"firmware.dfu\"", "Extracted  \"firmware.bin\"",
                              "Extracted  \"" + workdir::dfuUtilExe + "\""}));
        for (const QString& name :
             {workdir::firmwareDfu, workdir::firmwareBin, workdir::dfuUtilExe}) {
            const QByteArray resource = readAll(":resources/" + name);
            // Without this check a resource that cannot be read and a copy that does not exist
            // would both read as empty and compare as equal.
            QVERIFY2(!resource.isEmpty(), qPrintable(name));
            QCOMPARE(readAll(workdir::path(name)), resource);
        }
        // These sizes belong to the embedded firmware and must be updated with it. The .dfu file
        // is 309 bytes longer than the .bin file, so a mix-up of the two would show here.
        QCOMPARE(QFileInfo(workdir::path(workdir::firmwareBin)).size(), 733656);
        QCOMPARE(QFileInfo(workdir::path(workdir::firmwareDfu)).size(), 733965);
    }

    void aFailedCopyIsReportedAndTheOthersAreStillCopied_data()
    {
        QTest::addColumn<bool>("strict");
        QTest::addColumn<bool>("result");
        // Strictness changes just the return value: both rows expect the same message and the same
        // files.
        QTest::newRow("strict extraction reports the failure") << true << false;
        QTest::newRow("lenient extraction still returns true") << false << true;
    }

    void aFailedCopyIsReportedAndTheOthersAreStillCopied()
    {
        QFETCH(bool, strict);
        QFETCH(bool, result);
        // An existing file is never overwritten, so its copy fails.
        QFile blocker(workdir::path(workdir::firmwareDfu));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.write("old");
        // Closing writes the three bytes to disk before the extraction meets the file.
        blocker.close();

        MessageCapture capture;
        // The blocked file is requested first, so finding firmware.bin afterwards proves that the
        // failure did not stop the rest.
        QCOMPARE(extractPayload({workdir::firmware_dfu, workdir::firmware_bin}, strict), result);
        QCOMPARE(capture.texts(QtInfoMsg), QStringList{"Failed to extract  \"firmware.dfu\""});
        QCOMPARE(readAll(workdir::path(workdir::firmwareDfu)), QByteArray("old"));
        QVERIFY(QFileInfo::exists(workdir::path(workdir::firmwareBin)));
    }

    void makeExecutableAddsTheThreeExecuteBits()
    {
        QVERIFY(extractPayload({workdir::dfu_util}, true));
        const QString tool = workdir::dfuUtilPath();
        // The capture starts after the extraction, whose own debug message would otherwise be part
        // of the comparison.
        MessageCapture capture;
        QVERIFY(makeExecutable(tool));
        const QFile::Permissions p = QFileInfo(tool).permissions();
        QVERIFY(p & QFile::ExeUser);
        QVERIFY(p & QFile::ExeGroup);
        QVERIFY(p & QFile::ExeOther);
        QCOMPARE(capture.texts(QtDebugMsg),
                 QStringList{"Changing file permissions to make it executable: \"" + tool + "\""});

        // Running the tool shows that the permission bits are enough in practice and that the
        // unpacked file is a working program for this system.
        QProcess run;
        run.start(tool, {"-V"});
        QVERIFY(run.waitForFinished(10000));
        QCOMPARE(run.exitCode(), 0);
        QVERIFY(run.readAllStandardOutput().startsWith("dfu-util "));
    }

    void makeExecutableOfAMissingFileWarns()
    {
        MessageCapture capture;
        const QString missing = workdir::path("no-such-file");
        QVERIFY(!makeExecutable(missing));
        QCOMPARE(
            capture.texts(QtWarningMsg),
            QStringList{"Failed to mark file (doesn't exist) as executable: \"" + missing + "\""});
    }

    // A child process of this test binary reports its directory and exits;
    // the directory must be gone afterwards, also after an extraction.
    void directoryIsRemovedWhenTheProcessEnds()
    {
        const QStringList first = runChild({});
        const QStringList second = runChild({});
        // runChild() returns an empty list if the child did not finish, so the sizes are checked
        // before first() is used.
        QCOMPARE(first.size(), 1);
        QCOMPARE(second.size(), 1);
        QVERIFY(first.first() != second.first());
        QVERIFY(!QFileInfo::exists(first.first()));
        QVERIFY(!QFileInfo::exists(second.first()));
    }

    void twoProcessesAtOnceUseTwoDirectories()
    {
        QProcess a, b;
        // Both children are started before either is read, so that their lifetimes overlap. In
        // this mode a child prints its directory and then waits for input.
        for (QProcess* p : {&a, &b}) {
            p->setProcessEnvironment(childEnvironment({}));
            p->start(QCoreApplication::applicationFilePath(), {"--child-hold"});
        }
        // The line arrives after the child has finished extracting, so firmware.bin can be looked
        // for without a further wait.
        QVERIFY(a.waitForReadyRead(10000));
        QVERIFY(b.waitForReadyRead(10000));
        const QString dirA = QString::fromLocal8Bit(a.readLine()).trimmed();
        const QString dirB = QString::fromLocal8Bit(b.readLine()).trimmed();
        QVERIFY(dirA != dirB);
        QVERIFY(QFileInfo::exists(dirA + "/firmware.bin"));
        QVERIFY(QFileInfo::exists(dirB + "/firmware.bin"));
        // A newline ends each child's wait on standard input and lets it exit, after which its
        // directory must be gone.
        a.write("\n");
        b.write("\n");
        QVERIFY(a.waitForFinished(10000));
        QVERIFY(b.waitForFinished(10000));
        QVERIFY(!QFileInfo::exists(dirA));
        QVERIFY(!QFileInfo::exists(dirB));
    }

    void anUnwritableTemporaryPathIsReported()
    {
        QProcess child;
        QProcessEnvironment env = childEnvironment({});
        // /proc refuses new directories, even to root.
        env.insert("TMPDIR", "/proc");
        child.setProcessEnvironment(env);
        child.start(QCoreApplication::applicationFilePath(), {"--child-extract"});
        QVERIFY(child.waitForFinished(10000));
        // A child in this mode returns 0 even if the extraction failed, so the status shows that
        // it ended in order and the failure itself is read from standard error.
        QCOMPARE(child.exitCode(), 0);
        const QString err = QString::fromLocal8Bit(child.readAllStandardError());
        QVERIFY2(err.contains("Failed to create temporary directory: \""), qPrintable(err));
    }

    // The program itself, started with a working directory that cannot be made or filled,
    // ends at start-up with a fatal message naming the directory and the reason. It never
    // falls back to a dfu-util from PATH (a stand-in there would leave a mark) and leaves
    // nothing behind.
    void startUpEndsWhenTheDirectoryCannotBeMadeOrFilled_data()
    {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QString>("directory"); // as named in the message; %1 = TMPDIR
        QTest::addColumn<QString>("reason");
        // If the directory cannot be created, the message names the template with its XXXXXX still
        // in place, so the whole quoted path can be expected.
        QTest::newRow("TMPDIR names a missing directory") << "missing"
                                                          << "\"%1/upgrade_XXXXXX\""
                                                          << "No such file or directory";
        QTest::newRow("TMPDIR names a file") << "file"
                                             << "\"%1/upgrade_XXXXXX\""
                                             << "Not a directory";
        QTest::newRow("TMPDIR is not writable for the user") << "unwritable"
                                                             << "\"%1/upgrade_XXXXXX\""
                                                             << "Permission denied";
        QTest::newRow("TMPDIR lies on a read-only file system") << "read-only mount"
                                                                << "\"%1/upgrade_XXXXXX\""
                                                                << "Read-only file system";
        // Here the directory exists and has its random name, which the test cannot know, so the
        // expected path stops after "upgrade_" and has no closing quote.
        QTest::newRow("TMPDIR has no space for the payload")
            << "full mount"
            << "\"%1/upgrade_"
            << "firmware.dfu: No space left on device";
        QTest::newRow("a file-size limit stops the payload half-way")
            << "size limit"
            << "\"%1/upgrade_"
            << "firmware.dfu: File too large";
    }

    void startUpEndsWhenTheDirectoryCannotBeMadeOrFilled()
    {
        QFETCH(QString, setup);
        QFETCH(QString, directory);
        QFETCH(QString, reason);

        QTemporaryDir scratch;
        QVERIFY(scratch.isValid());
        const QString tmpdir = scratch.path() + "/tmp";
        // Keeps the program from writing a core file should it crash; the size-limit case appends
        // to this command.
        QString limits = "ulimit -c 0";
        // Declared after the scratch directory and therefore destroyed before it; a file system
        // still mounted there would keep the directory from being deleted.
        TmpfsMount mount;
        if (setup == "missing") {
            // nothing there
        } else if (setup == "file") {
            QFile file(tmpdir);
            QVERIFY(file.open(QIODevice::WriteOnly));
        } else if (setup == "unwritable") {
            if (::geteuid() == 0)
                QSKIP("root writes into any directory");
            QVERIFY(QDir().mkpath(tmpdir));
            // The owner may enter and list the directory but not create anything in it. Permission
            // bits do not hold root back, hence the skip above.
            QVERIFY(QFile::setPermissions(tmpdir, QFile::ReadOwner | QFile::ExeOwner));
        } else if (setup == "read-only mount" || setup == "full mount") {
            QVERIFY(QDir().mkpath(tmpdir));
            // Read-only, the directory cannot be created at all. Writable, it can, but
            // firmware.dfu needs 733965 bytes and 64k gives 65536, so the failure comes while
            // filling it.
            if (!mount.mount(tmpdir, setup == "read-only mount" ? "ro,size=64k" : "size=64k"))
                QSKIP("cannot mount a small file system here (needs root)");
        } else if (setup == "size limit") {
            // An ignored signal stays ignored across exec, so the trap set in the shell also holds
            // in the program. bash counts ulimit -f in units of 1024 bytes: 64 gives 65536, well
            // below the 733965 bytes of firmware.dfu.
            QVERIFY(QDir().mkpath(tmpdir));
            // Writes beyond 64 KiB fail with EFBIG instead of ending the process.
            limits += "; trap '' XFSZ; ulimit -f 64";
        }

        // A dfu-util on PATH that leaves a mark when run.
        const QString fakeBin = scratch.path() + "/bin";
        const QString mark = scratch.path() + "/dfu-util-ran";
        QVERIFY(QDir().mkpath(fakeBin));
        QFile fake(fakeBin + "/dfu-util");
        QVERIFY(fake.open(QIODevice::WriteOnly));
        fake.write(QString("#!/bin/sh\ntouch '%1'\n").arg(mark).toLocal8Bit());
        fake.close();
        QVERIFY(fake.setPermissions(fake.permissions() | QFile::ExeOwner));

        // The program's session log stays out of the user's own.
        ModelFixture model(ModelFixture::Tool::Simulator, QString(), ModelFixture::ChildProcess);
        QVERIFY2(model.isReady(), qPrintable(model.errorText()));
        QProcess program;
        QProcessEnvironment env = model.environment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("TMPDIR", tmpdir);
        // The marking script's directory comes first, so a search for dfu-util along PATH would
        // find it before an installed one.
        env.insert("PATH", fakeBin + ":" + env.value("PATH"));
        program.setProcessEnvironment(env);
        // With bash -c the first argument after the command becomes $0 and the rest $@, so this
        // runs the program with -l. exec replaces the shell, which passes the limits on and makes
        // the observed exit status the program's own.
        program.start("/bin/bash", {"-c", limits + "; exec \"$0\" \"$@\"", KELVARO_PROGRAM, "-l"});
        QVERIFY(program.waitForFinished(30000));
        const QString err = QString::fromLocal8Bit(program.readAllStandardError());

        // Ended with status 1, never by an abort.
        QVERIFY2(program.exitStatus() == QProcess::NormalExit && program.exitCode() == 1,
                 qPrintable(err));
        // The temporary path is filled in before escaping, so its characters are taken literally.
        // The gap before the reason covers the random end of the name, and as a dot does not match
        // a newline, both must stand on the same line. Multiline mode lets that line follow other
        // output.
        const QRegularExpression fatal("^kelvaro-upgrade: Cannot (create|fill) the working "
                                       "directory " +
                                           QRegularExpression::escape(directory.arg(tmpdir)) +
                                           ".*" + QRegularExpression::escape(reason),
                                       QRegularExpression::MultilineOption);
        QVERIFY2(fatal.match(err).hasMatch(), qPrintable(err));
        // Neither a report of an execution test nor the mark may exist: start-up must end before
        // any dfu-util is run.
        QVERIFY2(!err.contains("Result of execution test"), qPrintable(err));
        QVERIFY(!QFileInfo::exists(mark));
        // Nothing left behind (the toolkit may make its runtime directory there).
        if (QFileInfo(tmpdir).isDir())
            QCOMPARE(QDir(tmpdir).entryList({"upgrade_*"}, QDir::AllEntries), QStringList());
    }

private:
    // The children inherit this process's environment, TMPDIR included, unless the caller changes
    // the copy it gets.
    static QProcessEnvironment childEnvironment(const QStringList&)
    {
        return QProcessEnvironment::systemEnvironment();
    }

    // Returns the child's output lines after it has ended, so the caller can check at once whether
    // the directory is gone. A timeout or a failed start gives an empty list.
    QStringList runChild(const QStringList&)
    {
        QProcess child;
        child.setProcessEnvironment(childEnvironment({}));
        child.start(QCoreApplication::applicationFilePath(), {"--child-extract"});
        if (!child.waitForFinished(10000))
            return {};
        return QString::fromLocal8Bit(child.readAllStandardOutput())
            .split('\n', Qt::SkipEmptyParts);
    }
};

// Child modes: extract the payload and report the directory, then exit
// (optionally waiting for a line on standard input first); or report the
// temporary path's entries before and after the directory's first use.
int main(int argc, char* argv[])
{
    // The child modes are handled before QTest::qExec(), which would take the argument for one of
    // its own options and reject it.
    if (argc == 2 && qstrcmp(argv[1], "--child-first-use") == 0) {
        QCoreApplication app(argc, argv);
        const QDir tmp(QDir::tempPath());
        // Lists the directory at the moment of the call, so the same lambda serves before and
        // after the first use.
        const auto entries = [&tmp] {
            return tmp.entryList(QDir::NoDotAndDotDot | QDir::AllEntries).join(' ');
        };
        // The space is printed only if something follows, so an empty directory gives exactly
        // "before:", as the parent expects.
        std::printf("before:%s%s\n", entries().isEmpty() ? "" : " ", qPrintable(entries()));
        // This is the first use in the process and creates the directory; anything touching it
        // earlier would spoil the "before" line. Status 1 tells the parent that creation failed.
        if (!workdir::tempDir().isValid())
            return 1;
        std::printf("after: %s\n", qPrintable(entries()));
        return 0;
    }
    if (argc == 2 &&
        (qstrcmp(argv[1], "--child-extract") == 0 || qstrcmp(argv[1], "--child-hold") == 0)) {
        QCoreApplication app(argc, argv);
        const bool ok = extractPayload({workdir::firmware_bin}, true);
        std::printf("%s\n", qPrintable(workdir::tempDir().path()));
        // Output to a pipe is buffered, so without the flush a child in hold mode would wait for
        // input while its line was still unsent, and the parent would time out.
        std::fflush(stdout);
        // Holding makes sense just after a successful extraction; after a failed one the child
        // ends without waiting.
        if (ok && qstrcmp(argv[1], "--child-hold") == 0)
            std::getchar();
        return 0;
    }
    // The application object must exist before the tests run, because they ask it for the path of
    // this binary to start the children.
    QCoreApplication app(argc, argv);
    TestWorkdir test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_workdir.moc"
