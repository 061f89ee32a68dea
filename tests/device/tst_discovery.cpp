#include "device/discovery.h"
#include "device/sharedlisting.h"

#include "messagecapture.h"
#include "standintools.h"

#include <QtTest>

#include <atomic>
#include <thread>
#include <vector>

// Lets the enum be a column type in the data tables and be read back with QFETCH.
Q_DECLARE_METATYPE(DfuListingKind)

namespace {

// None of these lines starts with the pattern of a unit, so the parser has to pass over all of
// them without a message.
const QString banner =
    QStringLiteral("dfu-util 0.11\n"
                   "\n"
                   "Copyright 2005-2009 Weston Schmidt, Harald Welte and OpenMoko Inc.\n"
                   "Copyright 2010-2021 Tormod Volden and Stefan Schmidt\n"
                   "This program is Free Software and has ABSOLUTELY NO WARRANTY\n"
                   "Please report bugs to http://sourceforge.net/p/dfu-util/tickets/\n"
                   "\n");

// Ordered from alternate setting 3 down to 0, the order of the printed lines; line therefore looks
// a name up at index 3 - alt.
const QStringList interfaceNames{
    QStringLiteral("@Device Feature/0xFFFF0000/01*004 e"),
    QStringLiteral("@OTP Memory /0x1FFF7800/01*512 e,01*016 e"),
    QStringLiteral("@Option Bytes  /0x1FFFC000/01*016 e"),
    QStringLiteral("@Internal Flash  /0x08000000/04*016Kg,01*064Kg,07*128Kg"),
};

// One listing line as the tool prints it; alternate settings come out 3, 2, 1, 0.
QString line(int alt, const QString& serial,
             const QString& head = "Found DFU: [0483:df11] ver=2200", int devnum = 7,
             const QString& path = "1-4")
{
    // The markers are numbered by the order of the arg calls, not by their place in the text, as
    // arg fills the lowest number left. That is why path, passed last, is %6 although it stands
    // before alt. For alt 0 the name is entry 3, the internal flash.
    return QStringLiteral("%1, devnum=%2, cfg=1, intf=0, path=\"%6\", alt=%3, name=\"%4\", "
                          "serial=\"%5\"\n")
        .arg(head)
        .arg(devnum)
        .arg(alt)
        .arg(interfaceNames.value(3 - alt), serial, path);
}

// The lines of one unit in DFU mode: count lines, highest alternate setting first.
QString unit(const QString& serial, int count = 4, int devnum = 7, const QString& path = "1-4")
{
    QString out;
    // The setting wraps around after four lines: a count of 3 gives 3, 2, 1, and a count of 5
    // gives 3, 2, 1, 0, 3. Counts other than 4 make a unit that must not be accepted.
    for (int i = 0; i < count; ++i)
        out += line(3 - (i % 4), serial, "Found DFU: [0483:df11] ver=2200", devnum, path);
    return out;
}

const QString serialA = QStringLiteral("3276357E3036");
const QString serialB = QStringLiteral("3574364C3034");

} // namespace

// Each slot ending in _data fills the table for the slot of the same name without that ending,
// which then runs once per row.
class TestDiscovery : public QObject
{
    Q_OBJECT

private slots:
    void parseListing_data();
    void parseListing();
    void unitWithoutUsableSerialIsNamed_data();
    void unitWithoutUsableSerialIsNamed();

    void listDevices_data();
    void listDevices();
    void listingProblem_data();
    void listingProblem();

    void listedUnits_data();
    void listedUnits();
    void laneListing_data();
    void laneListing();
    void sharedListingServesLateEnoughRuns_data();
    void sharedListingServesLateEnoughRuns();
    void sharedListingCoalescesThreadsAskingAtOnce();
};

