/*
 * Writes upgrade records into temporary directories and reads them back in three ways: as raw
 * lines, as entries through UnitRecord, and as the set of serials VerifiedSerials takes from them.
 * The tests fix the tab-separated format, how files of earlier versions are treated, and what
 * happens when a record cannot be written or read. The last two tests check the default path; they
 * change Qt's test mode, and the final one also the environment, both of which hold for the whole
 * process.
 */
#include "record/recordserials.h"
#include "record/unitrecord.h"

#include "messagecapture.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <pwd.h>
#include <unistd.h>

namespace {

// Only the fields the tests vary are parameters; the rest is constant, so expected lines can be
// written out in full. The time is in UTC, which makes the written text independent of the
// machine's time zone: minute 1 gives 2026-03-04T10:01:00Z.
UnitRecordEntry entry(const QString& serial, const QString& before, const QString& after,
                      const QString& result, int minute)
{
    UnitRecordEntry e;
    e.time = QDateTime(QDate(2026, 3, 4), QTime(10, minute, 0), Qt::UTC);
    e.serial = serial;
    e.product = QStringLiteral("K30");
    e.revisionBefore = before;
    e.revisionAfter = after;
    e.result = result;
    e.program = QStringLiteral("1.1.0");
    e.image = QStringLiteral("0123456789ab");
    e.station = QStringLiteral("bench-1");
    return e;
}

// Skipping empty parts drops the one after the final newline, so the size is the number of lines
// with text. A file that cannot be opened gives an empty list, which then fails the caller's
// comparison.
QStringList fileLines(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts);
}

} // namespace

class TestUnitRecord : public QObject
{
    Q_OBJECT

private slots:
    void twoUpgradesOfTwoUnitsAppendTheirLines()
    {
        QTemporaryDir dir;
        // The data directory does not exist yet on a fresh account.
        const UnitRecord record(dir.path() + "/data/kelvaro/upgrade-record.tsv");
        // The first append has to create both missing directories and write the header before its
        // own line.
        QVERIFY(record.append(entry("3276354B3331", "19", "24", "written", 1)));
        QVERIFY(record.append(entry("3276354B3331", "19", "24", "verified", 2)));
        // An empty revision stands for one that is not known, and is written as "-" so that the
        // column stays visible.
        QVERIFY(record.append(entry("327A35593834", "", "24", "written", 3)));
        QVERIFY(record.append(entry("327A35593834", "", "24", "differs", 4)));
        const QString build = "\t1.1.0\t0123456789ab\tbench-1";
        QCOMPARE(fileLines(record.path()),
                 QStringList({UnitRecord::header(),
                              "2026-03-04T10:01:00Z\t3276354B3331\tK30\t19\t24\twritten" + build,
                              "2026-03-04T10:02:00Z\t3276354B3331\tK30\t19\t24\tverified" + build,
                              "2026-03-04T10:03:00Z\t327A35593834\tK30\t-\t24\twritten" + build,
                              "2026-03-04T10:04:00Z\t327A35593834\tK30\t-\t24\tdiffers" + build}));
        // A second record object on the same file adds to it, without a second header.
        QVERIFY(UnitRecord(record.path()).append(entry("X", "24", "24", "verified", 5)));
        // One header, the four lines from above and the new one make 6.
        QCOMPARE(fileLines(record.path()).size(), 6);
        QCOMPARE(fileLines(record.path()).count(UnitRecord::header()), 1);
    }

    void aRecordFromAnEarlierVersionKeepsItsLinesAndGetsNoHeader()
    {
        QTemporaryDir dir;
        const QString path = dir.path() + "/upgrade-record.tsv";
        const QByteArray old = "2025-01-01T10:00:00Z\t3276354B3331\tK30\t19\t24\tverified\n";
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(old);
        file.close();
        // The file already has content, so append adds its line only, even though the first line
        // is no header.
        QVERIFY(UnitRecord(path).append(entry("X", "19", "", "write failed: x", 1)));
        const QStringList lines = fileLines(path);
        QCOMPARE(lines.size(), 2);
        // fileLines takes the newline off, so it is added again to compare the old line byte for
        // byte.
        QCOMPARE(lines.first() + "\n", QString::fromUtf8(old));
        QVERIFY(lines.last().endsWith("\t-\twrite failed: x\t1.1.0\t0123456789ab\tbench-1"));
    }

