#include "options/runmode.h"

#include "base/translation.h"
#include "base/workdir.h"

#include "device/selftest.h"
#include "device/simulatorbackend.h"
#include "info/fwinfo.h"
#include "info/productinfo.h"
#include "info/writerule.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFileInfo>
#include <QSysInfo>

#include <cstdio>

namespace simulator {
bool use = false;
}
namespace log_window {
bool use = false;
}
namespace station {
bool use = false;
bool beep = false;
} // namespace station
namespace usb_dir {
bool given = false;
QString path;
} // namespace usb_dir
namespace bench {
QString name;
}

namespace {

// --help (-h) and --version.
QList<QCommandLineOption> infoOptions()
{
    return {QCommandLineOption(QStringList{QStringLiteral("h"), QStringLiteral("help")}),
            QCommandLineOption(QStringLiteral("version"))};
}

// --help, in paragraphs for the translators; English is the source of each.
const char* const usageParagraphs[] = {
    QT_TRANSLATE_NOOP("CommandLine",
                      "Usage: %1 [options]\n"
                      "Upgrades the firmware of a Kelvaro flash unit connected over USB in its DFU "
                      "boot mode.\n"),
    QT_TRANSLATE_NOOP("CommandLine",
                      "Options:\n"
                      "  -s, --use-simulator     Use simulated device interaction.\n"
                      "  -S, --no-use-simulator  Disable use of simulated device interaction.\n"
                      "  -l, --use-log-window    Enable use of log window (open it with Ctrl-l)\n"
                      "      --station           Station mode: an older unit of the product is\n"
                      "                          written without a click, with a large verdict\n"
                      "                          and a tally.\n"
                      "      --beep              With --station: a sound at each verdict.\n"),
    QT_TRANSLATE_NOOP("CommandLine",
                      "Command line modes (no display needed):\n"
                      "      --batch             One unit after another until Ctrl+C or SIGTERM.\n"
                      "      --once              One unit, then exit.\n"
                      "      --count N           With --batch: end after N units.\n"
                      "      --wait SECONDS      End when no unit comes within SECONDS (counted\n"
                      "                          from the start or from the last verdict).\n"
                      "      --serial S          Write only the unit with serial number S.\n"
                      "      --allow-downgrade   Also write units that carry a newer revision.\n"
                      "      --verify            With --batch or --once: read each unit of the\n"
                      "                          product back and compare it, never write.\n"
                      "      --station-name NAME The bench's name in the JSON lines and the\n"
                      "                          record (default: the host name).\n"
                      "      --list              One line per DFU device present: serial number,\n"
                      "                          product, revision, USB port, whether it can be\n"
                      "                          used and why not. Writes nothing.\n"
                      "      --history [SERIAL]  The record's lines of one unit, or of all,\n"
                      "                          newest last.\n"
                      "  Only units of the carried product with an older revision are written;\n"
                      "  blank, foreign and unreadable units are never written. Standard output\n"
                      "  has one JSON object per line. A write is never cut short: after Ctrl+C\n"
                      "  or SIGTERM the unit being written is finished and verified first.\n"
                      "  Exit codes: 0 every unit verified or already current, 1 bad command\n"
                      "  line or start-up failure, 2 a write or read-back failed or a written\n"
                      "  unit was not verified, 3 a unit's firmware read back different from\n"
                      "  the carried image, 4 a unit was refused, 6 units are there but none\n"
                      "  can be used (no USB permission, an unusable serial number, only\n"
                      "  foreign devices, the tool cannot run), 5 no unit within --wait, 128+N\n"
                      "  signal N before any unit; the first that applies, each unit counted by\n"
                      "  its worst verdict. --list and --history print plain lines when\n"
                      "  standard output is a terminal.\n"
                      "  -h, --help              Show this help and exit.\n"
                      "      --version           Show the versions of the program, the embedded\n"
                      "                          firmware and the carried dfu-util, and exit.\n"),
    QT_TRANSLATE_NOOP("CommandLine",
                      "Several units at once:\n"
                      "      --parallel N        With --station or --batch: up to N units (1 to\n"
                      "                          8) are handled side by side, each on its own\n"
                      "                          USB port and by its own serial number; the\n"
                      "                          JSON lines name both. Default 1.\n"),
    QT_TRANSLATE_NOOP("CommandLine",
                      "Keys in the main window:\n"
                      "  Escape or Q  halt the device handling (the window stays open)\n"
                      "  A            toggle the install button\n"
                      "  Ctrl+L       show or hide the log window\n"),
    //: %1: the address where bugs are reported
    QT_TRANSLATE_NOOP("CommandLine", "Report bugs at %1\n"),
};

QString usageText(const QString& programName)
{
    QStringList paragraphs;
    for (const char* paragraph : usageParagraphs)
        paragraphs << translation::text("CommandLine", paragraph);
    paragraphs.first() = paragraphs.first().arg(programName);
    paragraphs.last() = paragraphs.last().arg(QStringLiteral(KELVARO_BUG_URL));
    return paragraphs.join(QLatin1Char('\n'));
}

QString versionText()
{
    // Read from the resource itself: the working directory does not exist yet.
    const FwInfo firmware = readFwInfoFile(QStringLiteral(":resources/firmware.bin"));
    const QString firmwareLine =
        firmware.valid
            ? translation::text("CommandLine",
                                QT_TRANSLATE_NOOP("CommandLine", "%1 \"%2\", revision %3"))
                  .arg(typeFullName(firmware.product.type), firmware.name, firmware.revision)
            : translation::text("CommandLine",
                                QT_TRANSLATE_NOOP("CommandLine", "no firmware information found"));
    // The build checks that the carried tool prints exactly this banner.
    const QString carriedTool = expectedToolBanner.section(QLatin1Char('\n'), 0, 0);
    QStringList proven;
    for (const QString& banner : provenToolBanners())
        proven << banner.section(QLatin1Char('\n'), 0, 0);
    const QString toolLine =
        carriesTool()
            ? translation::text("CommandLine",
                                QT_TRANSLATE_NOOP("CommandLine", "Carried tool: %1\n"))
                  .arg(carriedTool)
            : translation::text(
                  "CommandLine",
                  QT_TRANSLATE_NOOP("CommandLine",
                                    "DFU tool: %1, the system's (not carried); proven with %2\n"))
                  .arg(systemToolPath(),
                       proven.join(translation::text("CommandLine",
                                                     QT_TRANSLATE_NOOP("CommandLine", " and "))));
    const QString toolLicence =
        carriesTool()
            ? translation::text(
                  "CommandLine",
                  QT_TRANSLATE_NOOP("CommandLine", "  %1 (carried): GPL-2.0-or-later\n"))
                  .arg(carriedTool)
            : translation::text(
                  "CommandLine",
                  QT_TRANSLATE_NOOP("CommandLine",
                                    "  dfu-util (not carried, run from %1): GPL-2.0-or-later\n"))
                  .arg(systemToolPath());
    return translation::text(
               "CommandLine",
               QT_TRANSLATE_NOOP("CommandLine",
                                 "kelvaro-upgrade %1\n"
                                 "Embedded firmware: %2\n"
                                 "%3"
                                 "Licences:\n"
                                 "  kelvaro-upgrade's own code: not stated yet by its maintainers\n"
                                 "%4"
                                 "  Cantarell fonts (carried as KelvaroSans): OFL-1.1\n"
                                 "The copyright and licence texts are in the copyright file of its "
                                 "documentation\n"
                                 "(share/doc/kelvaro-upgrade/copyright).\n"))
        .arg(QStringLiteral(KELVARO_VERSION), firmwareLine, toolLine, toolLicence);
}

} // namespace

