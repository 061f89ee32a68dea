#pragma once

#include "app/shellsignals.h"

class QString;
class SM_A;
struct UnitAccount;
class SM_B;
class UnitAccounts;
struct OutcomeLine;
struct UnitRecordEntry;

// Connects what the flow and the worker say about a unit to that unit's account: the
// window and the command line modes follow the same accounts through the same
// connections (queued from the worker's thread, in the accounts' thread).
void connectAccounts(SM_A* worker, SM_B* flow, UnitAccounts* accounts);

// The record line for a unit's outcome, naming this program's version and the
// carried image by its digest.
UnitRecordEntry recordEntry(const OutcomeLine& line, const QString& imageDigest);

// The start of the carried image's SHA-256 in hex, as record lines name it; empty
// when the image cannot be read.
QString carriedImageDigest();

// What a crash or an abort during the write of this unit leaves (see armWriteNote): the
// unit named on standard error, and its record line "not verified: the program ended
// during the write".
WriteNote writeNoteFor(const UnitAccount& unit, const QString& recordPath,
                       const QString& imageDigest);
