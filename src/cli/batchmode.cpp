/*
 * Runs the program without a window: it reads the options, prepares a session and turns what the
 * session signals into JSON lines, plain lines on a terminal and an exit code.
 * runCommandLineMode() chooses between the history, a listing, one session watched by BatchRun,
 * and several lanes watched by LaneBatchRun. Both watchers collect verdicts, keep a wait timer and
 * end through finish(), which reports units still in hand, writes the summary and leaves the event
 * loop. Standard output must be separated before anything else prints, and the engine is stopped
 * only after the event loop has returned, so that a write can end.
 */
#include "cli/batchmode.h"

#include "base/shellsignals.h"
#include "base/translation.h"
#include "base/workdir.h"
#include "cli/history.h"
#include "cli/jsonlines.h"
#include "cli/listmode.h"
#include "device/unitlock.h"
#include "flow/unitaccount.h"
#include "info/fwinfo.h"
#include "info/productinfo.h"
#include "options/runmode.h"
#include "record/unitrecord.h"
#include "session/unitlanes.h"
#include "session/upgradesession.h"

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
    // The page size is a power of two, which is what lets the masks below round an address to a
    // page boundary.
    const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
    for (const workdir::FileId id :
         {workdir::dfu_util, workdir::firmware_dfu, workdir::firmware_bin}) {
        const QResource resource(QStringLiteral(":resources/") + workdir::fileNames.value(id));
        // A name that has no resource gives an invalid QResource and is passed over. Compressed
        // data is left alone too, since the extraction takes only uncompressed data straight from
        // the program's image.
        if (!resource.isValid() || resource.compressionAlgorithm() != QResource::NoCompression)
            continue;
        const auto begin = reinterpret_cast<std::uintptr_t>(resource.data());
        // The start is rounded up and the end down, so neighbouring data that shares a page is not
        // touched. With 4096-byte pages, a file of 20000 bytes at address 10000 gives first 12288
        // and last 28672: four whole pages are given back.
        const std::uintptr_t first = (begin + page - 1) & ~(page - 1);
        const std::uintptr_t last = (begin + std::uintptr_t(resource.size())) & ~(page - 1);
        // A small file may hold no whole page; last is then not above first, and the unsigned
        // difference would wrap round to a huge length.
        if (last > first)
            ::madvise(reinterpret_cast<void*>(first), last - first, MADV_DONTNEED);
    }
#endif
}

// Standard output carries the JSON lines only: the descriptor they are written to is
// a copy of the original standard output, and descriptor 1 itself points at /dev/null,
// so that no trace line printed elsewhere can break a reader's parser.
int jsonFd = -1;
// Set by separateStandardOutput(); until then human() prints nothing.
bool humanOutput = false; // standard error is a terminal

using Fields = JsonFields;

// After the summary nothing more is written: it is the last line.
bool jsonClosed = false;

// Sends one event to both places: the log gets a copy through qInfo() first, then the reader gets
// the line on jsonFd. The log copy is made even after the summary, when the reader gets nothing
// more.
void emitJson(const QString& event, const Fields& fields)
{
    const QByteArray bytes = jsonLine(event, fields);
    qInfo().noquote() << "JSON" << QString::fromUtf8(bytes).trimmed();
    if (jsonClosed)
        return;
    // The flag is set after the test above, so the summary itself still goes out and whatever
    // follows it is dropped.
    if (event == QLatin1String("summary"))
        jsonClosed = true;
    writeAll(jsonFd, bytes);
}

// The problems that leave units there that none can be used.
bool unusableProblem(int problem)
{
    // The switch has no default case, so a compiler can warn when a new problem is not sorted
    // here. A value that is not named falls through to false, which means that the end of the wait
    // is not reported as unusable.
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
    case ListingProblem::MultipleUnits:
        break;
    }
    return false;
}

// Prints to standard error and flushes at once, so the JSON stream stays clean. When standard
// error is redirected these lines are left out, while warnings still come through
// quietMessageHandler().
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
    // The JSON copies that emitJson() logs are info messages, so this test also keeps them off the
    // terminal, where human() has its own wording for the event.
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
    // An event without words of its own is shown by its JSON name in capitals, untranslated.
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

using Options = ProgramOptions;

// What the end of a run knows beside its tally of the units' verdicts.
struct RunEnd
{
    // Kept apart from the tally because finish() reports such a unit itself; the tally need not
    // hold a failure for it.
    bool stoppedInHand = false; // a unit in hand was reported failed at the stop
    int otherRefusals = 0;      // refusals about no account
    bool noVerdicts = false;
    bool unusable = false;  // units were there, none could be used
    QString unusableReason; // its reason and detail
    bool noUnit = false;    // no unit within --wait
    int waitSeconds = 0;
    int signal = 0; // the termination signal, 0: none
};

// The exit code: the first that applies, in this order, each unit with its worst verdict.
int runExitCode(const VerdictTally& tally, const RunEnd& end)
{
    // The order is the rule: three verified units and one failed give the failed code, and so does
    // a unit stopped in hand, whatever signal or wait ended the run.
    if (tally.count(VerdictClass::Fail) > 0 || end.stoppedInHand)
        return batch_exit::failed;
    if (tally.count(VerdictClass::Differs) > 0)
        return batch_exit::differs;
    if (tally.refused() > 0 || end.otherRefusals > 0)
        return batch_exit::refused;
    // From here on the codes apply only to a run without verdicts. Once a unit has its verdict, a
    // later unusable unit or an elapsed wait no longer changes the code.
    if (end.noVerdicts && end.unusable)
        return batch_exit::unusable;
    if (end.noVerdicts && end.noUnit)
        return batch_exit::noUnit;
    // The shell's convention for a program ended by a signal: SIGINT (2) gives 130 and SIGTERM
    // (15) gives 143. A run stopped after good verdicts only does not get here and ends with
    // allGood.
    if (end.noVerdicts && end.signal != 0)
        return 128 + end.signal;
    return batch_exit::allGood;
}

// The summary, as the last JSON line and, on a terminal, in plain words.
void emitSummary(const VerdictTally& tally, const RunEnd& end, int code)
{
    // Adds the refusals that belong to no account, so that the number shown agrees with the exit
    // code, which counts them too.
    const int refused = tally.refused() + end.otherRefusals;
    Fields fields{{QStringLiteral("verified"), tally.count(VerdictClass::Pass)},
                  {QStringLiteral("already_current"), tally.count(VerdictClass::AlreadyCurrent)},
                  {QStringLiteral("failed"), tally.count(VerdictClass::Fail)},
                  {QStringLiteral("differs"), tally.count(VerdictClass::Differs)},
                  {QStringLiteral("refused"), refused},
                  {QStringLiteral("exit_code"), code}};
    // Only these two codes carry a reason here; for the others the verdict lines before the
    // summary tell why.
    if (code == batch_exit::unusable)
        fields << qMakePair(QStringLiteral("reason"), QVariant(end.unusableReason));
    else if (code == batch_exit::noUnit)
        fields << qMakePair(QStringLiteral("reason"),
                            QVariant(QStringLiteral("no unit within %1 s").arg(end.waitSeconds)));
    emitJson(QStringLiteral("summary"), fields);
    human(QCoreApplication::translate("BatchMode",
                                      "%1 verified, %2 already current, %3 failed, %4 differ, %5 "
                                      "refused")
              .arg(tally.count(VerdictClass::Pass))
              .arg(tally.count(VerdictClass::AlreadyCurrent))
              .arg(tally.count(VerdictClass::Fail))
              .arg(tally.count(VerdictClass::Differs))
              .arg(refused));
}

// Why a unit in hand at the stop is a failure: it was not verified.
QString stoppedInHandReason(const UnitAccount& unit)
{
    // Writing means that the write itself had not been reported as ended. The other states that
    // finish() passes here come after the write, so only the read-back is missing.
    return unit.outcome == UnitOutcome::Writing
               ? QStringLiteral("the program was stopped during the write; the unit was not "
                                "verified")
               : QStringLiteral("written, but not verified: the program was stopped before its "
                                "read-back");
}

