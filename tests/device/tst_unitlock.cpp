// The lock that keeps a unit to one program: another process holding it is named by its
// process id, and the lock ends with its process however that ends.

#include "device/unitlock.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <cstdio>

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const char* const kHoldArg = "--hold";
const QString kSerial = QStringLiteral("3276357E3036");

// The child: takes the lock, says so, and waits to be ended (a line on standard input
// ends it normally).
int holdLock(const QString& directory)
{
    UnitLock lock;
    if (!lock.acquire(directory, kSerial))
        return 2;
    std::printf("held\n");
    std::fflush(stdout);
    char line[8];
    return std::fgets(line, sizeof line, stdin) ? 0 : 3;
}

} // namespace

class TestUnitLock : public QObject
{
    Q_OBJECT

private slots:
    void theLockEndsWithItsProcess_data()
    {
        QTest::addColumn<QString>("end");
        QTest::newRow("a program that ends normally") << "normal";
        QTest::newRow("a program killed with SIGKILL") << "kill";
        QTest::newRow("a program ended by SIGTERM") << "term";
    }

    void theLockEndsWithItsProcess()
    {
        QFETCH(QString, end);
        QTemporaryDir dir;
        QProcess holder;
        holder.start(QCoreApplication::applicationFilePath(), {kHoldArg, dir.path()});
        QVERIFY(holder.waitForReadyRead(10000));
        QCOMPARE(holder.readLine().trimmed(), QByteArray("held"));

        UnitLock lock;
        QVERIFY(!lock.acquire(dir.path(), kSerial));
        QVERIFY(!lock.held());
        QCOMPARE(lock.holderPid(), holder.processId());
        QVERIFY(lock.problem().isEmpty());
        QCOMPARE(UnitLock::busyText(kSerial, lock.holderPid()),
                 QString("unit %1 is being handled by another program (process %2)")
                     .arg(kSerial)
                     .arg(holder.processId()));
        QString serial;
        long long pid = 0;
        QVERIFY(
            UnitLock::parseBusyText(UnitLock::busyText(kSerial, lock.holderPid()), &serial, &pid));
        QCOMPARE(serial, kSerial);
        QCOMPARE(pid, holder.processId());
        // Another unit is not held by it.
        UnitLock other;
        QVERIFY(other.acquire(dir.path(), QStringLiteral("AB0000000002")));

        if (end == "normal")
            holder.write("\n");
        else
            ::kill(pid_t(holder.processId()), end == "kill" ? SIGKILL : SIGTERM);
        QVERIFY(holder.waitForFinished(10000));
        QVERIFY(lock.acquire(dir.path(), kSerial));
        QVERIFY(lock.held());
        QCOMPARE(lock.serial(), kSerial);
        // The file now names this process.
        QFile file(dir.path() + "/unit-" + kSerial + ".lock");
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll().trimmed().toLongLong(), qint64(QCoreApplication::applicationPid()));
    }

    // A serial number that cannot name a file, and a directory nobody can use, are no lock.
    void whatCannotBeLockedIsNeverTakenForALock()
    {
        QTemporaryDir dir;
        UnitLock lock;
        QVERIFY(!lock.acquire(dir.path(), QStringLiteral("../../etc/passwd")));
        QVERIFY(!lock.problem().isEmpty());
        QVERIFY(!lock.acquire(dir.path() + "/missing", kSerial));
        QVERIFY(!lock.problem().isEmpty());
        QVERIFY(!lock.acquire(QString(), kSerial));
        QVERIFY(!lock.held());
    }

    // The runtime directory must be the user's alone.
    void aRuntimeDirectoryOthersMayWriteToIsNotUsed()
    {
        QTemporaryDir runtime;
        const bool hadPrevious = qEnvironmentVariableIsSet("XDG_RUNTIME_DIR");
        const QByteArray previous = qgetenv("XDG_RUNTIME_DIR");
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
        const QString directory = UnitLock::defaultDirectory();
        QCOMPARE(directory, runtime.path() + "/kelvaro-upgrade");
        struct stat st;
        QCOMPARE(::stat(QFile::encodeName(directory).constData(), &st), 0);
        QCOMPARE(int(st.st_mode & 0777), 0700);
        QCOMPARE(::chmod(QFile::encodeName(directory).constData(), 0777), 0);
        const QString refused = UnitLock::defaultDirectory();
        if (hadPrevious)
            qputenv("XDG_RUNTIME_DIR", previous);
        else
            qunsetenv("XDG_RUNTIME_DIR");
        QCOMPARE(refused, QString());
    }
};

int main(int argc, char* argv[])
{
    if (argc == 3 && qstrcmp(argv[1], kHoldArg) == 0)
        return holdLock(QString::fromLocal8Bit(argv[2]));
    QCoreApplication app(argc, argv);
    TestUnitLock test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_unitlock.moc"
