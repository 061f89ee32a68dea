#pragma once

#include <QString>

// Every run keeps its log in a file of its own beside the technician's record
// (`sessions/session-<time>-<pid>.log`), with the time of each line, so that what
// the program said about each unit can be read afterwards, also when it was
// started without the log window. The newest 20 session files are kept.
namespace session_log {

// The folder of the session files in the user's application data directory.
QString defaultDirectory();

// Opens this run's file in `directory`, removes the oldest files beyond `keep`,
// and passes every message to the file before the handler installed so far.
// False (with a warning) when the file cannot be opened; the program goes on.
bool start(const QString& directory = defaultDirectory(), int keep = 20);

// Puts the file's handler back in front of the default handler (after the
// program has installed the default one again).
void reinstall();

// This run's file; empty when there is none.
QString path();

// Closes the file and removes the handler (tests).
void stop();

} // namespace session_log
