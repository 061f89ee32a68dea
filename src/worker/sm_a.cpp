#include "worker/sm_a.h"

#include "device/discovery.h"
#include "device/toolrunner.h"
#include "device/transfers.h"
#include "info/devicecheck.h"

#include <QDebug>
#include <QElapsedTimer>

#include <algorithm>
#include <chrono>

namespace sm_a {
std::atomic<bool> firstPass{true};
std::atomic<bool> debugRepeat{false};
} // namespace sm_a

namespace {

// Installs the worker's stop probe for the tool runs of the current thread and
// removes it when the thread body returns.
class ToolStopProbeScope
{
public:
    ToolStopProbeScope(ToolStopProbe probe, std::mutex& mutex) : mutex(mutex)
    {
        setThreadToolStopProbe(std::move(probe));
    }
    ~ToolStopProbeScope()
    {
        setThreadToolStopProbe(ToolStopProbe());
        // The thread body's last step passes through the worker's mutex, which the
        // destructor takes after its wait: the end of the thread is then an
        // ordering point that race checkers see too (QThread::wait orders it
        // through Qt's own primitives, which they cannot see into).
        std::lock_guard<std::mutex> lock(mutex);
    }
    ToolStopProbeScope(const ToolStopProbeScope&) = delete;
    ToolStopProbeScope& operator=(const ToolStopProbeScope&) = delete;

private:
    std::mutex& mutex;
};

// Hands the tool's progress reports of the current thread to `report` while it
// lives (the write and the read-back).
class ToolProgressScope
{
public:
    explicit ToolProgressScope(ToolProgressSink report)
    {
        setThreadToolProgressSink(std::move(report));
    }
    ~ToolProgressScope() { setThreadToolProgressSink(ToolProgressSink()); }
    ToolProgressScope(const ToolProgressScope&) = delete;
    ToolProgressScope& operator=(const ToolProgressScope&) = delete;
};

} // namespace

SM_A::SM_A(const QString& rawImagePath, const QString& readBackPath, QObject* parent)
    : QThread(parent), rawImagePath(rawImagePath), readBackPath(readBackPath)
{
    qRegisterMetaType<DeviceInfo>();
    qDebug() << "SM_A created";
}

SM_A::~SM_A()
{
    requestStop();
    qDebug() << "SM_A: Waiting in dtor";
    wait();
    std::lock_guard<std::mutex> lock(mutex);
}

void SM_A::setRequest(WorkerRequest newRequest, const QString& serial)
{
    std::lock_guard<std::mutex> lock(mutex);
    request = static_cast<int32_t>(newRequest);
    requestSerial = newRequest == WorkerRequest::None ? QString() : serial;
}

void SM_A::setRequest(WorkerRequest newRequest)
{
    setRequest(newRequest, QString());
}

WorkerRequest SM_A::pendingRequest()
{
    std::lock_guard<std::mutex> lock(mutex);
    return static_cast<WorkerRequest>(request);
}

QString SM_A::pendingRequestSerial()
{
    std::lock_guard<std::mutex> lock(mutex);
    return QString(requestSerial.constData(), requestSerial.size()); // shares nothing
}

void SM_A::withdrawRequest(WorkerRequest withdrawn, const QString& serial)
{
    std::lock_guard<std::mutex> lock(mutex);
    if (request == static_cast<int32_t>(withdrawn) && requestSerial == serial) {
        request = static_cast<int32_t>(WorkerRequest::None);
        requestSerial.clear();
    }
}

void SM_A::requestStop()
{
    {
        std::lock_guard<std::mutex> lock(mutex);
        stop = true;
    }
    wakeUp.notify_all();
    wakeToolRuns();
}

bool SM_A::stopRequested()
{
    std::lock_guard<std::mutex> lock(mutex);
    return stop;
}

void SM_A::abort()
{
    {
        std::lock_guard<std::mutex> lock(mutex);
        stop = true;
        aborted.store(true);
    }
    wakeUp.notify_all();
    wakeToolRuns();
}

bool SM_A::writing() const
{
    return writeRunning.load();
}

QString SM_A::writingSerial()
{
    std::lock_guard<std::mutex> lock(mutex);
    return QString(serialBeingWritten.constData(), serialBeingWritten.size()); // shares nothing
}

bool SM_A::beginWrite()
{
    std::lock_guard<std::mutex> lock(mutex);
    // A halt or shutdown asked for before the write began means no write at all.
    if (stop || aborted.load())
        return false;
    serialBeingWritten = QString(connectedSerial.constData(), connectedSerial.size());
    writeRunning.store(true);
    return true;
}

