#pragma once

#include "device/toolprogressparser.h"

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
    int32_t exitCode = 0;  // -1 when the tool crashed, was killed or could not be started
    QString output;        // standard output up to the first NUL byte (decides every result)
    QString errorOutput;   // standard error up to the first NUL byte (logged; explains, never
                           // decides)
    bool timedOut = false; // a listing ended by the runner because it outlasted the time-out
    int startErrno = 0;    // why the program could not be started (errno), 0 when it was
    QString startError;    // the same in words; empty when the program was started
};

// Process-wide command table, filled before main() runs. Looking up a missing
// command creates a default row ("dfu-util", no arguments).
QMap<ToolCommand, ToolCommandEntry>& commandTable();
ToolCommandEntry& commandEntry(ToolCommand command);

// Directory put in front of the program name; empty in simulator mode.
extern QString toolDirectory;

// What a running tool's caller wants: go on, stop when the run is overdue
// (past its time-out), or end the tool now. A firmware write (DownloadFw) is
// never ended: it always runs to its end.
enum class ToolStop
{
    None,
    Stop,
    Abort,
};
using ToolStopProbe = std::function<ToolStop()>;

// The probe the calling thread's tool runs consult (at least every 100 ms while
// they wait, and at once after wakeToolRuns()). Each thread has its own; the
// default never stops.
void setThreadToolStopProbe(ToolStopProbe probe);

// Makes every tool run that is waiting consult its stop probe now; call it after
// changing what a probe answers (a stop or abort request). Safe from any thread.
void wakeToolRuns();

// Called in the calling thread for every progress report the tool prints while it
// runs (dfu-util's "Erase", "Download" and "Upload" bars), as it prints it. Each
// thread has its own; none by default.
using ToolProgressSink = std::function<void(TransferPhase phase, int percent)>;
void setThreadToolProgressSink(ToolProgressSink sink);

// First wait for a tool run, 30000 ms unless changed (tests shorten it). A listing
// (List) that outlasts it is ended and reported as timed out; every other run is
// waited for without limit after it.
int toolTimeoutMs();
void setToolTimeoutMs(int ms);

// How tools are started. On POSIX systems posix_spawn by default, which does not
// copy the calling process; QProcess elsewhere, and on request (tests run both).
enum class ToolLauncher
{
    Spawn,
    QProcess,
};
ToolLauncher toolLauncher();
void setToolLauncher(ToolLauncher launcher); // Spawn is ignored where it is not available

// Runs the tool for the command with the row's fixed arguments followed by extraArgs.
ToolResult runTool(ToolCommand command, const QStringList& extraArgs = {});
