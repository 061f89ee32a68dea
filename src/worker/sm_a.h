#pragma once

#include "device/discovery.h"
#include "info/fwinfo.h"

#include <QMetaType>
#include <QString>
#include <QThread>

#include <atomic>
#include <condition_variable>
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
//                                 (or for failedCheckHoldMs, then read it again)
//
// Every transfer addresses the connected unit by its serial number, and a
// request is carried out only on the unit it was made for.
class SM_A : public QThread
{
    Q_OBJECT

public:
    SM_A(const QString& rawImagePath, const QString& readBackPath, QObject* parent = nullptr);
    ~SM_A() override;

    // Thread-safe: guarded by the worker's mutex, held only for the single access.
    // A request is for the unit with that serial number only: when another unit
    // (or none) is connected, the worker drops it (sig_RequestDropped).
    void setRequest(WorkerRequest request, const QString& serial);
    // A request without a unit: None clears the pending request; any other
    // request is dropped when the worker examines it.
    void setRequest(WorkerRequest request);
    WorkerRequest pendingRequest();
    QString pendingRequestSerial();
    // Clears the pending request if it is still this request for this unit.
    void withdrawRequest(WorkerRequest request, const QString& serial);
    void requestStop();
    bool stopRequested();

    // Forced end (thread-safe): sets the stop flag, ends a running listing or read
    // at once and wakes the thread from its waits. A firmware write is never
    // ended: the thread returns once it has finished.
    void abort();

    // True while a firmware write runs (thread-safe).
    bool writing() const;
    // The serial number of the unit being written; empty while no write runs
    // (thread-safe).
    QString writingSerial();

    // Sleep before each listing while no unit is known.
    std::atomic<int32_t> idlePollMs{200};
    // Sleep before each request check while a unit is known, and between the
    // listings of the A7 hold.
    std::atomic<int32_t> connectedPollMs{200};
    // Longest hold of a unit whose check failed: it is then read again, so that a
    // quick re-plug that no listing saw still gets the unit read.
    std::atomic<int32_t> failedCheckHoldMs{5000};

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
    // After sig_FwDownloaded when the tool reported a failure; the worker keeps
    // the unit (it stays in DFU mode) and continues at A2.
    void sig_FwDownloadFailed(QString message);
    // The write's verdict in one signal, after sig_FwDownloaded (and
    // sig_FwDownloadFailed): empty when the unit was written, else the tool's words.
    void sig_FwWriteEnded(QString failure);
    // The read-back could not be made (tool failure, no room for the file);
    // instead of sig_FwUploadedMatches or sig_FwUploadedDiffers.
    void sig_FwUploadFailed(QString reason);
    // The tool's own progress during the write and the read-back.
    void sig_Progress(QString phase, int percent);
    // Why no unit can be used (ListingProblem as int, explanation); emitted when
    // it changes, None included, never at every poll.
    void sig_ListingProblem(int problem, QString detail);
    // A request was made for a unit that is not the connected one (or the unit
    // was gone at the write's confirming listing): dropped, and the worker
    // starts over at A0, so that the connected unit is read and announced afresh.
    void sig_RequestDropped();
    // Right before a write, the unit's identity read again was not the one it was
    // announced with (reason in words): nothing is written, and the worker starts
    // over at A0 so that the connected unit is read and announced afresh.
    void sig_WriteRefused(QString reason);

protected:
    void run() override;

private:
    enum class Sleep
    {
        UntilDone,    // ends early only on abort
        UntilStopped, // ends early on a stop request too
    };
    // A timed wait on the worker's condition variable; returns false when it
    // ended early.
    bool sleepMs(int32_t ms, Sleep mode);
    bool listingShowsKnownUnit();
    // Reads the connected unit's identity again; the reason it is not the announced
    // one, empty when it is.
    QString identityChange();
    void reportListingProblem(const DfuListing& listing);
    // Marks the write as running unless a stop or an abort came first (then false).
    bool beginWrite();

    DeviceInfo deviceInfo;
    const QString rawImagePath;
    const QString readBackPath;
    QString connectedSerial;
    int32_t request = 0;
    QString requestSerial;
    QString serialBeingWritten; // guarded by mutex
    bool stop = false;
    std::mutex mutex;               // a standard mutex, so that race checkers see its ordering
    std::condition_variable wakeUp; // notified on stop and abort requests
    std::atomic<bool> aborted{false};
    std::atomic<bool> writeRunning{false};
    ListingProblem lastProblem = ListingProblem::None;
};

// Logs the worker's main signals at debug level (direct connections, so the
// lines are written from the worker thread).
void addWorkerDebugConnections(SM_A* worker);
