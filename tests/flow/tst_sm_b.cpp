/*
 * Drives the flow machine SM_B through its states and checks the states it enters, the signals it
 * emits and the requests it leaves with the worker SM_A. One group of tests emits the worker's
 * signals by hand; the other runs the worker's thread on prepared units behind a simulated tool or
 * an emulated boot loader. Flow records what the machine does, and System joins back end, worker,
 * trace and Flow so that starting the machine starts the worker. Some tests block the GUI thread,
 * so that the machine hears of a unit only after the worker has moved on.
 */
#include "base/workdir.h"
#include "device/toolrunner.h"
#include "fdcapture.h"
#include "flow/sm_b.h"
#include "info/fwinfo.h"
#include "messagecapture.h"
#include "modelfixture.h"
#include "worker/sm_a.h"
#include "workertrace.h"

#include <QFile>
#include <QtTest>

#include <optional>

#include <atomic>
#include <memory>

namespace {

// Stops at the bracket, so that the captured lines are found whichever desired type they carry;
// the full text is then compared with traceLine().
const QString guardTrace = QStringLiteral("device_has_valid_type(");

// Has to match the guard's output character for character, since the tests compare whole lines.
// For example, traceLine(30, 36) gives "device_has_valid_type(30): valid 1, device_type: 36". The
// "valid 1" is fixed: a guard that judged an invalid record would print something else and fail
// the comparison.
QString traceLine(int desired, int deviceType)
{
    return QStringLiteral("device_has_valid_type(%1): valid 1, device_type: %2")
        .arg(desired)
        .arg(deviceType);
}

// The expected output of n checks of the same unit; n = 0 gives an empty list.
QStringList times(int n, const QString& line)
{
    QStringList lines;
    for (int i = 0; i < n; ++i)
        lines << line;
    return lines;
}

// A record as the device check leaves it after a successful OTP read.
// A unit whose firmware information was read (an empty revision: an erased flash),
// unless `firmware` says otherwise.
DeviceInfo announcedUnit(uint8_t type, const QString& revision, bool blank = false,
                         const QString& serial = QStringLiteral("3276357E3036"),
                         std::optional<FirmwareRead> firmware = std::nullopt)
{
    // The type and the revision are each stored more than once (the record itself, its OTP part,
    // its firmware part). They are filled alike here, so a test that needs them to disagree
    // changes single fields afterwards, as the "blankwritten" step does.
    DeviceInfo info;
    info.valid = true;
    info.deviceType = type;
    info.fwRevision = revision;
    info.otp.blank = blank;
    info.otp.valid = !blank;
    info.otp.product.type = type;
    info.fw.product.type = type;
    info.fw.revision = revision;
    // Depends on the revision alone and not on `firmware`: a unit passed with revision "19" and
    // FirmwareRead::Unread has fw.valid true and still counts as unread.
    info.fw.valid = !revision.isEmpty();
    info.serial = serial;
    // An explicit `firmware` wins; otherwise the revision decides. announcedUnit(30, "") gives
    // Erased, announcedUnit(30, "23") gives Block.
    info.firmwareRead = firmware             ? *firmware
                        : revision.isEmpty() ? FirmwareRead::Erased
                                             : FirmwareRead::Block;
    return info;
}

// The serial numbers of the prepared units (emulator/README.md).
const QString serial1 = QStringLiteral("3276357E3036");
// Belongs to unit2 of "two_units"; the swap tests recognise by it that the machine holds the new
// unit and not the old one.
const QString serial2 = QStringLiteral("3574364C3034");

// A file that cannot be opened gives an empty array, the same as an empty file, so a caller that
// needs content has to check the size.
QByteArray fileContent(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Replaces the whole file, since WriteOnly truncates it; a short write counts as failure.
bool writeContent(const QString& path, const QByteArray& content)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(content) == content.size();
}

// A flow machine with a record of the states it entered ("B1", ...), the
// signals it emitted and the unit it held at each sig_DeviceConnected.
struct Flow
{
    // Makes its connections in the constructor, before the caller can start the machine, so the
    // entry into B1 and the signals that go with it are recorded too.
    Flow(SM_A* worker, uint8_t desiredType, const QString& desiredRevision)
        : machine(worker, desiredType, desiredRevision)
    {
        for (QState* state : {machine.B1, machine.B2, machine.B3, machine.B4, machine.B6,
                              machine.B7, machine.B8, machine.B9, machine.B10, machine.B11,
                              machine.B12, machine.B13, machine.B14, machine.B15, machine.B16}) {
            // Keeps the part of the object name before the first colon, so a name that begins with
            // "B2:" is recorded as "B2". The expected lists in the tests rely on these short
            // labels.
            const QString label = state->objectName().section(QLatin1Char(':'), 0, 0);
            // There is no context object, so the lambda runs directly inside the emission and the
            // entries keep the order in which the states were entered.
            QObject::connect(state, &QState::entered, [this, label] { entered << label; });
        }
        // The recorder takes no arguments, so it fits signals of different signatures; what a
        // signal carries is dropped. Signals whose argument matters are connected separately
        // below.
        const auto record = [this](auto signal, const char* name) {
            QObject::connect(&machine, signal, [this, name] { emitted << QLatin1String(name); });
        };
        record(&SM_B::sig_UpgradeImpossible, "UpgradeImpossible");
        record(&SM_B::sig_UpgradePossible, "UpgradePossible");
        record(&SM_B::sig_DifferingRevision, "DifferingRevision");
        record(&SM_B::sig_DoDownload, "DoDownload");
        record(&SM_B::sig_UploadingVerifying, "UploadingVerifying");
        record(&SM_B::sig_FwMatches, "FwMatches");
        record(&SM_B::sig_FwDiffers, "FwDiffers");
        record(&SM_B::sig_InvalidProduct, "InvalidProduct");
        record(&SM_B::sig_UnitRestarting, "UnitRestarting");
        record(&SM_B::sig_RestartWaitElapsed, "RestartWaitElapsed");
        // The reason becomes part of the entry, so a test can look for the exact text, such as
        // "ReadBackFailed:no room".
        QObject::connect(&machine, &SM_B::sig_ReadBackFailed,
                         [this](const QString& reason) { emitted << "ReadBackFailed:" + reason; });
        // Here the reason goes to a list of its own, so that `emitted` can be compared and counted
        // by the plain name while the wording is checked apart.
        QObject::connect(&machine, &SM_B::sig_WriteFailed, [this](const QString& reason) {
            emitted << QStringLiteral("WriteFailed");
            reasons << reason;
        });
        // Copies the machine's record at the moment of the signal, because connectedDevice may
        // hold another unit by the time the test looks at it.
        QObject::connect(&machine, &SM_B::sig_DeviceConnected, [this] {
            emitted << QStringLiteral("DeviceConnected");
            atConnect << machine.connectedDevice;
        });
    }
    // The state entered last; empty until the machine has entered its first one.
    QString state() const { return entered.isEmpty() ? QString() : entered.last(); }

