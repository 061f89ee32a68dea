#pragma once

#include <QObject>
#include <QStringList>

class QSocketNotifier;

// Turns SIGTERM, SIGINT, SIGHUP, SIGQUIT, SIGUSR1, SIGUSR2 and SIGALRM (every signal
// that ends a program by default and that a program can handle in order) into a Qt
// signal in the GUI thread. The
// process-wide handler only writes the signal's number into a socket pair; a
// QSocketNotifier reads it back in the event loop, where the program can end in
// order (the way Qt's documentation describes for Unix signals).
class TerminationSignals : public QObject
{
    Q_OBJECT

public:
    explicit TerminationSignals(QObject* parent = nullptr);
    ~TerminationSignals() override;

    // False when the socket pair or a handler could not be set up.
    bool isWatching() const { return m_watching; }

signals:
    void received(int signalNumber);

private:
    void readSignal();

    QSocketNotifier* m_notifier = nullptr;
    bool m_watching = false;
};

// When a signal that nothing else handles ends the process (a crash, an abort, ...),
// the handler removes these files of the directory and the directory, then the
// signal takes its usual course. Only SIGKILL leaves them.
void removeOnFatalSignals(const QString& directory, const QStringList& fileNames);

// What such a signal leaves behind when it comes while a unit is written: prepared
// when the write begins, written by the handler with async-signal-safe calls only.
// The handler writes standardError to standard error, appends the time (UTC) and
// recordRest to the record file (with recordHeader first when it makes the file),
// writes jsonLines to jsonFd (when >= 0), and gives the tool a second to have read
// the image before it removes the working directory. keepDirectory: the tool reads
// the image while it writes (the simulator); the directory is left to it.
struct WriteNote
{
    QByteArray standardError;
    QByteArray recordPath;
    QByteArray recordHeader;
    QByteArray recordRest;
    int jsonFd = -1;
    QByteArray jsonLines;
    bool keepDirectory = false;
};
// The one unit's note (the program writes one unit at a time).
void armWriteNote(const WriteNote& note);
void disarmWriteNote();

// Several units written at once: each unit's note is kept by its owner (the one that
// writes it), up to maxWriteNotes at a time, and the handler writes every note armed,
// each whole. Arming again replaces the owner's note. False: no slot is free (or the
// process is ending). Called from the main thread only.
constexpr int maxWriteNotes = 8;
bool armWriteNote(const void* owner, const WriteNote& note);
void disarmWriteNote(const void* owner);
// Every note, whoever holds it.
void disarmWriteNotes();
