#include "flow/unitaccount.h"

#include "info/productinfo.h"

#include <QCoreApplication>
#include <QDebug>
#include <QRegularExpression>
#include <QVector>

namespace {

// How each outcome of the unit on screen is shown and recorded. The argument
// letters pick the account's fields in order: n product, r revision (as read last),
// c carried revision, p carried product, s serial, w reason.
struct OutcomeRow
{
    UnitOutcome outcome;
    const char* status;
    const char* arguments;
    bool button;
    UnitView::Bar bar;
    const char* record; // the record's result; null: no line for this outcome
};

// clang-format off
const OutcomeRow outcomeTable[] = {
    {UnitOutcome::Connected,          "status_devConn",           "n",   false, UnitView::Bar::Follow, nullptr},
    {UnitOutcome::Upgradable,         "status_devRev",            "nr",  true,  UnitView::Bar::Follow, nullptr},
    {UnitOutcome::Downgrade,          "status_downgrade",         "nrc", true,  UnitView::Bar::Follow, nullptr},
    {UnitOutcome::Blank,              "status_blank",             "r",   false, UnitView::Bar::Follow, "refused: blank identity"},
    {UnitOutcome::OtherProduct,       "status_otherProduct",      "np",  false, UnitView::Bar::Follow, "refused: other product"},
    {UnitOutcome::Unreadable,         "status_identityUnreadable", "",   false, UnitView::Bar::Hidden, "refused: identity unreadable"},
    {UnitOutcome::Verifying,          "status_devRev",            "nr",  false, UnitView::Bar::Follow, nullptr},
    {UnitOutcome::Writing,            "status_devRev",            "nr",  false, UnitView::Bar::Follow, nullptr},
    {UnitOutcome::Restarting,         "status_restarting",        "",    false, UnitView::Bar::Follow, "written, not yet verified"},
    {UnitOutcome::WrittenNotVerified, "status_writtenNotVerified", "s",  false, UnitView::Bar::Hidden, "written, not yet verified"},
    {UnitOutcome::Verified,           "status_devRev",            "nr",  false, UnitView::Bar::Done,   "verified"},
    {UnitOutcome::AlreadyCurrent,     "status_devRev",            "nr",  false, UnitView::Bar::Done,   "already current"},
    {UnitOutcome::Differs,            "status_differs",           "ns",  true,  UnitView::Bar::Hidden, "differs"},
    {UnitOutcome::ReadBackFailed,     "status_readBackFailed",    "sw",  false, UnitView::Bar::Hidden, "read-back failed: %1"},
    {UnitOutcome::WriteFailed,        "status_writeFailed",       "w",   true,  UnitView::Bar::Hidden, "write failed: %1"},
    {UnitOutcome::WriteRefused,       "status_writeRefused",      "w",   false, UnitView::Bar::Hidden, "refused: %1"},
};
// clang-format on

const OutcomeRow& rowFor(UnitOutcome outcome)
{
    for (const OutcomeRow& row : outcomeTable)
        if (row.outcome == outcome)
            return row;
    return outcomeTable[0];
}

const char* problemSentence(ListingProblem problem)
{
    switch (problem) {
    case ListingProblem::None:
        return "status_noDev";
    case ListingProblem::AccessDenied:
        return "status_accessDenied";
    case ListingProblem::MultipleUnits:
        return "status_multipleUnits";
    case ListingProblem::ForeignDevice:
        return "status_foreignDevice";
    case ListingProblem::ToolFailed:
        return "status_toolFailed";
    case ListingProblem::UnusableSerial:
        return "status_unusableSerial";
    case ListingProblem::NoAnswer:
        return "status_noAnswer";
    case ListingProblem::ToolNotExecutable:
        return "status_toolNotExecutable";
    case ListingProblem::SameSerial:
        return "status_sameSerial";
    case ListingProblem::UnitBusy:
        return "status_unitBusy";
    }
    return "status_noDev";
}

bool problemNamesDevice(ListingProblem problem)
{
    return problem == ListingProblem::AccessDenied || problem == ListingProblem::ForeignDevice ||
           problem == ListingProblem::UnusableSerial || problem == ListingProblem::UnitBusy;
}

// The revision a unit's flash holds, also when its identity block is blank.
QString revisionRead(const DeviceInfo& unit)
{
    return unit.fwRevision.isEmpty() ? unit.fw.revision : unit.fwRevision;
}

} // namespace

