/*
 * Handles firmware units from the command line without a window: it identifies units as they
 * arrive, writes or checks their firmware and reports each step as a JSON line, with plain text
 * when standard error is a terminal. runCommandLineMode() checks the options, prepares the working
 * directory and connects worker, flow and accounts; --history and --list branch off before that
 * wiring. In a batch run BatchRun listens to the outcomes the accounts report and answers each
 * with a write or read-back request, a progress line or a verdict. The verdicts collect in one
 * table, from which finish() draws the summary and the exit code before it ends the event loop.
 * Standard output has to be separated before the first JSON line, and the summary closes the JSON
 * stream for good.
 */
#include "app/batchmode.h"

#include "app/flowwiring.h"
#include "app/history.h"
#include "app/jsonlines.h"
#include "app/listmode.h"
#include "app/runmode.h"
#include "app/shellsignals.h"
#include "base/translation.h"
#include "base/workdir.h"
#include "device/selftest.h"
#include "device/simulatorbackend.h"
#include "device/toolrunner.h"
#include "device/unitlock.h"
#include "flow/sm_b.h"
#include "flow/unitaccount.h"
#include "info/fwinfo.h"
#include "info/productinfo.h"
#include "log/sessionlog.h"
#include "log/unitrecord.h"
#include "worker/sm_a.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDebug>
#include <QElapsedTimer>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>
#include <QPair>
#include <QResource>
#include <QSet>
#include <QThread>
#include <QTimer>
#include <QVariant>

#include <cstdio>

#include <fcntl.h>
#include <unistd.h>
#ifdef Q_OS_LINUX
#include <cstdint>
#include <sys/mman.h>
#endif

namespace {

// The carried files are stored uncompressed in the program's image, whose pages the
// extraction has read; once they are in the working directory those pages are given
// back (should anything read the resources again, they come back from the program's
// file). Only whole pages inside each file's bytes.
void releaseExtractedResources()
{
#ifdef Q_OS_LINUX
    // The rounding below uses ~(page - 1) as a mask, which works because a page size is a power of
    // two.
    const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
    for (const workdir::FileId id :
         {workdir::dfu_util, workdir::firmware_dfu, workdir::firmware_bin}) {
        const QResource resource(QStringLiteral(":resources/") + workdir::fileNames.value(id));
        // For an uncompressed resource data() and size() describe the very bytes in the image;
        // with a compressed one they would not match the carried file, so it is left alone.
        if (!resource.isValid() || resource.compressionAlgorithm() != QResource::NoCompression)
            continue;
        const auto begin = reinterpret_cast<std::uintptr_t>(resource.data());
        // The start is rounded up and the end down, so a page shared with neighbouring data is
        // kept. With 4096-byte pages, a file at 0x1234 of 0x3000 bytes ends at 0x4234; first
        // becomes 0x2000 and last 0x4000, and two pages are given back.
        const std::uintptr_t first = (begin + page - 1) & ~(page - 1);
        const std::uintptr_t last = (begin + std::uintptr_t(resource.size())) & ~(page - 1);
        // A file that covers no whole page gives last at or below first; the unsigned subtraction
        // would then wrap to a huge length.
        if (last > first)
            ::madvise(reinterpret_cast<void*>(first), last - first, MADV_DONTNEED);
    }
#endif
}

// Standard output carries the JSON lines only: the descriptor they are written to is
// a copy of the original standard output, and descriptor 1 itself points at /dev/null,
// so that no trace line printed elsewhere can break a reader's parser.
int jsonFd = -1;
bool humanOutput = false; // standard error is a terminal

using Fields = JsonFields;

// After the summary nothing more is written: it is the last line.
bool jsonClosed = false;

// The line is logged before the closed check, so an event that comes after the summary still shows
// in the session log although it is kept from the reader.
void emitJson(const QString& event, const Fields& fields)
{
    const QByteArray bytes = jsonLine(event, fields);
    qInfo().noquote() << "JSON" << QString::fromUtf8(bytes).trimmed();
    if (jsonClosed)
        return;
    // The flag is set after the check above, so the summary itself still passes and whatever
    // follows it is held back.
    if (event == QLatin1String("summary"))
        jsonClosed = true;
    writeAll(jsonFd, bytes);
}

// The problems that leave units there that none can be used.
bool unusableProblem(int problem)
{
    // There is no default label, so a compiler that warns about switches can point at a newly
    // added problem not yet sorted here. A number outside the enumeration falls through to false.
    switch (static_cast<ListingProblem>(problem)) {
    case ListingProblem::AccessDenied:
    case ListingProblem::ForeignDevice:
    case ListingProblem::ToolFailed:
    case ListingProblem::NoAnswer:
    case ListingProblem::ToolNotExecutable:
    case ListingProblem::SameSerial:
    case ListingProblem::UnusableSerial:
    case ListingProblem::UnitBusy:
        return true;
    case ListingProblem::None:
    // Several units at once is not counted as unusable here, because onWaitElapsed() turns that
    // case into a refusal of its own before it asks this function.
    case ListingProblem::MultipleUnits:
        break;
    }
    return false;
}

// Texts for a person at the terminal. When standard error is redirected they are dropped, and the
// JSON lines remain the full account of the run.
void human(const QString& text)
{
    if (!humanOutput)
        return;
    std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
    std::fflush(stderr);
}

// Only warnings reach standard error (as plain lines); everything else goes to the
// session log alone (its handler sits in front of this one).
void quietMessageHandler(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    if (type == QtDebugMsg || type == QtInfoMsg)
        return;
    std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
    std::fflush(stderr);
}

// The plain line's words for an event and a phase (the JSON keeps its own).
QString eventWord(const QString& event)
{
    if (event == QLatin1String("verified"))
        return QCoreApplication::translate("BatchMode", "VERIFIED");
    if (event == QLatin1String("already_current"))
        return QCoreApplication::translate("BatchMode", "ALREADY CURRENT");
    if (event == QLatin1String("refused"))
        return QCoreApplication::translate("BatchMode", "REFUSED");
    if (event == QLatin1String("failed"))
        return QCoreApplication::translate("BatchMode", "FAILED");
    if (event == QLatin1String("differs"))
        return QCoreApplication::translate("BatchMode", "DIFFERS");
    // An event without a translation of its own is shown in capitals, so a new event name still
    // gives a readable line.
    return event.toUpper();
}

QString phaseWord(const QString& phase)
{
    if (phase == QLatin1String("erase"))
        return QCoreApplication::translate("BatchMode", "erase");
    if (phase == QLatin1String("write"))
        return QCoreApplication::translate("BatchMode", "write");
    if (phase == QLatin1String("read"))
        return QCoreApplication::translate("BatchMode", "read");
    return phase;
}

// Maps the tool's phase titles to the fixed words used in the JSON. The match is on the beginning
// and ignores case and outer blanks: " Download" becomes "download" and then "write". An unknown
// title passes through in lower case.
QString phaseName(const QString& toolPhase)
{
    const QString name = toolPhase.trimmed().toLower();
    if (name.startsWith(QLatin1String("erase")))
        return QStringLiteral("erase");
    if (name.startsWith(QLatin1String("download")))
        return QStringLiteral("write");
    if (name.startsWith(QLatin1String("upload")))
        return QStringLiteral("read");
    return name;
}

// What the command line asked of the run. runCommandLineMode() fills it and rejects negative
// numbers and contradictory modes before BatchRun takes its constant copy.
struct Options
{
    bool once = false;
    int count = 0;       // 0: no limit
    int waitSeconds = 0; // 0: wait for ever
    QString serial;      // empty: any unit
    bool allowDowngrade = false;
    bool verify = false; // read back and compare, never write
};

// The verdicts of the run, one per unit (its latest: a unit written, not verified,
// that comes back and is verified counts as verified).
enum class Verdict
{
    // The order of the enumerators carries no weight: how bad a verdict is comes from rank() in
    // verdict() and from the order of the tests in exitCode().
    Verified,
    AlreadyCurrent,
    Failed,
    Differs,
    Refused,
};

// Makes the decisions a person would make at the window. It works purely by reacting to signals
// and timers: onOutcome() leads either to click(), which asks the flow for work, or to verdict(),
// which stores a result and may call finish(). The worker, flow and accounts are borrowed and must
// outlive this object.
class BatchRun : public QObject
{
public:
    BatchRun(const Options& options, SM_A* worker, SM_B* flow, UnitAccounts* accounts,
             QString recordPath, QString digest)
        : m_options(options), m_worker(worker), m_flow(flow), m_accounts(accounts),
          m_recordPath(std::move(recordPath)), m_digest(std::move(digest))
    {
        // Each connection names this object as its context, so it ends with the object, and a
        // signal emitted in another thread is queued to this object's thread. The members
        // therefore need no lock.
        connect(accounts, &UnitAccounts::outcomeReached, this,
                [this](const UnitAccount& account) { onOutcome(account); });
        connect(flow, &SM_B::sig_DeviceConnected, this, [this] { onAnnounced(); });
        // An unreadable unit is never announced: its time counts from its reading.
        connect(worker, &SM_A::sig_readingInfo, this, [this] { m_readingClock.start(); });
        connect(flow, &SM_B::sig_UnitRestarting, this, [this] {
            if (const UnitAccount* unit = m_accounts->current())
                emitJson(QStringLiteral("restarting"), {{QStringLiteral("serial"), unit->serial}});
            human(QCoreApplication::translate("BatchMode",
                                              "  restarting; waiting for the unit to come back"));
        });
        // A unit pulled before its verdict: the wait runs again.
        connect(flow->B1, &QState::entered, this, [this] {
            // An idle timer is started, a running one is left alone: entering this state while the
            // wait is already counting must not prolong it.
            if (!m_waitTimer.isActive())
                restartWaitTimer();
        });
        connect(worker, &SM_A::sig_Progress, this,
                [this](const QString& phase, int percent) { onProgress(phase, percent); });
        connect(worker, &SM_A::sig_ListingProblem, this,
                [this](int problem, const QString& detail) { onListingProblem(problem, detail); });
        // This is the second half of a second termination signal received during a write:
        // terminationSignal() sets the flag and the run ends here, once the write is over.
        connect(worker, &SM_A::sig_FwWriteEnded, this, [this] {
            if (m_endAfterWrite)
                finish();
        });
        m_waitTimer.setSingleShot(true);
        connect(&m_waitTimer, &QTimer::timeout, this, [this] { onWaitElapsed(); });
        // The wait counts from construction, so a run in which no unit ever arrives also comes to
        // an end when --wait was given.
        restartWaitTimer();
    }