QList<QCommandLineOption> modeOptions()
{
    return {QCommandLineOption(QStringLiteral("station")),
            QCommandLineOption(QStringLiteral("beep")),
            QCommandLineOption(QStringLiteral("batch")),
            QCommandLineOption(QStringLiteral("once")),
            QCommandLineOption(QStringLiteral("count"), QString(), QStringLiteral("N")),
            QCommandLineOption(QStringLiteral("wait"), QString(), QStringLiteral("SECONDS")),
            QCommandLineOption(QStringLiteral("serial"), QString(), QStringLiteral("S")),
            QCommandLineOption(QStringLiteral("allow-downgrade")),
            QCommandLineOption(QStringLiteral("usb-dir"), QString(), QStringLiteral("DIR")),
            QCommandLineOption(QStringLiteral("verify")),
            QCommandLineOption(QStringLiteral("list")),
            QCommandLineOption(QStringLiteral("history")),
            QCommandLineOption(QStringLiteral("station-name"), QString(), QStringLiteral("NAME")),
            QCommandLineOption(QStringLiteral("parallel"), QString(), QStringLiteral("N"))};
}

namespace {
ProgramOptions parsedOptions;
} // namespace

const ProgramOptions& programOptions()
{
    return parsedOptions;
}

QStringList readProgramOptions(const QStringList& arguments, ProgramOptions* options)
{
    QCommandLineParser parser;
    parser.addOptions({QCommandLineOption(QStringList{"s", "use-simulator"}),
                       QCommandLineOption(QStringList{"S", "no-use-simulator"}),
                       QCommandLineOption(QStringList{"l", "use-log-window"})});
    parser.addOptions(infoOptions());
    parser.addOptions(modeOptions());
    if (!parser.parse(arguments))
        return {parser.errorText()};

    ProgramOptions o;
    const auto set = [&parser](const char* name) { return parser.isSet(QLatin1String(name)); };
    o.station = set("station");
    o.beep = set("beep");
    o.batch = set("batch");
    o.once = set("once");
    o.list = set("list");
    o.history = set("history");
    o.verify = set("verify");
    o.allowDowngrade = set("allow-downgrade");

    QStringList faults;
    const bool commandLineMode = o.batch || o.once;
    // A whole number of at least 1, or a fault that names the option and its value.
    const auto positive = [&](const char* name, int* target) {
        const QString value = parser.value(QLatin1String(name));
        bool ok = false;
        const int n = value.trimmed().toInt(&ok);
        if (!ok)
            faults << QCoreApplication::translate("CommandLine", "--%1 \"%2\": not a whole number.")
                          .arg(QLatin1String(name), value);
        else if (n < 1)
            faults << QCoreApplication::translate(
                          "CommandLine", "--%1 %2: give at least 1 (leave --%1 out for no limit).")
                          .arg(QLatin1String(name))
                          .arg(n);
        else
            *target = n;
    };
    if (o.station && commandLineMode)
        faults << QCoreApplication::translate(
                      "CommandLine", "--station: the window's station mode does not go with %1.")
                      .arg(o.batch ? QStringLiteral("--batch") : QStringLiteral("--once"));
    if (o.beep && !o.station)
        faults << QCoreApplication::translate("CommandLine", "--beep: only with --station.");
    if (set("count")) {
        positive("count", &o.count);
        const QString value = parser.value(QStringLiteral("count"));
        if (o.once)
            faults << QCoreApplication::translate(
                          "CommandLine", "--count %1: --once handles one unit; --batch --count %1 "
                                         "handles several.")
                          .arg(value);
        else if (!o.batch)
            faults << QCoreApplication::translate("CommandLine", "--count %1: only with --batch.")
                          .arg(value);
    }
    if (set("wait")) {
        positive("wait", &o.waitSeconds);
        if (!commandLineMode)
            faults << QCoreApplication::translate("CommandLine",
                                                  "--wait %1: only with --batch or --once.")
                          .arg(parser.value(QStringLiteral("wait")));
    }
    if (o.allowDowngrade && !commandLineMode)
        faults << QCoreApplication::translate(
            "CommandLine", "--allow-downgrade: only with --batch or --once (the window "
                           "asks before each downgrade).");
    if (set("parallel")) {
        const QString value = parser.value(QStringLiteral("parallel"));
        bool ok = false;
        const int n = value.trimmed().toInt(&ok);
        if (!ok)
            faults << QCoreApplication::translate("CommandLine", "--%1 \"%2\": not a whole number.")
                          .arg(QStringLiteral("parallel"), value);
        else if (n < 1 || n > 8)
            faults << QCoreApplication::translate("CommandLine",
                                                  "--parallel %1: give 1 to 8 units at once.")
                          .arg(n);
        else
            o.parallel = n;
        if (ok && !o.station && !o.batch)
            faults << QCoreApplication::translate("CommandLine",
                                                  "--parallel %1: only with --station or --batch.")
                          .arg(value);
    }
    if (set("serial")) {
        o.serialGiven = true;
        o.serial = parser.value(QStringLiteral("serial"));
        if (o.serial.isEmpty())
            faults << QCoreApplication::translate("CommandLine",
                                                  "--serial \"\": give the serial number of a unit "
                                                  "(hexadecimal digits).");
        else if (!isUnitSerial(o.serial))
            faults << QCoreApplication::translate(
                          "CommandLine", "--serial \"%1\": a serial number is made of hexadecimal "
                                         "digits (0-9, A-F) only.")
                          .arg(o.serial);
    }
    if (options)
        *options = o;
    return faults;
}

