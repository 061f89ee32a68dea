#pragma once

#include "device/discovery.h"
#include "device/toolprogressparser.h"
#include "flow/outcomes.h"
#include "flow/unitaccount.h"
#include "session/upgradesession.h"

#include <QHash>
#include <QList>
#include <QMetaType>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>
#include <memory>

Q_DECLARE_METATYPE(VerdictClass)
Q_DECLARE_METATYPE(UnitAccount)

class SharedListing;
class LaneScout;
struct ListingMailbox;
class QThread;

// Several units at once: one lane (an UpgradeSession bound to one unit's serial number
// and port) per unit of the carried product, up to a limit. One scout lists the units
// (on every USB change and every safetyPollMs) and every lane's listing is that same
// shared listing, so that idle units cost no more listings than one.
//
// Lanes are made in the main thread as the scout's listings show units: a unit with a
// usable serial number on one port and no lane yet gets one while fewer than limit()
// lanes run; a serial number listed on two ports gets none (sameSerial); a unit without
// a usable serial number is never touched (unusableUnit); units beyond the limit wait
// (waiting) and get a lane when one ends. A lane ends when its unit is no longer listed
// and the lane expects nothing of it (no write, no restart after a write, no verdict
// pending); a unit that comes back after its restart finds its lane by serial number.
//
// Each lane's session signals are forwarded with the lane; faces read lane->accounts().
class UnitLanes : public QObject
{
    Q_OBJECT

public:
    // `options` is every lane's, with serialFilter, ignoreOtherUnits and lane set per
    // lane; limit: 1 to 8 lanes at once.
    UnitLanes(SessionOptions options, int limit, QObject* parent = nullptr);
    ~UnitLanes() override;

    const SessionOptions& options() const { return m_options; }
    int limit() const { return m_limit; }

    // --- preparation (once, for every lane) ---
    void startLog();
    bool startPreparation(QString* failure = nullptr);
    bool waitForCarriedImage(QString* failure);
    void waitForPreparation();
    const FwInfo& carried() const;
    QString recordPath() const;

    // Starts the scout once the preparation has ended; lanes are made from its
    // listings from then on.
    void start();
    // The running lanes, in the order they were made.
    QList<UpgradeSession*> lanes() const { return m_lanes; }
    UpgradeSession* laneFor(const QString& serial) const;
    // The unit's serial number and port the lane is bound to.
    static QString serialOf(const UpgradeSession* lane);
    static QString portOf(const UpgradeSession* lane);
    // Units listed that wait for a lane (serial numbers, listing order).
    QStringList waitingSerials() const { return m_waiting; }
    // The lane has a unit in hand: being written, restarting after its write, being
    // verified, or written and back without its verdict yet.
    bool unitInHand(const UpgradeSession* lane) const;
    // The lane's last judgement or verdict (null before its first).
    const UnitAccount* lastAccount(const UpgradeSession* lane) const;
    bool anyUnitInHand() const;
    bool anyWriting() const;

    // Every unit's verdict over all its lanes, as one session counts them (its worst in
    // the order of the exit codes; written and read back equal mends what went before).
    // Updated before outcomeReached.
    const VerdictTally& tally() const { return m_tally; }

    // No lane is made from here on (units listed later wait).
    void stopAdding();
    // Escape or Q: every lane halts (writes in flight run to their end); halted() once
    // every lane's worker has ended.
    void halt();
    // Closing or a termination signal: every lane is asked. True: the face may end now
    // (no write runs). False: endReady(code) once every write in flight has ended.
    bool requestEnd(int code);
    // After the event loop: every lane's stopEngine(); the lines about units written but
    // not verified.
    QStringList stopEngine(bool cutReadsShort = false);
    // Then every lane's engine is released and the scout ends.
    void releaseEngine();

    // While a lane writes its unit, a crash (a fatal signal) still names the unit on
    // standard error and records it (armWriteNote, one note per lane being written); the
    // face may add its own lines to each lane's note here (its JSON output).
    using WriteNoteAddition =
        std::function<void(UpgradeSession* lane, const UnitAccount& unit, WriteNote* note)>;
    void setWriteNoteAddition(WriteNoteAddition addition) { m_noteAddition = std::move(addition); }

