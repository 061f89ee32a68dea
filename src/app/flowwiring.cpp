#include "app/flowwiring.h"

#include "app/runmode.h"

#include "base/workdir.h"
#include "device/discovery.h"
#include "flow/sm_b.h"
#include "flow/unitaccount.h"
#include "log/unitrecord.h"
#include "worker/sm_a.h"

#include <QCryptographicHash>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>

void connectAccounts(SM_A* worker, SM_B* flow, UnitAccounts* accounts)
{
    // The flow's word on the unit.
    QObject::connect(flow, &SM_B::sig_DeviceConnected, accounts,
                     [flow, accounts] { accounts->unitAnnounced(flow->connectedDevice); });
    QObject::connect(flow->B1, &QState::entered, accounts, [accounts] { accounts->unitGone(); });
    accounts->writeDecisionNow = [flow] { return flow->writeDecisionNow(); };
    // Offered as the write rule says: written, or written after a confirmation.
    QObject::connect(flow->B2, &QState::entered, accounts, [flow, accounts] {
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
    QObject::connect(flow->B15, &QState::entered, accounts, [flow, accounts] {
        accounts->unitJudged(UnitOutcome::NotWritten,
                             writeReasonWords(flow->writeDecisionNow().reason));
    });
    QObject::connect(flow, &SM_B::sig_UnitChanged, accounts, [accounts](const QString& product) {
        accounts->unitJudged(
            UnitOutcome::ChangedAfterWrite,
            QStringLiteral("the unit changed after the write (it now reads as a %1)").arg(product));
    });
    QObject::connect(flow->B4, &QState::entered, accounts,
                     [accounts] { accounts->unitJudged(UnitOutcome::Verifying); });
    QObject::connect(flow->B8, &QState::entered, accounts,
                     [accounts] { accounts->unitJudged(UnitOutcome::OtherProduct); });
    QObject::connect(flow->B9, &QState::entered, accounts,
                     [accounts] { accounts->unitJudged(UnitOutcome::Blank); });
    QObject::connect(flow, &SM_B::sig_FwMatches, accounts,
                     [accounts] { accounts->readBack(true); });
    QObject::connect(flow, &SM_B::sig_FwDiffers, accounts,
                     [accounts] { accounts->readBack(false); });
    QObject::connect(flow, &SM_B::sig_ReadBackFailed, accounts,
                     [accounts](const QString& reason) { accounts->readBackFailed(reason); });
    QObject::connect(flow, &SM_B::sig_WriteFailed, accounts,
                     [accounts](const QString& reason) { accounts->writeFailedOnReturn(reason); });
    QObject::connect(flow, &SM_B::sig_RestartWaitElapsed, accounts,
                     [accounts] { accounts->restartWaitElapsed(); });

    // What the worker itself knows: listing problems, unreadable units, the write
    // from its start to its verdict (also after a halt or a close).
    QObject::connect(worker, &SM_A::sig_ListingProblem, accounts,
                     [accounts](int problem, const QString& detail) {
                         qInfo() << "Listing problem" << problem << detail;
                         accounts->listingProblem(static_cast<ListingProblem>(problem), detail);
                     });
    QObject::connect(worker, &SM_A::sig_IdentityUnreadable, accounts,
                     [accounts](const QString& serial, const QString& words) {
                         accounts->identityUnreadable(serial, words);
                     });
    QObject::connect(worker, &SM_A::sig_ListedSerials, accounts,
                     [accounts](const QStringList& serials) { accounts->unitsListed(serials); });
    QObject::connect(worker, &SM_A::sig_RequestDropped, accounts, [accounts] {
        accounts->writeRefused(
            QStringLiteral(QT_TRANSLATE_NOOP("Reason", "the unit changed before the request was "
                                                       "carried out")));
    });
    QObject::connect(worker, &SM_A::sig_WriteRefused, accounts, [accounts](const QString& reason) {
        qInfo().noquote() << "Write refused:" << reason;
        accounts->writeRefused(reason);
    });
    QObject::connect(worker, &SM_A::sig_NoDevConn, accounts,
                     [accounts] { accounts->workerLostUnit(); });
    QObject::connect(worker, &SM_A::sig_FwDownloading, accounts,
                     [accounts] { accounts->writeStarted(); });
    QObject::connect(worker, &SM_A::sig_FwWriteEnded, accounts,
                     [accounts](const QString& failure) { accounts->writeEnded(failure); });
}

UnitRecordEntry recordEntry(const OutcomeLine& line, const QString& imageDigest)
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
    entry.station = bench::name;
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

WriteNote writeNoteFor(const UnitAccount& unit, const QString& recordPath,
                       const QString& imageDigest)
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
    if (!recordPath.isEmpty()) {
        UnitRecordEntry entry;
        entry.serial = unit.serial;
        entry.product = unit.product;
        entry.revisionBefore = unit.revisionBefore;
        entry.result = QStringLiteral("not verified: the program ended during the write");
        entry.program = QStringLiteral(KELVARO_VERSION);
        entry.image = imageDigest;
        // The time comes first; the handler writes it, into a directory made now.
        QDir().mkpath(QFileInfo(recordPath).absolutePath());
        note.recordPath = QFile::encodeName(recordPath);
        note.recordHeader = (UnitRecord::header() + QLatin1Char('\n')).toUtf8();
        const QString line = UnitRecord::line(entry);
        note.recordRest = (line.mid(line.indexOf(QLatin1Char('\t'))) + QLatin1Char('\n')).toUtf8();
    }
    // The simulator reads the image while it writes.
    note.keepDirectory = simulator::use;
    return note;
}
