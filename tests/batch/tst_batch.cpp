// The command line modes (--batch, --once) of the built program on emulated units: the
// JSON lines on standard output, the exit code, the record, and each unit's flash after
// its verdict.

#include "cli/batchmode.h"
#include "firmwareimages.h"
#include "journeys.h"
#include "modelfixture.h"
#include "tmpfsmount.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>

#include <signal.h>
#include <sys/resource.h>

namespace {

const QByteArray kSerialA = "3276357E3036";
const QByteArray kSerialB = "AB0000000002";
const QByteArray kSerialC = "AB0000000003";
const QByteArray kUnit2 = "3574364C3034"; // the second unit of two_units

// One program started in a command line mode: its JSON lines, its end and exit code.
class Program
{
public:
    Program() = default;
    ~Program()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    // With the simulator unless `simulator` is false (the carried tool is run).
    void start(QProcessEnvironment env, const QStringList& arguments, bool simulator = true)
    {
        // No display at all.
        env.remove(QStringLiteral("DISPLAY"));
        env.remove(QStringLiteral("WAYLAND_DISPLAY"));
        env.remove(QStringLiteral("QT_QPA_PLATFORM"));
        m_process.setProcessEnvironment(env);
        QObject::connect(&m_process, &QProcess::readyReadStandardOutput,
                         [this] { m_stdout += m_process.readAllStandardOutput(); });
        m_process.start(
            QStringLiteral(KELVARO_PROGRAM),
            (simulator ? QStringList{QStringLiteral("--use-simulator")} : QStringList()) +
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
        static const QStringList names{"verified", "already_current", "failed",  "differs",
                                       "refused",  "no_unit",         "ignored", "unusable"};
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
    QProcess::ExitStatus exitStatus() const { return m_process.exitStatus(); }
    QString standardError() { return QString::fromLocal8Bit(m_process.readAllStandardError()); }
    qint64 pid() const { return m_process.processId(); }

private:
    QProcess m_process;
    QByteArray m_stdout;
};

// One run of the program in a command line mode, with its own units, record and data;
// more programs can be started on the same units and data (startAnother()).
class BatchRun : public Program
{
public:
    // The simulator, or the carried dfu-util itself over the emulated boot loader.
    explicit BatchRun(ModelFixture::Tool tool = ModelFixture::Tool::Simulator)
        : m_model(tool, QStringLiteral("older_revision"),
                  ModelFixture::ChildProcess | ModelFixture::RealisticTimings),
          m_simulator(tool == ModelFixture::Tool::Simulator)
    {
        m_ok = m_model.isReady() && setTimings();
    }

    bool ok() const { return m_ok; }
    units::State state() const { return units::State(m_model.statePath()); }
    // The units of another configuration, with the same short timings.
    bool prepare(const QString& config, const QByteArray& serial = QByteArray())
    {
        return state().prepare(config, serial) && setTimings();
    }
    // A short write (long enough for progress lines), quickly back after the restart; for
    // every unit (the settings are the units' own, a new configuration has none).
    bool setTimings()
    {
        return state().set("download_ms", "1500") && state().set("return_delay_ms", "300");
    }
    QByteArray flash(const QString& unit = QStringLiteral("unit1")) const
    {
        return m_model.flash(unit);
    }
    // A unit's directory in the model (serial, usb_id, flash.bin, ...).
    QString unitDir(const QString& unit = QStringLiteral("unit1")) const
    {
        return m_model.unit(unit);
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
        // Its working directory where the test sees whether it is left behind.
        QProcessEnvironment env = m_model.environment();
        env.insert(QStringLiteral("TMPDIR"), m_tmp.path());
        for (auto it = m_extra.cbegin(); it != m_extra.cend(); ++it)
            env.insert(it.key(), env.value(it.key()) + it.value());
        Program::start(env, arguments, m_simulator);
    }
    // Appends `value` to the variable `name` of start()'s environment.
    void addEnvironment(const QString& name, const QString& value) { m_extra.insert(name, value); }
    // The program's working directories left in its TMPDIR (start()'s, or tmpPath()).
    QStringList workingDirectories() const
    {
        return QDir(m_tmp.path()).entryList({QStringLiteral("upgrade_*")}, QDir::AllEntries);
    }
    QString tmpPath() const { return m_tmp.path(); }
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
    // The carried tool instead of the simulator, extracted into `tmpdir`.
    void startWithTheCarriedTool(const QStringList& arguments, const QString& tmpdir)
    {
        QProcessEnvironment env = m_model.environment();
        env.insert(QStringLiteral("TMPDIR"), tmpdir);
        Program::start(env, arguments, false);
    }
    // Another program on the same units, record and runtime directory.
    void startAnother(Program& other, const QStringList& arguments) const
    {
        other.start(m_model.environment(), arguments);
    }

private:
    ModelFixture m_model;
    bool m_simulator = true;
    QMap<QString, QString> m_extra;
    QTemporaryDir m_tmp;
    bool m_ok = false;
};

// Changes the prepared unit1 as a row asks: "foreign" (another product id of the unit's
// maker), "runtime" (a DFU interface in run-time mode), "no_serial" (its boot loader sends none),
// "fault:NAME" (a fault switch).
bool applyTweak(BatchRun& run, const QString& tweak)
{
    if (tweak.isEmpty() || tweak == "noexec")
        return true;
    if (tweak == "foreign")
        return run.state().writeFile("unit1", "usb_id", "0483:5740");
    if (tweak == "runtime")
        return run.state().writeFile("unit1", "runtime", "");
    if (tweak == "no_serial")
        return QFile::remove(run.unitDir() + "/serial");
    if (tweak.startsWith("fault:"))
        return run.state().setFault("unit1", tweak.mid(6));
    return false;
}

// RFC 3339 in UTC with milliseconds, as every JSON line carries it.
bool wellFormedTime(const QJsonValue& value)
{
    static const QRegularExpression re(
        QStringLiteral("^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d\\.\\d{3}Z$"));
    return value.isString() && re.match(value.toString()).hasMatch() &&
           QDateTime::fromString(value.toString(), Qt::ISODateWithMs).isValid();
}

} // namespace

class TestBatch : public QObject
{
    Q_OBJECT

private slots:
    void threeUnitsInARow();
    void journey_data() { addJourneyRows(); }
    void journey();
    void oneUnit_data();
    void oneUnit();
    void terminationDuringAWriteFinishesTheUnit();
    void aUnitPulledDuringItsWriteIsWrittenAgainWhenItIsBack_data();
    void aUnitPulledDuringItsWriteIsWrittenAgainWhenItIsBack();
    void aUnitLeftAloneHasItsRecordLine_data();
    void aUnitLeftAloneHasItsRecordLine();
    void onceWithASerialLeavesTheOtherUnitAlone_data();
    void onceWithASerialLeavesTheOtherUnitAlone();
    void theCommandLineModesRunWithoutWindowLibraries();
    void listShowsEveryDeviceAndWritesNothing_data();
    void listShowsEveryDeviceAndWritesNothing();
    void verifyReadsBackWithoutWriting_data();
    void verifyReadsBackWithoutWriting();
    void aSecondProgramNeverWritesTheUnitInHand_data();
    void aSecondProgramNeverWritesTheUnitInHand();
    void unitsThatCannotBeUsedHaveTheirOwnExitCode_data();
    void unitsThatCannotBeUsedHaveTheirOwnExitCode();
    void whatWasNotReadIsNeverWritten_data();
    void whatWasNotReadIsNeverWritten();
    void eachIdentificationStandsAlone();
    void signalsDuringAWrite_data();
    void signalsDuringAWrite();
    void severalUnitsAtOnce_data();
    void severalUnitsAtOnce();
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
    run.start({"--batch", "--count", "3", "--station-name", "bench 7"});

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

