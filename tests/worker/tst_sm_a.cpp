#include "base/workdir.h"
#include "device/toolrunner.h"
#include "firmwareimages.h"
#include "info/fwinfo.h"
#include "messagecapture.h"
#include "modelfixture.h"
#include "worker/sm_a.h"
#include "workertrace.h"

#include <QElapsedTimer>
#include <QFile>
#include <QtTest>

#include <atomic>
#include <memory>
#include <thread>

namespace {

const QString readBackPath()
{
    return workdir::path(workdir::uploadedFw);
}

// The serial numbers of the prepared units (emulator/README.md).
const QString serial1 = QStringLiteral("3276357E3036");
const QString serial2 = QStringLiteral("3574364C3034");

// A worker on a simulated unit with short poll intervals, and its trace.
struct WorkerRun
{
    explicit WorkerRun(const QString& config, int idleMs = 20, int connectedMs = 50)
        : sim(ModelFixture::Tool::Simulator, config),
          worker(new SM_A(ModelFixture::firmwarePath(), readBackPath())), trace(worker.get())
    {
        worker->idlePollMs = idleMs;
        worker->connectedPollMs = connectedMs;
    }
    ~WorkerRun()
    {
        // The thread ends before the trace it records into goes.
        if (worker) {
            worker->abort();
            worker->wait();
        }
    }

    bool unplug(const QString& unit = QStringLiteral("unit1")) const { return sim.unplug(unit); }
    bool plug(const QString& unit = QStringLiteral("unit1")) const { return sim.plug(unit); }
    // One of the unit's settings (download_ms, upload_ms, return_delay_ms).
    bool writeUnitFile(const QString& name, const QByteArray& content,
                       const QString& unit = QStringLiteral("unit1")) const
    {
        return units::State(sim.statePath()).set(name.toLatin1().constData(), content, unit);
    }
    QByteArray flash(const QString& unit = QStringLiteral("unit1")) const
    {
        return sim.flash(unit);
    }
    // Processes still running on behalf of this run (tool runs and what they started).
    QVector<int> leftoverProcesses() const
    {
        return processesWithEnvironment("KELVARO_SIM_STATE=" + QFile::encodeName(sim.statePath()));
    }

    // Points the worker's USB watcher at a directory of this run, which plug and
    // unplug change the way the system's USB device directory changes.
    void watchUsb()
    {
        worker->setUsbWatchDirectory(usb.path());
        watching = true;
    }
    bool plugAndTell(const QString& unit = QStringLiteral("unit1")) const
    {
        QFile entry(usb.filePath(unit));
        return plug(unit) && entry.open(QIODevice::WriteOnly);
    }
    bool unplugAndTell(const QString& unit = QStringLiteral("unit1")) const
    {
        return unplug(unit) && QFile::remove(usb.filePath(unit));
    }

    ModelFixture sim;
    std::unique_ptr<SM_A> worker;
    WorkerTrace trace;
    QTemporaryDir usb;
    bool watching = false;
};

// True when fn returns within timeoutMs. A call that blocks is left behind on a
// detached thread (the worker's mutex would then be stuck).
bool returnsPromptly(std::function<void()> fn, int timeoutMs = 2000)
{
    auto done = std::make_shared<std::atomic<bool>>(false);
    std::thread([fn, done] {
        fn();
        done->store(true);
    }).detach();
    QElapsedTimer timer;
    timer.start();
    while (!done->load() && timer.elapsed() < timeoutMs)
        QThread::msleep(5);
    return done->load();
}

// The position of the first occurrence of `sequence` as consecutive names in
// `names`, or -1.
int indexOfSequence(const QStringList& names, const QStringList& sequence)
{
    for (int i = 0; i + sequence.size() <= names.size(); ++i)
        if (names.mid(i, sequence.size()) == sequence)
            return i;
    return -1;
}

// The first pass without a unit, and the later ones: sig_NoDevConn is told once.
const QStringList idleCycle{"A0", "A1", "NoDevConn", "A2", "scanning"};
const QStringList quietCycle{"A0", "A1", "A2", "scanning"};

// Replaces the program of one command by a shell stand-in while it exists.
class StandInTool
{
public:
    StandInTool(ToolCommand command, const QString& script)
        : m_command(command), m_saved(commandEntry(command))
    {
        commandEntry(command) =
            ToolCommandEntry{QStringLiteral("/bin/sh"), {QStringLiteral("-c"), script, "stand-in"}};
    }
    ~StandInTool() { commandEntry(m_command) = m_saved; }
    StandInTool(const StandInTool&) = delete;
    StandInTool& operator=(const StandInTool&) = delete;

private:
    ToolCommand m_command;
    ToolCommandEntry m_saved;
};

// Replaces the program of one command while it exists (its arguments stay).
class ReplacedProgram
{
public:
    ReplacedProgram(ToolCommand command, const QString& program)
        : m_command(command), m_saved(commandEntry(command))
    {
        commandEntry(command).program = program;
    }
    ~ReplacedProgram() { commandEntry(m_command) = m_saved; }
    ReplacedProgram(const ReplacedProgram&) = delete;
    ReplacedProgram& operator=(const ReplacedProgram&) = delete;

private:
    ToolCommand m_command;
    ToolCommandEntry m_saved;
};

class ToolTimeout
{
public:
    explicit ToolTimeout(int ms) : m_saved(toolTimeoutMs()) { setToolTimeoutMs(ms); }
    ~ToolTimeout() { setToolTimeoutMs(m_saved); }

private:
    int m_saved;
};

enum class StopBy
{
    Request,
    Abort,
    Deletion,
};

} // namespace

Q_DECLARE_METATYPE(StopBy)

