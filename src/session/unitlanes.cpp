/*
 * Upgrades several units side by side, each by an UpgradeSession of its own, called a lane.
 * LaneScout lists the units in its own thread and leaves the newest listing in the mailbox; its
 * queued signal leads to onListing() in the main thread, which ends the lanes of units that have
 * gone and makes lanes for new ones. A further session, m_preparation, prepares once for all lanes
 * and has to finish before the scout starts. Lane signals are passed on with the lane as first
 * argument. At the end stopEngine() comes before releaseEngine().
 */
#include "session/unitlanes.h"

#include "base/shellsignals.h"
#include "device/sharedlisting.h"
#include "device/usbwatcher.h"

#include <QDebug>
#include <QMetaType>
#include <QSocketNotifier>
#include <QThread>
#include <QTimer>

#include <memory>
#include <mutex>

// The scout's last listing, handed to the main thread under a lock of its own (the
// listing is not copied across threads by the event queue).
struct ListingMailbox
{
    std::mutex mutex;
    DfuListing listing;
    // There is room for one listing: if a second arrives before the main thread looks, it replaces
    // the first, the first notice takes it and the second finds full false.
    bool full = false;
};

// Lists the units for UnitLanes in a thread of its own: at once, when a USB device comes
// or goes (and once more a moment later: the system may grant access to a new device
// a moment after it appears), and every safetyPollMs (idlePollMs without a watcher).
// Its listings are the shared ones the lanes' workers take theirs from.
class LaneScout : public QObject
{
    Q_OBJECT

public:
    LaneScout(SharedListing* listing, ListingMailbox* mailbox, QString watchDirectory,
              int safetyPollMs, int idlePollMs)
        : m_listing(listing), m_mailbox(mailbox), m_directory(std::move(watchDirectory)),
          m_safetyPollMs(safetyPollMs), m_idlePollMs(idlePollMs)
    {
    }

    // Runs in the scout's thread, called by QThread::started. The notifier and the timer are made
    // here and not in the constructor, which runs in the main thread, because both work only in
    // the thread they belong to.
    void begin()
    {
        if (!m_directory.isEmpty()) {
            m_watcher = std::make_unique<UsbWatcher>(m_directory);
            if (m_watcher->valid()) {
                m_notifier = new QSocketNotifier(m_watcher->fd(), QSocketNotifier::Read, this);
                connect(m_notifier, &QSocketNotifier::activated, this, [this] { changed(); });
            } else {
                qInfo().noquote() << "Units' scout: cannot watch" << m_directory << "("
                                  << m_watcher->problem() << ")";
            }
        }
        m_interval = watched() ? m_safetyPollMs : m_idlePollMs;
        qInfo().noquote() << QStringLiteral("Units' scout: listing %1, at least every %2 ms")
                                 .arg(watched() ? QStringLiteral("when a USB device comes or "
                                                                 "goes (watching %1)")
                                                      .arg(m_directory)
                                                : QStringLiteral("at a fixed pace"))
                                 .arg(m_interval);
        m_timer = new QTimer(this);
        m_timer->setSingleShot(true);
        connect(m_timer, &QTimer::timeout, this, [this] {
            // Any listing since this wait began tells as much as one of its own.
            list(m_waitBegan);
        });
        list(SharedListing::nowMs());
    }

signals:
    // A listing waits in the mailbox.
    void listed();

private:
    bool watched() const { return m_watcher && m_watcher->valid(); }

    void changed()
    {
        if (!m_watcher->takeChanges())
            return;
        // Set before list(), which uses it up: the wait that follows is m_idlePollMs long, and the
        // one after that m_interval again.
        m_followUp = true;
        list(SharedListing::nowMs() - SharedListing::changeGraceMs);
    }

