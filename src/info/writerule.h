#pragma once

#include "info/fwinfo.h"

#include <QMetaType>
#include <QString>

#include <cstdint>

// Whether a unit may be written: one rule, asked with what was read in this very
// identification of the unit (when it is announced, and again right before the
// write with its identity and firmware information read afresh). A read that
// failed is never taken as a fact.

// What was read of one unit in one identification.
struct UnitReading
{
    QString serial;
    bool blank = false;      // the identity block is blank
    uint8_t productType = 0; // the identity's product type (0: none or unreadable)
    FirmwareRead firmware = FirmwareRead::Unread;
    uint8_t firmwareType = 0; // product type of the firmware information block
    QString revision;         // revision text of that block
    // This program's own write to the unit failed, or its read-back differed, in
    // this identification: its flash is known not to hold the image, whatever
    // revision its first block shows.
    bool flashKnownIncomplete = false;
};

// What the face (window, station, command line) allows, and what the user asked.
struct WritePolicy
{
    uint8_t carriedType = 0;
    QString carriedRevision;
    QString serialFilter;      // empty: any unit; compared without regard to case
    bool newerAllowed = false; // --allow-downgrade: a newer revision is written too
    bool confirmed = false;    // the user confirmed a write the rule asked to confirm
    bool blankAsked = false;   // the A key offered the write of a blank unit (window only)
};

enum class WriteReason
{
    None,
    Older,                 // an older revision: written
    Erased,                // the flash holds no firmware: written
    Incomplete,            // this program's write or read-back found it incomplete: written
    Confirmed,             // written after the user's (or --allow-downgrade's) yes
    BlankAsked,            // blank identity, written because the A key asked for it
    NotTheSerial,          // not the serial number asked for
    Blank,                 // blank identity
    OtherProduct,          // the identity names another product
    FirmwareUnreadable,    // the firmware information could not be read
    SameRevision,          // carries the carried revision already (it is verified instead)
    Newer,                 // a newer revision
    RevisionNotComparable, // a revision that is not a number
    FirmwareNotRecognised, // readable flash without firmware information of this product
};

struct WriteDecision
{
    enum class Kind
    {
        Write,
        Confirm, // written only after a confirmation (window); not written otherwise
        Refuse,
    };
    Kind kind = Kind::Refuse;
    WriteReason reason = WriteReason::None;

    bool write() const { return kind == Kind::Write; }
    bool operator==(const WriteDecision& other) const
    {
        return kind == other.kind && reason == other.reason;
    }
};

// The rule.
WriteDecision writeDecision(const UnitReading& unit, const WritePolicy& policy);

// What the device check read, as the rule takes it.
UnitReading unitReading(const DeviceInfo& unit);

// Plain words for a decision's reason ("its firmware could not be read"), and a short
// stable name for scripts and the record ("firmware unreadable").
QString writeReasonWords(WriteReason reason);
QString writeReasonName(WriteReason reason);

// Orders two revision texts: -1 unit older, 0 same, 1 unit newer, 2 unknown (empty,
// or not made of numbers, dotted or not).
int compareRevisions(const QString& unit, const QString& carried);

// A serial number of the form units report: hexadecimal digits, at least one.
bool isUnitSerial(const QString& text);

Q_DECLARE_METATYPE(WritePolicy)
