#pragma once

#include <QObject>
#include <QStringList>

class QSocketNotifier;

// Turns SIGTERM, SIGINT, SIGHUP and SIGQUIT into a Qt signal in the GUI thread. The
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

// When a signal that nothing else handles ends the process (a crash, an abort,
// SIGUSR1, ...), the handler removes these files of the directory and the
// directory, then the signal takes its usual course. Only SIGKILL leaves them.
void removeOnFatalSignals(const QString& directory, const QStringList& fileNames);
