#pragma once

#include <QString>

// --list: one line per DFU device the tool's listing shows (the unit's USB vendor),
// with its serial number, product, firmware revision, USB port, and whether this
// program can use it (and why not). Only the listing and the identity and firmware
// information reads are made, each unit under its lock (UnitLock); nothing is
// written. JSON lines on `fd`, or plain lines when `plain`. Returns 0, or the exit
// code of "no unit can be used" when the tool could not list the devices.
int runListing(int fd, bool plain, const QString& lockDirectory);
