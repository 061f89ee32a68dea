/*
 * Turns the command line into a ProgramOptions value and into the two global run-mode flags, and
 * writes the help and version texts. One table, optionDeclarations(), feeds both the parser and
 * the help, so the two cannot name different options. readProgramOptions() only collects: it
 * reports what is wrong as texts in `faults` and leaves the reaction to its caller. The result is
 * kept once per process, filled on first use by programOptions() or set by useProgramOptions(),
 * and parseCommandLine() then derives the flags from it.
 */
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
// Off until applyRunModeFlags() has run; code that reads it earlier sees the default and not the
// user's choice.
bool use = false;
}
namespace log_window {
// The options can only switch this on; there is no option that switches it off.
bool use = false;
}

namespace {

// QT_TRANSLATE_NOOP only marks a text for the translators and leaves it in its source language.
// The lookup happens when the help is put together, because no translation can be loaded yet when
// these constants are initialised.
const char* const windowPart = QT_TRANSLATE_NOOP("CommandLine", "Options:");
const char* const commandLinePart =
    QT_TRANSLATE_NOOP("CommandLine", "Command line modes (no display needed):");

// What --help says about the command line modes as a whole, after their options.
const char* const commandLineNotes = QT_TRANSLATE_NOOP(
    "CommandLine", "  Only units of the carried product with an older revision are written;\n"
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
                   "  standard output is a terminal.");

// Unlike the options' help, the usage texts and the notes above do not go through wrapped(). They
// carry their own line breaks and indentation, so a translation has to break its lines itself and
// keep the placeholder.
const char* const usageHead = QT_TRANSLATE_NOOP(
    "CommandLine", "Usage: %1 [options]\n"
                   "Upgrades the firmware of a Kelvaro flash unit connected over USB in its DFU "
                   "boot mode.\n");
const char* const usageKeys =
    QT_TRANSLATE_NOOP("CommandLine", "Keys in the main window:\n"
                                     "  Escape or Q  halt the device handling (the window stays "
                                     "open)\n"
                                     "  A            toggle the install button\n"
                                     "  Ctrl+L       show or hide the log window\n");
//: %1: the address where bugs are reported
const char* const usageBugs = QT_TRANSLATE_NOOP("CommandLine", "Report bugs at %1\n");

// Columns a character takes on a terminal: two for the wide scripts (CJK, kana, Hangul,
// full-width forms), one otherwise.
int columns(QChar c)
{
    // Works on UTF-16 units. 'A' (0x41) is in none of the ranges and counts 1; U+4E2D lies between
    // 0x2E80 and 0xA4CF and counts 2. Surrogates (0xD800 to 0xDFFF) fall between the ranges, so a
    // character made of a pair adds 1 + 1 = 2.
    const ushort u = c.unicode();
    return (u >= 0x1100 && u <= 0x115F) || (u >= 0x2E80 && u <= 0xA4CF) ||
                   (u >= 0xAC00 && u <= 0xD7A3) || (u >= 0xF900 && u <= 0xFAFF) ||
                   (u >= 0xFE30 && u <= 0xFE4F) || (u >= 0xFF00 && u <= 0xFF60) ||
                   (u >= 0xFFE0 && u <= 0xFFE6)
               ? 2
               : 1;
}

int columns(const QString& text)
{
    // Layout has to use this sum and not size(): two Latin letters and one CJK ideograph are 3
    // characters but take 2 + 2 = 4 columns.
    int n = 0;
    for (const QChar c : text)
        n += columns(c);
    return n;
}

// The text in lines of at most `width` columns: broken at blanks, and anywhere in a run
// without blanks that does not fit (the wide scripts have none).
QStringList wrapped(const QString& text, int width)
{
    // `used` is always the column count of `line`, and the two change together. With width 10,
    // "One unit, then exit." gives "One" (3), then "unit," with its blank (9); "then" would need
    // 14, so the line is flushed. "then" (4) and "exit." with its blank make exactly 10, which
    // still fits. An empty text gives an empty list.
    QStringList lines;
    QString line;
    int used = 0;
    const auto flush = [&] {
        if (!line.isEmpty())
            lines << line;
        line.clear();
        used = 0;
    };
    for (const QString& word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        // The blank before a word counts only when the line already holds something, so no line
        // starts with one.
        const int need = columns(word) + (line.isEmpty() ? 0 : 1);
        if (used + need <= width) {
            if (!line.isEmpty())
                line += QLatin1Char(' ');
            line += word;
            used += need;
            continue;
        }
        // The word fits on a line of its own, so it moves there whole instead of being split.
        if (columns(word) <= width) {
            flush();
            line = word;
            used = columns(word);
            continue;
        }
        // Wider than a full line: the characters fill up what is left of the current line first,
        // and a break comes wherever the next one would pass the width. A two-column character
        // with one column left goes to the next line. What remains stays in `line`, so following
        // words can join it.
        for (const QChar c : word) {
            if (used + columns(c) > width)
                flush();
            line += c;
            used += columns(c);
        }
    }
    flush();
    return lines;
}

// The values' names as --help shows them (the single letters stay as they are).
[[maybe_unused]] const char* const shownValueNames[] = {
    QT_TRANSLATE_NOOP("CommandLine", "SECONDS"),
    QT_TRANSLATE_NOOP("CommandLine", "NAME"),
    QT_TRANSLATE_NOOP("CommandLine", "DIR"),
    QT_TRANSLATE_NOOP("CommandLine", "[SERIAL]"),
};

// One option's lines in --help: its names and value in a column of 24, its help beside.
QString optionLines(const OptionDeclaration& option)
{
    QString names;
    QString single;
    QStringList longNames;
    // The length of a name alone decides its form: one character gets a single dash, anything
    // longer gets two. The order of the names in the table does not matter for this.
    for (const QString& name : option.names) {
        if (name.size() == 1)
            single = QLatin1Char('-') + name + QLatin1String(", ");
        else
            longNames << QLatin1String("--") + name;
    }
    // The four blanks are as wide as a short name with its dash, comma and blank, so the long
    // names stand below each other whether or not an option has a letter.
    names = QLatin1String("  ") + (single.isEmpty() ? QStringLiteral("    ") : single) +
            longNames.join(QLatin1String(", "));
    // The two differ for --history: its valueName is empty, so the parser expects no value and the
    // serial number arrives as a positional argument, while the help still shows that one can be
    // given.
    const QString value = option.shownValue.isEmpty() ? option.valueName : option.shownValue;
    if (!value.isEmpty())
        names += QLatin1Char(' ') + translation::text("CommandLine", value.toUtf8().constData());
    constexpr int column = 26;
    constexpr int width = 78;
    const QStringList help = wrapped(translation::text("CommandLine", option.help), width - column);
    // The help starts in column 26 and has 78 - 26 = 52 columns. "  -s, --use-simulator" takes 21,
    // so 5 blanks follow. Names that take 26 columns or more, for instance through a long
    // translated value name, get a single blank, and their first help line simply starts further
    // right.
    QString text = columns(names) < column
                       ? names + QString(column - columns(names), QLatin1Char(' '))
                       : names + QLatin1Char(' ');
    // The first help line continues the line of the names; the others are indented to the same
    // column.
    for (int i = 0; i < help.size(); ++i)
        text += (i == 0 ? QString() : QString(column, QLatin1Char(' '))) + help.at(i) +
                QLatin1Char('\n');
    // Without help text the loop adds no line feed, and the next option would land on the same
    // line.
    if (help.isEmpty())
        text += QLatin1Char('\n');
    return text;
}

} // namespace

