/*
 * Checks a watcher over a USB device tree against real files in a temporary directory, so no USB
 * hardware is needed. Each test builds the directory first, then the watcher, then alters the
 * directory and looks at two things: whether the descriptor becomes readable and what
 * takeChanges() returns. Readiness is polled before the changes are taken, because taking them
 * empties the descriptor again. The other tests cover directories that cannot be watched and one
 * that is removed while watched.
 */
#include "device/usbwatcher.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <poll.h>

#include <functional>

namespace {

// A USB device directory as Linux lays it out: one directory per bus, one node
// per device.
struct UsbTree
{
    // Both buses and their nodes exist before a watcher is made, so the rows have something to
    // remove, rename or change permissions on.
    UsbTree()
    {
        QDir(dir.path()).mkpath(QStringLiteral("001"));
        QDir(dir.path()).mkpath(QStringLiteral("002"));
        touch(QStringLiteral("001/001"));
        touch(QStringLiteral("002/001"));
    }
    QString path(const QString& name) const { return dir.path() + QLatin1Char('/') + name; }
    bool touch(const QString& name) const
    {
        QFile f(path(name));
        return f.open(QIODevice::WriteOnly);
    }

    QTemporaryDir dir;
};

// True when the watcher's descriptor becomes readable within ms.
bool readable(const UsbWatcher& watcher, int ms)
{
    // poll() gives 0 on a timeout and -1 on an error, and both count as not readable. A negative
    // descriptor is ignored by poll(), so it also ends in a timeout.
    pollfd fd = {watcher.fd(), POLLIN, 0};
    return ::poll(&fd, 1, ms) == 1;
}

using Change = std::function<bool(const UsbTree&)>;

} // namespace

// Lets QTest carry a Change in a data column. It has to stand at global scope, before addColumn
// and QFETCH use the type.
Q_DECLARE_METATYPE(Change)

class TestUsbWatcher : public QObject
{
    Q_OBJECT

private slots:
    void deviceComingOrGoingIsAChange_data();
    void deviceComingOrGoingIsAChange();
    void nothingHappeningIsNoChange();
    void aDirectoryThatCannotBeWatchedLeavesItInvalid_data();
    void aDirectoryThatCannotBeWatchedLeavesItInvalid();
    void removingTheDirectoryEndsTheWatch();
};

void TestUsbWatcher::deviceComingOrGoingIsAChange_data()
{
    QTest::addColumn<Change>("change");

    QTest::newRow("a device node appears on a bus")
        << Change([](const UsbTree& t) { return t.touch("001/007"); });
    QTest::newRow("a device node disappears from a bus")
        << Change([](const UsbTree& t) { return QFile::remove(t.path("002/001")); });
    // Only the node's attributes change here: no entry is created, removed or renamed.
    QTest::newRow("access is granted to a device node after it appeared")
        << Change([](const UsbTree& t) {
               return QFile::setPermissions(t.path("001/001"),
                                            QFile::ReadOwner | QFile::WriteOwner |
                                                QFile::ReadOther | QFile::WriteOther);
           });
    QTest::newRow("an entry appears in the watched directory itself")
        << Change([](const UsbTree& t) { return t.touch("unit1"); });
    QTest::newRow("an entry is renamed away") << Change(
        [](const UsbTree& t) { return QFile::rename(t.path("001/001"), t.path("001/gone")); });
}

void TestUsbWatcher::deviceComingOrGoingIsAChange()
{
    QFETCH(Change, change);
    UsbTree tree;
    UsbWatcher watcher(tree.dir.path());
    QVERIFY2(watcher.valid(), qPrintable(watcher.problem()));
    // Nothing may be pending yet, otherwise the change seen below could stem from building the
    // tree.
    QVERIFY(!watcher.takeChanges());

    QVERIFY(change(tree));
    QVERIFY(readable(watcher, 5000));
    QVERIFY(watcher.takeChanges());
    // Taken: nothing waits any more.
    QVERIFY(!watcher.takeChanges());
    QVERIFY(!readable(watcher, 0));
    QVERIFY(watcher.valid());
}

void TestUsbWatcher::nothingHappeningIsNoChange()
{
    UsbTree tree;
    UsbWatcher watcher(tree.dir.path());
    QVERIFY(watcher.valid());
    // Reading a device node (as a listing does) changes nothing.
    QFile node(tree.path("001/001"));
    QVERIFY(node.open(QIODevice::ReadOnly));
    node.readAll();
    node.close();
    // Success here means the timeout runs out, so this line costs 50 ms on every passing run.
    QVERIFY(!readable(watcher, 50));
    QVERIFY(!watcher.takeChanges());

    // A bus that appears is watched from then on: a device on it is a change.
    QVERIFY(QDir(tree.dir.path()).mkdir("004"));
    QVERIFY(readable(watcher, 5000));
    QVERIFY(watcher.takeChanges());
    // The node is made only after the new bus was taken as a change, so this event has to come
    // from inside 004.
    QVERIFY(tree.touch("004/002"));
    QVERIFY(readable(watcher, 5000));
    QVERIFY(watcher.takeChanges());
}

void TestUsbWatcher::aDirectoryThatCannotBeWatchedLeavesItInvalid_data()
{
    QTest::addColumn<QString>("name"); // inside a fresh directory; empty: no directory at all
    QTest::newRow("no directory") << QString();
    QTest::newRow("a directory that does not exist") << "missing";
    QTest::newRow("a file instead of a directory") << "file";
}

void TestUsbWatcher::aDirectoryThatCannotBeWatchedLeavesItInvalid()
{
    QFETCH(QString, name);
    QTemporaryDir dir;
    QVERIFY(QFile(dir.filePath("file")).open(QIODevice::WriteOnly));
    // The empty name is handled apart, since filePath() with it would give the existing temporary
    // directory, which can be watched.
    UsbWatcher watcher(name.isEmpty() ? QString() : dir.filePath(name));
    QVERIFY(!watcher.valid());
    QCOMPARE(watcher.fd(), -1);
    QVERIFY(!watcher.problem().isEmpty());
    QVERIFY(!watcher.takeChanges());
}

void TestUsbWatcher::removingTheDirectoryEndsTheWatch()
{
    QTemporaryDir parent;
    const QString path = parent.filePath("usb");
    QVERIFY(QDir(parent.path()).mkpath("usb/001"));
    UsbWatcher watcher(path);
    QVERIFY(watcher.valid());
    QVERIFY(QDir(path).removeRecursively());
    // The removal is a change, after which nothing is watched.
    QVERIFY(readable(watcher, 5000));
    QVERIFY(watcher.takeChanges());
    // The comma expression takes changes on every retry, so removal events that arrive late are
    // still processed before valid() is asked. The inner parentheses keep the macro from reading
    // two arguments.
    QTRY_VERIFY((watcher.takeChanges(), !watcher.valid()));
    QCOMPARE(watcher.fd(), -1);
}

QTEST_GUILESS_MAIN(TestUsbWatcher)
#include "tst_usbwatcher.moc"
