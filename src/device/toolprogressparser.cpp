/*
 * Turns the tool's progress bars into phase and percent reports, and maps such a report to the
 * progress of a whole run. The parser carries unfinished output from one call to the next, so each
 * run needs a parser of its own, fed in order. The mapping keeps no state.
 */
#include "device/toolprogressparser.h"

QString transferPhaseName(TransferPhase phase)
{
    switch (phase) {
    case TransferPhase::Erase:
        return QStringLiteral("erase");
    case TransferPhase::Write:
        return QStringLiteral("write");
    case TransferPhase::Read:
        return QStringLiteral("read");
    }
    return QString();
}

int transferRunValue(bool writeRun, TransferPhase phase, int percent)
{
    const int p = qBound(0, percent, 100);
    if (writeRun) {
        // The erase covers 0 to 20 and the write 20 to 100: an erase at 50 gives 10, a write at 50
        // gives 20 + 200 / 5 = 60.
        if (phase == TransferPhase::Erase)
            return p / 5;
        if (phase == TransferPhase::Write)
            return 20 + p * 4 / 5;
        return -1;
    }
    return phase == TransferPhase::Read ? p : -1;
}

QVector<QPair<TransferPhase, int>> ToolProgressParser::feed(const QByteArray& chunk)
{
    // "Erase   \t[=====     ]  20%  147456 bytes", "Download\t[...", "Upload  \t[..."
    static const QPair<QByteArray, TransferPhase> phases[] = {{"Erase", TransferPhase::Erase},
                                                              {"Download", TransferPhase::Write},
                                                              {"Upload", TransferPhase::Read}};
    QVector<QPair<TransferPhase, int>> reports;
    m_partial += chunk;
    int start = 0;
    for (int i = 0; i < m_partial.size(); ++i) {
        const char c = m_partial.at(i);
        if (c != '\r' && c != '\n')
            continue;
        const QByteArray line = m_partial.mid(start, i - start);
        start = i + 1;
        // Each search starts where the previous one ended, so a percent sign inside or before the
        // bar is not taken. A failed search gives -1, and all three are checked together below.
        const int open = line.indexOf('[');
        const int close = line.indexOf(']', open);
        const int percent = line.indexOf('%', close);
        if (open < 0 || close < 0 || percent < 0)
            continue;
        const QByteArray phase = line.left(open).trimmed();
        bool known = false;
        TransferPhase which = TransferPhase::Write;
        for (const auto& name : phases) {
            if (phase == name.first) {
                known = true;
                which = name.second;
            }
        }
        bool ok = false;
        // The text between the bracket and the percent sign, "  20" in the example above, is
        // trimmed to "20"; anything that is not a whole number clears ok and the line is dropped.
        const int value = line.mid(close + 1, percent - close - 1).trimmed().toInt(&ok);
        if (known && ok && value >= 0 && value <= 100)
            reports.append({which, value});
    }
    // Only finished lines are removed. After "Down" the tail stays, and "load\t[" in the next
    // chunk completes the word.
    m_partial.remove(0, start);
    return reports;
}
