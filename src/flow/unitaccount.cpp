/*
 * Follows each unit from its announcement to its verdict and turns that into record lines and into
 * what the window shows. At most one account is current; written units still owed a verification
 * wait in a pending list and are taken up again by serial number when they return. The flow's
 * events move the current account, mostly through setOutcome, which emits a record line where the
 * outcome has one and then announces the outcome. Announcements, judgements and departures count
 * only in the Following phase, while the end of a write is taken in later phases too. view()
 * changes nothing and composes the screen afresh from the account, the listing problem, the last
 * refusal and the pending list.
 */
#include "flow/unitaccount.h"

#include "device/toolcause.h"
#include "flow/outcomes.h"
#include "info/writerule.h"
#include "info/productinfo.h"

#include <QCoreApplication>
#include <QDebug>
#include <QRegularExpression>
#include <QVector>

namespace {

// The same outcomes where the unit's own state asks for other words (a damaged
// unit, a unit never written, a revision that cannot be read, a disconnection).
struct Variant
{
    // A row changes only how view() words the outcome. The outcome itself stays, so the record and
    // the verdict class are the same with or without a variant.
    UnitOutcome outcome;
    const char* status;
    // The letters are those of OutcomeWords::statusArguments and are read by the same loop in
    // view(), so their order must follow the placeholders of this row's sentence, not those of the
    // sentence it replaces.
    const char* arguments;
    bool button;
};
// clang-format off
const Variant damagedRows[] = {
    {UnitOutcome::Upgradable,  "status_damaged",                 "s",  true},
    {UnitOutcome::Differs,     "status_damaged",                 "s",  true},
    {UnitOutcome::Connected,   "status_damaged",                 "s",  false},
    {UnitOutcome::Verifying,   "status_damagedReading",          "s",  false},
};
// For units read back without a write: "sr" puts in the serial number and the revision read, where
// the outcome's general row has its own arguments.
const Variant notWrittenRows[] = {
    {UnitOutcome::Differs,     "status_differsNotWritten",       "sr", true},
};
// This table is asked first. A write that fails because the unit was unplugged marks the account
// both disconnected and damaged, and the disconnection is what gets said.
const Variant disconnectedRows[] = {
    {UnitOutcome::WriteFailed, "status_disconnectedDuringWrite", "s",  false},
    {UnitOutcome::ReadBackFailed, "status_disconnectedDuringRead", "s", false},
};
// clang-format on

template <size_t N> const Variant* variantFor(const Variant (&rows)[N], UnitOutcome outcome)
{
    // A null result means that the outcome's general row applies unchanged, so a table needs rows
    // only for the outcomes it words differently.
    for (const Variant& row : rows)
        if (row.outcome == outcome)
            return &row;
    return nullptr;
}

// The revision a unit's flash holds, also when its identity block is blank.
QString revisionRead(const DeviceInfo& unit)
{
    // The firmware's own record is the fallback. When both are empty the result is empty too, and
    // view() then picks a sentence that does not need a revision.
    return unit.fwRevision.isEmpty() ? unit.fw.revision : unit.fwRevision;
}

} // namespace

UnitAccounts::UnitAccounts(QString carriedRevision, QString carriedProduct, QObject* parent)
    : QObject(parent), m_carriedRevision(std::move(carriedRevision)),
      m_carriedProduct(std::move(carriedProduct))
{
    // Qt can carry a custom type through a queued connection only once it is registered; without
    // this, a receiver of the outcome signal in another thread would not get its line.
    qRegisterMetaType<OutcomeLine>();
}

int UnitAccounts::compareRevisions(const QString& unit, const QString& carried)
{
    // The leading :: selects the free function. Without it the name would resolve to this member,
    // which would call itself without end.
    return ::compareRevisions(unit, carried);
}

QString UnitAccounts::plainWriteFailure(const QString& toolWords)
{
    // SM_B builds its reasons for a failed return with this same beginning. If the wording changes
    // there, it must change here and in plainReadFailure, or the text would be treated as tool
    // output and reduced to a general cause.
    if (toolWords.startsWith(QLatin1String("the unit came back")))
        return toolWords; // the flow's own words about what the unit's flash holds
    return causeWords(toolCauseOfWords(toolWords), true);
}

QString UnitAccounts::plainReadFailure(const QString& toolWords)
{
    if (toolWords.startsWith(QLatin1String("the unit came back")))
        return toolWords;
    // A short read-back says how much arrived.
    static const QRegularExpression arrived(QStringLiteral("(\\d+) of (\\d+) bytes arrived"));
    // For "1024 of 4096 bytes arrived" the result is "only part of the firmware arrived (1024 of
    // 4096 bytes)". That wording must stay equal to its entry in reasonTemplates, or shownReason
    // could no longer translate it.
    const QRegularExpressionMatch part = arrived.match(toolWords);
    if (part.hasMatch())
        return QStringLiteral("only part of the firmware arrived (%1 of %2 bytes)")
            .arg(part.captured(1), part.captured(2));
    // The second argument separates the two uses of causeWords: false for a read-back here, true
    // for a write in plainWriteFailure. view() compares against the false form to recognise a full
    // disk.
    return causeWords(toolCauseOfWords(toolWords), false);
}