// Follows one session that handles units one after the other, for --once and for --batch without
// lanes. The session's signals drive it: an announcement stops the wait, outcomes lead to
// verdict(), and a verdict either ends the run or starts the wait again. The ways to the end meet
// in finish(), which takes effect once. The object does not own the session, which must outlive
// it.
class BatchRun : public QObject
{
public:
    // The connections name this object as their context, so Qt drops them when the run is
    // destroyed, while the session lives on to be released. The wait starts here already, but its
    // timer can only fire once the event loop runs.
    BatchRun(const Options& options, UpgradeSession* session)
        : m_options(options), m_session(session)
    {
        connect(session, &UpgradeSession::outcomeReached, this,
                [this](const UnitAccount& account) { onOutcome(account); });
        connect(session, &UpgradeSession::unitAnnounced, this,
                [this](const UnitAccount& unit) { onAnnounced(unit); });
        // An unreadable unit is never announced: its time counts from its reading.
        connect(session, &UpgradeSession::unitReading, this, [this] { m_readingClock.start(); });
        // Written again once: its verdict is the rewrite's.
        connect(session, &UpgradeSession::rewriting, this, [this](const UnitAccount& unit) {
            // The same event serves two causes, and damaged tells them apart: a write that did not
            // end, or a read-back that differs.
            emitJson(QStringLiteral("rewriting"),
                     {{QStringLiteral("serial"), unit.serial},
                      {QStringLiteral("reason"),
                       unit.damaged ? QStringLiteral("its last write did not end")
                                    : QStringLiteral("the firmware read back differs from "
                                                     "the carried image")}});
            human(QCoreApplication::translate("BatchMode", "  differs: writing it again"));
        });
        connect(session, &UpgradeSession::unitRestarting, this, [this] {
            // There may be no current account at this moment; the JSON line needs its serial
            // number and is then left out, while the plain line still appears.
            if (const UnitAccount* unit = m_session->accounts()->current())
                emitJson(QStringLiteral("restarting"), {{QStringLiteral("serial"), unit->serial}});
            human(QCoreApplication::translate("BatchMode",
                                              "  restarting; waiting for the unit to come back"));
        });
        // A unit pulled before its verdict: the wait runs again.
        connect(session, &UpgradeSession::noUnit, this, [this] {
            // A wait that is already running is not started afresh. Otherwise units that come and
            // go without a verdict could put off the end of the run without limit.
            if (!m_waitTimer.isActive())
                restartWaitTimer();
        });
        connect(session, &UpgradeSession::progress, this,
                [this](TransferPhase phase, int percent) { onProgress(phase, percent); });
        connect(session, &UpgradeSession::listingProblem, this,
                [this](ListingProblem problem, const QString& detail) {
                    onListingProblem(int(problem), detail);
                });
        connect(session, &UpgradeSession::writeEnded, this, [this] {
            // Set by a second termination signal during a write; the end of that write is then the
            // end of the run, without waiting for the read-back.
            if (m_endAfterWrite)
                finish();
        });
        m_waitTimer.setSingleShot(true);
        connect(&m_waitTimer, &QTimer::timeout, this, [this] { onWaitElapsed(); });
        restartWaitTimer();
    }

