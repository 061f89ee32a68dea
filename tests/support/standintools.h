#pragma once

// Small shell scripts that stand in for the DFU tool, and a guard that puts the
// tool runner's process-wide settings back after a test has changed them.

#include "device/toolrunner.h"

#include <QByteArray>
#include <QDebug>
#include <QFile>
#include <QMap>
#include <QString>
#include <QTemporaryDir>

#ifdef Q_OS_UNIX
#include <signal.h>
#endif

class StandInTools
{
public:
    bool isValid() const { return m_dir.isValid(); }
    QString path() const { return m_dir.path(); }
    QString file(const QString& name) const { return m_dir.path() + QLatin1Char('/') + name; }

    // Writes an executable /bin/sh script (the body follows the "#!/bin/sh" line)
    // and returns its absolute path.
    QString script(const QString& name, const QByteArray& body) const
    {
        writeFile(name, QByteArray("#!/bin/sh\n") + body + '\n');
        QFile::setPermissions(file(name), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                              QFile::ReadGroup | QFile::ExeGroup);
        return file(name);
    }

    bool writeFile(const QString& name, const QByteArray& content) const
    {
        QFile f(file(name));
        return f.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
               f.write(content) == content.size();
    }

    QByteArray readFile(const QString& name) const
    {
        QFile f(file(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

private:
    QTemporaryDir m_dir;
};

// Restores the command table, toolDirectory, the time-out and this thread's stop
// probe when it goes out of scope.
class ToolRunnerStateGuard
{
public:
    ToolRunnerStateGuard()
        : m_table(commandTable()), m_directory(toolDirectory), m_timeout(toolTimeoutMs())
    {
    }
    ~ToolRunnerStateGuard()
    {
        commandTable() = m_table;
        toolDirectory = m_directory;
        setToolTimeoutMs(m_timeout);
        setThreadToolStopProbe({});
    }
    ToolRunnerStateGuard(const ToolRunnerStateGuard&) = delete;
    ToolRunnerStateGuard& operator=(const ToolRunnerStateGuard&) = delete;

private:
    QMap<ToolCommand, ToolCommandEntry> m_table;
    QString m_directory;
    int m_timeout;
};

// Stand-in tools the runner starts: toolDirectory points at them while the object lives,
// and the runner's process-wide settings (command table, toolDirectory, time-out) are put
// back afterwards.
class StandInToolDirectory : public StandInTools
{
public:
    StandInToolDirectory() { toolDirectory = path(); }

    // A dfu-util that answers only the arguments `arguments` (any other call exits with 9):
    // it prints output, then runs the shell line ending (e.g. "exit 74").
    QString dfuUtil(const QByteArray& arguments, const QByteArray& output, const QByteArray& ending)
    {
        writeFile(QStringLiteral("dfu-util-output"), output);
        return script(QStringLiteral("dfu-util"),
                      "[ \"$*\" = \"" + arguments + "\" ] || exit 9\ncat " +
                          file(QStringLiteral("dfu-util-output")).toUtf8() + '\n' + ending);
    }

private:
    ToolRunnerStateGuard m_guard;
};

// The text a QDebug stream writes for a value (quoted for texts), without the
// separating blank.
template <typename T> QString debugText(const T& value)
{
    QString out;
    QDebug(&out).nospace() << value;
    return out;
}

#ifdef Q_OS_UNIX
// True while the process exists and is not a zombie.
inline bool processAlive(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return ::kill(static_cast<pid_t>(pid), 0) == 0;
    const QByteArray line = stat.readAll();
    const int close = line.lastIndexOf(')');
    return close >= 0 && close + 2 < line.size() && line.at(close + 2) != 'Z' &&
           line.at(close + 2) != 'X';
}
#endif
