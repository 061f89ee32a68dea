/*
 * Prints the stored unit records to a descriptor, either as aligned-by-order text columns or as
 * JSON lines built by jsonLine. The entries are read in one go, filtered by serial number and
 * written one at a time through writeAll.
 */
#include "app/history.h"

#include "app/jsonlines.h"
#include "log/unitrecord.h"

#include <QCoreApplication>
#include <QStringList>

int runHistory(int fd, bool plain, const QString& recordPath, const QString& serial)
{
    const QList<UnitRecordEntry> entries = UnitRecord(recordPath).entries();
    int shown = 0;
    for (const UnitRecordEntry& entry : entries) {
        // An empty serial switches the filter off; otherwise case is ignored, so "ab12" also finds
        // "AB12".
        if (!serial.isEmpty() && entry.serial.compare(serial, Qt::CaseInsensitive) != 0)
            continue;
        ++shown;
        if (plain) {
            const QString dash = QStringLiteral("-");
            // Six columns parted by two spaces. Empty fields become a dash so that the columns
            // keep their places: a unit without an earlier revision shows as "- -> 2.1". The
            // two-argument arg() fills both places in one pass, so a percent sign in a revision is
            // left as it is.
            const QString line =
                QStringList{entry.time.toUTC().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss'Z'")),
                            entry.serial.isEmpty() ? dash : entry.serial,
                            entry.product.isEmpty() ? dash : entry.product,
                            QStringLiteral("%1 -> %2")
                                .arg(entry.revisionBefore.isEmpty() ? dash : entry.revisionBefore,
                                     entry.revisionAfter.isEmpty() ? dash : entry.revisionAfter),
                            entry.result,
                            entry.station.isEmpty() ? dash : entry.station}
                    .join(QStringLiteral("  "));
            writeAll(fd, (line + QLatin1Char('\n')).toUtf8());
            continue;
        }
        // Passing entry.time gives the event the time of the record line instead of the present
        // moment.
        writeAll(fd, jsonLine(QStringLiteral("record"),
                              {{QStringLiteral("serial"), entry.serial},
                               {QStringLiteral("product"), entry.product},
                               {QStringLiteral("revision_before"), entry.revisionBefore},
                               {QStringLiteral("revision_after"), entry.revisionAfter},
                               {QStringLiteral("result"), entry.result},
                               {QStringLiteral("program"), entry.program},
                               {QStringLiteral("image_sha256"), entry.image},
                               {QStringLiteral("station"), entry.station}},
                              entry.time));
    }
    // Only plain output says that nothing was found; JSON output then stays empty, so a reader
    // gets record events and nothing else.
    if (plain && shown == 0)
        writeAll(fd,
                 (serial.isEmpty()
                      ? QCoreApplication::translate("History", "The record has no lines.") +
                            QLatin1Char('\n')
                      : QCoreApplication::translate("History", "The record has no line of unit %1.")
                                .arg(serial) +
                            QLatin1Char('\n'))
                     .toUtf8());
    return 0;
}