    // Every line has its time, in order; every verdict its duration from the unit's
    // announcement (the written unit's includes its write); the start its format and bench.
    QDateTime previous;
    for (const QJsonObject& e : run.events()) {
        QVERIFY2(wellFormedTime(e.value("time")), qPrintable(QJsonDocument(e).toJson()));
        const QDateTime time = QDateTime::fromString(e.value("time").toString(), Qt::ISODateWithMs);
        QVERIFY(!previous.isValid() || time >= previous);
        previous = time;
    }
    for (const char* event : {"verified", "already_current", "refused"}) {
        const QJsonValue duration = run.last(event).value("duration_ms");
        QVERIFY2(duration.isDouble() && duration.toDouble() >= 0 &&
                     duration.toDouble() == qRound64(duration.toDouble()),
                 event);
    }
    QVERIFY(run.last("verified").value("duration_ms").toDouble() >= 1500);
    const QJsonObject start = run.events().first();
    QCOMPARE(start.value("event").toString(), QString("start"));
    QCOMPARE(start.value("format").toInt(), 2);
    QCOMPARE(start.value("station").toString(), QString("bench 7"));
    for (const QString& line : record.split('\n', Qt::SkipEmptyParts).mid(1))
        QVERIFY2(line.endsWith("\tbench 7"), qPrintable(line));