class TestSmA : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void firstPassListsAtOnceAndLaterPassesSleep();
    void idleCycleRepeatsInOrder();
    void debugLinesLeaveOutTheIdleRepetition();
    void unitIsReadOnceAndForgottenWhenUnplugged();
    void twoUnitsAreNeitherRead();
    void failedCheckHoldsUntilTheUnitWasAbsent();
    void failedCheckIsReadAgainAfterTheHold();
    void requestIsCarriedOut_data();
    void requestIsCarriedOut();
    void requestIsTakenOnlyWhileAUnitIsKnown();
    void requestForAnotherUnitIsDropped_data();
    void requestForAnotherUnitIsDropped();
    void listingProblemIsReportedWhenItChanges_data();
    void listingProblemIsReportedWhenItChanges();
    void aUnitBackRightAfterItLeftDuringARunIsReadAfresh_data();
    void aUnitBackRightAfterItLeftDuringARunIsReadAfresh();
    void abortLetsARunningWriteFinish();
    void stopBeforeTheWriteBeginsMeansNoWrite();
    void watchedChangesAreListedAtOnceAndNothingElse();
    void aNewNodeNotYetAccessibleIsListedAgainQuietly_data();
    void aNewNodeNotYetAccessibleIsListedAgainQuietly();
    void requestEndsTheWaitAtOnce();
    void listingPaceWithoutChanges_data();
    void listingPaceWithoutChanges();
    void stopEndsTheThread_data();
    void stopEndsTheThread();
};

void TestSmA::init()
{
    sm_a::firstPass = false;
    sm_a::debugRepeat = false;
}

void TestSmA::firstPassListsAtOnceAndLaterPassesSleep()
{
    sm_a::firstPass = true;
    WorkerRun run(QStringLiteral("no_unit"), 60000);
    QVERIFY2(run.sim.isReady(), qPrintable(run.sim.errorText()));
    run.worker->start();

    // Were the first pass to sleep, nothing after A1 would come for a minute.
    const QStringList firstPassAndNextA1 = idleCycle + QStringList{"A0", "A1"};
    QTRY_COMPARE(run.trace.names(), firstPassAndNextA1);
    QVERIFY(!run.worker->firstPass);
    // The second pass sleeps its idle interval before the next listing.
    QTest::qWait(300);
    QCOMPARE(run.trace.names(), firstPassAndNextA1);

    // An abort ends the sleep early.
    run.worker->abort();
    QVERIFY(run.worker->wait(5000));
    QCOMPARE(run.trace.names(), firstPassAndNextA1);
}

void TestSmA::idleCycleRepeatsInOrder()
{
    WorkerRun run(QStringLiteral("no_unit"));
    QVERIFY2(run.sim.isReady(), qPrintable(run.sim.errorText()));
    run.worker->start();
    QTRY_VERIFY(run.trace.count("A0") >= 4);
    run.worker->requestStop();
    QVERIFY(run.worker->wait(5000));

    // Only whole cycles, ending with the stop check in A1; "no unit" is told in
    // the first only.
    QStringList names = run.trace.names();
    QCOMPARE(names.takeLast(), QStringLiteral("A1"));
    QCOMPARE(names.takeLast(), QStringLiteral("A0"));
    QCOMPARE(names.mid(0, idleCycle.size()), idleCycle);
    names = names.mid(idleCycle.size());
    QVERIFY(names.size() >= 3 * quietCycle.size());
    QCOMPARE(names.size() % quietCycle.size(), 0);
    for (int i = 0; i < names.size(); i += quietCycle.size())
        QCOMPARE(names.mid(i, quietCycle.size()), quietCycle);
}

void TestSmA::debugLinesLeaveOutTheIdleRepetition()
{
    LogRecorder capture;
    WorkerRun run(QStringLiteral("older_revision"));
    QVERIFY2(run.sim.isReady(), qPrintable(run.sim.errorText()));
    QVERIFY(run.unplug());
    addWorkerDebugConnections(run.worker.get());
    QCOMPARE(capture.matching("SM_A: Adding"),
             QStringList{"SM_A: Adding connections to show debug output (state transitions)"});

    run.worker->start();
    QTRY_VERIFY(run.trace.count("A0") >= 3);
    QVERIFY(run.plug());
    QTRY_VERIFY(run.trace.count("DevConn") == 1);
    QTRY_VERIFY(run.trace.count("A4") >= 3);
    const int beforeUnplug = run.trace.count("A0");
    QVERIFY(run.unplug());
    QTRY_VERIFY(run.trace.count("A0") >= beforeUnplug + 5);
    run.worker->requestStop();
    QVERIFY(run.worker->wait(5000));

    // Each line is one quoted text; the endless idle and connected repetitions
    // show only once after any other logged signal.
    const QStringList expected{"\"SM_A: /sig_NoDevConn\"", "\"SM_A: /sig_readingInfo\"",
                               "\"SM_A: /sig_NoDevConn\"", "\"SM_A: /sig_DevConn\"",
                               "\"SM_A: /sig_scanning\""};
    QCOMPARE(capture.matching("\"SM_A: /sig_"), expected);
}