namespace {

// The reasons that carry words from elsewhere (a revision, a type, a reason): the
// English is matched with its placeholders, the translation filled with the same.
const char* const reasonTemplates[] = {
    QT_TRANSLATE_NOOP("Reason", "it is now a %1, not a %2"),
    QT_TRANSLATE_NOOP("Reason", "unit of type %1"),
    QT_TRANSLATE_NOOP("Reason",
                      "the unit came back with firmware revision \"%1\" instead of \"%2\""),
    QT_TRANSLATE_NOOP("Reason",
                      "the unit carries revision %1, newer than %2; --allow-downgrade writes it"),
    QT_TRANSLATE_NOOP("Reason", "read-back failed: %1"),
    QT_TRANSLATE_NOOP("Reason", "write failed: %1"),
    QT_TRANSLATE_NOOP("Reason", "unit %1 is being handled by another program (process %2)"),
    QT_TRANSLATE_NOOP("Reason", "unit %1 is being handled by another program"),
    QT_TRANSLATE_NOOP("Reason", "the unit's lock file %1 cannot be opened: %2"),
    QT_TRANSLATE_NOOP("Reason", "the unit's lock cannot be taken: %1"),
    QT_TRANSLATE_NOOP("Reason", "another product: this program carries firmware for the %1"),
    QT_TRANSLATE_NOOP("Reason", "not a supported unit (USB id %1, release %2)"),
    QT_TRANSLATE_NOOP("Reason", "only part of the firmware arrived (%1 of %2 bytes)"),
    QT_TRANSLATE_NOOP("Reason", "its firmware changed since it was read (now revision \"%1\", "
                                "read as \"%2\")"),
    QT_TRANSLATE_NOOP("Reason", "unit %1 is not handled: %2"),
    // The device words, the fullest first (an earlier, shorter one would take the rest
    // of the line into its last placeholder).
    QT_TRANSLATE_NOOP("Reason", "a DFU device %1 that is not a %2 unit, at USB port %3"),
    QT_TRANSLATE_NOOP("Reason", "a DFU device %1 that is not a %2 unit"),
    QT_TRANSLATE_NOOP("Reason",
                      "a DFU device %1, at USB port %2, which reports the serial number \"%3\""),
    QT_TRANSLATE_NOOP("Reason", "a DFU device %1, at USB port %2, which reports no serial number"),
    QT_TRANSLATE_NOOP("Reason", "a DFU device %1, which reports the serial number \"%2\""),
    QT_TRANSLATE_NOOP("Reason", "a DFU device %1, which reports no serial number"),
    QT_TRANSLATE_NOOP("Reason", "a DFU device %1, at USB port %2"),
    QT_TRANSLATE_NOOP("Reason", "a DFU device %1"),
    QT_TRANSLATE_NOOP("Reason", "the DFU device %1 (USB device number %2)"),
    QT_TRANSLATE_NOOP("Reason", "the DFU device %1"),
    // The unit's product phrase, after the device words it would otherwise take in.
    QT_TRANSLATE_NOOP("Reason", "a %1 unit"),
    QT_TRANSLATE_NOOP("Reason", "an %1 unit"),
};

} // namespace

// Translates a reason for display only; accounts keep the English text, because the code compares
// and matches it. A fixed sentence is looked up directly, and one with filled-in words is matched
// against the templates, its parts translated one by one and put into the translated template.
QString UnitAccounts::shownReason(const QString& reason)
{
    if (reason.isEmpty())
        return reason;
    const QByteArray source = reason.toUtf8();
    // translate() gives back its source text when it finds no translation, so an equal result
    // means that the reason is either untranslated or built from a template.
    const QString exact = QCoreApplication::translate("Reason", source.constData());
    if (exact != reason)
        return exact;
    // The first template that matches decides, so the order of the table is part of the logic.
    for (const char* pattern : reasonTemplates) {
        const QString english = QString::fromUtf8(pattern);
        // Becomes the template's regular expression, while order keeps the placeholder number of
        // each group. "write failed: %1" gives the escaped text followed by one group, and order
        // holds "1".
        QString regex;
        QStringList order;
        // Each %N of the English becomes a group; the groups fill the same %N.
        const QRegularExpression placeholder(QStringLiteral("%(\\d)"));
        int last = 0;
        for (auto it = placeholder.globalMatch(english); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            // The fixed text is escaped because several templates contain parentheses, such as
            // "(process %2)", which would otherwise count as groups and shift the numbering.
            regex += QRegularExpression::escape(english.mid(last, m.capturedStart() - last));
            regex += QStringLiteral("(.*)");
            order << m.captured(1);
            last = m.capturedEnd();
        }
        regex += QRegularExpression::escape(english.mid(last));
        // The whole reason must match. Otherwise a short template such as "a %1 unit" could match
        // inside a longer sentence and the rest of it would be lost.
        const QRegularExpressionMatch match =
            QRegularExpression(QRegularExpression::anchoredPattern(regex)).match(reason);
        if (!match.hasMatch())
            continue;
        const QString translated = QCoreApplication::translate("Reason", pattern);
        // With no translation for the matching template the reason stays English as a whole; going
        // on could let a looser template further down translate only a part of it.
        if (translated == english)
            return reason;
        // One pass: a filled-in word that holds "%2" stays as it is.
        QString shown;
        last = 0;
        for (auto it = placeholder.globalMatch(translated); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            shown += translated.mid(last, m.capturedStart() - last);
            // Groups are found by placeholder number, so a translation may reorder them: for "%2
            // ... %1" the first lookup gives index 1, which is captured group 2, since group 0 is
            // the whole match. A number the English does not have stays in the text as it is.
            const int group = order.indexOf(m.captured(1));
            // The filled-in words may be a reason themselves, as in "write failed: the unit came
            // back without readable firmware", so they are translated in turn. This ends because
            // every template has fixed text, which makes each captured part shorter than the
            // reason it came from.
            shown += group >= 0 ? shownReason(match.captured(group + 1)) : m.captured(0);
            last = m.capturedEnd();
        }
        return shown + translated.mid(last);
    }
    return reason;
}

