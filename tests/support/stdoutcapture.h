#pragma once

// Captures what the process writes to file descriptor 1 while it exists (a
// temporary file is put over it). On destruction the real standard output is
// restored and the captured text is passed on to it, so nothing the test
// framework writes in between is lost.
//
//     StdoutCapture out;
//     ... code that printf()s ...
//     QCOMPARE(out.lines("device_has_valid_type("), expected);

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QTemporaryFile>

#include <cstdio>
#include <unistd.h>

class StdoutCapture
{
public:
    StdoutCapture()
    {
        std::fflush(stdout);
        if (!m_file.open())
            return;
        m_saved = ::dup(1);
        if (m_saved >= 0)
            ::dup2(m_file.handle(), 1);
    }
    ~StdoutCapture()
    {
        const QByteArray captured = text().toUtf8();
        restore();
        if (!captured.isEmpty()) {
            std::fwrite(captured.constData(), 1, size_t(captured.size()), stdout);
            std::fflush(stdout);
        }
    }
    StdoutCapture(const StdoutCapture&) = delete;
    StdoutCapture& operator=(const StdoutCapture&) = delete;

    bool isActive() const { return m_saved >= 0; }

    // Everything written so far.
    QString text()
    {
        std::fflush(stdout);
        QFile f(m_file.fileName());
        if (!f.open(QIODevice::ReadOnly))
            return QString();
        return QString::fromUtf8(f.readAll());
    }
    // The captured lines that start with prefix.
    QStringList lines(const QString& prefix)
    {
        QStringList out;
        for (const QString& line : text().split(QLatin1Char('\n')))
            if (line.startsWith(prefix))
                out << line;
        return out;
    }

private:
    void restore()
    {
        if (m_saved < 0)
            return;
        std::fflush(stdout);
        ::dup2(m_saved, 1);
        ::close(m_saved);
        m_saved = -1;
    }

    QTemporaryFile m_file;
    int m_saved = -1;
};