void TestSmA::unitIsReadOnceAndForgottenWhenUnplugged()
{
    WorkerRun run(QStringLiteral("older_revision"));
    QVERIFY2(run.sim.isReady(), qPrintable(run.sim.errorText()));
    QVERIFY(run.unplug());
    run.worker->start();
    QTRY_VERIFY(run.trace.count("A0") >= 2);

    const int plugged = run.trace.size();
    QVERIFY(run.plug());
    QTRY_VERIFY(run.trace.count("A4") >= 4);
    const QStringList names = run.trace.names();
    const QStringList reading{"A2", "scanning", "readingInfo", "NoDevConn", "DevConn", "A4"};
    const int read = indexOfSequence(names, reading);
    QVERIFY2(read >= plugged - 2, qPrintable(names.join(' ')));
    // While it stays, each A4 is followed by a listing that finds the same serial.
    const QStringList staying = names.mid(read + reading.size());
    QVERIFY(staying.size() >= 3 * 3);
    for (int i = 0; i + 3 <= staying.size(); i += 3)
        QCOMPARE(staying.mid(i, 3), (QStringList{"A2", "scanning", "A4"}));

    const QVector<DeviceInfo> devices = run.trace.devices();
    QCOMPARE(devices.size(), 1);
    QVERIFY(devices.first().valid);
    QCOMPARE(int(devices.first().deviceType), 30);
    QVERIFY(!devices.first().fwRevision.isEmpty());
    QVERIFY(devices.first().fwRevision != desiredFwInfo().revision);

    const int unplugged = run.trace.size();
    QVERIFY(run.unplug());
    // (The listing that misses it may have begun before the unplug.)
    QTRY_VERIFY(indexOfSequence(run.trace.since(unplugged), QStringList{"A0", "A1", "NoDevConn"}) >=
                0);
    QCOMPARE(run.trace.count("readingInfo"), 1);

    // Plugged in again, it counts as a new unit and is read again.
    QVERIFY(run.plug());
    QTRY_COMPARE(run.trace.count("DevConn"), 2);
    QCOMPARE(run.trace.count("readingInfo"), 2);
}

void TestSmA::twoUnitsAreNeitherRead()
{
    WorkerRun run(QStringLiteral("two_units"));
    QVERIFY2(run.sim.isReady(), qPrintable(run.sim.errorText()));
    QCOMPARE(run.sim.units().size(), 2);
    run.worker->start();
    QTRY_VERIFY(run.trace.count("A0") >= 5);
    run.worker->requestStop();
    QVERIFY(run.worker->wait(5000));
    QCOMPARE(run.trace.count("readingInfo"), 0);
    QCOMPARE(run.trace.count("DevConn"), 0);
    QCOMPARE(run.trace.count("A4"), 0);
}

void TestSmA::failedCheckHoldsUntilTheUnitWasAbsent()
{
    WorkerRun run(QStringLiteral("otp_read_fails"));
    QVERIFY2(run.sim.isReady(), qPrintable(run.sim.errorText()));
    QFile fault(run.sim.unit() + QStringLiteral("/faults/otp_read_fails"));
    QVERIFY(fault.open(QIODevice::ReadOnly));
    const QString toolMessage = QString::fromUtf8(fault.readAll());
    QVERIFY(!toolMessage.isEmpty());

    run.worker->start();
    const QStringList held{"A2",          "scanning", "readingInfo", "NoDevConn",
                           "DeviceError", "A7",       "scanning"};
    QTRY_COMPARE(run.trace.since(run.trace.size() - held.size()), held);
    QCOMPARE(run.trace.errors().size(), 1);
    QVERIFY2(run.trace.errors().first().contains(toolMessage),
             qPrintable(run.trace.errors().first()));

    // Held: many A7 listings (20 ms apart) later the unit has not been read again.
    QTest::qWait(500);
    QCOMPARE(run.trace.last(), QStringLiteral("scanning"));
    QCOMPARE(run.trace.count("readingInfo"), 1);

    // Once a listing misses it, the worker forgets it; back in DFU mode it is read again.
    QVERIFY(run.unplug());
    QTRY_VERIFY(run.trace.count("A0") >= 2);
    QVERIFY(run.plug());
    QTRY_COMPARE(run.trace.count("DeviceError"), 2);
    QCOMPARE(run.trace.count("readingInfo"), 2);
}

void TestSmA::failedCheckIsReadAgainAfterTheHold()
{
    // A unit re-plugged between two listings is never missing from one; the
    // hold ends after a while anyway, so the user can recover by re-plugging.
    WorkerRun run(QStringLiteral("otp_read_fails"));
    QVERIFY2(run.sim.isReady(), qPrintable(run.sim.errorText()));
    run.worker->failedCheckHoldMs = 300;
    run.worker->start();
    QTRY_COMPARE(run.trace.count("DeviceError"), 1);
    QVERIFY(run.sim.clearFault(QStringLiteral("unit1"), QStringLiteral("otp_read_fails")));

    QTRY_COMPARE(run.trace.count("DevConn"), 1);
    const QStringList names = run.trace.names();
    QVERIFY2(indexOfSequence(names, {"DeviceError", "A7", "scanning", "A0", "A1", "NoDevConn", "A2",
                                     "scanning", "readingInfo", "NoDevConn", "DevConn"}) >= 0,
             qPrintable(names.join(' ')));
    QCOMPARE(run.trace.devices().first().serial, serial1);
}

void TestSmA::requestIsCarriedOut_data()
{
    QTest::addColumn<QString>("config");
    QTest::addColumn<QString>("fault"); // switched on for unit1 once it has been read
    QTest::addColumn<WorkerRequest>("request");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<QString>("debugLine"); // for a verification; the failure for a write

    const QStringList written{"A5", "FwDownloading", "FwDownloaded", "A0", "A1", "NoDevConn"};
    const QStringList failed{
        "A5", "FwDownloading", "FwDownloaded", "FwDownloadFailed", "A2", "scanning", "A4"};
    QTest::newRow("a download request writes the image and starts over at A0")
        << "older_revision" << QString() << WorkerRequest::Download << written << QString();
    QTest::newRow("a write whose last status request fails after the leave counts as good")
        << "older_revision"
        << "vanish_after_leave" << WorkerRequest::Download << written << QString();
    QTest::newRow("a write that fails at the erase is reported and the unit kept")
        << "older_revision"
        << "erase_error" << WorkerRequest::Download << failed
        << "ERASE_PAGE not correctly executed";
    QTest::newRow("a write that fails at a block is reported and the unit kept")
        << "older_revision"
        << "write_error" << WorkerRequest::Download << failed << "Failed to write whole chunk";
    QTest::newRow("a verification of a matching unit reports the match and keeps the unit")
        << "same_revision" << QString() << WorkerRequest::UploadVerify
        << QStringList{"A6", "FwUploading", "FwUploadedMatches", "A2", "scanning", "A4"}
        << "Uploaded FW matches";
    QTest::newRow("a verification of a unit whose flash differs reports the difference")
        << "readback_differs" << QString() << WorkerRequest::UploadVerify
        << QStringList{"A6", "FwUploading", "FwUploadedDiffers", "A2", "scanning", "A4"}
        << "Uploaded FW does not match";
}

