/*
 * Holds the fixed words for what can happen to a unit or to a device listing, and counts the
 * verdicts of a session. Two tables map an outcome or a listing problem to its row; the lookup
 * functions return that row, and outcomeReason() and outcomeRecordResult() fill in the account's
 * details. VerdictTally keeps one verdict per key in a map, so its counts are of units and not of
 * events. Tables and enums have to grow together, because a value without a row silently gets the
 * first one.
 */
#include "flow/outcomes.h"

#include <QCoreApplication>

namespace {

// clang-format off
const OutcomeWords outcomeTable[] = {
    {UnitOutcome::Connected,          VerdictClass::Working,        nullptr,           nullptr,                                                             nullptr,                        "status_devConn", "n", false, UnitView::Bar::Follow},
    {UnitOutcome::Upgradable,         VerdictClass::Working,        nullptr,           nullptr,                                                             nullptr,                        "status_devRev", "nr", true, UnitView::Bar::Follow},
    {UnitOutcome::Downgrade,          VerdictClass::NotWritten,     "refused",         "the unit carries revision %2, newer than %3; --allow-downgrade writes it", nullptr,         "status_downgrade", "nrc", true, UnitView::Bar::Follow},
    {UnitOutcome::Blank,              VerdictClass::NotWritten,     "refused",         QT_TRANSLATE_NOOP("Reason", "blank identity"),                                                    "refused: blank identity",      "status_blank", "r", false, UnitView::Bar::Follow},
    {UnitOutcome::OtherProduct,       VerdictClass::NotThisProduct, "refused",         QT_TRANSLATE_NOOP("Reason", "other product"),                                                     "refused: other product",       "status_otherProduct", "np", false, UnitView::Bar::Follow},
    {UnitOutcome::Unreadable,         VerdictClass::NotWritten,     "refused",         QT_TRANSLATE_NOOP("Reason", "identity unreadable"),                                               "refused: identity unreadable", "status_identityUnreadable", "s", false, UnitView::Bar::Hidden},
    {UnitOutcome::Verifying,          VerdictClass::Working,        nullptr,           nullptr,                                                             nullptr,                        "status_devRev", "nr", false, UnitView::Bar::Follow},
    {UnitOutcome::Writing,            VerdictClass::Working,        "writing",         nullptr,                                                             nullptr,                        "status_writing", "s", false, UnitView::Bar::Follow},
    {UnitOutcome::Restarting,         VerdictClass::Working,        "written",         nullptr,                                                             "written, not yet verified",    "status_restarting", "s", false, UnitView::Bar::Follow},
    {UnitOutcome::WrittenNotVerified, VerdictClass::Fail,           "failed",          QT_TRANSLATE_NOOP("Reason", "written, but the unit did not come back in DFU mode to be verified"), "written, not yet verified",  "status_writtenNotVerified", "s", false, UnitView::Bar::Hidden},
    {UnitOutcome::Verified,           VerdictClass::Pass,           "verified",        nullptr,                                                             "verified",                     "status_devRev", "nr", false, UnitView::Bar::Done},
    {UnitOutcome::AlreadyCurrent,     VerdictClass::AlreadyCurrent, "already_current", nullptr,                                                             "already current",              "status_devRev", "nr", false, UnitView::Bar::Done},
    {UnitOutcome::Differs,            VerdictClass::Differs,        "differs",         QT_TRANSLATE_NOOP("Reason", "the firmware read back differs from the carried image"),             "differs",                      "status_differs", "s", true, UnitView::Bar::Hidden},
    {UnitOutcome::ReadBackFailed,     VerdictClass::Fail,           "failed",          QT_TRANSLATE_NOOP("Reason", "read-back failed: %1"),                                              "read-back failed: %1",         "status_readBackFailed", "sw", false, UnitView::Bar::Hidden},
    {UnitOutcome::WriteFailed,        VerdictClass::Fail,           "failed",          QT_TRANSLATE_NOOP("Reason", "write failed: %1"),                                                  "write failed: %1",             "status_writeFailed", "sw", true, UnitView::Bar::Hidden},
    {UnitOutcome::NotWritten,         VerdictClass::NotWritten,     "refused",         "%1",                                                                "refused: %1",                  "status_notWritten", "sw", false, UnitView::Bar::Hidden},
    {UnitOutcome::ChangedAfterWrite,  VerdictClass::Fail,           "failed",          "%1",                                                                "not verified: %1",             "status_changedAfterWrite", "sw", false, UnitView::Bar::Hidden},
    {UnitOutcome::WriteRefused,       VerdictClass::NotWritten,     "refused",         "%1",                                                                "refused: %1",                  "status_writeRefused", "sw", false, UnitView::Bar::Hidden},
};

// The row for None stays first, since listingWords() falls back to it. Its null text stands for a
// listing with nothing to explain.
const ListingWords listingTable[] = {
    {ListingProblem::None,              "status_noDev",             nullptr,                                                                    false},
    {ListingProblem::MultipleUnits,     "status_multipleUnits",     QT_TRANSLATE_NOOP("Reason", "several units are connected; none is touched until only one is"),         false},
    {ListingProblem::AccessDenied,      "status_accessDenied",      QT_TRANSLATE_NOOP("Reason", "a unit cannot be opened (no permission to use it over USB)"),             true},
    {ListingProblem::ForeignDevice,     "status_foreignDevice",     QT_TRANSLATE_NOOP("Reason", "a DFU device that is not a supported unit is connected"),                 true},
    {ListingProblem::ToolFailed,        "status_toolFailed",        QT_TRANSLATE_NOOP("Reason", "the DFU tool could not list the devices"),                                false},
    {ListingProblem::NoAnswer,          "status_noAnswer",          QT_TRANSLATE_NOOP("Reason", "the DFU tool did not answer in time"),                                    false},
    {ListingProblem::ToolNotExecutable, "status_toolNotExecutable", QT_TRANSLATE_NOOP("Reason", "the DFU tool may not be run (no permission to execute it)"),              false},
    {ListingProblem::SameSerial,        "status_sameSerial",        QT_TRANSLATE_NOOP("Reason", "several units report the same serial number; none is touched"),           false},
    {ListingProblem::UnusableSerial,    "status_unusableSerial",    QT_TRANSLATE_NOOP("Reason", "a unit's serial number does not identify it"),                            true},
    {ListingProblem::UnitBusy,          "status_unitBusy",          QT_TRANSLATE_NOOP("Reason", "the unit is being handled by another program"),                           true},
};
// clang-format on

} // namespace