const QList<OptionDeclaration>& optionDeclarations()
{
    using Part = OptionDeclaration::Part;
    // Built on the first call and kept, so the returned reference stays valid until the program
    // ends. Within each part the help shows the options in this order. A value name that is not
    // empty makes the parser demand a value. A new option needs an entry here and a matching read
    // in readProgramOptions(), which looks the options up by their long names.
    static const QList<OptionDeclaration> declarations = {
        {{QStringLiteral("s"), QStringLiteral("use-simulator")},
         QString(),
         QT_TRANSLATE_NOOP("CommandLine", "Use simulated device interaction."),
         Part::Window,
         QString()},
        {{QStringLiteral("S"), QStringLiteral("no-use-simulator")},
         QString(),
         QT_TRANSLATE_NOOP("CommandLine", "Disable use of simulated device interaction."),
         Part::Window,
         QString()},
        {{QStringLiteral("l"), QStringLiteral("use-log-window")},
         QString(),
         QT_TRANSLATE_NOOP("CommandLine", "Enable use of log window (open it with Ctrl-l)"),
         Part::Window,
         QString()},
        {{QStringLiteral("station")},
         QString(),
         QT_TRANSLATE_NOOP("CommandLine", "Station mode: an older unit of the product is "
                                          "written without a click, with a large verdict and "
                                          "a tally."),
         Part::Window,
         QString()},
        {{QStringLiteral("beep")},
         QString(),
         QT_TRANSLATE_NOOP("CommandLine", "With --station: a sound at each verdict."),
         Part::Window,
         QString()},
        {{QStringLiteral("parallel")},
         QStringLiteral("N"),
         QT_TRANSLATE_NOOP("CommandLine",
                           "With --station or --batch: write up to N units (1 to 8) side by "
                           "side, one per USB port. 1 (the default): one unit at a time."),
         Part::Window,
         QString()},
        {{QStringLiteral("usb-dir")},
         QStringLiteral("DIR"),
         QT_TRANSLATE_NOOP("CommandLine",
                           "Watch DIR for USB devices coming and going instead of the "
                           "system's folder; empty: list them at a fixed pace."),
         Part::Window,
         QString()},
        {{QStringLiteral("batch")},
         QString(),
         QT_TRANSLATE_NOOP("CommandLine", "One unit after another until Ctrl+C or SIGTERM."),
         Part::CommandLine,
         QString()},
        {{QStringLiteral("once")},
         QString(),
         QT_TRANSLATE_NOOP("CommandLine", "One unit, then exit."),
         Part::CommandLine,
         QString()},
        {{QStringLiteral("count")},
         QStringLiteral("N"),
         QT_TRANSLATE_NOOP("CommandLine", "With --batch: end after N units."),
         Part::CommandLine,
         QString()},
        {{QStringLiteral("wait")},
         QStringLiteral("SECONDS"),
         QT_TRANSLATE_NOOP("CommandLine", "End when no unit comes within SECONDS (counted from "
                                          "the start or from the last verdict)."),
         Part::CommandLine,
         QString()},
        {{QStringLiteral("serial")},
         QStringLiteral("S"),
         QT_TRANSLATE_NOOP("CommandLine", "Write only the unit with serial number S."),
         Part::CommandLine,
         QString()},
        {{QStringLiteral("allow-downgrade")},
         QString(),
         QT_TRANSLATE_NOOP("CommandLine", "Also write units that carry a newer revision."),
         Part::CommandLine,
         QString()},
        {{QStringLiteral("verify")},
         QString(),
         QT_TRANSLATE_NOOP("CommandLine", "With --batch or --once: read each unit of the "
                                          "product back and compare it, never write."),
         Part::CommandLine,
         QString()},
        {{QStringLiteral("station-name")},
         QStringLiteral("NAME"),
         QT_TRANSLATE_NOOP("CommandLine", "The bench's name in the JSON lines and the record "
                                          "(default: the host name)."),
         Part::CommandLine,
         QString()},
        {{QStringLiteral("list")},
         QString(),
         QT_TRANSLATE_NOOP("CommandLine", "One line per DFU device present: serial number, "
                                          "product, revision, USB port, whether it can be used "
                                          "and why not. Writes nothing."),
         Part::CommandLine,
         QString()},
        {{QStringLiteral("history")},
         QString(),
         QT_TRANSLATE_NOOP("CommandLine",
                           "The record's lines of one unit, or of all, newest last."),
         Part::CommandLine,
         QStringLiteral("[SERIAL]")},
        {{QStringLiteral("h"), QStringLiteral("help")},
         QString(),
         QT_TRANSLATE_NOOP("CommandLine", "Show this help and exit."),
         Part::Info,
         QString()},
        {{QStringLiteral("version")},
         QString(),
         QT_TRANSLATE_NOOP("CommandLine", "Show the versions of the program, the embedded "
                                          "firmware and the carried dfu-util, and exit."),
         Part::Info,
         QString()},
    };
    return declarations;
}