QString UnitAccounts::productPhrase(const QString& product)
{
    // Placeholders for an unread product get one fixed phrase, so no sentence speaks of "a ?
    // unit".
    if (product.isEmpty() || product == QLatin1String("N/A") || product == QLatin1String("?") ||
        product == QLatin1String("unknown"))
        return QStringLiteral(QT_TRANSLATE_NOOP("Reason", "a unit of unknown type"));
    // Upper case lets one set of letters serve both spellings. "M4" has a digit second and M is in
    // the first set, giving "an M4 unit"; "U5" gives "a U5 unit", since the name of the letter U
    // starts with a consonant sound and U is left out of that set.
    const QChar first = product.at(0).toUpper();
    // "an" before a vowel sound: a letter said by its name before a digit (an M4, an
    // R5, a K30), else a vowel (a Studio-7).
    const bool letterName = product.size() > 1 && product.at(1).isDigit();
    const bool an = letterName ? QStringLiteral("AEFHILMNORSX").contains(first)
                               : QStringLiteral("AEIOU").contains(first);
    return (an ? QStringLiteral("an ") : QStringLiteral("a ")) + product + QStringLiteral(" unit");
}

// Puts a line of the DFU tool into plain words. With "Studio-7" carried, a found line for
// 1d50:6017 with path "1-4" becomes "a DFU device 1d50:6017 that is not a Studio-7 unit, at USB
// port 1-4". Each combination of clauses built here needs its template in reasonTemplates, with
// longer ones before shorter ones, to be shown translated.
QString UnitAccounts::deviceWords(const QString& line, const QString& carriedProduct)
{
    // "Found DFU: [1d50:6017] ver=2200, devnum=7, cfg=1, intf=0, path="1-4", alt=0, ...",
    // "Cannot open DFU device 0483:df11 found on devnum 7 (LIBUSB_ERROR_ACCESS)", or
    // the program's own words, which are kept.
    static const QRegularExpression found(QStringLiteral(
        "^Found (DFU|Runtime): \\[([0-9a-fA-F]{4}:[0-9a-fA-F]{4})\\] ver=([0-9a-fA-F]{4})"));
    static const QRegularExpression opened(
        QStringLiteral("Cannot open DFU device ([0-9a-fA-F]{4}:[0-9a-fA-F]{4})(?: found on devnum "
                       "(\\d+))?"));
    static const QRegularExpression path(QStringLiteral("path=\"([^\"]*)\""));
    static const QRegularExpression serial(QStringLiteral("serial=\"([^\"]*)\""));
    const QRegularExpressionMatch f = found.match(line);
    const QRegularExpressionMatch o = opened.match(line);
    if (!f.hasMatch() && !o.hasMatch())
        return line;
    QString words;
    if (f.hasMatch()) {
        const QString id = f.captured(2).toLower();
        // Both the USB id and the release must fit. The id is compared in lower case, as the tool
        // may print its hexadecimal digits either way.
        const bool unitKind =
            id == QLatin1String("0483:df11") && f.captured(3) == QLatin1String("2200");
        words = QStringLiteral("a DFU device %1").arg(id);
        if (!unitKind && !carriedProduct.isEmpty())
            words += QStringLiteral(" that is not a %1 unit").arg(carriedProduct);
        // A line without a path gives an empty capture, and the port clause is then left out.
        const QString port = path.match(line).captured(1);
        if (!port.isEmpty())
            words += QStringLiteral(", at USB port %1").arg(port);
        // The serial number is mentioned only for a device of the unit's kind; for a foreign
        // device it is left out even when the line has one.
        const QRegularExpressionMatch s = serial.match(line);
        if (unitKind && s.hasMatch())
            words += QStringLiteral(", which reports the serial number \"%1\"").arg(s.captured(1));
        else if (unitKind)
            words += QStringLiteral(", which reports no serial number");
    } else {
        words = QStringLiteral("the DFU device %1").arg(o.captured(1).toLower());
        if (!o.captured(2).isEmpty())
            words += QStringLiteral(" (USB device number %1)").arg(o.captured(2));
    }
    return words;
}