    void list(qint64 notBefore)
    {
        // Emptied before the listing and not after it: a change that comes while the units are
        // being listed stays pending and leads to a listing of its own.
        if (m_watcher && m_watcher->valid())
            m_watcher->takeChanges(); // changes up to this listing are told by it
        {
            const DfuListing listing = m_listing->listing(notBefore);
            std::lock_guard<std::mutex> lock(m_mailbox->mutex);
            m_mailbox->listing = listing;
            m_mailbox->full = true;
        }
        emit listed();
        // A watcher that has stopped being valid has its notifier switched off, and the scout goes
        // over to the pace it keeps without a watcher.
        if (m_notifier && !m_watcher->valid()) {
            m_notifier->setEnabled(false);
            m_interval = m_idlePollMs;
        }
        m_waitBegan = SharedListing::nowMs();
        m_timer->start(std::exchange(m_followUp, false) ? m_idlePollMs : m_interval);
    }

    SharedListing* const m_listing;
    ListingMailbox* const m_mailbox;
    const QString m_directory;
    const int m_safetyPollMs;
    const int m_idlePollMs;
    int m_interval = 0;
    std::unique_ptr<UsbWatcher> m_watcher;
    QSocketNotifier* m_notifier = nullptr;
    QTimer* m_timer = nullptr;
    qint64 m_waitBegan = 0;
    bool m_followUp = false;
};

// The limit is held between 1 and 8: 0 becomes 1 and 20 becomes 8. m_preparation is built from
// m_options, not from the parameter, which has been moved from by then.
UnitLanes::UnitLanes(SessionOptions options, int limit, QObject* parent)
    : QObject(parent), m_options(std::move(options)), m_limit(qBound(1, limit, 8)),
      m_listing(std::make_unique<SharedListing>()), m_mailbox(std::make_unique<ListingMailbox>()),
      m_preparation(std::make_unique<UpgradeSession>(m_options))
{
    qRegisterMetaType<VerdictClass>();
    qRegisterMetaType<UnitAccount>();
    qRegisterMetaType<UpgradeSession*>();
    // The scout starts when the preparation has ended and start() has been called, whichever is
    // later: this handler covers one order, start() the other.
    connect(m_preparation.get(), &UpgradeSession::prepared, this, [this] {
        m_prepared = true;
        emit prepared();
        if (m_started)
            startScout();
    });
}

UnitLanes::~UnitLanes()
{
    // Lanes are children of this object and point into m_listing. Left to QObject they would be
    // deleted only after m_listing had gone, so they are stopped and released here.
    if (!m_lanes.isEmpty() || !m_ending.isEmpty()) {
        stopEngine(true);
        releaseEngine();
    }
    stopScout();
}

void UnitLanes::startLog()
{
    m_preparation->startLog();
}

bool UnitLanes::startPreparation(QString* failure)
{
    return m_preparation->startPreparation(failure);
}

bool UnitLanes::waitForCarriedImage(QString* failure)
{
    return m_preparation->waitForCarriedImage(failure);
}

void UnitLanes::waitForPreparation()
{
    m_preparation->waitForPreparation();
}

const FwInfo& UnitLanes::carried() const
{
    return m_preparation->carried();
}

QString UnitLanes::recordPath() const
{
    return m_preparation->recordPath();
}

void UnitLanes::start()
{
    if (m_started)
        return;
    // Set before the call below: should prepared() come during that call, its handler already
    // starts the scout, and the second startScout() returns at once because m_scoutThread is set.
    m_started = true;
    // The scout starts once the preparation has ended.
    if (m_preparation->startPreparation() && m_prepared)
        startScout();
}