    // The first signal ends the run at once when no unit is in hand; otherwise it is only
    // remembered, and verdict() ends the run when the unit has its result. A second signal gives
    // up waiting for the verdict, but still not a write in progress.
    void terminationSignal(int number)
    {
        qInfo() << "Received signal" << number;
        if (m_signal == 0) {
            // Stored before finish(), which takes the number into the exit code; a later signal
            // does not replace it.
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
        if (m_session->writing()) {
            human(QCoreApplication::translate("BatchMode", "Stopping when the write has ended"));
            // finish() is not called here: the writeEnded connection does it once the session
            // reports the end of the write.
            m_endAfterWrite = true;
            return;
        }
        finish();
    }

private:
    // A unit is being handled: written or to be written, not yet with its verdict.
    bool unitInHand() const
    {
        // The session's own word comes first, so a write in progress counts whatever the current
        // account says.
        if (m_session->writing())
            return true;
        const UnitAccount* unit = m_session->accounts()->current();
        if (!unit)
            return false;
        switch (unit->outcome) {
        case UnitOutcome::Writing:
        case UnitOutcome::Restarting:
        case UnitOutcome::Verifying:
            return true;
        case UnitOutcome::Connected:
            // A connected unit is in hand only when it was already written, that is, when it has
            // come back and waits for its read-back. One that was merely plugged in may still be
            // left as it is.
            return unit->written;
        default:
            return false;
        }
    }

    // The wait for a unit counts from the start and from each verdict; a unit asked
    // for that arrives stops it.
    void restartWaitTimer()
    {
        // Starting a running timer sets it back to the full time, so the wait is counted from the
        // latest call. With 30 seconds it fires after 30000 ms; with 0 it is never started and the
        // run has no time limit.
        if (m_options.waitSeconds > 0)
            m_waitTimer.start(m_options.waitSeconds * 1000);
    }

    // Called for a new unit and again when a written unit comes back. Both stop the wait, but only
    // the first time gives a JSON line and starts the clock for duration_ms.
    void onAnnounced(const UnitAccount& announced)
    {
        const UnitAccount* unit = &announced;
        // A unit that was not asked for does not stop the wait, so --wait still limits how long
        // the right one may take.
        if (m_session->wanted(unit->serial))
            m_waitTimer.stop();
        // Forgets the last problem, so that the same one is told again if it returns after this
        // unit, and is not blamed when a later wait ends.
        m_lastProblem = 0;
        if (unit->written)
            return; // a written unit back to be verified: already announced
        // The clock is kept by serial number until emitVerdict() reads and removes it, so it also
        // covers the restart and the read-back.
        m_announced[unit->serial].start();
        emitJson(QStringLiteral("unit"), {{QStringLiteral("serial"), unit->serial},
                                          {QStringLiteral("product"), unit->product},
                                          {QStringLiteral("revision"), unit->revisionBefore}});
        human(QCoreApplication::translate("BatchMode", "Unit %1: %2, firmware revision %3")
                  .arg(unit->serial, unit->product, unit->revisionBefore));
        if (!m_session->wanted(unit->serial)) {
            // The session is told first that this unit is not to be handled; the lines after that
            // only report it. No verdict comes from this run for it, and the run goes on waiting.
            m_session->leaveAlone(QStringLiteral("ignored: not the serial number asked for"));
            emitJson(
                QStringLiteral("ignored"),
                {{QStringLiteral("serial"), unit->serial},
                 {QStringLiteral("reason"), QStringLiteral("not the serial number asked for")}});
            human(QCoreApplication::translate("BatchMode", "  left alone: not unit %1")
                      .arg(m_options.serial));
        }
    }

    // Thins out the session's progress before it is written. If 10 % is written at 0 ms, then 11 %
    // at 400 ms is dropped and 12 % at 1100 ms is written. 100 % and the first value of a new
    // phase pass at once.
    void onProgress(TransferPhase transferPhase, int percent)
    {
        const UnitAccount* unit = m_session->accounts()->current();
        const QString phase = transferPhaseName(transferPhase);
        // Keeps the value written within 0 to 100, whatever percentage the signal carries.
        const int whole = qBound(0, percent, 100);
        // At most once a second, but every phase's start and end.
        const bool newPhase = phase != m_progressPhase;
        // The same percentage in the same phase says nothing new, however much time has passed.
        if (!newPhase && whole == m_progressPercent)
            return;
        if (!newPhase && whole != 100 && m_progressClock.isValid() &&
            m_progressClock.elapsed() < 1000)
            return;
        if (!newPhase && whole == 100 && m_progressPercent == 100)
            return;
        m_progressPhase = phase;
        m_progressPercent = whole;
        // Restarted only for a line that is really written, so dropped values do not put off the
        // next one.
        m_progressClock.start();
        emitJson(QStringLiteral("progress"),
                 {{QStringLiteral("serial"), unit ? unit->serial : QString()},
                  {QStringLiteral("phase"), phase},
                  {QStringLiteral("percent"), whole}});
        human(
            QCoreApplication::translate("BatchMode", "  %1 %2 %").arg(phaseWord(phase)).arg(whole));
    }

    // Remembers the problem for the end of the wait and reports it. Usually that is a "waiting"
    // line and the run goes on; a busy unit under --once and a tool that cannot be run end it at
    // once, unless a unit is in hand.
    void onListingProblem(int problem, const QString& detail)
    {
        // A problem that is signalled again directly after itself is told once, even when its
        // detail has changed.
        if (problem == m_lastProblem)
            return;
        m_lastProblem = problem;
        // None means that the problem is gone: the number is stored, but there is nothing to
        // write. The last reason and detail keep their old text.
        if (problem == int(ListingProblem::None))
            return;
        const QString reason = UnitAccounts::problemWords(static_cast<ListingProblem>(problem));
        m_lastReason = reason;
        m_lastDetail = detail;
        Fields fields{{QStringLiteral("reason"), reason}, {QStringLiteral("detail"), detail}};
        QString busySerial;
        long long busyPid = 0;
        // The detail is parsed only for a busy unit, because && stops at the first false part.
        // busy is therefore true only when the text could be read as one.
        const bool busy = problem == int(ListingProblem::UnitBusy) &&
                          UnitLock::parseBusyText(detail, &busySerial, &busyPid);
        if (busy) {
            // The serial number and the process go out as fields of their own, so that a reader
            // need not take the detail apart; a process number of 0 is left out.
            fields << qMakePair(QStringLiteral("serial"), QVariant(busySerial));
            if (busyPid > 0)
                fields << qMakePair(QStringLiteral("pid"), QVariant(busyPid));
        }
        // --once leaves a unit another program handles and ends.
        if (problem == int(ListingProblem::UnitBusy) && m_options.once && !unitInHand() &&
            (busy ? m_session->wanted(busySerial) : m_options.serial.isEmpty())) {
            // Reached when the busy unit is the wanted one. If its text could not be read, it
            // counts as wanted only when no serial number was asked for, since it might otherwise
            // be some other unit.
            Fields refusal{{QStringLiteral("serial"), busySerial},
                           {QStringLiteral("reason"), detail}};
            if (busyPid > 0)
                refusal << qMakePair(QStringLiteral("pid"), QVariant(busyPid));
            emitJson(QStringLiteral("refused"), refusal);
            human(QStringLiteral("  %1: %2").arg(eventWord(QStringLiteral("refused")), detail));
            // The set is keyed by serial number, so one unit is counted as one refusal. The entry
            // must be there before finish() works out the exit code.
            m_otherRefusals.insert(busy ? busySerial : QStringLiteral("busy unit"));
            finish();
            return;
        }
        // A tool that may not be run stays so: nothing to wait for.
        if (problem == int(ListingProblem::ToolNotExecutable) && !unitInHand()) {
            // Waiting could not change this, so the run does not use up the rest of --wait. With a
            // unit in hand the problem is only reported as waiting below.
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
        // Set before finish(), which reads it for the exit code. It decides the code only while
        // the run has no verdicts.
        m_unusable = true;
        finish();
    }

    // No verdict about any unit (the session's or one of this run's own).
    bool noVerdicts() const
    {
        // Refusals without an account and a unit stopped in hand count as verdicts here although
        // the tally may be empty; otherwise such a run could end with the code for no unit.
        return m_session->tally().isEmpty() && m_otherRefusals.isEmpty() && !m_stoppedInHand;
    }

    // Decides how a run ends when no unit came in time, from the most telling cause to the least:
    // verdicts already given, several units at once, units that cannot be used, and last no unit
    // at all.
    void onWaitElapsed()
    {
        // The single-shot timer is spent now; the next verdict, or a unit that goes away, starts
        // it again.
        if (unitInHand())
            return;
        // In a batch that already has verdicts, a quiet spell as long as --wait is the normal end.
        // The exit code then comes from the units handled, and no "no_unit" line is written.
        if (!m_session->tally().isEmpty() && !m_options.once) {
            finish();
            return;
        }
        if (m_lastProblem == int(ListingProblem::MultipleUnits)) {
            // The unit asked for may be among them; it is not written beside another.
            const QString reason = UnitAccounts::problemWords(ListingProblem(m_lastProblem));
            // No unit was chosen, so the product and revision fields are empty; they stay in the
            // line to give it the same fields as a verdict.
            emitJson(QStringLiteral("refused"), {{QStringLiteral("serial"), m_options.serial},
                                                 {QStringLiteral("product"), QString()},
                                                 {QStringLiteral("revision_before"), QString()},
                                                 {QStringLiteral("revision_after"), QString()},
                                                 {QStringLiteral("reason"), reason}});
            human(QStringLiteral("  %1: %2").arg(eventWord(QStringLiteral("refused")), reason));
            // A fixed word and not a serial number, since the refusal is about the group. It makes
            // the run end as refused and not as a run without a unit.
            m_otherRefusals.insert(QStringLiteral("several units"));
            finish();
            return;
        }
        // A lack of permission still retried quietly when the wait ends is told now.
        if (m_lastProblem == int(ListingProblem::None)) {
            const QString denied = m_session->quietAccessProblem();
            if (!denied.isEmpty()) {
                // Filled in as onListingProblem() would have done it, so that the test below
                // treats the quiet problem like one that was reported.
                m_lastProblem = int(ListingProblem::AccessDenied);
                m_lastReason = UnitAccounts::problemWords(ListingProblem::AccessDenied);
                m_lastDetail = denied;
            }
        }
        // A problem about units that are there says more than "no unit", so it is asked for first,
        // and only when nothing else has been decided in this run.
        if (noVerdicts() && unusableProblem(m_lastProblem)) {
            endUnusable();
            return;
        }
        emitJson(QStringLiteral("no_unit"), {{QStringLiteral("waited"), m_options.waitSeconds}});
        human(QCoreApplication::translate("BatchMode", "No unit within %1 s")
                  .arg(m_options.waitSeconds));
        // Must be set before finish(), so that the summary and the exit code can name the missing
        // unit.
        m_noUnit = true;
        finish();
    }

    // The unit's verdict (the session's tally has it already): its JSON line, its line on
    // a terminal, and the end of the run when enough units have theirs.
    void verdict(const UnitAccount& unit, const OutcomeWords& words)
    {
        // --verify: a unit read back equal is verified, whatever it was before.
        const bool verifiedNow = m_session->verdictOf(unit) == VerdictClass::Pass;
        // Other verdicts keep the event name that belongs to their outcome.
        const QString event = QString::fromLatin1(
            verifiedNow ? outcomeWords(UnitOutcome::Verified).event : words.event);
        emitVerdict(unit, event, outcomeReason(unit, m_session->carried().revision));
        // finish() itself may be reporting verdicts at this moment; ending the run again or
        // starting the wait from here would disturb it.
        if (m_finishing)
            return;
        // The tally already holds this unit, so with --count 5 the fifth entry ends the run. A
        // count of 0 sets no limit.
        const bool enough =
            m_options.once || (m_options.count > 0 && m_session->tally().size() >= m_options.count);
        // An earlier first signal was waiting for exactly this verdict, so it ends the run even
        // when fewer units than --count are done.
        if (m_signal != 0 || enough) {
            finish();
            return;
        }
        restartWaitTimer();
    }

    // A verdict's JSON line and its line on a terminal.
    void emitVerdict(const UnitAccount& unit, const QString& event, const QString& reason)
    {
        // The four identity fields are always present, even when empty; reason and duration_ms are
        // added only when they are known.
        Fields fields{{QStringLiteral("serial"), unit.serial},
                      {QStringLiteral("product"), unit.product},
                      {QStringLiteral("revision_before"), unit.revisionBefore},
                      {QStringLiteral("revision_after"), unit.revisionAfter}};
        if (!reason.isEmpty())
            fields << qMakePair(QStringLiteral("reason"), QVariant(reason));
        // From the unit's announcement (an unreadable one: from its reading).
        const QElapsedTimer since = m_announced.value(unit.serial, m_readingClock);
        // A default-made QElapsedTimer is not valid: a unit that was neither announced nor read
        // has no duration, and the field is left out.
        if (since.isValid())
            fields << qMakePair(QStringLiteral("duration_ms"), QVariant(since.elapsed()));
        // The entry is dropped with the verdict, so a unit connected again later is timed from its
        // new announcement.
        m_announced.remove(unit.serial);
        emitJson(event, fields);
        human(reason.isEmpty() ? QStringLiteral("  %1").arg(eventWord(event))
                               : QStringLiteral("  %1: %2")
                                     .arg(eventWord(event), UnitAccounts::shownReason(reason)));
        // Back to the starting values, so the next unit's first progress line counts as a new
        // phase and is not held back by this unit's last one.
        m_progressPhase.clear();
        m_progressPercent = -1;
    }

    // Receives each change of a unit's state. It first keeps the crash note in step with the
    // write, then passes verdicts on to verdict(), and for the states between only reports the
    // start and the end of the write.
    void onOutcome(const UnitAccount& unit)
    {
        // After the summary, or while finish() reports the unit in hand, a late outcome must not
        // add a line or a second verdict.
        if (m_finished || m_finishing)
            return;
        // A crash during the write still names the unit, records it and ends the JSON
        // lines with its failure.
        if (unit.outcome == UnitOutcome::Writing) {
            // The line is built now, while normal code runs, because the signal handler may only
            // write bytes that are ready. The revision after the write stays empty, as nothing was
            // read back.
            WriteNote note = m_session->writeNoteFor(unit);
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
            // Any outcome other than Writing takes the note back; otherwise a later crash would
            // report a failure for a unit that is no longer being written.
            disarmWriteNote();
        }
        const OutcomeWords& words = outcomeWords(unit.outcome);
        // Verdicts are handled before the wanted() test below, so only states that are not
        // verdicts are dropped for a unit that was not asked for.
        if (isVerdict(m_session->verdictOf(unit))) {
            // A newer unit left alone has its record line.
            if (unit.outcome == UnitOutcome::Downgrade)
                m_session->leaveAlone(unit.reason.isEmpty()
                                          ? QStringLiteral("refused: newer revision")
                                          : QStringLiteral("refused: ") + unit.reason);
            verdict(unit, words);
            return;
        }
        if (!m_session->wanted(unit.serial))
            return;
        // The session is going to write this unit by itself, so there is nothing to report yet:
        // the Writing outcome brings its own line. Ending the run here, when a signal has come, is
        // the last chance before the write.
        if (m_session->writesWithoutClick(unit)) {
            // A signal before the write begins leaves the unit as it is.
            if (m_signal != 0)
                finish();
            return;
        }
        switch (unit.outcome) {
        case UnitOutcome::Writing:
            emitJson(QString::fromLatin1(words.event),
                     {{QStringLiteral("serial"), unit.serial},
                      {QStringLiteral("from"), unit.revisionBefore},
                      {QStringLiteral("to"), m_session->carried().revision}});
            human(QCoreApplication::translate("BatchMode", "  writing revision %1")
                      .arg(m_session->carried().revision));
            break;
        case UnitOutcome::Restarting:
            emitJson(QString::fromLatin1(words.event), {{QStringLiteral("serial"), unit.serial}});
            human(QCoreApplication::translate("BatchMode", "  written"));
            break;
        default:
            break;
        }
    }

    // Gathers the run's flags for the exit code and the summary. Both are worked out from a fresh
    // copy, so flags must be set before finish() asks for it.
    RunEnd runEnd() const
    {
        RunEnd end;
        end.stoppedInHand = m_stoppedInHand;
        end.otherRefusals = int(m_otherRefusals.size());
        end.noVerdicts = noVerdicts();
        end.unusable = m_unusable;
        // Used in the summary only with the unusable code, so it does not matter that the text is
        // just a colon when no problem was ever noted.
        end.unusableReason = m_lastReason + QStringLiteral(": ") + m_lastDetail;
        end.noUnit = m_noUnit;
        end.waitSeconds = m_options.waitSeconds;
        end.signal = m_signal;
        return end;
    }

    int exitCode() const { return runExitCode(m_session->tally(), runEnd()); }

    // Ends the run once, in a fixed order: report a unit still in hand, mark the run finished,
    // forbid new writes, then write the summary and leave the event loop. A write still in
    // progress is waited for after the loop, in runCommandLineMode().
    void finish()
    {
        if (m_finished)
            return;
        // A unit in hand without its verdict (a second signal ended the wait for it)
        // is reported before the summary: written but not verified.
        const UnitAccount* unit =
            m_session->accounts() ? m_session->accounts()->current() : nullptr;
        // Only a unit that was written and still lacks its verdict is reported; one that was
        // merely connected is left out, since nothing was done to it.
        if (unit && unit->written &&
            (unit->outcome == UnitOutcome::Writing || unit->outcome == UnitOutcome::Restarting ||
             unit->outcome == UnitOutcome::Verifying || unit->outcome == UnitOutcome::Connected)) {
            // The copy keeps the values as they are now, independent of the session's account,
            // while the lines are written.
            const UnitAccount copy = *unit;
            // While this is set, onOutcome() ignores what the session signals, so the unit cannot
            // get a second verdict in between.
            m_finishing = true;
            emitVerdict(copy, QStringLiteral("failed"), stoppedInHandReason(copy));
            m_finishing = false;
            // Set before exitCode() is asked for: the run then ends as failed, even when the other
            // units were verified.
            m_stoppedInHand = true;
        }
        // Set before requestEnd(), so an outcome that the request brings about is ignored and
        // another call of finish() returns at once.
        m_finished = true;
        m_waitTimer.stop();
        // No write begins from here on (one in progress ends first).
        m_session->requestEnd(0);
        const int code = exitCode();
        emitSummary(m_session->tally(), runEnd(), code);
        // Only makes exec() return with this code; the caller still stops the engine afterwards.
        QCoreApplication::exit(code);
    }

    const Options m_options;
    // Borrowed from runCommandLineMode(), where the session is declared before the run and so
    // outlives it.
    UpgradeSession* const m_session;
    QTimer m_waitTimer;
    // Refusals about no account: several units connected when the wait ended, a unit
    // another program holds.
    QSet<QString> m_otherRefusals;
    // Units were there, but the run ended because none could be used.
    bool m_unusable = false;
    bool m_finishing = false;
    bool m_stoppedInHand = false; // a unit in hand was reported failed at the end
    QString m_lastReason;
    QString m_lastDetail;
    QHash<QString, QElapsedTimer> m_announced; // since each unit's announcement
    QElapsedTimer m_readingClock;              // since the last unit's reading began
    // The number of the first termination signal; 0 while none has come.
    int m_signal = 0;
    int m_lastProblem = 0;
    // A second signal came during a write; the end of that write calls finish().
    bool m_endAfterWrite = false;
    bool m_noUnit = false;
    bool m_finished = false;
    QString m_progressPhase;
    int m_progressPercent = -1;
    QElapsedTimer m_progressClock;
};

// --batch --parallel N: several units side by side, one lane each (UnitLanes). Every unit
// event names the unit's serial number and port; verdicts come as each unit has its own;
// the summary and the exit code are over every unit (each by its worst verdict).
class LaneBatchRun : public QObject
{
public:
    // Several units are in progress at once, so the clocks and the progress are kept per unit or
    // per lane, and the end of the run depends on all lanes together. The counterpart of one unit
    // in hand is anyUnitInHand(). Lanes are borrowed and must outlive this object.
    LaneBatchRun(const Options& options, UnitLanes* lanes) : m_options(options), m_lanes(lanes)
    {
        // A crash while units are written ends the JSON lines with each one's failure.
        lanes->setWriteNoteAddition([this](UpgradeSession* lane, const UnitAccount& unit,
                                           WriteNote* note) {
            // Adds the JSON part to a lane's crash note. The descriptor is the same for the lanes,
            // but the line names this unit, so after a crash each unit being written has a failure
            // line of its own.
            note->jsonFd = jsonFd;
            note->jsonLines = jsonLine(
                QStringLiteral("failed"),
                unitFields(lane, unit.serial)
                    << qMakePair(QStringLiteral("product"), QVariant(unit.product))
                    << qMakePair(QStringLiteral("revision_before"), QVariant(unit.revisionBefore))
                    << qMakePair(QStringLiteral("revision_after"), QVariant(QString()))
                    << qMakePair(QStringLiteral("reason"),
                                 QVariant(QStringLiteral("the program ended during the write; "
                                                         "the unit was not verified"))));
        });
        connect(lanes, &UnitLanes::unitAnnounced, this,
                [this](UpgradeSession* lane, const UnitAccount& unit) { onAnnounced(lane, unit); });
        connect(lanes, &UnitLanes::outcomeReached, this,
                [this](UpgradeSession* lane, const UnitAccount& unit) { onOutcome(lane, unit); });
        // Kept per lane, because several units can be read at the same time and a unit may have no
        // announcement to count from.
        connect(lanes, &UnitLanes::unitReading, this,
                [this](UpgradeSession* lane) { m_readingClock[lane].start(); });
        connect(lanes, &UnitLanes::rewriting, this,
                [this](UpgradeSession* lane, const UnitAccount& unit) {
                    emitJson(
                        QStringLiteral("rewriting"),
                        unitFields(lane, unit.serial) << qMakePair(
                            QStringLiteral("reason"),
                            QVariant(unit.damaged ? QStringLiteral("its last write did "
                                                                   "not end")
                                                  : QStringLiteral("the firmware read back differs "
                                                                   "from the carried image"))));
                    human(
                        QCoreApplication::translate("BatchMode", "  %1: differs: writing it again")
                            .arg(unit.serial));
                });
        connect(lanes, &UnitLanes::unitRestarting, this, [this](UpgradeSession* lane) {
            emitJson(QStringLiteral("restarting"), unitFields(lane, UnitLanes::serialOf(lane)));
            human(QCoreApplication::translate("BatchMode",
                                              "  %1: restarting; waiting for the unit to come "
                                              "back")
                      .arg(UnitLanes::serialOf(lane)));
        });
        connect(lanes, &UnitLanes::progress, this,
                [this](UpgradeSession* lane, TransferPhase phase, int percent) {
                    onProgress(lane, phase, percent);
                });
        connect(lanes, &UnitLanes::writeEnded, this, [this] {
            // Several writes may be running when the second signal comes; each one that ends asks
            // again, and the last one ends the run.
            if (m_endAfterWrite && !m_lanes->anyWriting())
                finish();
        });
        connect(lanes, &UnitLanes::sameSerial, this,
                [this](const QString& serial, const QStringList& ports) {
                    // The units cannot be told apart by serial number, so one refusal names their
                    // ports together and no lane is involved.
                    const QString reason =
                        QStringLiteral("units on ports %1 report the same serial number: none "
                                       "of them is touched")
                            .arg(ports.join(QStringLiteral(", ")));
                    emitJson(QStringLiteral("refused"),
                             {{QStringLiteral("serial"), serial},
                              {QStringLiteral("port"), ports.join(QStringLiteral(", "))},
                              {QStringLiteral("product"), QString()},
                              {QStringLiteral("revision_before"), QString()},
                              {QStringLiteral("revision_after"), QString()},
                              {QStringLiteral("reason"), reason}});
                    human(QCoreApplication::translate("BatchMode",
                                                      "Units on ports %1 report serial number "
                                                      "%2: neither is touched")
                              .arg(ports.join(QStringLiteral(", ")), serial));
                    // The key is the serial number, so the group counts as one refusal, however
                    // often it is signalled.
                    m_otherRefusals.insert(QStringLiteral("same serial ") + serial);
                });
        connect(lanes, &UnitLanes::unusableUnit, this,
                [this](const QString& port, const QString& line) {
                    const QString reason =
                        QStringLiteral("its serial number does not identify it: it is never "
                                       "touched");
                    emitJson(QStringLiteral("refused"),
                             {{QStringLiteral("serial"), QString()},
                              {QStringLiteral("port"), port},
                              {QStringLiteral("product"), QString()},
                              {QStringLiteral("revision_before"), QString()},
                              {QStringLiteral("revision_after"), QString()},
                              {QStringLiteral("reason"), reason},
                              {QStringLiteral("detail"), line}});
                    human(QCoreApplication::translate("BatchMode",
                                                      "The unit at port %1 has no usable serial "
                                                      "number: it is never touched")
                              .arg(port));
                    // There is no serial number to count by, so the port stands for the unit: the
                    // same port signalled again does not raise the number.
                    m_otherRefusals.insert(QStringLiteral("unusable at ") + port);
                });
        connect(
            lanes, &UnitLanes::waiting, this, [this](const QString& serial, const QString& port) {
                // This unit is not refused: the lanes in use have reached the limit, and it is
                // told that it has to wait.
                emitJson(QStringLiteral("waiting"),
                         {{QStringLiteral("serial"), serial},
                          {QStringLiteral("port"), port},
                          {QStringLiteral("reason"),
                           QStringLiteral("%1 units are handled already").arg(m_lanes->limit())}});
                human(QCoreApplication::translate("BatchMode",
                                                  "Unit %1 at port %2 waits for its turn")
                          .arg(serial, port));
            });
        connect(lanes, &UnitLanes::listingProblem, this,
                [this](ListingProblem problem, const QString& detail) {
                    onListingProblem(problem, detail);
                });
        connect(lanes, &UnitLanes::laneEnded, this, [this] {
            // While draining, the last unit in hand may go away without a verdict; without this
            // test nothing would then call finish().
            if (m_draining && !m_lanes->anyUnitInHand())
                finish();
            // A unit gone before its verdict: the wait runs again.
            else if (!m_waitTimer.isActive() && !m_lanes->anyUnitInHand())
                restartWaitTimer();
        });
        m_waitTimer.setSingleShot(true);
        connect(&m_waitTimer, &QTimer::timeout, this, [this] { onWaitElapsed(); });
        restartWaitTimer();
    }

    // The lanes outlive this object, and their note function holds a pointer to it, so it is taken
    // out before the pointer goes stale.
    ~LaneBatchRun() override { m_lanes->setWriteNoteAddition(nullptr); }

    // The first signal drains the run: units in hand get their verdicts and no further write is
    // begun. The second gives up the verdicts and waits only for writes in progress.
    void terminationSignal(int number)
    {
        qInfo() << "Received signal" << number;
        if (m_signal == 0) {
            m_signal = number;
            if (!m_lanes->anyUnitInHand()) {
                finish();
                return;
            }
            human(QCoreApplication::translate("BatchMode", "Stopping after the units in hand "
                                                           "have their verdicts"));
            // The first signal does more than set a number here, because idle lanes must be halted
            // one by one.
            drain();
            return;
        }
        // A second signal: the writes in progress still end; nothing waits for more.
        if (m_lanes->anyWriting()) {
            human(QCoreApplication::translate("BatchMode", "Stopping when the writes have ended"));
            // The writeEnded connection looks at this flag and calls finish() when no lane writes
            // any more.
            m_endAfterWrite = true;
            return;
        }
        finish();
    }

private:
    // The two fields that begin a unit's event lines. The port is needed beside the serial number,
    // because several units are connected at once.
    Fields unitFields(UpgradeSession* lane, const QString& serial) const
    {
        return {{QStringLiteral("serial"), serial},
                {QStringLiteral("port"), UnitLanes::portOf(lane)}};
    }

    void restartWaitTimer()
    {
        if (m_options.waitSeconds > 0)
            m_waitTimer.start(m_options.waitSeconds * 1000);
    }

    // No lane is made from here on and no unit not in hand is written; the run ends once
    // every unit in hand has its verdict.
    void drain()
    {
        // drain() is reached from signals, verdicts and the --count test; only the first call has
        // work to do.
        if (m_draining)
            return;
        m_draining = true;
        // Adding is stopped before the lanes are halted, so no new lane can appear behind the
        // loop.
        m_lanes->stopAdding();
        for (UpgradeSession* lane : m_lanes->lanes())
            if (!m_lanes->unitInHand(lane))
                lane->halt();
        // With nothing left in hand no verdict will come to end the run, so it ends here.
        // Otherwise onOutcome() or the laneEnded connection does it later.
        if (!m_lanes->anyUnitInHand())
            finish();
    }

    void onAnnounced(UpgradeSession* lane, const UnitAccount& unit)
    {
        // Whichever unit arrives stops the common wait. The timer starts again with a verdict, or
        // when a lane ends and no unit is in hand.
        m_waitTimer.stop();
        m_lastProblem = ListingProblem::None;
        if (unit.written)
            return; // a written unit back to be verified: already announced
        m_announced[unit.serial].start();
        emitJson(QStringLiteral("unit"),
                 unitFields(lane, unit.serial)
                     << qMakePair(QStringLiteral("product"), QVariant(unit.product))
                     << qMakePair(QStringLiteral("revision"), QVariant(unit.revisionBefore)));
        human(
            QCoreApplication::translate("BatchMode", "Unit %1 at port %2: %3, firmware revision %4")
                .arg(unit.serial, UnitLanes::portOf(lane), unit.product, unit.revisionBefore));
    }

    void onProgress(UpgradeSession* lane, TransferPhase transferPhase, int percent)
    {
        // A lane seen for the first time gets an entry with an empty phase and -1 percent, so its
        // first value counts as a new phase. Each lane has its own clock, so one busy unit does
        // not hold back the lines of another.
        Progress& last = m_progress[lane];
        const QString phase = transferPhaseName(transferPhase);
        const int whole = qBound(0, percent, 100);
        // At most once a second per unit, but every phase's start and end.
        const bool newPhase = phase != last.phase;
        if (!newPhase && whole == last.percent)
            return;
        if (!newPhase && whole != 100 && last.clock.isValid() && last.clock.elapsed() < 1000)
            return;
        last.phase = phase;
        last.percent = whole;
        last.clock.start();
        emitJson(QStringLiteral("progress"),
                 unitFields(lane, UnitLanes::serialOf(lane))
                     << qMakePair(QStringLiteral("phase"), QVariant(phase))
                     << qMakePair(QStringLiteral("percent"), QVariant(whole)));
        human(QCoreApplication::translate("BatchMode", "  %1: %2 %3 %")
                  .arg(UnitLanes::serialOf(lane), phaseWord(phase))
                  .arg(whole));
    }

    void onListingProblem(ListingProblem problem, const QString& detail)
    {
        // Stored even for None, so that the end of the wait does not blame a problem that has gone
        // since.
        m_lastProblem = problem;
        if (problem == ListingProblem::None)
            return;
        m_lastReason = UnitAccounts::problemWords(problem);
        m_lastDetail = detail;
        emitJson(QStringLiteral("waiting"),
                 {{QStringLiteral("reason"), m_lastReason}, {QStringLiteral("detail"), detail}});
        human(QCoreApplication::translate("BatchMode", "Waiting: %1")
                  .arg(UnitAccounts::shownReason(m_lastReason)));
        // With units in hand the run goes on, since their verdicts are still to come; the stored
        // problem can still end it as unusable at the end of a wait, if no verdict came.
        if (problem == ListingProblem::ToolNotExecutable && !m_lanes->anyUnitInHand())
            endUnusable();
    }

    void endUnusable()
    {
        emitJson(QStringLiteral("unusable"), {{QStringLiteral("reason"), m_lastReason},
                                              {QStringLiteral("detail"), m_lastDetail}});
        human(QCoreApplication::translate("BatchMode", "No unit can be used: %1")
                  .arg(UnitAccounts::shownReason(m_lastReason)));
        // Read by finish() for the exit code, so it is set first.
        m_unusable = true;
        finish();
    }

    bool noVerdicts() const
    {
        return m_lanes->tally().isEmpty() && m_otherRefusals.isEmpty() && !m_stoppedInHand;
    }

    // Ends a run in which no unit is in hand and none came in time. Earlier verdicts or refusals
    // decide the exit code; without them the last problem does, and only then is it "no unit".
    void onWaitElapsed()
    {
        if (m_lanes->anyUnitInHand())
            return; // the next verdict starts the wait again
        if (!noVerdicts()) {
            finish();
            return;
        }
        // Several units at once are what the lanes are for, so that problem does not count as a
        // reason why none could be used.
        if (m_lastProblem != ListingProblem::None &&
            m_lastProblem != ListingProblem::MultipleUnits) {
            endUnusable();
            return;
        }
        emitJson(QStringLiteral("no_unit"), {{QStringLiteral("waited"), m_options.waitSeconds}});
        human(QCoreApplication::translate("BatchMode", "No unit within %1 s")
                  .arg(m_options.waitSeconds));
        m_noUnit = true;
        finish();
    }

    // The lanes' counterpart of BatchRun's handling: verdicts are reported and may start the
    // draining, a unit about to be written may be held back, and the start and end of a write are
    // reported. Crash notes are not armed here; this run only adds its line to them.
    void onOutcome(UpgradeSession* lane, const UnitAccount& unit)
    {
        if (m_finished || m_finishing)
            return;
        const OutcomeWords& words = outcomeWords(unit.outcome);
        if (isVerdict(lane->verdictOf(unit))) {
            if (unit.outcome == UnitOutcome::Downgrade)
                lane->leaveAlone(unit.reason.isEmpty() ? QStringLiteral("refused: newer revision")
                                                       : QStringLiteral("refused: ") + unit.reason);
            const bool verifiedNow = lane->verdictOf(unit) == VerdictClass::Pass;
            const QString event = QString::fromLatin1(
                verifiedNow ? outcomeWords(UnitOutcome::Verified).event : words.event);
            emitVerdict(lane, unit, event, outcomeReason(unit, m_lanes->carried().revision));
            // The tally is over the lanes together, so --count means units of the whole run and
            // not units per lane.
            const bool enough = m_options.count > 0 && m_lanes->tally().size() >= m_options.count;
            if (enough || m_draining) {
                // drain() may already finish the run; the second test then does no harm, as
                // finish() works once. While other units are in hand, their own verdicts come back
                // here with m_draining set.
                drain();
                if (!m_lanes->anyUnitInHand())
                    finish();
                return;
            }
            restartWaitTimer();
            return;
        }
        // This unit is about to be written but is not in hand yet, so it can still be held back
        // without leaving it half written.
        if (lane->writesWithoutClick(unit)) {
            // Enough units written or being written for --count: no further write begins.
            if (m_options.count > 0 && !m_draining) {
                // Counts the other lanes that already have a unit in hand, leaving out the one
                // that asks. With --count 5, three units in the tally and two in hand, 3 + 2
                // reaches 5: this unit would be the sixth and the run drains.
                int inHand = 0;
                for (UpgradeSession* other : m_lanes->lanes())
                    inHand += (other != lane && m_lanes->unitInHand(other)) ? 1 : 0;
                if (m_lanes->tally().size() + inHand >= m_options.count) {
                    drain();
                    return;
                }
            }
            if (m_draining)
                lane->halt(); // a unit not yet in hand is left as it is
            return;
        }
        switch (unit.outcome) {
        case UnitOutcome::Writing:
            emitJson(QString::fromLatin1(words.event),
                     unitFields(lane, unit.serial)
                         << qMakePair(QStringLiteral("from"), QVariant(unit.revisionBefore))
                         << qMakePair(QStringLiteral("to"), QVariant(m_lanes->carried().revision)));
            human(QCoreApplication::translate("BatchMode", "  %1: writing revision %2")
                      .arg(unit.serial, m_lanes->carried().revision));
            break;
        case UnitOutcome::Restarting:
            emitJson(QString::fromLatin1(words.event), unitFields(lane, unit.serial));
            human(QCoreApplication::translate("BatchMode", "  %1: written").arg(unit.serial));
            break;
        default:
            break;
        }
    }

    // Writes one unit's verdict with its port. finish() uses it too, for units stopped in hand, so
    // it neither ends the run nor starts the wait.
    void emitVerdict(UpgradeSession* lane, const UnitAccount& unit, const QString& event,
                     const QString& reason)
    {
        Fields fields = unitFields(lane, unit.serial);
        fields << qMakePair(QStringLiteral("product"), QVariant(unit.product))
               << qMakePair(QStringLiteral("revision_before"), QVariant(unit.revisionBefore))
               << qMakePair(QStringLiteral("revision_after"), QVariant(unit.revisionAfter));
        if (!reason.isEmpty())
            fields << qMakePair(QStringLiteral("reason"), QVariant(reason));
        // The clock from the announcement is preferred; the lane's reading clock is the fallback,
        // and a lane without one gives an invalid timer and no duration.
        const QElapsedTimer since = m_announced.value(unit.serial, m_readingClock.value(lane));
        if (since.isValid())
            fields << qMakePair(QStringLiteral("duration_ms"), QVariant(since.elapsed()));
        m_announced.remove(unit.serial);
        emitJson(event, fields);
        human(reason.isEmpty()
                  ? QStringLiteral("  %1: %2").arg(unit.serial, eventWord(event))
                  : QStringLiteral("  %1: %2: %3")
                        .arg(unit.serial, eventWord(event), UnitAccounts::shownReason(reason)));
        // Drops the lane's progress, so the next unit in it starts with a fresh entry.
        m_progress.remove(lane);
    }

    RunEnd runEnd() const
    {
        RunEnd end;
        end.stoppedInHand = m_stoppedInHand;
        end.otherRefusals = int(m_otherRefusals.size());
        end.noVerdicts = noVerdicts();
        end.unusable = m_unusable;
        end.unusableReason = m_lastReason + QStringLiteral(": ") + m_lastDetail;
        end.noUnit = m_noUnit;
        end.waitSeconds = m_options.waitSeconds;
        end.signal = m_signal;
        return end;
    }

    int exitCode() const { return runExitCode(m_lanes->tally(), runEnd()); }

    // Works once, like the finish of a single session, but reports each lane that still has a unit
    // in hand. The verdict lines must come before the summary, because emitJson() writes nothing
    // after it.
    void finish()
    {
        if (m_finished)
            return;
        // Units in hand without their verdict (a second signal ended the wait for them)
        // are reported before the summary: written but not verified.
        m_finishing = true;
        for (UpgradeSession* lane : m_lanes->lanes()) {
            if (!m_lanes->unitInHand(lane))
                continue;
            // A lane can be in hand and yet have no account to report; it is then passed over and
            // does not make the run failed.
            const UnitAccount* last = m_lanes->lastAccount(lane);
            if (!last)
                continue;
            const UnitAccount copy = *last;
            emitVerdict(lane, copy, QStringLiteral("failed"), stoppedInHandReason(copy));
            m_stoppedInHand = true;
        }
        m_finishing = false;
        // From here on late outcomes are ignored, including those that requestEnd() below may
        // bring about.
        m_finished = true;
        m_waitTimer.stop();
        // No write begins from here on (those in progress end first).
        m_lanes->requestEnd(0);
        const int code = exitCode();
        emitSummary(m_lanes->tally(), runEnd(), code);
        QCoreApplication::exit(code);
    }

    // What was last written about one lane's transfer; the defaults make the first value look new.
    struct Progress
    {
        QString phase;
        int percent = -1;
        QElapsedTimer clock;
    };

    const Options m_options;
    // Declared before the run in runLanes(), so it is still there when the destructor takes the
    // note function back.
    UnitLanes* const m_lanes;
    QTimer m_waitTimer;
    QSet<QString> m_otherRefusals; // refusals about no lane: same serial, unusable serial
    // By serial number, from the announcement to the verdict.
    QHash<QString, QElapsedTimer> m_announced;
    // By lane, as the reading can begin before the unit is announced.
    QHash<UpgradeSession*, QElapsedTimer> m_readingClock;
    QHash<UpgradeSession*, Progress> m_progress;
    ListingProblem m_lastProblem = ListingProblem::None;
    QString m_lastReason;
    QString m_lastDetail;
    int m_signal = 0;
    // Set once by drain() and never taken back: the run only finishes what it has in hand.
    bool m_draining = false;
    bool m_endAfterWrite = false;
    bool m_unusable = false;
    bool m_noUnit = false;
    bool m_finishing = false;
    bool m_finished = false;
    bool m_stoppedInHand = false;
};

void separateStandardOutput()
{
    // The copy is made before descriptor 1 is pointed elsewhere, or the original output would be
    // lost. The 3 keeps it clear of the standard descriptors, and close-on-exec keeps child
    // processes from writing into the JSON lines.
    jsonFd = ::fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 3);
    const int devNull = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    // dup2() clears the close-on-exec flag on the new descriptor, so a child process that inherits
    // descriptor 1 writes to /dev/null as well. The first descriptor is then no longer needed.
    if (devNull >= 0) {
        ::dup2(devNull, STDOUT_FILENO);
        ::close(devNull);
    }
    humanOutput = ::isatty(STDERR_FILENO) == 1;
}

} // namespace