    // The first signal lets the unit in hand reach its verdict, and verdict() or a pending click()
    // then calls finish(). The second gives up that wait, but not a write in progress.
    void terminationSignal(int number)
    {
        qInfo() << "Received signal" << number;
        if (m_signal == 0) {
            // The first signal's number is kept, since exitCode() may build the exit code from it;
            // a later signal does not replace it.
            m_signal = number;
            if (!unitInHand()) {
                finish();
                return;
            }
            human(QCoreApplication::translate("BatchMode",
                                              "Stopping after the unit in hand has its verdict"));
            return;
        }
        // A second signal: the write in progress still ends; nothing waits for more.
        if (m_worker->writing()) {
            human(QCoreApplication::translate("BatchMode", "Stopping when the write has ended"));
            m_endAfterWrite = true;
            return;
        }
        finish();
    }

private:
    // A unit is being handled: written or to be written, not yet with its verdict.
    bool unitInHand() const
    {
        // The worker is asked first because its write may be under way whatever the account says
        // at that moment.
        if (m_worker->writing())
            return true;
        const UnitAccount* unit = m_accounts->current();
        // A click that is queued but not yet carried out counts as a unit in hand; otherwise a
        // signal or an elapsed wait could end the run between the decision and the request.
        if (!unit)
            return m_clickPending;
        switch (unit->outcome) {
        case UnitOutcome::Writing:
        case UnitOutcome::Restarting:
        case UnitOutcome::Verifying:
            return true;
        case UnitOutcome::Connected:
            // A merely connected unit can still be left as it is, but one that was written in this
            // run has come back for its read-back and still lacks a verdict.
            return unit->written;
        default:
            return m_clickPending;
        }
    }

    // An empty request accepts any unit. With a serial number asked for, a unit that reports none
    // is not wanted, because the empty text does not match.
    bool wanted(const QString& serial) const
    {
        return m_options.serial.isEmpty() ||
               serial.compare(m_options.serial, Qt::CaseInsensitive) == 0;
    }