void TestSmA::requestIsCarriedOut()
{
    QFETCH(QString, config);
    QFETCH(QString, fault);
    QFETCH(WorkerRequest, request);
    QFETCH(QStringList, expected);
    QFETCH(QString, debugLine);

    LogRecorder capture;
    WorkerRun run(config);
    QVERIFY2(run.sim.isReady(), qPrintable(run.sim.errorText()));
    run.worker->start();
    QTRY_COMPARE(run.trace.count("DevConn"), 1);
    QCOMPARE(run.trace.devices().first().serial, serial1);
    if (!fault.isEmpty())
        QVERIFY(run.sim.setFault(QStringLiteral("unit1"), fault));

    const int asked = run.trace.size();
    run.worker->setRequest(request, serial1);
    QTRY_VERIFY2(indexOfSequence(run.trace.since(asked), expected) >= 0,
                 qPrintable(run.trace.since(asked).join(' ')));
    QCOMPARE(run.worker->pendingRequest(), WorkerRequest::None);
    QCOMPARE(run.trace.since(asked).count("A5") + run.trace.since(asked).count("A6"), 1);
    QVERIFY(!run.worker->writing());

    // Every transfer named the unit; only the listings address no unit.
    const QStringList starts = capture.matching("Start ");
    QVERIFY(starts.size() >= 3);
    for (const QString& line : starts)
        if (!line.contains(QLatin1String("setup_prepared_config")))
            QVERIFY2(line.contains(QStringLiteral("\"-S\", \"%1\"").arg(serial1)),
                     qPrintable(line));

    // The tool's own progress, during the write or the read-back only.
    const QStringList progress = run.trace.progress();
    const QString phase = request == WorkerRequest::Download ? "write" : "read";
    if (!expected.contains("FwDownloadFailed")) {
        QVERIFY2(!progress.isEmpty(), "no progress reported");
        QCOMPARE(progress.last(), phase + " 100");
        for (const QString& report : progress)
            QVERIFY2(report.startsWith(phase) || (phase == "write" && report.startsWith("erase")),
                     qPrintable(report));
    }

    if (request == WorkerRequest::Download && expected.contains("FwDownloadFailed")) {
        QCOMPARE(run.trace.errors().size(), 1);
        QVERIFY2(run.trace.errors().first().contains(debugLine),
                 qPrintable(run.trace.errors().first()));
        QVERIFY(run.flash() != embeddedImage());
        // The unit stays known: it is not read again, and a new request is taken.
        QTest::qWait(200);
        QCOMPARE(run.trace.count("readingInfo"), 1);
        QVERIFY(run.sim.clearFault(QStringLiteral("unit1"), fault));
        run.worker->setRequest(WorkerRequest::Download, serial1);
        QTRY_COMPARE(run.trace.count("DevConn"), 2);
        QCOMPARE(run.trace.devices().last().fwRevision, desiredFwInfo().revision);
    } else if (request == WorkerRequest::Download) {
        // The raw image went to the unit, which comes back with the new firmware.
        QTRY_COMPARE(run.trace.count("DevConn"), 2);
        QCOMPARE(run.trace.devices().last().fwRevision, desiredFwInfo().revision);
        QCOMPARE(run.trace.count("FwDownloadFailed"), 0);
        QCOMPARE(run.flash(), embeddedImage());
    } else {
        QCOMPARE(capture.matching(debugLine), QStringList{debugLine});
        // The unit is kept: it is not read again.
        QCOMPARE(run.trace.count("readingInfo"), 1);
    }
}

void TestSmA::requestIsTakenOnlyWhileAUnitIsKnown()
{
    WorkerRun run(QStringLiteral("older_revision"));
    QVERIFY2(run.sim.isReady(), qPrintable(run.sim.errorText()));
    QVERIFY(run.unplug());
    run.worker->setRequest(WorkerRequest::Download, serial1);
    run.worker->start();
    QTRY_VERIFY(run.trace.count("A0") >= 4);
    QCOMPARE(run.worker->pendingRequest(), WorkerRequest::Download);
    QCOMPARE(run.trace.count("A5"), 0);

    // It stays pending until a unit has been read.
    QVERIFY(run.plug());
    QTRY_COMPARE(run.trace.count("FwDownloaded"), 1);
    const QStringList names = run.trace.names();
    QVERIFY(names.indexOf("DevConn") < names.indexOf("A5"));
}

