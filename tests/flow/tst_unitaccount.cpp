/*
 * Feeds short sequences of events into UnitAccounts and checks what it then shows, records and
 * signals. feed() turns each word of an event string into the calls that the flow machine or the
 * worker would make, so a table row reads as a small story such as "older write written back
 * match". The data functions supply these rows, and the paired test functions build a fresh
 * UnitAccounts for each row, collect its signals in a list and compare that list, or the final
 * view, with the expectation. Order within a string matters, because the same call can lead to a
 * different verdict after an earlier write. Separate tables cover the static text and revision
 * helpers and the VerdictTally.
 */
#include "flow/outcomes.h"
#include "flow/unitaccount.h"

#include <QtTest>

namespace {

// Two units are enough for these tables: serial1 is the unit under test, and serial2 is the one
// that takes its place. Whether a later event carries the same serial decides if a pending
// verification or a refusal still applies to the unit at hand.
const QString serial1 = QStringLiteral("3276357E3036");
const QString serial2 = QStringLiteral("3574364C3034");

// Builds a reading as if taken from a device. A blank unit loses its validity, its fwRevision and
// its OTP product type, but fw.revision and deviceType stay filled. That is why the row for a
// blank unit can still expect "status_blank(19)": the 19 can come only from fw.revision here.
DeviceInfo unit(const QString& serial, uint8_t type, const QString& revision, bool blank = false)
{
    DeviceInfo info;
    info.valid = !blank;
    info.serial = serial;
    info.fwRevision = blank ? QString() : revision;
    info.otp.blank = blank;
    // The type is set in three places, and blank changes just this one. With type 30 and blank
    // set, otp.product.type is 0xFF while deviceType and fw.product.type are still 30.
    info.otp.product.type = blank ? 0xFF : type;
    info.deviceType = type;
    info.fw.product.type = type;
    info.fw.revision = revision;
    return info;
}

// Feeds the accounts one event per word, as the flow machine and the worker
// report them.
void feed(UnitAccounts& accounts, const QString& events)
{
    // Words are applied strictly from left to right, and nothing is reset between calls, so a test
    // may call feed() several times on one object to continue its story. Empty parts are skipped,
    // so doubled spaces do no harm.
    for (const QString& word : events.split(' ', Qt::SkipEmptyParts)) {
        if (word == "older") {
            // An announcement comes first and the judgement follows, since unitJudged() carries no
            // serial and can refer only to the unit announced before it. The judgement is handed
            // in here, not worked out by the accounts, so revision and outcome must be kept in
            // step by hand.
            accounts.unitAnnounced(unit(serial1, 30, "19"));
            accounts.unitJudged(UnitOutcome::Upgradable);
        } else if (word == "newer") {
            accounts.unitAnnounced(unit(serial1, 30, "25"));
            accounts.unitJudged(UnitOutcome::Downgrade); // as the write rule judges it
        } else if (word == "same") {
            accounts.unitAnnounced(unit(serial1, 30, "24"));
            accounts.unitJudged(UnitOutcome::Verifying);
        } else if (word == "blank") {
            accounts.unitAnnounced(unit(serial1, 30, "19", true));
            accounts.unitJudged(UnitOutcome::Blank);
        } else if (word == "other") {
            accounts.unitAnnounced(unit(serial2, 36, "12"));
            accounts.unitJudged(UnitOutcome::OtherProduct);
        } else if (word == "another") {
            // Unlike "other", this second unit is of the same product, type 30, and already has
            // revision 24. It serves the rows where a different but acceptable unit appears while
            // the first is still owed its verification.
            accounts.unitAnnounced(unit(serial2, 30, "24"));
            accounts.unitJudged(UnitOutcome::Verifying);
        } else if (word == "back") {
            // The calls are the same as for "same"; the separate word only makes the rows
            // readable. The difference in result comes from history: "same match" ends as already
            // current, while "older write written back match" ends as verified.
            accounts.unitAnnounced(unit(serial1, 30, "24"));
            accounts.unitJudged(UnitOutcome::Verifying);
        } else if (word == "blankback") {
            // The OTP is still blank after the write, yet the unit is judged Verifying and not
            // Blank, because this return follows a write made on request. The row that uses it
            // expects a plain "verified" at the end.
            accounts.unitAnnounced(unit(serial1, 30, "24", true));
            accounts.unitJudged(UnitOutcome::Verifying);
        } else if (word == "wrongback") {
            // No judgement follows this announcement. The failure report takes its place, and the
            // unit is then offered the write again with revision 19 still on it.
            accounts.unitAnnounced(unit(serial1, 30, "19"));
            accounts.writeFailedOnReturn(
                "the unit came back with firmware revision \"19\" instead of \"24\"");
        } else if (word == "gone") {
            // Here the unit leaves the flow. This is a different event from "nolist", which
            // reports an empty listing, and from "lost", which comes from the worker; the tables
            // rely on the three having different effects on a sentence that is still shown.
            accounts.unitGone();
        } else if (word == "unreadable") {
            // No announcement comes before this call, as there is no reading to announce. The
            // serial is therefore passed along, so that sentence and record can still name the
            // unit.
            accounts.identityUnreadable(serial1, "dfu-util: Error during upload");
        } else if (word == "lost") {
            accounts.workerLostUnit();
        } else if (word == "write") {
            accounts.writeStarted();
        } else if (word == "written") {
            // A null string means that the write ended well; a reason in its place makes it a
            // failure. Success leads to a restart and the record "written, not yet verified", not
            // yet to a verdict on the content.
            accounts.writeEnded(QString());
        } else if (word == "writefail") {
            accounts.writeEnded("Failed to write whole chunk: -1 of 2048 bytes");
        } else if (word == "pulled") { // the worker's words: the tool's, and the listing after
            accounts.writeEnded("Error during download get_status; the unit was not listed after "
                                "the run");
        } else if (word == "flowpulled") { // the flow's copy, before the worker's verdict
            // Carries the same words as "pulled" but arrives by the other route. Rows that feed
            // both expect one record, so the text of the two must stay alike if either is edited.
            accounts.writeFailedOnReturn("Error during download get_status; the unit was not "
                                         "listed after the run");
        } else if (word == "pulledread") {
            // The exit code 74 appears in "readfail" too, so it cannot tell the two causes apart.
            // What differs is the rest of the text: a missing device here, a full disk there.
            accounts.readBackFailed("the DFU tool exited with code 74: dfuse_upload: "
                                    "libusb_control_transfer returned -4 (LIBUSB_ERROR_NO_DEVICE)");
        } else if (word == "nolist") {
            accounts.unitsListed({});
        } else if (word == "listed") {
            // The unit is on the bus but has not been read again. This is the state between "gone"
            // and a new announcement, in which a refusal must still be shown with its serial.
            accounts.unitsListed({serial1});
        } else if (word == "damagedback") { // back after a pull: its info block already new
            // These calls equal those of "back": by its info block alone the unit looks like a
            // finished one with revision 24. Only the earlier "pulled" lets the accounts call it
            // damaged once the read-back differs.
            accounts.unitAnnounced(unit(serial1, 30, "24"));
            accounts.unitJudged(UnitOutcome::Verifying);
        } else if (word == "erasedback") { // back after a pull during the erase
            accounts.unitAnnounced(unit(serial1, 30, ""));
            accounts.unitJudged(UnitOutcome::Upgradable);
        } else if (word == "unknowntype") {
            // Type 0 has no product name to show, which is what leads to "a unit of unknown type"
            // in the expected sentence, where type 36 gives "a K7 unit".
            accounts.unitAnnounced(unit(serial2, 0, "12"));
            accounts.unitJudged(UnitOutcome::OtherProduct);
        } else if (word == "flowfail") { // the flow's copy of the same verdict
            accounts.writeFailedOnReturn("Failed to write whole chunk: -1 of 2048 bytes");
        } else if (word == "wait") {
            // Time is an event here like the others, so the rows need no timer and no real waiting
            // to get past the restart limit.
            accounts.restartWaitElapsed();
        } else if (word == "match") {
            accounts.readBack(true);
        } else if (word == "differ") {
            accounts.readBack(false);
        } else if (word == "readfail") {
            accounts.readBackFailed("the DFU tool exited with code 74: Cannot write to file: No "
                                    "space left on device");
        } else if (word == "refused") {
            accounts.writeRefused("the unit changed before the request was carried out");
        } else if (word == "twounits") {
            // Both serials go into the detail text of the problem. The accounts must not take the
            // listing as a departure of the written unit, which may be one of the two.
            accounts.listingProblem(ListingProblem::MultipleUnits, serial1 + ", " + serial2);
        } else if (word == "noserial") {
            accounts.listingProblem(ListingProblem::UnusableSerial,
                                    "Found DFU: [0483:df11] ver=2200, serial=\"UNKNOWN\"");
        } else if (word == "denied") {
            accounts.listingProblem(ListingProblem::AccessDenied,
                                    "Cannot open DFU device 0483:df11 found on devnum 9");
        } else if (word == "foreign") {
            // The serial in this line is the same as serial1, on a device with another vendor and
            // product id. The row expects "-" as the view's serial, so the device must not be
            // taken for the known unit just because the serial matches.
            accounts.listingProblem(
                ListingProblem::ForeignDevice,
                "Found DFU: [1d50:6017] ver=2200, devnum=7, cfg=1, intf=0, path=\"1-4\", alt=0, "
                "name=\"@Device Feature/0xFFFF0000/01*004 e\", serial=\"3276357E3036\"");
        } else if (word == "clear") {
            // Withdraws the problem reported earlier. What the view then shows has to come from
            // the unit's own account, which must have outlived the problem.
            accounts.listingProblem(ListingProblem::None, QString());
        } else if (word == "halt") {
            // The flag tells whether a write is still running at the halt. With false the view
            // says halted at once; with true it speaks of the write being finished until
            // "haltdone" arrives.
            accounts.halt(false);
        } else if (word == "haltwrite") {
            accounts.halt(true);
        } else if (word == "haltdone") {
            accounts.haltCompleted();
        } else if (word == "quitwrite") {
            accounts.ending(true);
        } else {
            // A misspelt word must fail the row and not pass as an event without effect. QFAIL
            // returns from feed() only, so the calling test still goes on to its comparisons after
            // the failure has been noted.
            QFAIL(qPrintable("unknown event " + word));
        }
    }
}

// Keeps the ids in their order and drops the arguments. The first table can thus check which
// sentences are said without repeating their text, which the second table compares in full.
QStringList sentenceIds(const UnitView& view)
{
    QStringList ids;
    for (const UnitView::Sentence& sentence : view.status)
        ids << sentence.id;
    return ids;
}

} // namespace