void TestDiscovery::parseListing_data()
{
    QTest::addColumn<QString>("output");
    QTest::addColumn<DfuListingKind>("kind");
    QTest::addColumn<QStringList>("serials");

    const auto one = DfuListingKind::one_dfu_device;
    const auto none = DfuListingKind::no_dfu_device;
    const auto invalid = DfuListingKind::invalid_dfu_device;
    const auto multiple = DfuListingKind::multiple_dfu_devices;

    QTest::newRow("empty output lists no unit") << QString() << none << QStringList();
    QTest::newRow("the banner alone lists no unit") << banner << none << QStringList();
    QTest::newRow("four lines of one serial after the banner are one unit")
        << banner + unit(serialA) << one << QStringList{serialA};
    // The copy into a QString is needed because replace changes the string it is called on. A
    // carriage return left in the line must not become part of the serial number.
    QTest::newRow("the same lines with CR LF line ends are one unit")
        << QString(banner + unit(serialA)).replace("\n", "\r\n") << one << QStringList{serialA};
    // chopped(1) removes just the final line feed. Were the last line lost, three lines would
    // remain and the unit would be invalid.
    QTest::newRow("a last line without a line feed still counts")
        << banner + unit(serialA).chopped(1) << one << QStringList{serialA};
    QTest::newRow("lower-case hex digits are a serial")
        << unit("3276357e3036") << one << QStringList{"3276357e3036"};
    // A wrong line count changes the kind but not the serials, so the caller can still name the
    // unit.
    QTest::newRow("three lines of one serial are an invalid unit")
        << banner + unit(serialA, 3) << invalid << QStringList{serialA};
    QTest::newRow("five lines of one serial are an invalid unit")
        << banner + unit(serialA, 5) << invalid << QStringList{serialA};
    QTest::newRow("two units of four lines each are multiple units")
        << banner + unit(serialA) + unit(serialB, 4, 8) << multiple
        << QStringList{serialA, serialB};
    // Equal serials are merged only while they follow each other directly, so the second A gets an
    // entry of its own. The kind is multiple although no unit has four lines.
    QTest::newRow("serials A B A keep the returning A")
        << line(3, serialA) + line(2, serialB) + line(1, serialA) << multiple
        << QStringList{serialA, serialB, serialA};
    // The other lines differ from the wanted pattern in one respect or more: vendor, product id,
    // release, or Runtime in place of DFU. Most carry serialB, which would show up in the serials
    // if such a line were counted.
    QTest::newRow("lines of other devices around the unit are ignored")
        << banner + line(0, "0000000001", "Found DFU: [1d50:6017] ver=0000", 3) +
               line(1, serialB, "Found DFU: [0483:df12] ver=2200", 4) + unit(serialA) +
               line(0, serialB, "Found DFU: [0483:df11] ver=2100", 5) +
               line(0, serialB, "Found Runtime: [0483:df11] ver=2200", 6)
        << one << QStringList{serialA};
    QTest::newRow("a runtime unit alone lists no unit")
        << line(0, serialA, "Found Runtime: [0483:df11] ver=2200") << none << QStringList();
    // If the indented line counted, the unit would have five lines and be invalid. The upper-case
    // row below works the same way, since the ids are compared with case.
    QTest::newRow("a line that does not start with the pattern is ignored")
        << unit(serialA) + "  " + line(0, serialA) << one << QStringList{serialA};
    QTest::newRow("upper-case product id is another device")
        << unit(serialA) + line(0, serialA, "Found DFU: [0483:DF11] ver=2200") << one
        << QStringList{serialA};
}

void TestDiscovery::parseListing()
{
    QFETCH(QString, output);
    QFETCH(DfuListingKind, kind);
    QFETCH(QStringList, serials);

    MessageCapture capture;
    const ParsedDfuListing parsed = parseDfuListing(output);
    QCOMPARE(parsed.kind, kind);
    QCOMPARE(parsed.serials, serials);
    // Parsing must stay silent; what is wrong with a listing is told through the returned value.
    QVERIFY2(capture.texts().isEmpty(), qPrintable(capture.texts().join('\n')));
}

