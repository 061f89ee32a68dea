#include "session/upgradesession.h"

#include "base/workdir.h"
#include "device/selftest.h"
#include "device/simulatorbackend.h"
#include "device/toolrunner.h"
#include "device/unitlock.h"
#include "device/usbwatcher.h"
#include "flow/sm_b.h"
#include "info/productinfo.h"
#include "record/sessionlog.h"
#include "record/unitrecord.h"
#include "worker/sm_a.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDebug>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <QTimer>

#include <condition_variable>
#include <mutex>
#include <utility>

namespace {

// The sessions alive in this process, for the handlers that have no object (exit()).
QList<UpgradeSession*>& sessionList()
{
    static QList<UpgradeSession*> sessions;
    return sessions;
}

// The working directory belongs to the process: the first session prepares it, the
// sessions after it find it prepared (or the same reason why it could not be).
bool prepareWorkingDirectoryOnce(QString* failure)
{
    static std::mutex mutex;
    static bool done = false;
    static QString reason;
    std::lock_guard<std::mutex> lock(mutex);
    if (!done) {
        prepareWorkingDirectory(&reason);
        done = true;
    }
    *failure = reason;
    return reason.isEmpty();
}

QEvent::Type recordEventType()
{
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

} // namespace

// What the session prepares beside the face's start, in a thread of its own: the working
// directory with the payload (extraction, the tool marked executable), the carried
// image's firmware information, the tool's self-test, the image's digest and, in
// simulator mode, the emulated bus to watch.
struct UpgradeSession::Preparation
{
    QThread* thread = nullptr;
    std::mutex mutex;
    std::condition_variable extractedSignal;
    bool extracted = false; // the directory is filled (or failed), the image read
    QString failure;        // why the directory could not be prepared; empty: it was
    FwInfo desired;
    QString digest;
    QString usbDirectory; // null: none found
};

UpgradeSession::UpgradeSession(SessionOptions options, QObject* parent)
    : QObject(parent), m_options(std::move(options))
{
    sessionList().append(this);
}

UpgradeSession::~UpgradeSession()
{
    sessionList().removeAll(this);
    if (m_worker || m_flow) {
        stopEngine(true);
        releaseEngine();
    }
    if (m_preparation) {
        m_preparation->thread->wait(); // only its self-test can still run
        delete m_preparation->thread;
    }
    if (m_ownsSessionLog)
        session_log::stop();
}

QList<UpgradeSession*> UpgradeSession::liveSessions()
{
    return sessionList();
}

void UpgradeSession::startLog()
{
    if (m_logStarted)
        return;
    m_logStarted = true;
    if (m_options.sessionLogDirectory.isNull() || !m_options.sessionLogDirectory.isEmpty()) {
        if (session_log::path().isEmpty()) {
            m_ownsSessionLog = session_log::start(m_options.sessionLogDirectory.isNull()
                                                      ? session_log::defaultDirectory()
                                                      : m_options.sessionLogDirectory);
        }
    }
}

bool UpgradeSession::startPreparation(QString* failure)
{
    if (m_preparation)
        return true;
    startLog();
    if (m_options.simulator) {
        const QString unavailable = simulatorUnavailableReason();
        if (!unavailable.isEmpty()) {
            if (failure)
                *failure = unavailable;
            return false;
        }
    }
    setToolTimeoutMs(m_options.toolTimeoutMs);
    if (!session_log::path().isEmpty())
        qInfo() << "Session log:" << session_log::path();
    if (m_options.simulator)
        useSimulatorCommands(m_options.fastSimulator);
    else
        toolDirectory = toolDirectoryPath();

    m_preparation = std::make_unique<Preparation>();
    Preparation* p = m_preparation.get();
    const bool simulatorBus = m_options.simulator && m_options.usbWatchDirectory.isNull();
    p->thread = QThread::create([p, simulatorBus] {
        QString failure;
        const bool ok = prepareWorkingDirectoryOnce(&failure);
        FwInfo desired;
        if (ok)
            desired = desiredFwInfo();
        {
            std::lock_guard<std::mutex> lock(p->mutex);
            p->extracted = true;
            p->failure = failure;
            p->desired = desired;
        }
        p->extractedSignal.notify_all();
        if (!ok)
            return;
        toolExecutionTest();
        qInfo().noquote() << "Desired (embedded)" << fwInfoText(desired);
        const QString digest = carriedImageDigest();
        const QString bus = simulatorBus ? simulatorUsbDirectory() : QString();
        std::lock_guard<std::mutex> lock(p->mutex);
        p->digest = digest;
        p->usbDirectory = bus;
    });
    connect(p->thread, &QThread::finished, this, &UpgradeSession::preparationFinished);
    p->thread->start();
    return true;
}

bool UpgradeSession::waitForCarriedImage(QString* failure)
{
    if (!m_preparation && !startPreparation(failure))
        return false;
    Preparation* p = m_preparation.get();
    std::unique_lock<std::mutex> lock(p->mutex);
    p->extractedSignal.wait(lock, [p] { return p->extracted; });
    if (!p->failure.isEmpty()) {
        if (failure)
            *failure = p->failure;
        return false;
    }
    m_carried = p->desired;
    m_carriedKnown = true;
    return true;
}

void UpgradeSession::adoptPreparation(const UpgradeSession& prepared)
{
    m_carried = prepared.m_carried;
    m_carriedKnown = prepared.m_carriedKnown;
    m_imageDigest = prepared.m_imageDigest;
    m_adoptedUsbDirectory = prepared.preparedUsbDirectory();
    m_prepared = prepared.m_prepared;
    startLog();
}

QString UpgradeSession::preparedUsbDirectory() const
{
    if (!m_preparation)
        return m_adoptedUsbDirectory;
    std::lock_guard<std::mutex> lock(m_preparation->mutex);
    return m_preparation->usbDirectory;
}

void UpgradeSession::waitForPreparation()
{
    if (m_preparation)
        m_preparation->thread->wait();
}

void UpgradeSession::preparationFinished()
{
    if (m_prepared || !m_preparation)
        return;
    QString bus;
    {
        std::lock_guard<std::mutex> lock(m_preparation->mutex);
        if (!m_preparation->failure.isEmpty())
            return; // the face ends with it
        m_imageDigest = m_preparation->digest;
        bus = m_preparation->usbDirectory;
    }
    if (m_worker && m_options.simulator && m_options.usbWatchDirectory.isNull()) {
        if (!bus.isEmpty())
            qInfo().noquote() << "Watching the emulated bus" << bus;
        m_worker->setUsbWatchDirectory(bus);
    }
    m_prepared = true;
    emit prepared();
    startWorkerWhenReady();
}

void UpgradeSession::start()
{
    if (m_worker)
        return;
    if (!m_carriedKnown) {
        QString failure;
        if (!waitForCarriedImage(&failure))
            qWarning().noquote() << failure;
    }
    m_ending = Ending::Running;
    m_record = std::make_unique<UnitRecord>(
        m_options.recordPath.isNull() ? UnitRecord::defaultPath() : m_options.recordPath);
    qInfo() << "Upgrade record:" << m_record->path();

    // The first session of the process reads into the working directory; a later one into
    // a folder of its own there, so that two sessions never share a read-back file.
    static int sessionsStarted = 0;
    const int number = ++sessionsStarted;
    QString transfers;
    if (number > 1) {
        transfers = workdir::path(QStringLiteral("session-%1").arg(number));
        if (!QDir().mkpath(transfers))
            qWarning().noquote() << "Cannot make the folder" << transfers;
    }
    const QString readBack = transfers.isEmpty()
                                 ? workdir::path(workdir::uploadedFw)
                                 : transfers + QLatin1Char('/') + workdir::uploadedFw;
    m_worker = new SM_A(workdir::path(workdir::firmwareBin), readBack);
    m_worker->setTransferDirectory(transfers);
    // Like every face, the session handles a unit only under its lock.
    m_worker->setUnitLockDirectory(m_options.unitLockDirectory.isNull()
                                       ? UnitLock::defaultDirectory()
                                       : m_options.unitLockDirectory);
    m_worker->idlePollMs = m_options.idlePollMs;
    m_worker->connectedPollMs = m_options.connectedPollMs;
    m_worker->safetyPollMs = m_options.safetyPollMs;
    if (m_options.lane.listing)
        m_worker->setLane(m_options.lane.listing, m_options.lane.serial, m_options.lane.port);
    // In simulator mode the emulated bus is known once the preparation has found it.
    m_worker->setUsbWatchDirectory(!m_options.usbWatchDirectory.isNull()
                                       ? m_options.usbWatchDirectory
                                   : m_options.simulator ? QString()
                                                         : UsbWatcher::defaultDirectory());
    addWorkerDebugConnections(m_worker);

    m_flow = new SM_B(m_worker, m_carried.product.type, m_carried.revision);
    m_flow->addDebugConnections();
    m_flow->restartTimeoutMs = m_options.restartWaitMs;
    m_flow->writePolicy.serialFilter = m_options.serialFilter;
    m_flow->writePolicy.newerAllowed = m_options.allowDowngrade;

    m_accounts =
        std::make_unique<UnitAccounts>(m_carried.revision, typeShortName(m_carried.product.type));
    m_accounts->setSessionLogPath(session_log::path());
    connectEngine();
    if (m_prepared && m_options.simulator && m_options.usbWatchDirectory.isNull())
        m_worker->setUsbWatchDirectory(preparedUsbDirectory());
    m_flow->start();
}

void UpgradeSession::connectEngine()
{
    SM_A* const worker = m_worker;
    SM_B* const flow = m_flow;
    UnitAccounts* const accounts = m_accounts.get();

    // The flow's word on the unit goes to its account first; the session's own signal
    // follows, so every face sees the account as it stands after the event.
    connect(flow, &SM_B::sig_DeviceConnected, this, [this, flow, accounts] {
        accounts->unitAnnounced(flow->connectedDevice);
        if (const UnitAccount* unit = accounts->current())
            emit unitAnnounced(*unit);
    });
    connect(flow->B1, &QState::entered, this, [this, accounts] {
        accounts->unitGone();
        emit noUnit();
    });
    accounts->writeDecisionNow = [flow] { return flow->writeDecisionNow(); };
    // Offered as the write rule says: written, or written after a confirmation.
    connect(flow->B2, &QState::entered, accounts, [flow, accounts] {
        const WriteDecision decision = flow->writeDecisionNow();
        if (decision.write())
            accounts->unitJudged(UnitOutcome::Upgradable);
        else if (decision.kind == WriteDecision::Kind::Confirm)
            accounts->unitJudged(UnitOutcome::Downgrade, decision.reason == WriteReason::Newer
                                                             ? QString()
                                                             : writeReasonWords(decision.reason));
        else
            accounts->unitJudged(UnitOutcome::NotWritten, writeReasonWords(decision.reason));
    });
    connect(flow->B15, &QState::entered, accounts, [flow, accounts] {
        accounts->unitJudged(UnitOutcome::NotWritten,
                             writeReasonWords(flow->writeDecisionNow().reason));
    });
    connect(flow, &SM_B::sig_UnitChanged, accounts, [accounts](const QString& product) {
        accounts->unitJudged(
            UnitOutcome::ChangedAfterWrite,
            QStringLiteral("the unit changed after the write (it now reads as a %1)").arg(product));
    });
    connect(flow->B4, &QState::entered, this, [this, accounts] {
        accounts->unitJudged(UnitOutcome::Verifying);
        emit verifyStarted();
    });
    connect(flow->B8, &QState::entered, accounts,
            [accounts] { accounts->unitJudged(UnitOutcome::OtherProduct); });
    connect(flow->B9, &QState::entered, accounts,
            [accounts] { accounts->unitJudged(UnitOutcome::Blank); });
    connect(flow, &SM_B::sig_FwMatches, accounts, [accounts] { accounts->readBack(true); });
    connect(flow, &SM_B::sig_FwDiffers, accounts, [accounts] { accounts->readBack(false); });
    connect(flow, &SM_B::sig_ReadBackFailed, accounts,
            [accounts](const QString& reason) { accounts->readBackFailed(reason); });
    connect(flow, &SM_B::sig_WriteFailed, accounts,
            [accounts](const QString& reason) { accounts->writeFailedOnReturn(reason); });
    connect(flow, &SM_B::sig_RestartWaitElapsed, accounts,
            [accounts] { accounts->restartWaitElapsed(); });
    connect(flow, &SM_B::sig_UnitRestarting, this, [this] { emit unitRestarting(); });

    // What the worker itself knows: listing problems, unreadable units, the write from
    // its start to its verdict (also after a halt or a close).
    connect(worker, &SM_A::sig_ListingProblem, this,
            [this, accounts](int problem, const QString& detail) {
                qInfo() << "Listing problem" << problem << detail;
                accounts->listingProblem(static_cast<ListingProblem>(problem), detail);
                emit listingProblem(static_cast<ListingProblem>(problem), detail);
            });
    connect(worker, &SM_A::sig_readingInfo, this, [this] { emit unitReading(); });
    connect(worker, &SM_A::sig_IdentityUnreadable, accounts,
            [accounts](const QString& serial, const QString& words) {
                accounts->identityUnreadable(serial, words);
            });
    connect(worker, &SM_A::sig_ListedSerials, accounts,
            [accounts](const QStringList& serials) { accounts->unitsListed(serials); });
    connect(worker, &SM_A::sig_RequestDropped, accounts, [accounts] {
        accounts->writeRefused(
            QStringLiteral(QT_TRANSLATE_NOOP("Reason", "the unit changed before the request was "
                                                       "carried out")));
    });
    connect(worker, &SM_A::sig_WriteRefused, accounts, [accounts](const QString& reason) {
        qInfo().noquote() << "Write refused:" << reason;
        accounts->writeRefused(reason);
    });
    connect(worker, &SM_A::sig_NoDevConn, accounts, [accounts] { accounts->workerLostUnit(); });
    connect(worker, &SM_A::sig_FwDownloading, this, [this, accounts] {
        accounts->writeStarted();
        emit writeStarted();
    });
    connect(worker, &SM_A::sig_FwWriteEnded, this, [this, accounts](const QString& failure) {
        accounts->writeEnded(failure);
        emit writeEnded(failure);
    });
    connect(worker, &SM_A::sig_FwDownloaded, this, [this] { writeHasEnded(); });
    connect(worker, &SM_A::sig_Progress, this, &UpgradeSession::progress);
    connect(worker, &QThread::finished, this, [this] {
        if (m_ending == Ending::Halting || m_ending == Ending::HaltAfterWrite)
            completeHalt();
        else
            writeHasEnded();
    });
    connect(flow, &QStateMachine::started, this, [this] {
        m_flowStarted = true;
        emit started();
        startWorkerWhenReady();
    });

    connect(accounts, &UnitAccounts::changed, this, [this] { emit changed(); });
    connect(accounts, &UnitAccounts::outcome, this, &UpgradeSession::appendRecord);
    connect(accounts, &UnitAccounts::outcomeReached, this, [this](const UnitAccount& account) {
        const VerdictClass verdict = verdictOf(account);
        m_tally.add(account, verdict);
        emit outcomeReached(account);
        automaticWrite(account);
        if (isVerdict(verdict))
            m_rewritten.remove(account.serial);
    });
}

// The worker runs its first tool only after the self-test, and never after a halt or once
// the session is ending.
void UpgradeSession::startWorkerWhenReady()
{
    if (!m_prepared || !m_flowStarted || !m_worker || m_worker->isRunning() ||
        m_worker->isFinished())
        return;
    if (m_ending != Ending::Running || m_worker->stopRequested())
        return;
    qInfo() << "Starting sm_A";
    m_worker->start(QThread::InheritPriority);
}

QString UpgradeSession::recordPath() const
{
    return m_record                        ? m_record->path()
           : m_options.recordPath.isNull() ? UnitRecord::defaultPath()
                                           : m_options.recordPath;
}

// The write without a click: an older unit of the carried product (a newer one with
// allowDowngrade), the unit asked for only, once the flow has settled in the state
// that offers the write, and only if that unit is still the one offered.
bool UpgradeSession::wanted(const QString& serial) const
{
    return m_options.serialFilter.isEmpty() ||
           serial.compare(m_options.serialFilter, Qt::CaseInsensitive) == 0;
}

bool UpgradeSession::writesWithoutClick(const UnitAccount& account) const
{
    if (!m_options.automaticWrite || !wanted(account.serial))
        return false;
    if (m_options.verifyOnly)
        return account.outcome == UnitOutcome::Upgradable ||
               account.outcome == UnitOutcome::Downgrade;
    // A unit whose firmware read back differs is written again, once.
    if (account.outcome == UnitOutcome::Differs)
        return !account.serial.isEmpty() && !m_rewritten.contains(account.serial) &&
               m_ending == Ending::Running && !m_endRequested;
    // A unit whose last write did not end is written again once per arrival; after that
    // the write is the user's.
    if (account.outcome == UnitOutcome::Upgradable && account.damaged &&
        m_rewritten.contains(account.serial))
        return false;
    // The write rule makes a newer unit Upgradable with allowDowngrade; what it asks to
    // confirm is never written without a click.
    return account.outcome == UnitOutcome::Upgradable;
}

VerdictClass UpgradeSession::verdictOf(const UnitAccount& account) const
{
    if (writesWithoutClick(account))
        return VerdictClass::Working;
    // Which unit an unreadable one is cannot be told: with a serial asked for, it is not
    // counted; any other unit but the one asked for is left out.
    if (m_options.ignoreOtherUnits && !m_options.serialFilter.isEmpty() &&
        (account.outcome == UnitOutcome::Unreadable || !wanted(account.serial)))
        return VerdictClass::Working;
    // Read back and compared on request: equal is verified, whatever it was before.
    if (m_options.verifyOnly && account.outcome == UnitOutcome::AlreadyCurrent)
        return VerdictClass::Pass;
    return outcomeWords(account.outcome).counts;
}

void UpgradeSession::automaticWrite(const UnitAccount& account)
{
    if (!writesWithoutClick(account))
        return;
    const QString serial = account.serial;
    const UnitOutcome offered = account.outcome;
    if (!m_options.verifyOnly && (account.damaged || offered == UnitOutcome::Differs)) {
        m_rewritten.insert(serial);
        emit rewriting(account);
    }
    QTimer::singleShot(0, this, [this, serial, offered] {
        if (m_ending != Ending::Running || m_endRequested || !m_accounts)
            return;
        const UnitAccount* unit = m_accounts->current();
        if (!unit || unit->serial != serial || unit->outcome != offered)
            return;
        if (m_options.verifyOnly) {
            qInfo().noquote() << "Verifying unit" << serial << "without a write";
            m_flow->do_verify();
            return;
        }
        qInfo().noquote() << "Writing unit" << serial << "without a click";
        m_flow->do_download();
    });
}

void UpgradeSession::install(bool confirmed, bool blankAsked)
{
    if (!m_flow || m_endRequested)
        return;
    m_flow->requestWrite(confirmed, blankAsked);
}

WriteDecision UpgradeSession::writeDecisionNow() const
{
    return m_flow ? m_flow->writeDecisionNow() : WriteDecision();
}

bool UpgradeSession::unitBlank() const
{
    return m_flow && m_flow->connectedDevice.otp.blank;
}

WriteNote UpgradeSession::writeNoteFor(const UnitAccount& unit) const
{
    const QString serial = unit.serial.isEmpty() ? QStringLiteral("(serial unknown)") : unit.serial;
    WriteNote note;
    note.standardError =
        QStringLiteral(" ended the program during the firmware write of unit %1: the write goes "
                       "on without the program and the unit was NOT verified. Keep it connected "
                       "for a minute, then start the program again with the unit in DFU mode to "
                       "verify it.\n")
            .arg(serial)
            .toLocal8Bit();
    const QString path = recordPath();
    if (!path.isEmpty()) {
        UnitRecordEntry entry;
        entry.serial = unit.serial;
        entry.product = unit.product;
        entry.revisionBefore = unit.revisionBefore;
        entry.result = QStringLiteral("not verified: the program ended during the write");
        entry.program = QStringLiteral(KELVARO_VERSION);
        entry.image = m_imageDigest;
        entry.station = m_options.stationName;
        // The time comes first; the handler writes it, into a directory made now.
        QDir().mkpath(QFileInfo(path).absolutePath());
        note.recordPath = QFile::encodeName(path);
        note.recordHeader = (UnitRecord::header() + QLatin1Char('\n')).toUtf8();
        const QString line = UnitRecord::line(entry);
        note.recordRest = (line.mid(line.indexOf(QLatin1Char('\t'))) + QLatin1Char('\n')).toUtf8();
    }
    // The simulator reads the image while it writes.
    note.keepDirectory = m_options.simulator;
    return note;
}

bool UpgradeSession::writing() const
{
    return m_worker && m_worker->writing();
}

QString UpgradeSession::writingSerial() const
{
    return m_worker ? m_worker->writingSerial() : QString();
}

bool UpgradeSession::workerEnded() const
{
    return !m_worker || m_worker->isFinished();
}

bool UpgradeSession::flowRunning() const
{
    return m_flow && m_flow->isRunning();
}

void UpgradeSession::completeHalt()
{
    m_ending = Ending::Halted;
    qInfo() << "sm_A halted";
    if (m_accounts)
        m_accounts->haltCompleted();
    emit halted();
}

void UpgradeSession::halt()
{
    if (!m_worker)
        return;
    if (m_flow)
        m_flow->stop();
    qInfo() << "Trying to stop sm_A";
    if (m_ending != Ending::Running)
        return;
    if (m_worker->writing()) {
        // The write is never cut short: the halt completes when it has ended.
        qInfo() << "Firmware write in progress: sm_A stops when it has ended";
        m_ending = Ending::HaltAfterWrite;
        m_accounts->halt(true);
        return;
    }
    m_ending = Ending::Halting;
    if (m_options.lane.listing && m_worker->isRunning()) {
        // One lane among several: the main thread does not wait; the halt completes
        // when the worker's thread has ended (a write that began meanwhile runs to its
        // end first).
        m_accounts->halt(false);
        m_worker->requestStop();
        return;
    }
    m_worker->requestStop();
    if (m_worker->wait(1000)) {
        m_accounts->halt(false);
        completeHalt();
        return;
    }
    if (m_worker->writing()) {
        // A write began while the stop was on its way; it runs to its end.
        qInfo() << "Firmware write in progress: sm_A stops when it has ended";
        m_accounts->halt(true);
        return;
    }
    qWarning() << "Oops, SM_A not dead yet";
    // Ends a running read or listing and lets the thread return at its next check; the
    // worker's lock is never held while it waits, so it stays usable.
    m_worker->abort();
    m_worker->wait();
    m_accounts->halt(false);
    completeHalt();
}

bool UpgradeSession::requestEnd(int code)
{
    m_endRequested = true;
    // From here on the session is ending: a write that has not begun never begins (the
    // worker checks its stop flag under its lock before it begins one).
    if (m_worker)
        m_worker->requestStop();
    if (!writing())
        return true;
    if (m_ending != Ending::QuitAfterWrite) {
        qInfo() << "Firmware write in progress: the program ends when it has ended";
        if (m_flow)
            m_flow->stop();
        m_ending = Ending::QuitAfterWrite;
    }
    m_quitCode = code;
    if (m_accounts)
        m_accounts->ending(true);
    return false;
}

// The write the session was waiting for has ended (or the worker has ended).
void UpgradeSession::writeHasEnded()
{
    if (writing())
        return;
    switch (m_ending) {
    case Ending::HaltAfterWrite:
        m_ending = Ending::Halting;
        qInfo() << "Firmware write ended; stopping sm_A";
        m_worker->requestStop();
        if (m_worker->isFinished())
            completeHalt();
        break;
    case Ending::QuitAfterWrite:
        qInfo() << "Firmware write ended";
        emit endReady(m_quitCode);
        break;
    default:
        break;
    }
}

void UpgradeSession::appendRecord(const OutcomeLine& line)
{
    if (!m_record)
        return;
    m_pendingRecord.append(recordEntry(line, m_imageDigest, m_options.stationName));
    // Written once the events posted before it have been handled (the toolkit posts its
    // repaint requests with Qt::LowEventPriority, this event comes after them), unless a
    // face has written it after painting the outcome.
    if (m_pendingRecord.size() == 1)
        QCoreApplication::postEvent(this, new QEvent(recordEventType()), Qt::LowEventPriority - 1);
}

void UpgradeSession::writePendingRecord()
{
    const QVector<UnitRecordEntry> lines = std::exchange(m_pendingRecord, {});
    if (!m_record)
        return;
    for (const UnitRecordEntry& entry : lines)
        m_record->append(entry); // a failure is logged and changes nothing else
}

bool UpgradeSession::event(QEvent* event)
{
    if (event->type() != recordEventType())
        return QObject::event(event);
    writePendingRecord();
    return true;
}

QStringList UpgradeSession::stopEngine(bool cutReadsShort)
{
    if (m_flow)
        m_flow->stop();
    if (m_worker && m_worker->writing()) {
        qInfo() << "Waiting for the firmware write to end";
        // A write is never ended early: the worker stops once it has ended.
        m_worker->requestStop();
        m_worker->wait();
    }
    // The worker's last words (a write's verdict) reach the unit's account and the
    // record even though the event loop has ended: a write whose verdict has not arrived
    // yet is waited for with the worker's end.
    if (m_accounts && m_worker && m_accounts->writeOutstanding()) {
        m_worker->requestStop();
        m_worker->wait();
    }
    if (m_worker) {
        m_worker->requestStop();
        if (cutReadsShort) {
            if (!m_worker->wait(1000) && !m_worker->writing())
                m_worker->abort(); // a listing or a read in progress ends now
            m_worker->wait();
        }
    }
    // The worker's messages queued for the session and the accounts.
    for (int i = 0; i < 2; ++i) {
        QCoreApplication::sendPostedEvents(this);
        if (m_accounts)
            QCoreApplication::sendPostedEvents(m_accounts.get());
    }
    // No event loop writes the record's last lines any more.
    writePendingRecord();
    return m_accounts ? m_accounts->unverifiedAtEnd() : QStringList();
}

void UpgradeSession::leaveAlone(const QString& result)
{
    if (m_accounts)
        m_accounts->leftAlone(result);
}

QString UpgradeSession::quietAccessProblem()
{
    return m_worker ? m_worker->quietAccessProblem() : QString();
}

bool UpgradeSession::endedDuringFailedWrite() const
{
    return m_accounts && m_accounts->endedDuringFailedWrite();
}

void UpgradeSession::releaseEngine()
{
    if (m_worker)
        m_worker->requestStop();
    if (m_options.shutdownPauseMs > 0) {
        qInfo() << "Waiting 2 s before deleting objects";
        QThread::msleep(static_cast<unsigned long>(m_options.shutdownPauseMs));
    }
    // The worker's destructor waits for its thread (a run in progress ends first).
    delete m_worker;
    m_worker = nullptr;
    delete m_flow;
    m_flow = nullptr;
    writePendingRecord();
    m_accounts.reset();
    m_record.reset();
}

UnitRecordEntry recordEntry(const OutcomeLine& line, const QString& imageDigest,
                            const QString& station)
{
    UnitRecordEntry entry;
    entry.time = line.time;
    entry.serial = line.serial;
    entry.product = line.product;
    entry.revisionBefore = line.revisionBefore;
    entry.revisionAfter = line.revisionAfter;
    entry.result = line.result;
    entry.program = QStringLiteral(KELVARO_VERSION);
    entry.image = imageDigest;
    entry.station = station;
    return entry;
}

QString carriedImageDigest()
{
    QFile image(workdir::path(workdir::firmwareBin));
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!image.open(QIODevice::ReadOnly) || !hash.addData(&image))
        return QString();
    return QString::fromLatin1(hash.result().toHex().left(12));
}