// Qt Test runs the private slots as tests and pairs each one with the slot of the same name ending
// in "_data", which it calls first to fill the table. A rename has to change both, or the test
// runs without its rows.
class TestUnitAccount : public QObject
{
    Q_OBJECT

private slots:
    void eventsGiveOneAccount_data();
    void eventsGiveOneAccount();
    void sentencesNameTheirUnitAndLeaveWithIt_data();
    void sentencesNameTheirUnitAndLeaveWithIt();
    void failureReasonsAreSaidInPlainWords_data();
    void failureReasonsAreSaidInPlainWords();
    void revisionsAreOrderedOnlyWhenTheyAreNumbers_data();
    void revisionsAreOrderedOnlyWhenTheyAreNumbers();
    void aWriteThatEndsAfterTheHaltIsToldAtTheEnd();
    void everyJudgementAndVerdictIsSignalledInOrder_data();
    void everyJudgementAndVerdictIsSignalledInOrder();
    void eachUnitCountsWithItsWorstVerdict_data();
    void eachUnitCountsWithItsWorstVerdict();
};

// Fills the table for the state after a whole sequence. Values in a row are matched to the columns
// by position and type, and the test fetches them by column name, so a column added here needs a
// value in every row and a QFETCH below.
void TestUnitAccount::eventsGiveOneAccount_data()
{
    QTest::addColumn<QString>("events");
    QTest::addColumn<QStringList>("status"); // sentence ids, in order
    // "-" is the expected serial when the view names no unit, for example with nothing connected
    // or after a halt without a write.
    QTest::addColumn<QString>("serial");
    QTest::addColumn<bool>("button");
    // Records pile up and are not withdrawn. A story that ends in "verified" still lists the
    // earlier "written, not yet verified", so each row gives the whole history and not just the
    // last result.
    QTest::addColumn<QStringList>("records"); // results, in order

    const QStringList none;
    QTest::newRow("nothing connected shows the cable hint")
        << "" << QStringList{"status_noDev"} << "-" << false << none;
    QTest::newRow("an older unit is offered the write")
        << "older" << QStringList{"status_devRev"} << serial1 << true << none;
    QTest::newRow("a newer unit is offered a downgrade, said as such")
        << "newer" << QStringList{"status_downgrade"} << serial1 << true << none;
    // The record is made by the departure: "older" alone yields none. The unit was offered a write
    // and left without one, which must leave a trace even though the screen is back to the cable
    // hint.
    QTest::newRow("an older unit that leaves unwritten is recorded as not written")
        << "older gone" << QStringList{"status_noDev"} << "-" << false
        << QStringList{"not written"};
    // A matching read-back with no write before it gives "already current". The next row reaches
    // the same sentence but records "verified", because there a write was waiting for its proof.
    QTest::newRow("a current unit verified is already current, and done")
        << "same match" << QStringList{"status_devRev"} << serial1 << false
        << QStringList{"already current"};
    QTest::newRow("a written unit read back equal is verified")
        << "older write written gone back match" << QStringList{"status_devRev"} << serial1 << false
        << QStringList{"written, not yet verified", "verified"};
    QTest::newRow("while it restarts the program says so and offers nothing")
        << "older write written" << QStringList{"status_restarting"} << serial1 << false
        << QStringList{"written, not yet verified"};
    QTest::newRow("past the restart wait it is written, not failed")
        << "older write written wait" << QStringList{"status_writtenNotVerified"} << serial1
        << false << QStringList{"written, not yet verified"};
    // The elapsed wait closes nothing for good. The account still remembers the write, so a return
    // afterwards is verified as usual and not taken for a unit that was current from the start.
    QTest::newRow("a late return after the wait is still verified")
        << "older write written wait back match" << QStringList{"status_devRev"} << serial1 << false
        << QStringList{"written, not yet verified", "verified"};
    QTest::newRow("a blank unit is refused and offers nothing")
        << "blank" << QStringList{"status_blank"} << serial1 << false
        << QStringList{"refused: blank identity"};
    QTest::newRow("a blank unit written on request is verified when it is back")
        << "blank write written blankback match" << QStringList{"status_devRev"} << serial1 << false
        << QStringList{"refused: blank identity", "written, not yet verified", "verified"};
    QTest::newRow("another product is refused with its reason")
        << "other" << QStringList{"status_otherProduct"} << serial2 << false
        << QStringList{"refused: other product"};
    // After a read-back that differs, another write is the remedy, so the button is on. A
    // read-back that could not be made, two rows further down, says nothing about the content, and
    // there the button stays off.
    QTest::newRow("bytes that differ are FW differs, with the button")
        << "older write written back differ" << QStringList{"status_differs"} << serial1 << true
        << QStringList{"written, not yet verified", "differs"};
    QTest::newRow("unplugged after FW differs, nothing about it stays")
        << "older write written back differ gone" << QStringList{"status_noDev"} << "-" << false
        << QStringList{"written, not yet verified", "differs"};
    QTest::newRow("a read-back that fails is not FW differs")
        << "older write written back readfail" << QStringList{"status_readBackFailedDiskFull"}
        << serial1 << false
        << QStringList{"written, not yet verified", "read-back failed: the working "
                                                    "folder has no room for it (is the "
                                                    "disk full?)"};
    QTest::newRow("unplugged after a failed read-back, nothing about it stays")
        << "same readfail gone" << QStringList{"status_noDev"} << "-" << false
        << QStringList{"read-back failed: the working folder has no room for it (is the disk "
                       "full?)"};
    // The worker and the flow both report this one failure. Just one record is expected, so the
    // second report must be recognised as a copy of the first.
    QTest::newRow("a failed write is said in plain words and offered again")
        << "older write writefail flowfail" << QStringList{"status_writeFailed"} << serial1 << true
        << QStringList{"write failed: the unit could not write its flash memory"};
    QTest::newRow("unplugged after a failed write, nothing about it stays")
        << "older write writefail gone" << QStringList{"status_noDev"} << "-" << false
        << QStringList{"write failed: the unit could not write its flash memory"};
    // The success of the write was recorded before the unit returned, and that line stays. The
    // failure is added as a second record, so both "written, not yet verified" and "write failed"
    // are expected.
    QTest::newRow("back with the old revision is a failed write, recorded with what was read")
        << "older write written wrongback" << QStringList{"status_writeFailed"} << serial1 << true
        << QStringList{"written, not yet verified",
                       "write failed: the unit came back with firmware revision \"19\" instead "
                       "of \"24\""};
    // Two accounts are alive at once. The view belongs to serial2, which is present, while a
    // second sentence recalls the written unit; its verification must not be credited to the unit
    // that happens to be connected.
    QTest::newRow("another unit during the restart gets its own account; the written one waits")
        << "older write written gone another match"
        << QStringList{"status_devRev", "status_pendingVerify"} << serial2 << false
        << QStringList{"written, not yet verified", "already current"};
    // Continues the previous story. When serial1 returns, its read-back gives "verified" and not
    // "already current", which shows that its debt survived the other unit's visit, and no pending
    // sentence is left.
    QTest::newRow("the written unit back after the other one is verified and owed nothing")
        << "older write written another match gone back match" << QStringList{"status_devRev"}
        << serial1 << false
        << QStringList{"written, not yet verified", "already current", "verified"};
    // The problem comes first and the unit's own state second. The restart is still under way, so
    // the serial remains that of the written unit and no further record is made.
    QTest::newRow("two units while the written one restarts: both said, nothing failed")
        << "older write written twounits"
        << QStringList{"status_multipleUnits", "status_restarting"} << serial1 << false
        << QStringList{"written, not yet verified"};
    QTest::newRow("two units after the wait: the problem and the unit owed its verification")
        << "older write written wait twounits clear" << QStringList{"status_writtenNotVerified"}
        << serial1 << false << QStringList{"written, not yet verified"};
    QTest::newRow("an unreadable unit is named by the serial its listing gave")
        << "older gone unreadable" << QStringList{"status_identityUnreadable"} << serial1 << false
        << QStringList{"not written", "refused: identity unreadable"};
    QTest::newRow("an unreadable unit's sentence ends when the worker forgets it")
        << "unreadable lost" << QStringList{"status_noDev"} << "-" << false
        << QStringList{"refused: identity unreadable"};
    QTest::newRow("a unit without a usable serial is said, not taken for no unit")
        << "noserial" << QStringList{"status_unusableSerial"} << "-" << false << none;
    QTest::newRow("no permission names the device")
        << "denied" << QStringList{"status_accessDenied"} << "-" << false << none;
    QTest::newRow("a refused write is recorded with its reason")
        << "older refused" << QStringList{"status_writeRefused"} << serial1 << false
        << QStringList{"refused: the unit changed before the request was carried out"};
    // The new unit has another serial, so the refusal no longer appears among the sentences and is
    // kept in the records alone. In the next row the serial is the same, and there the refusal is
    // shown in front of the new reading.
    QTest::newRow("a refused write is still said once the changed unit is read afresh")
        << "older refused gone other" << QStringList{"status_otherProduct"} << serial2 << false
        << QStringList{"refused: the unit changed before the request was carried out",
                       "refused: other product"};
    QTest::newRow("a refusal on a unit whose serial stayed is said beside its new reading")
        << "older refused gone blank" << QStringList{"status_writeRefused", "status_blank"}
        << serial1 << false
        << QStringList{"refused: the unit changed before the request was carried out",
                       "refused: blank identity"};
    // The halt drops the connected unit from view without recording it as "not written", in
    // contrast to a unit that is unplugged.
    QTest::newRow("a halt without a write says halted")
        << "older halt" << QStringList{"status_halted"} << "-" << false << none;
    QTest::newRow("a halt during a write says the write is being finished")
        << "older write haltwrite" << QStringList{"status_finishingWrite"} << serial1 << false
        << none;
    // The end of the write and the completion of the halt are two events. The record comes from
    // "written", and "haltdone" turns the sentence from finishing into the final result; no
    // read-back follows any more, so the unit stays unverified.
    QTest::newRow("a write that ends well after the halt: written, not verified")
        << "older write haltwrite written haltdone" << QStringList{"status_haltedAfterWrite"}
        << serial1 << false << QStringList{"written, not yet verified"};
    QTest::newRow("a write that fails after the halt is said and recorded as failed")
        << "older write haltwrite writefail haltdone" << QStringList{"status_haltedWriteFailed"}
        << serial1 << false
        << QStringList{"write failed: the unit could not write its flash memory"};
    // The closing sentence stays even after the write has ended, where otherwise the restart would
    // be announced. The record is made all the same, so the result is not lost when the program
    // ends.
    QTest::newRow("a close during a write says the program ends after it")
        << "older write quitwrite written" << QStringList{"status_finishingWriteQuit"} << serial1
        << false << QStringList{"written, not yet verified"};
}

