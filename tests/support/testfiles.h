#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

// Small file and process helpers shared by the payload and simulator tests.

inline QByteArray readFile(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

inline bool writeFile(const QString& path, const QByteArray& data)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(data) == data.size();
}

// The text of a 32-byte text field of a FW info block: the bytes before its
// zero byte, or nothing when the field has none.
inline QByteArray textField(const QByteArray& data, int offset)
{
    const QByteArray field = data.mid(offset, 32);
    const int zero = field.indexOf('\0');
    return zero < 0 ? QByteArray() : field.left(zero);
}

// Outcome of one child process run.
struct Run
{
    int code = -1; // -1 after a crash or when the run did not finish
    QByteArray out;
    QByteArray err;
};
