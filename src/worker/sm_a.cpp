#include "worker/sm_a.h"

#include "device/discovery.h"
#include "device/toolrunner.h"
#include "device/transfers.h"
#include "info/devicecheck.h"

#include <QDebug>
#include <QElapsedTimer>

#include <algorithm>

namespace sm_a {
std::atomic<bool> firstPass{true};
std::atomic<bool> debugRepeat{false};
} // namespace sm_a

namespace {

constexpr int32_t sleepSliceMs = 100;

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

void SM_A::setRequest(WorkerRequest newRequest)
{
    std::lock_guard<std::mutex> lock(mutex);
    request = static_cast<int32_t>(newRequest);
}

WorkerRequest SM_A::pendingRequest()
{
    std::lock_guard<std::mutex> lock(mutex);
    return static_cast<WorkerRequest>(request);
}

void SM_A::requestStop()
{
    std::lock_guard<std::mutex> lock(mutex);
    stop = true;
}

bool SM_A::stopRequested()
{
    std::lock_guard<std::mutex> lock(mutex);
    return stop;
}

void SM_A::abort()
{
    requestStop();
    aborted.store(true);
}

bool SM_A::sleepMs(int32_t ms, Sleep mode)
{
    QElapsedTimer timer;
    timer.start();
    for (;;) {
        if (aborted.load())
            return false;
        if (mode == Sleep::UntilStopped && stopRequested())
            return false;
        const qint64 left = ms - timer.elapsed();
        if (left <= 0)
            return true;
        QThread::msleep(static_cast<unsigned long>(std::min<qint64>(left, sleepSliceMs)));
    }
}

bool SM_A::listingShowsKnownUnit()
{
    const DfuListing listing = listDfuDevices();
    return listing.status == 0 && listing.serials.size() == 1 &&
           listing.serials.first() == connectedSerial;
}

void SM_A::run()
{
    ToolStopProbeScope probe(
        [this] {
            if (aborted.load())
                return ToolStop::Abort;
            return stopRequested() ? ToolStop::Stop : ToolStop::None;
        },
        mutex);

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
            if (listing.status != 0 || listing.serials.size() != 1) {
                state = State::A0;
            } else if (listing.serials.first() == connectedSerial) {
                state = State::A4;
            } else {
                emit sig_readingInfo();
                emit sig_NoDevConn();
                connectedSerial = listing.serials.first();
                const ToolResult result = checkDevice(deviceInfo);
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

        case State::A4:
            emit sig_A4_entered();
            if (stopRequested())
                return;
            if (!sleepMs(connectedPollMs, Sleep::UntilDone))
                return;
            switch (pendingRequest()) {
            case WorkerRequest::Download:
                state = State::A5;
                break;
            case WorkerRequest::UploadVerify:
                state = State::A6;
                break;
            default:
                state = State::A2;
                break;
            }
            break;

        case State::A5:
            setRequest(WorkerRequest::None);
            emit sig_A5_entered();
            emit sig_FwDownloading();
            downloadFirmware(rawImagePath);
            if (aborted.load())
                return;
            emit sig_FwDownloaded();
            state = State::A0;
            break;

        case State::A6: {
            setRequest(WorkerRequest::None);
            emit sig_A6_entered();
            emit sig_FwUploading();
            const bool matches = uploadAndVerify(rawImagePath, readBackPath);
            if (aborted.load())
                return;
            if (matches) {
                qDebug() << "Uploaded FW matches";
                emit sig_FwUploadedMatches();
            } else {
                qDebug() << "Uploaded FW does not match";
                emit sig_FwUploadedDiffers();
            }
            state = State::A2;
            break;
        }

        case State::A7:
            emit sig_A7_entered();
            emit sig_scanning();
            // A unit that failed its check is not read again while it stays
            // listed; a stop request ends the hold.
            do {
                if (!sleepMs(connectedPollMs, Sleep::UntilStopped))
                    return;
            } while (listingShowsKnownUnit() && !aborted.load());
            if (aborted.load())
                return;
            state = State::A0;
            break;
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
