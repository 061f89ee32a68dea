/*
 * Defines the program's options in one table and derives the parser, the help text and the list of
 * mode options from it. readProgramOptions turns arguments into a ProgramOptions value and a list
 * of faults without changing shared state. parseCommandLine stores such a value for
 * programOptions() and sets the global switches, so both hold their defaults until it has run.
 * Help and version are ordinary table entries that the parser does not answer by itself;
 * answerInfoOptions has to be called for them, and it needs nothing stored beforehand.
 */
#include "app/runmode.h"

#include "base/workdir.h"
#include "device/selftest.h"
#include "device/simulatorbackend.h"
#include "flow/writerule.h"
#include "info/fwinfo.h"
#include "info/productinfo.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFileInfo>

#include <cstdio>

namespace simulator {
// parseCommandLine changes this only when -s or -S is given, so a value set earlier survives a
// command line with neither.
bool use = false;
}
namespace log_window {
// The command line can only switch this on; there is no option that clears it.
bool use = false;
}
namespace station {
// Unlike the switches above, both station values are overwritten at each parseCommandLine.
bool use = false;
bool beep = false;
} // namespace station

namespace {

// Written by parseCommandLine alone and read through programOptions().
ProgramOptions parsedOptions;

// One option of the program: its names (the short one first), the name of its value
// (empty: a flag), its help text (lines after the first are continued under it), and
// where it is shown in the help.
struct OptionEntry
{
    // The order matters: with two names the help prints the first after one dash and the second
    // after two, and with one name it prints that as a long option.
    QStringList names;
    QString valueName;
    QString help;
    // Besides placing the option in the help, the section decides whether modeOptions() may return
    // it: Info entries are left out.
    enum Section
    {
        Window,
        CommandLine,
        Info,
    } section;
};

// Built at the first call and shared afterwards. A new entry reaches the parser and the help by
// itself, but readProgramOptions must also look it up by its long name for it to have an effect. A
// line feed in a help text starts a continuation line.
const QList<OptionEntry>& optionTable()
{
    using S = OptionEntry;
    static const QList<OptionEntry> table{
        {{"s", "use-simulator"}, "", "Use simulated device interaction.", S::Window},
        {{"S", "no-use-simulator"}, "", "Disable use of simulated device interaction.", S::Window},
        {{"l", "use-log-window"}, "", "Enable use of log window (open it with Ctrl-l)", S::Window},
        {{"station"},
         "",
         "Station mode: an older unit of the product is\nwritten without a click, with a large "
         "verdict\nand a tally.",
         S::Window},
        {{"beep"}, "", "With --station: a sound at each verdict.", S::Window},
        {{"serial"},
         "S",
         "Write only the unit with serial number S\n(hexadecimal digits, any case); any mode.",
         S::Window},
        {{"batch"}, "", "One unit after another until Ctrl+C or SIGTERM.", S::CommandLine},
        {{"once"}, "", "One unit, then exit.", S::CommandLine},
        {{"count"}, "N", "With --batch: end after N units (N >= 1).", S::CommandLine},
        {{"wait"},
         "SECONDS",
         "End when no unit comes within SECONDS (>= 1,\ncounted from the start or from the "
         "last\nverdict); without it, wait for ever.",
         S::CommandLine},
        {{"allow-downgrade"}, "", "Also write units that carry a newer revision.", S::CommandLine},
        {{"h", "help"}, "", "Show this help and exit.", S::Info},
        {{"version"},
         "",
         "Show the versions of the program, the embedded\nfirmware and the carried dfu-util, "
         "and exit.",
         S::Info},
    };
    return table;
}

QCommandLineOption toOption(const OptionEntry& entry)
{
    // Without a value name the parser treats the option as a flag and rejects a value given to it;
    // with one it requires a value.
    QCommandLineOption option(entry.names, entry.help);
    if (!entry.valueName.isEmpty())
        option.setValueName(entry.valueName);
    return option;
}

QList<QCommandLineOption> allOptions()
{
    QList<QCommandLineOption> options;
    for (const OptionEntry& entry : optionTable())
        options << toOption(entry);
    return options;
}

// The help lines of one section, in the table's order.
QString optionLines(OptionEntry::Section section)
{
    QString text;
    for (const OptionEntry& entry : optionTable()) {
        if (entry.section != section)
            continue;
        // For example, {"s", "use-simulator"} becomes "  -s, --use-simulator", while {"station"}
        // is indented by six spaces so that the long names line up.
        QString names = entry.names.size() > 1
                            ? QStringLiteral("  -%1, --%2").arg(entry.names[0], entry.names[1])
                            : QStringLiteral("      --%1").arg(entry.names[0]);
        if (!entry.valueName.isEmpty())
            names += QLatin1Char(' ') + entry.valueName;
        const QStringList help = entry.help.split(QLatin1Char('\n'));
        // Names are padded to 25 characters and followed by a space, so help starts after 26, the
        // same width the continuation lines are indented by. leftJustified does not cut, so a
        // longer name would push its first help line out of the column.
        text += names.leftJustified(25) + QLatin1Char(' ') + help.first() + QLatin1Char('\n');
        for (const QString& more : help.mid(1))
            text += QString(26, QLatin1Char(' ')) + more + QLatin1Char('\n');
    }
    return text;
}

QString usageText(const QString& programName)
{
    // Each arg() binds to the literal right before it, not to the joined text: the first %1 takes
    // the program name, the last one the bug address. The option lines in between are never
    // searched for place markers. The exit codes are plain words here, so a change to them has to
    // be repeated in this text.
    return QStringLiteral("Usage: %1 [options]\n"
                          "Upgrades the firmware of a Kelvaro flash unit connected over USB in "
                          "its DFU boot mode.\n"
                          "\n"
                          "Options:\n")
               .arg(programName) +
           optionLines(OptionEntry::Window) +
           QStringLiteral("\n"
                          "Command line modes (no display needed):\n") +
           optionLines(OptionEntry::CommandLine) +
           QStringLiteral(
               "  Only units of the carried product with an older revision are written;\n"
               "  blank, foreign and unreadable units, and units whose firmware cannot be\n"
               "  read, are never written. Standard output has one JSON object per line.\n"
               "  A write is never cut short: after Ctrl+C or SIGTERM the unit being\n"
               "  written is finished and verified first.\n"
               "  Exit codes: 0 every unit verified or already current, 1 bad command\n"
               "  line or start-up failure, 2 a write or read-back failed or a written\n"
               "  unit was not verified, 3 a unit's firmware differs after the write,\n"
               "  4 a unit was refused, 5 no unit within --wait, 6 the DFU tool may not\n"
               "  be run from the temporary directory, 128+N signal N before any unit;\n"
               "  the first that applies.\n") +
           optionLines(OptionEntry::Info) +
           QStringLiteral("\n"
                          "Keys in the main window:\n"
                          "  Escape or Q  halt the device handling (the window stays open)\n"
                          "  A            toggle the install button\n"
                          "  Ctrl+L       show or hide the log window\n"
                          "\n"
                          "Report bugs at %1\n")
               .arg(QStringLiteral(KELVARO_BUG_URL));
}

QString versionText()
{
    // Read from the resource itself: the working directory does not exist yet.
    const FwInfo firmware = readFwInfoFile(QStringLiteral(":resources/firmware.bin"));
    // The valid flag decides whether type, name and revision are used at all; without it the
    // version text still appears, with a plain phrase in their place.
    const QString firmwareLine = firmware.valid ? QStringLiteral("%1 \"%2\", revision %3")
                                                      .arg(typeFullName(firmware.product.type),
                                                           firmware.name, firmware.revision)
                                                : QStringLiteral("no firmware information found");
    // The build checks that the carried tool prints exactly this banner.
    const QString carriedTool = expectedToolBanner.section(QLatin1Char('\n'), 0, 0);
    // Banners have several lines; only the first of each, the one naming the tool, is shown, and
    // several are joined with " and ".
    QStringList proven;
    for (const QString& banner : provenToolBanners())
        proven << banner.section(QLatin1Char('\n'), 0, 0);
    // This text and the licence line below bring their own line feeds, which is why %3 and %4
    // stand in the template without one.
    const QString toolLine =
        carriesTool() ? QStringLiteral("Carried tool: %1\n").arg(carriedTool)
                      : QStringLiteral("DFU tool: %1, the system's (not carried); proven with %2\n")
                            .arg(systemToolPath(), proven.join(QStringLiteral(" and ")));
    const QString toolLicence =
        carriesTool() ? QStringLiteral("  %1 (carried): GPL-2.0-or-later\n").arg(carriedTool)
                      : QStringLiteral("  dfu-util (not carried, run from %1): GPL-2.0-or-later\n")
                            .arg(systemToolPath());
    // All four values go into a single arg() call, which replaces them in one pass. Chained calls
    // would also replace a marker such as "%2" that happened to occur inside the firmware's name.
    return QStringLiteral("kelvaro-upgrade %1\n"
                          "Embedded firmware: %2\n"
                          "%3"
                          "Licences:\n"
                          "  kelvaro-upgrade's own code: not stated yet by its maintainers\n"
                          "%4"
                          "  Cantarell fonts (carried as KelvaroSans): OFL-1.1\n"
                          "The copyright and licence texts are in the copyright file of its "
                          "documentation\n"
                          "(share/doc/kelvaro-upgrade/copyright).\n")
        .arg(QStringLiteral(KELVARO_VERSION), firmwareLine, toolLine, toolLicence);
}

} // namespace