void parseCommandLine(QCoreApplication& app)
{
    parseCommandLine(app.arguments());
}

void parseCommandLine(const QStringList& arguments)
{
    QCommandLineParser parser;
    const QCommandLineOption useSimulator(
        QStringList{QStringLiteral("s"), QStringLiteral("use-simulator")},
        QStringLiteral("Use simulated device interaction."));
    const QCommandLineOption noUseSimulator(
        QStringList{QStringLiteral("S"), QStringLiteral("no-use-simulator")},
        QStringLiteral("Disable use of simulated device interaction."));
    const QCommandLineOption useLogWindow(
        QStringList{QStringLiteral("l"), QStringLiteral("use-log-window")},
        QStringLiteral("Enable use of log window (open it with Ctrl-l)"));
    parser.addOptions({useSimulator, noUseSimulator, useLogWindow});
    // Answered by answerInfoOptions() before; declared so that errors name only unknown options.
    parser.addOptions(infoOptions());
    parser.addOptions(modeOptions());

    // Reports an unknown option (or a value given to a flag) and exits with a failure status.
    parser.process(arguments);

    const bool noSimSet = parser.isSet(noUseSimulator);
    const bool simSet = parser.isSet(useSimulator);
    qDebug().nospace() << "Initial value of 'simulator::use'=" << simulator::use
                       << ", isSet('-s')=" << simSet << ", isSet('-S')=" << noSimSet;

    if (simSet)
        simulator::use = true;
    if (noSimSet)
        simulator::use = false;
    if (parser.isSet(useLogWindow))
        log_window::use = true;
    station::use = parser.isSet(QStringLiteral("station"));
    station::beep = station::use && parser.isSet(QStringLiteral("beep"));
    readProgramOptions(arguments, &parsedOptions);
    usb_dir::given = parser.isSet(QStringLiteral("usb-dir"));
    usb_dir::path = usb_dir::given ? parser.value(QStringLiteral("usb-dir")) : QString();
    bench::name = parser.value(QStringLiteral("station-name")).simplified();
    if (bench::name.isEmpty())
        bench::name = QSysInfo::machineHostName();
}