// The reference points into a static table, so callers may keep it. An outcome without a row gets
// the row for Connected, whose class is Working: the unit would look unfinished and, by that
// class, be left out of the tally. A new outcome therefore needs its row at the same time.
const OutcomeWords& outcomeWords(UnitOutcome outcome)
{
    for (const OutcomeWords& row : outcomeTable)
        if (row.outcome == outcome)
            return row;
    return outcomeTable[0];
}

// Builds the sentence that explains an outcome, from the row's template and the account's values.
// The result is empty for outcomes whose row has no reason, such as Verified. For Downgrade a
// reason in the account replaces the template altogether.
QString outcomeReason(const UnitAccount& account, const QString& carriedRevision)
{
    const OutcomeWords& row = outcomeWords(account.outcome);
    // A write the rule asks to confirm for another cause than a newer revision says it.
    if (account.outcome == UnitOutcome::Downgrade && !account.reason.isEmpty())
        return account.reason;
    if (!row.reason)
        return QString();
    QString text = QString::fromLatin1(row.reason);
    // Each placeholder once, in one pass, so that words put in are never read again.
    const QString values[] = {account.reason, account.revisionBefore, carriedRevision,
                              account.product};
    // The order of the values fixes the numbers: %1 is the reason, %2 the unit's earlier revision,
    // %3 the carried revision, %4 the product. With 2.1 on the unit and 2.0 carried, the Downgrade
    // row reads "the unit carries revision 2.1, newer than 2.0; ...".
    QString out;
    for (int i = 0; i < text.size(); ++i) {
        // The length is tested before the next character is read, so a '%' at the very end is
        // copied as it stands. So is one followed by anything but 1 to 4.
        if (text.at(i) == QLatin1Char('%') && i + 1 < text.size() &&
            text.at(i + 1) >= QLatin1Char('1') && text.at(i + 1) <= QLatin1Char('4')) {
            // The digit gives the index: for %3, '3' - '1' is 2, the carried revision. The extra
            // step below skips the digit, and the loop's own step moves past it.
            out += values[text.at(i + 1).unicode() - '1'];
            ++i;
        } else {
            out += text.at(i);
        }
    }
    return out;
}

