// The command line modes (--batch, --once) of the built program on emulated units: the
// JSON lines on standard output, the exit code, the record, and each unit's flash after
// its verdict.

#include "firmwareimages.h"
#include "modelfixture.h"
#include "tmpfsmount.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QtTest>

#include <signal.h>

namespace {

const QByteArray kSerialA = "3276357E3036";
const QByteArray kSerialB = "AB0000000002";
const QByteArray kSerialC = "AB0000000003";
const QByteArray kUnit2 = "3574364C3034"; // the second unit of two_units

// One run of the program in a command line mode, with its own units, record and data.
class BatchRun
{
public:
    // The simulator, or the carried dfu-util itself over the emulated boot loader.
    explicit BatchRun(ModelFixture::Tool tool = ModelFixture::Tool::Simulator)
        : m_model(tool, QStringLiteral("older_revision"),
                  ModelFixture::ChildProcess | ModelFixture::RealisticTimings),
          m_simulator(tool == ModelFixture::Tool::Simulator)
    {
        // A short write (long enough for progress lines), quickly back after the restart.
        m_ok = m_model.isReady() && state().set("download_ms", "1500") &&
               state().set("return_delay_ms", "300") && m_tmp.isValid();
    }
    ~BatchRun()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }

    bool ok() const { return m_ok; }
    units::State state() const { return units::State(m_model.statePath()); }
    bool prepare(const QString& config, const QByteArray& serial = QByteArray())
    {
        return state().prepare(config, serial);
    }
    QByteArray flash(const QString& unit = QStringLiteral("unit1")) const
    {
        return m_model.flash(unit);
    }
    QString recordText() const
    {
        QFile file(m_model.home() + QStringLiteral("/data/kelvaro-upgrade/upgrade-record.tsv"));
        if (!file.open(QIODevice::ReadOnly)) {
            // Wherever the program keeps it under the private data directory.
            QDirIterator it(m_model.home() + QStringLiteral("/data"), QDir::Files,
                            QDirIterator::Subdirectories);
            while (it.hasNext()) {
                const QString path = it.next();
                if (!path.contains(QLatin1String("/sessions/"))) {
                    QFile any(path);
                    if (any.open(QIODevice::ReadOnly))
                        return QString::fromUtf8(any.readAll());
                }
            }
            return QString();
        }
        return QString::fromUtf8(file.readAll());
    }

    void start(const QStringList& arguments)
    {
        QProcessEnvironment env = m_model.environment();
        // No display at all.
        env.remove(QStringLiteral("DISPLAY"));
        env.remove(QStringLiteral("WAYLAND_DISPLAY"));
        env.remove(QStringLiteral("QT_QPA_PLATFORM"));
        // Its working directory where the test sees whether it is left behind.
        env.insert(QStringLiteral("TMPDIR"), m_tmpdir.isEmpty() ? m_tmp.path() : m_tmpdir);
        m_process.setProcessEnvironment(env);
        QObject::connect(&m_process, &QProcess::readyReadStandardOutput,
                         [this] { m_stdout += m_process.readAllStandardOutput(); });
        m_process.start(
            QStringLiteral(KELVARO_PROGRAM),
            (m_simulator ? QStringList{QStringLiteral("--use-simulator")} : QStringList()) +
                arguments);
        m_process.waitForStarted(10000);
    }

