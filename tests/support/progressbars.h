#pragma once

// Reading dfu-util's progress bars from what the tool (or a stand-in for it) printed.

#include <QByteArray>
#include <QRegularExpression>
#include <QString>

// Bytes shown by the last progress bar of a phase ("Erase" or "Download") so far; -1: none.
inline int progressBytes(const QByteArray& output, const QString& phase)
{
    static const QRegularExpression bar(
        QStringLiteral("(\\w+)\\s*\\t\\[[= ]*\\]\\s*\\d+%\\s+(\\d+) bytes"));
    int bytes = -1;
    auto it = bar.globalMatch(QString::fromLatin1(output));
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        if (m.captured(1) == phase)
            bytes = m.captured(2).toInt();
    }
    return bytes;
}
