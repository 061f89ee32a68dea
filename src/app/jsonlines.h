#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>

// The JSON lines of the command line modes: one object per line, "event" first, then
// "time" (UTC, RFC 3339 with milliseconds), then the event's own fields in order.

// The version of the lines' format, in the "start" line. 2: every line has "time",
// verdicts "duration_ms", "start" "format" and "station". (Lines without "format"
// in their start line are of version 1.)
constexpr int jsonFormatVersion = 2;

using JsonFields = QList<QPair<QString, QVariant>>;

// "2026-03-01T12:00:00.000Z"
QString rfc3339(const QDateTime& time);

// The line with its line feed; time now unless given.
QByteArray jsonLine(const QString& event, const JsonFields& fields,
                    const QDateTime& time = QDateTime());

// Writes all the bytes to the descriptor (nothing when it is negative).
void writeAll(int fd, const QByteArray& bytes);