    // Every line of standard output, each a JSON object (an empty object for a line that
    // is not one, which no check accepts).
    QList<QJsonObject> events()
    {
        m_stdout += m_process.readAllStandardOutput();
        QList<QJsonObject> out;
        for (const QByteArray& line : m_stdout.split('\n')) {
            if (line.isEmpty())
                continue;
            QJsonParseError error;
            const QJsonDocument document = QJsonDocument::fromJson(line, &error);
            out << (document.isObject() ? document.object()
                                        : QJsonObject{{"unparsed", QString::fromUtf8(line)}});
        }
        return out;
    }
    // The events named, in order, as "event serial" ("event" when it has no serial).
    QStringList verdicts()
    {
        static const QStringList names{"verified", "already_current", "failed", "differs",
                                       "refused",  "no_unit",         "ignored"};
        QStringList out;
        for (const QJsonObject& e : events())
            if (names.contains(e.value("event").toString()))
                out << (e.value("event").toString() + QLatin1Char(' ') +
                        e.value("serial").toString())
                           .trimmed();
        return out;
    }
    bool waitForEvent(const QString& event, const QString& serial = QString(), int ms = 60000)
    {
        return QTest::qWaitFor(
            [&] {
                for (const QJsonObject& e : events())
                    if (e.value("event").toString() == event &&
                        (serial.isEmpty() || e.value("serial").toString() == serial))
                        return true;
                return false;
            },
            ms);
    }
    QJsonObject last(const QString& event)
    {
        QJsonObject found;
        for (const QJsonObject& e : events())
            if (e.value("event").toString() == event)
                found = e;
        return found;
    }
    // True once the program has ended. It may already have ended while an earlier wait
    // ran the event loop, and waitForFinished() is false for a process that has ended.
    bool waitForExit(int ms = 60000)
    {
        if (m_process.state() == QProcess::NotRunning)
            return m_process.error() != QProcess::FailedToStart;
        return m_process.waitForFinished(ms);
    }
    int exitCode() const { return m_process.exitCode(); }
    // The program's working directories left in its TMPDIR.
    QStringList workingDirectories() const
    {
        return QDir(m_tmp.path()).entryList({QStringLiteral("upgrade_*")}, QDir::AllEntries);
    }
    QString tmpPath() const { return m_tmp.path(); }
    // TMPDIR on a file system that allows no programs; false when it cannot be mounted.
    bool useNoexecTmpdir()
    {
        m_tmpdir = m_tmp.path() + QStringLiteral("/noexec");
        return m_noexec.mount(m_tmpdir, QStringLiteral("noexec,size=64m"));
    }
    // The run's session log as written so far.
    QString sessionLog() const
    {
        QDirIterator it(m_model.home() + QStringLiteral("/data"), {QStringLiteral("session-*.log")},
                        QDir::Files, QDirIterator::Subdirectories);
        QString text;
        while (it.hasNext()) {
            QFile file(it.next());
            if (file.open(QIODevice::ReadOnly))
                text += QString::fromUtf8(file.readAll());
        }
        return text;
    }
    QProcess::ExitStatus exitStatus() const { return m_process.exitStatus(); }
    QString standardError() { return QString::fromLocal8Bit(m_process.readAllStandardError()); }
    qint64 pid() const { return m_process.processId(); }

private:
    ModelFixture m_model;
    bool m_simulator = true;
    QTemporaryDir m_tmp;
    TmpfsMount m_noexec;
    QString m_tmpdir;
    QProcess m_process;
    QByteArray m_stdout;
    bool m_ok = false;
};

} // namespace

class TestBatch : public QObject
{
    Q_OBJECT

private slots:
    void threeUnitsInARow();
    void oneUnit_data();
    void oneUnit();
    void terminationDuringAWriteFinishesTheUnit();
    void onceWithASerialLeavesTheOtherUnitAlone_data();
    void onceWithASerialLeavesTheOtherUnitAlone();
    void whatWasNotReadIsNeverWritten_data();
    void whatWasNotReadIsNeverWritten();
    void eachIdentificationStandsAlone();
    void signalsDuringAWrite_data();
    void signalsDuringAWrite();
    void aTmpdirWithoutProgramsHasItsOwnExitCode();
};