UnitAccounts::UnitAccounts(QString carriedRevision, QString carriedProduct, QObject* parent)
    : QObject(parent), m_carriedRevision(std::move(carriedRevision)),
      m_carriedProduct(std::move(carriedProduct))
{
    qRegisterMetaType<OutcomeLine>();
}

int UnitAccounts::compareRevisions(const QString& unit, const QString& carried)
{
    if (unit.isEmpty() || carried.isEmpty())
        return 2;
    if (unit == carried)
        return 0;
    // Only revisions made of numbers (dotted or not) can be ordered.
    const auto numbers = [](const QString& text, QVector<qulonglong>* out) {
        for (const QString& part : text.split(QLatin1Char('.'))) {
            bool ok = false;
            const qulonglong n = part.toULongLong(&ok);
            if (!ok || part.isEmpty() || !part.at(0).isDigit())
                return false;
            out->append(n);
        }
        return true;
    };
    QVector<qulonglong> u;
    QVector<qulonglong> c;
    if (!numbers(unit, &u) || !numbers(carried, &c))
        return 2;
    while (u.size() < c.size())
        u.append(0);
    while (c.size() < u.size())
        c.append(0);
    for (int i = 0; i < u.size(); ++i)
        if (u[i] != c[i])
            return u[i] < c[i] ? -1 : 1;
    return 0;
}

QString UnitAccounts::plainWriteFailure(const QString& toolWords)
{
    const QString w = toolWords;
    const auto has = [&w](const char* text) {
        return w.contains(QLatin1String(text), Qt::CaseInsensitive);
    };
    if (w.startsWith(QLatin1String("the unit came back")))
        return w;
    if (has("LIBUSB_ERROR_ACCESS") || has("Cannot open"))
        return QStringLiteral(QT_TRANSLATE_NOOP(
            "Reason", "the unit could not be opened (no permission to use it over USB)"));
    if (has("could not be run") || has("did not end normally"))
        return QStringLiteral(QT_TRANSLATE_NOOP("Reason", "the DFU tool could not be run"));
    if (has("No DFU capable USB device") || has("No such device"))
        return QStringLiteral(
            QT_TRANSLATE_NOOP("Reason", "the unit was not found when the write began"));
    if (has("unable to write") || has("errWRITE") || has("errPROG") || has("errVERIFY"))
        return QStringLiteral(
            QT_TRANSLATE_NOOP("Reason", "the unit could not write its flash memory"));
    if (has("ERASE") || has("errERASE"))
        return QStringLiteral(
            QT_TRANSLATE_NOOP("Reason", "the unit could not erase its flash memory"));
    if (has("LIBUSB_ERROR_NO_DEVICE") || has("whole chunk") || has("Lost device") ||
        has("LIBUSB_ERROR_IO") || has("LIBUSB_ERROR_PIPE"))
        return QStringLiteral(QT_TRANSLATE_NOOP(
            "Reason", "the unit stopped answering during the write (was the cable "
                      "moved or pulled?)"));
    if (has("LIBUSB_ERROR_TIMEOUT") || has("timed out") || has("timeout"))
        return QStringLiteral(QT_TRANSLATE_NOOP("Reason", "the unit did not answer in time"));
    if (has("ERASE"))
        return QStringLiteral(
            QT_TRANSLATE_NOOP("Reason", "the unit could not erase its flash memory"));
    if (has("state") || has("status") || has("dfuERROR"))
        return QStringLiteral(
            QT_TRANSLATE_NOOP("Reason", "the unit reported an error during the write"));
    return QStringLiteral(QT_TRANSLATE_NOOP("Reason", "the DFU tool reported an error"));
}