// Gives the result text for the record, or an empty string where the row has none. Downgrade has
// none either, although its class is a verdict.
QString outcomeRecordResult(const UnitAccount& account)
{
    const OutcomeWords& row = outcomeWords(account.outcome);
    if (!row.record)
        return QString();
    const QString result = QString::fromLatin1(row.record);
    // arg() warns when a text has no placeholder, hence the test. One call is enough because %1 is
    // the only placeholder in these texts: "write failed: %1" with the reason "no space" becomes
    // "write failed: no space".
    return result.contains(QLatin1String("%1")) ? result.arg(account.reason) : result;
}

// Working marks a unit that is still under way; every other class is a final word, and
// VerdictTally::add() relies on this to skip the steps in between.
bool isVerdict(VerdictClass verdict)
{
    return verdict != VerdictClass::Working;
}

// Differs and Fail are not refusals. The two classes named here also share one rank in
// VerdictTally::add().
bool isRefusal(VerdictClass verdict)
{
    return verdict == VerdictClass::NotThisProduct || verdict == VerdictClass::NotWritten;
}

// A problem without a row is answered with the row for None and so reads as no device; a new
// problem needs its row in the table.
const ListingWords& listingWords(ListingProblem problem)
{
    for (const ListingWords& row : listingTable)
        if (row.problem == problem)
            return row;
    return listingTable[0];
}

// Records a unit's verdict under its serial number, so that a unit seen several times in a session
// counts once. Which verdict stays depends on the ranks below, not on which came last.
void VerdictTally::add(const UnitAccount& account, VerdictClass verdict)
{
    if (!isVerdict(verdict))
        return;
    // A unit without a serial cannot be recognised again, so every call for one takes a new number
    // and counts separately. The '#' sets these keys apart from serials made of letters and
    // digits.
    const QString key =
        account.serial.isEmpty() ? QStringLiteral("#%1").arg(++m_anonymous) : account.serial;
    // A unit keeps its worst verdict of the session, in the order of the exit codes,
    // except that written and read back equal mends what went before (a unit verified in
    // this session that comes back current stays verified).
    const auto rank = [](VerdictClass v) {
        // There is no default branch, so a compiler that checks enum switches can point out a
        // class that was forgotten. Such a class would get rank 4, the same as Fail. Working has
        // no rank of its own because it was turned away above.
        switch (v) {
        case VerdictClass::AlreadyCurrent:
            return 0;
        case VerdictClass::Pass:
            return 1;
        case VerdictClass::NotThisProduct:
        case VerdictClass::NotWritten:
            return 2;
        case VerdictClass::Differs:
            return 3;
        case VerdictClass::Fail:
        case VerdictClass::Working:
            break;
        }
        return 4;
    };
    // Looked up before the insert, which may invalidate the iterator. The test against the end has
    // to come before value(), as there is nothing to read for a new key.
    const auto known = m_verdicts.constFind(key);
    // Traced for one unit: NotWritten (2), then Fail (4) gives Fail; AlreadyCurrent (0) does not
    // change it; Pass replaces it whatever its rank; AlreadyCurrent after that leaves Pass (1);
    // Differs (3) then takes over. On equal ranks the first stays, so NotThisProduct is not
    // replaced by NotWritten.
    if (verdict == VerdictClass::Pass || known == m_verdicts.constEnd() ||
        rank(verdict) > rank(known.value()))
        m_verdicts.insert(key, verdict);
}

// Counts something under a key of the caller's choice. Unlike add(), it applies no ranking and no
// isVerdict() test: the last verdict given for a key stands. The '*' keeps such a key from meeting
// a serial or a numbered unit.
void VerdictTally::addOther(const QString& key, VerdictClass verdict)
{
    m_verdicts.insert(QLatin1Char('*') + key, verdict);
}

// Counts the keys whose present verdict is this one, those from addOther() included. A unit that
// failed and was then verified adds one to Pass and nothing to Fail.
int VerdictTally::count(VerdictClass verdict) const
{
    int n = 0;
    for (const VerdictClass v : m_verdicts)
        n += v == verdict ? 1 : 0;
    return n;
}