void UnitLanes::startScout()
{
    if (m_scoutThread || !m_adding)
        return;
    QString directory = m_options.usbWatchDirectory;
    // Null and empty differ here: null means no directory was given, so one is chosen, while an
    // empty one is kept and makes begin() list at the fixed pace without a watcher.
    if (directory.isNull())
        directory = m_options.simulator ? m_preparation->preparedUsbDirectory()
                                        : UsbWatcher::defaultDirectory();
    m_scoutThread = new QThread;
    m_scoutThread->setObjectName(QStringLiteral("units' scout"));
    // The scout gets no parent, since Qt does not move an object with a parent to another thread;
    // it is deleted through the finished connection below.
    m_scout = new LaneScout(m_listing.get(), m_mailbox.get(), directory, m_options.safetyPollMs,
                            m_options.idlePollMs);
    m_scout->moveToThread(m_scoutThread);
    connect(m_scoutThread, &QThread::started, m_scout, &LaneScout::begin);
    connect(m_scoutThread, &QThread::finished, m_scout, &QObject::deleteLater);
    connect(
        m_scout, &LaneScout::listed, this,
        [this] {
            DfuListing listing;
            {
                std::lock_guard<std::mutex> lock(m_mailbox->mutex);
                if (!m_mailbox->full)
                    return; // taken by an earlier notice
                listing = std::exchange(m_mailbox->listing, DfuListing());
                m_mailbox->full = false;
            }
            onListing(listing);
        },
        Qt::QueuedConnection);
    m_scoutThread->start();
}

void UnitLanes::stopScout()
{
    if (!m_scoutThread)
        return;
    m_scoutThread->quit();
    m_scoutThread->wait(); // at the end only; a listing in progress ends first
    delete m_scoutThread;
    m_scoutThread = nullptr;
    m_scout = nullptr;
}

// Looks at m_lanes and not at m_ending: a unit that comes back while its old lane is still winding
// down gets a new lane at once.
UpgradeSession* UnitLanes::laneFor(const QString& serial) const
{
    for (UpgradeSession* lane : m_lanes)
        if (serialOf(lane) == serial)
            return lane;
    return nullptr;
}

QString UnitLanes::serialOf(const UpgradeSession* lane)
{
    return lane->options().lane.serial;
}

QString UnitLanes::portOf(const UpgradeSession* lane)
{
    return lane->options().lane.port;
}

// The pointer leads into m_last and may dangle after the next insert or remove, so it is for use
// at once, not for keeping.
const UnitAccount* UnitLanes::lastAccount(const UpgradeSession* lane) const
{
    const auto found = m_last.constFind(lane);
    return found == m_last.constEnd() ? nullptr : &found.value();
}

// Tells whether a lane still expects something of its unit. A unit that restarts after its write
// can drop out of the listing for a while; without this check onListing() would end the lane
// before the verification.
bool UnitLanes::unitInHand(const UpgradeSession* lane) const
{
    if (lane->writing())
        return true;
    const UnitAccount* last = lastAccount(lane);
    if (!last)
        return false;
    switch (last->outcome) {
    case UnitOutcome::Writing:
    case UnitOutcome::Restarting:
    case UnitOutcome::Verifying:
        return true;
    default:
        break;
    }
    // Written and back, its verdict not yet given.
    const UnitAccount* current = lane->accounts() ? lane->accounts()->current() : nullptr;
    return current && current->written && !isVerdict(lane->verdictOf(*current)) &&
           current->outcome == UnitOutcome::Connected;
}

bool UnitLanes::anyUnitInHand() const
{
    for (const UpgradeSession* lane : m_lanes)
        if (unitInHand(lane))
            return true;
    return false;
}

bool UnitLanes::anyWriting() const
{
    for (const UpgradeSession* lane : m_lanes)
        if (lane->writing())
            return true;
    return false;
}

