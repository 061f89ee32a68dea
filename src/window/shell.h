#pragma once

#include "gui/mainwindow.h"
#include "session/upgradesession.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>

class QLabel;
class StationMode;
class UnitLanes;
struct AppConfig;

// The window's settings of a session: the program itself runs with the defaults; tests
// that drive the whole program in one process adjust them.
struct ShellOptions : SessionOptions
{
    ShellOptions() { shutdownPauseMs = 2000; }
    // With --station: how many units are handled at once; 0: as the command line says.
    int parallel = 0;
};

// The window face: the main window, the log window's shortcuts and, with --station, the
// station panel, over one UpgradeSession. It listens to the session only.
class WindowShell : public QObject
{
    Q_OBJECT

public:
    // Creates and connects the window over a new session (before the event loop runs).
    explicit WindowShell(const ShellOptions& options = {});
    ~WindowShell() override;

    MainWindow* window() const { return m_window; }
    // The one session; null where the station handles several units at once (lanes()).
    UpgradeSession* session() const { return m_session.get(); }
    UnitLanes* lanes() const { return m_lanes.get(); }
    StationMode* station() const { return m_station; }
    const AppConfig& config() const;

    // Bound to the main window's finished(). While a firmware write runs it only says that
    // the write is being finished; the worker is asked to stop once the write has ended
    // and the window says "halted" when the worker has ended. Otherwise it asks the worker
    // to stop, waits 1000 ms, then ends it (ending a running read or listing) and waits.
    void stopWorker();

    // After the event loop: stops the session (after a running firmware write), pauses,
    // deletes the engine; returns code.
    int shutDown(int code);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
    std::unique_ptr<UpgradeSession> m_session;
    std::unique_ptr<UnitLanes> m_lanes;
    QPointer<MainWindow> m_window;
    StationMode* m_station = nullptr;
};
