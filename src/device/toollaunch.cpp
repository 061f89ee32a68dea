#include "device/toollaunch.h"

#include <QDebug>
#include <QMetaEnum>
#include <QProcess>

namespace {

const char* exitStatusName(QProcess::ExitStatus status)
{
    return QMetaEnum::fromType<QProcess::ExitStatus>().valueToKey(status);
}

} // namespace

namespace tool_launch {

QString decodeOutput(QByteArray bytes)
{
    const int nul = bytes.indexOf('\0');
    if (nul >= 0)
        bytes.truncate(nul);
    const QString text = QString::fromUtf8(bytes);
    return text.isNull() ? QStringLiteral("") : text; // empty, never absent
}

RunWatch::RunWatch(ToolCommand command, int timeoutMs, const ToolStopProbe& probe)
    : m_timeout(timeoutMs), m_probe(probe), m_mayEnd(command != ToolCommand::DownloadFw),
      m_limited(command == ToolCommand::List)
{
    m_timer.start();
}

int RunWatch::nextWaitMs() const
{
    if (m_overdue)
        return probeSliceMs;
    return static_cast<int>(qBound(qint64(1), m_timeout - m_timer.elapsed(), qint64(probeSliceMs)));
}

bool RunWatch::mustEnd(const QByteArray& outputSoFar)
{
    if (!m_overdue && m_timer.elapsed() >= m_timeout) {
        // Shown in the log only; the result carries the complete output.
        qInfo() << "waitForFinished(): Process did not finish in time, exit status:"
                << exitStatusName(QProcess::NormalExit)
                << "and output:" << decodeOutput(outputSoFar);
        m_overdue = true;
        // A listing that hangs would keep the program from finding the unit (or from
        // noticing that it is gone) for ever: it is ended, and the next poll tries again.
        if (m_limited) {
            qInfo() << "The listing is ended: the USB tool does not answer";
            timedOut = true;
            return true;
        }
        qInfo() << "will wait again, forever";
    }
    const ToolStop stop = m_probe ? m_probe() : ToolStop::None;
    const bool end = stop == ToolStop::Abort || (stop == ToolStop::Stop && m_overdue);
    if (end && !m_mayEnd) {
        if (!m_refused)
            qInfo() << "A firmware write is never ended early: waiting for it to finish";
        m_refused = true;
        return false;
    }
    return end;
}

ProgressFeed::ProgressFeed(const ToolProgressSink& sink) : m_sink(sink) {}

bool ProgressFeed::wanted() const
{
    return bool(m_sink);
}

void ProgressFeed::feed(const QByteArray& chunk)
{
    if (!m_sink || chunk.isEmpty())
        return;
    for (const auto& report : m_parser.feed(chunk))
        m_sink(report.first, report.second);
}

} // namespace tool_launch