QString UnitAccounts::problemWords(ListingProblem problem)
{
    // There is no default label, so a compiler that checks switches over enums can point out a
    // ListingProblem value without words. The texts stay English here and are marked for
    // translation under the context that shownReason looks up.
    switch (problem) {
    case ListingProblem::None:
        return QString();
    case ListingProblem::MultipleUnits:
        return QStringLiteral(QT_TRANSLATE_NOOP(
            "Reason", "several units are connected; none is touched until only one is"));
    case ListingProblem::AccessDenied:
        return QStringLiteral(QT_TRANSLATE_NOOP(
            "Reason", "a unit cannot be opened (no permission to use it over USB)"));
    case ListingProblem::ForeignDevice:
        return QStringLiteral(
            QT_TRANSLATE_NOOP("Reason", "a DFU device that is not a supported unit is connected"));
    case ListingProblem::ToolFailed:
        return QStringLiteral(
            QT_TRANSLATE_NOOP("Reason", "the DFU tool could not list the devices"));
    case ListingProblem::NoAnswer:
        return QStringLiteral(QT_TRANSLATE_NOOP("Reason", "the DFU tool did not answer in time"));
    case ListingProblem::ToolNotExecutable:
        return QStringLiteral(QT_TRANSLATE_NOOP(
            "Reason", "the DFU tool may not be run (no permission to execute it)"));
    case ListingProblem::SameSerial:
        return QStringLiteral(QT_TRANSLATE_NOOP(
            "Reason", "several units report the same serial number; none is touched"));
    case ListingProblem::UnusableSerial:
        return QStringLiteral(
            QT_TRANSLATE_NOOP("Reason", "a unit's serial number does not identify it"));
    case ListingProblem::UnitBusy:
        return QStringLiteral(
            QT_TRANSLATE_NOOP("Reason", "the unit is being handled by another program"));
    }
    return QString();
}

// The pointer leads into m_pending and holds only until that list changes, so callers copy the
// account before they drop or add an entry.
UnitAccount* UnitAccounts::pendingFor(const QString& serial)
{
    for (UnitAccount& account : m_pending)
        if (account.serial == serial)
            return &account;
    return nullptr;
}

void UnitAccounts::keepPending(const UnitAccount& account)
{
    // Dropping first keeps one entry per serial number, with the newest state, and moves the unit
    // to the end of the list.
    dropPending(account.serial);
    m_pending.append(account);
}

void UnitAccounts::dropPending(const QString& serial)
{
    // Runs from the end so that a removal does not shift the entries still to be looked at.
    for (int i = m_pending.size() - 1; i >= 0; --i)
        if (m_pending.at(i).serial == serial)
            m_pending.removeAt(i);
}

// The line is a copy of the account as it stands now, so callers must set the revisions before
// they reach this point. It takes the result apart from the outcome because "not written" and the
// results given to leftAlone belong to no change of outcome.
void UnitAccounts::record(UnitAccount& account, const QString& result)
{
    OutcomeLine line;
    line.time = QDateTime::currentDateTimeUtc();
    line.serial = account.serial;
    line.product = account.product;
    line.revisionBefore = account.revisionBefore;
    line.revisionAfter = account.revisionAfter;
    line.result = result;
    emit outcome(line);
}

// The one place where reaching an outcome also writes the record. The outcome and reason are
// stored first because outcomeRecordResult reads them from the account. It does not emit
// changed(); callers do so once their other updates are complete.
void UnitAccounts::setOutcome(UnitOutcome outcome, const QString& reason)
{
    if (!m_current)
        return;
    UnitAccount& account = *m_current;
    account.outcome = outcome;
    account.reason = reason;
    const QString result = outcomeRecordResult(account);
    if (!result.isEmpty())
        record(account, result);
    // Only an equal read-back clears the damage. Until then the mark survives the unit's leaving
    // and return, so view() goes on using the words for a damaged unit.
    if (outcome == UnitOutcome::Verified || outcome == UnitOutcome::AlreadyCurrent)
        account.damaged = false;
    if (outcome == UnitOutcome::Verified)
        m_verified.insert(account.serial);
    emit outcomeReached(account);
}

void UnitAccounts::listingProblem(ListingProblem problem, const QString& detail)
{
    // Kept in every phase and cleared by the next announcement. view() says it when no unit,
    // refusal or disconnection takes its place, or beside a written unit that is away.
    m_problem = problem;
    m_problemDetail = detail;
    emit changed();
}

