#pragma once

#include "device/discovery.h"
#include "device/toolprogressparser.h"
#include "device/unitlock.h"
#include "info/fwinfo.h"
#include "info/writerule.h"

#include <QElapsedTimer>
#include <QMetaType>
#include <QString>
#include <QStringList>
#include <QThread>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>

class SharedListing;
class UsbWatcher;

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
// What a new worker's firstPass starts as (tests and benchmarks that want every first
// pass to sleep clear it before they make their workers).
extern std::atomic<bool> firstPass;
// Set after a debug line for a signal that is repeated endlessly while idle
// (sig_NoDevConn, sig_scanning): those lines are then left out of the log.
extern std::atomic<bool> debugRepeat;
} // namespace sm_a

// The device worker: a thread without event loop that polls for a unit in DFU
// mode, checks a new one, and writes or verifies the firmware on request.
//
// States of run():
//   A0 forget the unit         A1 stop check, idle wait      A2 list DFU devices
//   A4 stop check, wait, take the pending request           A5 write the firmware
//   A6 read back and compare   A7 hold a unit that failed its check until it is gone
//                                 (or for failedCheckHoldMs, then read it again)
//
// Every transfer addresses the connected unit by its serial number, and a
// request is carried out only on the unit it was made for.
//
// The waits of A1, A4 and A7 end at once when a USB device comes or goes (the
// USB watcher, see setUsbWatchDirectory) and the worker lists; without a change
// it lists only every safetyPollMs. Where no watcher can be set up it lists every
// idlePollMs / connectedPollMs instead. A request ends the A4 wait at once.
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
    // A download under this policy: right before the write the unit's identity and
    // firmware information are read again and the write rule is asked again with
    // them. A download without a policy is judged against the carried image alone.
    void setRequest(WorkerRequest request, const QString& serial, const WritePolicy& policy);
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

    // The lack of permission the worker is retrying quietly (the tool's words); empty
    // when there is none (thread-safe).
    QString quietAccessProblem();

    // True while a firmware write runs (thread-safe).
    bool writing() const;
    // The serial number of the unit being written; empty while no write runs
    // (thread-safe).
    QString writingSerial();

    // The directory whose changes say that a USB device came or went (on Linux
    // /dev/bus/usb); empty: none, the worker polls. Read when the thread starts.
    void setUsbWatchDirectory(const QString& directory);
    // The folder for the files the worker's transfers read into (see
    // workdir::setThreadTransferDirectory); empty: the working directory. Read when the
    // thread starts.
    void setTransferDirectory(const QString& directory);
    // The directory of the units' locks (UnitLock); empty: no locks are taken. With
    // one, the worker reads and writes a unit only while it holds the unit's lock:
    // taken when the unit is listed alone, before its identity is read, kept while
    // it stays listed and while a unit written well restarts, released when another
    // unit or none is listed and when the thread ends. A unit another program holds
    // is not read; sig_ListingProblem says so (UnitBusy, UnitLock::busyText()).
    // Read when the thread starts.
    void setUnitLockDirectory(const QString& directory);
    // Binds the worker to one unit among several (before start): every listing it makes
    // is the shared listing as this unit sees it (laneListing), a listing whose run
    // started no earlier than the USB change that woke the worker, or than its last wait
    // began; every transfer carries "-p" with the unit's port next to "-S". The port is
    // the one of the listing that identified the unit, and of the listing that confirms
    // it right before a write (whose identity is then read again on that port).
    void setLane(SharedListing* listing, const QString& serial, const QString& port);

    // Without a USB watcher: the wait before each listing while no unit is known.
    std::atomic<int32_t> idlePollMs{200};
    // Without a USB watcher: the wait before each request check while a unit is
    // known, and between the listings of the A7 hold.
    std::atomic<int32_t> connectedPollMs{200};
    // With a USB watcher: the longest wait without a listing (a change the
    // watcher missed is seen then). After a change the next wait is the one
    // without a watcher, once, since the system may grant access to a new device
    // a moment after it appears.
    std::atomic<int32_t> safetyPollMs{5000};
    // Longest hold of a unit whose check failed: it is then read again, so that a
    // quick re-plug that no listing saw still gets the unit read.
    std::atomic<int32_t> failedCheckHoldMs{5000};
    // How long a unit that cannot be opened (no permission) is listed again quietly
    // before the lack of permission is told: the system grants access to a new device
    // node a moment after it appears (up to about 2 s).
    std::atomic<int32_t> accessGraceMs{3000};
    // Set until the first pass through A1: that pass lists at once, without the idle
    // sleep.
    std::atomic<bool> firstPass{sm_a::firstPass.load()};

