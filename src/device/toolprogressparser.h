#pragma once

#include <QByteArray>
#include <QPair>
#include <QString>
#include <QVector>

// Finds dfu-util's progress reports in its standard output: feed it the output
// in chunks as they arrive; it returns the reports complete in them (phase and
// percent) and keeps a partial line for the next chunk. A report ends with a
// carriage return or a newline.
class ToolProgressParser
{
public:
    QVector<QPair<QString, int>> feed(const QByteArray& chunk);

private:
    QByteArray m_partial;
};
