#include "worker/sm_a.h"

#include "base/workdir.h"

#include "device/discovery.h"
#include "device/sharedlisting.h"
#include "device/toolcause.h"
#include "device/toolrunner.h"
#include "device/transfers.h"
#include "device/usbwatcher.h"
#include "info/devicecheck.h"

#include <QDeadlineTimer>
#include <QDebug>
#include <QElapsedTimer>

#include <algorithm>
#include <chrono>
#include <memory>

#ifdef __linux__
#include <cerrno>
#include <cstdint>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>
#endif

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
    qRegisterMetaType<TransferPhase>();
#ifdef __linux__
    wakeFd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
#endif
    qDebug() << "SM_A created";
}

SM_A::~SM_A()
{
    requestStop();
    qDebug() << "SM_A: Waiting in dtor";
    wait();
    std::lock_guard<std::mutex> lock(mutex);
#ifdef __linux__
    if (wakeFd >= 0)
        ::close(wakeFd);
#endif
}

void SM_A::setUsbWatchDirectory(const QString& directory)
{
    std::lock_guard<std::mutex> lock(mutex);
    usbWatchDirectory = QString(directory.constData(), directory.size()); // shares nothing
}

void SM_A::setTransferDirectory(const QString& directory)
{
    std::lock_guard<std::mutex> lock(mutex);
    transferDirectory = QString(directory.constData(), directory.size()); // shares nothing
}

void SM_A::setUnitLockDirectory(const QString& directory)
{
    std::lock_guard<std::mutex> lock(mutex);
    unitLockDirectory = QString(directory.constData(), directory.size());
}

void SM_A::setLane(SharedListing* listing, const QString& serial, const QString& port)
{
    std::lock_guard<std::mutex> lock(mutex);
    laneListing = listing;
    laneSerial = QString(serial.constData(), serial.size());
    lanePort = QString(port.constData(), port.size());
}

bool SM_A::movedToAnotherPort()
{
    if (!activeLane || stopRequested())
        return false;
    const QString before = connectedPort;
    return listingShowsKnownUnit() && connectedPort != before;
}

DfuListing SM_A::listUnits(qint64 notBeforeMs)
{
    if (!activeLane)
        return listDfuDevices();
    return ::laneListing(activeLane->listing(notBeforeMs), activeLaneSerial);
}

void SM_A::wake()
{
#ifdef __linux__
    if (wakeFd >= 0) {
        const uint64_t one = 1;
        [[maybe_unused]] const ssize_t written = ::write(wakeFd, &one, sizeof one);
        return;
    }
#endif
    wakeUp.notify_all();
}

void SM_A::setRequest(WorkerRequest newRequest, const QString& serial)
{
    {
        std::lock_guard<std::mutex> lock(mutex);
        request = static_cast<int32_t>(newRequest);
        requestSerial = newRequest == WorkerRequest::None ? QString() : serial;
        requestPolicy.reset();
    }
    if (newRequest != WorkerRequest::None)
        wake();
}

void SM_A::setRequest(WorkerRequest newRequest, const QString& serial, const WritePolicy& policy)
{
    {
        std::lock_guard<std::mutex> lock(mutex);
        request = static_cast<int32_t>(newRequest);
        requestSerial = newRequest == WorkerRequest::None ? QString() : serial;
        requestPolicy = policy;
        // Its texts are the worker's own (it reads them on its thread).
        requestPolicy->carriedRevision =
            QString(policy.carriedRevision.constData(), policy.carriedRevision.size());
        requestPolicy->serialFilter =
            QString(policy.serialFilter.constData(), policy.serialFilter.size());
    }
    if (newRequest != WorkerRequest::None)
        wake();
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
        requestPolicy.reset();
    }
}

void SM_A::requestStop()
{
    {
        std::lock_guard<std::mutex> lock(mutex);
        stop = true;
    }
    wake();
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
    wake();
    wakeToolRuns();
}