void TestSmA::requestForAnotherUnitIsDropped_data()
{
    // Two units of the same kind with their own serials; unit2 starts unplugged.
    QTest::addColumn<WorkerRequest>("request");
    QTest::addColumn<QString>("forUnit");      // the request's serial
    QTest::addColumn<bool>("swapBeforeWrite"); // unit1 swapped for unit2 as the write begins
    QTest::addColumn<QString>("readAfresh");   // serial of the unit announced afterwards

    QTest::newRow("a verification for a unit that is not connected is dropped")
        << WorkerRequest::UploadVerify << serial2 << false << serial1;
    QTest::newRow("a download for a unit that is not connected is dropped")
        << WorkerRequest::Download << serial2 << false << serial1;
    QTest::newRow("a download without a unit is dropped")
        << WorkerRequest::Download << QString() << false << serial1;
    QTest::newRow("a unit swapped after the click gets no write and is read afresh")
        << WorkerRequest::Download << serial1 << true << serial2;
}

void TestSmA::requestForAnotherUnitIsDropped()
{
    QFETCH(WorkerRequest, request);
    QFETCH(QString, forUnit);
    QFETCH(bool, swapBeforeWrite);
    QFETCH(QString, readAfresh);

    WorkerRun run(QStringLiteral("two_units"));
    QVERIFY2(run.sim.isReady(), qPrintable(run.sim.errorText()));
    QVERIFY(run.unplug(QStringLiteral("unit2")));
    const QByteArray flash1 = run.flash(QStringLiteral("unit1"));
    const QByteArray flash2 = run.flash(QStringLiteral("unit2"));
    if (swapBeforeWrite) {
        // The swap happens in the worker thread as it enters A5, after it took
        // the request and before anything was written.
        WorkerRun* r = &run;
        run.trace.setOnRecord([r](const QString& name) {
            if (name == "A5") {
                r->unplug(QStringLiteral("unit1"));
                r->plug(QStringLiteral("unit2"));
            }
        });
    }
    run.worker->start();
    QTRY_COMPARE(run.trace.count("DevConn"), 1);
    QCOMPARE(run.trace.devices().first().serial, serial1);

    const int asked = run.trace.size();
    run.worker->setRequest(request, forUnit);
    QTRY_COMPARE(run.trace.count("DevConn"), 2);
    const QStringList after = run.trace.since(asked);
    const QStringList dropped{"RequestDropped", "A0",          "A1",        "NoDevConn", "A2",
                              "scanning",       "readingInfo", "NoDevConn", "DevConn"};
    QVERIFY2(indexOfSequence(after, dropped) >= 0, qPrintable(after.join(' ')));
    QCOMPARE(after.count("A6"), 0);
    QCOMPARE(after.count("FwDownloading"), 0);
    QCOMPARE(after.count("A5"), swapBeforeWrite ? 1 : 0);
    QCOMPARE(run.worker->pendingRequest(), WorkerRequest::None);
    QCOMPARE(run.trace.devices().last().serial, readAfresh);
    QCOMPARE(run.flash(QStringLiteral("unit1")), flash1);
    QCOMPARE(run.flash(QStringLiteral("unit2")), flash2);
}

void TestSmA::listingProblemIsReportedWhenItChanges_data()
{
    QTest::addColumn<QString>("config");
    QTest::addColumn<QString>("fault");       // switched on for unit1
    QTest::addColumn<QString>("standInList"); // shell script replacing the listing tool
    QTest::addColumn<QString>("program");     // program replacing the listing tool
    QTest::addColumn<int>("problem");
    QTest::addColumn<QString>("detail"); // part of the explanation

    const QString foreign = QStringLiteral(
        "echo 'Found DFU: [0483:df11] ver=0200, devnum=9, cfg=1, intf=0, path=\"1-6\", alt=0, "
        "name=\"@Internal Flash  /0x08000000/04*016Kg\", serial=\"FFFFFFFEFFFF\"'");
    QTest::newRow("a unit without USB permission")
        << "older_revision"
        << "access_denied" << QString() << QString() << int(ListingProblem::AccessDenied)
        << "LIBUSB_ERROR_ACCESS";
    QTest::newRow("two units") << "two_units" << QString() << QString() << QString()
                               << int(ListingProblem::MultipleUnits) << serial2;
    QTest::newRow("a DFU device that is not a supported unit")
        << "no_unit" << QString() << foreign << QString() << int(ListingProblem::ForeignDevice)
        << "ver=0200";
    QTest::newRow("a listing tool that cannot run")
        << "no_unit" << QString() << QString() << "/nonexistent/dfu-util"
        << int(ListingProblem::ToolFailed) << "could not be run";
}

void TestSmA::listingProblemIsReportedWhenItChanges()
{
    QFETCH(QString, config);
    QFETCH(QString, fault);
    QFETCH(QString, standInList);
    QFETCH(QString, program);
    QFETCH(int, problem);
    QFETCH(QString, detail);

    // Outlive the worker, which reads the command table.
    std::unique_ptr<StandInTool> standIn;
    std::unique_ptr<ReplacedProgram> replaced;
    WorkerRun run(config);
    QVERIFY2(run.sim.isReady(), qPrintable(run.sim.errorText()));
    if (!fault.isEmpty())
        QVERIFY(run.sim.setFault(QStringLiteral("unit1"), fault));
    if (!standInList.isEmpty())
        standIn.reset(new StandInTool(ToolCommand::List, standInList));
    if (!program.isEmpty())
        replaced.reset(new ReplacedProgram(ToolCommand::List, program));
    // A lack of permission is told once it has lasted this long.
    run.worker->accessGraceMs = 300;

    run.worker->start();
    QTRY_VERIFY(run.trace.count("A0") >= 6);
    QTRY_COMPARE(run.trace.problems(), QVector<int>{problem});
    QVERIFY2(run.trace.problemDetails().first().contains(detail),
             qPrintable(run.trace.problemDetails().first()));
    QCOMPARE(run.trace.count("readingInfo"), 0);
    if (standIn || replaced)
        return;

    // Once the cause is gone, one report says so.
    if (!fault.isEmpty())
        QVERIFY(run.sim.clearFault(QStringLiteral("unit1"), fault));
    if (config == "two_units")
        QVERIFY(run.unplug(QStringLiteral("unit2")));
    QTRY_COMPARE(run.trace.count("DevConn"), 1);
    QCOMPARE(run.trace.problems(), (QVector<int>{problem, int(ListingProblem::None)}));
    QCOMPARE(run.trace.problemDetails().last(), QString());
}