QString UnitAccounts::plainReadFailure(const QString& toolWords)
{
    const QString& w = toolWords;
    const auto has = [&w](const char* text) {
        return w.contains(QLatin1String(text), Qt::CaseInsensitive);
    };
    if (has("No space") || has("working folder") || has("Cannot write") || has("write to file"))
        return QStringLiteral(QT_TRANSLATE_NOOP(
            "Reason", "the working folder has no room for it (is the disk full?)"));
    if (has("could not be run") || has("did not end normally"))
        return QStringLiteral(QT_TRANSLATE_NOOP("Reason", "the DFU tool could not be run"));
    if (has("LIBUSB_ERROR_NO_DEVICE") || has("No DFU capable USB device") ||
        has("LIBUSB_ERROR_IO") || has("Lost device"))
        return QStringLiteral(QT_TRANSLATE_NOOP("Reason", "the unit stopped answering"));
    if (has("LIBUSB_ERROR_TIMEOUT") || has("timeout"))
        return QStringLiteral(QT_TRANSLATE_NOOP("Reason", "the unit did not answer in time"));
    if (has("incomplete") || has("bytes arrived"))
        return QStringLiteral("only part of the firmware arrived");
    return QStringLiteral(QT_TRANSLATE_NOOP("Reason", "the DFU tool reported an error"));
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
};

} // namespace

QString UnitAccounts::shownReason(const QString& reason)
{
    if (reason.isEmpty())
        return reason;
    const QByteArray source = reason.toUtf8();
    const QString exact = QCoreApplication::translate("Reason", source.constData());
    if (exact != reason)
        return exact;
    for (const char* pattern : reasonTemplates) {
        const QString english = QString::fromUtf8(pattern);
        QString regex;
        QStringList order;
        // Each %N of the English becomes a group; the groups fill the same %N.
        const QRegularExpression placeholder(QStringLiteral("%(\\d)"));
        int last = 0;
        for (auto it = placeholder.globalMatch(english); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            regex += QRegularExpression::escape(english.mid(last, m.capturedStart() - last));
            regex += QStringLiteral("(.*)");
            order << m.captured(1);
            last = m.capturedEnd();
        }
        regex += QRegularExpression::escape(english.mid(last));
        const QRegularExpressionMatch match =
            QRegularExpression(QRegularExpression::anchoredPattern(regex)).match(reason);
        if (!match.hasMatch())
            continue;
        const QString translated = QCoreApplication::translate("Reason", pattern);
        if (translated == english)
            return reason;
        // One pass: a filled-in word that holds "%2" stays as it is.
        QString shown;
        last = 0;
        for (auto it = placeholder.globalMatch(translated); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            shown += translated.mid(last, m.capturedStart() - last);
            const int group = order.indexOf(m.captured(1));
            shown += group >= 0 ? shownReason(match.captured(group + 1)) : m.captured(0);
            last = m.capturedEnd();
        }
        return shown + translated.mid(last);
    }
    return reason;
}

UnitAccount* UnitAccounts::pendingFor(const QString& serial)
{
    for (UnitAccount& account : m_pending)
        if (account.serial == serial)
            return &account;
    return nullptr;
}

void UnitAccounts::keepPending(const UnitAccount& account)
{
    dropPending(account.serial);
    m_pending.append(account);
}

void UnitAccounts::dropPending(const QString& serial)
{
    for (int i = m_pending.size() - 1; i >= 0; --i)
        if (m_pending.at(i).serial == serial)
            m_pending.removeAt(i);
}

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

void UnitAccounts::setOutcome(UnitOutcome outcome, const QString& reason)
{
    if (!m_current)
        return;
    UnitAccount& account = *m_current;
    account.outcome = outcome;
    account.reason = reason;
    const OutcomeRow& row = rowFor(outcome);
    if (row.record) {
        const QString result = QString::fromLatin1(row.record);
        record(account, result.contains(QLatin1String("%1")) ? result.arg(reason) : result);
    }
    if (outcome == UnitOutcome::Verified || outcome == UnitOutcome::AlreadyCurrent) {
        if (account.serial.isEmpty())
            ++m_verifiedWithoutSerial;
        else
            m_verified.insert(account.serial);
    }
    emit outcomeReached(account);
}

void UnitAccounts::listingProblem(ListingProblem problem, const QString& detail)
{
    m_problem = problem;
    m_problemDetail = detail;
    emit changed();
}