void TestUnitAccount::eventsGiveOneAccount()
{
    QFETCH(QString, events);
    QFETCH(QStringList, status);
    QFETCH(QString, serial);
    QFETCH(bool, button);
    QFETCH(QStringList, records);

    // The revisions used by feed() are chosen around the 24 given here: 19 is older, 25 is newer.
    // "K30" is the product name that returns as an argument in the sentence about another product.
    UnitAccounts accounts(QStringLiteral("24"), QStringLiteral("K30"));
    QStringList recorded;
    // Connected before the first event, since records are sent once and cannot be asked for later.
    // Sender and receiver live in one thread, so the list is complete as soon as feed() returns.
    connect(&accounts, &UnitAccounts::outcome, this,
            [&recorded](const OutcomeLine& line) { recorded << line.result; });
    feed(accounts, events);

    // The view is taken once, after the last event, so states in between are not compared here.
    // The recorded list is what covers the way there. A failed comparison ends the row, so later
    // ones in it are not reached.
    const UnitView view = accounts.view();
    QCOMPARE(sentenceIds(view), status);
    QCOMPARE(view.serial, serial);
    QCOMPARE(view.buttonEnabled, button);
    QCOMPARE(recorded, records);
}

// The whole sentence (id and arguments, as "id(arg|arg)") and every record line
// ("serial result") after an event sequence.
void TestUnitAccount::sentencesNameTheirUnitAndLeaveWithIt_data()
{
    QTest::addColumn<QString>("events");
    QTest::addColumn<QStringList>("status");
    QTest::addColumn<QString>("serial");
    QTest::addColumn<bool>("button");
    QTest::addColumn<QStringList>("records");

    const QString s1 = serial1;
    // Every record in this table starts with the serial, as the lambda in the test puts it there.
    // The tool's own words about get_status do not appear: the record holds the plain sentence
    // that was derived from them.
    const QString pulled = s1 + " write failed: the unit was disconnected during the write: its "
                                "firmware is incomplete";
    QTest::newRow("a pull during the write is told as a disconnection, naming the unit")
        << "older write pulled" << QStringList{"status_disconnectedDuringWrite(" + s1 + ")"} << s1
        << false << QStringList{pulled};
    // The same two reports as in the failed write above, but in reverse order. The result has to
    // be the same in either order, with one sentence and one record.
    QTest::newRow("the flow's word on the failure, first, tells the disconnection too")
        << "older write flowpulled pulled"
        << QStringList{"status_disconnectedDuringWrite(" + s1 + ")"} << s1 << false
        << QStringList{pulled};
    // An empty listing is what one expects after a pull, so it must not wipe the warning about
    // incomplete firmware. The sentence about a refusal, further down, does end with such a
    // listing.
    QTest::newRow("the disconnection stays once the worker no longer lists the unit")
        << "older write pulled gone nolist"
        << QStringList{"status_disconnectedDuringWrite(" + s1 + ")"} << s1 << false
        << QStringList{pulled};
    QTest::newRow("another unit announced ends the disconnection's sentence")
        << "older write pulled gone other" << QStringList{"status_otherProduct(a K7 unit|K30)"}
        << serial2 << false << QStringList{pulled, serial2 + " refused: other product"};
    // Sentence and record differ on purpose in this expectation: the person is told that the unit
    // is damaged, while the record keeps the bare finding "differs".
    QTest::newRow("the pulled unit back with its new info block is damaged, not differing")
        << "older write pulled gone damagedback differ" << QStringList{"status_damaged(" + s1 + ")"}
        << s1 << true << QStringList{pulled, s1 + " differs"};
    // The judgement handed in is Upgradable, which for "older" leads to the ordinary revision
    // sentence. The remembered pull overrides that, and no new record is made because nothing new
    // has been found out.
    QTest::newRow("the pulled unit back half-erased is offered the write as damaged")
        << "older write pulled gone erasedback" << QStringList{"status_damaged(" + s1 + ")"} << s1
        << true << QStringList{pulled};
    // A complete write and an equal read-back end the damaged state. The sentence is again the
    // ordinary one, with the product and revision 24 as its arguments, and all four results remain
    // on record.
    QTest::newRow("the damaged unit written again and read back equal is verified")
        << "older write pulled gone damagedback differ write written gone back match"
        << QStringList{"status_devRev(a K30 unit|24)"} << s1 << false
        << QStringList{pulled, s1 + " differs", s1 + " written, not yet verified",
                       s1 + " verified"};
    // A failed read-back does not settle the write it was meant to prove. The second return can
    // therefore still give "verified"; had the debt been dropped, the result would be "already
    // current".
    QTest::newRow("a retried read-back that matches records verified")
        << "older write written gone back pulledread gone back match"
        << QStringList{"status_devRev(a K30 unit|24)"} << s1 << false
        << QStringList{s1 + " written, not yet verified",
                       s1 + " read-back failed: the unit was disconnected during the read-back",
                       s1 + " verified"};
    QTest::newRow("a pull during the read-back names the unit")
        << "older write written gone back pulledread"
        << QStringList{"status_disconnectedDuringRead(" + s1 + ")"} << s1 << false
        << QStringList{s1 + " written, not yet verified",
                       s1 + " read-back failed: the unit was disconnected during the read-back"};
    QTest::newRow("a refusal leaves with its unit")
        << "older refused gone nolist" << QStringList{"status_noDev"} << "-" << false
        << QStringList{s1 + " refused: the unit changed before the request was carried out"};
    // The listing still has serial1, so its refusal stays on screen, with the serial and the
    // reason as arguments. Compare the row above, where an empty listing ends it.
    QTest::newRow("a refusal names its unit while it is read afresh")
        << "older refused gone listed"
        << QStringList{"status_writeRefused(" + s1 +
                       "|the unit changed before the request was carried out)"}
        << s1 << false
        << QStringList{s1 + " refused: the unit changed before the request was carried out"};
    QTest::newRow("an unreadable unit is named, in the sentence and the record")
        << "unreadable" << QStringList{"status_identityUnreadable(" + s1 + ")"} << s1 << false
        << QStringList{s1 + " refused: identity unreadable"};
    QTest::newRow("an unreadable unit's sentence leaves when the listing no longer has it")
        << "unreadable nolist" << QStringList{"status_noDev"} << "-" << false
        << QStringList{s1 + " refused: identity unreadable"};
    // Here no write came before, so the wording must not speak of firmware that this program
    // wrote. The id differs from the "status_differs" used after a write, and the revision read,
    // 24, is passed along.
    QTest::newRow("the same revision differing on a unit never written is not 'the one written'")
        << "same differ" << QStringList{"status_differsNotWritten(" + s1 + "|24)"} << s1 << true
        << QStringList{s1 + " differs"};
    QTest::newRow("a blank unit's readable revision is said")
        << "blank" << QStringList{"status_blank(19)"} << s1 << false
        << QStringList{s1 + " refused: blank identity"};
    QTest::newRow("a unit of unknown type is not 'an N/A'")
        << "unknowntype" << QStringList{"status_otherProduct(a unit of unknown type|K30)"}
        << serial2 << false << QStringList{serial2 + " refused: other product"};
    QTest::newRow("a write in progress names the unit, not its old revision")
        << "older write" << QStringList{"status_writing(" + s1 + ")"} << s1 << false
        << QStringList{};
    QTest::newRow("a full disk is told with its own remedy")
        << "same readfail"
        << QStringList{"status_readBackFailedDiskFull(" + s1 +
                       "|the working folder has no room for it (is the disk full?))"}
        << s1 << false
        << QStringList{s1 + " read-back failed: the working folder has no room for it (is the "
                            "disk full?)"};
    QTest::newRow("no permission names the device in plain words, not the tool's line")
        << "denied"
        << QStringList{"status_accessDenied(the DFU device 0483:df11 (USB device number 9))"} << "-"
        << false << QStringList{};
    // The ids and the port are picked from the tool's line: "[1d50:6017]" gives the device and the
    // path "1-4" gives the port. The rest, including the serial, is left out of the sentence.
    QTest::newRow("a foreign DFU device is named as a person would, not by the tool's line")
        << "foreign"
        << QStringList{"status_foreignDevice(a DFU device 1d50:6017 that is not a K30 unit, at USB "
                       "port 1-4)"}
        << "-" << false << QStringList{};
    QTest::newRow("a unit without a usable serial is described, not pasted")
        << "noserial"
        << QStringList{"status_unusableSerial(a DFU device 0483:df11, which reports the serial "
                       "number \"UNKNOWN\")"}
        << "-" << false << QStringList{};
}

