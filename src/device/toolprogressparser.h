#pragma once

#include <QByteArray>
#include <QMetaType>
#include <QPair>
#include <QString>
#include <QVector>

// The phases of a transfer as the tool reports them: a write erases, then writes; a
// read-back reads.
enum class TransferPhase
{
    Erase,
    Write,
    Read,
};
Q_DECLARE_METATYPE(TransferPhase)

// "erase", "write", "read".
QString transferPhaseName(TransferPhase phase);

// How far a run has got, in percent, from a report of one of its phases: a write run is
// the erase (its first fifth) and the write; a read run is the read. -1: the phase is not
// part of the run.
int transferRunValue(bool writeRun, TransferPhase phase, int percent);

// Finds dfu-util's progress reports in its standard output: feed it the output
// in chunks as they arrive; it returns the reports complete in them (phase and
// percent) and keeps a partial line for the next chunk. A report ends with a
// carriage return or a newline.
class ToolProgressParser
{
public:
    QVector<QPair<TransferPhase, int>> feed(const QByteArray& chunk);

private:
    QByteArray m_partial;
};