    // A file begun by an earlier version (its header without the station, lines without
    // it) with lines of this version below: every line is read, in order, headers left out.
    void theLinesOfEveryVersionAreReadBackInTheirOrder()
    {
        QTemporaryDir dir;
        const QString path = dir.path() + "/upgrade-record.tsv";
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The first data line stops at the image and the second at its result, so reading must
        // accept lines with fewer columns than are written today.
        file.write("time\tserial\tproduct\trevision_before\trevision_after\tresult\tprogram\t"
                   "image_sha256\n"
                   "2025-01-01T10:00:00Z\t3276354B3331\tK30\t19\t24\tverified\t1.0.0\tabc\n"
                   "2025-01-01T10:01:00Z\tAB01\tK30\t19\t-\twrite failed: x\n");
        file.close();
        const UnitRecord record(path);
        QVERIFY(record.append(entry("3276354B3331", "24", "24", "already current", 2)));
        const QList<UnitRecordEntry> entries = record.entries();
        // Four lines have text before the append and the header is not an entry: two old ones and
        // the new one remain.
        QCOMPARE(entries.size(), 3);
        QCOMPARE(entries.at(0).serial, QString("3276354B3331"));
        QCOMPARE(entries.at(0).result, QString("verified"));
        // A column the line does not have is read as an empty string, the same as a "-" in a
        // column it has.
        QCOMPARE(entries.at(0).station, QString());
        QCOMPARE(entries.at(0).time, QDateTime(QDate(2025, 1, 1), QTime(10, 0), Qt::UTC));
        QCOMPARE(entries.at(1).revisionAfter, QString()); // "-" is an empty field
        QCOMPARE(entries.at(1).program, QString());
        QCOMPARE(entries.at(2).result, QString("already current"));
        QCOMPARE(entries.at(2).station, QString("bench-1"));
        QCOMPARE(entries.at(2).image, QString("0123456789ab"));
    }

    void fieldsCannotBreakTheLineApart()
    {
        const QString line =
            UnitRecord::line(entry("A\tB", "19", "24", "write failed: erase\nerror", 0));
        // Nine fields need eight tabs. The tab inside the serial "A\tB" would make a ninth and
        // shift the columns after it, so it must not reach the line as a tab.
        QCOMPARE(line.count('\t'), 8);
        QVERIFY(!line.contains('\n'));
        // The newline within the result becomes a space; otherwise the rest of the message would
        // be read as a line of its own.
        QVERIFY(line.contains("\twrite failed: erase error\t"));
    }

    void unwritableRecordIsLoggedAndReportedFalse_data()
    {
        QTest::addColumn<QString>("relative");
        // The two rows fail at different steps: here the directory exists but the file cannot be
        // opened, in the next row the directory itself cannot be made.
        QTest::newRow("the record's path is a directory") << "isadir";
        QTest::newRow("its directory cannot be created under a file") << "afile/record.tsv";
    }

    void unwritableRecordIsLoggedAndReportedFalse()
    {
        QFETCH(QString, relative);
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkdir("isadir"));
        QFile file(dir.path() + "/afile");
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();