QString SM_A::quietAccessProblem()
{
    std::lock_guard<std::mutex> lock(mutex);
    return QString(quietAccessDetail.constData(), quietAccessDetail.size()); // shares nothing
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

QString SM_A::recheckBeforeWrite(const std::optional<WritePolicy>& requested)
{
    WritePolicy policy;
    if (requested) {
        policy = *requested;
    } else {
        const FwInfo carried = readFwInfoFile(rawImagePath);
        policy.carriedType = carried.product.type;
        policy.carriedRevision = carried.revision;
    }
    OtpInfo otp;
    if (readIdentity(otp, connectedSerial).exitCode != 0)
        return QStringLiteral(QT_TRANSLATE_NOOP("Reason", "its identity could not be read again"));
    const QString identity = identityMismatch(deviceInfo.otp, otp);
    if (!identity.isEmpty())
        return identity;
    FirmwareRead how = FirmwareRead::Unread;
    const FwInfo fw = uploadFwInfo(connectedSerial, &how);
    DeviceInfo now = deviceInfo;
    now.otp = otp;
    now.deviceType = otp.product.type;
    now.fw = fw;
    now.firmwareRead = how;
    // What was judged when the unit was announced must still hold (unless this
    // worker's own write or read-back has shown its flash to be incomplete).
    const FwInfo& before = deviceInfo.fw;
    if (!flashIncomplete &&
        (how != deviceInfo.firmwareRead || fw.product.type != before.product.type ||
         fw.revision != before.revision))
        return how == FirmwareRead::Unread
                   ? writeReasonWords(WriteReason::FirmwareUnreadable)
                   : QStringLiteral("its firmware changed since it was read (now revision "
                                    "\"%1\", read as \"%2\")")
                         .arg(fw.revision, before.revision);
    UnitReading reading = unitReading(now);
    reading.flashKnownIncomplete = flashIncomplete;
    const WriteDecision decision = writeDecision(reading, policy);
    if (!decision.write())
        return writeReasonWords(decision.reason);
    return QString();
}

SM_A::Woken SM_A::waitMs(int32_t ms, int wakeOn)
{
    const QDeadlineTimer deadline(std::max<int32_t>(ms, 0));
    const auto pending = [&] {
        if (aborted.load())
            return Woken::Aborted;
        if (stop)
            return Woken::Stopped;
        if ((wakeOn & OnRequest) && request != static_cast<int32_t>(WorkerRequest::None))
            return Woken::Request;
        return Woken::Timeout;
    };
#ifdef __linux__
    if (wakeFd >= 0) {
        for (;;) {
            {
                std::lock_guard<std::mutex> lock(mutex);
                const Woken woken = pending();
                if (woken != Woken::Timeout)
                    return woken;
            }
            const qint64 left = deadline.remainingTime();
            if (left == 0)
                return Woken::Timeout;
            pollfd fds[2] = {{wakeFd, POLLIN, 0}, {-1, POLLIN, 0}};
            nfds_t count = 1;
            if ((wakeOn & OnChange) && watcher && watcher->valid())
                fds[count++].fd = watcher->fd();
            const int ready = ::poll(fds, count, static_cast<int>(left));
            if (ready < 0 && errno != EINTR)
                return Woken::Timeout; // cannot wait: list now rather than spin
            if (fds[0].revents & POLLIN) {
                uint64_t value = 0;
                [[maybe_unused]] const ssize_t n = ::read(wakeFd, &value, sizeof value);
            }
            if (count > 1 && fds[1].revents != 0 && watcher->takeChanges())
                return Woken::Changed;
        }
    }
#endif
    std::unique_lock<std::mutex> lock(mutex);
    wakeUp.wait_until(lock, deadline.deadline<std::chrono::steady_clock>(),
                      [&] { return pending() != Woken::Timeout; });
    return pending();
}

int32_t SM_A::listingWaitMs(int32_t fallbackMs)
{
    if (!watcher || !watcher->valid() || followUpListing) {
        followUpListing = false;
        return fallbackMs;
    }
    return safetyPollMs.load();
}

bool SM_A::listingShowsKnownUnit()
{
    // A listing that began now: what this worker is about to do depends on it.
    const DfuListing listing = listUnits(SharedListing::nowMs());
    const bool shown = listing.status == 0 && listing.serials.size() == 1 &&
                       listing.serials.first() == connectedSerial;
    if (shown && activeLane && listing.units.size() == 1 &&
        listing.units.first().port != connectedPort) {
        // The unit is addressed on the port it is listed on now (its identity is read
        // again there before a write).
        qInfo().noquote() << QStringLiteral("Unit \"%1\" is now listed on port %2 (was %3)")
                                 .arg(connectedSerial, listing.units.first().port, connectedPort);
        connectedPort = listing.units.first().port;
        setThreadUnitPort(connectedPort);
    }
    return shown;
}

QString SM_A::takeUnit(const QString& serial)
{
    if (lockDirectory.isEmpty())
        return QString();
    if (unitLock.held() && unitLock.serial() == serial)
        return QString();
    lockKeptForReturn = false;
    if (unitLock.acquire(lockDirectory, serial)) {
        qInfo().noquote() << QStringLiteral("Unit \"%1\" is handled by this program").arg(serial);
        return QString();
    }
    if (!unitLock.problem().isEmpty())
        return QStringLiteral("unit %1 is not handled: %2").arg(serial, unitLock.problem());
    return UnitLock::busyText(serial, unitLock.holderPid());
}

void SM_A::reportListingProblem(const DfuListing& listing, const QString& busy)
{
    QStringList listed;
    for (const QString& serial : listing.serials)
        if (!listed.contains(serial))
            listed.append(serial);
    if (listed != lastListed) {
        lastListed = listed;
        emit sig_ListedSerials(listed);
    }
    QString detail = busy;
    ListingProblem problem =
        busy.isEmpty() ? listingProblem(listing, &detail) : ListingProblem::UnitBusy;
    if (problem == ListingProblem::AccessDenied) {
        // The system grants access to a new device node a moment after it appears:
        // the lack of permission is told only once it lasts.
        if (!accessDeniedFor.isValid()) {
            accessDeniedFor.start();
            qInfo().noquote() << "A unit cannot be opened yet; listing again:" << detail;
        }
        const bool quiet = accessDeniedFor.elapsed() < accessGraceMs.load();
        {
            std::lock_guard<std::mutex> lock(mutex);
            quietAccessDetail = quiet ? QString(detail.constData(), detail.size()) : QString();
        }
        if (quiet) {
            followUpListing = true; // the next listing comes after the short wait
            return;
        }
    } else if (accessDeniedFor.isValid()) {
        accessDeniedFor.invalidate();
        std::lock_guard<std::mutex> lock(mutex);
        quietAccessDetail.clear();
    }
    if (problem == lastProblem)
        return;
    lastProblem = problem;
    if (problem != ListingProblem::None)
        qInfo().noquote() << "No unit can be used:" << detail;
    emit sig_ListingProblem(static_cast<int>(problem), detail);
}

QString SM_A::withListingFact(const QString& failure, bool* gone)
{
    // A listing a halt or a close would end tells nothing.
    *gone = !stopRequested() && !listingShowsKnownUnit();
    switch (toolCauseOfWords(failure)) {
    case ToolCause::NoAnswer:
    case ToolCause::Timeout:
    case ToolCause::Stalled:
    case ToolCause::Unknown:
        break;
    default:
        return failure;
    }
    if (!*gone)
        return failure;
    return failure + QStringLiteral("; ") + QLatin1String(unitGoneAfterRun);
}

void SM_A::run()
{
    {
        std::lock_guard<std::mutex> lock(mutex);
        workdir::setThreadTransferDirectory(transferDirectory);
    }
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
    const ToolProgressSink progress = [this](TransferPhase phase, int percent) {
        emit sig_Progress(phase, percent);
    };
    // The compare's buffers are touched now, not while the user waits for it.
    prepareCompareBuffers();

    QString watchDirectory;
    {
        std::lock_guard<std::mutex> lock(mutex);
        watchDirectory = QString(usbWatchDirectory.constData(), usbWatchDirectory.size());
    }
    std::unique_ptr<UsbWatcher> usb;
    if (watchDirectory.isEmpty()) {
        qInfo().noquote() << QStringLiteral("SM_A: no USB directory to watch: listing every %1 ms")
                                 .arg(idlePollMs.load());
    } else {
        usb.reset(new UsbWatcher(watchDirectory));
        if (usb->valid())
            qInfo().noquote() << QStringLiteral("SM_A: listing when a USB device comes or goes "
                                                "(watching %1), at least every %2 ms")
                                     .arg(watchDirectory)
                                     .arg(safetyPollMs.load());
        else
            qInfo().noquote() << QStringLiteral("SM_A: cannot watch %1 (%2): listing every %3 ms")
                                     .arg(watchDirectory, usb->problem())
                                     .arg(idlePollMs.load());
    }
    watcher = usb.get();
    struct ForgetWatcher
    {
        UsbWatcher*& watcher;
        UnitLock& lock;
        ~ForgetWatcher()
        {
            watcher = nullptr;
            lock.release();
        }
    } forget{watcher, unitLock};
    {
        std::lock_guard<std::mutex> lock(mutex);
        lockDirectory = QString(unitLockDirectory.constData(), unitLockDirectory.size());
        activeLane = laneListing;
        activeLaneSerial = QString(laneSerial.constData(), laneSerial.size());
        if (activeLane)
            qInfo().noquote() << QStringLiteral("SM_A: handling unit \"%1\" on port %2 only")
                                     .arg(laneSerial, lanePort);
    }
    struct ForgetPort
    {
        ~ForgetPort() { setThreadUnitPort(QString()); }
    } forgetPort;
    // The listing a listing may be: one that began at the change that woke the worker,
    // or since its last wait began (any listing since then tells as much).
    qint64 listedNotBefore = SharedListing::nowMs();
    bool watched = watcher && watcher->valid();
    // Waits before the next listing; says how the wait ended.
    const auto waitForListing = [&](int32_t fallbackMs, int wakeOn, int32_t atMostMs) {
        const qint64 waitBegan = SharedListing::nowMs();
        const Woken woken =
            waitMs(std::min(listingWaitMs(fallbackMs), atMostMs), wakeOn | OnChange);
        // After a change only a listing that began since it was seen tells about it.
        listedNotBefore = woken == Woken::Changed ? SharedListing::nowMs() : waitBegan;
        if (woken == Woken::Changed)
            followUpListing = true;
        if (watched && !watcher->valid()) {
            watched = false;
            qInfo().noquote() << QStringLiteral("SM_A: %1 is no longer watched (%2): listing "
                                                "every %3 ms")
                                     .arg(watcher->directory(), watcher->problem())
                                     .arg(idlePollMs.load());
        }
        return woken;
    };
    // Changes up to a listing are told by it.
    const auto list = [&] {
        if (watcher)
            watcher->takeChanges();
        return listUnits(listedNotBefore);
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
    std::optional<WritePolicy> takenPolicy; // of the download being carried out

    for (;;) {
        switch (state) {
        case State::A0:
            emit sig_A0_entered();
            connectedSerial.clear();
            if (activeLane) {
                connectedPort.clear();
                setThreadUnitPort(QString());
            }
            state = State::A1;
            break;

        case State::A1:
            emit sig_A1_entered();
            if (stopRequested())
                return;
            deviceInfo = DeviceInfo();
            // Told once after anything else about a unit, not at every pass.
            if (!noUnitTold)
                emit sig_NoDevConn();
            noUnitTold = true;
            // The first listing of the process happens at once; a stop request
            // ends the wait, and is seen after one listing, at the next A1.
            if (!firstPass.exchange(false) &&
                waitForListing(idlePollMs, 0, INT32_MAX) == Woken::Aborted)
                return;
            state = State::A2;
            break;

        case State::A2: {
            emit sig_A2_entered();
            emit sig_scanning();
            const DfuListing listing = list();
            if (aborted.load())
                return;
            // The unit listed alone is handled only under its lock; the lock of a
            // unit that is no longer listed alone goes (unless it restarts after
            // its write).
            const bool oneUnit = listing.status == 0 && listing.serials.size() == 1;
            QString busy;
            if (oneUnit)
                busy = takeUnit(listing.serials.first());
            else if (!lockKeptForReturn)
                unitLock.release();
            // A listing a stop request ended tells nothing about the units.
            if (!stopRequested())
                reportListingProblem(listing, busy);
            if (!oneUnit || !busy.isEmpty()) {
                state = State::A0;
            } else if (listing.serials.first() == connectedSerial) {
                state = State::A4;
            } else {
                emit sig_readingInfo();
                emit sig_NoDevConn();
                noUnitTold = false;
                connectedSerial = listing.serials.first();
                if (activeLane) {
                    connectedPort = listing.units.value(0).port;
                    setThreadUnitPort(connectedPort);
                }
                // Each identification stands alone: nothing of the unit before it.
                deviceInfo = DeviceInfo();
                flashIncomplete = false;
                ToolResult result = checkDevice(deviceInfo, connectedSerial);
                // Read afresh where the unit is listed now, should it have moved (a few
                // times at most).
                for (int again = 0;
                     again < 3 && !aborted.load() &&
                     (result.exitCode != 0 || deviceInfo.firmwareRead == FirmwareRead::Unread) &&
                     movedToAnotherPort();
                     ++again) {
                    deviceInfo = DeviceInfo();
                    result = checkDevice(deviceInfo, connectedSerial);
                }
                if (aborted.load())
                    return;
                if (result.exitCode != 0) {
                    emit sig_IdentityUnreadable(connectedSerial, result.output);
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
            noUnitTold = false;
            if (stopRequested())
                return;
            // A request is taken as soon as it is made.
            if (waitForListing(connectedPollMs, OnRequest, INT32_MAX) == Woken::Aborted)
                return;
            WorkerRequest taken = WorkerRequest::None;
            QString forUnit;
            {
                std::lock_guard<std::mutex> lock(mutex);
                taken = static_cast<WorkerRequest>(request);
                forUnit = requestSerial;
                takenPolicy = requestPolicy;
                request = static_cast<int32_t>(WorkerRequest::None);
                requestSerial.clear();
                requestPolicy.reset();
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
            noUnitTold = false;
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
            // another identity, or another firmware) may report the same one. The
            // write rule is asked again with what the unit says now.
            const QString changed = recheckBeforeWrite(takenPolicy);
            if (aborted.load())
                return;
            if (!changed.isEmpty()) {
                qInfo().noquote() << QStringLiteral("Write for unit \"%1\" refused: %2")
                                         .arg(connectedSerial, changed);
                emit sig_WriteRefused(changed);
                state = State::A0;
                break;
            }
            if (!lockDirectory.isEmpty() &&
                !(unitLock.held() && unitLock.serial() == connectedSerial)) {
                qInfo().noquote() << QStringLiteral("Write for unit \"%1\" dropped: this "
                                                    "program does not hold its lock")
                                         .arg(connectedSerial);
                emit sig_RequestDropped();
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
            QString failure = writeFailure(result);
            bool gone = false;
            if (!failure.isEmpty() && !aborted.load())
                failure = withListingFact(failure, &gone);
            if (!failure.isEmpty()) {
                flashIncomplete = true;
                qInfo().noquote() << "Firmware write failed:" << failure;
                emit sig_FwDownloadFailed(failure);
            }
            emit sig_FwWriteEnded(failure);
            if (aborted.load())
                return;
            // After a good write the unit leaves DFU mode and the next cycle
            // starts afresh; after a failed one it stays and is kept, unless the
            // listing after the write found it gone: then it is no longer the unit
            // identified, and a unit listed next is read afresh, also when it is
            // back before that listing. A unit written well keeps its lock while
            // it restarts.
            lockKeptForReturn = failure.isEmpty();
            state = failure.isEmpty() || gone ? State::A0 : State::A2;
            break;
        }

        case State::A6: {
            emit sig_A6_entered();
            noUnitTold = false;
            emit sig_FwUploading();
            ReadBack readBack;
            {
                ToolProgressScope reporting(progress);
                readBack = uploadAndCompare(rawImagePath, readBackPath, connectedSerial);
                // A read-back that found no unit on its port is made again where the unit
                // is listed now.
                for (int again = 0;
                     again < 3 && !readBack.read && !aborted.load() && movedToAnotherPort();
                     ++again)
                    readBack = uploadAndCompare(rawImagePath, readBackPath, connectedSerial);
            }
            if (aborted.load())
                return;
            bool gone = false;
            if (!readBack.read) {
                readBack.failure = withListingFact(readBack.failure, &gone);
                qInfo().noquote() << "Read-back failed:" << readBack.failure;
                emit sig_FwUploadFailed(readBack.failure);
            } else if (readBack.equal) {
                qDebug() << "Uploaded FW matches";
                emit sig_FwUploadedMatches();
            } else {
                flashIncomplete = true;
                qDebug() << "Uploaded FW does not match";
                emit sig_FwUploadedDiffers();
            }
            lockKeptForReturn = false;
            // A unit found gone after its read-back is read afresh when it is back.
            state = gone ? State::A0 : State::A2;
            break;
        }

        case State::A7: {
            emit sig_A7_entered();
            noUnitTold = false;
            emit sig_scanning();
            // A unit that failed its check is not read again while it stays
            // listed, but only for a while: a quick re-plug may escape the
            // listings. A stop request ends the hold.
            QElapsedTimer held;
            held.start();
            for (;;) {
                const int32_t holdLeftMs =
                    std::max<int32_t>(failedCheckHoldMs.load() - int32_t(held.elapsed()), 0);
                const Woken woken =
                    waitForListing(connectedPollMs, 0, std::max<int32_t>(holdLeftMs, 1));
                if (woken == Woken::Aborted || woken == Woken::Stopped)
                    return;
                if (watcher)
                    watcher->takeChanges();
                const QString heldPort = connectedPort;
                if (!listingShowsKnownUnit() || aborted.load())
                    break;
                if (connectedPort != heldPort) {
                    qInfo().noquote() << QStringLiteral("Reading unit \"%1\" again on its new port")
                                             .arg(connectedSerial);
                    break;
                }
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