// Picks the options outside the Info section that have a long name only: station, beep, serial,
// batch, once, count, wait and allow-downgrade. Giving one of them a short name would drop it from
// this list.
QList<QCommandLineOption> modeOptions()
{
    QList<QCommandLineOption> options;
    for (const OptionEntry& entry : optionTable())
        if (entry.section != OptionEntry::Info && entry.names.size() == 1)
            options << toOption(entry);
    return options;
}

// The reference is to the stored value itself, so a later parseCommandLine shows through it.
const ProgramOptions& programOptions()
{
    return parsedOptions;
}

// Never exits and stores nothing globally. Arguments the parser cannot read give its error as the
// only fault and leave *options untouched. Otherwise the checks below each append to the list
// instead of returning, so one call reports every conflict it finds.
QStringList readProgramOptions(const QStringList& arguments, ProgramOptions* options)
{
    QCommandLineParser parser;
    parser.addOptions(allOptions());
    if (!parser.parse(arguments))
        return {parser.errorText()};

    ProgramOptions o;
    // Asking by the long name also covers the short one, as both belong to the same parser option.
    const auto set = [&parser](const char* name) { return parser.isSet(QLatin1String(name)); };
    o.useSimulator = set("use-simulator");
    o.noUseSimulator = set("no-use-simulator");
    o.useLogWindow = set("use-log-window");
    o.station = set("station");
    o.beep = set("beep");
    o.batch = set("batch");
    o.once = set("once");
    o.allowDowngrade = set("allow-downgrade");
    o.help = set("help");
    o.version = set("version");

    QStringList faults;
    const bool commandLineMode = o.batch || o.once;
    // A whole number of at least 1, or a fault that names the option and its value.
    const auto positive = [&](const char* name, int* target) {
        // The target changes only on success, so a fault leaves the default in place. " 5 " is
        // trimmed and gives 5; "2.5" is not a whole number, nor is one too large for an int; "0"
        // parses but falls to the second check. If the option is repeated, the last value counts.
        const QString value = parser.value(QLatin1String(name));
        bool ok = false;
        const int n = value.trimmed().toInt(&ok);
        if (!ok)
            faults << QStringLiteral("--%1 \"%2\": not a whole number.")
                          .arg(QLatin1String(name), value);
        else if (n < 1)
            faults << QStringLiteral("--%1 %2: give at least 1 (leave --%1 out for no limit).")
                          .arg(QLatin1String(name))
                          .arg(n);
        else
            *target = n;
    };
    if (o.batch && o.once)
        faults << QStringLiteral("--batch and --once: give one of them, not both.");
    // With both modes given the message names --batch; the clash between the two has its own fault
    // above.
    if (o.station && commandLineMode)
        faults << QStringLiteral("--station: the window's station mode does not go with %1.")
                      .arg(o.batch ? QStringLiteral("--batch") : QStringLiteral("--once"));
    if (o.beep && !o.station)
        faults << QStringLiteral("--beep: only with --station.");
    // Value and context are checked separately, so "--count 0" on its own gives two faults: the
    // number is below 1 and --batch is absent. With --once the message instead quotes the count in
    // the --batch command that would handle several units.
    if (set("count")) {
        positive("count", &o.count);
        const QString value = parser.value(QStringLiteral("count"));
        if (o.once)
            faults << QStringLiteral("--count %1: --once handles one unit; --batch --count %1 "
                                     "handles several.")
                          .arg(value);
        else if (!o.batch)
            faults << QStringLiteral("--count %1: only with --batch.").arg(value);
    }
    // As with the count, a bad number and a missing mode are two separate faults.
    if (set("wait")) {
        positive("wait", &o.waitSeconds);
        if (!commandLineMode)
            faults << QStringLiteral("--wait %1: only with --batch or --once.")
                          .arg(parser.value(QStringLiteral("wait")));
    }
    if (o.allowDowngrade && !commandLineMode)
        faults << QStringLiteral("--allow-downgrade: only with --batch or --once (the window "
                                 "asks before each downgrade).");
    if (set("serial")) {
        // Kept apart from the text so that an empty --serial can be told from no --serial at all.
        o.serialGiven = true;
        // Stored as typed, without changing case, and also when one of the checks below rejects
        // it.
        o.serial = parser.value(QStringLiteral("serial"));
        if (o.serial.isEmpty())
            faults << QStringLiteral("--serial \"\": give the serial number of a unit "
                                     "(hexadecimal digits).");
        else if (!isUnitSerial(o.serial))
            faults << QStringLiteral("--serial \"%1\": a serial number is made of hexadecimal "
                                     "digits (0-9, A-F) only.")
                          .arg(o.serial);
    }
    // A null pointer is allowed for a caller that wants only the faults. The value is filled in
    // even when there are faults, so a caller must look at the returned list before relying on it.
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
    // process() ends the program when parsing fails, so the code after it runs only on arguments
    // the parser accepts. The second parse in readProgramOptions then fills the whole value.
    QCommandLineParser parser;
    parser.addOptions(allOptions());
    // Reports an unknown option (or a value given to a flag) and exits with a failure status.
    parser.process(arguments);
    ProgramOptions options;
    readProgramOptions(arguments, &options);
    parsedOptions = options;

    // Logged ahead of the assignments below, so it shows the switch as it was before this command
    // line.
    qDebug().nospace() << "Initial value of 'simulator::use'=" << simulator::use
                       << ", isSet('-s')=" << options.useSimulator
                       << ", isSet('-S')=" << options.noUseSimulator;

    if (options.useSimulator)
        simulator::use = true;
    // Applied after -s, so -S wins when both are given, whatever their order on the command line.
    if (options.noUseSimulator)
        simulator::use = false;
    if (options.useLogWindow)
        log_window::use = true;
    station::use = options.station;
    // Relies on station::use having been set just above; --beep without --station leaves the sound
    // off.
    station::beep = station::use && options.beep;
}