void TestDiscovery::unitWithoutUsableSerialIsNamed_data()
{
    QTest::addColumn<QString>("before");
    // The one line that has no usable serial number. The parser must hand it back trimmed, so that
    // a message can show it.
    QTest::addColumn<QString>("bad");
    QTest::addColumn<QString>("after");
    QTest::addColumn<DfuListingKind>("kind");
    QTest::addColumn<QStringList>("serials");

    const auto unusable = DfuListingKind::unusable_serial;
    const auto multiple = DfuListingKind::multiple_dfu_devices;
    QTest::newRow("an empty serial field")
        << QString() << line(0, "") << QString() << unusable << QStringList();
    QTest::newRow("a serial with a non-hex character")
        << QString() << line(0, "3276357G3036") << QString() << unusable << QStringList();
    QTest::newRow("a unit without serial string shows UNKNOWN")
        << QString() << line(0, "UNKNOWN") << QString() << unusable << QStringList();
    QTest::newRow("a boot loader's fixed text is no serial")
        << QString() << line(0, "STM32FxSTM32") << QString() << unusable << QStringList();
    // Cuts the whole field out, which must end the same way as a field that is there but empty.
    QTest::newRow("a line without serial at all")
        << QString() << line(0, "").replace(", serial=\"\"", "") << QString() << unusable
        << QStringList();
    // The unusable unit adds no entry to the serials, so the kind says multiple while just one
    // serial is listed. The list's length is therefore no substitute for the kind.
    QTest::newRow("beside a good unit it makes two units, so neither is used")
        << unit(serialA) << line(0, "UNKNOWN") << QString() << multiple << QStringList{serialA};
    // The CR LF ending also checks that the returned line has lost both characters, as the test
    // compares it with the trimmed text.
    QTest::newRow("a good unit after it is still seen, and still two units")
        << QString() << line(0, "x").replace("\n", "\r\n") << unit(serialB) << multiple
        << QStringList{serialB};
}

void TestDiscovery::unitWithoutUsableSerialIsNamed()
{
    QFETCH(QString, before);
    QFETCH(QString, bad);
    QFETCH(QString, after);
    QFETCH(DfuListingKind, kind);
    QFETCH(QStringList, serials);

    const ParsedDfuListing parsed = parseDfuListing(banner + before + bad + after);
    QCOMPARE(parsed.kind, kind);
    QCOMPARE(parsed.serials, serials);
    QCOMPARE(parsed.unusableLine, bad.trimmed());

    // Copies the parsed fields over by hand, so listingProblem is checked without a tool run. The
    // units are left out, which means that the answer here has to come from the kind.
    DfuListing listing;
    listing.kind = parsed.kind;
    listing.serials = parsed.serials;
    listing.unusableLine = parsed.unusableLine;
    QString detail;
    // The leading colons are needed because the test slot of the same name hides the free function
    // inside this class.
    const ListingProblem problem = ::listingProblem(listing, &detail);
    if (kind == DfuListingKind::unusable_serial) {
        QCOMPARE(problem, ListingProblem::UnusableSerial);
        QCOMPARE(detail, bad.trimmed());
    } else {
        // The detail is not compared here, since for several units it is not the unusable line
        // that names the problem.
        QCOMPARE(problem, ListingProblem::MultipleUnits);
    }
}

void TestDiscovery::listDevices_data()
{
    QTest::addColumn<QString>("output");
    QTest::addColumn<QByteArray>("exit");
    QTest::addColumn<int>("status");
    QTest::addColumn<QStringList>("serials");

    QTest::newRow("one unit gives status 0 and its serial")
        << banner + unit(serialA) << QByteArray("exit 0") << 0 << QStringList{serialA};
    QTest::newRow("no unit gives status 1") << banner << QByteArray("exit 0") << 1 << QStringList();
    QTest::newRow("two units give status 1 and both serials")
        << banner + unit(serialA) + unit(serialB) << QByteArray("exit 0") << 1
        << QStringList{serialA, serialB};
    // Status 0 is kept for one complete unit. Two lines are not enough, yet the serial is still
    // reported.
    QTest::newRow("an invalid unit gives status 1 and its serial")
        << unit(serialA, 2) << QByteArray("exit 0") << 1 << QStringList{serialA};
    // The printed unit is complete, so the empty serial list shows that output from a failed run
    // is thrown away and not parsed.
    QTest::newRow("a failing listing ignores a good output")
        << banner + unit(serialA) << QByteArray("exit 74") << 1 << QStringList();
    QTest::newRow("a crashed listing ignores a good output")
        << banner + unit(serialA) << QByteArray("kill -SEGV $$") << 1 << QStringList();
}

void TestDiscovery::listDevices()
{
    QFETCH(QString, output);
    QFETCH(QByteArray, exit);
    QFETCH(int, status);
    QFETCH(QStringList, serials);

    StandInToolDirectory tools;
    tools.dfuUtil("-d 0483 -l", output.toUtf8(), exit);

    const DfuListing listing = listDfuDevices();
    QCOMPARE(listing.status, status);
    QCOMPARE(listing.serials, serials);
}