// A unit pulled during a write or a read-back and plugged back at once: the listing
// after the run found it gone, so the unit listed next is a new arrival, read afresh,
// even when it is back before the worker lists again.
void TestSmA::aUnitBackRightAfterItLeftDuringARunIsReadAfresh_data()
{
    QTest::addColumn<WorkerRequest>("request");
    QTest::addColumn<QString>("setting"); // how long the run takes
    QTest::addColumn<QString>("runStart");
    QTest::newRow("pulled during the write") << WorkerRequest::Download << "download_ms"
                                             << "FwDownloading";
    QTest::newRow("pulled during the read-back") << WorkerRequest::UploadVerify << "upload_ms"
                                                 << "FwUploading";
}

void TestSmA::aUnitBackRightAfterItLeftDuringARunIsReadAfresh()
{
    QFETCH(WorkerRequest, request);
    QFETCH(QString, setting);
    QFETCH(QString, runStart);

    // (Before the run: its worker thread may still call the hook as the run ends.)
    std::atomic<bool> started{false};
    std::atomic<bool> back{false};
    WorkerRun run(QStringLiteral("older_revision"));
    QVERIFY2(run.sim.isReady(), qPrintable(run.sim.errorText()));
    QVERIFY(run.writeUnitFile(setting, "3000"));
    // Back in the worker thread as it enters the state after the run, before any
    // listing of its own.
    WorkerRun* r = &run;
    run.trace.setOnRecord([r, runStart, &started, &back](const QString& name) {
        if (name == runStart)
            started = true;
        else if (started && !back && (name == "A0" || name == "A2"))
            back = r->plug();
    });
    run.worker->start();
    QTRY_COMPARE(run.trace.count("DevConn"), 1);
    run.worker->setRequest(request, serial1);
    QTRY_VERIFY(!run.trace.progress().isEmpty());
    const int pulled = run.trace.size();
    QVERIFY(run.unplug());

    QTRY_COMPARE_WITH_TIMEOUT(run.trace.count("DevConn"), 2, 10000);
    QVERIFY(back);
    const QStringList after = run.trace.since(pulled);
    QVERIFY2(indexOfSequence(after, {"A0", "A1", "NoDevConn"}) >= 0, qPrintable(after.join(' ')));
    QVERIFY2(after.indexOf("NoDevConn") < after.indexOf("readingInfo"),
             qPrintable(after.join(' ')));
    QCOMPARE(after.count("readingInfo"), 1);
    QCOMPARE(run.trace.devices().last().serial, serial1);
}

void TestSmA::abortLetsARunningWriteFinish()
{
    LogRecorder capture;
    WorkerRun run(QStringLiteral("older_revision"));
    QVERIFY2(run.sim.isReady(), qPrintable(run.sim.errorText()));
    QVERIFY(run.writeUnitFile("download_ms", "1500"));
    run.worker->start();
    QTRY_COMPARE(run.trace.count("DevConn"), 1);
    QVERIFY(!run.worker->writing());
    run.worker->setRequest(WorkerRequest::Download, serial1);
    QTRY_COMPARE(run.trace.last(), QStringLiteral("FwDownloading"));
    QVERIFY(run.worker->writing());

    run.worker->abort();
    QVERIFY(!run.worker->wait(300));
    QVERIFY(run.worker->writing());
    QVERIFY(run.worker->wait(10000));
    QVERIFY(!run.worker->writing());
    const QStringList names = run.trace.names();
    QCOMPARE(names.mid(names.size() - 3), (QStringList{"A5", "FwDownloading", "FwDownloaded"}));
    QCOMPARE(run.flash(), embeddedImage());
}

// A halt that comes after the worker took a download request and before the
// write began (during the listing that confirms the unit): the write never
// begins and the unit keeps what it had.
void TestSmA::stopBeforeTheWriteBeginsMeansNoWrite()
{
    WorkerRun run(QStringLiteral("older_revision"), 20, 400);
    QVERIFY2(run.sim.isReady(), qPrintable(run.sim.errorText()));
    const QByteArray before = run.flash();
    SM_A* worker = run.worker.get();
    run.trace.setOnRecord([worker](const QString& name) {
        if (name == "A5")
            worker->requestStop();
    });
    run.worker->start();
    QTRY_COMPARE(run.trace.count("DevConn"), 1);
    QTRY_COMPARE(run.trace.last(), QStringLiteral("A4"));
    run.worker->setRequest(WorkerRequest::Download, serial1);
    QVERIFY(run.worker->wait(5000));
    QVERIFY(!run.trace.names().contains(QStringLiteral("FwDownloading")));
    QVERIFY(!run.worker->writing());
    QCOMPARE(run.flash(), before);
}

