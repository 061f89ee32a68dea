/*
 * Starts the session log in temporary directories, sends messages through Qt's logging and reads
 * the directory back. The tests check the form of a logged line, logging after a change of message
 * handler, how many session files are kept, and a directory that cannot be made. The message
 * handler is shared by the whole process, so a test that starts the log must also see it stopped.
 */
#include "record/sessionlog.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {

QString fileText(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

} // namespace

class TestSessionLog : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this after each test function and data row, also when a check has failed, so
    // stop() runs here even if the log is already stopped or never started.
    void cleanup() { session_log::stop(); }

    void everyLineReachesTheFileAlsoAfterTheDefaultHandlerIsBack()
    {
        QTemporaryDir dir;
        // Installing a null handler returns the current one, which is put straight back; this is
        // how the test learns what to restore at its end.
        const QtMessageHandler testHandler = qInstallMessageHandler(nullptr);
        qInstallMessageHandler(testHandler);
        QVERIFY(session_log::start(dir.path() + "/sessions"));
        qInfo() << "Unit serial:" << QStringLiteral("3276357E3036");
        // The program puts the default handler back on a halt, then the file's again.
        qInstallMessageHandler(nullptr);
        session_log::reinstall();
        qWarning() << "after the halt";
        session_log::stop();
        qInstallMessageHandler(testHandler);
        const QString text = fileText(
            QDir(dir.path() + "/sessions").entryInfoList({"session-*.log"}).value(0).filePath());
        // qInfo() puts a QString in quotes but not a char literal, hence the quotes around the
        // serial only.
        QVERIFY2(text.contains(" info Unit serial: \"3276357E3036\"\n"), qPrintable(text));
        QVERIFY2(text.contains(" warning after the halt\n"), qPrintable(text));
        // Each line starts with its date and time.
        QVERIFY(QRegularExpression("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d\\.\\d{3} ")
                    .match(text)
                    .hasMatch());
    }

    void onlyTheNewestSessionsAreKept_data()
    {
        QTest::addColumn<int>("earlier");
        QTest::addColumn<int>("removed");
        QTest::newRow("a first session removes nothing") << 0 << 0;
        QTest::newRow("nineteen earlier sessions are all kept") << 19 << 0;
        // The limit of 20 counts the session being started: 20 + 1 - 20 = 1 file has to go, and
        // with 30 earlier ones 11.
        QTest::newRow("twenty earlier sessions lose the oldest") << 20 << 1;
        QTest::newRow("thirty earlier sessions keep the newest nineteen") << 30 << 11;
    }

    void onlyTheNewestSessionsAreKept()
    {
        QFETCH(int, earlier);
        QFETCH(int, removed);
        QTemporaryDir dir;
        QStringList names;
        for (int i = 0; i < earlier; ++i) {
            // The padding to two digits makes name order the order of age, as in 000007 before
            // 000012.
            names << QString("session-20250101-0000%1-7.log").arg(i, 2, 10, QChar('0'));
            QFile f(dir.filePath(names.last()));
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        QFile other(dir.filePath("upgrade-record.tsv")); // never touched
        QVERIFY(other.open(QIODevice::WriteOnly));
        other.close();
        QVERIFY(session_log::start(dir.path(), 20));
        const QStringList left =
            QDir(dir.path()).entryList({"session-*.log"}, QDir::Files, QDir::Name);
        QCOMPARE(left.size(), earlier - removed + 1);
        QCOMPARE(left.mid(0, earlier - removed), names.mid(removed));
        QVERIFY(QFile::exists(dir.filePath("upgrade-record.tsv")));
    }

    void aFolderThatCannotBeMadeIsReportedAndChangesNothing()
    {
        QTemporaryDir dir;
        QFile file(dir.filePath("afile"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        // The test fails if this warning does not come.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^Session log: cannot create"));
        QVERIFY(!session_log::start(dir.filePath("afile/sessions")));
        QCOMPARE(session_log::path(), QString());
    }
};

QTEST_GUILESS_MAIN(TestSessionLog)
#include "tst_sessionlog.moc"