void UnitAccounts::unitAnnounced(const DeviceInfo& unit)
{
    if (m_phase != Phase::Following)
        return;
    m_problem = ListingProblem::None;
    // A disconnection is said until a unit is announced.
    m_disconnectedSerial.clear();
    // A refusal outlives a fresh announcement of the same unit, but ends when a different unit is
    // announced.
    if (unit.serial != m_refusedSerial)
        m_refusedSerial.clear();
    const QString product = typeShortName(unit.otp.product.type);
    // An unreadable account is not continued here, because its identity was not read. It takes the
    // path below: if the unit was written, keepPending saves it and pendingFor finds it again at
    // once; if not, a new account replaces it.
    if (m_current && m_current->serial == unit.serial &&
        m_current->outcome != UnitOutcome::Unreadable) {
        // The same unit announced again (read afresh after a refusal or a write).
        m_current->product = product;
        // For a written unit the revision just read is the one after the write. A unit that had
        // 1.2, was written and returns with 1.3 keeps 1.2 as revisionBefore, so the record can
        // show both.
        if (m_current->written)
            m_current->revisionAfter = revisionRead(unit);
        else
            m_current->revisionBefore = revisionRead(unit);
        m_current->outcome = UnitOutcome::Connected;
        m_current->reason.clear();
        m_current->disconnected = false;
        emit changed();
        return;
    }
    // Another unit takes the screen while this one still awaits its verification; without the
    // pending entry its written mark and earlier revision would be lost.
    if (m_current && m_current->written && m_current->outcome != UnitOutcome::Verified)
        keepPending(*m_current);
    if (UnitAccount* pending = pendingFor(unit.serial)) {
        // Copied before dropPending, which removes the entry that the pointer leads to. Marks such
        // as written and damaged come back with the copy.
        m_current = *pending;
        dropPending(unit.serial);
        m_current->product = product;
        m_current->revisionAfter = revisionRead(unit); // as read on its return
        m_current->outcome = UnitOutcome::Connected;
        m_current->reason.clear();
        m_current->disconnected = false;
    } else {
        UnitAccount account;
        account.serial = unit.serial;
        account.product = product;
        account.revisionBefore = revisionRead(unit);
        m_current = account;
    }
    emit changed();
}

void UnitAccounts::unitJudged(UnitOutcome judged, const QString& reason)
{
    if (!m_current || m_phase != Phase::Following)
        return;
    setOutcome(judged, reason);
    emit changed();
}

void UnitAccounts::unitGone()
{
    // During a halt or a quit the account must outlive the unit's departure, since view() and
    // unverifiedAtEnd() still tell how its write ended.
    if (m_phase != Phase::Following)
        return;
    if (m_current) {
        UnitAccount& account = *m_current;
        // A written unit is owed its verification, or a repair, until it is verified.
        if (account.written && account.outcome != UnitOutcome::Verified)
            keepPending(account);
        else if ((account.outcome == UnitOutcome::Upgradable ||
                  account.outcome == UnitOutcome::Downgrade) &&
                 !account.leftAlone)
            record(account, QStringLiteral("not written"));
        // Saved before the account is reset, so that view() can still name the unit once no
        // account is current.
        if (account.disconnected)
            m_disconnectedSerial = account.serial;
        // A refusal is said while the refused unit is read afresh, not after it.
        if (account.outcome != UnitOutcome::WriteRefused && account.serial == m_refusedSerial)
            m_refusedSerial.clear();
        m_current.reset();
    }
    emit changed();
}

void UnitAccounts::workerLostUnit()
{
    // Only an account whose identity could not be read ends here. Nothing owed is lost:
    // identityUnreadable leaves the pending entry of a written unit in the list and works on a
    // copy.
    if (m_phase != Phase::Following || !m_current || m_current->outcome != UnitOutcome::Unreadable)
        return;
    m_current.reset();
    emit changed();
}

void UnitAccounts::unitsListed(const QStringList& serials)
{
    // A listing can end a refusal and an unreadable account, the two things that may refer to a
    // unit without a usable announcement. Both are checked before a single changed() is emitted,
    // so the window does not show a state in between.
    m_listed = serials;
    bool gone = false;
    if (!m_refusedSerial.isEmpty() && !serials.contains(m_refusedSerial)) {
        m_refusedSerial.clear();
        gone = true;
    }
    if (m_current && m_current->outcome == UnitOutcome::Unreadable &&
        !serials.contains(m_current->serial)) {
        m_current.reset();
        gone = true;
    }
    if (gone)
        emit changed();
}

void UnitAccounts::identityUnreadable(const QString& serial, const QString& toolWords)
{
    // The tool's words are in the log already (the worker's device check).
    Q_UNUSED(toolWords);
    if (m_phase != Phase::Following)
        return;
    // Must come before the lookup below: when the written unit itself has become unreadable, the
    // lookup then finds the entry just saved and keeps its history.
    if (m_current && m_current->written && m_current->outcome != UnitOutcome::Verified)
        keepPending(*m_current);
    m_disconnectedSerial.clear();
    UnitAccount unread;
    unread.serial = serial;
    if (const UnitAccount* pending = pendingFor(serial))
        unread = *pending; // a written unit stays owed its verification
    m_current = unread;
    setOutcome(UnitOutcome::Unreadable);
    emit changed();
}

