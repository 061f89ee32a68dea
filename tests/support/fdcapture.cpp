/*
 * Swaps a temporary file in for a descriptor with dup and dup2, and reads it back by name; m_saved
 * holds the real descriptor's duplicate and is -1 while nothing is captured.
 */
#include "fdcapture.h"

#include <QFile>

#include <cstdio>
#include <unistd.h>

FdCapture::FdCapture(int fd, bool passOn) : m_fd(fd), m_passOn(passOn)
{
    // Text buffered by stdio before the capture would otherwise end up in the file.
    flush();
    if (!m_file.open())
        return;
    m_saved = ::dup(fd);
    if (m_saved >= 0)
        ::dup2(m_file.handle(), fd);
}

FdCapture::~FdCapture()
{
    // Taken first because stop() resets m_saved; after an earlier stop() nothing is passed on.
    const bool wasActive = isActive();
    const QByteArray captured = stop();
    if (wasActive && m_passOn && !captured.isEmpty()) {
        const ssize_t written = ::write(m_fd, captured.constData(), size_t(captured.size()));
        (void)written;
    }
}

void FdCapture::flush() const
{
    if (m_fd == 1)
        std::fflush(stdout);
    else if (m_fd == 2)
        std::fflush(stderr);
}

QByteArray FdCapture::bytes()
{
    flush();
    QFile f(m_file.fileName());
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QString FdCapture::text()
{
    return QString::fromUtf8(isActive() ? bytes() : m_stopped);
}

QStringList FdCapture::lines(const QString& prefix)
{
    QStringList out;
    for (const QString& line : text().split(QLatin1Char('\n')))
        if (line.startsWith(prefix))
            out << line;
    return out;
}

QByteArray FdCapture::stop()
{
    if (m_saved >= 0) {
        // Must precede dup2: bytes() flushes stdio, and that text belongs in the file.
        m_stopped = bytes();
        ::dup2(m_saved, m_fd);
        ::close(m_saved);
        m_saved = -1;
    }
    return m_stopped;
}
