#pragma once

#include <QString>
#include <QStringList>

// Ends the program at start-up, before the event loop runs: the reason goes to
// standard error and, where the application has a display, into a message box;
// the working directory is removed; the exit status is 1 (never an abort).
[[noreturn]] void endAtStartUp(const QString& reason);

// Reports an option the program does not know on standard error and returns 1;
// returns -1 when every argument is known. Needs no application object, so it
// works without a display. The toolkit's own options (-platform, -display, ...)
// are left to the toolkit.
int rejectUnknownOptions(const QStringList& arguments);

// Without a display for the window system the toolkit would pick (no DISPLAY and no
// WAYLAND_DISPLAY, and no other platform asked for), a plain sentence that says so and
// names the command line modes; empty otherwise.
QString noDisplayReason(const QStringList& arguments);
// Ends the program with that sentence on standard error (after `pending`, the start-up's
// failure, when there is one) and status 1, before the application object is made; returns
// when there is a display.
void endWhenNoDisplay(const QStringList& arguments, const QString& pending = QString());

// Makes a toolkit that cannot open its display (a fatal message while the
// application object is made) end the program with status 1 and its reason on
// standard error, instead of an abort. Installed around the application object's
// construction; `pending` is said first when start-up had already failed.
void endOnPlatformFailure(const QString& pending = QString());
void platformStarted();

// The toolkit ends the process with exit() when its display connection breaks,
// while the worker's thread still runs; the destructors exit() runs first would
// pull the objects from under it. This message handler sees the toolkit's last
// words ("The X11 connection broke", "The Wayland connection broke") and calls
// onLoss before that happens. Every message is passed on to the handler installed
// before, or, after forwardMessagesToDefault(), to the default one.
void watchDisplayLoss(void (*onLoss)());
void forwardMessagesToDefault();