void TestSmA::watchedChangesAreListedAtOnceAndNothingElse()
{
    // Waits of a minute: every listing after the first is one a change asked for.
    sm_a::firstPass = true;
    WorkerRun run(QStringLiteral("older_revision"), 60000, 60000);
    QVERIFY2(run.sim.isReady(), qPrintable(run.sim.errorText()));
    run.worker->safetyPollMs = 60000;
    QVERIFY(run.unplug());
    run.watchUsb();
    run.worker->start();
    const QStringList waiting = idleCycle + QStringList{"A0", "A1"};
    QTRY_COMPARE(run.trace.names(), waiting);
    QTest::qWait(300);
    QCOMPARE(run.trace.names(), waiting);

    // A change elsewhere on the bus is listed too, and finds nothing.
    QVERIFY(QFile(run.usb.filePath("keyboard")).open(QIODevice::WriteOnly));
    QTRY_COMPARE(run.trace.count("A2"), 2);

    QVERIFY(run.plugAndTell());
    QTRY_COMPARE(run.trace.count("DevConn"), 1);
    QCOMPARE(run.trace.devices().first().serial, serial1);
    QTRY_COMPARE(run.trace.last(), QStringLiteral("A4"));
    const int held = run.trace.size();
    QTest::qWait(300);
    QCOMPARE(run.trace.size(), held);

    QVERIFY(run.unplugAndTell());
    QTRY_VERIFY(indexOfSequence(run.trace.since(held),
                                QStringList{"A2", "scanning", "A0", "A1", "NoDevConn"}) >= 0);
    QCOMPARE(run.trace.count("readingInfo"), 1);

    // Back again: a new unit, read again.
    QVERIFY(run.plugAndTell());
    QTRY_COMPARE(run.trace.count("DevConn"), 2);
}

// The system grants access to a new device node a moment after it appears: the
// worker lists again quietly, and tells the lack of permission only once it lasts.
void TestSmA::aNewNodeNotYetAccessibleIsListedAgainQuietly_data()
{
    QTest::addColumn<QByteArray>("grantMs"); // after the unit entered DFU mode
    QTest::addColumn<bool>("granted");
    QTest::newRow("access granted after 1.2 s: the unit is read, nothing else is said")
        << QByteArray("1200") << true;
    QTest::newRow("access never granted: told once the grace has passed, the unit not read")
        << QByteArray("600000") << false;
}

void TestSmA::aNewNodeNotYetAccessibleIsListedAgainQuietly()
{
    QFETCH(QByteArray, grantMs);
    QFETCH(bool, granted);
    sm_a::firstPass = true;
    WorkerRun run(QStringLiteral("older_revision"), 200, 200);
    QVERIFY2(run.sim.isReady(), qPrintable(run.sim.errorText()));
    run.worker->safetyPollMs = 60000; // every listing is one a change or the retry asked for
    run.worker->accessGraceMs = 2500;
    const QByteArray flashBefore = run.flash();
    QVERIFY(run.unplug());
    QVERIFY(run.sim.setFault(QStringLiteral("unit1"), QStringLiteral("access_late"), grantMs));
    run.watchUsb();
    run.worker->start();
    QTRY_COMPARE(run.trace.count("A2"), 1);

    QElapsedTimer plugged;
    plugged.start();
    QVERIFY(run.plugAndTell());
    if (granted) {
        QTRY_COMPARE_WITH_TIMEOUT(run.trace.count("DevConn"), 1, 10000);
        QVERIFY(plugged.elapsed() >= 1200);
        QCOMPARE(run.trace.problems(), QVector<int>{});
    } else {
        QTRY_COMPARE_WITH_TIMEOUT(run.trace.problems(),
                                  QVector<int>{int(ListingProblem::AccessDenied)}, 10000);
        QVERIFY(plugged.elapsed() >= 2500);
        QCOMPARE(run.trace.count("readingInfo"), 0);
    }
    QVERIFY(run.flash() == flashBefore);
}

void TestSmA::requestEndsTheWaitAtOnce()
{
    WorkerRun run(QStringLiteral("same_revision"), 20, 60000);
    QVERIFY2(run.sim.isReady(), qPrintable(run.sim.errorText()));
    run.worker->start();
    QTRY_COMPARE(run.trace.count("DevConn"), 1);
    QTRY_COMPARE(run.trace.last(), QStringLiteral("A4"));
    run.worker->setRequest(WorkerRequest::UploadVerify, serial1);
    QTRY_COMPARE(run.trace.count("FwUploadedMatches"), 1);
}

void TestSmA::listingPaceWithoutChanges_data()
{
    // How the USB directory is given (the run's own one, gone, or none), and the
    // two intervals: only the one that applies is short.
    QTest::addColumn<QString>("watch"); // "run", "missing", "removed" or "none"
    QTest::addColumn<int>("idleMs");
    QTest::addColumn<int>("safetyMs");

    QTest::newRow("a watched directory is listed at the safety interval") << "run" << 60000 << 50;
    QTest::newRow("without a watch directory the worker polls at the idle interval")
        << "none" << 20 << 60000;
    QTest::newRow("a watch directory that does not exist leaves the worker polling")
        << "missing" << 20 << 60000;
    QTest::newRow("a watched directory removed while the worker waits leaves it polling")
        << "removed" << 20 << 60000;
}

void TestSmA::listingPaceWithoutChanges()
{
    QFETCH(QString, watch);
    QFETCH(int, idleMs);
    QFETCH(int, safetyMs);

    sm_a::firstPass = true;
    WorkerRun run(QStringLiteral("no_unit"), idleMs, 60000);
    QVERIFY2(run.sim.isReady(), qPrintable(run.sim.errorText()));
    run.worker->safetyPollMs = safetyMs;
    if (watch == "missing")
        run.worker->setUsbWatchDirectory(run.usb.filePath("missing"));
    else if (watch != "none")
        run.watchUsb();
    run.worker->start();
    if (watch == "removed") {
        QTRY_COMPARE(run.trace.count("A1"), 2);
        QVERIFY(run.usb.remove());
    }
    QTRY_VERIFY(run.trace.count("A0") >= 5);
    QCOMPARE(run.trace.count("readingInfo"), 0);
}