    SM_B machine;
    QStringList entered;
    QStringList emitted;
    QStringList reasons; // of sig_WriteFailed
    QVector<DeviceInfo> atConnect;
};

// Compares only the fields listed here. The serial, the firmware part and firmwareRead are left
// out, so tests that depend on the serial compare it themselves.
bool sameRecord(const DeviceInfo& a, const DeviceInfo& b)
{
    return a.valid == b.valid && a.deviceType == b.deviceType && a.fwRevision == b.fwRevision &&
           a.otp.blank == b.otp.blank;
}

// A unit in DFU mode that the worker reaches through one back end: the simulator
// script, or the carried dfu-util, unmodified, talking to the emulated boot loader that
// stands in for libusb. Null for a name that is neither.
std::unique_ptr<ModelFixture> makeBackend(const QString& backend, const QString& config)
{
    if (backend == QLatin1String("simulator"))
        return std::make_unique<ModelFixture>(ModelFixture::Tool::Simulator, config);
    if (backend == QLatin1String("emulated boot loader"))
        return std::make_unique<ModelFixture>(ModelFixture::Tool::DfuUtil, config);
    // A null back end makes System::ready() false, which upgradeScenario() reports as "no such
    // back end".
    return nullptr;
}

// Worker and flow machine wired as the program wires them, on one back end.
struct System
{
    System(const QString& backendName, const QString& config)
        : backend(makeBackend(backendName, config)),
          worker(new SM_A(ModelFixture::firmwarePath(), workdir::path(workdir::uploadedFw))),
          trace(worker.get())
    {
        // Short poll times keep the tests quick. The download case of
        // unitSwappedWhileTheFlowLags() raises connectedPollMs again to get a slow worker.
        worker->idlePollMs = 20;
        worker->connectedPollMs = 50;
        // The desired type and revision come from desiredFwInfo() and not from fixed numbers. The
        // scenarios' trace lines expect type 30, so an image of another type would change every
        // one of them.
        flow.reset(new Flow(worker.get(), desiredFwInfo().product.type, desiredFwInfo().revision));
        // QStateMachine emits started once its initial state has been entered, so the worker
        // begins only when the machine is in B1 and ready for the first announcement. A test
        // therefore starts the machine and not the worker.
        QObject::connect(&flow->machine, &QStateMachine::started, worker.get(),
                         [this] { worker->start(); });
    }
    // The worker has to have ended before the members are destroyed: its thread still reports to
    // the trace, and callbacks set on the trace use the back end. abort() asks it to end and
    // wait() blocks until it has.
    ~System()
    {
        flow->machine.stop();
        worker->abort();
        worker->wait();
    }
    // False both for a name without a back end and for a fixture that could not be set up.
    bool ready() const { return backend && backend->isReady(); }

    // The order of these members matters. They are built from top to bottom, and the trace and the
    // flow are given the worker's pointer; they are destroyed from bottom to top, so the back end
    // goes last.
    std::unique_ptr<ModelFixture> backend;
    std::unique_ptr<SM_A> worker;
    WorkerTrace trace;
    std::unique_ptr<Flow> flow;
};

// Replaces the listing command while it exists. Put back only if it is still
// the replacement: a model fixture puts back the whole table itself.
class ReplacedListing
{
public:
    // The current entry is saved in the initialiser list, before the body overwrites it.
    explicit ReplacedListing(const ToolCommandEntry& replacement)
        : m_saved(commandEntry(ToolCommand::List)), m_replacement(replacement)
    {
        commandEntry(ToolCommand::List) = replacement;
    }
    ~ReplacedListing()
    {
        // In upgradeScenario() the fixture is destroyed before this object and has already put
        // back its table. The entry then differs from the replacement, and writing m_saved would
        // bring back the fixture's command after the fixture is gone.
        const ToolCommandEntry& now = commandEntry(ToolCommand::List);
        if (now.program == m_replacement.program && now.arguments == m_replacement.arguments)
            commandEntry(ToolCommand::List) = m_saved;
    }
    // Not copyable, because each copy would try to put back the saved entry.
    ReplacedListing(const ReplacedListing&) = delete;
    ReplacedListing& operator=(const ReplacedListing&) = delete;

private:
    ToolCommandEntry m_saved;
    ToolCommandEntry m_replacement;
};

// Keeps the GUI thread from processing events until `done` holds (false after 10 s).
template <typename Pred> bool holdEventsUntil(Pred done)
{
    // A monotonic timer, so a change of the system clock does not shorten or lengthen the limit.
    QElapsedTimer timer;
    timer.start();
    // `done` is asked before the time is checked, so a condition that already holds succeeds
    // without any waiting.
    while (!done()) {
        if (timer.elapsed() > 10000)
            return false;
        // A plain sleep and not QTest::qWait(), which would process events and deliver the very
        // signals that are to be held back.
        QThread::msleep(2);
    }
    return true;
}

// Makes unit2 of the prepared "two_units" another product (OTP type 36) and
// takes it out of DFU mode, so that it can be swapped for unit1.
bool prepareSecondUnitOfAnotherProduct(ModelFixture& backend)
{
    // Each step runs only if the one before it succeeded, so true means that the OTP was changed
    // and the unit is out of DFU mode.
    const QString otpPath = backend.unit(QStringLiteral("unit2")) + QStringLiteral("/otp.bin");
    QByteArray otp = fileContent(otpPath);
    // The type is the byte at index 4, so at least five bytes are needed. A file that could not be
    // read comes back empty and ends here too.
    if (otp.size() < 5)
        return false;
    otp[4] = char(36);
    return writeContent(otpPath, otp) && backend.unplug(QStringLiteral("unit2"));
}

// Keeps the GUI thread from processing events until the worker has gone on to
// its next cycle after announcement number `round` (a removed unit is forgotten
// in A0 and the worker's record reset in A1, before sig_NoDevConn). Meanwhile the
// flow machine has not seen the announcement yet.
bool holdEventsUntilNextCycleAfter(const WorkerTrace& trace, int round)
{
    // Finds the announcement with number `round`, then asks for a NoDevConn after it. With the
    // names DevConn, NoDevConn, DevConn and round = 2, `at` becomes 2 and nothing follows, so the
    // answer is false; it turns true once another NoDevConn is recorded. Rounds count from 1.
    const auto nextCycleSeen = [&trace, round] {
        const QStringList names = trace.names();
        int at = -1;
        for (int n = 0; n < round; ++n) {
            // Searching from at + 1 steps past the announcement found in the pass before;
            // otherwise the same one would be counted again.
            at = names.indexOf(QStringLiteral("DevConn"), at + 1);
            if (at < 0)
                return false;
        }
        // indexOf() gives -1 when there is no such entry, which is not greater than `at`, so a
        // missing NoDevConn reads as "not yet".
        return names.indexOf(QStringLiteral("NoDevConn"), at) > at;
    };
    return holdEventsUntil(nextCycleSeen);
}

} // namespace

class TestSmB : public QObject
{
    Q_OBJECT

public:
    // The names of ListingProblem, for the scenario steps.
    enum ListingProblemName
    {
        // The values are taken from ListingProblem, so a number looked up by name here can be
        // compared directly with the problems the trace recorded. A "problem:NAME" step can use
        // only the names listed here.
        None = int(ListingProblem::None),
        AccessDenied = int(ListingProblem::AccessDenied),
        MultipleUnits = int(ListingProblem::MultipleUnits),
        ForeignDevice = int(ListingProblem::ForeignDevice),
        ToolFailed = int(ListingProblem::ToolFailed),
    };
    // Makes the names known to the meta-object system, which upgradeScenario() uses to turn the
    // text of a step into a value.
    Q_ENUM(ListingProblemName)

private slots:
    void initTestCase();

    void startsInB1WithNothingAnnounced();
    void announcementPicksThePhase_data();
    void announcementPicksThePhase();
    void signalsMoveThePhases_data();
    void signalsMoveThePhases();
    void laterAnnouncementsChangeNothing();
    void downloadRequestIsWithdrawnWhenTheUnitLeavesFirst();
    void debugLinesShowSignalsAndStates();

    void upgradeScenario_data();
    void upgradeScenario();
    void unitSwappedWhileTheFlowLags_data();
    void unitSwappedWhileTheFlowLags();
    void unitLeavingBeforeTheVerificationIsAnnouncedAfresh();
    void guardsSeeTheAnnouncedRecordThoughTheUnitLeftAtOnce();
};