void UnitLanes::onListing(const DfuListing& listing)
{
    if (!m_adding && m_lanes.isEmpty())
        return;
    // A listing that failed tells nothing about the units.
    if (listing.exitCode != 0 || listing.timedOut) {
        QString detail;
        const ListingProblem problem = ::listingProblem(listing, &detail);
        // Compared by kind: the same failure at listing after listing is told once, even if its
        // detail changes. The early return below leaves the lanes alone, so a failed listing
        // without units does not end them.
        if (problem != m_problem) {
            m_problem = problem;
            emit listingProblem(problem, detail);
        }
        return;
    }

    // Each serial number's ports; units without a usable serial number by port.
    QHash<QString, QStringList> ports;
    QStringList serials;
    QStringList unusablePorts;
    for (const ListedUnit& unit : listing.units) {
        if (unit.serial.isEmpty()) {
            unusablePorts.append(unit.port);
            if (!m_unusableTold.contains(unit.port)) {
                m_unusableTold.append(unit.port);
                emit unusableUnit(unit.port, unit.line);
            }
            continue;
        }
        if (!serials.contains(unit.serial))
            serials.append(unit.serial);
        ports[unit.serial].append(unit.port);
    }
    for (auto it = m_unusableTold.begin(); it != m_unusableTold.end();) {
        if (unusablePorts.contains(*it)) {
            ++it;
            continue;
        }
        const QString port = *it;
        it = m_unusableTold.erase(it);
        emit unusableGone(port);
    }
    // Forgotten once fewer than two ports carry the serial (value() gives an empty list for one
    // that has gone), so the same clash is told again if it returns.
    m_sameSerialTold.erase(
        std::remove_if(m_sameSerialTold.begin(), m_sameSerialTold.end(),
                       [&](const QString& s) { return ports.value(s).size() < 2; }),
        m_sameSerialTold.end());
    m_waiting.erase(std::remove_if(m_waiting.begin(), m_waiting.end(),
                                   [&](const QString& s) { return ports.value(s).size() != 1; }),
                    m_waiting.end());
    if (serials != m_listed) {
        m_listed = serials;
        emit unitsListed(serials);
    }

    // The problem of the listing as a whole: none while a unit can be used.
    bool usable = false;
    // One good unit is enough: with A on one port with four lines and B on two ports, the listing
    // as a whole has no problem, and B's clash is left to the last loop.
    for (const ListedUnit& unit : listing.units)
        usable = usable || (!unit.serial.isEmpty() && ports.value(unit.serial).size() == 1 &&
                            unit.lines == 4);
    QString detail;
    ListingProblem problem = usable ? ListingProblem::None : ::listingProblem(listing, &detail);
    // Several units, one serial number on two ports, a unit without a usable serial
    // number: each is told of its own (sameSerial, unusableUnit).
    if (problem == ListingProblem::MultipleUnits || problem == ListingProblem::SameSerial ||
        problem == ListingProblem::UnusableSerial)
        problem = ListingProblem::None;
    if (problem != m_problem) {
        m_problem = problem;
        emit listingProblem(problem, usable ? QString() : detail);
    }

    // Lanes whose unit has gone and that expect nothing of it end.
    const QList<UpgradeSession*> lanes = m_lanes;
    for (UpgradeSession* lane : lanes)
        if (!ports.contains(serialOf(lane)) && !unitInHand(lane))
            endLane(lane);

    // Units without a lane get one while there is room.
    for (const ListedUnit& unit : listing.units) {
        if (unit.serial.isEmpty() || laneFor(unit.serial))
            continue;
        if (!m_options.serialFilter.isEmpty() && unit.serial != m_options.serialFilter)
            continue;
        QStringList unitPorts = ports.value(unit.serial);
        unitPorts.sort();
        if (unitPorts.size() > 1) {
            if (!m_sameSerialTold.contains(unit.serial)) {
                m_sameSerialTold.append(unit.serial);
                qInfo().noquote() << QStringLiteral("Units on ports %1 report one serial number "
                                                    "%2: neither is touched")
                                         .arg(unitPorts.join(QStringLiteral(", ")), unit.serial);
                emit sameSerial(unit.serial, unitPorts);
            }
            continue;
        }
        if (unit.lines != 4)
            continue; // not the unit's four memory areas: nothing to hand a lane
        // m_waiting is no queue: places go in the order of the listing, and the list just
        // remembers whose waiting has been told. Ending lanes do not count against the limit.
        if (m_adding && m_lanes.size() < m_limit) {
            m_waiting.removeAll(unit.serial);
            makeLane(unit);
        } else if (!m_waiting.contains(unit.serial)) {
            m_waiting.append(unit.serial);
            emit waiting(unit.serial, unit.port);
        }
    }
}