void TestDiscovery::listingProblem_data()
{
    QTest::addColumn<QString>("output");
    QTest::addColumn<QString>("errorOutput");
    QTest::addColumn<QByteArray>("exit"); // "missing": no tool at all
    // Held as int, so that ListingProblem needs no metatype declaration of its own.
    QTest::addColumn<int>("problem");
    QTest::addColumn<QString>("detail"); // part of the explanation

    const QString denied = QStringLiteral(
        "dfu-util: Cannot open DFU device 0483:df11 found on devnum 9 (LIBUSB_ERROR_ACCESS)\n");
    const int none = int(ListingProblem::None);
    // A usable unit outweighs the access error: the tool may print it about some other device that
    // does not matter.
    QTest::newRow("one unit is no problem, whatever else the tool could not open")
        << banner + unit(serialA) << denied << QByteArray("exit 0") << none << QString();
    QTest::newRow("nothing connected is no problem")
        << banner << QString() << QByteArray("exit 0") << none << QString();
    QTest::newRow("a unit in runtime mode is no problem")
        << banner + line(0, serialA, "Found Runtime: [0483:df11] ver=2200") << QString()
        << QByteArray("exit 0") << none << QString();
    QTest::newRow("a device the tool may not open is an access problem")
        << banner << denied << QByteArray("exit 0") << int(ListingProblem::AccessDenied)
        << "found on devnum 9 (LIBUSB_ERROR_ACCESS)";
    // The message differs from the denied text in the ids and the device number. The vendor and
    // product named in it decide between an access problem and a foreign device.
    QTest::newRow("another vendor's DFU device the tool may not open is a foreign device")
        << banner
        << "dfu-util: Cannot open DFU device 1d50:6017 found on devnum 4 (LIBUSB_ERROR_ACCESS)\n"
        << QByteArray("exit 0") << int(ListingProblem::ForeignDevice) << "1d50:6017";
    QTest::newRow("a unit reporting UNKNOWN as its serial cannot be used")
        << banner + unit("UNKNOWN") << QString() << QByteArray("exit 0")
        << int(ListingProblem::UnusableSerial) << "serial=\"UNKNOWN\"";
    QTest::newRow("two units are named by their serials")
        << banner + unit(serialA) + unit(serialB) << QString() << QByteArray("exit 0")
        << int(ListingProblem::MultipleUnits) << serialA + ", " + serialB;
    QTest::newRow("a DFU device of another release is a foreign device")
        << banner + line(0, serialA, "Found DFU: [0483:df11] ver=0200") << QString()
        << QByteArray("exit 0") << int(ListingProblem::ForeignDevice) << "ver=0200";
    QTest::newRow("a DFU device of another product id is a foreign device")
        << banner + line(0, serialA, "Found DFU: [0483:df12] ver=2200") << QString()
        << QByteArray("exit 0") << int(ListingProblem::ForeignDevice) << "[0483:df12]";
    // The kind for this listing is an invalid unit; as a problem it is reported as a foreign
    // device, with the serial in the explanation.
    QTest::newRow("a device with other than four interfaces is a foreign device")
        << banner + unit(serialA, 2) << QString() << QByteArray("exit 0")
        << int(ListingProblem::ForeignDevice) << serialA;
    QTest::newRow("a listing that fails is a tool problem with the tool's words")
        << banner << "dfu-util: something broke\n"
        << QByteArray("exit 74") << int(ListingProblem::ToolFailed)
        << "exited with code 74: dfu-util: something broke";
    QTest::newRow("a tool that cannot be started is a tool problem")
        << QString() << QString() << QByteArray("missing") << int(ListingProblem::ToolFailed)
        << "could not be run (No such file or directory)";
    // The eight lines carry one serial number, so only the port tells that there are two units of
    // four lines. Without it they would look like one unit with too many lines.
    QTest::newRow("two units with one serial on two ports are said as such")
        << banner + unit(serialA, 4, 7, "1-4") + unit(serialA, 4, 8, "1-5") << QString()
        << QByteArray("exit 0") << int(ListingProblem::SameSerial)
        << "2 units report the serial number " + serialA;
    QTest::newRow("a tool the system refuses to start is a problem of its own")
        << QString() << QString() << QByteArray("not executable")
        << int(ListingProblem::ToolNotExecutable) << "cannot be started: Permission denied";
    // exec replaces the shell by sleep, so there is a single process to stop when the time runs
    // out. The complete unit printed before that must not be used.
    QTest::newRow("a listing that does not end within the time-out is a problem of its own")
        << banner + unit(serialA) << QString() << QByteArray("exec sleep 30")
        << int(ListingProblem::NoAnswer) << "did not answer within 0.3 s";
}

