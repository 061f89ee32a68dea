#include "app/workdir.h"

#include "messagecapture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QtTest>

#include <cstdio>

namespace {
QByteArray readAll(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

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
    void cleanup() { removeExtracted(); }

    void directoryIsCreatedBeforeMainUnderTheTemporaryPath()
    {
        QVERIFY(workdir::tempDir.isValid());
        const QFileInfo dir(workdir::tempDir.path());
        QVERIFY(dir.isDir());
        QCOMPARE(dir.absolutePath(), QFileInfo(QDir::tempPath()).absoluteFilePath());
        QVERIFY(QRegularExpression("^upgrade_[A-Za-z0-9]{6}$").match(dir.fileName()).hasMatch());
    }

    void pathsAreBuiltFromTheDirectory()
    {
        const QString dir = workdir::tempDir.path();
        QCOMPARE(workdir::path("uploaded_OTP.bin"), dir + "/uploaded_OTP.bin");
        QCOMPARE(workdir::dfuUtilPath(), workdir::path(workdir::dfuUtilExe));
        QCOMPARE(workdir::fileNames.size(), 6);
        QCOMPARE(workdir::fileNames.value(workdir::uploaded_FW_info), workdir::uploadedFwInfo);
    }

    void extractionCopiesTheResourcesInOrder()
    {
        MessageCapture capture;
        QVERIFY(extractPayload({workdir::firmware_dfu, workdir::firmware_bin, workdir::dfu_util},
                               true));

        QCOMPARE(capture.texts(QtDebugMsg),
                 (QStringList{"Extracted  \"firmware.dfu\"", "Extracted  \"firmware.bin\"",
                              "Extracted  \"" + workdir::dfuUtilExe + "\""}));
        for (const QString& name : {workdir::firmwareDfu, workdir::firmwareBin, workdir::dfuUtilExe}) {
            const QByteArray resource = readAll(":resources/" + name);
            QVERIFY2(!resource.isEmpty(), qPrintable(name));
            QCOMPARE(readAll(workdir::path(name)), resource);
        }
        QCOMPARE(QFileInfo(workdir::path(workdir::firmwareBin)).size(), 733656);
        QCOMPARE(QFileInfo(workdir::path(workdir::firmwareDfu)).size(), 733965);
    }

    void aFailedCopyIsReportedAndTheOthersAreStillCopied_data()
    {
        QTest::addColumn<bool>("strict");
        QTest::addColumn<bool>("result");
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
        blocker.close();

        MessageCapture capture;
        QCOMPARE(extractPayload({workdir::firmware_dfu, workdir::firmware_bin}, strict), result);
        QCOMPARE(capture.texts(QtInfoMsg), QStringList{"Failed to extract  \"firmware.dfu\""});
        QCOMPARE(readAll(workdir::path(workdir::firmwareDfu)), QByteArray("old"));
        QVERIFY(QFileInfo::exists(workdir::path(workdir::firmwareBin)));
    }

    void makeExecutableAddsTheThreeExecuteBits()
    {
        QVERIFY(extractPayload({workdir::dfu_util}, true));
        const QString tool = workdir::dfuUtilPath();
        MessageCapture capture;
        QVERIFY(makeExecutable(tool));
        const QFile::Permissions p = QFileInfo(tool).permissions();
        QVERIFY(p & QFile::ExeUser);
        QVERIFY(p & QFile::ExeGroup);
        QVERIFY(p & QFile::ExeOther);
        QCOMPARE(capture.texts(QtDebugMsg),
                 QStringList{"Changing file permissions to make it executable: \"" + tool + "\""});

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
        QCOMPARE(capture.texts(QtWarningMsg),
                 QStringList{"Failed to mark file (doesn't exist) as executable: \"" + missing +
                             "\""});
    }

    // A child process of this test binary reports its directory and exits;
    // the directory must be gone afterwards, also after an extraction.
    void directoryIsRemovedWhenTheProcessEnds()
    {
        const QStringList first = runChild({});
        const QStringList second = runChild({});
        QCOMPARE(first.size(), 1);
        QCOMPARE(second.size(), 1);
        QVERIFY(first.first() != second.first());
        QVERIFY(!QFileInfo::exists(first.first()));
        QVERIFY(!QFileInfo::exists(second.first()));
    }

    void twoProcessesAtOnceUseTwoDirectories()
    {
        QProcess a, b;
        for (QProcess* p : {&a, &b}) {
            p->setProcessEnvironment(childEnvironment({}));
            p->start(QCoreApplication::applicationFilePath(), {"--child-hold"});
        }
        QVERIFY(a.waitForReadyRead(10000));
        QVERIFY(b.waitForReadyRead(10000));
        const QString dirA = QString::fromLocal8Bit(a.readLine()).trimmed();
        const QString dirB = QString::fromLocal8Bit(b.readLine()).trimmed();
        QVERIFY(dirA != dirB);
        QVERIFY(QFileInfo::exists(dirA + "/firmware.bin"));
        QVERIFY(QFileInfo::exists(dirB + "/firmware.bin"));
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
        QCOMPARE(child.exitCode(), 0);
        const QString err = QString::fromLocal8Bit(child.readAllStandardError());
        QVERIFY2(err.contains("Failed to create temporary directory: \""), qPrintable(err));
    }

private:
    static QProcessEnvironment childEnvironment(const QStringList&)
    {
        return QProcessEnvironment::systemEnvironment();
    }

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
// (optionally waiting for a line on standard input first).
int main(int argc, char* argv[])
{
    if (argc == 2 && (qstrcmp(argv[1], "--child-extract") == 0 ||
                      qstrcmp(argv[1], "--child-hold") == 0)) {
        QCoreApplication app(argc, argv);
        const bool ok = extractPayload({workdir::firmware_bin}, true);
        std::printf("%s\n", qPrintable(workdir::tempDir.path()));
        std::fflush(stdout);
        if (ok && qstrcmp(argv[1], "--child-hold") == 0)
            std::getchar();
        return 0;
    }
    QCoreApplication app(argc, argv);
    TestWorkdir test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_workdir.moc"