void UnitLanes::makeLane(const ListedUnit& unit)
{
    SessionOptions options = m_options;
    options.serialFilter = unit.serial;
    options.ignoreOtherUnits = true;
    options.lane = SessionLane{m_listing.get(), unit.serial, unit.port};
    auto* lane = new UpgradeSession(options, this);
    qInfo().noquote()
        << QStringLiteral("Lane for unit \"%1\" on port %2").arg(unit.serial, unit.port);
    // Entered and connected before it starts, so that signals sent during start() are passed on
    // and the lane is found in m_lanes.
    m_lanes.append(lane);
    connectLane(lane);
    lane->adoptPreparation(*m_preparation);
    lane->start();
    emit laneAdded(lane);
}

void UnitLanes::connectLane(UpgradeSession* lane)
{
    connect(lane, &UpgradeSession::unitReading, this, [this, lane] { emit unitReading(lane); });
    connect(lane, &UpgradeSession::unitAnnounced, this,
            [this, lane](const UnitAccount& account) { emit unitAnnounced(lane, account); });
    connect(lane, &UpgradeSession::outcomeReached, this, [this, lane](const UnitAccount& account) {
        countVerdict(lane, account);
        noteWrite(lane, account);
        emit outcomeReached(lane, account);
    });
    connect(lane, &UpgradeSession::changed, this, [this, lane] { emit changed(lane); });
    connect(lane, &UpgradeSession::noUnit, this, [this, lane] { emit noUnit(lane); });
    connect(lane, &UpgradeSession::writeStarted, this, [this, lane] { emit writeStarted(lane); });
    connect(lane, &UpgradeSession::verifyStarted, this, [this, lane] { emit verifyStarted(lane); });
    connect(lane, &UpgradeSession::writeEnded, this, [this, lane](const QString& failure) {
        disarmWriteNote(lane);
        emit writeEnded(lane, failure);
        checkEndReady();
    });
    connect(lane, &UpgradeSession::unitRestarting, this,
            [this, lane] { emit unitRestarting(lane); });
    connect(lane, &UpgradeSession::progress, this, [this, lane](TransferPhase phase, int percent) {
        emit progress(lane, phase, percent);
    });
    connect(lane, &UpgradeSession::listingProblem, this,
            [this, lane](ListingProblem problem, const QString& detail) {
                emit laneListingProblem(lane, problem, detail);
            });
    connect(lane, &UpgradeSession::rewriting, this,
            [this, lane](const UnitAccount& unit) { emit rewriting(lane, unit); });
    connect(lane, &UpgradeSession::endReady, this, [this] { checkEndReady(); });
    connect(lane, &UpgradeSession::halted, this, [this, lane] { laneHalted(lane); });
}

// A note is armed while a lane's outcome is Writing and taken back at any other outcome. It is
// kept under the lane's address, so it has to be gone before the lane is deleted.
void UnitLanes::noteWrite(UpgradeSession* lane, const UnitAccount& account)
{
    if (account.outcome != UnitOutcome::Writing) {
        disarmWriteNote(lane);
        return;
    }
    WriteNote note = lane->writeNoteFor(account);
    if (m_noteAddition)
        m_noteAddition(lane, account, &note);
    if (!armWriteNote(lane, note))
        qWarning().noquote()
            << QStringLiteral("No crash note for the write of unit \"%1\"").arg(account.serial);
}

void UnitLanes::countVerdict(UpgradeSession* lane, const UnitAccount& account)
{
    // Kept at every outcome because unitInHand() asks about unfinished ones. m_lastVerdict changes
    // at verdicts alone, so a later unfinished outcome does not wipe what endLane() reports.
    m_last.insert(lane, account);
    const VerdictClass verdict = lane->verdictOf(account);
    if (!isVerdict(verdict))
        return;
    m_lastVerdict.insert(lane, verdict);
    // One tally over every lane: each unit by its worst verdict of the session, whichever
    // lane gave it.
    m_tally.add(account, verdict);
}

