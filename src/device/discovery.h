#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

enum class DfuListingKind : int
{
    no_dfu_device = 0,
    one_dfu_device = 1,
    invalid_dfu_device = 2,
    multiple_dfu_devices = 3,
    unusable_serial = 4, // the unit's lines carry no serial number that identifies it
};

// Why a listing shows no unit that can be used, as far as the listing tells.
enum class ListingProblem : int
{
    None = 0,              // a unit is there, or nothing at all is
    AccessDenied = 1,      // a DFU device could not be opened (no USB permission)
    MultipleUnits = 2,     // more than one unit in DFU mode
    ForeignDevice = 3,     // a DFU device that is not a supported unit
    ToolFailed = 4,        // the listing tool could not run or failed
    NoAnswer = 5,          // the listing tool did not end within the tool time-out
    ToolNotExecutable = 6, // the system refused to start the tool (no exec permission)
    SameSerial = 7,        // more than one unit reports the same serial number
    UnusableSerial = 8,    // a unit in DFU mode whose serial number does not identify it
    UnitBusy = 9,          // the one unit is being handled by another program (its lock)
};

// One unit of the carried product in a listing: its lines on one USB port.
struct ListedUnit
{
    QString serial; // empty: its serial number does not identify it (see `line`)
    QString port;   // path="..." of its lines; empty when the tool gives none
    int lines = 0;  // its listing lines (four: the unit's four memory areas)
    QString line;   // its first line (for a unit without a usable serial number)
};

struct DfuListing
{
    int32_t status = 1; // 0 only for exactly one unit
    QStringList serials;
    // What the worker needs to tell the user why no unit can be used.
    DfuListingKind kind = DfuListingKind::no_dfu_device;
    int32_t exitCode = 0;
    QStringList foreignLines; // DFU devices the line pattern does not select
    QString unusableLine;     // a unit's line whose serial does not identify it
    QString errorOutput;      // the tool's standard error
    int devices = 0;          // distinct USB ports among the unit's lines
    bool timedOut = false;    // the tool did not answer in time and was ended
    int startErrno = 0;       // why the tool could not be started (errno); 0 when it was
    QString startError;
    // The units of the carried product, one per serial number and port, listing order
    // (units without a usable serial number too, with an empty serial).
    QVector<ListedUnit> units;
};

struct ParsedDfuListing
{
    DfuListingKind kind = DfuListingKind::no_dfu_device;
    QStringList serials;
    QStringList foreignLines; // "Found DFU: " lines of devices that are not a unit
    QString unusableLine;     // the line of a unit whose serial does not identify it
    int devices = 0;          // distinct path="..." values among the unit's lines
    QVector<ListedUnit> units;
};

ParsedDfuListing parseDfuListing(const QString& output);
struct ToolResult;
// The listing a run of the listing tool gives (its output parsed when it ended well).
DfuListing listingOf(const ToolResult& result);
DfuListing listDfuDevices();

// The problem a listing shows, with a short explanation in `detail` (the tool's
// own words where it has any). None whenever the listing holds exactly one unit.
ListingProblem listingProblem(const DfuListing& listing, QString* detail = nullptr);

// The listing as the worker of one unit sees it (the unit with this serial number among
// others): the unit on exactly one port gives status 0, one_dfu_device, serials {serial}
// and units {it}; on two ports or more the SameSerial problem (neither is touched); on
// one port with other than four lines an invalid device; absent: no_dfu_device. Other
// units, foreign devices and what the tool said about other devices are left out; a
// listing run that failed or did not answer stays what it is.
DfuListing laneListing(const DfuListing& all, const QString& serial);