void TestDiscovery::listingProblem()
{
    QFETCH(QString, output);
    QFETCH(QString, errorOutput);
    QFETCH(QByteArray, exit);
    QFETCH(int, problem);
    QFETCH(QString, detail);

    // toolDirectory and the time-out are not members of this test and outlive the function, hence
    // the guard before the first change to them.
    ToolRunnerStateGuard guard;
    StandInTools tools;
    QVERIFY(tools.writeFile("listing.txt", output.toUtf8()));
    QVERIFY(tools.writeFile("errors.txt", errorOutput.toUtf8()));
    // Both texts are printed before the ending takes effect, so failing rows have output too. For
    // the rows "missing" and "not executable" the last line is a mere label, because the script
    // never starts.
    tools.script("dfu-util", "cat " + tools.file("listing.txt").toUtf8() + "\ncat " +
                                 tools.file("errors.txt").toUtf8() + " >&2\n" + exit);
    // The subdirectory nowhere is never created, so starting the tool fails with a missing file
    // and not with an exit code.
    toolDirectory = exit == "missing" ? tools.file("nowhere") : tools.path();
    // The file stays in place and readable but loses its execute permission, which gives a
    // different system error from a missing file.
    if (exit == "not executable")
        QVERIFY(
            QFile::setPermissions(tools.file("dfu-util"), QFile::ReadOwner | QFile::WriteOwner));
    // Far below the 30 seconds of the sleep, and the source of the 0.3 s in the expected
    // explanation.
    if (exit.startsWith("exec sleep"))
        setToolTimeoutMs(300);

    const DfuListing listing = listDfuDevices();
    // A marker text, so that the rows without a problem prove that the explanation is cleared and
    // not just left alone.
    QString explanation = QStringLiteral("unset");
    QCOMPARE(int(::listingProblem(listing, &explanation)), problem);
    if (detail.isEmpty())
        QCOMPARE(explanation, QString());
    else
        QVERIFY2(explanation.contains(detail), qPrintable(explanation));
}

// A unit as the test writes it: "serial@port/lines" ("-" for a unit without a usable
// serial number).
QStringList unitTexts(const QVector<ListedUnit>& units)
{
    QStringList texts;
    for (const ListedUnit& u : units)
        texts << QStringLiteral("%1@%2/%3")
                     .arg(u.serial.isEmpty() ? "-" : u.serial, u.port)
                     .arg(u.lines);
    return texts;
}

void TestDiscovery::listedUnits_data()
{
    QTest::addColumn<QString>("output");
    QTest::addColumn<QStringList>("units");

    QTest::newRow("one unit is one unit on its port")
        << banner + unit(serialA) << QStringList{serialA + "@1-4/4"};
    // The three-character serial is accepted like the others: it consists of hex digits, and no
    // fixed length is asked for.
    QTest::newRow("three units on three ports are three units in listing order")
        << unit(serialA, 4, 7, "1-4") + unit(serialB, 4, 8, "1-5") + unit("ABC", 4, 9, "1-6")
        << QStringList{serialA + "@1-4/4", serialB + "@1-5/4", "ABC@1-6/4"};
    // A unit is told apart by serial number and port together, so equal serials on different ports
    // are not merged.
    QTest::newRow("one serial on two ports is two units")
        << unit(serialA, 4, 7, "1-4") + unit(serialA, 4, 8, "1-5")
        << QStringList{serialA + "@1-4/4", serialA + "@1-5/4"};
    // The four UNKNOWN lines become one unit with an empty serial number, so it still counts as
    // connected although it cannot be named.
    QTest::newRow("a unit without a usable serial number is a unit without serial")
        << unit(serialA, 4, 7, "1-4") + unit("UNKNOWN", 4, 8, "1-5")
        << QStringList{serialA + "@1-4/4", "-@1-5/4"};
    // The incomplete unit is listed with its three lines. This list records what is there, and the
    // judgement on the line count is left to the kind.
    QTest::newRow("foreign devices and runtime interfaces are no units")
        << line(0, serialB, "Found DFU: [1d50:6017] ver=0000", 3, "1-2") +
               line(0, serialB, "Found Runtime: [0483:df11] ver=2200", 6, "1-3") + unit(serialA, 3)
        << QStringList{serialA + "@1-4/3"};
}