int answerInfoOptions(const QStringList& arguments)
{
    QCommandLineParser parser;
    const QList<QCommandLineOption> info = infoOptions();
    parser.addOptions(info);
    // The program's own flags are declared too, so that "-l --help" or "-sh" ask for help.
    parser.addOptions({QCommandLineOption(QStringList{"s", "use-simulator"}),
                       QCommandLineOption(QStringList{"S", "no-use-simulator"}),
                       QCommandLineOption(QStringList{"l", "use-log-window"})});
    parser.addOptions(modeOptions());
    if (!parser.parse(arguments))
        return -1;

    QString text;
    if (parser.isSet(info.at(0)))
        text = usageText(arguments.isEmpty() ? QStringLiteral("kelvaro-upgrade")
                                             : QFileInfo(arguments.first()).fileName());
    else if (parser.isSet(info.at(1)))
        text = versionText();
    else
        return -1;
    std::fputs(text.toLocal8Bit().constData(), stdout);
    std::fflush(stdout);
    return 0;
}

void logRunModeLine()
{
    // A program without a simulator (an installed one) ends right after this line, saying why.
    if (simulator::use)
        qInfo() << "Will use simulator (i.e. option 'use_simulator).";
    else
        qInfo() << "Will use real device (i.e. no option 'use_simulator'.)";
}

void logPlatformLine()
{
    qInfo() << "Compiled for platform (OS):" << compiledForOS() << "with 'DEBUG'"
            << (debugSwitchDefined() ? "defined" : "not defined");
}
