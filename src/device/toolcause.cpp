#include "device/toolcause.h"

#include <QStringList>

const char* const unitGoneAfterRun = "the unit was not listed after the run";

namespace {

// What the tool prints, to the cause it means. Rows are tried in order on standard
// output and standard error together; the first whose text is there (and, where
// given, whose second text is there too) decides. Every text is one that dfu-util
// 0.9 and 0.11 print over the emulated boot loader (docs: tests/device/tst_toolcause.cpp
// holds the recorded runs), or the worker's own fact about the listing after a run.
struct CauseRow
{
    const char* text;
    const char* alsoNeeds; // null: the first text alone decides
    ToolCause cause;
};

// clang-format off
const CauseRow causeTable[] = {
    // The whole image went out; the unit reset into its new firmware before the tool's
    // last status request (0.9 says nothing about the leave, 0.11 "Submitting leave
    // request...").
    {"Error during download get_status",        "File downloaded successfully", ToolCause::WrittenThenLeft},
    // The unit's own status: errERASE, errWRITE, errPROG, errVERIFY.
    {"ERASE_PAGE not correctly executed",        nullptr, ToolCause::EraseError},
    {"Wrong state after command \"ERASE_PAGE\"", nullptr, ToolCause::EraseError},
    {"Device is unable to write memory",         nullptr, ToolCause::ProgramError},
    {"Failed to write whole chunk",              nullptr, ToolCause::ProgramError},
    {"errPROG",                                  nullptr, ToolCause::ProgramError},
    {"errVERIFY",                                nullptr, ToolCause::ProgramError},
    {"errWRITE",                                 nullptr, ToolCause::ProgramError},
    // The unit was not listed right after the failed run.
    {unitGoneAfterRun,                           nullptr, ToolCause::Disconnected},
    // libusb's word for a device that left the bus (a pull during a read-back).
    {"LIBUSB_ERROR_NO_DEVICE",                   nullptr, ToolCause::Disconnected},
    {"returned -4",                              nullptr, ToolCause::Disconnected},
    {"Lost device",                              nullptr, ToolCause::Disconnected},
    // A status request left unanswered (a pull during the erase or the download
    // prints only this; the listing after the run tells whether the unit left).
    {"LIBUSB_ERROR_TIMEOUT",                     nullptr, ToolCause::Timeout},
    {"returned -7",                              nullptr, ToolCause::Timeout},
    {"get_status",                               nullptr, ToolCause::NoAnswer},
    // A refused request (a stalled upload).
    {"LIBUSB_ERROR_PIPE",                        nullptr, ToolCause::Stalled},
    {"returned -9",                              nullptr, ToolCause::Stalled},
    {"LIBUSB_ERROR_ACCESS",                      nullptr, ToolCause::AccessDenied},
    {"Cannot open DFU device",                   nullptr, ToolCause::AccessDenied},
    {"No DFU capable USB device",                nullptr, ToolCause::NotFound},
    {"More than one DFU capable USB device",     nullptr, ToolCause::SeveralDevices},
    {"No space left on device",                  nullptr, ToolCause::DiskFull},
    {"Cannot write to file",                     nullptr, ToolCause::DiskFull},
    {"working folder full",                      nullptr, ToolCause::DiskFull},
    {"is the working folder full",               nullptr, ToolCause::DiskFull},
    {"could not be run",                         nullptr, ToolCause::ToolNotRun},
    {"did not end normally",                     nullptr, ToolCause::ToolNotRun},
};
// clang-format on

} // namespace

namespace {

// `output` is the standard output a run's "File downloaded successfully" must be on;
// standard error never makes a write good.
ToolCause causeOf(const QString& words, const QString& output)
{
    for (const CauseRow& row : causeTable) {
        if (!words.contains(QLatin1String(row.text)))
            continue;
        if (row.alsoNeeds && !output.contains(QLatin1String(row.alsoNeeds)))
            continue;
        return row.cause;
    }
    return ToolCause::Unknown;
}

} // namespace

ToolCause toolCauseOfWords(const QString& words)
{
    return causeOf(words, QString());
}

ToolCause toolCause(const ToolResult& result)
{
    if (result.exitCode == 0)
        return ToolCause::None;
    const ToolCause cause =
        causeOf(result.output + QLatin1Char('\n') + result.errorOutput, result.output);
    if (cause == ToolCause::Unknown && result.exitCode == -1)
        return ToolCause::ToolNotRun;
    return cause;
}

QString causeWords(ToolCause cause, bool write)
{
    switch (cause) {
    case ToolCause::None:
    case ToolCause::WrittenThenLeft:
        return QString();
    case ToolCause::Disconnected:
        return write ? QStringLiteral(QT_TRANSLATE_NOOP(
                           "Reason", "the unit was disconnected during the write: its firmware "
                                     "is incomplete"))
                     : QStringLiteral(QT_TRANSLATE_NOOP(
                           "Reason", "the unit was disconnected during the read-back"));
    case ToolCause::NoAnswer:
        return write ? QStringLiteral(QT_TRANSLATE_NOOP(
                           "Reason", "the unit stopped answering during the write"))
                     : QStringLiteral(QT_TRANSLATE_NOOP("Reason", "the unit stopped answering"));
    case ToolCause::EraseError:
        return QStringLiteral(
            QT_TRANSLATE_NOOP("Reason", "the unit could not erase its flash memory"));
    case ToolCause::ProgramError:
        return QStringLiteral(
            QT_TRANSLATE_NOOP("Reason", "the unit could not write its flash memory"));
    case ToolCause::Stalled:
        return write
                   ? QStringLiteral(QT_TRANSLATE_NOOP("Reason", "the unit refused the write"))
                   : QStringLiteral(QT_TRANSLATE_NOOP("Reason", "the unit refused the read-back"));
    case ToolCause::Timeout:
        return QStringLiteral(QT_TRANSLATE_NOOP("Reason", "the unit did not answer in time"));
    case ToolCause::AccessDenied:
        return QStringLiteral(QT_TRANSLATE_NOOP(
            "Reason", "the unit could not be opened (no permission to use it over USB)"));
    case ToolCause::NotFound:
        return write ? QStringLiteral(QT_TRANSLATE_NOOP(
                           "Reason", "the unit was not found when the write began"))
                     : QStringLiteral(QT_TRANSLATE_NOOP(
                           "Reason", "the unit was not found when the read-back began"));
    case ToolCause::SeveralDevices:
        return QStringLiteral(
            QT_TRANSLATE_NOOP("Reason", "another DFU device was connected beside the unit"));
    case ToolCause::DiskFull:
        return QStringLiteral(QT_TRANSLATE_NOOP(
            "Reason", "the working folder has no room for it (is the disk full?)"));
    case ToolCause::ToolNotRun:
        return QStringLiteral(QT_TRANSLATE_NOOP("Reason", "the DFU tool could not be run"));
    case ToolCause::Unknown:
        break;
    }
    return QStringLiteral(QT_TRANSLATE_NOOP("Reason", "the DFU tool reported an error"));
}
