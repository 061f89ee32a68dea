#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

#include <functional>

// The seven operations of the DFU tool; key of the command table.
enum class ToolCommand : int
{
    Version = 0,
    List = 1,
    UploadOtp = 2,
    UploadFwInfo = 3,
    UploadFw = 4,
    DownloadFw = 5,
    SetupPreparedConfig = 6,
};

struct ToolCommandEntry
{
    QString program = QStringLiteral("dfu-util");
    QStringList arguments;
};

// Outcome of one tool run.
struct ToolResult
{
    int32_t exitCode = 0; // -1 when the tool crashed, was killed or could not be started
    QString output;       // standard output up to the first NUL byte
};

// Process-wide command table, filled before main() runs. Looking up a missing
// command creates a default row ("dfu-util", no arguments).
QMap<ToolCommand, ToolCommandEntry>& commandTable();
ToolCommandEntry& commandEntry(ToolCommand command);

// Directory put in front of the program name; empty in simulator mode.
extern QString toolDirectory;

// What a running tool's caller wants: go on, stop when the run is overdue
// (past its time-out), or end the tool now.
enum class ToolStop
{
    None,
    Stop,
    Abort,
};
using ToolStopProbe = std::function<ToolStop()>;

// The probe the calling thread's tool runs consult (at least every 100 ms while
// they wait). Each thread has its own; the default never stops.
void setThreadToolStopProbe(ToolStopProbe probe);

// First wait for a tool run, 30000 ms unless changed (tests shorten it).
int toolTimeoutMs();
void setToolTimeoutMs(int ms);

// Runs the tool for the command with the row's fixed arguments followed by extraArgs.
ToolResult runTool(ToolCommand command, const QStringList& extraArgs = {});