    // The wait for a unit counts from the start and from each verdict; a unit asked
    // for that arrives stops it.
    void restartWaitTimer()
    {
        // Starting a running timer begins the full interval anew. With --wait absent or 0 the
        // timer is not started at all, so onWaitElapsed() does not run.
        if (m_options.waitSeconds > 0)
            m_waitTimer.start(m_options.waitSeconds * 1000);
    }

    // Runs when the flow reports a connected unit: it stops the wait, starts the unit's clock and
    // prints its identity. The decision whether to write comes later, in onOutcome().
    void onAnnounced()
    {
        const UnitAccount* unit = m_accounts->current();
        if (!unit)
            return;
        // A unit other than the one asked for leaves the timer running, so it cannot hold the run
        // open past its wait.
        if (wanted(unit->serial))
            m_waitTimer.stop();
        // Forgetting the last problem lets the same problem be told again if it returns after this
        // unit.
        m_lastProblem = 0;
        if (unit->written)
            return; // a written unit back to be verified: already announced
        // The index operator creates the entry when it is missing; verdict() reads the clock for
        // duration_ms and removes it.
        m_announced[unit->serial].start();
        emitJson(QStringLiteral("unit"), {{QStringLiteral("serial"), unit->serial},
                                          {QStringLiteral("product"), unit->product},
                                          {QStringLiteral("revision"), unit->revisionBefore}});
        human(QCoreApplication::translate("BatchMode", "Unit %1: %2, firmware revision %3")
                  .arg(unit->serial, unit->product, unit->revisionBefore));
        if (!wanted(unit->serial)) {
            // The account is told why the unit is passed over. No verdict follows, since
            // onOutcome() returns early for an unwanted serial number, so an ignored unit appears
            // neither in the summary nor in the --count limit.
            m_accounts->leftAlone(QStringLiteral("ignored: not the serial number asked for"));
            emitJson(
                QStringLiteral("ignored"),
                {{QStringLiteral("serial"), unit->serial},
                 {QStringLiteral("reason"), QStringLiteral("not the serial number asked for")}});
            human(QCoreApplication::translate("BatchMode", "  left alone: not unit %1")
                      .arg(m_options.serial));
        }
    }

    // Thins out the tool's progress reports. Within one phase, 10 % is sent, 11 % after 300 ms is
    // dropped, 12 % after 1100 ms is sent, and 100 % is sent at once however soon it comes.
    void onProgress(const QString& toolPhase, int percent)
    {
        const UnitAccount* unit = m_accounts->current();
        const QString phase = phaseName(toolPhase);
        const int whole = qBound(0, percent, 100);
        // At most once a second, but every phase's start and end.
        const bool newPhase = phase != m_progressPhase;
        // A repeated percentage says nothing new, even when more than a second has passed.
        if (!newPhase && whole == m_progressPercent)
            return;
        if (!newPhase && whole != 100 && m_progressClock.isValid() &&
            m_progressClock.elapsed() < 1000)
            return;
        if (!newPhase && whole == 100 && m_progressPercent == 100)
            return;
        m_progressPhase = phase;
        m_progressPercent = whole;
        // The clock restarts with a line that is sent, not with one that is dropped, so a stream
        // of quick reports still yields about one line a second.
        m_progressClock.start();
        emitJson(QStringLiteral("progress"),
                 {{QStringLiteral("serial"), unit ? unit->serial : QString()},
                  {QStringLiteral("phase"), phase},
                  {QStringLiteral("percent"), whole}});
        human(
            QCoreApplication::translate("BatchMode", "  %1 %2 %").arg(phaseWord(phase)).arg(whole));
    }

    // Tells a listing problem when it changes and decides whether it ends the run. Most problems
    // only produce a waiting line, as the cause may go away.
    void onListingProblem(int problem, const QString& detail)
    {
        // The listing is repeated while the program waits; without this check each round would
        // print the same line again.
        if (problem == m_lastProblem)
            return;
        // The absence of a problem is stored too, so one that clears and comes back is reported a
        // second time.
        m_lastProblem = problem;
        if (problem == int(ListingProblem::None))
            return;
        const QString reason = UnitAccounts::problemWords(static_cast<ListingProblem>(problem));
        // Reason and detail are kept because endUnusable() and the summary may need them long
        // after this call.
        m_lastReason = reason;
        m_lastDetail = detail;
        Fields fields{{QStringLiteral("reason"), reason}, {QStringLiteral("detail"), detail}};
        QString busySerial;
        long long busyPid = 0;
        // The text is parsed for a busy unit alone. If parsing fails, neither a serial number nor
        // a process number is added to the JSON line.
        const bool busy = problem == int(ListingProblem::UnitBusy) &&
                          UnitLock::parseBusyText(detail, &busySerial, &busyPid);
        if (busy) {
            fields << qMakePair(QStringLiteral("serial"), QVariant(busySerial));
            if (busyPid > 0)
                fields << qMakePair(QStringLiteral("pid"), QVariant(busyPid));
        }
        // --once leaves a unit another program handles and ends.
        if (problem == int(ListingProblem::UnitBusy) && m_options.once && !unitInHand() &&
            (busy ? wanted(busySerial) : m_options.serial.isEmpty())) {
            // Reached when the busy unit is the one wanted. If its serial number could not be read
            // from the text, it is taken as such only when no particular unit was asked for.
            Fields refusal{{QStringLiteral("serial"), busySerial},
                           {QStringLiteral("reason"), detail}};
            if (busyPid > 0)
                refusal << qMakePair(QStringLiteral("pid"), QVariant(busyPid));
            emitJson(QStringLiteral("refused"), refusal);
            human(QStringLiteral("  %1: %2").arg(eventWord(QStringLiteral("refused")), detail));
            // A refusal without a serial number still needs a key in the table, or the summary and
            // the exit code would miss it.
            m_verdicts.insert(busy ? busySerial : QStringLiteral("busy unit"), Verdict::Refused);
            finish();
            return;
        }
        // A tool that may not be run stays so: nothing to wait for.
        if (problem == int(ListingProblem::ToolNotExecutable) && !unitInHand()) {
            // The reason and detail stored above are what endUnusable() prints, so they have to be
            // set before this call.
            endUnusable();
            return;
        }
        emitJson(QStringLiteral("waiting"), fields);
        human(QCoreApplication::translate("BatchMode", "Waiting: %1")
                  .arg(UnitAccounts::shownReason(reason)));
    }