// Returns 0 when it has printed an answer and -1 when the caller should carry on.
int answerInfoOptions(const QStringList& arguments)
{
    QCommandLineParser parser;
    parser.addOptions(allOptions());
    // Arguments that do not parse print nothing here, even with --help among them; reporting the
    // error is left to the caller's later parsing.
    if (!parser.parse(arguments))
        return -1;

    QString text;
    // Help is tested first, so it wins over --version. The program name is the last part of the
    // first argument: "/usr/bin/kelvaro-upgrade" shows as "kelvaro-upgrade".
    if (parser.isSet(QStringLiteral("help")))
        text = usageText(arguments.isEmpty() ? QStringLiteral("kelvaro-upgrade")
                                             : QFileInfo(arguments.first()).fileName());
    else if (parser.isSet(QStringLiteral("version")))
        text = versionText();
    else
        return -1;
    // The text is converted to the locale's encoding for the terminal and flushed at once, so it
    // is out before the caller does anything else.
    std::fputs(text.toLocal8Bit().constData(), stdout);
    std::fflush(stdout);
    return 0;
}

// Reads the global switch, so it reports the user's choice only when called after
// parseCommandLine.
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
    // Both facts are fixed when the program is built, so this line does not depend on the options
    // and may be logged before they are read.
    qInfo() << "Compiled for platform (OS):" << compiledForOS() << "with 'DEBUG'"
            << (debugSwitchDefined() ? "defined" : "not defined");
}
