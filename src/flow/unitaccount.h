#pragma once

#include "device/discovery.h"
#include "info/fwinfo.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

// What the program knows about one unit, from its announcement to its last outcome.
enum class UnitOutcome
{
    Connected,          // announced, not yet judged
    Upgradable,         // the carried firmware can be written (another, older revision)
    Downgrade,          // the unit carries a newer revision: writing needs confirmation
    Blank,              // blank identity: written only on the user's explicit choice
    OtherProduct,       // not the product this program carries firmware for
    Unreadable,         // the identity could not be read
    Verifying,          // the firmware is read back and compared
    Writing,            // the firmware write runs
    Restarting,         // written; the unit runs its new firmware and should come back
    WrittenNotVerified, // written; the unit has not come back (yet) to be verified
    Verified,           // written by this program, read back equal
    AlreadyCurrent,     // carried the firmware already, read back equal
    Differs,            // read back, and the bytes differ
    ReadBackFailed,     // the read-back itself failed
    WriteFailed,        // the write failed
    WriteRefused,       // the write was not started: the unit changed before it
};

struct UnitAccount
{
    QString serial;
    QString product;        // short model name
    QString revisionBefore; // as announced before any write of this run
    QString revisionAfter;  // as read when the unit came back; empty until read
    UnitOutcome outcome = UnitOutcome::Connected;
    QString reason;       // plain words: why a failure or refusal happened
    bool written = false; // this program wrote the unit in this run
};

// One line of the technician's record, as the account decides it.
struct OutcomeLine
{
    QDateTime time;
    QString serial;
    QString product;
    QString revisionBefore;
    QString revisionAfter;
    QString result;
};

// What the window shows, derived from the accounts alone.
struct UnitView
{
    // Status sentences by settings id with their arguments (plain text, in order);
    // shown one after the other.
    struct Sentence
    {
        QString id;
        QStringList arguments;
    };
    QList<Sentence> status;
    QString serial; // "-" when no unit is shown
    bool buttonEnabled = false;
    bool confirmWrite = false; // a click must be confirmed (downgrade)
    enum class Bar
    {
        Follow, // as the running phase drives it
        Done,   // "Done. Disconnect USB cable."
        Hidden,
    };
    Bar bar = Bar::Follow;
};

// The accounts of the units the program deals with: the unit on screen, and the
// units written in this run that have not yet been read back. Every event about a
// unit goes here; the window, the record and the log's outcome lines are derived
// from it and from nothing else.
class UnitAccounts : public QObject
{
    Q_OBJECT

public:
    UnitAccounts(QString carriedRevision, QString carriedProduct, QObject* parent = nullptr);

    // --- events ---
    void listingProblem(ListingProblem problem, const QString& detail);
    void unitAnnounced(const DeviceInfo& unit);
    void unitJudged(UnitOutcome outcome); // Upgradable/Downgrade/Blank/OtherProduct/Verifying
    void unitGone();
    // The worker no longer knows a unit (it starts a new search).
    void workerLostUnit();
    void identityUnreadable(const QString& toolWords);
    void writeRefused(const QString& reason);
    void writeStarted();
    // The worker's verdict on a write: empty failure means written.
    void writeEnded(const QString& failure);
    void writeFailedOnReturn(const QString& reason);
    void restartWaitElapsed();
    void readBack(bool equal);
    void readBackFailed(const QString& reason);
    // Escape or Q: no further unit is followed. While a write runs, its end is
    // still accounted for.
    void halt(bool writeRunning);
    void haltCompleted();
    // The program ends (close or signal); while a write runs it ends afterwards.
    void ending(bool writeRunning);
    // The program's last word on units written but not verified (for standard error).
    QStringList unverifiedAtEnd() const;

    // --- derived ---
    UnitView view() const;
    const UnitAccount* current() const { return m_current ? &m_current.value() : nullptr; }
    int verifiedCount() const { return m_verified.size() + m_verifiedWithoutSerial; }
    // A write has started and its verdict has not arrived.
    bool writeOutstanding() const
    {
        return m_current && m_current->outcome == UnitOutcome::Writing;
    }

    // The sentence that says whether the carried revision is older or newer than
    // the unit's: -1 unit older, 0 same, 1 unit newer, 2 unknown.
    static int compareRevisions(const QString& unit, const QString& carried);

    // Plain-words reason for a failed write, from the tool's own words.
    static QString plainWriteFailure(const QString& toolWords);
    static QString plainReadFailure(const QString& toolWords);
    // A reason (as recorded, in English) in the user's language: translated in the
    // context "Reason", also one that carries words from elsewhere ("it is now a
    // K7, not a K30"); itself when there is no translation.
    static QString shownReason(const QString& reason);

signals:
    void changed();
    void outcome(const OutcomeLine& line); // one per final or recorded outcome
    // Every judgement and verdict of a unit, with its account as it stands then:
    // Upgradable, Downgrade, Blank, OtherProduct, Unreadable, Verifying, Writing,
    // Restarting, WrittenNotVerified, Verified, AlreadyCurrent, Differs,
    // ReadBackFailed, WriteFailed, WriteRefused.
    void outcomeReached(const UnitAccount& account);

private:
    enum class Phase
    {
        Following,
        Halting, // a write is being finished, then halted
        Halted,
        Quitting, // a write is being finished, then the program ends
    };

    void record(UnitAccount& account, const QString& result);
    void setOutcome(UnitOutcome outcome, const QString& reason = QString());
    UnitAccount* pendingFor(const QString& serial);
    void keepPending(const UnitAccount& account);
    void dropPending(const QString& serial);

    const QString m_carriedRevision;
    const QString m_carriedProduct;
    std::optional<UnitAccount> m_current;
    QList<UnitAccount> m_pending; // written, not verified, not on screen
    ListingProblem m_problem = ListingProblem::None;
    QString m_problemDetail;
    bool m_unreadable = false;
    Phase m_phase = Phase::Following;
    bool m_writeDuringHalt = false;
    // A write refused because the unit changed: said while that serial is connected
    // (the worker announces the unit afresh meanwhile).
    QString m_refusedSerial;
    QString m_refusedReason;
    QSet<QString> m_verified;
    int m_verifiedWithoutSerial = 0;
};

Q_DECLARE_METATYPE(OutcomeLine)