void TestDiscovery::listedUnits()
{
    QFETCH(QString, output);
    QFETCH(QStringList, units);
    QCOMPARE(unitTexts(parseDfuListing(output).units), units);
}

void TestDiscovery::laneListing_data()
{
    QTest::addColumn<QString>("output");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("errorOutput");
    QTest::addColumn<int>("status");
    QTest::addColumn<DfuListingKind>("kind");
    QTest::addColumn<QStringList>("units");
    QTest::addColumn<int>("problem");

    // Printed as error output in the row about problems that are not the lane's; for a whole
    // listing without units it would be an access problem.
    const QString denied =
        "Cannot open DFU device 0483:df11 found on devnum 9 (LIBUSB_ERROR_ACCESS)\n";
    const QString three =
        unit(serialA, 4, 7, "1-4") + unit(serialB, 4, 8, "1-5") + unit("ABC", 4, 9, "1-6");
    // The lane in all rows is serialB. The full listing is of the multiple kind with status 1, and
    // narrowing it turns that into one unit with status 0.
    QTest::newRow("the unit among three is the lane's one unit")
        << three << 0 << QString() << 0 << DfuListingKind::one_dfu_device
        << QStringList{serialB + "@1-5/4"} << int(ListingProblem::None);
    // Status 1 here means merely that there is nothing to work with; an absent unit is an ordinary
    // state and gets no explanation.
    QTest::newRow("a unit that is not listed is no unit and no problem")
        << unit(serialA) << 0 << QString() << 1 << DfuListingKind::no_dfu_device << QStringList()
        << int(ListingProblem::None);
    // Both units stay in the narrowed listing. Picking one of them could mean working on the wrong
    // device.
    QTest::newRow("the serial on two ports is the same-serial problem, neither unit alone")
        << unit(serialB, 4, 7, "1-4") + unit(serialB, 4, 8, "1-5") << 0 << QString() << 1
        << DfuListingKind::invalid_dfu_device << QStringList{serialB + "@1-4/4", serialB + "@1-5/4"}
        << int(ListingProblem::SameSerial);
    QTest::newRow("the unit with three lines is not a unit to be used")
        << unit(serialB, 3) << 0 << QString() << 1 << DfuListingKind::invalid_dfu_device
        << QStringList{serialB + "@1-4/3"} << int(ListingProblem::ForeignDevice);
    QTest::newRow("other units, foreign devices, unusable serials and their access problems are "
                  "not the lane's")
        << three + unit("UNKNOWN", 4, 10, "1-7") +
               line(0, serialB, "Found DFU: [1d50:6017] ver=0000", 3, "2-1")
        << 0 << denied << 0 << DfuListingKind::one_dfu_device << QStringList{serialB + "@1-5/4"}
        << int(ListingProblem::None);
    // The output does contain the lane's unit, but a failed run leaves nothing to narrow, so the
    // lane gets the failure and not a missing unit.
    QTest::newRow("a listing run that failed fails for the lane too")
        << three << 74 << QString("no answer") << 1 << DfuListingKind::no_dfu_device
        << QStringList() << int(ListingProblem::ToolFailed);
}