// Qt Test calls this slot once before the test functions, so the flag is cleared even when a
// single test is chosen on the command line.
void TestSmB::initTestCase()
{
    // The worker's first listing happens at once in the first test that runs it.
    sm_a::firstPass = false;
}

void TestSmB::startsInB1WithNothingAnnounced()
{
    SM_A worker{QString(), QString()};
    Flow flow(&worker, 30, QStringLiteral("24"));
    flow.machine.start();
    QTRY_VERIFY(flow.machine.isRunning());
    QCOMPARE(flow.entered, QStringList{"B1"});
    // Entering B1 alone emits this signal, before any unit was seen. Tests that compare the
    // signals of an announcement have to clear it first.
    QCOMPARE(flow.emitted, QStringList{"UpgradeImpossible"});
    QVERIFY(!flow.machine.connectedDevice.valid);
    // The desired values are members of the class and not of one machine, so every SM_B in the
    // process shares them. Constructing a machine sets them, as these two checks show.
    QCOMPARE(SM_B::desiredType, uint8_t(30));
    QCOMPARE(SM_B::desiredRevision, QStringLiteral("24"));
}

// The number of trace lines shows how far the decision went: none for a blank OTP, one for a wrong
// type, two for a differing revision, three for the desired one. Adding a type check to a guard or
// changing the order of the transitions changes these counts.
void TestSmB::announcementPicksThePhase_data()
{
    QTest::addColumn<DeviceInfo>("unit");
    QTest::addColumn<QString>("phase");
    QTest::addColumn<QStringList>("signalsAfter");
    QTest::addColumn<QStringList>("traceLines");

    // The record has the desired type and revision on purpose: were the blank OTP not judged
    // first, this unit would go to B4.
    QTest::newRow("a blank OTP goes to B9 whatever the firmware says, without a trace line")
        << announcedUnit(30, "24", true) << "B9"
        << QStringList{"UpgradeImpossible", "DifferingRevision"} << QStringList();
    QTest::newRow("OTP type 36 for an image of type 30 goes to B8 with one trace line")
        << announcedUnit(36, "24") << "B8" << QStringList{"InvalidProduct"}
        << QStringList{traceLine(30, 36)};
    QTest::newRow("a rejected OTP (type 0) is another product")
        << announcedUnit(0, QString()) << "B8" << QStringList{"InvalidProduct"}
        << QStringList{traceLine(30, 0)};
    QTest::newRow("OTP type 255 is another product")
        << announcedUnit(255, QString()) << "B8" << QStringList{"InvalidProduct"}
        << QStringList{traceLine(30, 255)};
    QTest::newRow("the right type with an older revision goes to B2 with two trace lines")
        << announcedUnit(30, "23") << "B2" << QStringList{"UpgradePossible", "DifferingRevision"}
        << times(2, traceLine(30, 30));
    QTest::newRow("the right type with an erased flash goes to B2")
        << announcedUnit(30, QString()) << "B2"
        << QStringList{"UpgradePossible", "DifferingRevision"} << times(2, traceLine(30, 30));
    // The revision "19" differs from "24" and would lead to B2 by itself; it is
    // FirmwareRead::Unread that sends the unit to B15.
    QTest::newRow("the right type whose firmware could not be read is not to be written (B15)")
        << announcedUnit(30, "19", false, serial1, FirmwareRead::Unread) << "B15"
        << QStringList{"UpgradeImpossible"} << times(1, traceLine(30, 30));
    QTest::newRow("a newer revision goes to B2, to be confirmed")
        << announcedUnit(30, "30") << "B2" << QStringList{"UpgradePossible", "DifferingRevision"}
        << times(2, traceLine(30, 30));
    // The trailing space makes "24 " differ from "24", so neither trimming nor comparing as
    // numbers would pass.
    QTest::newRow("a revision compares as exact text")
        << announcedUnit(30, "24 ") << "B2" << QStringList{"UpgradePossible", "DifferingRevision"}
        << times(2, traceLine(30, 30));
    QTest::newRow("the right type with the desired revision goes to B4 with three trace lines")
        << announcedUnit(30, "24") << "B4" << QStringList{"UploadingVerifying"}
        << times(3, traceLine(30, 30));
}

void TestSmB::announcementPicksThePhase()
{
    QFETCH(DeviceInfo, unit);
    QFETCH(QString, phase);
    QFETCH(QStringList, signalsAfter);
    QFETCH(QStringList, traceLines);

    SM_A worker{QString(), QString()};
    Flow flow(&worker, 30, QStringLiteral("24"));
    flow.machine.start();
    QTRY_VERIFY(flow.machine.isRunning());
    // Drops the UpgradeImpossible of the entry into B1, so the list below holds only what the
    // announcement causes.
    flow.emitted.clear();

    StdoutCapture out;
    QVERIFY(out.isActive());
    // The worker's thread is not running; the test emits the signal in its place, with a record of
    // its own making.
    emit worker.sig_DevConn(unit);
    QTRY_COMPARE(flow.entered, (QStringList{"B1", phase}));
    QCOMPARE(out.lines(guardTrace), traceLines);

    QCOMPARE(flow.emitted, QStringList{"DeviceConnected"} + signalsAfter);
    // The unit is to be reported once, however many guards looked at the record.
    QCOMPARE(flow.atConnect.size(), 1);
    // The first check takes the record at the signal, the second the one the machine kept; both
    // have to be the announced one.
    QVERIFY(sameRecord(flow.atConnect.first(), unit));
    QVERIFY(sameRecord(flow.machine.connectedDevice, unit));
    // Of the phases in the table, only B4 asks the worker for something on entry; a download needs
    // a click.
    const WorkerRequest expected =
        phase == "B4" ? WorkerRequest::UploadVerify : WorkerRequest::None;
    QCOMPARE(worker.pendingRequest(), expected);
}