void TestSmA::stopEndsTheThread_data()
{
    QTest::addColumn<QString>("config");
    QTest::addColumn<int>("connectedPollMs");
    QTest::addColumn<QString>("standInList"); // shell script replacing the listing tool
    QTest::addColumn<QString>("downloadMs");  // simulated write time, empty: default
    QTest::addColumn<WorkerRequest>("request");
    QTest::addColumn<QString>("stopAfter"); // trace name or log text reached before the stop
    QTest::addColumn<StopBy>("stopBy");
    QTest::addColumn<QStringList>("endsWith"); // last trace names

    const QString hang = QStringLiteral("exec sleep 30");
    const QString slow =
        QStringLiteral("sleep 0.5; echo done > \"$KELVARO_SIM_STATE/listing-done\"");

    QTest::newRow("a stop in the A4 sleep is seen at the next A4")
        << "older_revision" << 400 << QString() << QString() << WorkerRequest::None << "A4"
        << StopBy::Request << QStringList{"A2", "scanning", "A4"};
    QTest::newRow("a stop during the A7 hold ends the thread there")
        << "otp_read_fails" << 400 << QString() << QString() << WorkerRequest::None << "A7 scanning"
        << StopBy::Request << QStringList{"A7", "scanning"};
    QTest::newRow("a listing that hangs past its time-out is ended; a stop ends the thread")
        << "no_unit" << 400 << hang << QString() << WorkerRequest::None
        << "The listing is ended: the USB tool does not answer" << StopBy::Request
        << QStringList{"A2", "scanning", "A0", "A1"};
    QTest::newRow("a stop lets a listing within its time-out finish")
        << "no_unit" << 400 << slow << QString() << WorkerRequest::None << "scanning"
        << StopBy::Request << QStringList{"A2", "scanning", "A0", "A1"};
    QTest::newRow("an abort ends the idle sleep")
        << "no_unit" << 50 << QString() << QString() << WorkerRequest::None << "NoDevConn"
        << StopBy::Abort << QStringList{"A1", "NoDevConn"};
    QTest::newRow("an abort ends a long wait in A4 at once")
        << "older_revision" << 60000 << QString() << QString() << WorkerRequest::None << "A4"
        << StopBy::Abort << QStringList{"DevConn", "A4"};
    QTest::newRow("a stop ends a long wait of the A7 hold at once")
        << "otp_read_fails" << 60000 << QString() << QString() << WorkerRequest::None
        << "A7 scanning" << StopBy::Request << QStringList{"A7", "scanning"};
    QTest::newRow("deleting the running worker waits for its thread")
        << "same_revision" << 400 << QString() << QString() << WorkerRequest::None << "A4"
        << StopBy::Deletion << QStringList{"A2", "scanning", "A4"};
}

void TestSmA::stopEndsTheThread()
{
    QFETCH(QString, config);
    QFETCH(int, connectedPollMs);
    QFETCH(QString, standInList);
    QFETCH(QString, downloadMs);
    QFETCH(WorkerRequest, request);
    QFETCH(QString, stopAfter);
    QFETCH(StopBy, stopBy);
    QFETCH(QStringList, endsWith);

    // Outlive the worker; set up once the simulated unit is ready, so that only
    // the worker's own tool runs meet them.
    std::unique_ptr<ToolTimeout> timeout;
    std::unique_ptr<StandInTool> standIn;

    // The idle interval is long so that an abort in A1 catches the sleep.
    WorkerRun run(config, stopBy == StopBy::Abort && config == "no_unit" ? 60000 : 20,
                  connectedPollMs);
    QVERIFY2(run.sim.isReady(), qPrintable(run.sim.errorText()));
    LogRecorder capture;
    timeout.reset(new ToolTimeout(standInList.startsWith("exec") ? 200 : 5000));
    if (!standInList.isEmpty())
        standIn.reset(new StandInTool(ToolCommand::List, standInList));
    if (!downloadMs.isEmpty())
        QVERIFY(run.writeUnitFile("download_ms", downloadMs.toUtf8()));
    run.worker->setRequest(request);

    run.worker->start();
    const QStringList reached = stopAfter.split(' ');
    const auto stopPointReached = [&] {
        const QStringList names = run.trace.names();
        return names.mid(names.size() - reached.size()) == reached ||
               capture.texts().contains(stopAfter);
    };
    QTRY_VERIFY_WITH_TIMEOUT(stopPointReached(), 10000);

    switch (stopBy) {
    case StopBy::Request:
        run.worker->requestStop();
        QVERIFY(run.worker->wait(std::min(connectedPollMs, 1000) + 5000));
        break;
    case StopBy::Abort:
        run.worker->abort();
        QVERIFY(run.worker->wait(std::min(connectedPollMs, 1000) + 5000));
        break;
    case StopBy::Deletion:
        run.worker.reset();
        QVERIFY(capture.texts(QtDebugMsg).contains("SM_A: Waiting in dtor"));
        break;
    }

    const QStringList names = run.trace.names();
    QVERIFY2(names.mid(names.size() - endsWith.size()) == endsWith, qPrintable(names.join(' ')));
    QVERIFY(!names.contains("FwDownloaded"));
    QTRY_COMPARE(run.leftoverProcesses(), QVector<int>());
    if (standInList.contains("listing-done"))
        QVERIFY(QFile::exists(run.sim.statePath() + "/listing-done"));

    if (run.worker) {
        SM_A* worker = run.worker.get();
        QVERIFY(returnsPromptly([worker] {
            worker->setRequest(WorkerRequest::UploadVerify, serial1);
            worker->pendingRequest();
            worker->withdrawRequest(WorkerRequest::UploadVerify, serial1);
            worker->writing();
            worker->requestStop();
            worker->stopRequested();
        }));
    }
}

QTEST_GUILESS_MAIN(TestSmA)
#include "tst_sm_a.moc"