void TestDiscovery::laneListing()
{
    QFETCH(QString, output);
    QFETCH(int, exitCode);
    QFETCH(QString, errorOutput);
    QFETCH(int, status);
    QFETCH(DfuListingKind, kind);
    QFETCH(QStringList, units);
    QFETCH(int, problem);

    ToolRunnerStateGuard guard;
    StandInTools tools;
    QVERIFY(tools.writeFile("listing.txt", output.toUtf8()));
    // The error text is used as the format of printf inside single quotes, so a row must not put a
    // percent sign, a backslash or a single quote into it.
    tools.script("dfu-util", "cat " + tools.file("listing.txt").toUtf8() + "\nprintf '" +
                                 errorOutput.toUtf8() + "' >&2\nexit " +
                                 QByteArray::number(exitCode));
    toolDirectory = tools.path();

    const DfuListing lane = ::laneListing(listDfuDevices(), serialB);
    QCOMPARE(lane.status, status);
    QCOMPARE(lane.kind, kind);
    QCOMPARE(unitTexts(lane.units), units);
    // The serial appears once even when two units report it; it is the units that show the
    // duplicate.
    QCOMPARE(lane.serials, units.isEmpty() ? QStringList() : QStringList{serialB});
    QCOMPARE(int(::listingProblem(lane)), problem);
}

void TestDiscovery::sharedListingServesLateEnoughRuns_data()
{
    QTest::addColumn<qint64>("notBeforeFromLast"); // ms after the last run's start
    QTest::addColumn<int>("runs");

    // The limit includes the start itself. If the last run began at 5000, requests for 4000 and
    // 5000 are served by it, while 5001 needs a new run.
    QTest::newRow("a time before the last run is served by it") << qint64(-1000) << 1;
    QTest::newRow("the last run's own start is served by it") << qint64(0) << 1;
    QTest::newRow("a time after the last run's start makes a run of its own") << qint64(1) << 2;
}

void TestDiscovery::sharedListingServesLateEnoughRuns()
{
    QFETCH(qint64, notBeforeFromLast);
    QFETCH(int, runs);

    // Counts the runs, and each run returns its number as the serial. The result thus shows which
    // run served a request, besides how many there were.
    int made = 0;
    SharedListing shared([&made] {
        DfuListing listing;
        listing.serials = QStringList{QString::number(++made)};
        return listing;
    });
    // -1 marks that no run has been made yet, so it cannot be mistaken for a start time.
    QCOMPARE(shared.lastStartMs(), qint64(-1));
    QCOMPARE(shared.listing(SharedListing::nowMs()).serials, QStringList{"1"});
    // The time is taken relative to the recorded start and not to the clock, which keeps the
    // one-millisecond limit exact however slow the test is.
    const DfuListing again = shared.listing(shared.lastStartMs() + notBeforeFromLast);
    QCOMPARE(shared.runs(), runs);
    QCOMPARE(again.serials, QStringList{QString::number(runs)});
}

// Eight threads that ask at once (a USB change woke them all) share one run; one that
// asks after the running run began gets a run of its own after it.
void TestDiscovery::sharedListingCoalescesThreadsAskingAtOnce()
{
    std::atomic<int> running{0};
    std::atomic<bool> overlapped{false};
    std::atomic<bool> release{false};
    SharedListing shared([&] {
        // fetch_add returns the value before the addition, so anything above 0 means that another
        // run is still inside the lambda.
        if (running.fetch_add(1) > 0)
            overlapped = true;
        // Holds the first run open until the test lets go, so the other threads can ask while it
        // is under way. The second run finds release already set and passes straight through.
        while (!release.load())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        running.fetch_sub(1);
        return DfuListing();
    });
    // Taken before the threads start, so the first run cannot begin earlier than the time they ask
    // for. A thread that comes late, even after that run has ended, is still served by it.
    const qint64 asked = SharedListing::nowMs();
    std::vector<std::thread> threads;
    for (int i = 0; i < 8; ++i)
        threads.emplace_back([&] { shared.listing(asked); });
    // Waits until the first run is inside the lambda; before that, the time taken below might not
    // lie after its start.
    QTRY_COMPARE(running.load(), 1);
    // Asked for a time after the running run began: a second run follows it.
    const qint64 later = SharedListing::nowMs() + 1;
    std::thread late([&] { shared.listing(later); });
    // Set only after the late request has been made, as otherwise the first run could end before
    // there was anything waiting behind it.
    release = true;
    for (std::thread& t : threads)
        t.join();
    // The threads use shared and the times by reference, so all of them are joined before the
    // counters are read and these locals go away.
    late.join();
    // One run for the eight threads and one for the late request; more would mean that requests
    // were not merged, fewer that the late one got a listing that was too old.
    QCOMPARE(shared.runs(), 2);
    QVERIFY(!overlapped.load());
}

QTEST_GUILESS_MAIN(TestDiscovery)
#include "tst_discovery.moc"
