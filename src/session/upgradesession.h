#pragma once

#include "base/shellsignals.h"
#include "device/toolprogressparser.h"
#include "flow/outcomes.h"
#include "flow/unitaccount.h"
#include "info/fwinfo.h"
#include "info/writerule.h"
#include "record/unitrecord.h"

#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVector>

#include <memory>

class SharedListing;
class SM_A;
class SM_B;

// One unit among several that a session is bound to (UnitLanes): its listings are the
// shared listing as that unit sees it, its transfers address the unit's serial number
// and port.
struct SessionLane
{
    SharedListing* listing = nullptr; // null: the session is not bound to a unit
    QString serial;
    QString port;
};
class UnitRecord;

// Everything one upgrade session is set up with. The window, the station, the command
// line, the benchmark program and the tests fill one of these and build the session
// from it; nothing of it is read from the environment.
struct SessionOptions
{
    bool simulator = false;     // the simulator script instead of the carried dfu-util
    bool fastSimulator = false; // pass "--fast-progress" to the simulator
    // Where the worker watches for USB devices coming and going. Null: the system's USB
    // device directory, or the emulated bus of the simulator; empty: none (the worker
    // lists every idlePollMs / connectedPollMs).
    QString usbWatchDirectory;
    int idlePollMs = 500;
    int connectedPollMs = 1000;
    int safetyPollMs = 5000;   // the longest wait without a listing while watching
    int restartWaitMs = 30000; // how long the written unit is expected back before the
                               // user is asked to put it into DFU mode
    int toolTimeoutMs = 30000; // the first wait for a tool run (see setToolTimeoutMs())
    int shutdownPauseMs = 0;   // the pause before the engine is deleted at the end
    QString serialFilter;      // empty: any unit; else only this unit is written
    bool allowDowngrade = false;
    // An older unit of the carried product is written without a click (station, command
    // line); a newer one too with allowDowngrade.
    bool automaticWrite = false;
    // With automaticWrite: a unit with another revision is read back and compared instead
    // of written (nothing is ever written); a unit read back equal counts as verified.
    bool verifyOnly = false;
    // The directory of the units' locks; null: the user's (UnitLock::defaultDirectory());
    // empty: no locks are taken.
    QString unitLockDirectory;
    QString stationName; // the bench's name in every record line
    // Units other than the one asked for (serialFilter), and unreadable ones, get no
    // verdict (the command line); otherwise they get the write rule's refusal.
    bool ignoreOtherUnits = false;
    QString recordPath; // the technician's record; null: the user's data directory
    // The folder of the session log files; null: beside the record in the user's data
    // directory; empty (not null): no session log.
    QString sessionLogDirectory;
    // Bound to one unit among several (serialFilter is its serial number then); its halt
    // does not wait for the worker: halted() comes once the worker's thread has ended.
    SessionLane lane;
};

// One upgrade session: the preparation of the working directory (extraction, the tool's
// self-test, the carried image's information and digest), the device worker, the
// upgrade flow, the unit accounts, the record and the session log, and the halt, the end
// and the shutdown. Faces (window, station, command line) listen to its signals and to
// its accounts' views only, and ask it for the write, the halt and the end.
//
// Every signal about a unit is emitted after the unit's account has taken the event, so
// a face may read accounts() in any handler, whatever the order of the connections.
class UpgradeSession : public QObject
{
    Q_OBJECT

public:
    explicit UpgradeSession(SessionOptions options, QObject* parent = nullptr);
    ~UpgradeSession() override;

    const SessionOptions& options() const { return m_options; }

    // --- preparation ---
    // Opens the session log (unless the options say none, or one is open already); the
    // messages from here on are kept in it. startPreparation() does it too.
    void startLog();
    // Points the tool runner at the working directory (or the simulator) and starts the
    // preparation in a thread of its own. Call once. False, with the reason for the user,
    // when simulator mode cannot run (nothing is started then).
    bool startPreparation(QString* failure = nullptr);
    // Waits for the working directory and the carried image's information; false with
    // the reason when the directory could not be prepared.
    bool waitForCarriedImage(QString* failure);
    // Waits until the whole preparation has ended (the tool's self-test too).
    void waitForPreparation();
    // The USB directory the preparation found to watch (the emulated bus in simulator
    // mode); empty when none, or before the preparation has ended.
    QString preparedUsbDirectory() const;
    // Takes what another session of this process prepared (after its prepared()), instead
    // of a preparation of its own: nothing process-wide is set up again while other
    // sessions' workers run. Call before start().
    void adoptPreparation(const UpgradeSession& prepared);
    // The carried image's firmware information (after waitForCarriedImage()).
    const FwInfo& carried() const { return m_carried; }

    // --- engine ---
    // Builds the worker, the flow and the accounts, opens the record and starts the flow;
    // the worker starts once the event loop runs and the preparation has ended.
    void start();
    const UnitAccounts* accounts() const { return m_accounts.get(); }
    // Every unit's latest verdict in this session (updated before outcomeReached).
    const VerdictTally& tally() const { return m_tally; }
    // What the account's outcome counts as in this session: Working where the session
    // writes the unit without a click next, or where the unit is not the one asked for.
    VerdictClass verdictOf(const UnitAccount& account) const;
    // The session writes this unit without a click (automatic write, the unit asked for,
    // an older revision, or a newer one with allowDowngrade), or, with verifyOnly, reads it
    // back and compares it (any other revision).
    bool writesWithoutClick(const UnitAccount& account) const;
    // The unit is the one asked for (any unit without a serial filter).
    bool wanted(const QString& serial) const;
    QString recordPath() const;