signals:
    // In A1 when a unit was known, read or written since it was last emitted (so
    // once when the worker starts and after a unit has gone), and after
    // sig_readingInfo. The state-entry signals and sig_scanning come at every
    // pass; nothing outside the worker's thread listens to them.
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
    void sig_Progress(TransferPhase phase, int percent);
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
    // The serial numbers of the units of the last listing, in listing order; emitted
    // when they change (an empty list when no unit is listed).
    void sig_ListedSerials(QStringList serials);
    // With sig_DeviceError: the unit whose identity could not be read, by the serial
    // number its listing gave, and the tool's words.
    void sig_IdentityUnreadable(QString serial, QString words);

protected:
    void run() override;

private:
    // How a wait ended.
    enum class Woken
    {
        Timeout,
        Aborted,
        Stopped, // a stop request (the wait goes on to the next stop check)
        Changed, // the USB watcher saw a device come or go
        Request, // a request is pending
    };
    enum Wake
    {
        OnChange = 1,
        OnRequest = 2,
    };
    // Waits up to ms on the wake-up descriptor and the USB watcher; ends early on
    // an abort, a stop request, and on what `wake` names.
    Woken waitMs(int32_t ms, int wake);
    // The wait before the next listing: `fallbackMs` without a watcher (and once
    // after a change), else safetyPollMs.
    int32_t listingWaitMs(int32_t fallbackMs);
    // Wakes the thread from its wait (thread-safe).
    void wake();
    bool listingShowsKnownUnit();
    // A listing: the shared one as the lane's unit sees it (lane mode; a run that
    // started at or after notBeforeMs), else a listing of its own.
    DfuListing listUnits(qint64 notBeforeMs);
    // Lane mode, after a read of the connected unit failed: a fresh listing shows the unit
    // alone under its serial number on another port than the one read (it is addressed
    // there from now on).
    bool movedToAnotherPort();
    // Reads the unit again and asks the write rule with what it reads now; the reason
    // it may not be written, empty when it may.
    QString recheckBeforeWrite(const std::optional<WritePolicy>& policy);
    void reportListingProblem(const DfuListing& listing, const QString& busy = QString());
    // Takes the lock of the unit listed alone; empty when this worker may handle it,
    // else why not (the text of a UnitBusy problem).
    QString takeUnit(const QString& serial);
    // After a failed run on the connected unit: the failure's words, with the fact that
    // the unit was not listed right after it where the tool's words leave that open;
    // `gone` tells whether it was not (a listing a stop request ends tells nothing).
    QString withListingFact(const QString& failure, bool* gone);
    // Marks the write as running unless a stop or an abort came first (then false).
    bool beginWrite();

    DeviceInfo deviceInfo;
    const QString rawImagePath;
    const QString readBackPath;
    QString connectedSerial;
    int32_t request = 0;
    QString requestSerial;
    std::optional<WritePolicy> requestPolicy; // guarded by mutex
    // This worker's write to the connected unit failed, or its read-back differed
    // (reset with each identification).
    bool flashIncomplete = false;
    QString serialBeingWritten; // guarded by mutex
    bool stop = false;
    QString usbWatchDirectory;
    QString transferDirectory;
    QString unitLockDirectory;            // guarded by mutex until the thread starts
    SharedListing* laneListing = nullptr; // lane mode: guarded by mutex until the thread starts
    QString laneSerial;
    QString lanePort;
    SharedListing* activeLane = nullptr; // the thread's copies while it runs
    QString activeLaneSerial;
    QString connectedPort;          // lane mode: the port the connected unit's transfers address
    QString lockDirectory;          // the thread's copy
    UnitLock unitLock;              // the thread's own while it runs
    bool lockKeptForReturn = false; // written well: kept while the unit restarts
    std::mutex mutex;               // a standard mutex, so that race checkers see its ordering
    // Signalled on requests, stop and abort: an eventfd where there is one, else
    // the condition variable.
    int wakeFd = -1;
    std::condition_variable wakeUp;
    UsbWatcher* watcher = nullptr; // the thread's own, while it runs
    bool followUpListing = false;
    bool noUnitTold = false; // sig_NoDevConn emitted and nothing about a unit since
    std::atomic<bool> aborted{false};
    std::atomic<bool> writeRunning{false};
    ListingProblem lastProblem = ListingProblem::None;
    QElapsedTimer accessDeniedFor; // valid while listings find a unit without permission
    QString quietAccessDetail;     // guarded by mutex
    QStringList lastListed;
};

// Logs the worker's main signals at debug level (direct connections, so the
// lines are written from the worker thread).
void addWorkerDebugConnections(SM_A* worker);