QString usageText(const QString& programName)
{
    // Walks the whole table once per part, so an entry appears under its heading wherever it
    // stands in the table.
    const auto part = [](OptionDeclaration::Part which) {
        QString text;
        for (const OptionDeclaration& option : optionDeclarations())
            if (option.part == which)
                text += optionLines(option);
        return text;
    };
    using Part = OptionDeclaration::Part;
    // Each paragraph ends with a line feed of its own, so joining them with another one leaves a
    // blank line between them.
    QStringList paragraphs;
    paragraphs << translation::text("CommandLine", usageHead).arg(programName);
    paragraphs << translation::text("CommandLine", windowPart) + QLatin1Char('\n') +
                      part(Part::Window);
    // The notes have no final line feed; the one added here lets the help and version options
    // follow directly, without a heading.
    paragraphs << translation::text("CommandLine", commandLinePart) + QLatin1Char('\n') +
                      part(Part::CommandLine) + translation::text("CommandLine", commandLineNotes) +
                      QLatin1Char('\n') + part(Part::Info);
    paragraphs << translation::text("CommandLine", usageKeys);
    paragraphs << translation::text("CommandLine", usageBugs).arg(QStringLiteral(KELVARO_BUG_URL));
    return paragraphs.join(QLatin1Char('\n'));
}