    // The listing every lane and the scout share (for tests and the benchmark).
    SharedListing* sharedListing() const { return m_listing.get(); }

signals:
    void prepared();
    // A lane was made for a unit and started.
    void laneAdded(UpgradeSession* lane);
    // A lane ended with its unit: its serial number, port and last verdict (Working
    // when it had none), and its last account (empty serial when none).
    void laneEnded(const QString& serial, const QString& port, VerdictClass lastVerdict,
                   const UnitAccount& last);
    // Units on these ports report one serial number: none of them is touched.
    void sameSerial(const QString& serial, const QStringList& ports);
    // A unit whose serial number does not identify it: never touched.
    void unusableUnit(const QString& port, const QString& line);
    // That unit is no longer listed.
    void unusableGone(const QString& port);
    // A unit waits for a lane (the limit is reached).
    void waiting(const QString& serial, const QString& port);
    // The listing as a whole shows a problem (the tool failed or did not answer, no
    // permission, foreign devices only) or none any more; told when it changes.
    void listingProblem(ListingProblem problem, const QString& detail);
    // The units of the last good listing (serial numbers, listing order) when they change.
    void unitsListed(const QStringList& serials);

    // Each lane's session signals, with the lane.
    void unitReading(UpgradeSession* lane);
    void unitAnnounced(UpgradeSession* lane, const UnitAccount& account);
    void outcomeReached(UpgradeSession* lane, const UnitAccount& account);
    void changed(UpgradeSession* lane);
    void noUnit(UpgradeSession* lane);
    void writeStarted(UpgradeSession* lane);
    void verifyStarted(UpgradeSession* lane);
    void writeEnded(UpgradeSession* lane, const QString& failure);
    void unitRestarting(UpgradeSession* lane);
    void progress(UpgradeSession* lane, TransferPhase phase, int percent);
    void laneListingProblem(UpgradeSession* lane, ListingProblem problem, const QString& detail);
    void rewriting(UpgradeSession* lane, const UnitAccount& unit);

    // Every lane has halted.
    void halted();
    // The writes the end waited for have ended: the face ends with `code`.
    void endReady(int code);

private:
    void startScout();
    void stopScout();
    void onListing(const DfuListing& listing);
    void makeLane(const ListedUnit& unit);
    void endLane(UpgradeSession* lane);
    void laneHalted(UpgradeSession* lane);
    void connectLane(UpgradeSession* lane);
    void countVerdict(UpgradeSession* lane, const UnitAccount& account);
    void checkEndReady();
    void checkHalted();
    void noteWrite(UpgradeSession* lane, const UnitAccount& account);

    const SessionOptions m_options;
    const int m_limit;
    std::unique_ptr<SharedListing> m_listing;
    std::unique_ptr<ListingMailbox> m_mailbox;     // the scout's last listing
    std::unique_ptr<UpgradeSession> m_preparation; // prepares the working directory once
    QThread* m_scoutThread = nullptr;
    LaneScout* m_scout = nullptr;
    QList<UpgradeSession*> m_lanes;
    QList<UpgradeSession*> m_ending; // halted, to be released once their worker ended
    QStringList m_waiting;
    QStringList m_sameSerialTold;
    QStringList m_unusableTold; // ports
    QStringList m_listed;
    ListingProblem m_problem = ListingProblem::None;
    QHash<QString, VerdictClass> m_worst;             // serial → worst verdict over its lanes
    QHash<const UpgradeSession*, UnitAccount> m_last; // each lane's last outcome
    QHash<const UpgradeSession*, VerdictClass> m_lastVerdict;
    QList<UpgradeSession*> m_haltPending; // asked to halt, not yet halted
    VerdictTally m_tally;
    WriteNoteAddition m_noteAddition;
    bool m_started = false;
    bool m_prepared = false;
    bool m_adding = true;
    bool m_halting = false;
    bool m_endRequested = false;
    bool m_endTold = false;
    int m_endCode = 0;
};
