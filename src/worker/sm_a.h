#pragma once

#include "info/fwinfo.h"

#include <QMetaType>
#include <QString>
#include <QThread>

#include <atomic>
#include <cstdint>
#include <mutex>

// What the flow machine asks the worker to do with the connected unit.
enum class WorkerRequest : int32_t
{
    None = 0,
    Download = 1,
    UploadVerify = 2,
};
Q_DECLARE_METATYPE(WorkerRequest)

// Process-wide flags of the worker.
namespace sm_a {
// Set until the first pass through A1: that pass lists at once, without the idle sleep.
extern std::atomic<bool> firstPass;
// Set after a debug line for a signal that is repeated endlessly while idle
// (sig_NoDevConn, sig_scanning): those lines are then left out of the log.
extern std::atomic<bool> debugRepeat;
} // namespace sm_a

// The device worker: a thread without event loop that polls for a unit in DFU
// mode, checks a new one, and writes or verifies the firmware on request.
//
// States of run():
//   A0 forget the unit         A1 stop check, idle sleep     A2 list DFU devices
//   A4 stop check, sleep, take the pending request          A5 write the firmware
//   A6 read back and compare   A7 hold a unit that failed its check until it is gone
class SM_A : public QThread
{
    Q_OBJECT

public:
    SM_A(const QString& rawImagePath, const QString& readBackPath, QObject* parent = nullptr);
    ~SM_A() override;

    // Thread-safe: guarded by the worker's mutex, held only for the single access.
    void setRequest(WorkerRequest request);
    WorkerRequest pendingRequest();
    void requestStop();
    bool stopRequested();

    // Forced end (thread-safe): sets the stop flag, ends a running tool at once
    // and makes the thread return at its next check or sleep slice.
    void abort();

    // Sleep before each listing while no unit is known.
    std::atomic<int32_t> idlePollMs{200};
    // Sleep before each request check while a unit is known, and between the
    // listings of the A7 hold.
    std::atomic<int32_t> connectedPollMs{200};

signals:
    void sig_NoDevConn();
    void sig_DevConn(DeviceInfo info); // the record as the device check left it
    void sig_scanning();
    void sig_readingInfo();
    void sig_DeviceError(QString message);
    void sig_FwDownloading();
    void sig_FwDownloaded();
    void sig_FwUploading();
    void sig_FwUploadedDiffers();
    void sig_FwUploadedMatches();
    void sig_A0_entered();
    void sig_A1_entered();
    void sig_A2_entered();
    void sig_A3_entered(); // there is no state A3; never emitted
    void sig_A4_entered();
    void sig_A5_entered();
    void sig_A6_entered();
    void sig_A7_entered();

protected:
    void run() override;

private:
    enum class Sleep
    {
        UntilDone,    // ends early only on abort
        UntilStopped, // ends early on a stop request too
    };
    // Sleeps in slices of at most 100 ms; returns false when it ended early.
    bool sleepMs(int32_t ms, Sleep mode);
    bool listingShowsKnownUnit();

    DeviceInfo deviceInfo;
    const QString rawImagePath;
    const QString readBackPath;
    QString connectedSerial;
    int32_t request = 0;
    bool stop = false;
    std::mutex mutex; // a standard mutex, so that race checkers see its ordering
    std::atomic<bool> aborted{false};
};

// Logs the worker's main signals at debug level (direct connections, so the
// lines are written from the worker thread).
void addWorkerDebugConnections(SM_A* worker);
