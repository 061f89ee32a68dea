/*
 * Copies Qt's messages into a file for this run and then hands them to the handler that was there
 * before. start() clears out old files, opens the new one and puts handler() in front; reinstall()
 * repeats the last step and stop() undoes it. fileMutex keeps a message from being written while
 * the file is being closed.
 */
#include "record/sessionlog.h"

#include "record/unitrecord.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <mutex>

namespace {

std::mutex fileMutex;
QFile* file = nullptr;
QtMessageHandler previous = nullptr;

const char* levelName(QtMsgType type)
{
    switch (type) {
    case QtDebugMsg:
        return "debug";
    case QtInfoMsg:
        return "info";
    case QtWarningMsg:
        return "warning";
    case QtCriticalMsg:
        return "critical";
    case QtFatalMsg:
        return "fatal";
    }
    return "info";
}

void handler(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    {
        // The lock ends before previous is called, so a slow handler does not hold up other
        // threads' writes and one that logs in turn does not lock the mutex twice.
        std::lock_guard<std::mutex> lock(fileMutex);
        if (file) {
            const QString line =
                QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz")) +
                QLatin1Char(' ') + QLatin1String(levelName(type)) + QLatin1Char(' ') + text +
                QLatin1Char('\n');
            file->write(line.toUtf8());
            // Flushed at each line, since a fatal message aborts the program once the handlers
            // return.
            file->flush();
        }
    }
    if (previous)
        previous(type, context, text);
}

} // namespace

namespace session_log {

QString defaultDirectory()
{
    const QString directory = appDataDirectory();
    // Without the check an empty base would give "/sessions", a folder at the root.
    return directory.isEmpty() ? QString() : directory + QStringLiteral("/sessions");
}

bool start(const QString& directory, int keep)
{
    stop();
    QDir dir(directory);
    const QString name =
        QStringLiteral("session-%1-%2.log")
            .arg(QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-hhmmss")))
            .arg(QCoreApplication::applicationPid());
    if (directory.isEmpty()) {
        qWarning() << "Session log: no home directory to keep it in (HOME is not set): this "
                      "run keeps no session log";
        return false;
    }
    if (!QDir().mkpath(directory)) {
        qWarning() << "Session log: cannot create the folder" << directory;
        return false;
    }
    // The oldest go first, so that with this run's file `keep` remain.
    // Chosen by hand: a name filter would be a wildcard match (a regular expression).
    QStringList old;
    for (const QString& entry : dir.entryList(QDir::Files, QDir::Name))
        if (entry.startsWith(QLatin1String("session-")) && entry.endsWith(QLatin1String(".log")))
            old.append(entry);
    // Name order is age order, as date and time lead in the name. With keep 20 and 22 old files
    // three go, leaving 19 and the new one.
    while (old.size() >= keep && !old.isEmpty())
        dir.remove(old.takeFirst());
    auto* opened = new QFile(dir.filePath(name));
    if (!opened->open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text)) {
        qWarning() << "Session log: cannot open" << opened->fileName() << ":"
                   << opened->errorString();
        delete opened;
        return false;
    }
    {
        std::lock_guard<std::mutex> lock(fileMutex);
        file = opened;
    }
    const QtMessageHandler before = qInstallMessageHandler(handler);
    // If handler() was in front already, keeping it as previous would make it call itself without
    // end.
    previous = before == handler ? nullptr : before;
    return true;
}

void reinstall()
{
    if (!file)
        return;
    const QtMessageHandler before = qInstallMessageHandler(handler);
    if (before != handler)
        previous = before;
}

QString path()
{
    std::lock_guard<std::mutex> lock(fileMutex);
    return file ? file->fileName() : QString();
}

void stop()
{
    if (!file)
        return;
    // Taken out before the file is deleted; a null previous brings back Qt's default handler.
    qInstallMessageHandler(previous);
    previous = nullptr;
    std::lock_guard<std::mutex> lock(fileMutex);
    delete file;
    file = nullptr;
}

} // namespace session_log