    // Units are there but none can be used: said, then the end.
    void endUnusable()
    {
        emitJson(QStringLiteral("unusable"), {{QStringLiteral("reason"), m_lastReason},
                                              {QStringLiteral("detail"), m_lastDetail}});
        human(QCoreApplication::translate("BatchMode", "No unit can be used: %1")
                  .arg(UnitAccounts::shownReason(m_lastReason)));
        // The flag decides the exit code only while there is no verdict; a verdict already reached
        // takes precedence in exitCode().
        m_unusable = true;
        finish();
    }

    // Decides how a run ends when no unit came in time. The cases go from the specific to the
    // general: results already gathered, several units at once, units that cannot be used, and
    // finally no unit at all.
    void onWaitElapsed()
    {
        // The unit in hand is not cut short. Its verdict either ends the run or starts the wait
        // again.
        if (unitInHand())
            return;
        // A batch that has handled units ends normally here; its exit code follows from their
        // verdicts, not from the silence afterwards.
        if (!m_verdicts.isEmpty() && !m_options.once) {
            finish();
            return;
        }
        if (m_lastProblem == int(ListingProblem::MultipleUnits)) {
            // The unit asked for may be among them; it is not written beside another.
            const QString reason = UnitAccounts::problemWords(ListingProblem(m_lastProblem));
            emitJson(QStringLiteral("refused"), {{QStringLiteral("serial"), m_options.serial},
                                                 {QStringLiteral("product"), QString()},
                                                 {QStringLiteral("revision_before"), QString()},
                                                 {QStringLiteral("revision_after"), QString()},
                                                 {QStringLiteral("reason"), reason}});
            human(QStringLiteral("  REFUSED: %1").arg(reason));
            // The key begins with # so that the refusal is counted without being filed under a
            // unit's serial number.
            m_verdicts.insert(QStringLiteral("#held back"), Verdict::Refused);
            finish();
            return;
        }
        // A lack of permission still retried quietly when the wait ends is told now.
        if (m_lastProblem == int(ListingProblem::None)) {
            const QString denied = m_worker->quietAccessProblem();
            if (!denied.isEmpty()) {
                // Storing the problem as if the listing had reported it makes the test below treat
                // it like any other unusable unit.
                m_lastProblem = int(ListingProblem::AccessDenied);
                m_lastReason = UnitAccounts::problemWords(ListingProblem::AccessDenied);
                m_lastDetail = denied;
            }
        }
        if (m_verdicts.isEmpty() && unusableProblem(m_lastProblem)) {
            endUnusable();
            return;
        }
        emitJson(QStringLiteral("no_unit"), {{QStringLiteral("waited"), m_options.waitSeconds}});
        human(QCoreApplication::translate("BatchMode", "No unit within %1 s")
                  .arg(m_options.waitSeconds));
        // Kept apart from m_unusable so that a script can tell from the exit code whether nothing
        // was connected or something was connected and could not be used.
        m_noUnit = true;
        finish();
    }

    // Stands in for the button press in the window. The request is put off to the next turn of the
    // event loop, so everything it rests on is checked again when it runs: the end of the run, a
    // signal, the current unit and its outcome.
    void click(const QString& serial)
    {
        // Set before the timer is queued, so unitInHand() is true throughout the gap.
        m_clickPending = true;
        // After the flow has settled in the state that offers the write.
        QTimer::singleShot(0, this, [this, serial] {
            m_clickPending = false;
            if (m_finished)
                return;
            if (m_signal != 0) {
                // Stopped before the write began: the unit is left as it is.
                finish();
                return;
            }
            const UnitAccount* unit = m_accounts->current();
            // The unit may have been pulled or exchanged meanwhile; the captured serial number
            // keeps the request from reaching a different one.
            if (!unit || unit->serial != serial)
                return;
            const bool upgradable = unit->outcome == UnitOutcome::Upgradable;
            // With --verify the path ends here in each case, so do_download() below cannot be
            // reached in that mode. A newer unit is also read back, since comparing does not
            // change it.
            if (m_options.verify) {
                if (upgradable || unit->outcome == UnitOutcome::Downgrade)
                    m_flow->do_verify();
                return;
            }
            // The write rule made it Upgradable (a newer unit too with
            // --allow-downgrade); a unit whose firmware read back different is written
            // again. The worker asks the rule again right before the write.
            const bool repair = unit->outcome == UnitOutcome::Differs;
            if (!upgradable && !repair)
                return;
            m_flow->do_download();
        });
    }

    // Reports a unit's result, files it in the table and then decides whether the run goes on. The
    // JSON line is written before finish() can run, so it precedes the summary.
    void verdict(const UnitAccount& unit, Verdict verdict, const QString& event,
                 const QString& reason = QString())
    {
        Fields fields{{QStringLiteral("serial"), unit.serial},
                      {QStringLiteral("product"), unit.product},
                      {QStringLiteral("revision_before"), unit.revisionBefore},
                      {QStringLiteral("revision_after"), unit.revisionAfter}};
        if (!reason.isEmpty())
            fields << qMakePair(QStringLiteral("reason"), QVariant(reason));
        // From the unit's announcement (an unreadable one: from its reading).
        const QElapsedTimer since = m_announced.value(unit.serial, m_readingClock);
        if (since.isValid())
            fields << qMakePair(QStringLiteral("duration_ms"), QVariant(since.elapsed()));
        m_announced.remove(unit.serial);
        emitJson(event, fields);
        human(reason.isEmpty() ? QStringLiteral("  %1").arg(eventWord(event))
                               : QStringLiteral("  %1: %2")
                                     .arg(eventWord(event), UnitAccounts::shownReason(reason)));
        // Units without a serial number get the keys #1, #2 and so on. Under one shared empty key,
        // two unreadable units would count as one.
        const QString key =
            unit.serial.isEmpty() ? QStringLiteral("#%1").arg(++m_anonymous) : unit.serial;
        // A unit keeps its worst verdict of the run (a unit verified in this run that
        // comes back current stays verified), except that a verified unit is verified:
        // written and read back equal mends what went before.
        const auto rank = [](Verdict v) {
            // For example, a refused unit (2) that comes back current (0) stays refused, while a
            // verified unit (1) that later fails (4) becomes failed. Verified replaces even a
            // failure through the separate test below.
            switch (v) {
            case Verdict::AlreadyCurrent:
                return 0;
            case Verdict::Verified:
                return 1;
            case Verdict::Refused:
                return 2;
            case Verdict::Differs:
                return 3;
            case Verdict::Failed:
                return 4;
            }
            return 4;
        };
        if (verdict == Verdict::Verified || !m_verdicts.contains(key) ||
            rank(verdict) > rank(m_verdicts.value(key)))
            m_verdicts.insert(key, verdict);
        // With the verdict given, the allowance for one unasked rewrite is fresh again for the
        // unit's next arrival.
        m_rewritten.remove(unit.serial);
        // Clearing the phase makes the next unit's first progress report count as a new phase, so
        // the one-second limit does not swallow it.
        m_progressPhase.clear();
        m_progressPercent = -1;
        // finish() itself calls this method for a written unit without a verdict; returning here
        // keeps the two from calling each other again.
        if (m_finishing)
            return;
        // The limit counts entries in the table, that is distinct units. With --count 2, the same
        // serial number handled twice is still one; a second unit reaches the limit.
        const bool enough =
            m_options.once || (m_options.count > 0 && m_verdicts.size() >= m_options.count);
        if (m_signal != 0 || enough) {
            finish();
            return;
        }
        restartWaitTimer();
    }