void UnitLanes::endLane(UpgradeSession* lane)
{
    // Moved to m_ending before halt(), as laneHalted() releases only lanes it finds there and may
    // be called from within halt().
    m_lanes.removeAll(lane);
    m_ending.append(lane);
    const UnitAccount last = m_last.value(lane);
    const VerdictClass verdict = m_lastVerdict.value(lane, VerdictClass::Working);
    qInfo().noquote()
        << QStringLiteral("Lane for unit \"%1\" on port %2 ends").arg(serialOf(lane), portOf(lane));
    emit laneEnded(serialOf(lane), portOf(lane), verdict, last);
    // The halt does not wait: the lane is released once its worker has ended.
    lane->halt();
}

void UnitLanes::laneHalted(UpgradeSession* lane)
{
    if (m_haltPending.removeAll(lane) > 0)
        checkHalted();
    if (!m_ending.contains(lane))
        return;
    // Released from the event loop: the worker's end is being told right now.
    QTimer::singleShot(0, this, [this, lane] {
        // Checked again, since releaseEngine() may have deleted the lane before this runs;
        // removeAll() just compares the pointer and does not touch the object.
        if (!m_ending.removeAll(lane))
            return;
        lane->stopEngine();
        lane->releaseEngine();
        disarmWriteNote(lane);
        m_last.remove(lane);
        m_lastVerdict.remove(lane);
        lane->deleteLater();
    });
}

void UnitLanes::stopAdding()
{
    m_adding = false;
    m_waiting.clear();
}

void UnitLanes::halt()
{
    stopAdding();
    m_halting = true;
    // The list is complete before the first lane is halted, so a lane that reports back at once
    // cannot make halted() come early. With no lanes checkHalted() tells it right away.
    m_haltPending = m_lanes;
    for (UpgradeSession* lane : m_lanes)
        lane->halt();
    checkHalted();
}

void UnitLanes::checkHalted()
{
    if (!m_halting || !m_haltPending.isEmpty())
        return;
    m_halting = false;
    emit halted();
}

bool UnitLanes::requestEnd(int code)
{
    stopAdding();
    m_endRequested = true;
    m_endCode = code;
    bool now = true;
    // requestEnd() stands left of && so that each lane is asked even after one has said no; with
    // now on the left, lanes behind the first refusal would be skipped.
    for (UpgradeSession* lane : m_lanes)
        now = lane->requestEnd(code) && now;
    // When the end can come now, the return value says so, and marking it as told keeps endReady()
    // from saying it again.
    if (now)
        m_endTold = true;
    return now;
}

void UnitLanes::checkEndReady()
{
    if (!m_endRequested || m_endTold || anyWriting())
        return;
    m_endTold = true;
    emit endReady(m_endCode);
}

QStringList UnitLanes::stopEngine(bool cutReadsShort)
{
    stopAdding();
    // Ending lanes are included, as their workers may still be running.
    QList<UpgradeSession*> all = m_lanes + m_ending;
    // Every worker is asked to stop first, so that they end side by side.
    for (UpgradeSession* lane : all)
        lane->requestEnd(0);
    QStringList lines;
    for (UpgradeSession* lane : all) {
        lines += lane->stopEngine(cutReadsShort);
        // Its write has ended (or never began).
        disarmWriteNote(lane);
    }
    return lines;
}

void UnitLanes::releaseEngine()
{
    stopScout();
    qInfo().noquote() << QStringLiteral("Listings made for every unit: %1").arg(m_listing->runs());
    const QList<UpgradeSession*> all = m_lanes + m_ending;
    // The lists are emptied before the deletions, so that a release still waiting in
    // laneHalted()'s timer finds nothing and leaves the deleted lane alone.
    m_lanes.clear();
    m_ending.clear();
    for (UpgradeSession* lane : all) {
        lane->releaseEngine();
        disarmWriteNote(lane);
        delete lane;
    }
    // The keys are addresses of deleted lanes; a new lane could be given one of them.
    m_last.clear();
    m_lastVerdict.clear();
}

#include "unitlanes.moc"
