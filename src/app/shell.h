#pragma once

#include <QPointer>
#include <QString>

class MainWindow;
class SM_A;
class SM_B;
struct AppConfig;

// Adjustments for tests that drive the whole program in one process; the
// program itself always runs with the defaults.
struct ShellOptions
{
    bool fastSimulator = false; // pass "--fast-progress" to the simulator
    int idlePollMs = 500;
    int connectedPollMs = 1000;
    // Where the worker watches for USB devices coming and going. Null: the
    // system's USB device directory, or none in simulator mode; empty: none (the
    // worker lists every idlePollMs / connectedPollMs).
    QString usbWatchDirectory;
    int safetyPollMs = 5000;   // the longest wait without a listing while watching
    int toolTimeoutMs = 30000; // the first wait for a tool run (see setToolTimeoutMs())
    int shutdownPauseMs = 2000;
    int restartWaitMs = 30000; // how long the written unit is expected back before the
                               // user is asked to put it into DFU mode
    QString recordPath;        // the technician's record; null: the user's data directory
    // The folder of the session log files; null: beside the record in the user's data
    // directory; empty (not null): no session log.
    QString sessionLogDirectory;
};

// The shell objects, created by startUp() and used by the handlers.
extern AppConfig appConfig;
extern QPointer<MainWindow> mainWindow;
extern SM_A* sm_A;
extern SM_B* sm_B;

// Creates and connects every object of the program (runs once, before the event loop).
void startUp(const ShellOptions& options = {});

// Bound to the main window's finished(). While a firmware write runs it only says
// that the write is being finished; the worker is asked to stop once the write has
// ended and the window says "halted" when the worker has ended. Otherwise it asks
// the worker to stop, waits 1000 ms, then ends it (ending a running read or
// listing) and waits for it.
void stopWorker();

// Stops both machines (after a running firmware write has ended), pauses, deletes
// the worker and the flow machine; returns code.
int shutDown(int code);
