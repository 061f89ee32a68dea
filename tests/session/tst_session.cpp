// The upgrade session without a face: each journey of a unit as the session accounts,
// counts and records it; two sessions live side by side in one process, take the unit in
// turn, and a session's end leaves the other's worker, flow and accounts alone.

#include "firmwareimages.h"
#include "journeys.h"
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
    // The process's first worker lists at once; a later one waits for its first change or
    // this long.
    options.safetyPollMs = 300;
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
    void journey_data() { addJourneyRows(); }
    void journey();
    void twoSessionsInOneProcessTakeTheUnitInTurn();
};

// With the write without a click (station, command line): the unit's verdict, its count in
// the tally, its record line, and its flash.
void TestSession::journey()
{
    QFETCH(QString, config);
    QFETCH(QString, fault);
    QFETCH(QByteArray, faultArgument);
    QFETCH(UnitOutcome, outcome);
    QFETCH(JourneyFlash, flash);

    ModelFixture model(ModelFixture::Tool::Simulator, config, ModelFixture::NoFirmware);
    QVERIFY2(model.isReady(), qPrintable(model.errorText()));
    if (!fault.isEmpty())
        QVERIFY(model.setFault(QStringLiteral("unit1"), fault, faultArgument));
    const QByteArray before = model.flash(QStringLiteral("unit1"));
    QTemporaryDir records;
    const QString recordPath = records.filePath(QStringLiteral("record.tsv"));
    SessionOptions options = quickOptions(recordPath);
    options.automaticWrite = true;
    std::unique_ptr<UpgradeSession> session = startSession(options);
    QVERIFY(session);
    // The account as its verdict left it (an unreadable unit's is not kept as current).
    UnitAccount last;
    connect(session.get(), &UpgradeSession::outcomeReached, this,
            [&last](const UnitAccount& account) { last = account; });

    QTRY_VERIFY_WITH_TIMEOUT(!session->tally().isEmpty(), 60000);
    const UnitAccount* unit = &last;
    QCOMPARE(unit->outcome, outcome);
    const VerdictClass verdict = outcomeWords(outcome).counts;
    QCOMPARE(session->tally().size(), 1);
    QCOMPARE(session->tally().count(verdict), 1);
    const QString result = outcomeRecordResult(*unit);
    session->stopEngine();
    session->releaseEngine();
    QVERIFY(!result.isEmpty());
    QVERIFY2(readAll(recordPath).contains(QLatin1Char('\t') + result + QLatin1Char('\t')),
             qPrintable(readAll(recordPath)));

    const QByteArray after = model.flash(QStringLiteral("unit1"));
    switch (flash) {
    case JourneyFlash::Image:
        QCOMPARE(imageCheck(after), QString());
        break;
    case JourneyFlash::Untouched:
        QVERIFY(after == before);
        break;
    case JourneyFlash::NotImage:
        QVERIFY(!imageCheck(after).isEmpty());
        break;
    }
}

// The unit's lock keeps it to one session at a time: the second leaves it alone while the
// first holds it, and takes it when the first has ended.
void TestSession::twoSessionsInOneProcessTakeTheUnitInTurn()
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
    QTRY_VERIFY_WITH_TIMEOUT(hasOutcome(*first, UnitOutcome::AlreadyCurrent), 30000);
    const QString serial = first->accounts()->current()->serial;
    QVERIFY(!serial.isEmpty());

    std::unique_ptr<UpgradeSession> second = startSession(quickOptions(secondRecord));
    QVERIFY(second);
    QVERIFY(first->accounts() != second->accounts());
    QList<ListingProblem> seen;
    connect(second.get(), &UpgradeSession::listingProblem, this,
            [&seen](ListingProblem problem, const QString&) { seen << problem; });
    QTRY_VERIFY_WITH_TIMEOUT(seen.contains(ListingProblem::UnitBusy), 30000);
    QVERIFY(!second->accounts()->current());

    // The first ends; the second takes the unit.
    first->stopEngine();
    first->releaseEngine();
    QVERIFY(!first->accounts());
    QVERIFY(readAll(firstRecord).contains(QStringLiteral("\talready current\t")));
    first.reset();
    QCOMPARE(UpgradeSession::liveSessions().size(), 1);
    QTRY_VERIFY_WITH_TIMEOUT(hasOutcome(*second, UnitOutcome::AlreadyCurrent), 30000);
    QCOMPARE(second->accounts()->current()->serial, serial);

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