namespace {

// --batch --parallel N.
int runLanes(const Options& options, const SessionOptions& sessionOptions, int parallel)
{
    // Declared outside the inner block below, so the lanes are still there while the run and the
    // signal watcher are destroyed.
    UnitLanes lanes(sessionOptions, parallel);
    lanes.startLog();
    qInfo() << "Command line mode: --batch --parallel" << parallel << "verify" << options.verify
            << "station" << options.stationName << "count" << options.count << "wait"
            << options.waitSeconds << "serial" << options.serial << "allow-downgrade"
            << options.allowDowngrade;
    logRunModeLine();
    logPlatformLine();
    QString failure;
    // A failure here ends the program before a unit is touched. It is printed straight to standard
    // error, with the program's name in front.
    if (!lanes.startPreparation(&failure)) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(QCoreApplication::applicationName()),
                     qPrintable(failure));
        return batch_exit::usage;
    }
    removeOnFatalSignals(workdir::tempDir().path(), workdir::fileNames.values());
    // Must succeed before carried() is read below: the product and revision of the start line come
    // from there.
    if (!lanes.waitForCarriedImage(&failure)) {
        qWarning().noquote() << failure;
        return batch_exit::usage;
    }
    qInfo() << "Unit locks:" << sessionOptions.unitLockDirectory;
    if (sessionOptions.unitLockDirectory.isEmpty())
        qWarning() << "There is no private runtime directory for the units' locks: another "
                      "program on this computer is not kept from a unit this one handles.";
    const FwInfo& desired = lanes.carried();
    // Called after the wait for the carried image, when the files' pages in the program's image
    // are no longer needed.
    releaseExtractedResources();

    int code = batch_exit::allGood;
    {
        // The run is made before the lanes start, so its connections do not miss a first unit. At
        // the end of the block the watcher goes first, then the run, and the lanes stay.
        LaneBatchRun run(options, &lanes);
        TerminationSignals signalWatcher;
        QObject::connect(&signalWatcher, &TerminationSignals::received, &run,
                         [&run](int number) { run.terminationSignal(number); });
        // Written before lanes.start(), so a reader gets the format and the program's version
        // ahead of the first unit.
        emitJson(QStringLiteral("start"),
                 {{QStringLiteral("mode"), QStringLiteral("batch")},
                  {QStringLiteral("product"), typeShortName(desired.product.type)},
                  {QStringLiteral("revision"), desired.revision},
                  {QStringLiteral("program"), QStringLiteral(KELVARO_VERSION)},
                  {QStringLiteral("format"), jsonFormatVersion},
                  {QStringLiteral("station"), options.stationName},
                  {QStringLiteral("verify"), options.verify},
                  {QStringLiteral("parallel"), parallel}});
        human(QCoreApplication::translate("BatchMode",
                                          "Waiting for units (%1 revision %2, up to %3 at once); "
                                          "Ctrl+C ends")
                  .arg(typeShortName(desired.product.type), desired.revision)
                  .arg(parallel));
        lanes.start();
        code = QCoreApplication::exec();
        // A write is never ended early: each worker stops once its write has ended.
        for (const QString& line : lanes.stopEngine(true))
            qWarning().noquote() << line;
    }
    // Comes after the block, when the run that listened to the lanes is gone and the workers have
    // been stopped.
    lanes.releaseEngine();
    qInfo() << "Command line mode ends with code" << code;
    return code;
}

} // namespace