void UnitAccounts::writeRefused(const QString& reason)
{
    if (!m_current || m_phase != Phase::Following)
        return;
    // Serial number and reason are kept outside the account, because reading the unit afresh
    // resets the account to Connected with an empty reason while the refusal should still be said.
    m_refusedSerial = m_current->serial;
    m_refusedReason = reason;
    setOutcome(UnitOutcome::WriteRefused, reason);
    emit changed();
}

void UnitAccounts::leftAlone(const QString& result)
{
    // The mark allows one such line per account and also stops unitGone from adding "not written"
    // for the same unit. The outcome does not change, and view() does not use the mark, so
    // changed() is not needed.
    if (!m_current || m_current->leftAlone)
        return;
    m_current->leftAlone = true;
    record(*m_current, result);
}

void UnitAccounts::writeStarted()
{
    if (!m_current)
        return;
    // Set at the start and not at success: from here on the flash may have been altered, so a unit
    // that disappears in the middle of the write is kept as pending too.
    m_current->written = true;
    m_refusedSerial.clear();
    // What was read earlier no longer describes the flash. Until the unit is read again, view()
    // falls back to revisionBefore.
    m_current->revisionAfter.clear();
    m_current->outcome = UnitOutcome::Writing;
    m_current->reason.clear();
    emit outcomeReached(*m_current);
    emit changed();
}

void UnitAccounts::writeEnded(const QString& failure)
{
    // There is no check of the phase, so a write that ends while the program halts or quits is
    // still recorded. An end without a write in progress is ignored.
    if (!m_current || m_current->outcome != UnitOutcome::Writing)
        return;
    if (failure.isEmpty()) {
        setOutcome(UnitOutcome::Restarting);
    } else {
        qInfo().noquote() << "Firmware write failed; the tool said:" << failure;
        // Both marks are set before setOutcome, so a receiver of outcomeReached already sees the
        // complete account. The tool's own words go to the log only; the account gets the plain
        // ones.
        m_current->damaged = true;
        m_current->disconnected = toolCauseOfWords(failure) == ToolCause::Disconnected;
        setOutcome(UnitOutcome::WriteFailed, plainWriteFailure(failure));
    }
    emit changed();
}

void UnitAccounts::writeFailedOnReturn(const QString& reason)
{
    // A failure already told by writeEnded is not recorded a second time.
    if (!m_current || m_current->outcome == UnitOutcome::WriteFailed)
        return;
    m_current->damaged = true;
    m_current->disconnected = toolCauseOfWords(reason) == ToolCause::Disconnected;
    setOutcome(UnitOutcome::WriteFailed, plainWriteFailure(reason));
    emit changed();
}

void UnitAccounts::restartWaitElapsed()
{
    if (!m_current || m_current->outcome != UnitOutcome::Restarting)
        return;
    // Not a failure: the unit runs its new firmware and is verified when it is
    // put into DFU mode again. The record already says "written, not yet verified".
    m_current->outcome = UnitOutcome::WrittenNotVerified;
    emit outcomeReached(*m_current);
    emit changed();
}

void UnitAccounts::readBack(bool equal)
{
    if (!m_current)
        return;
    if (!m_current->written)
        m_current->revisionAfter = m_current->revisionBefore; // read, not changed
    // An equal read-back means Verified for a unit written before and AlreadyCurrent for one only
    // read; unequal bytes mean Differs for both. revisionAfter is filled in first because
    // setOutcome copies it into the record line.
    const bool written = m_current->written;
    if (equal)
        setOutcome(written ? UnitOutcome::Verified : UnitOutcome::AlreadyCurrent);
    else
        setOutcome(UnitOutcome::Differs);
    // The unit has been read, so the owed verification is settled either way. A written unit that
    // differs goes back on the list through unitGone when it leaves.
    dropPending(m_current->serial);
    emit changed();
}

void UnitAccounts::readBackFailed(const QString& reason)
{
    if (!m_current)
        return;
    qInfo().noquote() << "Read-back failed; the tool said:" << reason;
    // A written unit stays owed its verification: read back again when it is
    // connected again, it is verified or found to differ.
    m_current->disconnected = toolCauseOfWords(reason) == ToolCause::Disconnected;
    setOutcome(UnitOutcome::ReadBackFailed, plainReadFailure(reason));
    emit changed();
}

void UnitAccounts::halt(bool writeRunning)
{
    m_phase = writeRunning ? Phase::Halting : Phase::Halted;
    // Remembered apart from the phase, because after haltCompleted the phase alone no longer tells
    // whether a write was finishing, and view() words the two cases differently.
    m_writeDuringHalt = writeRunning;
    emit changed();
}