void TestSmB::signalsMoveThePhases_data()
{
    // Steps: "older", "same", "blank", "other" announce a unit; "nodev",
    // "matches", "differs" are the worker's signals; "click" is the install button.
    // "downloaded", "failed" are the worker's write outcomes; "another" announces a
    // unit of another product with another serial; "timeout" waits for the
    // time limit of the unit's return.
    QTest::addColumn<QString>("steps");
    // The complete list from the first B1 on. A step that must change nothing is checked by the
    // absence of a further state.
    QTest::addColumn<QStringList>("entered");
    // What the worker would still find to do after the last step.
    QTest::addColumn<WorkerRequest>("request");

    QTest::newRow("a click in B2 asks for the download in B3")
        << "older click" << QStringList{"B1", "B2", "B3"} << WorkerRequest::Download;
    QTest::newRow("removing the unit in B2 returns to B1")
        << "older nodev" << QStringList{"B1", "B2", "B1"} << WorkerRequest::None;
    QTest::newRow("a new cycle before the write began returns from B3 to B1 and withdraws it")
        << "older click nodev" << QStringList{"B1", "B2", "B3", "B1"} << WorkerRequest::None;
    // The first "nodev" takes B10 to B11; the second arrives in B11 and must not lead back to B1,
    // because the written unit is expected to be away.
    QTest::newRow("a good write waits in B11 for the unit to restart")
        << "older click downloaded nodev nodev" << QStringList{"B1", "B2", "B3", "B10", "B11"}
        << WorkerRequest::None;
    QTest::newRow("the written unit back with the image's revision is verified")
        << "older click downloaded nodev same" << QStringList{"B1", "B2", "B3", "B10", "B11", "B4"}
        << WorkerRequest::UploadVerify;
    QTest::newRow("the written unit back with its old revision is a failed write")
        << "older click downloaded nodev older"
        << QStringList{"B1", "B2", "B3", "B10", "B11", "B12"} << WorkerRequest::None;
    // The OTP is still blank on return (type 0), so the unit can only be judged by the type 30 and
    // the revision "24" in its firmware part.
    QTest::newRow("a blank-OTP unit back with the image in its flash is verified")
        << "blank Aclick downloaded nodev blankwritten"
        << QStringList{"B1", "B9", "B3", "B10", "B11", "B4"} << WorkerRequest::UploadVerify;
    // The failure arrives in B10, after the download was reported as done, and goes straight to
    // B12 without the wait for a restart in B11.
    QTest::newRow("a failure the tool reported goes to B12")
        << "older click downloaded failed nodev0" << QStringList{"B1", "B2", "B3", "B10", "B12"}
        << WorkerRequest::None;
    QTest::newRow("a click after a failed write downloads again")
        << "older click downloaded failed click"
        << QStringList{"B1", "B2", "B3", "B10", "B12", "B3"} << WorkerRequest::Download;
    QTest::newRow("removing the unit after a failed write returns to B1")
        << "older click downloaded failed nodev"
        << QStringList{"B1", "B2", "B3", "B10", "B12", "B1"} << WorkerRequest::None;
    // The serial tells the units apart: "ABCDEF" is not the written unit's, so the announcement
    // counts as a new unit and leads to B8, as it would from B1.
    QTest::newRow("another unit announced while waiting is judged as in B1")
        << "older click downloaded nodev another"
        << QStringList{"B1", "B2", "B3", "B10", "B11", "B8"} << WorkerRequest::None;
    // After the time limit B13 still waits for the unit: neither the removal nor the click that
    // follow may move it.
    QTest::newRow("a unit that does not come back in time is still waited for, not failed")
        << "older click downloaded nodev timeout nodev click"
        << QStringList{"B1", "B2", "B3", "B10", "B11", "B13"} << WorkerRequest::None;
    QTest::newRow("the written unit coming back late with its old revision is a failed write")
        << "older click downloaded nodev timeout older"
        << QStringList{"B1", "B2", "B3", "B10", "B11", "B13", "B12"} << WorkerRequest::None;
    QTest::newRow("the written unit coming back late with the image is verified")
        << "older click downloaded nodev timeout same"
        << QStringList{"B1", "B2", "B3", "B10", "B11", "B13", "B4"} << WorkerRequest::UploadVerify;
    QTest::newRow("another unit after the wait is judged as in B1")
        << "older click downloaded nodev timeout another"
        << QStringList{"B1", "B2", "B3", "B10", "B11", "B13", "B8"} << WorkerRequest::None;
    // B7 means that the flash was read and differs; a failed read says nothing about the flash, so
    // it has a state of its own.
    QTest::newRow("a read-back that could not be made goes to B14, not to B7")
        << "same readfailed" << QStringList{"B1", "B4", "B14"} << WorkerRequest::None;
    QTest::newRow("removing the unit after a failed read-back returns to B1")
        << "same readfailed nodev" << QStringList{"B1", "B4", "B14", "B1"} << WorkerRequest::None;
    QTest::newRow("a match in B4 goes to B6")
        << "same matches" << QStringList{"B1", "B4", "B6"} << WorkerRequest::None;
    QTest::newRow("a difference in B4 goes to B7")
        << "same differs" << QStringList{"B1", "B4", "B7"} << WorkerRequest::None;
    QTest::newRow("removing the unit in B4 returns to B1 and withdraws the verification")
        << "same nodev" << QStringList{"B1", "B4", "B1"} << WorkerRequest::None;
    QTest::newRow("removing the unit in B6 returns to B1")
        << "same matches nodev" << QStringList{"B1", "B4", "B6", "B1"} << WorkerRequest::None;
    QTest::newRow("a click in B7 downloads again")
        << "same differs click" << QStringList{"B1", "B4", "B7", "B3"} << WorkerRequest::Download;
    QTest::newRow("removing the unit in B7 returns to B1")
        << "same differs nodev" << QStringList{"B1", "B4", "B7", "B1"} << WorkerRequest::None;
    // Verification results that come without a verification are ignored as well.
    QTest::newRow("a click in B8 changes nothing")
        << "other click matches differs" << QStringList{"B1", "B8"} << WorkerRequest::None;
    QTest::newRow("removing the unit in B8 returns to B1")
        << "other nodev" << QStringList{"B1", "B8", "B1"} << WorkerRequest::None;
    QTest::newRow("a click in B9 that the A key offered downloads to the blank unit")
        << "blank Aclick" << QStringList{"B1", "B9", "B3"} << WorkerRequest::Download;
    // "click" is do_download(), which passes no consent; "Aclick" is requestWrite(false, true).
    // Only the latter starts a write to a blank unit.
    QTest::newRow("a click in B9 without the A key writes nothing")
        << "blank click" << QStringList{"B1", "B9"} << WorkerRequest::None;
    QTest::newRow("a click on another product writes nothing, the A key or not")
        << "other click Aclick" << QStringList{"B1", "B8"} << WorkerRequest::None;
    // Revision "30" is above the desired "24". The first argument of requestWrite() is the
    // confirmation, which "yesclick" gives and "click" does not.
    QTest::newRow("a click on a newer unit without the confirmation writes nothing")
        << "newer click" << QStringList{"B1", "B2"} << WorkerRequest::None;
    QTest::newRow("a confirmed click on a newer unit downloads")
        << "newer yesclick" << QStringList{"B1", "B2", "B3"} << WorkerRequest::Download;
    // Here the serial is the written unit's but the type is 36. That leads to B16 and not to B8,
    // and neither kind of click leaves it.
    QTest::newRow("the same-serial unit of another product in the restart wait is not offered")
        << "older click downloaded nodev otherSame click Aclick"
        << QStringList{"B1", "B2", "B3", "B10", "B11", "B16"} << WorkerRequest::None;
    QTest::newRow("removing the unit in B9 returns to B1")
        << "blank nodev" << QStringList{"B1", "B9", "B1"} << WorkerRequest::None;
    QTest::newRow("B1 ignores clicks, verification results and removals")
        << "click matches differs nodev" << QStringList{"B1"} << WorkerRequest::None;
    // The request of the first click stays pending; neither the announcement nor the second click
    // may replace or withdraw it.
    QTest::newRow("B3 ignores announcements and clicks")
        << "older click same click" << QStringList{"B1", "B2", "B3"} << WorkerRequest::Download;
}