    // The central decision: each outcome the accounts report is turned into a request, a progress
    // line or a verdict. Outcomes that are only stages on the way give no verdict, and the run
    // keeps waiting for what follows.
    void onOutcome(const UnitAccount& unit)
    {
        // Outcomes may still arrive between finish() and the end of the worker; they must not add
        // to a table that has already been summed up.
        if (m_finished)
            return;
        // An unreadable unit is named by the serial number its listing gave.
        if (!wanted(unit.serial))
            return;
        // A crash during the write still names the unit, records it and ends the JSON
        // lines with its failure.
        if (unit.outcome == UnitOutcome::Writing) {
            // The failure line is formatted here, ahead of the write, so that nothing has to be
            // composed if the program breaks off. Its revision_after stays empty because nothing
            // has been read back.
            WriteNote note = writeNoteFor(unit, m_recordPath, m_digest);
            note.jsonFd = jsonFd;
            note.jsonLines = jsonLine(
                QStringLiteral("failed"),
                {{QStringLiteral("serial"), unit.serial},
                 {QStringLiteral("product"), unit.product},
                 {QStringLiteral("revision_before"), unit.revisionBefore},
                 {QStringLiteral("revision_after"), QString()},
                 {QStringLiteral("reason"), QStringLiteral("the program ended during the write; "
                                                           "the unit was not verified")}});
            armWriteNote(note);
        } else {
            // The next outcome of a wanted unit shows that the write is over, so the prepared
            // failure would no longer be true.
            disarmWriteNote();
        }
        switch (unit.outcome) {
        case UnitOutcome::Upgradable:
            // A unit whose write did not end in this run is written again once per arrival.
            if (unit.damaged && m_rewritten.contains(unit.serial))
                break;
            // Marked before the click, so if the same unit reports Upgradable again without a
            // verdict in between, the test above stops a second write.
            if (unit.damaged)
                m_rewritten.insert(unit.serial);
            click(unit.serial);
            break;
        case UnitOutcome::Downgrade:
            // What the window would ask to confirm is never written here (a newer unit
            // with --allow-downgrade is Upgradable by the write rule).
            if (m_options.verify) {
                // In verify mode a newer unit is compared with the carried image instead of being
                // refused unread.
                click(unit.serial);
            } else {
                // A reason given by the account goes first; the sentence about the newer revision
                // is built only when there is none.
                const QString reason =
                    !unit.reason.isEmpty()
                        ? unit.reason
                        : QStringLiteral("the unit carries revision %1, newer than %2; "
                                         "--allow-downgrade writes it")
                              .arg(unit.revisionBefore, desiredFwInfo().revision);
                // The account gets its note before verdict() is called, because verdict() may
                // already end the run.
                m_accounts->leftAlone(unit.reason.isEmpty()
                                          ? QStringLiteral("refused: newer revision")
                                          : QStringLiteral("refused: ") + unit.reason);
                verdict(unit, Verdict::Refused, QStringLiteral("refused"), reason);
            }
            break;
        case UnitOutcome::NotWritten:
            verdict(unit, Verdict::Refused, QStringLiteral("refused"), unit.reason);
            break;
        case UnitOutcome::ChangedAfterWrite:
            verdict(unit, Verdict::Failed, QStringLiteral("failed"), unit.reason);
            break;
        case UnitOutcome::Blank:
            // QT_TRANSLATE_NOOP marks the text for the translation tools and leaves it unchanged,
            // so the JSON carries the same words in every language.
            verdict(unit, Verdict::Refused, QStringLiteral("refused"),
                    QStringLiteral(QT_TRANSLATE_NOOP("Reason", "blank identity")));
            break;
        case UnitOutcome::OtherProduct:
            verdict(unit, Verdict::Refused, QStringLiteral("refused"),
                    QStringLiteral(QT_TRANSLATE_NOOP("Reason", "other product")));
            break;
        case UnitOutcome::Unreadable:
            verdict(unit, Verdict::Refused, QStringLiteral("refused"),
                    QStringLiteral(QT_TRANSLATE_NOOP("Reason", "identity unreadable")));
            break;
        case UnitOutcome::WriteRefused:
            verdict(unit, Verdict::Refused, QStringLiteral("refused"), unit.reason);
            break;
        case UnitOutcome::Writing:
            // No verdict yet: this line announces the write, and the result comes with a later
            // outcome.
            emitJson(QStringLiteral("writing"), {{QStringLiteral("serial"), unit.serial},
                                                 {QStringLiteral("from"), unit.revisionBefore},
                                                 {QStringLiteral("to"), desiredFwInfo().revision}});
            human(QCoreApplication::translate("BatchMode", "  writing revision %1")
                      .arg(desiredFwInfo().revision));
            break;
        case UnitOutcome::Restarting:
            // "written" reports the end of the write alone. The unit still has to come back and be
            // read before it counts as verified.
            emitJson(QStringLiteral("written"), {{QStringLiteral("serial"), unit.serial}});
            human(QCoreApplication::translate("BatchMode", "  written"));
            break;
        case UnitOutcome::WrittenNotVerified:
            // Counted as failed although the write ended, since without a read-back nothing shows
            // what the unit now holds.
            verdict(unit, Verdict::Failed, QStringLiteral("failed"),
                    QStringLiteral(QT_TRANSLATE_NOOP(
                        "Reason", "written, but the unit did not come back in DFU mode to be "
                                  "verified")));
            break;
        case UnitOutcome::Verified:
            verdict(unit, Verdict::Verified, QStringLiteral("verified"));
            break;
        case UnitOutcome::AlreadyCurrent:
            // --verify: a unit read back equal is verified, whatever it was before.
            if (m_options.verify)
                verdict(unit, Verdict::Verified, QStringLiteral("verified"));
            else
                verdict(unit, Verdict::AlreadyCurrent, QStringLiteral("already_current"));
            break;
        case UnitOutcome::Differs:
            // Written again once: its verdict is the rewrite's.
            if (!unit.serial.isEmpty() && !m_rewritten.contains(unit.serial) && m_signal == 0 &&
                !m_options.verify) {
                // The first difference adds the serial number here and asks for a write. If the
                // unit differs again, the number is found in the set and the verdict below is
                // given, so there is no endless loop. A unit without a serial number, a stop
                // signal or --verify goes straight to that verdict.
                m_rewritten.insert(unit.serial);
                emitJson(QStringLiteral("rewriting"),
                         {{QStringLiteral("serial"), unit.serial},
                          {QStringLiteral("reason"),
                           unit.damaged ? QStringLiteral("its last write did not end")
                                        : QStringLiteral("the firmware read back differs from "
                                                         "the carried image")}});
                human(QStringLiteral("  differs: writing it again"));
                click(unit.serial);
                break;
            }
            verdict(unit, Verdict::Differs, QStringLiteral("differs"),
                    QStringLiteral(QT_TRANSLATE_NOOP(
                        "Reason", "the firmware read back differs from the carried image")));
            break;
        case UnitOutcome::ReadBackFailed:
            verdict(unit, Verdict::Failed, QStringLiteral("failed"),
                    QStringLiteral("read-back failed: %1").arg(unit.reason));
            break;
        case UnitOutcome::WriteFailed:
            verdict(unit, Verdict::Failed, QStringLiteral("failed"),
                    QStringLiteral("write failed: %1").arg(unit.reason));
            break;
        // Both are stages on the way to an outcome that is handled above, so there is nothing to
        // report.
        case UnitOutcome::Connected:
        case UnitOutcome::Verifying:
            break;
        }
    }