void TestUnitAccount::sentencesNameTheirUnitAndLeaveWithIt()
{
    QFETCH(QString, events);
    QFETCH(QStringList, status);
    QFETCH(QString, serial);
    QFETCH(bool, button);
    QFETCH(QStringList, records);

    UnitAccounts accounts(QStringLiteral("24"), QStringLiteral("K30"));
    QStringList recorded;
    // The serial is put in front because a story may involve two units. A result credited to the
    // wrong one would pass if only the result text were compared.
    connect(&accounts, &UnitAccounts::outcome, this,
            [&recorded](const OutcomeLine& line) { recorded << line.serial + ' ' + line.result; });
    feed(accounts, events);

    const UnitView view = accounts.view();
    QStringList said;
    // Renders a sentence as one string so that a mismatch is easy to read. Without arguments only
    // the id is left, as in "status_noDev"; with two it becomes, for example, "status_devRev(a K30
    // unit|24)".
    for (const UnitView::Sentence& sentence : view.status)
        said << (sentence.arguments.isEmpty()
                     ? sentence.id
                     : sentence.id + '(' + sentence.arguments.join('|') + ')');
    QCOMPARE(said, status);
    QCOMPARE(view.serial, serial);
    QCOMPARE(view.buttonEnabled, button);
    QCOMPARE(recorded, records);
}

