#pragma once

// What the tool runner hands a launcher (the way a tool is started): the waiting
// rules and the progress feed of one run; and what a launcher hands back. Used by
// the runner and the launchers only.

#include "device/toolprogressparser.h"
#include "device/toolrunner.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QString>

namespace tool_launch {

// The tool's output as text, up to the first NUL byte; empty, never absent.
QString decodeOutput(QByteArray bytes);

// Longest wait between two consultations of the stop probe.
constexpr int probeSliceMs = 100;

// What every launcher hands back.
struct RawRun
{
    bool started = false;
    bool ended = false;    // ended by the runner (stop or abort)
    bool timedOut = false; // ended by the runner: a listing past the time-out
    bool crashed = false;
    int startErrno = 0;
    QString startError;
    int exitCode = 0;
    QByteArray output;
    QByteArray errorOutput;
};

// The waiting rules every run follows: the time-out lines, the stop probe, and
// that a firmware write is never ended.
class RunWatch
{
public:
    // The run of the command, first waited for timeoutMs, asking probe (if set)
    // whether to end it.
    RunWatch(ToolCommand command, int timeoutMs, const ToolStopProbe& probe);

    // How long to wait before the next look, in milliseconds.
    int nextWaitMs() const;

    // Logs the time-out lines once the run is overdue; then asks the stop probe.
    // True when the tool must be ended now.
    bool mustEnd(const QByteArray& outputSoFar);

    bool timedOut = false;

private:
    QElapsedTimer m_timer;
    const qint64 m_timeout;
    const ToolStopProbe& m_probe; // the caller's: outlives the run
    const bool m_mayEnd;
    const bool m_limited;
    bool m_overdue = false;
    bool m_refused = false;
};

// Hands the progress reports in the output to the sink (if any) as they arrive.
class ProgressFeed
{
public:
    explicit ProgressFeed(const ToolProgressSink& sink);

    // Whether there is a sink (else feeding is of no use).
    bool wanted() const;
    void feed(const QByteArray& chunk);

private:
    const ToolProgressSink& m_sink; // the caller's: outlives the run
    ToolProgressParser m_parser;
};

} // namespace tool_launch