// Older, then current, then another product, each plugged after the last one's verdict.
void TestBatch::threeUnitsInARow()
{
    const QByteArray image = embeddedImage();
    QVERIFY(!image.isEmpty());
    BatchRun run;
    QVERIFY(run.ok());
    QVERIFY(run.prepare("older_revision", kSerialA));
    const QByteArray olderFlash = run.flash();
    QVERIFY(!olderFlash.isEmpty() && olderFlash != image);
    run.start({"--batch", "--count", "3"});

    QVERIFY2(run.waitForEvent("verified", kSerialA), qPrintable(run.standardError()));
    QCOMPARE(run.flash(), image);
    QVERIFY(run.prepare("same_revision", kSerialB));
    QVERIFY(run.waitForEvent("already_current", kSerialB));
    QCOMPARE(run.flash(), image);
    QVERIFY(run.prepare("other_product", kSerialC));
    const QByteArray foreignFlash = run.flash();
    QVERIFY(run.waitForEvent("refused", kSerialC));
    QVERIFY(run.waitForExit());
    QCOMPARE(run.flash(), foreignFlash);

    QCOMPARE(run.exitStatus(), QProcess::NormalExit);
    QCOMPARE(run.exitCode(), 4); // a unit was refused
    QCOMPARE(run.verdicts(), (QStringList{"verified " + kSerialA, "already_current " + kSerialB,
                                          "refused " + kSerialC}));

    // Every line is a JSON object; the units are announced with what they carry.
    QStringList units;
    bool writeProgress = false;
    for (const QJsonObject& e : run.events()) {
        QVERIFY2(e.contains("event"), qPrintable(e.value("unparsed").toString()));
        if (e.value("event") == "unit")
            units << e.value("serial").toString() + ' ' + e.value("product").toString() + ' ' +
                         e.value("revision").toString();
        if (e.value("event") == "progress") {
            const double percent = e.value("percent").toDouble();
            QCOMPARE(percent, double(qRound(percent)));
            QVERIFY(percent >= 0 && percent <= 100);
            writeProgress = writeProgress || e.value("phase") == "write";
        }
    }
    QCOMPARE(units.size(), 3);
    QVERIFY2(units.at(0).startsWith(kSerialA + ' ') && units.at(0).endsWith(" 19"),
             qPrintable(units.at(0)));
    QVERIFY2(units.at(1).endsWith(" 24"), qPrintable(units.at(1)));
    QVERIFY(writeProgress);
    QVERIFY(run.waitForEvent("written", kSerialA, 0));
    QVERIFY(run.waitForEvent("restarting", kSerialA, 0));
    QCOMPARE(run.last("refused").value("reason").toString(), QString("other product"));
    const QJsonObject summary = run.last("summary");
    QCOMPARE(summary.value("verified").toInt(), 1);
    QCOMPARE(summary.value("already_current").toInt(), 1);
    QCOMPARE(summary.value("refused").toInt(), 1);
    QCOMPARE(summary.value("failed").toInt(), 0);
    QCOMPARE(summary.value("exit_code").toInt(), 4);
    QCOMPARE(run.events().last().value("event").toString(), QString("summary"));

    // The same record as the window keeps.
    const QString record = run.recordText();
    QVERIFY2(record.contains(kSerialA) && record.contains("verified"), qPrintable(record));
    QVERIFY(record.contains("already current"));
    QVERIFY(record.contains("refused: other product"));
}

void TestBatch::oneUnit_data()
{
    QTest::addColumn<QString>("config");
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("verdict");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<bool>("written"); // the flash holds the embedded image afterwards

    QTest::newRow("an older unit is written and verified")
        << "older_revision"
        << "" << QStringList{"--once"} << "verified" << 0 << true;
    QTest::newRow("no unit within the wait ends with its own code")
        << "no_unit"
        << "" << QStringList{"--once", "--wait", "2"} << "no_unit" << 5 << false;
    QTest::newRow("a batch without any unit ends after the wait too")
        << "no_unit"
        << "" << QStringList{"--batch", "--wait", "2"} << "no_unit" << 5 << false;
    QTest::newRow("a unit with another serial is read, never written, and not waited for")
        << "older_revision"
        << "" << QStringList{"--once", "--serial", "AB0000000009", "--wait", "3"} << "ignored" << 5
        << false;
    QTest::newRow("a write that fails is a failure")
        << "older_revision"
        << "write_error" << QStringList{"--once"} << "failed" << 2 << false;
    QTest::newRow("a read-back that differs is its own outcome")
        << "readback_differs"
        << "" << QStringList{"--once"} << "differs" << 3 << false;
    QTest::newRow("a blank unit is never written")
        << "blank_otp"
        << "" << QStringList{"--once"} << "refused" << 4 << false;
    QTest::newRow("an unreadable unit is never written")
        << "otp_read_fails"
        << "" << QStringList{"--once"} << "refused" << 4 << false;
}