namespace {

QString versionText()
{
    // Read from the resource itself: the working directory does not exist yet.
    const FwInfo firmware = readFwInfoFile(QStringLiteral(":resources/firmware.bin"));
    // The three values go in with one arg() call, which replaces all placeholders in a single
    // pass. With chained calls, a firmware name that contains "%2" would itself be taken for a
    // placeholder.
    const QString firmwareLine =
        firmware.valid
            ? translation::text("CommandLine",
                                QT_TRANSLATE_NOOP("CommandLine", "%1 \"%2\", revision %3"))
                  .arg(typeFullName(firmware.product.type), firmware.name, firmware.revision)
            : translation::text("CommandLine",
                                QT_TRANSLATE_NOOP("CommandLine", "no firmware information found"));
    // The build checks that the carried tool prints exactly this banner.
    const QString carriedTool = expectedToolBanner.section(QLatin1Char('\n'), 0, 0);
    // A banner can have several lines; section() with 0, 0 keeps just the first, so each one fits
    // into a sentence.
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
    // The third and fourth values bring their own line feeds, which is why their placeholders
    // stand in the text without one. They can contain a file path, so here too a single arg() call
    // keeps percent signs in the values from being replaced.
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

ProgramOptions readProgramOptions(const QStringList& arguments)
{
    QCommandLineParser parser;
    // The description is left empty because the parser's own help is not used; usageText() prints
    // it from the same table.
    for (const OptionDeclaration& option : optionDeclarations())
        parser.addOption(QCommandLineOption(option.names, QString(), option.valueName));
    ProgramOptions o;
    // parse() returns false where process() would print a message and end the program. An unknown
    // option or a missing value stops the reading here: the caller gets one fault and every other
    // member at its default, so not even --help counts as given then.
    if (!parser.parse(arguments)) {
        o.faults << parser.errorText();
        return o;
    }
    const auto set = [&parser](const char* name) { return parser.isSet(QLatin1String(name)); };
    o.simulatorGiven = set("use-simulator");
    o.noSimulatorGiven = set("no-use-simulator");
    // With both options given -S wins, in whichever order they stand; applyRunModeFlags() follows
    // the same rule.
    o.simulator = o.simulatorGiven && !o.noSimulatorGiven;
    o.logWindow = set("use-log-window");
    o.help = set("help");
    o.version = set("version");
    o.station = set("station");
    o.beep = set("beep");
    o.batch = set("batch");
    o.once = set("once");
    o.list = set("list");
    o.history = set("history");
    o.verify = set("verify");
    o.allowDowngrade = set("allow-downgrade");
    // Kept apart from the value because an empty folder has a meaning of its own: `--usb-dir=` is
    // given but empty, which differs from leaving the option out.
    o.usbDirGiven = set("usb-dir");
    o.usbDir = o.usbDirGiven ? parser.value(QStringLiteral("usb-dir")) : QString();
    // simplified() trims the name and turns each run of white space into one blank. A name of
    // blanks only therefore ends up empty and gets the host name, just like a missing one.
    o.stationName = parser.value(QStringLiteral("station-name")).simplified();
    if (o.stationName.isEmpty())
        o.stationName = QSysInfo::machineHostName();

    // From here on the checks add to the list and go on, so the user sees all faults of a command
    // line at once. Members can hold values from a faulty line; they count only when `faults` is
    // empty.
    QStringList& faults = o.faults;
    const bool commandLineMode = o.batch || o.once;
    // A whole number of at least 1, or a fault that names the option and its value.
    const auto positive = [&](const char* name, int* target) {
        // The target is written only for a good value and otherwise keeps its default. " 5 " gives
        // 5, "0" gets the second fault, and "3x" the first, as does a number too large for an int,
        // since toInt() fails for it as well. The untrimmed text is shown, so the user recognises
        // what was typed.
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
        // The number and the mode are checked independently: `--once --count 0` brings one fault
        // for the 0 and another for --once.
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
    // Checked here and not with positive() because the number has an upper bound too: 8 is
    // accepted, while 0 and 9 give a fault and leave the default in place.
    if (set("parallel")) {
        const QString value = parser.value(QStringLiteral("parallel"));
        bool ok = false;
        const int n = value.trimmed().toInt(&ok);
        if (!ok)
            faults << QCoreApplication::translate("CommandLine", "--%1 \"%2\": not a whole number.")
                          .arg(QStringLiteral("parallel"), value);
        else if (n < 1 || n > 8)
            faults << QCoreApplication::translate("CommandLine",
                                                  "--parallel %1: give 1 to 8 units side by side.")
                          .arg(n);
        else
            o.parallel = n;
        // Reported in addition to a bad number. --once ends up here as well, since it handles a
        // single unit.
        if (!o.batch && !o.station)
            faults << QCoreApplication::translate("CommandLine",
                                                  "--parallel %1: only with --station or --batch.")
                          .arg(value);
    }
    if (o.allowDowngrade && !commandLineMode)
        faults << QCoreApplication::translate(
            "CommandLine", "--allow-downgrade: only with --batch or --once (the window "
                           "asks before each downgrade).");
    if (set("serial")) {
        // Set before the checks, so the caller can tell an empty serial number from an option that
        // was not given. The text is not trimmed: what passes is exactly what was typed.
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
    // The modes without a window exclude each other; only --history takes an argument.
    const int modes = int(o.batch) + int(o.once) + int(o.list) + int(o.history);
    const QStringList positional = parser.positionalArguments();
    // value(0) gives an empty string when there is no argument; an empty serial number stands for
    // the history of all units.
    if (o.history)
        o.historySerial = positional.value(0).trimmed();
    // One message covers all of these cases. `--batch --list` makes modes 2; `--verify` alone has
    // modes 0 and nothing to verify with. A stray word counts as well: in `--batch --count 5 6`
    // the 6 is left over as a positional argument, where none is allowed, while `--history`
    // accepts one and rejects a second.
    if (modes > 1 || (o.verify && (modes == 0 || o.list || o.history || o.allowDowngrade)) ||
        positional.size() > (o.history ? 1 : 0))
        faults << QCoreApplication::translate("BatchMode",
                                              "--batch, --once, --list and --history exclude each "
                                              "other and --station; --verify goes with "
                                              "--batch or --once, not with "
                                              "--allow-downgrade; --count and --wait take a "
                                              "whole number; only --history takes an "
                                              "argument (a serial number).");
    return o;
}

namespace {

ProgramOptions& processOptions()
{
    // A static inside a function is constructed at the first call, so the options can be used
    // during the initialisation of other files too, whatever its order.
    static ProgramOptions options;
    return options;
}

bool& processOptionsRead()
{
    // Tells options that were read from the bare defaults, which look just like an empty command
    // line.
    static bool read = false;
    return read;
}

} // namespace

// Marking the options as read keeps programOptions() from parsing the application's arguments
// later and overwriting what was set here.
void useProgramOptions(const ProgramOptions& options)
{
    processOptions() = options;
    processOptionsRead() = true;
}

// Reads the arguments at most once. Before the application object exists it returns the defaults
// and leaves the mark unset, so a later call still reads them. The reference points to the one
// process-wide object: whoever keeps it sees the new values after useProgramOptions().
const ProgramOptions& programOptions()
{
    if (!processOptionsRead() && QCoreApplication::instance())
        useProgramOptions(readProgramOptions(QCoreApplication::arguments()));
    return processOptions();
}

namespace {

// Logs the initial state and sets the run-mode flags from the process's options.
void applyRunModeFlags()
{
    const ProgramOptions& options = programOptions();
    // Logged before the flags change, since the line is meant to show the value they start from.
    qDebug().nospace() << "Initial value of 'simulator::use'=" << simulator::use
                       << ", isSet('-s')=" << options.simulatorGiven
                       << ", isSet('-S')=" << options.noSimulatorGiven;
    // The order decides: -S is applied last and overrides -s. With neither given the flag keeps
    // its present value, so a simulator switched on beforehand stays on.
    if (options.simulatorGiven)
        simulator::use = true;
    if (options.noSimulatorGiven)
        simulator::use = false;
    if (options.logWindow)
        log_window::use = true;
}

} // namespace

// The parameter is not read; the arguments come through programOptions(). Options already set with
// useProgramOptions() are therefore used as they are and not parsed again.
void parseCommandLine(QCoreApplication&)
{
    applyRunModeFlags();
}

// Replaces the stored options on each call, but the flags are not reset in between: after a call
// with -s, one without -s and -S leaves the simulator on.
void parseCommandLine(const QStringList& arguments)
{
    useProgramOptions(readProgramOptions(arguments));
    applyRunModeFlags();
}

// Returns the exit code 0 when it has printed something, and -1 when neither option was given and
// the program should go on. Help comes before version if both are given. It does not look at
// `faults`; that is left to the caller.
int answerInfoOptions(const ProgramOptions& options, const QString& programName)
{
    QString text;
    if (options.help)
        text = usageText(programName.isEmpty() ? QStringLiteral("kelvaro-upgrade") : programName);
    else if (options.version)
        text = versionText();
    else
        return -1;
    // The temporary byte array lives until the end of this statement, long enough for fputs(). The
    // flush brings the text out even if the process then ends without the usual clean-up of its
    // streams.
    std::fputs(text.toLocal8Bit().constData(), stdout);
    std::fflush(stdout);
    return 0;
}

// Reports the flag and not the options, so it has to be called after parseCommandLine() to show
// the mode in effect.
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