// Each row gives words from the tool or the worker and the sentence a person should get. The write
// flag picks the helper, as the same cause is worded differently for a write and for a read-back.
void TestUnitAccount::failureReasonsAreSaidInPlainWords_data()
{
    QTest::addColumn<bool>("write");
    QTest::addColumn<QString>("toolWords");
    QTest::addColumn<QString>("plain");

    QTest::newRow("a block the unit could not program (dfu-util's words for errWRITE)")
        << true << "Failed to write whole chunk: -1 of 2048 bytes"
        << "the unit could not write its flash memory";
    // The added remark about the listing decides this case. The same get_status error without it,
    // two rows further down, means that the unit is still there and merely stopped answering.
    QTest::newRow("a pulled cable during the write: no answer, and not listed after it")
        << true << "Error during download get_status; the unit was not listed after the run"
        << "the unit was disconnected during the write: its firmware is incomplete";
    // The text contains ERASE_PAGE and the remark about the listing. The remark has to win, so it
    // must be looked at before the erase error, or a pulled cable would be reported as a fault of
    // the flash memory.
    QTest::newRow("a pulled cable during the erase is not an erase error")
        << true
        << "Error during special command \"ERASE_PAGE\" get_status; the unit was not listed "
           "after the run"
        << "the unit was disconnected during the write: its firmware is incomplete";
    QTest::newRow("no answer from a unit that is still listed")
        << true << "Error during download get_status"
        << "the unit stopped answering during the write";
    QTest::newRow("a block the unit could not write")
        << true
        << "DFU state(10) = dfuERROR, status(3) = Device is unable to write memory; Failed to "
           "write whole chunk: -1 of 2048 bytes"
        << "the unit could not write its flash memory";
    QTest::newRow("an erase the unit could not make")
        << true << "ERASE_PAGE not correctly executed"
        << "the unit could not erase its flash memory";
    QTest::newRow("no permission")
        << true << "Cannot open DFU device 0483:df11 (LIBUSB_ERROR_ACCESS)"
        << "the unit could not be opened (no permission to use it over "
           "USB)";
    QTest::newRow("a tool that cannot run")
        << true << "the DFU tool could not be run or did not end normally"
        << "the DFU tool could not be run";
    // Not all input is replaced: words that already describe the unit's return pass unchanged. A
    // sentence of that kind must therefore keep a form that the helper recognises.
    QTest::newRow("the unit's own words about its return are kept")
        << true << "the unit came back without readable firmware"
        << "the unit came back without readable firmware";
    QTest::newRow("a full working folder during the read-back")
        << false << "Cannot write to file uploaded_FW.bin: No space left on device"
        << "the working folder has no room for it (is the disk full?)";
    // The two numbers are carried over from the input, so 100 of 2048 appears in the plain
    // sentence as well.
    QTest::newRow("a short read-back says how much arrived, not that the disk is full")
        << false << "the read-back is incomplete: 100 of 2048 bytes arrived"
        << "only part of the firmware arrived (100 of 2048 bytes)";
    QTest::newRow("a unit that leaves during the read-back")
        << false << "the DFU tool exited with code 74: LIBUSB_ERROR_NO_DEVICE"
        << "the unit was disconnected during the read-back";
    QTest::newRow("a read-back the unit refused")
        << false
        << "the DFU tool exited with code 74: dfuse_upload: libusb_control_transfer returned -9 "
           "(LIBUSB_ERROR_PIPE)"
        << "the unit refused the read-back";
    // Text that matches no known cause is not echoed but replaced by a general sentence. This
    // keeps tags such as the ones here out of a place that might interpret them.
    QTest::newRow("markup in the tool's words never reaches the sentence")
        << true << "<i>file</i> <2048>"
        << "the DFU tool reported an error";
}