void TestBatch::oneUnit()
{
    QFETCH(QString, config);
    QFETCH(QString, fault);
    QFETCH(QStringList, arguments);
    QFETCH(QString, verdict);
    QFETCH(int, exitCode);
    QFETCH(bool, written);

    BatchRun run;
    QVERIFY(run.ok());
    QVERIFY(run.prepare(config));
    if (!fault.isEmpty())
        QVERIFY(run.state().setFault("unit1", fault, "0x8000"));
    const QByteArray before = run.flash();
    run.start(arguments);
    QVERIFY(run.waitForExit());
    const QString errors = run.standardError();
    QCOMPARE(run.exitStatus(), QProcess::NormalExit);
    QVERIFY2(run.exitCode() == exitCode,
             qPrintable(QString::number(run.exitCode()) + '\n' + errors));
    QCOMPARE(run.verdicts().value(0).section(' ', 0, 0), verdict);
    QCOMPARE(run.last("summary").value("exit_code").toInt(), exitCode);
    if (verdict != "verified" && verdict != "no_unit")
        QVERIFY(!run.last(verdict).value("reason").toString().isEmpty());
    if (written)
        QCOMPARE(run.flash(), embeddedImage());
    else if (verdict != "failed" && verdict != "differs")
        QCOMPARE(run.flash(), before);
    else
        QVERIFY(run.flash() != embeddedImage());
}

// SIGTERM while the unit is written: the write ends, the unit comes back and is verified,
// then the program ends with the unit in its summary.
void TestBatch::terminationDuringAWriteFinishesTheUnit()
{
    BatchRun run;
    QVERIFY(run.ok());
    QVERIFY(run.state().set("download_ms", "4000"));
    run.start({"--batch"});
    QVERIFY(run.waitForEvent("progress"));
    QVERIFY(QTest::qWaitFor(
        [&] {
            const QJsonObject p = run.last("progress");
            return p.value("phase") == "write";
        },
        30000));
    QCOMPARE(::kill(pid_t(run.pid()), SIGTERM), 0);
    QVERIFY(run.waitForExit());
    QCOMPARE(run.exitStatus(), QProcess::NormalExit);
    QCOMPARE(run.exitCode(), 0);
    QCOMPARE(run.verdicts(), QStringList{"verified " + kSerialA});
    QCOMPARE(run.last("summary").value("verified").toInt(), 1);
    QCOMPARE(run.flash(), embeddedImage());
}

void TestBatch::onceWithASerialLeavesTheOtherUnitAlone_data()
{
    QTest::addColumn<bool>("otherUnplugged");
    QTest::addColumn<int>("exitCode");
    QTest::newRow("the unit asked for is written once it is the only one") << true << 0;
    QTest::newRow("nothing is written while both stay connected") << false << 4;
}

void TestBatch::onceWithASerialLeavesTheOtherUnitAlone()
{
    QFETCH(bool, otherUnplugged);
    QFETCH(int, exitCode);

    BatchRun run;
    QVERIFY(run.ok());
    QVERIFY(run.prepare("two_units"));
    const QByteArray otherBefore = run.flash("unit1");
    const QByteArray wantedBefore = run.flash("unit2");
    run.start({"--once", "--serial", kUnit2, "--wait", otherUnplugged ? "60" : "4"});
    QVERIFY(run.waitForEvent("waiting"));
    QVERIFY(run.last("waiting").value("reason").toString().contains("several units"));
    if (otherUnplugged)
        QVERIFY(run.state().plug("unit1", false));
    QVERIFY(run.waitForExit());
    QCOMPARE(run.exitCode(), exitCode);
    QCOMPARE(run.flash("unit1"), otherBefore);
    if (otherUnplugged) {
        QCOMPARE(run.verdicts(), QStringList{"verified " + kUnit2});
        QCOMPARE(run.flash("unit2"), embeddedImage());
    } else {
        QCOMPARE(run.verdicts(), QStringList{"refused " + kUnit2});
        QCOMPARE(run.flash("unit2"), wantedBefore);
    }
}

