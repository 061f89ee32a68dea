#pragma once

#include <QString>
#include <QStringList>

// Ends the program at start-up, before the event loop runs: the reason goes to
// standard error and, where the application has a display, into a message box;
// the working directory is removed; the exit status is 1 (never an abort).
[[noreturn]] void endAtStartUp(const QString& reason);

// The arguments without the toolkit's own options (-platform, -display, ...), which
// are left to the toolkit.
QStringList programArguments(const QStringList& arguments);
// Reports the faults of the program's own arguments (options it does not know, values
// that are not what an option takes, options without their mode) on standard error, one
// line each, in the user's language, and returns 1; -1 when there are none. Makes an
// application object of its own, so it works without a display.
int rejectOptionFaults(const QStringList& own);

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