    // The face's click: the flow writes the unit if the write rule allows it with this
    // consent (confirmed: the user said yes to the rule's question; blankAsked: the A key
    // offered the button for a blank unit).
    void install(bool confirmed = false, bool blankAsked = false);
    // The write rule on the unit on screen (no confirmation given).
    WriteDecision writeDecisionNow() const;
    // The unit on screen has a blank identity.
    bool unitBlank() const;
    // What a crash during this unit's write leaves (see armWriteNote).
    WriteNote writeNoteFor(const UnitAccount& unit) const;
    // True while a firmware write runs.
    bool writing() const;
    QString writingSerial() const;
    // The worker's thread has ended (after a halt or at the end).
    bool workerEnded() const;
    bool flowRunning() const;

    // Escape or Q: no further unit is followed. A write in progress runs to its end, then
    // the worker stops (halted() when it has).
    void halt();
    // Closing or a termination signal. True: the face may end now. False: a write runs;
    // endReady(code) comes once it has ended.
    bool requestEnd(int code);
    // Writes the record lines that wait (the window calls it once it has painted the
    // outcome they tell; otherwise they are written from the event loop).
    void writePendingRecord();
    // Whether the session was asked to end during a write that then failed.
    bool endedDuringFailedWrite() const;
    // The unit in hand is recorded as left alone by the face, with this result.
    void leaveAlone(const QString& result);
    // A lack of permission the worker still retries quietly (empty: none).
    QString quietAccessProblem();
    bool recordPending() const { return !m_pendingRecord.isEmpty(); }
    // After the event loop: stops the flow and the worker (after a running write; with
    // cutReadsShort a listing or read-back still running after 1000 ms is ended), lets
    // the worker's last words reach the accounts and the record. Returns the lines about
    // units written but not verified.
    QStringList stopEngine(bool cutReadsShort = false);
    // Then: pauses shutdownPauseMs and deletes the engine (the worker's thread is waited
    // for).
    void releaseEngine();

    // The live sessions of the process (for handlers that have no object: exit()).
    static QList<UpgradeSession*> liveSessions();

    // The worker and the flow, for tests that drive them; faces do not use them.
    SM_A* workerForTests() const { return m_worker; }
    SM_B* flowForTests() const { return m_flow; }

signals:
    // The preparation has ended (the worker may start).
    void prepared();
    // The flow runs (the event loop has started).
    void started();
    // A new unit is being read (its identity; it is announced next, or is unreadable).
    void unitReading();
    // A unit was announced (its account is current).
    void unitAnnounced(const UnitAccount& account);
    // Every judgement and verdict of a unit (see UnitAccounts::outcomeReached).
    void outcomeReached(const UnitAccount& account);
    // The accounts changed: the views are to be rendered again.
    void changed();
    // No unit is announced any more (the flow waits for one).
    void noUnit();
    // The worker has started a firmware write / a read-back.
    void writeStarted();
    void verifyStarted();
    // The write's verdict from the worker: empty when written, else the tool's words.
    void writeEnded(const QString& failure);
    // The written unit restarts; it is expected back.
    void unitRestarting();
    // The tool's progress of the running transfer.
    void progress(TransferPhase phase, int percent);
    // Why no unit can be used (ListingProblem), when it changes.
    void listingProblem(ListingProblem problem, const QString& detail);
    // The halt is complete (the worker has ended).
    void halted();
    // A unit whose firmware read back differs is written again without a click, once
    // until its next verdict (a unit whose last write did not end is written again once
    // per arrival as it is offered).
    void rewriting(const UnitAccount& unit);
    // The write the end waited for has ended: the face ends with `code`.
    void endReady(int code);

private:
    enum class Ending
    {
        Running,
        HaltAfterWrite, // halt asked during a write: halt once it has ended
        Halting,        // a stop is requested; the halt completes when the worker ends
        Halted,
        QuitAfterWrite, // end asked during a write: end once it has ended
    };
    struct Preparation;

    void connectEngine();
    void startWorkerWhenReady();
    void preparationFinished();
    void appendRecord(const OutcomeLine& line);
    void automaticWrite(const UnitAccount& account);
    void writeHasEnded();
    void completeHalt();
    bool event(QEvent* event) override;

    const SessionOptions m_options;
    FwInfo m_carried;
    bool m_carriedKnown = false;
    QString m_imageDigest;
    std::unique_ptr<Preparation> m_preparation;
    bool m_prepared = false;
    QString m_adoptedUsbDirectory; // the preparing session's, after adoptPreparation()
    bool m_flowStarted = false;
    bool m_ownsSessionLog = false;
    bool m_logStarted = false;
    SM_A* m_worker = nullptr;
    SM_B* m_flow = nullptr;
    std::unique_ptr<UnitAccounts> m_accounts;
    std::unique_ptr<UnitRecord> m_record;
    QVector<UnitRecordEntry> m_pendingRecord;
    VerdictTally m_tally;
    Ending m_ending = Ending::Running;
    int m_quitCode = 0;
    bool m_endRequested = false;
    QSet<QString> m_rewritten; // written again without a click, until their next verdict
};

// The record line for a unit's outcome, naming this program's version and the carried
// image by its digest.
UnitRecordEntry recordEntry(const OutcomeLine& line, const QString& imageDigest,
                            const QString& station);

// The start of the carried image's SHA-256 in hex, as record lines name it; empty when
// the image cannot be read.
QString carriedImageDigest();