void TestUnitAccount::failureReasonsAreSaidInPlainWords()
{
    QFETCH(bool, write);
    QFETCH(QString, toolWords);
    QFETCH(QString, plain);
    QCOMPARE(write ? UnitAccounts::plainWriteFailure(toolWords)
                   : UnitAccounts::plainReadFailure(toolWords),
             plain);
}

// Results are for the row's revision against 24: -1 older, 0 equal, 1 newer, and 2 when no order
// can be given. A caller has to treat 2 on its own, since a plain test for "greater than 0" would
// take it for newer.
void TestUnitAccount::revisionsAreOrderedOnlyWhenTheyAreNumbers_data()
{
    QTest::addColumn<QString>("unit");
    QTest::addColumn<int>("order");
    QTest::newRow("an older number") << "19" << -1;
    QTest::newRow("the same") << "24" << 0;
    QTest::newRow("a newer number") << "25" << 1;
    // Tells a comparison of numbers from one of text: as text, "100" would sort before "24"
    // because of its first character.
    QTest::newRow("a newer number with more digits") << "100" << 1;
    QTest::newRow("a dotted newer revision") << "24.1" << 1;
    QTest::newRow("text cannot be ordered") << "24b" << 2;
    QTest::newRow("an unknown revision cannot be ordered") << "" << 2;
}

