#pragma once

#include <QString>

// --history [SERIAL]: the record's lines of the unit with this serial number (all
// units when empty), oldest first, as JSON lines ("record" events whose time is the
// line's) on `fd`, or plain lines when `plain`. Returns 0.
int runHistory(int fd, bool plain, const QString& recordPath, const QString& serial);