// The entry point without a window. The order matters: standard output is separated first, then
// come the application object and the translations, then the options. The history ends early
// without a session; a listing needs the prepared session but does not start it; the other modes
// run the event loop and return its code.
int runCommandLineMode(int& argc, char** argv)
{
    // Text still buffered for standard output is sent out now; after the next call it would end up
    // in /dev/null.
    std::fflush(stdout);
    separateStandardOutput();
    QCoreApplication app(argc, argv);
    // The application object exists now, so this call also installs translations that were loaded
    // earlier.
    translation::install();
    qInstallMessageHandler(quietMessageHandler);

    // The same options as the window, read once and checked as a whole; a fault ends the
    // program (exit 1), one line for each, in the user's language.
    const ProgramOptions& given = programOptions();
    if (!given.faults.isEmpty()) {
        // The options are read again to get the texts of the faults now that the translations are
        // installed; the test above needs only to know that there are some.
        for (const QString& fault : readProgramOptions(app.arguments()).faults)
            std::fprintf(stderr, "%s: %s\n", qPrintable(QCoreApplication::applicationName()),
                         qPrintable(fault));
        return batch_exit::usage;
    }
    parseCommandLine(app);
    const Options& options = given;
    const bool list = given.list;
    if (given.history) {
        // Asks about the copy, because descriptor 1 no longer leads to the reader.
        const bool plain = ::isatty(jsonFd) == 1;
        return runHistory(jsonFd, plain, UnitRecord::defaultPath(), given.historySerial);
    }

    // Fixed for a run without a window: writing begins without a click, and the serial number
    // filter and --verify are passed on, so the session itself decides what it may write.
    SessionOptions sessionOptions;
    sessionOptions.simulator = simulator::use;
    sessionOptions.serialFilter = options.serial;
    sessionOptions.allowDowngrade = options.allowDowngrade;
    sessionOptions.automaticWrite = true;
    sessionOptions.ignoreOtherUnits = true;
    sessionOptions.verifyOnly = options.verify;
    sessionOptions.stationName = given.stationName;
    sessionOptions.unitLockDirectory = UnitLock::defaultDirectory();
    // Set only when the option was given; otherwise the session keeps its own default directory.
    if (given.usbDirGiven)
        sessionOptions.usbWatchDirectory = given.usbDir;
    // Lanes are used only for --batch with more than one unit at a time; --once and --parallel 1
    // go on with a single session.
    if (given.parallel > 1 && given.batch)
        return runLanes(options, sessionOptions, given.parallel);
    UpgradeSession session(sessionOptions);
    session.startLog();
    qInfo() << "Command line mode:"
            << (list           ? "--list"
                : options.once ? "--once"
                               : "--batch")
            << "verify" << options.verify << "station" << given.stationName << "count"
            << options.count << "wait" << options.waitSeconds << "serial" << options.serial
            << "allow-downgrade" << options.allowDowngrade;
    logRunModeLine();
    logPlatformLine();
    QString failure;
    if (!session.startPreparation(&failure)) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(QCoreApplication::applicationName()),
                     qPrintable(failure));
        return batch_exit::usage;
    }
    // A crash or an abort still removes the working directory.
    removeOnFatalSignals(workdir::tempDir().path(), workdir::fileNames.values());
    // The carried revision is needed before anything is announced or compared, so the program
    // waits here and ends with the usage code if the image cannot be had.
    if (!session.waitForCarriedImage(&failure)) {
        qWarning().noquote() << failure;
        return batch_exit::usage;
    }
    const QString lockDirectory = sessionOptions.unitLockDirectory;
    qInfo() << "Unit locks:" << lockDirectory;
    // Not an error: the run goes on without locks between programs, and the warning is all that
    // happens here.
    if (lockDirectory.isEmpty())
        qWarning() << "There is no private runtime directory for the units' locks: another "
                      "program on this computer is not kept from a unit this one handles.";
    if (list) {
        session.waitForPreparation(); // the tool's self-test too
        // The listing returns its own exit code. No run object is made, and session.start() is not
        // reached, so this branch starts no write.
        return runListing(jsonFd, ::isatty(jsonFd) == 1, lockDirectory);
    }
    const FwInfo& desired = session.carried();
    releaseExtractedResources();

    // Replaced by the code that finish() gives to QCoreApplication::exit().
    int code = batch_exit::allGood;
    {
        // Connected before session.start(), so that the first announcement is not missed, and
        // destroyed before the session, which it only borrows.
        BatchRun run(options, &session);
        TerminationSignals signalWatcher;
        QObject::connect(&signalWatcher, &TerminationSignals::received, &run,
                         [&run](int number) { run.terminationSignal(number); });
        emitJson(QStringLiteral("start"),
                 {{QStringLiteral("mode"),
                   options.once ? QStringLiteral("once") : QStringLiteral("batch")},
                  {QStringLiteral("product"), typeShortName(desired.product.type)},
                  {QStringLiteral("revision"), desired.revision},
                  {QStringLiteral("program"), QStringLiteral(KELVARO_VERSION)},
                  {QStringLiteral("format"), jsonFormatVersion},
                  {QStringLiteral("station"), given.stationName},
                  {QStringLiteral("verify"), options.verify}});
        human(QCoreApplication::translate("BatchMode",
                                          "Waiting for units (%1 revision %2); Ctrl+C ends")
                  .arg(typeShortName(desired.product.type), desired.revision));
        // The start line is already out, so unit events follow it.
        session.start();
        code = QCoreApplication::exec();

        // A write is never ended early: the worker stops once it has ended; the worker's
        // last words reach the account and the record.
        for (const QString& line : session.stopEngine(true))
            qWarning().noquote() << line;
        // Taken back only after stopEngine(): a write that outlasted the event loop keeps its
        // crash note until it has ended. The run ignores outcomes after finish(), so it would not
        // disarm the note itself.
        disarmWriteNote();
    }
    session.releaseEngine();
    qInfo() << "Command line mode ends with code" << code;
    return code;
}