    // The record's lines again: of one unit, and of all, oldest first.
    Program history;
    run.startAnother(history, {"--history", kSerialA});
    QVERIFY(history.waitForExit());
    QCOMPARE(history.exitCode(), 0);
    QStringList results;
    for (const QJsonObject& e : history.events()) {
        QCOMPARE(e.value("event").toString(), QString("record"));
        QCOMPARE(e.value("serial").toString(), QString(kSerialA));
        QCOMPARE(e.value("station").toString(), QString("bench 7"));
        QVERIFY(wellFormedTime(e.value("time")));
        results << e.value("result").toString();
    }
    QCOMPARE(results, (QStringList{"written, not yet verified", "verified"}));
    Program all;
    run.startAnother(all, {"--history"});
    QVERIFY(all.waitForExit());
    QStringList serials;
    for (const QJsonObject& e : all.events())
        serials << e.value("serial").toString();
    QCOMPARE(serials, (QStringList{kSerialA, kSerialA, kSerialB, kSerialC}));
}

void TestBatch::oneUnit_data()
{
    QTest::addColumn<QString>("config");
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("verdict");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<bool>("written"); // the flash holds the embedded image afterwards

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

// Each journey with --once: its verdict's JSON event and reason, the summary's exit code, the
// record's result, and the unit's flash.
void TestBatch::journey()
{
    QFETCH(QString, config);
    QFETCH(QString, fault);
    QFETCH(QByteArray, faultArgument);
    QFETCH(UnitOutcome, outcome);
    QFETCH(JourneyFlash, flash);
    const OutcomeWords& words = outcomeWords(outcome);
    const QString event = QString::fromLatin1(words.event);
    const int exitCode = [&] {
        switch (words.counts) {
        case VerdictClass::Fail:
            return batch_exit::failed;
        case VerdictClass::Differs:
            return batch_exit::differs;
        case VerdictClass::NotThisProduct:
        case VerdictClass::NotWritten:
            return batch_exit::refused;
        default:
            return batch_exit::allGood;
        }
    }();

    BatchRun run;
    QVERIFY(run.ok());
    QVERIFY(run.prepare(config));
    if (!fault.isEmpty())
        QVERIFY(run.state().setFault("unit1", fault, faultArgument));
    const QByteArray before = run.flash();
    run.start({"--once"});
    QVERIFY(run.waitForExit());
    const QString errors = run.standardError();
    QCOMPARE(run.exitStatus(), QProcess::NormalExit);
    QVERIFY2(run.exitCode() == exitCode,
             qPrintable(QString::number(run.exitCode()) + '\n' + errors));
    QCOMPARE(run.verdicts().value(0).section(' ', 0, 0), event);
    QCOMPARE(run.last("summary").value("exit_code").toInt(), exitCode);
    if (words.reason)
        QVERIFY(!run.last(event).value("reason").toString().isEmpty());
    if (words.record) {
        const QString result = QString::fromLatin1(words.record).section(QLatin1Char('%'), 0, 0);
        QVERIFY2(run.recordText().contains(QLatin1Char('\t') + result),
                 qPrintable(run.recordText()));
    }
    switch (flash) {
    case JourneyFlash::Image:
        QCOMPARE(run.flash(), embeddedImage());
        break;
    case JourneyFlash::Untouched:
        QCOMPARE(run.flash(), before);
        break;
    case JourneyFlash::NotImage:
        QVERIFY(run.flash() != embeddedImage());
        break;
    }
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

// A cable pulled during the erase or the download: the write is told as a
// disconnection, and the unit plugged back is written again and verified.
void TestBatch::aUnitPulledDuringItsWriteIsWrittenAgainWhenItIsBack_data()
{
    QTest::addColumn<QString>("phase");
    QTest::newRow("pulled during the erase") << "erase";
    QTest::newRow("pulled during the download") << "write";
}

void TestBatch::aUnitPulledDuringItsWriteIsWrittenAgainWhenItIsBack()
{
    QFETCH(QString, phase);
    BatchRun run;
    QVERIFY(run.ok());
    QVERIFY(run.state().set("download_ms", "6000"));
    run.start({"--batch", "--wait", "20"});
    QVERIFY(QTest::qWaitFor(
        [&] {
            const QJsonObject p = run.last("progress");
            return p.value("phase") == phase && p.value("percent").toInt() >= 10;
        },
        30000));
    QVERIFY(run.state().plug("unit1", false));
    QVERIFY(run.waitForEvent("failed", kSerialA));
    QCOMPARE(run.last("failed").value("reason").toString(),
             "write failed: the unit was disconnected during the write: its firmware is "
             "incomplete");
    QVERIFY(run.flash() != embeddedImage());

    QVERIFY(run.state().set("download_ms", "1500"));
    QVERIFY(run.state().plug("unit1", true));
    QVERIFY(run.waitForEvent("verified", kSerialA, 60000));
    QVERIFY(run.waitForExit());
    QCOMPARE(run.verdicts(), (QStringList{"failed " + kSerialA, "verified " + kSerialA}));
    // Written again and read back equal: verified mends the failure.
    QCOMPARE(run.exitCode(), 0);
    QCOMPARE(run.last("summary").value("verified").toInt(), 1);
    QCOMPARE(run.last("summary").value("failed").toInt(), 0);
    QCOMPARE(run.flash(), embeddedImage());
    const QString record = run.recordText();
    QVERIFY2(record.contains("write failed: the unit was disconnected during the write"),
             qPrintable(record));
    QVERIFY2(record.contains(QString::fromLatin1(kSerialA) + '\t'), qPrintable(record));
}

// Every unit the command line leaves alone has its line in the record.
void TestBatch::aUnitLeftAloneHasItsRecordLine_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("newer");
    QTest::addColumn<QString>("result");
    QTest::addColumn<int>("exitCode");
    QTest::newRow("--once refusing a newer unit")
        << QStringList{"--once"} << true << "refused: newer revision" << 4;
    QTest::newRow("--serial ignoring another unit")
        << QStringList{"--once", "--serial", "AB0000000009", "--wait", "3"} << false
        << "ignored: not the serial number asked for" << 5;
}

void TestBatch::aUnitLeftAloneHasItsRecordLine()
{
    QFETCH(QStringList, arguments);
    QFETCH(bool, newer);
    QFETCH(QString, result);
    QFETCH(int, exitCode);
    BatchRun run;
    QVERIFY(run.ok());
    if (newer)
        QVERIFY(run.state().writeFile("unit1", "flash.bin", firmwareWithRevision("25")));
    const QByteArray before = run.flash();
    run.start(arguments);
    QVERIFY(run.waitForExit());
    QCOMPARE(run.exitCode(), exitCode);
    const QString record = run.recordText();
    QVERIFY2(record.contains(QString::fromLatin1(kSerialA) + "\tK30\t"), qPrintable(record));
    QVERIFY2(record.contains(result), qPrintable(record));
    QVERIFY(!record.contains("not written"));
    QCOMPARE(run.flash(), before);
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

// kelvaro-upgrade hands the command line modes over to kelvaro-upgrade-cli, in the same
// process, which never maps a GUI, display or OpenGL library.
void TestBatch::theCommandLineModesRunWithoutWindowLibraries()
{
#ifndef Q_OS_LINUX
    QSKIP("reads /proc");
#endif
    BatchRun run;
    QVERIFY(run.ok());
    QVERIFY(run.prepare("no_unit"));
    run.start({"--once", "--wait", "3"});
    QVERIFY(run.waitForEvent("start"));
    const QString proc = QStringLiteral("/proc/%1/").arg(run.pid());
    QVERIFY2(QFileInfo(proc + "exe").symLinkTarget().endsWith("/kelvaro-upgrade-cli"),
             qPrintable(QFileInfo(proc + "exe").symLinkTarget()));
    QFile maps(proc + "maps");
    QVERIFY(maps.open(QIODevice::ReadOnly));
    const QString mapped = QString::fromUtf8(maps.readAll());
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
    // Qt 6's state machine library links Qt Gui (and with it X11): no widgets, no
    // platform plugin and no OpenGL library then.
    const QRegularExpression window(QStringLiteral("libQt6(Widgets|OpenGL|XcbQpa)"));
#else
    const QRegularExpression window(QStringLiteral("libQt5(Gui|Widgets|OpenGL|XcbQpa)|libX11|"
                                                   "libxcb|libGL|libEGL|libfreetype|libharfbuzz"));
#endif
    QVERIFY2(!window.match(mapped).hasMatch(), qPrintable(window.match(mapped).captured()));
    QVERIFY(run.waitForExit());
    QCOMPARE(run.exitCode(), 5); // no unit within --wait
    QCOMPARE(run.verdicts(), QStringList{"no_unit"});
}

void TestBatch::listShowsEveryDeviceAndWritesNothing_data()
{
    QTest::addColumn<QString>("config");
    QTest::addColumn<QString>("tweak");
    // Per device, in listing order: "serial product revision usable|reason words".
    QTest::addColumn<QStringList>("devices");

    QTest::newRow("a unit is listed with its product and revision")
        << "older_revision"
        << "" << QStringList{"3276357E3036 K30 19 usable"};
    QTest::newRow("two units are listed each with its own identity")
        << "two_units"
        << "" << QStringList{"3574364C3034 K30 19 usable", "3276357E3036 K30 19 usable"};
    QTest::newRow("a unit of another product is listed and not usable")
        << "other_product"
        << "" << QStringList{"3276357E3036 K7 12 another product"};
    QTest::newRow("a foreign DFU device is listed as not usable")
        << "older_revision"
        << "foreign" << QStringList{"3276357E3036 - - not a supported unit"};
    QTest::newRow("a device in run-time mode is listed as not usable")
        << "older_revision"
        << "runtime" << QStringList{"3276357E3036 - - not in DFU mode"};
    QTest::newRow("a unit whose serial number does not identify it is listed as not usable")
        << "older_revision"
        << "no_serial" << QStringList{"UNKNOWN - - serial number does not identify it"};
    QTest::newRow("a unit that cannot be opened is listed with the reason")
        << "older_revision"
        << "fault:access_denied" << QStringList{"- - - no permission"};
}

void TestBatch::listShowsEveryDeviceAndWritesNothing()
{
    QFETCH(QString, config);
    QFETCH(QString, tweak);
    QFETCH(QStringList, devices);

    BatchRun run;
    QVERIFY(run.ok());
    QVERIFY(run.prepare(config));
    QVERIFY(applyTweak(run, tweak));
    const QByteArray before1 = run.flash("unit1");
    const QByteArray before2 = run.flash("unit2");
    run.start({"--list"});
    QVERIFY(run.waitForExit());
    QCOMPARE(run.exitStatus(), QProcess::NormalExit);
    QCOMPARE(run.exitCode(), 0);

    QStringList listed;
    for (const QJsonObject& e : run.events()) {
        QCOMPARE(e.value("event").toString(), QString("device"));
        QVERIFY(wellFormedTime(e.value("time")));
        QVERIFY(e.value("usable").isBool());
        QVERIFY(!e.value("port").toString().isEmpty());
        const auto field = [&e](const char* name) {
            const QString text = e.value(name).toString();
            return text.isEmpty() ? QStringLiteral("-") : text;
        };
        listed << QStringList{field("serial"), field("product"), field("revision"),
                              e.value("usable").toBool() ? QStringLiteral("usable")
                                                         : e.value("reason").toString()}
                      .join(' ');
    }
    QCOMPARE(listed.size(), devices.size());
    for (int i = 0; i < devices.size(); ++i) {
        const QString expected = devices.at(i);
        const QString head = expected.section(' ', 0, 2);
        QVERIFY2(listed.at(i).startsWith(head + ' ') &&
                     listed.at(i).contains(expected.section(' ', 3)),
                 qPrintable(listed.at(i) + " / " + expected));
    }
    // Nothing was written, not even to the record.
    QCOMPARE(run.flash("unit1"), before1);
    QCOMPARE(run.flash("unit2"), before2);
    QCOMPARE(run.recordText(), QString());
}

void TestBatch::verifyReadsBackWithoutWriting_data()
{
    QTest::addColumn<QString>("config");
    QTest::addColumn<bool>("damaged"); // one byte of the firmware changed after its header
    QTest::addColumn<QString>("revision");
    QTest::addColumn<QString>("verdict");
    QTest::addColumn<int>("exitCode");

    QTest::newRow("a current unit is verified") << "same_revision" << false << "24"
                                                << "verified" << 0;
    QTest::newRow("a unit of the carried revision whose bytes differ differs")
        << "same_revision" << true << "24"
        << "differs" << 3;
    QTest::newRow("an older unit differs and is not written") << "older_revision" << false << "19"
                                                              << "differs" << 3;
}

void TestBatch::verifyReadsBackWithoutWriting()
{
    QFETCH(QString, config);
    QFETCH(bool, damaged);
    QFETCH(QString, revision);
    QFETCH(QString, verdict);
    QFETCH(int, exitCode);

    BatchRun run;
    QVERIFY(run.ok());
    QVERIFY(run.prepare(config));
    if (damaged) {
        QByteArray flash = run.flash();
        QVERIFY(flash.size() > 0x5000);
        flash[0x5000] = char(flash.at(0x5000) ^ 0x01);
        QVERIFY(run.state().writeFile("unit1", "flash.bin", flash));
    }
    const QByteArray before = run.flash();
    run.start({"--once", "--verify"});
    QVERIFY(run.waitForExit());
    QCOMPARE(run.exitCode(), exitCode);
    QCOMPARE(run.verdicts(), QStringList{verdict + ' ' + kSerialA});
    QCOMPARE(run.last("unit").value("revision").toString(), revision);
    QVERIFY(!run.waitForEvent("writing", QString(), 0));
    QCOMPARE(run.last(verdict).value("revision_after").toString(), revision);
    QCOMPARE(run.flash(), before);
}

void TestBatch::aSecondProgramNeverWritesTheUnitInHand_data()
{
    QTest::addColumn<QStringList>("second");
    QTest::addColumn<QString>("verdict"); // of the second program
    QTest::addColumn<int>("exitCode");

    QTest::newRow("a second --once refuses the unit") << QStringList{"--once"} << "refused" << 4;
    QTest::newRow("a second batch waits, then finds the unit written")
        << QStringList{"--batch", "--count", "1"} << "already_current" << 0;
}

void TestBatch::aSecondProgramNeverWritesTheUnitInHand()
{
    QFETCH(QStringList, second);
    QFETCH(QString, verdict);
    QFETCH(int, exitCode);

    BatchRun run;
    QVERIFY(run.ok());
    QVERIFY(run.state().set("download_ms", "3000"));
    run.start({"--once"});
    QVERIFY2(run.waitForEvent("writing", kSerialA), qPrintable(run.standardError()));
    Program other;
    run.startAnother(other, second);

    // The second says which program holds the unit.
    const QString told = verdict == "refused" ? "refused" : "waiting";
    QVERIFY(other.waitForEvent(told, kSerialA));
    QCOMPARE(other.last(told).value("pid").toInt(), int(run.pid()));
    QVERIFY(run.waitForExit());
    QCOMPARE(run.exitCode(), 0);
    QCOMPARE(run.verdicts(), QStringList{"verified " + kSerialA});
    QVERIFY(other.waitForExit());
    QCOMPARE(other.exitCode(), exitCode);
    QCOMPARE(other.verdicts(), QStringList{verdict + ' ' + kSerialA});
    QVERIFY(!other.waitForEvent("writing", QString(), 0));
    // Written once, whole.
    QCOMPARE(run.flash(), embeddedImage());
    QCOMPARE(run.recordText().count("written, not yet verified"), 1);
}

void TestBatch::unitsThatCannotBeUsedHaveTheirOwnExitCode_data()
{
    QTest::addColumn<QString>("tweak");
    QTest::addColumn<QString>("cause"); // words of the reason in the last line

    QTest::newRow("no permission to open the unit") << "fault:access_denied"
                                                    << "permission";
    QTest::newRow("a unit whose serial number does not identify it") << "no_serial"
                                                                     << "serial number";
    QTest::newRow("only a foreign DFU device") << "foreign"
                                               << "not a supported unit";
    QTest::newRow("the tool cannot run from a temporary directory mounted noexec")
        << "noexec"
        << "may not be run";
}

void TestBatch::unitsThatCannotBeUsedHaveTheirOwnExitCode()
{
    QFETCH(QString, tweak);
    QFETCH(QString, cause);

    BatchRun run;
    QVERIFY(run.ok());
    QVERIFY(applyTweak(run, tweak));
    const QByteArray before = run.flash();
    QTemporaryDir scratch;
    TmpfsMount mount;
    if (tweak == "noexec") {
        const QString tmpdir = scratch.path() + "/noexec";
        QVERIFY(QDir().mkpath(tmpdir));
        if (!mount.mount(tmpdir, "noexec,size=64m"))
            QSKIP("cannot mount a small file system here (needs root)");
        run.startWithTheCarriedTool({"--once", "--wait", "30"}, tmpdir);
    } else {
        run.start({"--once", "--wait", "2"});
    }
    QVERIFY(run.waitForExit());
    QCOMPARE(run.exitCode(), 6);
    QCOMPARE(run.verdicts(), QStringList{"unusable"});
    const QJsonObject summary = run.events().last();
    QCOMPARE(summary.value("event").toString(), QString("summary"));
    QCOMPARE(summary.value("exit_code").toInt(), 6);
    QVERIFY2(summary.value("reason").toString().contains(cause),
             qPrintable(summary.value("reason").toString()));
    QCOMPARE(run.flash(), before);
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
    QTest::newRow("--parallel beyond 8 units is refused")
        << "older_revision" << QByteArray() << "" << QStringList{"--batch", "--parallel", "9"} << 1
        << "";
    QTest::newRow("--parallel 0 is refused")
        << "older_revision" << QByteArray() << "" << QStringList{"--batch", "--parallel", "0"} << 1
        << "";
    QTest::newRow("--parallel that is not a number is refused")
        << "older_revision" << QByteArray() << "" << QStringList{"--batch", "--parallel", "two"}
        << 1 << "";
    QTest::newRow("--parallel with --once is refused")
        << "older_revision" << QByteArray() << "" << QStringList{"--once", "--parallel", "2"} << 1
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

// Signals while units are written: a write is never cut short and every unit being written
// is named. A crash while several units are written (--parallel 3) leaves each one's lines
// (standard error, record, JSON), but none for a unit whose write has already ended.
void TestBatch::signalsDuringAWrite_data()
{
    QTest::addColumn<int>("number");
    QTest::addColumn<int>("times");
    QTest::addColumn<int>("exitCode");    // -1: ended by the signal itself
    QTest::addColumn<QString>("verdict"); // each unit's last verdict before the summary
    QTest::addColumn<bool>("written");    // the flash holds the image afterwards
    QTest::addColumn<int>("units");       // written side by side
    QTest::addColumn<int>("writesEnded"); // of them, those whose write ended before the signal

    QTest::newRow("SIGUSR1 finishes the unit and its verification, like SIGTERM")
        << int(SIGUSR1) << 1 << 0 << "verified" << true << 1 << 0;
    QTest::newRow("a second SIGINT still reports the unit written but not verified")
        << int(SIGINT) << 2 << 2 << "failed" << true << 1 << 0;
    QTest::newRow("SIGABRT names the unit on standard error and in the record")
        << int(SIGABRT) << 1 << -1 << "failed" << true << 1 << 0;
    QTest::newRow("SIGSEGV while three units are written names each of them")
        << int(SIGSEGV) << 1 << -1 << "failed" << true << 3 << 0;
    QTest::newRow("SIGABRT while three units are written names each of them")
        << int(SIGABRT) << 1 << -1 << "failed" << true << 3 << 0;
    QTest::newRow("SIGSEGV after one of three writes has ended names only the two still written")
        << int(SIGSEGV) << 1 << -1 << "failed" << true << 3 << 1;
}

void TestBatch::signalsDuringAWrite()
{
    QFETCH(int, number);
    QFETCH(int, times);
    QFETCH(int, exitCode);
    QFETCH(QString, verdict);
    QFETCH(bool, written);
    QFETCH(int, units);
    QFETCH(int, writesEnded);

    // No core file of the crashes the rows cause.
    struct rlimit core = {};
    QCOMPARE(::getrlimit(RLIMIT_CORE, &core), 0);
    core.rlim_cur = 0;
    QCOMPARE(::setrlimit(RLIMIT_CORE, &core), 0);

    // The carried tool reads the image whole before it writes: nothing holds on to the
    // working directory.
    BatchRun run(ModelFixture::Tool::DfuUtil);
    QVERIFY(run.ok());
    // The address sanitizer's own handler would turn a fault into an exit.
    run.addEnvironment("ASAN_OPTIONS", ":handle_segv=0:handle_sigbus=0");
    QStringList names{"unit1"};
    QStringList serials{kSerialA};
    QStringList arguments{"--batch"};
    if (units > 1) {
        QVERIFY(run.prepare("three_units"));
        names = QStringList{"unit1", "unit2", "unit3"};
        serials = QStringList{kSerialA, kUnit2, "3377358A3031"};
        arguments << "--parallel" << QString::number(units);
    }
    const units::State state = run.state();
    QVERIFY(state.set("download_ms", units > 1 ? "8000" : "4000"));
    // The first units' writes end early and they stay away after their restart.
    for (int i = 0; i < writesEnded; ++i)
        QVERIFY(state.set("download_ms", "1500", names.at(i)) &&
                state.set("return_delay_ms", "never", names.at(i)));
    run.start(arguments);
    const auto inWrite = [&](const QString& serial) {
        return QTest::qWaitFor(
            [&] {
                for (const QJsonObject& e : run.events())
                    if (e.value("event") == "progress" && e.value("serial") == serial &&
                        e.value("phase") == "write")
                        return true;
                return false;
            },
            30000);
    };
    for (int i = 0; i < names.size(); ++i)
        QVERIFY2(i < writesEnded ? run.waitForEvent("restarting", serials.at(i), 30000)
                                 : inWrite(serials.at(i)),
                 qPrintable(serials.at(i) + '\n' + run.standardError()));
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
    const QStringList inWriting = serials.mid(writesEnded);
    QStringList verdicts = run.verdicts();
    std::sort(verdicts.begin(), verdicts.end());
    QStringList expected;
    for (const QString& serial : inWriting)
        expected << verdict + ' ' + serial;
    std::sort(expected.begin(), expected.end());
    QVERIFY2(verdicts == expected, qPrintable(verdicts.join(", ") + '\n' + errors));
    if (exitCode >= 0) {
        QCOMPARE(run.exitStatus(), QProcess::NormalExit);
        QCOMPARE(run.exitCode(), exitCode);
        QCOMPARE(run.events().last().value("event").toString(), QString("summary"));
        QCOMPARE(run.last("summary").value("exit_code").toInt(), exitCode);
    } else {
        QCOMPARE(run.exitStatus(), QProcess::CrashExit);
        const QString record = run.recordText();
        const QList<QJsonObject> events = run.events();
        for (int i = 0; i < serials.size(); ++i) {
            const QString& serial = serials.at(i);
            const bool noted = i >= writesEnded;
            QVERIFY2(errors.contains(QString("kelvaro-upgrade: signal %1 ended the program during "
                                             "the firmware write of unit %2")
                                         .arg(number)
                                         .arg(serial)) == noted,
                     qPrintable(serial + '\n' + errors));
            QVERIFY2(record.contains('\t' + serial +
                                     "\tK30\t19\t-\tnot verified: the program ended during the "
                                     "write\t") == noted,
                     qPrintable(serial + '\n' + record + '\n' + errors));
            for (const QString& line : record.split('\n')) {
                const QStringList fields = line.split('\t');
                QVERIFY2(fields.size() < 6 || fields.at(1) != serial ||
                             !fields.at(5).startsWith("verified"),
                         qPrintable(line));
            }
        }
        // One record: its header once, each unit's line whole.
        QCOMPARE(record.count("time\tserial\t"), 1);
        QVERIFY(record.startsWith("time\tserial\t"));
        QVERIFY(record.endsWith('\n'));
        // The JSON lines end with one failure for each unit being written, its port named
        // when several are.
        QVERIFY(events.size() >= inWriting.size());
        QStringList lastLines;
        for (int i = events.size() - inWriting.size(); i < events.size(); ++i) {
            const QJsonObject& e = events.at(i);
            QCOMPARE(e.value("event").toString(), QString("failed"));
            QVERIFY(e.value("reason").toString().contains("not verified"));
            QCOMPARE(e.contains("port"), units > 1);
            if (units > 1)
                QVERIFY(!e.value("port").toString().isEmpty());
            lastLines << e.value("serial").toString();
        }
        std::sort(lastLines.begin(), lastLines.end());
        QStringList sortedInWriting = inWriting;
        std::sort(sortedInWriting.begin(), sortedInWriting.end());
        QCOMPARE(lastLines, sortedInWriting);
    }
    QVERIFY2(run.workingDirectories().isEmpty(), qPrintable(run.workingDirectories().join(' ')));
    // Each write itself ran to its end without the program (the tool goes on): the flash is
    // what the tool left, checked, never taken for verified.
    if (written)
        for (const QString& name : names)
            QTRY_VERIFY2_WITH_TIMEOUT(run.flash(name) == embeddedImage(), qPrintable(name), 30000);
}

// Three units on one hub, written side by side (--parallel 3): each unit's verdict is
// its own, the JSON lines name its serial number and port, and each unit's flash is
// checked afterwards. Units leave DFU mode after their write until the test plugs them
// back, lowest place first (the model numbers the ports by the units in DFU mode).
void TestBatch::severalUnitsAtOnce_data()
{
    QTest::addColumn<QString>("setup");  // "same serial": unit2 reports unit1's serial
    QTest::addColumn<QString>("action"); // while the writes run
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QStringList>("verdicts"); // sorted "event serial"
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("flashes"); // unit1..3: n the carried image, o as before, - any

    const QString a = kSerialA, b = kUnit2, c = kSerialC;
    const QStringList batch3{"--batch", "--parallel", "3", "--count", "3"};
    QTest::newRow("three older units at once are all verified")
        << ""
        << "" << batch3 << QStringList{"verified " + a, "verified " + b, "verified " + c} << 0
        << "nnn";
    QTest::newRow("one of three with a write error fails, the other two pass")
        << "write error unit2"
        << "" << batch3 << QStringList{"failed " + b, "verified " + a, "verified " + c} << 2
        << "n-n";
    QTest::newRow("one pulled during its write fails while the other two go on")
        << ""
        << "pull unit2" << batch3 << QStringList{"failed " + b, "verified " + a, "verified " + c}
        << 2 << "n-n";
    QTest::newRow("two with one serial number are left alone, the third is written")
        << "same serial"
        << "" << QStringList{"--batch", "--parallel", "3", "--count", "1"}
        << QStringList{"refused " + a, "verified " + c} << 4 << "oon";
    QTest::newRow("a unit plugged in while two are written is written too")
        << "unit3 out"
        << "plug unit3" << batch3 << QStringList{"verified " + a, "verified " + b, "verified " + c}
        << 0 << "nnn";
    QTest::newRow("SIGTERM with three writes in flight finishes and reports every unit")
        << ""
        << "sigterm" << QStringList{"--batch", "--parallel", "3"}
        << QStringList{"verified " + a, "verified " + b, "verified " + c} << 0 << "nnn";
}

void TestBatch::severalUnitsAtOnce()
{
    QFETCH(QString, setup);
    QFETCH(QString, action);
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, verdicts);
    QFETCH(int, exitCode);
    QFETCH(QString, flashes);

    const QByteArray image = embeddedImage();
    QVERIFY(!image.isEmpty());
    BatchRun run;
    QVERIFY(run.ok());
    QVERIFY(run.prepare("two_units"));
    const units::State state = run.state();
    QVERIFY(state.swapUnit("unit3", kSerialC, state.readFile("unit1", "otp.bin"),
                           state.readFile("unit1", "flash.bin")));
    const QStringList names{"unit1", "unit2", "unit3"};
    const QStringList serials{kSerialA, kUnit2, kSerialC};
    // Writes long enough to overlap; back only when plugged.
    QVERIFY(run.setTimings() && state.set("download_ms", "3000") &&
            state.set("return_delay_ms", "never"));
    if (setup == "write error unit2")
        QVERIFY(state.setFault("unit2", "write_error", "4096"));
    if (setup == "same serial")
        QVERIFY(state.writeFile("unit2", "serial", kSerialA + '\n'));
    if (setup == "unit3 out")
        QVERIFY(state.plug("unit3", false));
    QVector<QByteArray> before;
    for (const QString& name : names)
        before << run.flash(name);
    QVERIFY(before.first() != image);

    run.start(arguments);
    const auto writing = [&](const QString& serial) {
        return run.waitForEvent("writing", serial, 30000);
    };
    if (action == "pull unit2") {
        QVERIFY2(QTest::qWaitFor(
                     [&] {
                         for (const QJsonObject& e : run.events())
                             if (e.value("event") == "progress" &&
                                 e.value("serial").toString() == kUnit2 &&
                                 e.value("phase") == "write")
                                 return true;
                         return false;
                     },
                     30000),
                 qPrintable(run.standardError()));
        QVERIFY(state.plug("unit2", false));
    } else if (action == "plug unit3") {
        QVERIFY2(writing(kSerialA) && writing(kUnit2), qPrintable(run.standardError()));
        QVERIFY(state.plug("unit3", true));
    } else if (action == "sigterm") {
        for (const QString& serial : serials)
            QVERIFY2(writing(serial), qPrintable(run.standardError()));
        ::kill(pid_t(run.pid()), SIGTERM);
    }

    // Each written unit back in DFU mode once every write that will end has ended, in the
    // order of their places.
    QStringList written;
    for (const QString& v : verdicts)
        if (v.startsWith("verified "))
            written << v.section(' ', 1);
    for (const QString& serial : written)
        QVERIFY2(run.waitForEvent("restarting", serial, 40000),
                 qPrintable(serial + '\n' + run.standardError()));
    for (int i = 0; i < names.size(); ++i)
        if (written.contains(serials.at(i)))
            QVERIFY(state.plug(names.at(i), true));

    QVERIFY2(run.waitForExit(90000), qPrintable(run.standardError()));
    QStringList got = run.verdicts();
    std::sort(got.begin(), got.end());
    QCOMPARE(got, verdicts);
    QVERIFY2(run.exitCode() == exitCode,
             qPrintable(QString::number(run.exitCode()) + '\n' + run.standardError()));

    // Every unit event names its unit's serial number and port; the summary is last and
    // counts every unit.
    const QList<QJsonObject> events = run.events();
    QVERIFY(!events.isEmpty());
    for (const QJsonObject& e : events) {
        const QString event = e.value("event").toString();
        if (QStringList{"unit", "writing", "written", "restarting", "progress", "verified",
                        "failed", "refused"}
                .contains(event)) {
            QVERIFY2(e.contains("serial") && !e.value("port").toString().isEmpty(),
                     qPrintable(QJsonDocument(e).toJson(QJsonDocument::Compact)));
        }
    }
    const QJsonObject summary = events.last();
    QCOMPARE(summary.value("event").toString(), QStringLiteral("summary"));
    QCOMPARE(summary.value("verified").toInt(), int(verdicts.filter("verified ").size()));
    QCOMPARE(summary.value("failed").toInt(), int(verdicts.filter("failed ").size()));
    QCOMPARE(summary.value("exit_code").toInt(), exitCode);

    // Every run of the tool on a unit (all but the listings and the banner) names one of
    // the units by its serial number and its port.
    static const QRegularExpression unitRun(
        QStringLiteral("\"-S\", \"([0-9A-F]+)\", \"-p\", \"(\\d+-[\\d.]+)\"\\)$"));
    int unitRuns = 0;
    for (const QString& line : run.sessionLog().split('\n')) {
        if (!line.contains(QLatin1String(" Start ")) || line.contains(QLatin1String("\"-l\"")) ||
            line.contains(QLatin1String("\"-V\"")))
            continue;
        const QRegularExpressionMatch m = unitRun.match(line);
        QVERIFY2(m.hasMatch() && serials.contains(m.captured(1)), qPrintable(line));
        ++unitRuns;
    }
    QVERIFY(unitRuns > 0);

    for (int i = 0; i < names.size(); ++i) {
        const QChar want = flashes.at(i);
        if (want == 'n')
            QVERIFY2(run.flash(names.at(i)) == image, qPrintable(names.at(i)));
        else if (want == 'o')
            QVERIFY2(run.flash(names.at(i)) == before.at(i), qPrintable(names.at(i)));
    }
}

QTEST_GUILESS_MAIN(TestBatch)
#include "tst_batch.moc"