void UnitAccounts::unitAnnounced(const DeviceInfo& unit)
{
    if (m_phase != Phase::Following)
        return;
    m_unreadable = false;
    m_problem = ListingProblem::None;
    if (unit.serial != m_refusedSerial)
        m_refusedSerial.clear();
    const QString product = typeShortName(unit.otp.product.type);
    if (m_current && m_current->serial == unit.serial) {
        // The same unit announced again (read afresh after a refusal or a write).
        m_current->product = product;
        if (m_current->written)
            m_current->revisionAfter = revisionRead(unit);
        else
            m_current->revisionBefore = unit.fwRevision;
        m_current->outcome = UnitOutcome::Connected;
        m_current->reason.clear();
        emit changed();
        return;
    }
    if (m_current && m_current->written &&
        (m_current->outcome == UnitOutcome::Restarting ||
         m_current->outcome == UnitOutcome::WrittenNotVerified))
        keepPending(*m_current);
    if (UnitAccount* pending = pendingFor(unit.serial)) {
        m_current = *pending;
        dropPending(unit.serial);
        m_current->product = product;
        m_current->revisionAfter = revisionRead(unit); // as read on its return
        m_current->outcome = UnitOutcome::Connected;
    } else {
        UnitAccount account;
        account.serial = unit.serial;
        account.product = product;
        account.revisionBefore = unit.fwRevision;
        m_current = account;
    }
    emit changed();
}

void UnitAccounts::unitJudged(UnitOutcome judged)
{
    if (!m_current || m_phase != Phase::Following)
        return;
    UnitOutcome outcome = judged;
    if (judged == UnitOutcome::Upgradable &&
        compareRevisions(m_current->revisionBefore, m_carriedRevision) == 1)
        outcome = UnitOutcome::Downgrade;
    setOutcome(outcome);
    emit changed();
}

void UnitAccounts::unitGone()
{
    if (m_phase != Phase::Following)
        return;
    m_unreadable = false;
    if (m_current) {
        UnitAccount& account = *m_current;
        if (account.written && (account.outcome == UnitOutcome::Restarting ||
                                account.outcome == UnitOutcome::WrittenNotVerified ||
                                account.outcome == UnitOutcome::Verifying ||
                                account.outcome == UnitOutcome::Connected))
            keepPending(account);
        else if (account.outcome == UnitOutcome::Upgradable ||
                 account.outcome == UnitOutcome::Downgrade)
            record(account, QStringLiteral("not written"));
        m_current.reset();
    }
    emit changed();
}

void UnitAccounts::workerLostUnit()
{
    if (!m_unreadable || m_phase != Phase::Following)
        return;
    m_unreadable = false;
    emit changed();
}

void UnitAccounts::identityUnreadable(const QString& toolWords)
{
    // The tool's words are in the log already (the worker's device check).
    Q_UNUSED(toolWords);
    if (m_phase != Phase::Following)
        return;
    if (m_current && m_current->written && m_current->outcome != UnitOutcome::Verified)
        keepPending(*m_current);
    m_current.reset();
    m_unreadable = true;
    UnitAccount unread;
    unread.outcome = UnitOutcome::Unreadable;
    record(unread, QString::fromLatin1(rowFor(UnitOutcome::Unreadable).record));
    emit outcomeReached(unread);
    emit changed();
}

void UnitAccounts::writeRefused(const QString& reason)
{
    if (!m_current || m_phase != Phase::Following)
        return;
    m_refusedSerial = m_current->serial;
    m_refusedReason = reason;
    setOutcome(UnitOutcome::WriteRefused, reason);
    emit changed();
}

void UnitAccounts::writeStarted()
{
    if (!m_current)
        return;
    m_current->written = true;
    m_refusedSerial.clear();
    m_current->revisionAfter.clear();
    m_current->outcome = UnitOutcome::Writing;
    m_current->reason.clear();
    emit outcomeReached(*m_current);
    emit changed();
}

void UnitAccounts::writeEnded(const QString& failure)
{
    if (!m_current || m_current->outcome != UnitOutcome::Writing)
        return;
    if (failure.isEmpty()) {
        setOutcome(UnitOutcome::Restarting);
    } else {
        qInfo().noquote() << "Firmware write failed; the tool said:" << failure;
        setOutcome(UnitOutcome::WriteFailed, plainWriteFailure(failure));
    }
    emit changed();
}

