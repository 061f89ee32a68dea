#pragma once

#include "device/toolrunner.h"

#include <QString>

// Why a run of the DFU tool on a unit failed, as far as the tool's own output (and
// what the program saw right after it) tells. One table (toolcause.cpp) maps what
// dfu-util 0.9 to 0.11 print to these causes; nothing else reads the tool's words.
enum class ToolCause
{
    None,            // the run did what it was asked
    WrittenThenLeft, // the whole image was written; the unit left before the tool's last
                     // status request (the unit's return and read-back decide)
    Disconnected,    // the unit left the bus during the run (pulled cable, power lost)
    NoAnswer,        // the unit stopped answering a request (it may still be connected)
    EraseError,      // the unit reported that it could not erase its flash memory
    ProgramError,    // the unit reported that it could not write (program) its flash memory
    Stalled,         // the unit refused a request of the transfer
    Timeout,         // a request was not answered in time
    AccessDenied,    // the unit could not be opened: no permission to use it over USB
    NotFound,        // no unit with that serial number was there when the run began
    SeveralDevices,  // the tool found more than one DFU device
    DiskFull,        // the working folder had no room for the file read
    ToolNotRun,      // the tool could not be started or did not end normally
    Unknown,         // the tool failed and said nothing this table knows
};

// A fact the worker adds to a failed run's words when the unit was not in the listing
// made right after it: the table reads it as a disconnection.
extern const char* const unitGoneAfterRun;

// The cause of a run's result: its exit code, standard output and standard error.
ToolCause toolCause(const ToolResult& result);
// The cause of a failure given as words (the tool's lines joined, and the worker's facts).
ToolCause toolCauseOfWords(const QString& words);

// Plain words for a cause, as part of a sentence ("the unit could not erase its flash
// memory"); `write` picks the words for a write, else for a read.
QString causeWords(ToolCause cause, bool write);