    // The worst result decides: nine verified units and one refused give the code for refused.
    // Unusable, no unit and a signal matter only when the table is empty, so a run stopped after
    // good verdicts still ends as good.
    int exitCode() const
    {
        const QList<Verdict> all = m_verdicts.values();
        if (all.contains(Verdict::Failed))
            return batch_exit::failed;
        if (all.contains(Verdict::Differs))
            return batch_exit::differs;
        if (all.contains(Verdict::Refused))
            return batch_exit::refused;
        if (all.isEmpty() && m_unusable)
            return batch_exit::unusable;
        if (all.isEmpty() && m_noUnit)
            return batch_exit::noUnit;
        if (all.isEmpty() && m_signal != 0)
            return 128 + m_signal;
        return batch_exit::allGood;
    }

    // Ends the run once, however many paths lead here. It completes the table, writes the summary
    // and leaves the event loop; runCommandLineMode() then stops the worker.
    void finish()
    {
        if (m_finished)
            return;
        // A unit in hand without its verdict (a second signal ended the wait for it)
        // is reported before the summary: written but not verified.
        const UnitAccount* unit = m_accounts->current();
        if (unit && unit->written &&
            (unit->outcome == UnitOutcome::Writing || unit->outcome == UnitOutcome::Restarting ||
             unit->outcome == UnitOutcome::Verifying || unit->outcome == UnitOutcome::Connected)) {
            // A copy keeps the unit's fields unchanged while verdict() works, whatever becomes of
            // the account's current entry.
            const UnitAccount copy = *unit;
            // Held only around this call, so verdict() files the failure but neither calls
            // finish() nor restarts the timer.
            m_finishing = true;
            verdict(copy, Verdict::Failed, QStringLiteral("failed"),
                    copy.outcome == UnitOutcome::Writing
                        ? QStringLiteral("the program was stopped during the write; the unit "
                                         "was not verified")
                        : QStringLiteral("written, but not verified: the program was stopped "
                                         "before its read-back"));
            m_finishing = false;
        }
        // Set after the missing verdict has been added and before the totals are taken; from here
        // on queued clicks and late outcomes return without effect.
        m_finished = true;
        m_waitTimer.stop();
        // The totals come from the table, so a unit handled several times counts once, with the
        // verdict that prevailed.
        const QList<Verdict> all = m_verdicts.values();
        const int code = exitCode();
        Fields fields{{QStringLiteral("verified"), int(all.count(Verdict::Verified))},
                      {QStringLiteral("already_current"), int(all.count(Verdict::AlreadyCurrent))},
                      {QStringLiteral("failed"), int(all.count(Verdict::Failed))},
                      {QStringLiteral("differs"), int(all.count(Verdict::Differs))},
                      {QStringLiteral("refused"), int(all.count(Verdict::Refused))},
                      {QStringLiteral("exit_code"), code}};
        // Only these two ends get a reason here; in the others the lines of the single units have
        // already given it.
        if (code == batch_exit::unusable)
            fields << qMakePair(QStringLiteral("reason"),
                                QVariant(m_lastReason + QStringLiteral(": ") + m_lastDetail));
        else if (code == batch_exit::noUnit)
            fields << qMakePair(
                QStringLiteral("reason"),
                QVariant(QStringLiteral("no unit within %1 s").arg(m_options.waitSeconds)));
        emitJson(QStringLiteral("summary"), fields);
        human(QCoreApplication::translate(
                  "BatchMode", "%1 verified, %2 already current, %3 failed, %4 differ, %5 "
                               "refused")
                  .arg(all.count(Verdict::Verified))
                  .arg(all.count(Verdict::AlreadyCurrent))
                  .arg(all.count(Verdict::Failed))
                  .arg(all.count(Verdict::Differs))
                  .arg(all.count(Verdict::Refused)));
        // exit() takes effect on a running event loop, so this method has to be reached from
        // within exec(). The code becomes the return value of exec().
        QCoreApplication::exit(code);
    }