void UnitAccounts::writeFailedOnReturn(const QString& reason)
{
    if (!m_current || m_current->outcome == UnitOutcome::WriteFailed)
        return;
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
    const bool written = m_current->written;
    if (equal)
        setOutcome(written ? UnitOutcome::Verified : UnitOutcome::AlreadyCurrent);
    else
        setOutcome(UnitOutcome::Differs);
    dropPending(m_current->serial);
    emit changed();
}

void UnitAccounts::readBackFailed(const QString& reason)
{
    if (!m_current)
        return;
    qInfo().noquote() << "Read-back failed; the tool said:" << reason;
    setOutcome(UnitOutcome::ReadBackFailed, plainReadFailure(reason));
    dropPending(m_current->serial);
    emit changed();
}

void UnitAccounts::halt(bool writeRunning)
{
    m_phase = writeRunning ? Phase::Halting : Phase::Halted;
    m_writeDuringHalt = writeRunning;
    emit changed();
}

void UnitAccounts::haltCompleted()
{
    if (m_phase == Phase::Quitting)
        return;
    m_phase = Phase::Halted;
    emit changed();
}

void UnitAccounts::ending(bool writeRunning)
{
    if (writeRunning)
        m_phase = Phase::Quitting;
    emit changed();
}

QStringList UnitAccounts::unverifiedAtEnd() const
{
    QStringList lines;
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
                                     account.outcome == UnitOutcome::Verifying))
            lines << tr("Unit %1: the firmware was written but not verified. Put it into DFU "
                        "mode and start the program again to verify it.")
                         .arg(serial);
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
    // device where the problem is about one.
    const auto problemSentenceOf = [this, &sentence] {
        const char* id = problemSentence(m_problem);
        if (problemNamesDevice(m_problem))
            sentence(id, {shownReason(m_problemDetail)});
        else
            sentence(id);
    };

    if (m_phase == Phase::Halting || m_phase == Phase::Quitting) {
        sentence(m_phase == Phase::Halting ? "status_finishingWrite" : "status_finishingWriteQuit");
        if (m_current)
            view.serial = m_current->serial;
        return view;
    }
    if (m_phase == Phase::Halted) {
        view.bar = UnitView::Bar::Hidden;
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
    if (refusalShown)
        sentence("status_writeRefused", {shownReason(m_refusedReason)});

    if (m_current) {
        const UnitAccount& account = *m_current;
        const OutcomeRow& row = rowFor(account.outcome);
        // The unit is away (it restarts): what the listing shows meanwhile is said too.
        const bool away = account.outcome == UnitOutcome::Restarting ||
                          account.outcome == UnitOutcome::WrittenNotVerified;
        if (away && m_problem != ListingProblem::None)
            problemSentenceOf();
        const QString revision =
            account.revisionAfter.isEmpty() ? account.revisionBefore : account.revisionAfter;
        QStringList arguments;
        for (const char* letter = row.arguments; *letter; ++letter) {
            switch (*letter) {
            case 'n':
                arguments << account.product;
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
        QString id = QString::fromLatin1(row.status);
        if (id == QLatin1String("status_devRev") && revision.isEmpty()) {
            id = QStringLiteral("status_devRevUnknown");
            arguments = QStringList{account.product};
        }
        view.status.append({id, arguments});
        view.serial = account.serial.isEmpty() ? QStringLiteral("-") : account.serial;
        view.buttonEnabled = row.button;
        view.confirmWrite = account.outcome == UnitOutcome::Downgrade;
        view.bar = row.bar;
    } else if (refusalShown) {
        view.bar = UnitView::Bar::Hidden;
    } else if (m_unreadable) {
        sentence("status_identityUnreadable");
        view.bar = UnitView::Bar::Hidden;
    } else {
        problemSentenceOf();
        view.bar = UnitView::Bar::Hidden;
    }

    // A written unit that is not on screen is still owed its verification.
    for (const UnitAccount& pending : m_pending) {
        if (m_current && pending.serial == m_current->serial)
            continue;
        sentence("status_pendingVerify",
                 {pending.serial.isEmpty() ? QStringLiteral("-") : pending.serial});
        break;
    }
    return view;
}