void TestSmB::signalsMoveThePhases()
{
    QFETCH(QString, steps);
    QFETCH(QStringList, entered);
    QFETCH(WorkerRequest, request);

    SM_A worker{QString(), QString()};
    Flow flow(&worker, 30, QStringLiteral("24"));
    // Short, so that "timeout" rows end quickly, yet long enough for the other rows to leave B11,
    // or to be compared there, before the limit passes.
    flow.machine.restartTimeoutMs = 300;
    flow.machine.start();
    QTRY_VERIFY(flow.machine.isRunning());

    StdoutCapture out; // keeps the guards' trace lines out of the test log
    for (const QString& step : steps.split(' ')) {
        if (step == "older")
            emit worker.sig_DevConn(announcedUnit(30, "23"));
        else if (step == "same")
            emit worker.sig_DevConn(announcedUnit(30, "24"));
        else if (step == "blank")
            emit worker.sig_DevConn(announcedUnit(0, QString(), true));
        else if (step == "other")
            emit worker.sig_DevConn(announcedUnit(36, "24"));
        else if (step == "otherSame") // another product with the written unit's serial
            emit worker.sig_DevConn(announcedUnit(36, "12"));
        else if (step == "newer")
            emit worker.sig_DevConn(announcedUnit(30, "30"));
        else if (step == "yesclick")
            flow.machine.requestWrite(true, false);
        else if (step == "blankwritten")
            emit worker.sig_DevConn([] {
                // Starts from a blank unit with an erased flash and then fills in only the
                // firmware part. deviceType stays 0 and fwRevision stays empty, so the image can
                // be recognised by info.fw alone.
                DeviceInfo info = announcedUnit(0, QString(), true);
                info.fw.product.type = 30;
                info.fw.revision = QStringLiteral("24");
                info.fw.valid = true;
                info.firmwareRead = FirmwareRead::Block;
                return info;
            }());
        else if (step == "another")
            emit worker.sig_DevConn(announcedUnit(36, "12", false, QStringLiteral("ABCDEF")));
        else if (step == "nodev")
            emit worker.sig_NoDevConn();
        else if (step == "nodev0")
            ; // nothing: after a failed write the worker keeps the unit
        else if (step == "downloaded")
            emit worker.sig_FwDownloaded();
        else if (step == "failed")
            emit worker.sig_FwDownloadFailed(QStringLiteral("ERASE_PAGE not correctly executed"));
        else if (step == "timeout")
            QTRY_COMPARE(flow.state(), QStringLiteral("B13"));
        else if (step == "matches")
            emit worker.sig_FwUploadedMatches();
        else if (step == "differs")
            emit worker.sig_FwUploadedDiffers();
        else if (step == "readfailed")
            emit worker.sig_FwUploadFailed(QStringLiteral("no room"));
        else if (step == "click")
            flow.machine.do_download();
        else if (step == "Aclick")
            flow.machine.requestWrite(false, true); // the A key offered the button
        else
            QFAIL(qPrintable("unknown step " + step));
        // Lets the machine handle what the step caused, so that the next step meets the state this
        // one led to.
        QCoreApplication::processEvents();
    }
    QTRY_COMPARE(flow.entered, entered);
    QCOMPARE(worker.pendingRequest(), request);
    // A request names the unit it is meant for. The serial lets the worker refuse it when another
    // unit has taken that one's place.
    if (request != WorkerRequest::None)
        QCOMPARE(worker.pendingRequestSerial(), flow.machine.connectedDevice.serial);

    // What the window is told after a write.
    const auto after = [&flow](const QString& state) {
        // Gives the last occurrence of the signal and the one after it. A row can pass through
        // several states that emit the same signal, and only the last pair belongs to the final
        // state.
        return flow.emitted.mid(flow.emitted.lastIndexOf(state), 2);
    };
    // Checked for rows that merely pass through B11 as well. The button has to be disabled just
    // before the restart is announced, and further removals during the wait must not announce it
    // again.
    if (entered.contains("B11")) {
        const int at = flow.emitted.indexOf("UnitRestarting");
        QVERIFY(at > 0);
        QCOMPARE(flow.emitted.mid(at - 1, 2), (QStringList{"UpgradeImpossible", "UnitRestarting"}));
        QCOMPARE(flow.emitted.count("UnitRestarting"), 1);
    }
    if (entered.contains("B14")) {
        QVERIFY(flow.emitted.contains("ReadBackFailed:no room"));
        // The window must not be told that the firmware differs when it was never compared.
        QCOMPARE(flow.emitted.count("FwDiffers"), 0);
    }
    if (flow.state() == "B12") {
        QCOMPARE(after("UpgradePossible"), (QStringList{"UpgradePossible", "WriteFailed"}));
        QVERIFY(!flow.reasons.last().isEmpty());
    } else if (flow.state() == "B13") {
        QCOMPARE(after("UpgradeImpossible"),
                 (QStringList{"UpgradeImpossible", "RestartWaitElapsed"}));
        // An elapsed wait is not a failure: no reason may have been reported.
        QCOMPARE(flow.reasons, QStringList());
    } else if (!entered.contains("B12")) {
        // Rows that went through B12 and ended elsewhere are left out by the condition, because
        // their WriteFailed is expected.
        QCOMPARE(flow.emitted.count("WriteFailed"), 0);
    }
}

void TestSmB::laterAnnouncementsChangeNothing()
{
    SM_A worker{QString(), QString()};
    Flow flow(&worker, 30, QStringLiteral("24"));
    flow.machine.start();
    QTRY_VERIFY(flow.machine.isRunning());
    StdoutCapture out;
    emit worker.sig_DevConn(announcedUnit(30, "23"));
    QTRY_COMPARE(flow.state(), QStringLiteral("B2"));
    // Counted once B2 is reached. An equal count at the end shows that the later announcements did
    // not even make the guards look at the unit's type.
    const int traced = out.lines(guardTrace).size();

    // Both would lead elsewhere from B1: type 36 to B8 and revision "24" to B4.
    emit worker.sig_DevConn(announcedUnit(36, "99"));
    emit worker.sig_DevConn(announcedUnit(30, "24"));
    QCoreApplication::processEvents();
    QCOMPARE(flow.entered, (QStringList{"B1", "B2"}));
    QCOMPARE(flow.machine.connectedDevice.fwRevision, QStringLiteral("23"));
    QCOMPARE(flow.atConnect.size(), 1);
    QCOMPARE(out.lines(guardTrace).size(), traced);
}

void TestSmB::downloadRequestIsWithdrawnWhenTheUnitLeavesFirst()
{
    // The click came, but the unit left before the worker took the request: the
    // download must not go to whatever unit is connected next (another product,
    // say, which the flow then shows as invalid).
    SM_A worker{QString(), QString()};
    Flow flow(&worker, 30, QStringLiteral("24"));
    flow.machine.start();
    QTRY_VERIFY(flow.machine.isRunning());
    StdoutCapture out;
    emit worker.sig_DevConn(announcedUnit(30, "23"));
    // The click follows the announcement without the test waiting for B2 in between, as a quick
    // user might do it.
    flow.machine.do_download();
    QTRY_COMPARE(flow.state(), QStringLiteral("B3"));
    QCOMPARE(worker.pendingRequest(), WorkerRequest::Download);

    emit worker.sig_NoDevConn();
    // The state is awaited first, because the request is withdrawn as part of the way back to B1.
    QTRY_COMPARE(flow.state(), QStringLiteral("B1"));
    QCOMPARE(worker.pendingRequest(), WorkerRequest::None);

    // The next unit is of another product; its arrival must not bring the withdrawn request back.
    emit worker.sig_DevConn(announcedUnit(36, "7"));
    QTRY_COMPARE(flow.state(), QStringLiteral("B8"));
    QCOMPARE(worker.pendingRequest(), WorkerRequest::None);
}

void TestSmB::debugLinesShowSignalsAndStates()
{
    SM_A worker{QString(), QString()};
    // Made before the machine, so that the line written by addDebugConnections() is caught as
    // well.
    LogRecorder capture;
    // A bare SM_B and not a Flow: the test follows the machine by its configuration and compares
    // the log.
    SM_B machine(&worker, 30, QStringLiteral("24"));
    machine.addDebugConnections();
    QCOMPARE(capture.texts(QtInfoMsg),
             QStringList{"SM_B: Add connections to show emitted signals"});

    machine.start();
    QTRY_VERIFY(machine.isRunning());
    StdoutCapture out;
    emit worker.sig_DevConn(announcedUnit(30, "23"));
    // Each action waits for its state, so that the log lines of two steps cannot mix.
    QTRY_VERIFY(machine.configuration().contains(machine.B2));
    machine.do_download();
    QTRY_VERIFY(machine.configuration().contains(machine.B3));
    emit worker.sig_NoDevConn();
    QTRY_VERIFY(machine.configuration().contains(machine.B1));

    // Each action comes before the trace line of its state.
    const QStringList expected{
        "SM_B: Add connections to show emitted signals",
        "\"SM_B: /sig_UpgradeImpossible\"",
        "\"SM_B: entered B1: No (DFU-SE) dev. conn.\"",
        "Device connected with:\n DeviceInfo:\n\tDevice type:\t30\n\tFW_revision:\t23\n",
        "\"SM_B: /sig_DeviceConnected\"",
        "\"SM_B: /sig_UpgradePossible\"",
        "\"SM_B: /sig_DifferingRevision\"",
        "\"SM_B: entered B2: Conn. to (DFU-SE) dev. with diff. FW rev.\"",
        "\"SM_B: /sig_DoDownload\"",
        "\"SM_B: entered B3: Upgrading FW\"",
        "\"SM_B: /sig_UpgradeImpossible\"",
        "\"SM_B: entered B1: No (DFU-SE) dev. conn.\"",
    };
    // Compares the whole log, so an extra line or a changed order fails too. The quotation marks
    // inside the expected texts are those QDebug puts around a QString; the line with the device
    // record is written without them.
    QCOMPARE(capture.texts(), expected);
}