QString SM_A::identityChange()
{
    OtpInfo now;
    const ToolResult result = readIdentity(now, connectedSerial);
    if (result.exitCode != 0)
        return QStringLiteral("its identity could not be read again");
    return identityMismatch(deviceInfo.otp, now);
}

bool SM_A::sleepMs(int32_t ms, Sleep mode)
{
    std::unique_lock<std::mutex> lock(mutex);
    const bool endedEarly =
        wakeUp.wait_for(lock, std::chrono::milliseconds(std::max<int32_t>(ms, 0)),
                        [&] { return aborted.load() || (mode == Sleep::UntilStopped && stop); });
    return !endedEarly;
}

bool SM_A::listingShowsKnownUnit()
{
    const DfuListing listing = listDfuDevices();
    return listing.status == 0 && listing.serials.size() == 1 &&
           listing.serials.first() == connectedSerial;
}

void SM_A::reportListingProblem(const DfuListing& listing)
{
    QString detail;
    const ListingProblem problem = listingProblem(listing, &detail);
    if (problem == lastProblem)
        return;
    lastProblem = problem;
    if (problem != ListingProblem::None)
        qInfo().noquote() << "No unit can be used:" << detail;
    emit sig_ListingProblem(static_cast<int>(problem), detail);
}

void SM_A::run()
{
    ToolStopProbeScope probe(
        [this] {
            // A firmware write always runs to its end.
            if (writeRunning.load())
                return ToolStop::None;
            if (aborted.load())
                return ToolStop::Abort;
            return stopRequested() ? ToolStop::Stop : ToolStop::None;
        },
        mutex);
    const ToolProgressSink progress = [this](const QString& phase, int percent) {
        emit sig_Progress(phase, percent);
    };

    enum class State
    {
        A0,
        A1,
        A2,
        A4,
        A5,
        A6,
        A7,
    };
    State state = State::A0;

    for (;;) {
        switch (state) {
        case State::A0:
            emit sig_A0_entered();
            connectedSerial.clear();
            state = State::A1;
            break;

        case State::A1:
            emit sig_A1_entered();
            if (stopRequested())
                return;
            deviceInfo = DeviceInfo();
            emit sig_NoDevConn();
            // The first listing of the process happens at once.
            if (!sm_a::firstPass.exchange(false) && !sleepMs(idlePollMs, Sleep::UntilDone))
                return;
            state = State::A2;
            break;

        case State::A2: {
            emit sig_A2_entered();
            emit sig_scanning();
            const DfuListing listing = listDfuDevices();
            if (aborted.load())
                return;
            // A listing a stop request ended tells nothing about the units.
            if (!stopRequested())
                reportListingProblem(listing);
            if (listing.status != 0 || listing.serials.size() != 1) {
                state = State::A0;
            } else if (listing.serials.first() == connectedSerial) {
                state = State::A4;
            } else {
                emit sig_readingInfo();
                emit sig_NoDevConn();
                connectedSerial = listing.serials.first();
                const ToolResult result = checkDevice(deviceInfo, connectedSerial);
                if (aborted.load())
                    return;
                if (result.exitCode != 0) {
                    emit sig_DeviceError(result.output);
                    state = State::A7;
                } else {
                    emit sig_DevConn(deviceInfo);
                    state = State::A4;
                }
            }
            break;
        }

        case State::A4: {
            emit sig_A4_entered();
            if (stopRequested())
                return;
            if (!sleepMs(connectedPollMs, Sleep::UntilDone))
                return;
            WorkerRequest taken = WorkerRequest::None;
            QString forUnit;
            {
                std::lock_guard<std::mutex> lock(mutex);
                taken = static_cast<WorkerRequest>(request);
                forUnit = requestSerial;
                request = static_cast<int32_t>(WorkerRequest::None);
                requestSerial.clear();
            }
            if (taken == WorkerRequest::None) {
                state = State::A2;
            } else if (forUnit != connectedSerial) {
                qInfo().noquote() << QStringLiteral("Request for unit \"%1\" dropped: the "
                                                    "connected unit is \"%2\"")
                                         .arg(forUnit, connectedSerial);
                emit sig_RequestDropped();
                state = State::A0;
            } else {
                state = taken == WorkerRequest::Download ? State::A5 : State::A6;
            }
            break;
        }

        case State::A5: {
            emit sig_A5_entered();
            // The unit must still be the only one connected: the write addresses
            // it by its serial number, and nothing else may be attached beside it.
            if (!listingShowsKnownUnit()) {
                if (aborted.load())
                    return;
                qInfo().noquote() << QStringLiteral(
                                         "Write for unit \"%1\" dropped: it is no longer the "
                                         "only unit connected")
                                         .arg(connectedSerial);
                emit sig_RequestDropped();
                state = State::A0;
                break;
            }
            // Only the serial number was listed: a unit of another product (or with
            // another identity) may report the same one.
            const QString changed = identityChange();
            if (aborted.load())
                return;
            if (!changed.isEmpty()) {
                qInfo().noquote() << QStringLiteral("Write for unit \"%1\" refused: %2")
                                         .arg(connectedSerial, changed);
                emit sig_WriteRefused(changed);
                state = State::A0;
                break;
            }
            if (!beginWrite())
                return;
            emit sig_FwDownloading();
            ToolResult result;
            {
                ToolProgressScope reporting(progress);
                result = writeFirmware(rawImagePath, connectedSerial);
            }
            {
                std::lock_guard<std::mutex> lock(mutex);
                serialBeingWritten.clear();
                writeRunning.store(false);
            }
            emit sig_FwDownloaded();
            const QString failure = writeFailure(result);
            if (!failure.isEmpty()) {
                qInfo().noquote() << "Firmware write failed:" << failure;
                emit sig_FwDownloadFailed(failure);
            }
            emit sig_FwWriteEnded(failure);
            if (aborted.load())
                return;
            // After a good write the unit leaves DFU mode and the next cycle
            // starts afresh; after a failed one it stays and is kept.
            state = failure.isEmpty() ? State::A0 : State::A2;
            break;
        }

        case State::A6: {
            emit sig_A6_entered();
            emit sig_FwUploading();
            ReadBack readBack;
            {
                ToolProgressScope reporting(progress);
                readBack = uploadAndCompare(rawImagePath, readBackPath, connectedSerial);
            }
            if (aborted.load())
                return;
            if (!readBack.read) {
                qInfo().noquote() << "Read-back failed:" << readBack.failure;
                emit sig_FwUploadFailed(readBack.failure);
            } else if (readBack.equal) {
                qDebug() << "Uploaded FW matches";
                emit sig_FwUploadedMatches();
            } else {
                qDebug() << "Uploaded FW does not match";
                emit sig_FwUploadedDiffers();
            }
            state = State::A2;
            break;
        }

        case State::A7: {
            emit sig_A7_entered();
            emit sig_scanning();
            // A unit that failed its check is not read again while it stays
            // listed, but only for a while: a quick re-plug may escape the
            // listings. A stop request ends the hold.
            QElapsedTimer held;
            held.start();
            for (;;) {
                if (!sleepMs(connectedPollMs, Sleep::UntilStopped))
                    return;
                if (!listingShowsKnownUnit() || aborted.load())
                    break;
                if (held.elapsed() >= failedCheckHoldMs.load()) {
                    qInfo().noquote()
                        << QStringLiteral("Reading unit \"%1\" again").arg(connectedSerial);
                    break;
                }
            }
            if (aborted.load())
                return;
            state = State::A0;
            break;
        }
        }
    }
}

