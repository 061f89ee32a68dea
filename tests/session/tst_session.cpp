// The upgrade session without a face: two sessions live side by side in one process, and a
// session's end leaves the other's worker, flow and accounts alone.

#include "modelfixture.h"
#include "session/upgradesession.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

SessionOptions quickOptions(const QString& recordPath)
{
    SessionOptions options;
    options.simulator = true;
    options.fastSimulator = true;
    options.idlePollMs = 30;
    options.connectedPollMs = 60;
    options.recordPath = recordPath;
    options.sessionLogDirectory = QStringLiteral(""); // none
    return options;
}

std::unique_ptr<UpgradeSession> startSession(const SessionOptions& options)
{
    auto session = std::make_unique<UpgradeSession>(options);
    session->startPreparation();
    QString failure;
    if (!session->waitForCarriedImage(&failure)) {
        qWarning().noquote() << failure;
        return nullptr;
    }
    session->start();
    return session;
}

bool hasOutcome(const UpgradeSession& session, UnitOutcome outcome)
{
    const UnitAccounts* accounts = session.accounts();
    return accounts && accounts->current() && accounts->current()->outcome == outcome;
}

QString readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

} // namespace

class TestSession : public QObject
{
    Q_OBJECT

private slots:
    void twoSessionsInOneProcessEachFollowTheUnit();
};

void TestSession::twoSessionsInOneProcessEachFollowTheUnit()
{
    // The sessions extract the carried image themselves.
    ModelFixture model(ModelFixture::Tool::Simulator, QStringLiteral("same_revision"),
                       ModelFixture::NoFirmware);
    QVERIFY2(model.isReady(), qPrintable(model.errorText()));
    QTemporaryDir records;
    const QString firstRecord = records.filePath(QStringLiteral("first.tsv"));
    const QString secondRecord = records.filePath(QStringLiteral("second.tsv"));

    std::unique_ptr<UpgradeSession> first = startSession(quickOptions(firstRecord));
    QVERIFY(first);
    std::unique_ptr<UpgradeSession> second = startSession(quickOptions(secondRecord));
    QVERIFY(second);
    QVERIFY(first->accounts() != second->accounts());

    // Each reads the unit back and finds it current, in its own accounts and record.
    QTRY_VERIFY_WITH_TIMEOUT(hasOutcome(*first, UnitOutcome::AlreadyCurrent), 30000);
    QTRY_VERIFY_WITH_TIMEOUT(hasOutcome(*second, UnitOutcome::AlreadyCurrent), 30000);
    const QString serial = first->accounts()->current()->serial;
    QVERIFY(!serial.isEmpty());
    QCOMPARE(second->accounts()->current()->serial, serial);

    // The first ends; the second still follows the unit.
    first->stopEngine();
    first->releaseEngine();
    QVERIFY(!first->accounts());
    QVERIFY(readAll(firstRecord).contains(QStringLiteral("\talready current\t")));
    first.reset();
    QCOMPARE(UpgradeSession::liveSessions().size(), 1);

    QSignalSpy gone(second.get(), &UpgradeSession::noUnit);
    QVERIFY(units::plug(QStringLiteral("unit1"), false));
    QVERIFY(gone.wait(30000));
    QVERIFY(!second->accounts()->current());
    QVERIFY(!second->workerEnded());

    second->stopEngine();
    second->releaseEngine();
    QVERIFY(readAll(secondRecord).contains(QStringLiteral("\talready current\t")));
}

QTEST_GUILESS_MAIN(TestSession)
#include "tst_session.moc"
