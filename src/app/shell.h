#pragma once

#include <QPointer>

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
    int shutdownPauseMs = 2000;
};

// The shell objects, created by startUp() and used by the handlers.
extern AppConfig appConfig;
extern QPointer<MainWindow> mainWindow;
extern SM_A* sm_A;
extern SM_B* sm_B;

// Creates and connects every object of the program (runs once, before the event loop).
void startUp(const ShellOptions& options = {});

// Bound to the main window's finished(): asks the worker to stop, waits 1000 ms,
// then ends it (ending a running tool) and waits for it.
void stopWorker();

// Stops both machines, pauses, deletes the worker and the flow machine; returns code.
int shutDown(int code);
