#pragma once

#include <QDateTime>
#include <QString>

// One line of the technician's record: what was done to which unit and how it ended.
struct UnitRecordEntry
{
    QDateTime time;         // when it ended
    QString serial;         // the unit's serial number from the listing
    QString product;        // the unit's short model name
    QString revisionBefore; // the firmware revision the unit had before
    QString revisionAfter;  // the revision written, or the one read back
    QString result;         // "verified", "differs", "write failed: ...", ...
    QString program;        // the program's version
    QString image;          // the start of the carried image's SHA-256, in hex
    QString station;        // the bench's name (--station-name, else the host name)
};

// The technician's record: one tab-separated line per outcome of every unit read,
// appended to a text file that starts with a header row (a file without one, from
// an earlier version, keeps its lines and gets new ones below them). A line that cannot be written
// is reported in the log; it never stops anything.
class UnitRecord
{
public:
    // The file in the user's application data directory.
    static QString defaultPath();

    explicit UnitRecord(QString path = defaultPath());

    const QString& path() const { return m_path; }

    // The line as it is written (without its line feed).
    static QString line(const UnitRecordEntry& entry);
    // The first line of a new record: the names of the columns.
    static QString header();

    // Appends the entry's line; false (with a warning in the log) when it could not.
    bool append(const UnitRecordEntry& entry) const;

    // The lines of the file in their order (oldest first), header rows left out; a
    // line of an earlier version, without the last columns, has them empty. Empty
    // when the file is missing or cannot be read.
    QList<UnitRecordEntry> entries() const;

private:
    QString m_path;
};