        // The capture has to exist before append is called, as it collects the messages logged
        // from then on.
        MessageCapture capture;
        const UnitRecord record(dir.path() + "/" + relative);
        QVERIFY(!record.append(entry("3276354B3331", "19", "24", "written", 1)));
        const QStringList warnings = capture.texts(QtWarningMsg);
        // Exactly one warning is expected, and it names the serial, so the log still tells which
        // unit is absent from the record.
        QCOMPARE(warnings.size(), 1);
        QVERIFY(warnings.first().startsWith("Upgrade record could not be written to"));
        QVERIFY(warnings.first().contains("3276354B3331"));
    }

    // The station's question "verified before?" is answered from the record as written,
    // including lines of earlier versions and damaged ones.
    void theVerifiedSerialsAreReadFromTheRecord_data()
    {
        QTest::addColumn<QByteArray>("record");
        QTest::addColumn<QStringList>("verified");
        QTest::addColumn<QStringList>("notVerified");
        const QByteArray build = "\t1.1.0\t0123456789ab";
        // The result must equal "verified" as a whole: AA01 has the word within a longer result
        // and does not count. AA0 checks that the start of a serial is no match, and "serial" that
        // the header is not taken for a unit.
        QTest::newRow("only the lines with the result verified count")
            << "time\tserial\tproduct\tbefore\tafter\tresult\tprogram\timage\n"
               "2026-03-04T10:01:00Z\tAA01\tK30\t19\t24\twritten, not yet verified" +
                   build + "\n2026-03-04T10:02:00Z\tAA02\tK30\t19\t24\tverified" + build +
                   "\n2026-03-04T10:03:00Z\tAA03\tK30\t19\t\tread-back failed: gone" + build +
                   "\n2026-03-04T10:04:00Z\tAA04\tK30\t24\t24\talready current" + build + "\n"
            << QStringList{"AA02"} << QStringList{"AA01", "AA03", "AA04", "serial", "AA0"};
        // With CRLF the carriage return follows directly on the result and must not spoil the
        // match. The last line has no newline at all and still counts.
        QTest::newRow("a line of an earlier version ends at its result, with CRLF")
            << QByteArray("2026-03-04T10:02:00Z\tBB01\tK30\t19\t24\tverified\r\n"
                          "2026-03-04T10:02:00Z\tBB02\tK30\t19\t24\tverified")
            << QStringList{"BB01", "BB02"} << QStringList{"BB0", "BB012"};
        // Length matters only where it hides the needed fields. CC02 comes after 9000 bytes of the
        // first column and is left out, while CC03 has its serial and result before the 9000 bytes
        // and counts. CC04 shows that reading resumes at the next real line start. The third line
        // has all its columns but an empty serial, so it adds nothing.
        QTest::newRow("short, empty and overlong lines are left out, the next ones read")
            << "\n\tverified\n2026\t\tK30\t19\t24\tverified\nCC01\tverified\n" +
                   QByteArray(9000, 'x') + "\tCC02\tK30\t19\t24\tverified\n" +
                   "2026\tCC03\tK30\t19\t24\tverified\t" + QByteArray(9000, 'y') +
                   "\n2026\tCC04\tK30\t19\t24\tverified\n"
            << QStringList{"CC03", "CC04"} << QStringList{"", "CC01", "CC02", "verified"};
        QTest::newRow("a serial verified twice is one serial")
            << QByteArray("t\tDD01\tK30\t19\t24\tverified\nt\tDD01\tK30\t24\t24\tverified\n")
            << QStringList{"DD01"} << QStringList{"DD02"};
    }

    void theVerifiedSerialsAreReadFromTheRecord()
    {
        QFETCH(QByteArray, record);
        QFETCH(QStringList, verified);
        QFETCH(QStringList, notVerified);
        QTemporaryDir dir;
        QFile file(dir.path() + "/record.tsv");
        QVERIFY(file.open(QIODevice::WriteOnly));
        // A short write would test a different record than the row describes.
        QCOMPARE(file.write(record), qint64(record.size()));
        file.close();
        const VerifiedSerials serials = VerifiedSerials::read(file.fileName());
        // The size also catches a serial taken in by mistake that the row does not list under
        // notVerified.
        QCOMPARE(serials.size(), std::size_t(verified.size()));
        for (const QString& serial : verified)
            QVERIFY2(serials.contains(serial), qPrintable(serial));
        for (const QString& serial : notVerified)
            QVERIFY2(!serials.contains(serial), qPrintable(serial));
    }

    // Both cases give an empty set, so to the caller an unreadable record looks the same as one
    // without verified units.
    void aRecordThatCannotBeReadHasNoVerifiedSerials()
    {
        QTemporaryDir dir;
        QCOMPARE(VerifiedSerials::read(dir.path() + "/missing.tsv").size(), std::size_t(0));
        QCOMPARE(VerifiedSerials::read(dir.path()).size(), std::size_t(0)); // a directory
    }

    void defaultPathIsInTheApplicationDataDirectory()
    {
        // Test mode moves Qt's standard locations away from the user's real data. It stays on
        // after this test, so a later test that needs the real locations has to turn it off.
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY(UnitRecord::defaultPath().startsWith(
            QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + "/"));
    }

    // Without HOME the toolkit would take the file system's root; the record goes under
    // the home of the user's own entry instead.
    void withoutHomeTheRecordIsUnderTheUsersOwnHome()
    {
        // qgetenv returns a null array for a variable that is not set, which is how the restore
        // below tells unset from empty.
        const QByteArray home = qgetenv("HOME");
        const QByteArray data = qgetenv("XDG_DATA_HOME");
        qunsetenv("HOME");
        qunsetenv("XDG_DATA_HOME");
        // The test mode left on by the test before would give a different directory than the one
        // checked here.
        QStandardPaths::setTestModeEnabled(false);
        const QString path = UnitRecord::defaultPath();
        // The environment is restored before the first check, because a failing QVERIFY returns
        // from the function at once and would leave the variables unset.
        qputenv("HOME", home);
        if (!data.isNull())
            qputenv("XDG_DATA_HOME", data);
        // The home directory comes from the user database here, which does not depend on HOME.
        const passwd* entry = ::getpwuid(::getuid());
        QVERIFY(entry && entry->pw_dir);
        const QString own = QFile::decodeName(entry->pw_dir);
        QVERIFY2(!path.startsWith("/.local"), qPrintable(path));
        if (own == "/")
            QCOMPARE(path, QString()); // no home at all: no place, and it says so
        else
            QVERIFY2(path.startsWith(own + "/.local/share/"), qPrintable(path));
    }
};

QTEST_GUILESS_MAIN(TestUnitRecord)
#include "tst_unitrecord.moc"
