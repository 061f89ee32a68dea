/*
 * Decides whether a unit's firmware is written, needs a confirmation first, or is refused.
 * unitReading() reduces the device check's result to the fields that matter, and writeDecision()
 * takes them through ordered checks in which the first match wins: serial number, identity, state
 * of the flash, then revision. compareRevisions() supplies the order of the revisions, and the
 * reason in the decision can be turned into a sentence or a short name. Nothing is remembered
 * between calls, so the caller has to pass in a confirmation or an earlier failed write.
 */
#include "info/writerule.h"

#include <QVector>

namespace {

WriteDecision decide(WriteDecision::Kind kind, WriteReason reason)
{
    WriteDecision decision;
    decision.kind = kind;
    decision.reason = reason;
    return decision;
}

WriteDecision write(WriteReason reason)
{
    return decide(WriteDecision::Kind::Write, reason);
}

WriteDecision refuse(WriteReason reason)
{
    return decide(WriteDecision::Kind::Refuse, reason);
}

// Written when the user has confirmed it, else asked for.
WriteDecision confirm(WriteReason reason, bool confirmed)
{
    // A confirmation replaces the given reason, so a newer revision that is let through is
    // reported as Confirmed, not as Newer.
    return confirmed ? write(WriteReason::Confirmed) : decide(WriteDecision::Kind::Confirm, reason);
}

} // namespace

WriteDecision writeDecision(const UnitReading& unit, const WritePolicy& policy)
{
    if (!policy.serialFilter.isEmpty() &&
        unit.serial.compare(policy.serialFilter, Qt::CaseInsensitive) != 0)
        return refuse(WriteReason::NotTheSerial);
    // A blank identity hides the unit's product: only the user can vouch for it.
    if (unit.blank && !policy.blankAsked)
        return refuse(WriteReason::Blank);
    // A blank unit has no product type to compare, so it skips this check. A unit whose device
    // check was not valid arrives with type 0 and is refused here as long as carriedType is not 0.
    if (!unit.blank && unit.productType != policy.carriedType)
        return refuse(WriteReason::OtherProduct);

    // What the flash holds, as read now.
    switch (unit.firmware) {
    // Neither a confirmation nor flashKnownIncomplete gets past an unread flash.
    case FirmwareRead::Unread:
        return refuse(WriteReason::FirmwareUnreadable);
    case FirmwareRead::Erased:
        // No confirmation is asked for, as there is no firmware to lose. For a blank unit the
        // reason names the user's request instead of the empty flash.
        return write(unit.blank ? WriteReason::BlankAsked : WriteReason::Erased);
    case FirmwareRead::NoBlock:
        // After this program's own failed write a missing block is no sign of foreign firmware, so
        // the write is repeated without asking.
        if (unit.flashKnownIncomplete)
            return write(WriteReason::Incomplete);
        return confirm(WriteReason::FirmwareNotRecognised, policy.confirmed);
    case FirmwareRead::Block:
        break;
    }
    // Must come before the revision check: an incomplete flash can already show the carried
    // revision and would then be refused as SameRevision.
    if (unit.flashKnownIncomplete)
        return write(WriteReason::Incomplete);
    // This also holds for a blank unit: blankAsked alone does not overwrite another product's
    // firmware, a confirmation is needed as well.
    if (unit.firmwareType != policy.carriedType)
        return confirm(WriteReason::FirmwareNotRecognised, policy.confirmed);
    switch (compareRevisions(unit.revision, policy.carriedRevision)) {
    case -1:
        return write(unit.blank ? WriteReason::BlankAsked : WriteReason::Older);
    case 0:
        // "24.0" is not "24": only the very text is the carried revision.
        if (unit.revision != policy.carriedRevision)
            return confirm(WriteReason::RevisionNotComparable, policy.confirmed);
        return refuse(WriteReason::SameRevision);
    case 1:
        // newerAllowed counts in this case only; it does not stand in for a confirmation of
        // foreign firmware or of a revision that cannot be ordered.
        return confirm(WriteReason::Newer, policy.confirmed || policy.newerAllowed);
    default:
        return confirm(WriteReason::RevisionNotComparable, policy.confirmed);
    }
}

UnitReading unitReading(const DeviceInfo& unit)
{
    // flashKnownIncomplete cannot be derived from a DeviceInfo and stays false here; a caller that
    // knows of a failed write has to set it.
    UnitReading reading;
    reading.serial = unit.serial;
    reading.blank = unit.otp.blank;
    // 0 means no usable identity. The blank flag above is copied even when the device check is not
    // valid.
    reading.productType = unit.valid ? unit.otp.product.type : 0;
    reading.firmware = unit.firmwareRead;
    reading.firmwareType = unit.fw.product.type;
    reading.revision = unit.firmwareRead == FirmwareRead::Block ? unit.fw.revision : QString();
    return reading;
}