void TestUnitAccount::revisionsAreOrderedOnlyWhenTheyAreNumbers()
{
    QFETCH(QString, unit);
    QFETCH(int, order);
    QCOMPARE(UnitAccounts::compareRevisions(unit, QStringLiteral("24")), order);
}

// One object is led through three stages, and the closing list is read at each: a write that has
// not ended, one that ended without a read-back, and one that is verified. The later feeds depend
// on the earlier ones, so the blocks cannot be reordered.
void TestUnitAccount::aWriteThatEndsAfterTheHaltIsToldAtTheEnd()
{
    UnitAccounts accounts(QStringLiteral("24"), QStringLiteral("K30"));
    feed(accounts, "older write");
    QCOMPARE(accounts.unverifiedAtEnd(),
             QStringList{"Unit " + serial1 +
                         ": the firmware write did not end; the unit was not verified."});
    feed(accounts, "written wait");
    // value(0) gives an empty string when the list has no entry, so a missing message fails this
    // check and does not read past the end of the list.
    QVERIFY(accounts.unverifiedAtEnd().value(0).contains("written but not verified"));
    feed(accounts, "back match");
    QCOMPARE(accounts.unverifiedAtEnd(), QStringList());
}

// Lists the outcomes in the order in which they are signalled. They are kept as int in the column
// and in the collected list, so that both sides compare directly.
void TestUnitAccount::everyJudgementAndVerdictIsSignalledInOrder_data()
{
    using O = UnitOutcome;
    QTest::addColumn<QString>("events");
    QTest::addColumn<QList<int>>("outcomes");
    QTest::newRow("an older unit written and verified")
        << "older write written back match"
        << QList<int>{int(O::Upgradable), int(O::Writing), int(O::Restarting), int(O::Verifying),
                      int(O::Verified)};
    QTest::newRow("a current unit read back equal")
        << "same match" << QList<int>{int(O::Verifying), int(O::AlreadyCurrent)};
    QTest::newRow("a newer unit is judged a downgrade") << "newer" << QList<int>{int(O::Downgrade)};
    // Three outcomes for five words: "gone" reaches no outcome of its own, so a listener hears of
    // a departure only through other means.
    QTest::newRow("another product, a blank and an unreadable unit")
        << "other gone blank gone unreadable"
        << QList<int>{int(O::OtherProduct), int(O::Blank), int(O::Unreadable)};
    // A second write may start directly after the failed one, without the unit leaving. Restarting
    // is signalled when the write ends, and WrittenNotVerified only once the wait has elapsed.
    QTest::newRow("a failed write, then a written unit that does not come back")
        << "older write writefail write written wait"
        << QList<int>{int(O::Upgradable), int(O::Writing),    int(O::WriteFailed),
                      int(O::Writing),    int(O::Restarting), int(O::WrittenNotVerified)};
    QTest::newRow("a read-back that differs")
        << "older write written back differ"
        << QList<int>{int(O::Upgradable), int(O::Writing), int(O::Restarting), int(O::Verifying),
                      int(O::Differs)};
}

