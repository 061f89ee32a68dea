#pragma once

#include "device/discovery.h"
#include "flow/unitoutcome.h"

#include <QHash>
#include <QString>

// The vocabulary of the program: for each outcome of a unit, what it counts as and how
// every face and the record say it. The window takes the sentence id (its texts are in the
// settings), the station and the command line take the verdict class and the reason, the
// record takes the result. Adding an outcome: its UnitOutcome value, its row here, the
// event in UnitAccounts that reaches it, and its sentence in the settings.

// What an outcome counts as.
enum class VerdictClass
{
    Working,        // no verdict yet: judged, being written, restarting, being verified
    Pass,           // written and read back equal
    AlreadyCurrent, // carried the firmware already, read back equal
    Fail,           // the write or its read-back failed, or the written unit was not verified
    Differs,        // read back, and the bytes differ
    NotThisProduct, // another product: left alone
    NotWritten,     // the product, but blank, unreadable, newer or changed: left alone
};

struct OutcomeWords
{
    UnitOutcome outcome;
    VerdictClass counts;  // what the outcome counts as
    const char* event;    // the command line's JSON event; null: none of its own
    const char* reason;   // the verdict in plain words; %1 the account's reason, %2 the
                          // unit's revision, %3 the carried revision, %4 the unit's product
    const char* record;   // the record's result (%1 the account's reason); null: no line
    const char* statusId; // the window's sentence (settings id)
    // The sentence's arguments, a letter each, from the account in order: n product,
    // r revision (as read last), c carried revision, p carried product, s serial, w reason.
    const char* statusArguments;
    bool button;       // the window offers the write
    UnitView::Bar bar; // what the window's bar shows
};

// The row of an outcome.
const OutcomeWords& outcomeWords(UnitOutcome outcome);
// The row's reason with the account's words put in; empty where the row has none.
QString outcomeReason(const UnitAccount& account, const QString& carriedRevision);
// The record's result for the account's outcome; empty where the outcome has no line.
QString outcomeRecordResult(const UnitAccount& account);
bool isVerdict(VerdictClass verdict);
// Refused: left alone (another product, or not written).
bool isRefusal(VerdictClass verdict);

// Why no unit can be used, as the window says it (settings id) and in plain words.
struct ListingWords
{
    ListingProblem problem;
    const char* statusId;
    const char* reason; // null: nothing to say (no problem)
    bool namesDevice;   // the window's sentence names the device (%1)
};
const ListingWords& listingWords(ListingProblem problem);

// The verdicts of a session, one per unit: its worst (failed, differs, refused, verified,
// already current), except that a unit verified in this session counts as verified.
// Units without a serial number count one each.
class VerdictTally
{
public:
    // Counts the account's verdict (nothing for Working).
    void add(const UnitAccount& account, VerdictClass verdict);
    // A verdict about no unit (several units connected, for instance), under its own key.
    void addOther(const QString& key, VerdictClass verdict);
    int count(VerdictClass verdict) const;
    int refused() const
    {
        return count(VerdictClass::NotThisProduct) + count(VerdictClass::NotWritten);
    }
    int size() const { return m_verdicts.size(); }
    bool isEmpty() const { return m_verdicts.isEmpty(); }

private:
    QHash<QString, VerdictClass> m_verdicts;
    int m_anonymous = 0;
};
