#pragma once

#include "device/toolrunner.h"

#include <QString>

// Every transfer that takes a serial number addresses only the unit with that
// serial (the tool's "-S"); an empty serial addresses whichever unit the tool finds.

void removeFileIfPresent(const QString& path);
// Writes the image and makes the unit leave DFU mode; the tool's whole result.
ToolResult writeFirmware(const QString& imagePath, const QString& serial);
int downloadFirmware(const QString& imagePath, const QString& serial = QString());
// Empty when the tool's result shows a good write, else what went wrong (the
// tool's own words where it has any).
QString writeFailure(const ToolResult& result);
int uploadFirmware(const QString& path, int32_t byteCount, const QString& serial = QString());
int32_t fileSizeOrMinusOne(const QString& path);
bool filesEqual(const QString& a, const QString& b);
// The outcome of reading the firmware back: read and equal, read and different,
// or not read at all (then `failure` says why, with the tool's own words).
struct ReadBack
{
    bool read = false;
    bool equal = false;
    QString failure;
};
ReadBack uploadAndCompare(const QString& reference, const QString& readBack,
                          const QString& serial = QString());
// Sets up the calling thread's compare buffers (filesEqual does it on first use);
// a thread that will compare calls it early, so the first compare finds them ready.
void prepareCompareBuffers();
bool uploadAndVerify(const QString& reference, const QString& readBack,
                     const QString& serial = QString());

// The arguments that make a tool run address the unit with this serial number
// (nothing for an empty serial). They go last, after the file name that follows
// the command row's closing "-U" or "-D".
// With a port set for the calling thread (a worker bound to one unit's port), "-p" and
// the port follow the serial number.
QStringList unitArguments(const QString& serial);
// The USB port (a listing's path="...") the calling thread's transfers address beside
// the serial number; empty: none (the serial number alone).
void setThreadUnitPort(const QString& port);
QString threadUnitPortPath();