namespace {

void logWorkerSignal(const char* name, bool repeatMark)
{
    const QString text = QStringLiteral("SM_A: /sig_") + QLatin1String(name);
    const bool repeated = qstrcmp(name, "NoDevConn") == 0 || qstrcmp(name, "scanning") == 0;
    if (!(sm_a::debugRepeat.load() && repeated))
        qDebug() << text;
    sm_a::debugRepeat.store(repeatMark);
}

} // namespace

void addWorkerDebugConnections(SM_A* worker)
{
    qInfo() << "SM_A: Adding connections to show debug output (state transitions)";
    const auto connectTrace = [worker](auto signal, const char* name, bool repeatMark) {
        QObject::connect(
            worker, signal, worker, [name, repeatMark] { logWorkerSignal(name, repeatMark); },
            Qt::DirectConnection);
    };
    connectTrace(&SM_A::sig_NoDevConn, "NoDevConn", true);
    connectTrace(&SM_A::sig_scanning, "scanning", true);
    connectTrace(&SM_A::sig_readingInfo, "readingInfo", false);
    connectTrace(&SM_A::sig_DevConn, "DevConn", false);
    connectTrace(&SM_A::sig_FwDownloading, "FwDownloading", false);
    connectTrace(&SM_A::sig_FwDownloaded, "FwDownloaded", false);
    connectTrace(&SM_A::sig_FwUploading, "FwUploading", false);
    connectTrace(&SM_A::sig_FwUploadedDiffers, "FwUploadedDiffers", false);
    connectTrace(&SM_A::sig_FwUploadedMatches, "FwUploadedMatches", false);
}
