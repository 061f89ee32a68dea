#pragma once

#include <QList>
#include <QString>
#include <QStringList>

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
    NotWritten,         // the write rule leaves it alone (not the serial asked for,
                        // firmware unreadable); the reason says why
    ChangedAfterWrite,  // written; came back as another product, so not verified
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
    // The unit's write failed in this run and it has not been verified since: its
    // firmware may be incomplete.
    bool damaged = false;
    bool disconnected = false; // the last failure was the unit leaving the bus
    bool leftAlone = false;    // recorded as left alone by the mode (not "not written")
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