    const Options m_options;
    SM_A* const m_worker;
    SM_B* const m_flow;
    UnitAccounts* const m_accounts;
    QTimer m_waitTimer;
    // Keyed by serial number, or by a made-up key where there is none. Summary, exit code and the
    // --count limit all rest on this table.
    QHash<QString, Verdict> m_verdicts;
    QSet<QString> m_rewritten; // written again without being asked, until their next verdict
    int m_anonymous = 0;
    // Number of the first termination signal, 0 while none has come.
    int m_signal = 0;
    int m_lastProblem = 0;
    // True from click() until its queued request runs.
    bool m_clickPending = false;
    bool m_endAfterWrite = false;
    bool m_noUnit = false;
    bool m_unusable = false;
    // Set once by finish() and not cleared; m_finishing beside it is true only while finish()
    // files the last unit's verdict.
    bool m_finished = false;
    bool m_finishing = false;
    const QString m_recordPath;
    const QString m_digest;
    QString m_lastReason;
    QString m_lastDetail;
    QHash<QString, QElapsedTimer> m_announced; // since each unit's announcement
    QElapsedTimer m_readingClock;              // since the last unit's reading began
    QString m_progressPhase;
    // -1 lies outside the range 0 to 100 that onProgress() produces, so it equals no reported
    // percentage.
    int m_progressPercent = -1;
    QElapsedTimer m_progressClock;
};

// Has to run before anything writes JSON or text for people, since it sets both jsonFd and
// humanOutput.
void separateStandardOutput()
{
    // Asking for a descriptor from 3 upwards keeps the copy off the three standard ones.
    // Close-on-exec keeps it from the programs started later, which could otherwise write into the
    // JSON stream.
    jsonFd = ::fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 3);
    const int devNull = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    // dup2() does not carry over the close-on-exec flag, so child processes still find an open
    // standard output, and it leads to /dev/null.
    if (devNull >= 0) {
        ::dup2(devNull, STDOUT_FILENO);
        ::close(devNull);
    }
    humanOutput = ::isatty(STDERR_FILENO) == 1;
}

} // namespace

// A quick look at the raw arguments to choose between the window and this mode; the full check
// follows in runCommandLineMode(). The match is exact, and the search stops at "--", so an option
// after it does not count.
bool commandLineModeAsked(const QStringList& arguments)
{
    for (const QString& argument : arguments.mid(1)) {
        if (argument == QLatin1String("--"))
            break;
        if (argument == QLatin1String("--batch") || argument == QLatin1String("--once") ||
            argument == QLatin1String("--list") || argument == QLatin1String("--history") ||
            argument == QLatin1String("--verify"))
            return true;
    }
    return false;
}