void TestSmB::upgradeScenario_data()
{
    // Steps: "B1".."B13" wait for the next state the machine enters; "click" is
    // the install button; "plug"/"unplug" put the unit in or out of DFU mode
    // ("unplug2": unit2); "noRequest" checks that nothing is pending for the
    // worker; "clearFaults" switches unit1's faults off; "problem:NAME" waits for
    // the worker's latest listing problem to be NAME (None, AccessDenied, ...).
    // Setup: words of the "setup" column, applied before the flow starts:
    //   fault:NAME      switch on a fault of unit1
    //   noReturn        unit1 does not come back after a write within the time limit
    //   oldFlashBack    unit1 comes back with the flash it had before the write
    //   swapAtWrite     unit1 is swapped for unit2 (another product) as the worker
    //                   enters A5, before anything is written
    //   foreignListing  the listing shows a DFU device that is not a unit
    //   toolMissing     the listing tool cannot be started
    // `failure`: part of the reason of sig_WriteFailed; empty: none emitted.
    QTest::addColumn<QString>("backend");
    QTest::addColumn<QString>("config");
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QString>("steps");
    QTest::addColumn<QStringList>("traceLines");
    QTest::addColumn<QString>("failure");

    // Each row below is run once per back end, with the same expected states, trace lines and
    // failure text, so both have to behave alike.
    const QStringList backends{"simulator", "emulated boot loader"};
    for (const QString& backend : backends) {
        // Puts the back end in front of the name, which keeps row names unique, and fills the
        // first column; the caller streams the remaining five.
        const auto row = [&backend](const char* name) -> QTestData& {
            return QTest::newRow(qPrintable(QStringLiteral("%1: %2").arg(backend, name)))
                   << backend;
        };
        // Five trace lines are two for the choice of B2 and three for the choice of B4 when the
        // unit comes back.
        row("an older revision is written, comes back new and matches")
            << "older_revision" << QString() << "B1 B2 click B3 B10 B11 B4 B6 unplug B1"
            << times(5, traceLine(30, 30)) << QString();
        row("a unit with the desired revision is verified at once")
            << "same_revision" << QString() << "B1 B4 B6 unplug B1" << times(3, traceLine(30, 30))
            << QString();
        // Two trace lines for B2 and three for each of the two returns to B4 make eight.
        row("a write that reads back differently offers the download again")
            << "readback_differs" << QString()
            << "B1 B2 click B3 B10 B11 B4 B7 click B3 B10 B11 B4 B7" << times(8, traceLine(30, 30))
            << QString();
        row("a unit removed after a differing read-back returns to B1")
            << "readback_differs" << QString() << "B1 B2 click B3 B10 B11 B4 B7 unplug B1"
            << times(5, traceLine(30, 30)) << QString();
        row("a unit with erased flash can be upgraded")
            << "erased_flash" << QString() << "B1 B2 unplug B1" << times(2, traceLine(30, 30))
            << QString();
        row("a blank OTP shows no trace line")
            << "blank_otp" << QString() << "B1 B9 unplug B1" << QStringList() << QString();
        row("a blank-OTP unit is written on request")
            << "blank_otp" << QString() << "B1 B9 Aclick B3 B10 B11 B4 B6 unplug B1"
            << QStringList() << QString();
        row("another product is refused and a click there asks nothing")
            << "other_product" << QString() << "B1 B8 click noRequest unplug B1"
            << QStringList{traceLine(30, 36)} << QString();
        row("a product type without catalogue row is refused")
            << "unknown_type" << QString() << "B1 B8 unplug B1" << QStringList{traceLine(30, 0)}
            << QString();
        // The fault stays switched on, so the second click fails in the same way, and both reasons
        // have to contain the text.
        row("a write that fails at the erase is reported and offered again")
            << "older_revision"
            << "fault:erase_error"
            << "B1 B2 click B3 B10 B12 click B3 B10 B12 unplug B1" << times(2, traceLine(30, 30))
            << "ERASE_PAGE not correctly executed";
        row("a write that fails at a block is reported")
            << "older_revision"
            << "fault:write_error"
            << "B1 B2 click B3 B10 B12 unplug B1" << times(2, traceLine(30, 30))
            << "Failed to write whole chunk";
        // The list ends in B13 with nothing to unplug, because the unit never came back.
        row("a unit that does not come back is waited for, not called failed")
            << "older_revision"
            << "noReturn"
            << "B1 B2 click B3 B10 B11 B13" << times(2, traceLine(30, 30)) << QString();
        // Still two trace lines: the return to an old revision is decided without another type
        // check. The reason has to name the revision that was found.
        row("a unit that comes back with its old revision is a failed write")
            << "older_revision"
            << "oldFlashBack"
            << "B1 B2 click B3 B10 B11 B12 unplug B1" << times(2, traceLine(30, 30))
            << "revision \"19\"";
        // The problem must be seen while the machine stays in B1; removing the fault is enough for
        // the unit to be announced, without plugging it in again.
        row("a unit without USB permission is reported and read once allowed")
            << "older_revision"
            << "fault:access_denied"
            << "B1 problem:AccessDenied clearFaults B2 problem:None" << times(2, traceLine(30, 30))
            << QString();
        row("two units are reported and the one left is read")
            << "two_units" << QString() << "B1 problem:MultipleUnits unplug2 B2 problem:None"
            << times(2, traceLine(30, 30)) << QString();
        row("a DFU device that is not a unit is reported")
            << "no_unit"
            << "foreignListing"
            << "B1 problem:ForeignDevice" << QStringList() << QString();
        row("a listing tool that cannot run is reported")
            << "older_revision"
            << "toolMissing"
            << "B1 problem:ToolFailed" << QStringList() << QString();
        // Two trace lines for unit1 and one for unit2, which is refused by its type. The way back
        // through B1 shows that the click was not carried over to the new unit.
        row("a unit swapped after the click gets no write; the new one is announced")
            << "two_units"
            << "swapAtWrite"
            << "B1 B2 click B3 B1 B8"
            << QStringList{traceLine(30, 30), traceLine(30, 30), traceLine(30, 36)} << QString();
    }
}

