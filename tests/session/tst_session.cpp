// The upgrade session without a face: each journey of a unit as the session accounts,
// counts and records it; two sessions live side by side in one process, take the unit in
// turn, and a session's end leaves the other's worker, flow and accounts alone.

#include "device/sharedlisting.h"
#include "firmwareimages.h"
#include "journeys.h"
#include "modelfixture.h"
#include "session/unitlanes.h"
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
    void lanesFollowTheirUnitsUpToTheLimit();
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

// Three current units and one without a usable serial number, two lanes at most: two
// units get a lane, the third waits and gets the lane of a unit that is pulled, the unit
// without a serial number is told once and never touched; one tally counts each unit.
void TestSession::lanesFollowTheirUnitsUpToTheLimit()
{
    const QByteArray image = embeddedImage();
    QVERIFY(!image.isEmpty());
    ModelFixture model(ModelFixture::Tool::Simulator, QStringLiteral("two_units"),
                       ModelFixture::NoFirmware);
    QVERIFY2(model.isReady(), qPrintable(model.errorText()));
    const units::State state(model.statePath());
    const QByteArray otp = state.readFile(QStringLiteral("unit1"), QStringLiteral("otp.bin"));
    // unit1, the first place on the hub, reports no serial number; it carries an older
    // firmware, which any write would change.
    const QByteArray older = model.flash(QStringLiteral("unit1"));
    QVERIFY(!older.isEmpty() && older != image);
    QVERIFY(state.swapUnit(QStringLiteral("unit1"), "AB0000000001", otp, older));
    QVERIFY(QFile::remove(model.unit(QStringLiteral("unit1")) + QStringLiteral("/serial")));
    const QStringList serials{"3276357E3036", "3574364C3034", "AB0000000003"};
    for (int i = 0; i < serials.size(); ++i)
        QVERIFY(state.swapUnit(QStringLiteral("unit%1").arg(i + 2), serials.at(i).toLatin1(), otp,
                               image));

    QTemporaryDir records;
    SessionOptions options = quickOptions(records.filePath(QStringLiteral("record.tsv")));
    options.automaticWrite = true;
    UnitLanes lanes(options, 2);
    QSignalSpy added(&lanes, &UnitLanes::laneAdded);
    QSignalSpy ended(&lanes, &UnitLanes::laneEnded);
    QSignalSpy waiting(&lanes, &UnitLanes::waiting);
    QSignalSpy unusable(&lanes, &UnitLanes::unusableUnit);
    QStringList verdicts;
    connect(&lanes, &UnitLanes::outcomeReached, this,
            [&](UpgradeSession* lane, const UnitAccount& account) {
                QCOMPARE(UnitLanes::serialOf(lane), account.serial);
                if (isVerdict(lane->verdictOf(account)))
                    verdicts << account.serial;
            });
    QString failure;
    QVERIFY(lanes.startPreparation(&failure));
    QVERIFY2(lanes.waitForCarriedImage(&failure), qPrintable(failure));
    lanes.start();

    QTRY_COMPARE_WITH_TIMEOUT(verdicts.size(), 2, 30000);
    QCOMPARE(added.size(), 2);
    QCOMPARE(lanes.lanes().size(), 2);
    QCOMPARE(waiting.size(), 1);
    const QString waited = waiting.first().at(0).toString();
    QVERIFY(!verdicts.contains(waited));
    QCOMPARE(unusable.size(), 1);
    QCOMPARE(unusable.first().at(0).toString(), QStringLiteral("1-4"));

    // The first unit is pulled: its lane ends with its verdict, the waiting unit gets one.
    const QString pulledSerial = verdicts.first();
    const QString pulled = QStringLiteral("unit%1").arg(serials.indexOf(pulledSerial) + 2);
    QVERIFY(state.plug(pulled, false));
    QTRY_COMPARE_WITH_TIMEOUT(ended.size(), 1, 30000);
    QCOMPARE(ended.first().at(0).toString(), pulledSerial);
    QCOMPARE(ended.first().at(2).value<VerdictClass>(), VerdictClass::AlreadyCurrent);
    QTRY_COMPARE_WITH_TIMEOUT(verdicts.size(), 3, 30000);
    QCOMPARE(verdicts.last(), waited);
    QCOMPARE(added.size(), 3);
    QCOMPARE(lanes.tally().count(VerdictClass::AlreadyCurrent), 3);
    QCOMPARE(unusable.size(), 1); // told once while it stays
    // Pulled, the unit without a usable serial number is told gone, and nothing else.
    QSignalSpy unusableGone(&lanes, &UnitLanes::unusableGone);
    QVERIFY(state.plug(QStringLiteral("unit1"), false));
    QTRY_COMPARE_WITH_TIMEOUT(unusableGone.size(), 1, 30000);
    QCOMPARE(unusableGone.first().at(0).toString(), QStringLiteral("1-4"));
    QCOMPARE(lanes.lanes().size(), 2);

    QVERIFY(lanes.requestEnd(0));
    lanes.stopEngine();
    lanes.releaseEngine();
    QVERIFY(model.flash(QStringLiteral("unit1")) == older);
    for (const QString& unit :
         {QStringLiteral("unit2"), QStringLiteral("unit3"), QStringLiteral("unit4")})
        QVERIFY2(model.flash(unit) == image, qPrintable(unit));
}

QTEST_GUILESS_MAIN(TestSession)
#include "tst_session.moc"
