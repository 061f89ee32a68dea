/*
 * Carries each signal about a unit from the flow and the worker into a call on UnitAccounts, and
 * turns a finished outcome into a record line. The flow reports what a unit turned out to be and
 * how its read-back went; the worker reports listing problems, unreadable units and the course of
 * a write. Both streams meet in the same accounts object, which is the only state they share here.
 * The record line joins the outcome's own fields with the version, image digest and station name
 * of the running program.
 */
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
#include <QFile>

// Passing accounts as the context object makes each lambda run in the accounts' thread and drops
// the connection when the accounts are destroyed. The flow's connectedDevice is read when the
// lambda runs, not captured when the connection is made.
void connectAccounts(SM_A* worker, SM_B* flow, UnitAccounts* accounts)
{
    // The flow's word on the unit.
    QObject::connect(flow, &SM_B::sig_DeviceConnected, accounts,
                     [flow, accounts] { accounts->unitAnnounced(flow->connectedDevice); });
    QObject::connect(flow->B1, &QState::entered, accounts, [accounts] { accounts->unitGone(); });
    QObject::connect(flow->B2, &QState::entered, accounts,
                     [accounts] { accounts->unitJudged(UnitOutcome::Upgradable); });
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
                         // The problem travels as a plain int, so the numbers the worker emits
                         // must match the values of ListingProblem for this cast to name the right
                         // one.
                         qInfo() << "Listing problem" << problem << detail;
                         accounts->listingProblem(static_cast<ListingProblem>(problem), detail);
                     });
    QObject::connect(worker, &SM_A::sig_DeviceError, accounts,
                     [accounts](const QString& words) { accounts->identityUnreadable(words); });
    QObject::connect(worker, &SM_A::sig_RequestDropped, accounts, [accounts] {
        // QT_TRANSLATE_NOOP only marks the words for the translation files under the context
        // "Reason"; the account receives the untranslated text.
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
    // Program, image and station do not come from the outcome line: they describe the running
    // program, and the caller supplies the digest.
    entry.program = QStringLiteral(KELVARO_VERSION);
    entry.image = imageDigest;
    entry.station = bench::name;
    return entry;
}

QString carriedImageDigest()
{
    // The digest covers the file in the working directory, so that file must exist before this is
    // called. A failed open or a read error gives an empty string, while an empty file still gives
    // a digest.
    QFile image(workdir::path(workdir::firmwareBin));
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!image.open(QIODevice::ReadOnly) || !hash.addData(&image))
        return QString();
    // Twelve hex digits stand for the first 6 of the digest's 32 bytes.
    return QString::fromLatin1(hash.result().toHex().left(12));
}