// Units the write rule leaves alone, and command lines that are refused: the flash is
// as before in every row.
void TestBatch::whatWasNotReadIsNeverWritten_data()
{
    QTest::addColumn<QString>("config");
    QTest::addColumn<QByteArray>("flashRevision"); // the unit's firmware; empty: the config's
    QTest::addColumn<QString>("fault");            // with its argument after a blank
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("reason"); // within the refusal's reason; empty: no JSON at all

    QTest::newRow("a newer unit whose firmware information cannot be read is not written")
        << "older_revision" << QByteArray("30") << "upload_stall 1000"
        << QStringList{"--once", "--wait", "6"} << 4 << "firmware could not be read";
    QTest::newRow("an older unit whose firmware information cannot be read is not written")
        << "older_revision" << QByteArray() << "upload_stall 1000"
        << QStringList{"--once", "--allow-downgrade"} << 4 << "firmware could not be read";
    QTest::newRow("a revision that is not a number is not taken as older")
        << "older_revision" << QByteArray("24a") << "" << QStringList{"--once", "--allow-downgrade"}
        << 4 << "cannot be compared";
    QTest::newRow("an empty --serial is refused before any unit is read")
        << "older_revision" << QByteArray() << "" << QStringList{"--once", "--serial", ""} << 1
        << "";
    QTest::newRow("a --serial that is not hexadecimal is refused")
        << "older_revision" << QByteArray() << ""
        << QStringList{"--once", "--serial", "3276357E303G"} << 1 << "";
    QTest::newRow("--wait 0 is refused") << "older_revision" << QByteArray() << ""
                                         << QStringList{"--once", "--wait", "0"} << 1 << "";
    QTest::newRow("--count with --once is refused")
        << "older_revision" << QByteArray() << "" << QStringList{"--once", "--count", "3"} << 1
        << "";
}

void TestBatch::whatWasNotReadIsNeverWritten()
{
    QFETCH(QString, config);
    QFETCH(QByteArray, flashRevision);
    QFETCH(QString, fault);
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, reason);

    BatchRun run;
    QVERIFY(run.ok());
    QVERIFY(run.prepare(config));
    if (!flashRevision.isEmpty()) {
        const QByteArray firmware = firmwareWithRevision(flashRevision.constData());
        QVERIFY(!firmware.isEmpty());
        QVERIFY(run.state().writeFile("unit1", "flash.bin", firmware));
    }
    if (!fault.isEmpty())
        QVERIFY(run.state().setFault("unit1", fault.section(' ', 0, 0),
                                     fault.section(' ', 1).toLatin1()));
    const QByteArray before = run.flash();
    run.start(arguments);
    QVERIFY(run.waitForExit());
    const QString errors = run.standardError();
    QCOMPARE(run.exitStatus(), QProcess::NormalExit);
    QVERIFY2(run.exitCode() == exitCode,
             qPrintable(QString::number(run.exitCode()) + '\n' + errors));
    QCOMPARE(run.flash(), before);
    if (reason.isEmpty()) {
        // Refused as a whole, with a line that names the option and its value.
        QCOMPARE(run.events(), QList<QJsonObject>());
        QVERIFY2(errors.contains("--" + arguments.at(1).mid(2) + ' ') ||
                     errors.contains("--" + arguments.at(1).mid(2) + " \""),
                 qPrintable(errors));
        QVERIFY(run.workingDirectories().isEmpty());
        return;
    }
    QCOMPARE(run.verdicts(), QStringList{"refused 3276357E3036"});
    QVERIFY2(run.last("refused").value("reason").toString().contains(reason),
             qPrintable(run.last("refused").value("reason").toString()));
    QVERIFY(run.last("writing").isEmpty());
    if (reason.contains("firmware could not be read"))
        QVERIFY(run.recordText().contains("refused: its firmware could not be read"));
}

// A unit swapped for another within one poll is judged by its own reads: an erased unit
// after a current one is written and verified, never "differs" by the revision before.
void TestBatch::eachIdentificationStandsAlone()
{
    BatchRun run;
    QVERIFY(run.ok());
    QVERIFY(run.prepare("same_revision", kSerialA));
    run.start({"--batch", "--count", "2"});
    QVERIFY2(run.waitForEvent("already_current", kSerialA), qPrintable(run.standardError()));
    QVERIFY(run.prepare("erased_flash", kSerialB)); // in one step: no listing without a unit
    QVERIFY(run.waitForExit());
    QCOMPARE(run.verdicts(), (QStringList{"already_current " + kSerialA, "verified " + kSerialB}));
    QCOMPARE(run.flash(), embeddedImage());
    QCOMPARE(run.exitCode(), 0);
    for (const QJsonObject& e : run.events())
        if (e.value("event") == "unit" && e.value("serial") == QString(kSerialB))
            QCOMPARE(e.value("revision").toString(), QString());
    QVERIFY(!run.recordText().contains("differs"));
}