QString writeReasonWords(WriteReason reason)
{
    // QT_TRANSLATE_NOOP only marks the text for translation under the context "Reason". The
    // English text is returned, and translating it is left to the caller.
    switch (reason) {
    case WriteReason::None:
        return QString();
    case WriteReason::Older:
        return QStringLiteral(QT_TRANSLATE_NOOP("Reason", "it carries an older firmware revision"));
    case WriteReason::Erased:
        return QStringLiteral(QT_TRANSLATE_NOOP("Reason", "its flash holds no firmware"));
    case WriteReason::Incomplete:
        return QStringLiteral(
            QT_TRANSLATE_NOOP("Reason", "its firmware is known to be incomplete"));
    case WriteReason::Confirmed:
        return QStringLiteral(QT_TRANSLATE_NOOP("Reason", "the write was confirmed"));
    case WriteReason::BlankAsked:
        return QStringLiteral(
            QT_TRANSLATE_NOOP("Reason", "the write of a unit without identity was asked for"));
    case WriteReason::NotTheSerial:
        return QStringLiteral(
            QT_TRANSLATE_NOOP("Reason", "it is not the unit with the serial number asked for"));
    case WriteReason::Blank:
        return QStringLiteral(QT_TRANSLATE_NOOP("Reason", "its identity is blank"));
    case WriteReason::OtherProduct:
        return QStringLiteral(QT_TRANSLATE_NOOP("Reason", "it is another product"));
    case WriteReason::FirmwareUnreadable:
        return QStringLiteral(QT_TRANSLATE_NOOP(
            "Reason", "its firmware could not be read (disconnect and reconnect it in "
                      "DFU mode to read it again)"));
    case WriteReason::SameRevision:
        return QStringLiteral(
            QT_TRANSLATE_NOOP("Reason", "it carries this firmware revision already"));
    case WriteReason::Newer:
        return QStringLiteral(QT_TRANSLATE_NOOP("Reason", "it carries a newer firmware revision"));
    case WriteReason::RevisionNotComparable:
        return QStringLiteral(QT_TRANSLATE_NOOP(
            "Reason", "its firmware revision cannot be compared with the carried one"));
    case WriteReason::FirmwareNotRecognised:
        return QStringLiteral(
            QT_TRANSLATE_NOOP("Reason", "its flash holds firmware that is not this product's"));
    }
    // Reached only by a value outside the enumeration, since each reason has its own case.
    return QString();
}

QString writeReasonName(WriteReason reason)
{
    // These names are not marked for translation, so scripts can match them whatever the language.
    switch (reason) {
    case WriteReason::None:
        return QString();
    case WriteReason::Older:
        return QStringLiteral("older");
    case WriteReason::Erased:
        return QStringLiteral("erased flash");
    case WriteReason::Incomplete:
        return QStringLiteral("incomplete firmware");
    case WriteReason::Confirmed:
        return QStringLiteral("confirmed");
    case WriteReason::BlankAsked:
        return QStringLiteral("blank identity asked for");
    case WriteReason::NotTheSerial:
        return QStringLiteral("not the serial number asked for");
    case WriteReason::Blank:
        return QStringLiteral("blank identity");
    case WriteReason::OtherProduct:
        return QStringLiteral("other product");
    case WriteReason::FirmwareUnreadable:
        return QStringLiteral("firmware unreadable");
    case WriteReason::SameRevision:
        return QStringLiteral("same revision");
    case WriteReason::Newer:
        return QStringLiteral("newer revision");
    case WriteReason::RevisionNotComparable:
        return QStringLiteral("revision not comparable");
    case WriteReason::FirmwareNotRecognised:
        return QStringLiteral("firmware not recognised");
    }
    return QString();
}

int compareRevisions(const QString& unit, const QString& carried)
{
    // Tested before equality, so that two empty texts give 2 and a missing revision never passes
    // for the same one.
    if (unit.isEmpty() || carried.isEmpty())
        return 2;
    // Identical texts are equal even when they are not numbers: "beta" and "beta" give 0.
    if (unit == carried)
        return 0;
    // Only revisions made of numbers (dotted or not) can be ordered.
    const auto numbers = [](const QString& text, QVector<qulonglong>* out) {
        for (const QString& part : text.split(QLatin1Char('.'))) {
            // An empty part comes from texts such as "24." or "1..2", which are not ordered.
            if (part.isEmpty())
                return false;
            // The digits are checked by hand because toULongLong() ignores blanks around a number.
            for (const QChar c : part)
                if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                    return false;
            bool ok = false;
            out->append(part.toULongLong(&ok));
            // With digits only, the conversion fails when the number does not fit into 64 bits.
            if (!ok)
                return false;
        }
        return true;
    };
    QVector<qulonglong> u;
    QVector<qulonglong> c;
    if (!numbers(unit, &u) || !numbers(carried, &c))
        return 2;
    // The shorter list is filled with zeros: "24" against "24.0.1" becomes 24, 0, 0 against 24, 0,
    // 1 and gives -1.
    while (u.size() < c.size())
        u.append(0);
    while (c.size() < u.size())
        c.append(0);
    // The first difference decides, compared as numbers: "1.10" is newer than "1.9" because 10 is
    // above 9, while a text comparison would say the opposite.
    for (int i = 0; i < u.size(); ++i)
        if (u[i] != c[i])
            return u[i] < c[i] ? -1 : 1;
    // Also reached by different spellings of one number, such as "24" and "24.0"; writeDecision()
    // therefore compares the texts once more.
    return 0;
}

bool isUnitSerial(const QString& text)
{
    if (text.isEmpty())
        return false;
    // Both letter cases pass, but a "0x" prefix, blanks or separators do not. The length is not
    // limited.
    for (const QChar c : text) {
        const bool hex = (c >= QLatin1Char('0') && c <= QLatin1Char('9')) ||
                         (c >= QLatin1Char('a') && c <= QLatin1Char('f')) ||
                         (c >= QLatin1Char('A') && c <= QLatin1Char('F'));
        if (!hex)
            return false;
    }
    return true;
}
