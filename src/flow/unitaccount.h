#pragma once

#include "device/discovery.h"
#include "flow/unitoutcome.h"
#include "info/writerule.h"
#include "info/fwinfo.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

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
    // Upgradable/Downgrade/Blank/OtherProduct/Verifying/NotWritten/ChangedAfterWrite;
    // the reason in plain words where the outcome needs one.
    void unitJudged(UnitOutcome outcome, const QString& reason = QString());
    void unitGone();
    // The worker no longer knows a unit (it starts a new search).
    void workerLostUnit();
    // The identity of the unit with this serial number (as its listing gave it) could
    // not be read.
    void identityUnreadable(const QString& serial, const QString& toolWords);
    // The serial numbers the last listing showed (units in DFU mode, usable or not).
    void unitsListed(const QStringList& serials);
    void writeRefused(const QString& reason);
    // The mode leaves the unit on screen alone (a newer unit, another serial than the
    // one asked for): its record line, with this result.
    void leftAlone(const QString& result);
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
    // The program was ended (close or signal) during a write that then failed.
    bool endedDuringFailedWrite() const
    {
        return m_phase == Phase::Quitting && m_current &&
               m_current->outcome == UnitOutcome::WriteFailed;
    }
    // The program's last word on units written but not verified (for standard error).
    QStringList unverifiedAtEnd() const;

    // The write rule on the unit on screen, as the flow has it: the button is never
    // offered for a unit it refuses, and a click is confirmed where it asks for it.
    // Unset: each outcome's own row decides.
    std::function<WriteDecision()> writeDecisionNow;

    // --- derived ---
    UnitView view() const;
    const UnitAccount* current() const { return m_current ? &m_current.value() : nullptr; }
    // Units written and read back equal in this run.
    int verifiedCount() const { return m_verified.size(); }
    // What keeps the units from being used, as the last listing showed it.
    ListingProblem problem() const { return m_problem; }
    // The units in DFU mode the last listing showed, usable or not.
    QStringList listedSerials() const { return m_listed; }
    // Where the session's log lines are, for the sentences that send the user there.
    void setSessionLogPath(const QString& path) { m_sessionLogPath = path; }
    // Plain words for it, as a sentence part ("several units are connected: ...").
    static QString problemWords(ListingProblem problem);
    // A device of a listing line or tool line in words a person uses ("a DFU device
    // 1d50:6017 that is not a K30 unit, at USB port 1-4").
    static QString deviceWords(const QString& line, const QString& carriedProduct);
    // The product as the sentences name it: "a K30 unit", "a unit of unknown type".
    static QString productPhrase(const QString& product);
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
    QStringList m_listed;
    QString m_disconnectedSerial; // left the bus during its write; said until a unit comes
    QString m_sessionLogPath;
    Phase m_phase = Phase::Following;
    bool m_writeDuringHalt = false;
    // A write refused because the unit changed: said while that serial is connected
    // (the worker announces the unit afresh meanwhile).
    QString m_refusedSerial;
    QString m_refusedReason;
    QSet<QString> m_verified;
};

Q_DECLARE_METATYPE(OutcomeLine)