// The command line modes and the station mode act on this signal alone.
void TestUnitAccount::everyJudgementAndVerdictIsSignalledInOrder()
{
    QFETCH(QString, events);
    QFETCH(QList<int>, outcomes);
    UnitAccounts accounts(QStringLiteral("24"), QStringLiteral("K30"));
    QList<int> reached;
    // Copies just the outcome while the signal is being delivered. The account is passed by
    // reference and goes on changing with later events, so keeping the reference would lose the
    // sequence.
    connect(&accounts, &UnitAccounts::outcomeReached, this,
            [&reached](const UnitAccount& account) { reached << int(account.outcome); });
    feed(accounts, events);
    QCOMPARE(reached, outcomes);
}

// Verdicts of one unit in the order they came, by letter: p pass, c already current,
// f fail, d differs, o other product, n not written.
void TestUnitAccount::eachUnitCountsWithItsWorstVerdict_data()
{
    QTest::addColumn<QString>("verdicts");
    QTest::addColumn<int>("counted"); // VerdictClass
    const auto row = [](const char* name, const char* verdicts, VerdictClass counted) {
        QTest::newRow(name) << QString::fromLatin1(verdicts) << int(counted);
    };
    row("a failed write then a refusal counts as failed", "fn", VerdictClass::Fail);
    row("a differing read-back then current counts as differs", "dc", VerdictClass::Differs);
    row("a refusal then already current counts as refused", "nc", VerdictClass::NotWritten);
    row("a failure mended by a write read back equal counts as verified", "fp", VerdictClass::Pass);
    row("a verified unit that comes back current stays verified", "pc", VerdictClass::Pass);
    row("a verified unit that then fails counts as failed", "pf", VerdictClass::Fail);
    row("another product then a failure counts as failed", "of", VerdictClass::Fail);
}

void TestUnitAccount::eachUnitCountsWithItsWorstVerdict()
{
    QFETCH(QString, verdicts);
    QFETCH(int, counted);
    // The letters serve both to decode a row and, through their values, as the list of classes to
    // be counted afterwards. A new letter must be added here as well, because value() returns a
    // default-constructed class for a letter it does not find.
    const QHash<QChar, VerdictClass> letters = {
        {QLatin1Char('p'), VerdictClass::Pass},
        {QLatin1Char('c'), VerdictClass::AlreadyCurrent},
        {QLatin1Char('f'), VerdictClass::Fail},
        {QLatin1Char('d'), VerdictClass::Differs},
        {QLatin1Char('o'), VerdictClass::NotThisProduct},
        {QLatin1Char('n'), VerdictClass::NotWritten},
    };
    VerdictTally tally;
    UnitAccount account;
    account.serial = serial1;
    // The same serial is added once per letter and must still count as one unit. The size of 2
    // checked below is made up of this unit and the second one, however many verdicts came in.
    for (const QChar letter : verdicts)
        tally.add(account, letters.value(letter));
    // A second unit beside it keeps its own verdict.
    UnitAccount other;
    other.serial = serial2;
    tally.add(other, VerdictClass::Pass);
    QCOMPARE(tally.size(), 2);
    // Every listed class is checked, so a verdict left behind by an earlier letter would show. For
    // "fn" the counts are one Fail, one Pass from the second unit and otherwise 0; for "fp" both
    // units fall into Pass, which gives 2.
    for (const VerdictClass verdict : letters)
        QCOMPARE(tally.count(verdict),
                 int(verdict == VerdictClass(counted)) + int(verdict == VerdictClass::Pass));
}

// Runs the tests with a QCoreApplication, so no display is needed. The moc output has to be
// included after the class because Q_OBJECT is used in a source file and not in a header.
QTEST_GUILESS_MAIN(TestUnitAccount)
#include "tst_unitaccount.moc"
