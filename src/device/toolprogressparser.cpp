#include "device/toolprogressparser.h"

QVector<QPair<QString, int>> ToolProgressParser::feed(const QByteArray& chunk)
{
    // "Erase   \t[=====     ]  20%  147456 bytes", "Download\t[...", "Upload  \t[..."
    static const QByteArray phases[] = {"Erase", "Download", "Upload"};
    QVector<QPair<QString, int>> reports;
    m_partial += chunk;
    int start = 0;
    for (int i = 0; i < m_partial.size(); ++i) {
        const char c = m_partial.at(i);
        if (c != '\r' && c != '\n')
            continue;
        const QByteArray line = m_partial.mid(start, i - start);
        start = i + 1;
        const int open = line.indexOf('[');
        const int close = line.indexOf(']', open);
        const int percent = line.indexOf('%', close);
        if (open < 0 || close < 0 || percent < 0)
            continue;
        const QByteArray phase = line.left(open).trimmed();
        bool known = false;
        for (const QByteArray& name : phases)
            known = known || phase == name;
        bool ok = false;
        const int value = line.mid(close + 1, percent - close - 1).trimmed().toInt(&ok);
        if (known && ok && value >= 0 && value <= 100)
            reports.append({QString::fromLatin1(phase), value});
    }
    m_partial.remove(0, start);
    return reports;
}