void UnitAccounts::haltCompleted()
{
    // Quitting is final: the end of the write must not turn the message about quitting back into
    // that of a halt.
    if (m_phase == Phase::Quitting)
        return;
    m_phase = Phase::Halted;
    emit changed();
}

void UnitAccounts::ending(bool writeRunning)
{
    // Without a running write there is nothing to wait for, and the phase stays as it is.
    if (writeRunning)
        m_phase = Phase::Quitting;
    emit changed();
}

QStringList UnitAccounts::unverifiedAtEnd() const
{
    QStringList lines;
    // A copy, so that the current account can be put in front without changing the pending list.
    // With the current unit restarting and a pending one whose write failed, two lines result, the
    // current unit's first. An unreadable current account adds none itself; its pending entry
    // speaks for it.
    QList<UnitAccount> all = m_pending;
    if (m_current)
        all.prepend(*m_current);
    for (const UnitAccount& account : all) {
        const QString serial = account.serial.isEmpty() ? QStringLiteral("-") : account.serial;
        if (account.outcome == UnitOutcome::Writing)
            lines << tr("Unit %1: the firmware write did not end; the unit was not verified.")
                         .arg(serial);
        else if (account.written && (account.outcome == UnitOutcome::Restarting ||
                                     account.outcome == UnitOutcome::WrittenNotVerified ||
                                     account.outcome == UnitOutcome::Connected ||
                                     account.outcome == UnitOutcome::Verifying ||
                                     account.outcome == UnitOutcome::ReadBackFailed))
            lines << tr("Unit %1: the firmware was written but not verified. Put it into DFU "
                        "mode and start the program again to verify it.")
                         .arg(serial);
        else if (account.written && account.outcome == UnitOutcome::ChangedAfterWrite)
            lines << QStringLiteral("Unit %1: the firmware was written but not verified: %2.")
                         .arg(serial, account.reason);
        else if (account.written && account.outcome == UnitOutcome::WriteFailed)
            lines << tr("Unit %1: the firmware write failed: %2.")
                         .arg(serial, shownReason(account.reason));
    }
    return lines;
}