void TestSmB::upgradeScenario()
{
    QFETCH(QString, backend);
    QFETCH(QString, config);
    QFETCH(QString, setup);
    QFETCH(QString, steps);
    QFETCH(QStringList, traceLines);
    QFETCH(QString, failure);

    // Opened before the system is built, so that the guards' output is captured from the first
    // announcement on.
    StdoutCapture out;
    QVERIFY(out.isActive());
    std::unique_ptr<ReplacedListing> listing; // outlives the worker
    System system(backend, config);
    QVERIFY2(system.ready(), qPrintable(system.backend ? system.backend->errorText()
                                                       : QStringLiteral("no such back end")));
    ModelFixture* unit = system.backend.get();
    Flow& flow = *system.flow;
    // Taken before any setup step and before the worker runs, as the reference for "oldFlashBack"
    // and "swapAtWrite".
    const QByteArray flashBefore = unit->flash();
    QByteArray secondFlashBefore;
    for (const QString& word : setup.split(' ', Qt::SkipEmptyParts)) {
        // "fault:" has six characters, so "fault:erase_error" switches on "erase_error".
        if (word.startsWith("fault:")) {
            QVERIFY(unit->setFault(QStringLiteral("unit1"), word.mid(6)));
        } else if (word == "noReturn") {
            QVERIFY(units::setReturnDelay("never"));
            // Waits for less time, since this row has to sit out the whole limit before B13 is
            // entered.
            flow.machine.restartTimeoutMs = 1500;
        } else if (word == "oldFlashBack") {
            // The tool has ended when the worker reports the write; the unit then
            // still waits to come back.
            system.trace.setOnRecord([unit, flashBefore](const QString& name) {
                if (name == "FwDownloaded")
                    writeContent(unit->unit() + "/flash.bin", flashBefore);
            });
        } else if (word == "swapAtWrite") {
            // Also takes unit2 out of DFU mode, so the worker first sees unit1 alone; with both
            // present it would report several units and announce none.
            QVERIFY(prepareSecondUnitOfAnotherProduct(*unit));
            secondFlashBefore = unit->flash(QStringLiteral("unit2"));
            // The callback runs as the worker records its state, so the swap lies between taking
            // the request and writing.
            system.trace.setOnRecord([unit](const QString& name) {
                if (name == "A5") {
                    // unit1 goes before unit2 comes, so that at no moment both can be listed.
                    unit->unplug(QStringLiteral("unit1"));
                    unit->plug(QStringLiteral("unit2"));
                }
            });
        } else if (word == "foreignListing") {
            // A script in the working directory, where the emulated boot loader's
            // runs look for their tool.
            const QString name = QStringLiteral("foreign_listing.sh");
            const QString script = workdir::path(name);
            QVERIFY(writeContent(script, "#!/bin/sh\necho 'Found DFU: [0483:df11] ver=0200, "
                                         "devnum=9, cfg=1, intf=0, path=\"1-6\", alt=0, "
                                         "name=\"@Internal Flash\", serial=\"FFFFFFFEFFFF\"'\n"));
            // The script is started as a program, which needs the execute permission.
            QVERIFY(QFile::setPermissions(script,
                                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
            // With a tool directory set, the command is given as a bare name; otherwise the full
            // path is needed.
            listing.reset(new ReplacedListing({toolDirectory.isEmpty() ? script : name, {}}));
        } else if (word == "toolMissing") {
            listing.reset(new ReplacedListing({QStringLiteral("/nonexistent/dfu-util"), {}}));
        } else {
            // A misspelt word fails the row, which would otherwise run without its setup and test
            // something else.
            QFAIL(qPrintable("unknown setup " + word));
        }
    }
    // Also starts the worker, through the connection made in System. All faults and replacements
    // have to be in place before this line, as the first listing may follow at once.
    flow.machine.start();

    // Index of the next entry of flow.entered to be checked. The states are read from the record
    // and not from the machine, so a state that was left again at once is not missed. After "B1 B2
    // click", for example, `next` is 2 and "B3" waits for a third entry.
    int next = 0;
    for (const QString& step : steps.split(' ')) {
        if (step.size() >= 2 && step.startsWith('B')) {
            QTRY_VERIFY2_WITH_TIMEOUT(
                flow.entered.size() > next,
                qPrintable(
                    QStringLiteral("waiting for %1 after %2").arg(step, flow.entered.join(' '))),
                15000);
            // The first new state has to be the expected one; waiting for it to turn up later
            // would hide a detour.
            QVERIFY2(flow.entered.at(next) == step,
                     qPrintable(QStringLiteral("expected %1 after %2, entered %3")
                                    .arg(step, flow.entered.mid(0, next).join(' '),
                                         flow.entered.at(next))));
            ++next;
        } else if (step == "click") {
            flow.machine.do_download();
        } else if (step == "Aclick") {
            flow.machine.requestWrite(false, true); // the A key offered the button
        } else if (step == "plug") {
            QVERIFY(unit->plug());
        } else if (step == "unplug") {
            QVERIFY(unit->unplug());
        } else if (step == "unplug2") {
            QVERIFY(unit->unplug(QStringLiteral("unit2")));
        } else if (step == "noRequest") {
            // Gives a request that the click might have caused the chance to appear before it is
            // looked for.
            QCoreApplication::processEvents();
            QCOMPARE(system.worker->pendingRequest(), WorkerRequest::None);
        } else if (step == "clearFaults") {
            // The faults are files in a directory of the unit, so removing the directory switches
            // all of them off.
            QVERIFY(QDir(unit->unit() + "/faults").removeRecursively());
        } else if (step.startsWith("problem:")) {
            const QMetaEnum names = QMetaEnum::fromType<TestSmB::ListingProblemName>();
            bool known = false;
            // "problem:" has eight characters. An unknown name sets `known` to false and fails the
            // row, so a typing error is not taken for a value.
            const int wanted = names.keyToValue(qPrintable(step.mid(8)), &known);
            QVERIFY2(known, qPrintable("unknown problem " + step));
            // Looks only at the latest problem, so others may come before it. The list is checked
            // for being empty first, because last() needs an entry.
            QTRY_VERIFY2_WITH_TIMEOUT(!system.trace.problems().isEmpty() &&
                                          system.trace.problems().last() == wanted,
                                      qPrintable(step), 15000);
        } else {
            QFAIL(qPrintable("unknown step " + step));
        }
    }
    // No state may have been entered beyond those the steps named.
    QCOMPARE(flow.entered.size(), next);
    QCOMPARE(out.lines(guardTrace), traceLines);
    if (failure.isEmpty()) {
        QCOMPARE(flow.reasons, QStringList());
    } else {
        QVERIFY(!flow.reasons.isEmpty());
        // Each reported reason has to contain the text, not just one of them.
        for (const QString& reason : flow.reasons)
            QVERIFY2(reason.contains(failure), qPrintable(reason));
    }
    if (setup == "swapAtWrite") {
        // Neither unit was written; the window describes the unit that is there.
        QCOMPARE(system.trace.count("FwDownloading"), 0);
        QCOMPARE(unit->flash(), flashBefore);
        QCOMPARE(unit->flash(QStringLiteral("unit2")), secondFlashBefore);
        QCOMPARE(flow.machine.connectedDevice.serial, serial2);
    }
}

void TestSmB::unitSwappedWhileTheFlowLags_data()
{
    // unit1 is swapped for unit2 (another product) while the GUI thread does
    // not process events, so the flow machine asks for a verification or a
    // download of unit1 when the worker already knows unit2.
    QTest::addColumn<QString>("backend");
    QTest::addColumn<QString>("pending"); // "verification" or "download"

    // The same two cases on both back ends; the name tells them apart and the "pending" column
    // selects the branch in the test.
    for (const QString& backend :
         {QStringLiteral("simulator"), QStringLiteral("emulated boot loader")}) {
        QTest::newRow(qPrintable(backend + ": a pending verification is not carried out on "
                                           "the new unit"))
            << backend << "verification";
        QTest::newRow(qPrintable(backend + ": a download clicked as the unit is swapped "
                                           "writes nothing"))
            << backend << "download";
    }
}

void TestSmB::unitSwappedWhileTheFlowLags()
{
    QFETCH(QString, backend);
    QFETCH(QString, pending);

    StdoutCapture out;
    System system(backend, QStringLiteral("two_units"));
    QVERIFY2(system.ready(), qPrintable(system.backend->errorText()));
    ModelFixture* unit = system.backend.get();
    QVERIFY(prepareSecondUnitOfAnotherProduct(*unit));
    // unit1 gets the image itself, so that the machine goes to B4 for it and asks for a
    // verification. In the download case its older firmware is left in place.
    if (pending == "verification")
        QVERIFY(
            writeContent(unit->unit() + "/flash.bin", fileContent(ModelFixture::firmwarePath())));
    // Taken after the preparation, so any later difference comes from the flow or the worker.
    const QByteArray flash1 = unit->flash();
    const QByteArray flash2 = unit->flash(QStringLiteral("unit2"));
    const auto swap = [unit] {
        return unit->unplug(QStringLiteral("unit1")) && unit->plug(QStringLiteral("unit2"));
    };
    // Builds a condition for holdEventsUntil(). It reads the trace, which goes on recording while
    // the GUI thread processes no events.
    const auto announcedUnits = [&system](int n) {
        return [&system, n] { return system.trace.count("DevConn") >= n; };
    };
    Flow& flow = *system.flow;

    if (pending == "verification") {
        // The worker announces unit1 and then unit2 before the flow machine has
        // seen either announcement.
        QVERIFY(unit->unplug());
        // unit1 is out at the start, so its announcement falls into the stretch where events are
        // held back.
        flow.machine.start();
        QTRY_VERIFY(system.trace.count("A0") >= 1);
        QVERIFY(unit->plug());
        QVERIFY(holdEventsUntil(announcedUnits(1)));
        QVERIFY(swap());
        // Both announcements are now waiting for the machine. It handles unit1 first and asks for
        // its verification while the worker already holds unit2, so the request's serial no longer
        // fits.
        QVERIFY(holdEventsUntil(announcedUnits(2)));
    } else {
        // The worker waits long between its request checks; the swap happens as
        // the click is taken, and the flow learns of it late.
        system.worker->connectedPollMs = 1000;
        flow.machine.start();
        QTRY_COMPARE(flow.state(), QStringLiteral("B2"));
        // Runs inside the entry into B3 and blocks the GUI thread there, so the machine can handle
        // the removal of unit1 only after unit2 has been announced.
        QObject::connect(flow.machine.B3, &QState::entered, [&] {
            QVERIFY(swap());
            QVERIFY(holdEventsUntil(announcedUnits(2)));
        });
        flow.machine.do_download();
    }

    // Both conditions together: the state alone would not show which unit it was entered for.
    QTRY_VERIFY_WITH_TIMEOUT(flow.state() == "B8" && flow.machine.connectedDevice.serial == serial2,
                             15000);
    // Events run a little longer, to show that B8 is where the machine stays and not a state it
    // passes through.
    QTest::qWait(300);
    QCOMPARE(flow.state(), QStringLiteral("B8"));
    QCOMPARE(flow.machine.connectedDevice.serial, serial2);
    // Not only the result counts: neither a write nor a read-back may have been started on either
    // unit.
    QCOMPARE(system.trace.count("FwDownloading"), 0);
    QCOMPARE(system.trace.count("FwUploading"), 0);
    QCOMPARE(system.worker->pendingRequest(), WorkerRequest::None);
    QCOMPARE(unit->flash(), flash1);
    QCOMPARE(unit->flash(QStringLiteral("unit2")), flash2);
}

void TestSmB::unitLeavingBeforeTheVerificationIsAnnouncedAfresh()
{
    // The unit with the desired revision leaves right after it was announced,
    // before the flow machine has asked for the verification: the worker's
    // sig_NoDevConn takes B4 back to B1 and withdraws the request; plugged in
    // again, the unit is announced and verified afresh.
    StdoutCapture out;
    System system(QStringLiteral("simulator"), QStringLiteral("same_revision"));
    QVERIFY2(system.ready(), qPrintable(system.backend->errorText()));
    // Set from the worker's thread, hence atomic. exchange() returns the former value, so the
    // first announcement unplugs the unit and the second, after the unit is plugged in again,
    // leaves it alone.
    std::atomic<bool> unplugged{false};
    ModelFixture* backend = system.backend.get();
    system.trace.setOnRecord([&unplugged, backend](const QString& name) {
        if (name == "DevConn" && !unplugged.exchange(true))
            backend->unplug();
    });
    Flow& flow = *system.flow;
    // The unit is kept out until the worker is seen in A0, so that its announcement comes while
    // events are held back.
    QVERIFY(backend->unplug());
    flow.machine.start();
    QTRY_VERIFY(system.trace.count("A0") >= 1);
    QVERIFY(backend->plug());
    // On return the trace holds the announcement and the following NoDevConn, while the machine
    // has seen neither.
    QVERIFY(holdEventsUntilNextCycleAfter(system.trace, 1));

    // The machine still goes through B4, because it handles the two signals in the order they were
    // emitted.
    QTRY_COMPARE(flow.entered, (QStringList{"B1", "B4", "B1"}));
    QCOMPARE(system.worker->pendingRequest(), WorkerRequest::None);
    QVERIFY(backend->plug());
    QTRY_COMPARE_WITH_TIMEOUT(flow.entered, (QStringList{"B1", "B4", "B1", "B4", "B6"}), 15000);
    QCOMPARE(system.trace.count("DevConn"), 2);
    // Two announcements but one read-back: the request for the first visit was withdrawn before it
    // was carried out.
    QCOMPARE(system.trace.count("FwUploading"), 1);
}

void TestSmB::guardsSeeTheAnnouncedRecordThoughTheUnitLeftAtOnce()
{
    // Each announced unit is unplugged from the worker thread as soon as it has
    // been announced, and the flow machine sees the announcement only after the
    // worker has started its next cycle (which resets the worker's own record).
    StdoutCapture out;
    System system(QStringLiteral("simulator"), QStringLiteral("older_revision"));
    QVERIFY2(system.ready(), qPrintable(system.backend->errorText()));
    ModelFixture* backend = system.backend.get();
    // Unplugs after every announcement and not just the first, so each round below has to plug the
    // unit in again.
    system.trace.setOnRecord([backend](const QString& name) {
        if (name == "DevConn")
            backend->unplug();
    });
    Flow& flow = *system.flow;
    QVERIFY(backend->unplug());
    flow.machine.start();
    QTRY_VERIFY(system.trace.count("A0") >= 1);

    // Repeated because the outcome depends on the timing of two threads; a single round could pass
    // by luck.
    const int rounds = 30;
    for (int round = 1; round <= rounds; ++round) {
        QVERIFY(backend->plug());
        QVERIFY(holdEventsUntilNextCycleAfter(system.trace, round));
        QTRY_COMPARE(flow.entered.count("B2"), round);
        // The machine has to be back in B1 before the next plug, since an announcement is ignored
        // in B2.
        QTRY_COMPARE(flow.entered.last(), QStringLiteral("B1"));
    }

    const QVector<DeviceInfo> announced = system.trace.devices();
    QCOMPARE(flow.atConnect.size(), rounds);
    for (int i = 0; i < rounds; ++i) {
        // The worker's announcements are compared one by one with what the machine held, so a
        // record reset too early shows up in the round where it happened.
        QVERIFY(announced.at(i).valid);
        QVERIFY(sameRecord(flow.atConnect.at(i), announced.at(i)));
    }
    // Two type checks per round for the choice of B2, 60 lines in all. Each has to show a valid
    // record of type 30, which a guard reading the worker's reset record would not print.
    QCOMPARE(out.lines(guardTrace), times(2 * rounds, traceLine(30, 30)));
}

// Runs the tests on a QCoreApplication, so no display is needed, but there is still an event loop
// for the state machine and for signals from the worker's thread.
QTEST_GUILESS_MAIN(TestSmB)
#include "tst_sm_b.moc"