// Sets up, runs and takes down one command line run and returns the process's exit code. argc is a
// reference because QCoreApplication keeps one for as long as it lives.
int runCommandLineMode(int& argc, char** argv)
{
    // Text still in the buffer belongs to the original standard output; flushed after the switch,
    // it would go to /dev/null.
    std::fflush(stdout);
    separateStandardOutput();
    QCoreApplication app(argc, argv);
    translation::install();
    qInstallMessageHandler(quietMessageHandler);

    // The same options as the window, checked as a whole; a fault ends the program
    // (exit 1), one line for each.
    const QStringList faults = readProgramOptions(app.arguments(), nullptr);
    if (!faults.isEmpty()) {
        for (const QString& fault : faults)
            std::fprintf(stderr, "%s: %s\n", qPrintable(QCoreApplication::applicationName()),
                         qPrintable(fault));
        return batch_exit::usage;
    }
    parseCommandLine(app);
    // This second parser reads this mode's options. The window's options are declared as well,
    // because an unknown option would make the parse fail; parse() itself neither prints nor
    // exits.
    QCommandLineParser parser;
    parser.addOptions({QCommandLineOption(QStringList{"s", "use-simulator"}),
                       QCommandLineOption(QStringList{"S", "no-use-simulator"}),
                       QCommandLineOption(QStringList{"l", "use-log-window"})});
    parser.addOptions(modeOptions());
    parser.parse(app.arguments());
    Options options;
    options.once = parser.isSet(QStringLiteral("once"));
    options.allowDowngrade = parser.isSet(QStringLiteral("allow-downgrade"));
    options.serial = parser.value(QStringLiteral("serial"));
    options.verify = parser.isSet(QStringLiteral("verify"));
    const bool list = parser.isSet(QStringLiteral("list"));
    const bool history = parser.isSet(QStringLiteral("history"));
    // Exactly one mode must be given: --batch with --once makes 2 and is refused, and so is
    // --verify alone, which makes 0.
    const int modes =
        int(parser.isSet(QStringLiteral("batch"))) + int(options.once) + int(list) + int(history);
    bool ok = true;
    if (parser.isSet(QStringLiteral("count")))
        options.count = parser.value(QStringLiteral("count")).toInt(&ok);
    // The check of ok keeps a valid --wait from covering up a --count that was not a number.
    if (ok && parser.isSet(QStringLiteral("wait")))
        options.waitSeconds = parser.value(QStringLiteral("wait")).toInt(&ok);
    if (!ok || options.count < 0 || options.waitSeconds < 0 || modes != 1 ||
        parser.isSet(QStringLiteral("station")) ||
        (options.verify && (list || history || options.allowDowngrade)) ||
        parser.positionalArguments().size() > (history ? 1 : 0)) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(QCoreApplication::applicationName()),
                     QCoreApplication::translate(
                         "BatchMode", "--batch, --once, --list and --history exclude each "
                                      "other and --station; --verify goes with "
                                      "--batch or --once, not with "
                                      "--allow-downgrade; --count and --wait take a "
                                      "whole number; only --history takes an "
                                      "argument (a serial number).")
                         .toLocal8Bit()
                         .constData());
        return batch_exit::usage;
    }
    // The history needs neither a unit nor the working directory, so it returns before the session
    // log is started. Without an argument the serial number passed on is empty.
    if (history) {
        const bool plain = ::isatty(jsonFd) == 1;
        return runHistory(jsonFd, plain, UnitRecord::defaultPath(),
                          parser.positionalArguments().value(0).trimmed());
    }

    // From here on, each way out of this function has to call session_log::stop().
    session_log::start(session_log::defaultDirectory());
    qInfo() << "Command line mode:"
            << (list           ? "--list"
                : options.once ? "--once"
                               : "--batch")
            << "verify" << options.verify << "station" << bench::name << "count" << options.count
            << "wait" << options.waitSeconds << "serial" << options.serial << "allow-downgrade"
            << options.allowDowngrade;
    logRunModeLine();
    if (simulator::use) {
        const QString unavailable = simulatorUnavailableReason();
        if (!unavailable.isEmpty()) {
            std::fprintf(stderr, "%s: %s\n", qPrintable(QCoreApplication::applicationName()),
                         qPrintable(unavailable));
            // A simulator that cannot be used ends the run before the working directory is
            // prepared.
            session_log::stop();
            return batch_exit::usage;
        }
        useSimulatorCommands(false);
    } else
        toolDirectory = toolDirectoryPath();
    logPlatformLine();
    QString failure;
    if (!prepareWorkingDirectory(&failure)) {
        qWarning().noquote() << failure;
        session_log::stop();
        return batch_exit::usage;
    }
    // A crash or an abort still removes the working directory.
    removeOnFatalSignals(workdir::tempDir().path(), workdir::fileNames.values());
    toolExecutionTest();
    const QString lockDirectory = UnitLock::defaultDirectory();
    qInfo() << "Unit locks:" << lockDirectory;
    if (lockDirectory.isEmpty())
        qWarning() << "There is no private runtime directory for the units' locks: another "
                      "program on this computer is not kept from a unit this one handles.";
    // A listing ends here, before the worker and the flow exist, so it can neither write nor read
    // back a unit.
    if (list) {
        const int code = runListing(jsonFd, ::isatty(jsonFd) == 1, lockDirectory);
        session_log::stop();
        return code;
    }

    const FwInfo desired = desiredFwInfo();
    qInfo().noquote() << "Desired (embedded)" << fwInfoText(desired);
    UnitRecord record;
    qInfo() << "Upgrade record:" << record.path();
    // The digest is taken once and then serves the records and the crash note. The pages are
    // released after it, as a later read of the resources would bring them back into memory.
    const QString digest = carriedImageDigest();
    releaseExtractedResources();

    // The three objects have no parent and are deleted by hand at the end. Their settings are made
    // before the worker's thread starts.
    auto* worker =
        new SM_A(workdir::path(workdir::firmwareBin), workdir::path(workdir::uploadedFw));
    worker->idlePollMs = 500;
    worker->connectedPollMs = 1000;
    worker->setUnitLockDirectory(lockDirectory);
    if (usb_dir::given)
        worker->setUsbWatchDirectory(usb_dir::path);
    addWorkerDebugConnections(worker);
    auto* flow = new SM_B(worker, desired.product.type, desired.revision);
    flow->addDebugConnections();
    flow->writePolicy.serialFilter = options.serial;
    flow->writePolicy.newerAllowed = options.allowDowngrade;
    bool restartOk = false;
    const int restartWaitMs = qEnvironmentVariableIntValue("KELVARO_RESTART_WAIT_MS", &restartOk);
    // The environment can change how long a restart may take. A value that is missing, not a
    // number or not positive leaves the flow's own setting in place.
    if (restartOk && restartWaitMs > 0)
        flow->restartTimeoutMs = restartWaitMs;
    auto* accounts = new UnitAccounts(desired.revision, typeShortName(desired.product.type));
    accounts->setSessionLogPath(session_log::path());
    connectAccounts(worker, flow, accounts);
    // The record is captured by reference; that holds because it is declared earlier in this
    // function and the accounts are deleted before it goes out of scope.
    QObject::connect(
        accounts, &UnitAccounts::outcome, accounts,
        [&record, digest](const OutcomeLine& line) { record.append(recordEntry(line, digest)); });
    // The worker starts only when the state machine reports that it is running; started earlier,
    // it could send signals before any state was there to receive them.
    QObject::connect(flow, &QStateMachine::started, flow,
                     [worker] { worker->start(QThread::InheritPriority); });

    int code = batch_exit::allGood;
    {
        // The inner block destroys the run and the signal watcher before the worker, flow and
        // accounts they refer to are deleted.
        BatchRun run(options, worker, flow, accounts, record.path(), digest);
        TerminationSignals signalWatcher;
        QObject::connect(&signalWatcher, &TerminationSignals::received, &run,
                         [&run](int number) { run.terminationSignal(number); });
        // The first JSON line is written before the flow starts, so no line about a unit can come
        // ahead of it.
        emitJson(QStringLiteral("start"),
                 {{QStringLiteral("mode"),
                   options.once ? QStringLiteral("once") : QStringLiteral("batch")},
                  {QStringLiteral("product"), typeShortName(desired.product.type)},
                  {QStringLiteral("revision"), desired.revision},
                  {QStringLiteral("program"), QStringLiteral(KELVARO_VERSION)},
                  {QStringLiteral("format"), jsonFormatVersion},
                  {QStringLiteral("station"), bench::name},
                  {QStringLiteral("verify"), options.verify}});
        human(QCoreApplication::translate("BatchMode",
                                          "Waiting for units (%1 revision %2); Ctrl+C ends")
                  .arg(typeShortName(desired.product.type), desired.revision));
        flow->start();
        code = QCoreApplication::exec();

        // A write is never ended early: the worker stops once it has ended.
        flow->stop();
        // The worker is first asked to stop and given one second. It is aborted only if it still
        // runs and is not writing; with a write under way, the wait further down has no time
        // limit.
        worker->requestStop();
        if (!worker->wait(1000) && !worker->writing())
            worker->abort();
        worker->wait();
        // The worker's last words reach the account and the record.
        QCoreApplication::sendPostedEvents(accounts);
        for (const QString& line : accounts->unverifiedAtEnd())
            qWarning().noquote() << line;
        // The worker has ended by now, so there is no write left for the prepared failure line to
        // describe.
        disarmWriteNote();
    }
    // The flow goes first, as it was built on the worker.
    delete flow;
    delete worker;
    delete accounts;
    qInfo() << "Command line mode ends with code" << code;
    session_log::stop();
    return code;
}