UnitView UnitAccounts::view() const
{
    UnitView view;
    view.serial = QStringLiteral("-");
    const auto sentence = [&view](const char* id, QStringList arguments = {}) {
        view.status.append({QString::fromLatin1(id), std::move(arguments)});
    };
    // What the listing shows (the cable hint when nothing is wrong), naming the
    // device in plain words where the problem is about one.
    const auto problemSentenceOf = [this, &sentence] {
        // The sentences about a failing tool need a place to look for details: the session log's
        // path, or the way to the log window when there is no such file.
        const ListingWords& words = listingWords(m_problem);
        if (words.namesDevice)
            sentence(words.statusId,
                     {shownReason(deviceWords(m_problemDetail, m_carriedProduct))});
        else if (m_problem == ListingProblem::ToolFailed ||
                 m_problem == ListingProblem::ToolNotExecutable)
            sentence(words.statusId, {m_sessionLogPath.isEmpty()
                                          ? QStringLiteral("the log window, Ctrl+L, when the "
                                                           "program is started with -l")
                                          : m_sessionLogPath});
        else
            sentence(words.statusId);
    };

    // Returns before any sentence about the unit is chosen: while the write finishes, the window
    // says only that it is being waited for.
    if (m_phase == Phase::Halting || m_phase == Phase::Quitting) {
        sentence(m_phase == Phase::Halting ? "status_finishingWrite" : "status_finishingWriteQuit");
        if (m_current)
            view.serial = m_current->serial;
        return view;
    }
    if (m_phase == Phase::Halted) {
        view.bar = UnitView::Bar::Hidden;
        // The unit is named only if a write was running when the halt came; otherwise the plain
        // sentence is enough.
        if (!m_writeDuringHalt || !m_current) {
            sentence("status_halted");
            return view;
        }
        view.serial = m_current->serial;
        if (m_current->outcome == UnitOutcome::WriteFailed)
            sentence("status_haltedWriteFailed",
                     {m_current->serial, shownReason(m_current->reason)});
        else
            sentence("status_haltedAfterWrite", {m_current->serial});
        return view;
    }

    // A refused write is said while that unit is there, also once it is read afresh.
    const bool refusalShown = !m_refusedSerial.isEmpty() &&
                              (!m_current || m_current->serial == m_refusedSerial) &&
                              !(m_current && m_current->outcome == UnitOutcome::WriteRefused);
    // While the outcome is still WriteRefused the account's own row speaks for it, and this
    // sentence would say the same twice. It takes over once the fresh reading has moved the
    // account on.
    if (refusalShown)
        sentence("status_writeRefused", {m_refusedSerial, shownReason(m_refusedReason)});

    if (m_current) {
        const UnitAccount& account = *m_current;
        const OutcomeWords& row = outcomeWords(account.outcome);
        // The unit is away (it restarts): what the listing shows meanwhile is said too.
        const bool away = account.outcome == UnitOutcome::Restarting ||
                          account.outcome == UnitOutcome::WrittenNotVerified;
        if (away && m_problem != ListingProblem::None)
            problemSentenceOf();
        // The latest reading wins: a unit written and read again shows its new revision, one not
        // yet read again the revision from before.
        const QString revision =
            account.revisionAfter.isEmpty() ? account.revisionBefore : account.revisionAfter;
        const char* status = row.statusId;
        const char* letters = row.statusArguments;
        bool button = row.button;
        // The tables are asked in a fixed order: disconnected, damaged, not written. The first
        // with a row for the outcome wins, and a table without one leaves the choice to the next.
        // A damaged unit announced again as Upgradable thus gets status_damaged, and an unwritten
        // one that differs gets status_differsNotWritten.
        const Variant* variant = nullptr;
        if (account.disconnected)
            variant = variantFor(disconnectedRows, account.outcome);
        if (!variant && account.damaged)
            variant = variantFor(damagedRows, account.outcome);
        if (!variant && !account.written)
            variant = variantFor(notWrittenRows, account.outcome);
        if (variant) {
            status = variant->status;
            letters = variant->arguments;
            button = variant->button;
        }
        QString id = QString::fromLatin1(status);
        // Recognised by its text, since the account keeps the reason and not the cause.
        // plainReadFailure stores exactly what this same call returns.
        if (id == QLatin1String("status_readBackFailed") &&
            account.reason == causeWords(ToolCause::DiskFull, false))
            id = QStringLiteral("status_readBackFailedDiskFull");
        QStringList arguments;
        // Letters "sr" with serial number 1234 and revision 1.3 give the list 1234, 1.3. A letter
        // without a case adds nothing and would shift the arguments after it, so a new letter
        // needs a case here.
        for (const char* letter = letters; *letter; ++letter) {
            switch (*letter) {
            case 'n':
                arguments << shownReason(productPhrase(account.product));
                break;
            case 'r':
                arguments << revision;
                break;
            case 'c':
                arguments << m_carriedRevision;
                break;
            case 'p':
                arguments << m_carriedProduct;
                break;
            case 's':
                arguments << (account.serial.isEmpty() ? QStringLiteral("-") : account.serial);
                break;
            case 'w':
                arguments << shownReason(account.reason);
                break;
            }
        }
        // A revision that cannot be read is said as such, not as an empty word.
        if (revision.isEmpty() && id == QLatin1String("status_devRev")) {
            id = QStringLiteral("status_devRevUnknown");
            arguments = QStringList{shownReason(productPhrase(account.product))};
        } else if (revision.isEmpty() && id == QLatin1String("status_blank")) {
            id = QStringLiteral("status_blankNoFirmware");
            arguments.clear();
        }
        // A write to confirm for another reason than a newer revision.
        if (account.outcome == UnitOutcome::Downgrade && !account.reason.isEmpty()) {
            id = QStringLiteral("status_confirmWrite");
            arguments =
                QStringList{account.product, shownReason(account.reason), m_carriedRevision};
        }
        view.status.append({id, arguments});
        view.serial = account.serial.isEmpty() ? QStringLiteral("-") : account.serial;
        view.buttonEnabled = button;
        view.confirmWrite = account.outcome == UnitOutcome::Downgrade;
        // The write rule, where one is set, has the last word over the row and the variant, so the
        // button agrees with what a click would do. It is asked only if the outcome offers a write
        // at all. Confirm gives an enabled button with a question first; Refuse disables it.
        if (writeDecisionNow && row.button) {
            const WriteDecision decision = writeDecisionNow();
            view.buttonEnabled = decision.kind != WriteDecision::Kind::Refuse;
            view.confirmWrite = decision.kind == WriteDecision::Kind::Confirm;
        }
        view.bar = row.bar;
    } else if (refusalShown) {
        view.serial = m_refusedSerial;
        view.bar = UnitView::Bar::Hidden;
    } else if (!m_disconnectedSerial.isEmpty()) {
        // The unit left during its write: said until a unit is announced.
        sentence("status_disconnectedDuringWrite", {m_disconnectedSerial});
        view.serial = m_disconnectedSerial;
        view.bar = UnitView::Bar::Hidden;
    } else {
        // Nothing else is left to say, so the listing speaks, with the cable hint when it has no
        // problem.
        problemSentenceOf();
        view.bar = UnitView::Bar::Hidden;
    }

    // A written unit that is not on screen is still owed its verification.
    for (const UnitAccount& pending : m_pending) {
        // The current unit is already told above; after identityUnreadable it may have an entry
        // here as well.
        if (m_current && pending.serial == m_current->serial)
            continue;
        if (pending.damaged || pending.outcome == UnitOutcome::Differs)
            continue; // told when it failed; repaired when it is back
        sentence("status_pendingVerify",
                 {pending.serial.isEmpty() ? QStringLiteral("-") : pending.serial});
        // One reminder at a time. keepPending adds at the end, so the first entry that fits is the
        // one kept longest without change.
        break;
    }
    return view;
}
