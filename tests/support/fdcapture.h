#pragma once

// Captures what the process writes to a file descriptor while it exists (a temporary file is
// put over it).
//
//     StdoutCapture out;                  // file descriptor 1; passed on when it ends
//     ... code that printf()s ...
//     QCOMPARE(out.lines("device_has_valid_type("), expected);
//
//     StderrCapture err;                  // file descriptor 2
//     const QByteArray written = err.stop();

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryFile>

class FdCapture
{
public:
    // passOn: what was captured is written to the real descriptor when the capture ends, so
    // nothing the test framework writes in between is lost.
    explicit FdCapture(int fd, bool passOn = false);
    ~FdCapture();
    FdCapture(const FdCapture&) = delete;
    FdCapture& operator=(const FdCapture&) = delete;

    bool isActive() const { return m_saved >= 0; }
    // Everything written so far.
    QString text();
    // The captured lines that start with prefix.
    QStringList lines(const QString& prefix);
    // Puts the real descriptor back; returns everything written.
    QByteArray stop();

private:
    QByteArray bytes();
    void flush() const;

    int m_fd;
    bool m_passOn;
    QTemporaryFile m_file;
    int m_saved = -1;
    QByteArray m_stopped;
};

class StdoutCapture : public FdCapture
{
public:
    StdoutCapture() : FdCapture(1, true) {}
};

class StderrCapture : public FdCapture
{
public:
    StderrCapture() : FdCapture(2) {}
};