// Signals while a unit is written: the write is never cut short and the unit is named.
void TestBatch::signalsDuringAWrite_data()
{
    QTest::addColumn<int>("number");
    QTest::addColumn<int>("times");
    QTest::addColumn<int>("exitCode");    // -1: ended by the signal itself
    QTest::addColumn<QString>("verdict"); // the last verdict before the summary
    QTest::addColumn<bool>("written");    // the flash holds the image afterwards

    QTest::newRow("SIGUSR1 finishes the unit and its verification, like SIGTERM")
        << int(SIGUSR1) << 1 << 0 << "verified" << true;
    QTest::newRow("a second SIGINT still reports the unit written but not verified")
        << int(SIGINT) << 2 << 2 << "failed" << true;
    QTest::newRow("SIGABRT names the unit on standard error and in the record")
        << int(SIGABRT) << 1 << -1 << "failed" << true;
}

void TestBatch::signalsDuringAWrite()
{
    QFETCH(int, number);
    QFETCH(int, times);
    QFETCH(int, exitCode);
    QFETCH(QString, verdict);
    QFETCH(bool, written);

    // The carried tool reads the image whole before it writes: nothing holds on to the
    // working directory.
    BatchRun run(ModelFixture::Tool::DfuUtil);
    QVERIFY(run.ok());
    QVERIFY(run.state().set("download_ms", "4000"));
    run.start({"--batch"});
    QVERIFY(QTest::qWaitFor([&] { return run.last("progress").value("phase") == "write"; }, 30000));
    for (int i = 0; i < times; ++i) {
        QCOMPARE(::kill(pid_t(run.pid()), number), 0);
        // Each signal is taken before the next is sent (the same signal twice at once
        // arrives once).
        if (i + 1 < times)
            QVERIFY(QTest::qWaitFor(
                [&] { return run.sessionLog().count("Received signal") == i + 1; }, 10000));
    }
    QVERIFY(run.waitForExit());
    const QString errors = run.standardError();
    QVERIFY2(run.verdicts() == QStringList{verdict + ' ' + kSerialA},
             qPrintable(run.verdicts().join(", ") + '\n' + errors));
    if (exitCode >= 0) {
        QCOMPARE(run.exitStatus(), QProcess::NormalExit);
        QCOMPARE(run.exitCode(), exitCode);
        QCOMPARE(run.events().last().value("event").toString(), QString("summary"));
        QCOMPARE(run.last("summary").value("exit_code").toInt(), exitCode);
    } else {
        QCOMPARE(run.exitStatus(), QProcess::CrashExit);
        QVERIFY2(errors.contains("during the firmware write of unit " + kSerialA),
                 qPrintable(errors));
        const QString record = run.recordText();
        QVERIFY2(record.contains(kSerialA +
                                 "\tK30\t19\t-\tnot verified: the program ended during the write"),
                 qPrintable(record + '\n' + errors));
        QCOMPARE(run.events().last().value("event").toString(), QString("failed"));
    }
    QVERIFY2(run.workingDirectories().isEmpty(), qPrintable(run.workingDirectories().join(' ')));
    // The write itself ran to its end.
    if (written)
        QTRY_COMPARE_WITH_TIMEOUT(run.flash(), embeddedImage(), 30000);
}

// The carried tool cannot run from a TMPDIR mounted noexec: said as such, with its own
// exit code, not as "no unit".
void TestBatch::aTmpdirWithoutProgramsHasItsOwnExitCode()
{
    BatchRun run(ModelFixture::Tool::DfuUtil);
    QVERIFY(run.ok());
    if (!run.useNoexecTmpdir())
        QSKIP("needs the right to mount a file system");
    const QByteArray before = run.flash();
    run.start({"--once", "--wait", "20"});
    QVERIFY(run.waitForExit());
    QCOMPARE(run.exitStatus(), QProcess::NormalExit);
    QVERIFY2(run.exitCode() == 6, qPrintable(run.standardError()));
    QVERIFY(!run.last("cannot_run_tool").isEmpty());
    QVERIFY(run.last("no_unit").isEmpty());
    QCOMPARE(run.last("summary").value("exit_code").toInt(), 6);
    QCOMPARE(run.flash(), before);
}

QTEST_GUILESS_MAIN(TestBatch)
#include "tst_batch.moc"
