#pragma once

// Starts a tool with posix_spawn, which does not copy the calling process; waits
// for it on its pipes, a process descriptor and the thread's wake-up descriptor.
// Built on POSIX systems only.

#include "device/toollaunch.h"

#include <QString>
#include <QStringList>
#include <QtGlobal>

#ifdef Q_OS_UNIX
#define KELVARO_HAVE_SPAWN 1
#else
#define KELVARO_HAVE_SPAWN 0
#endif

#if KELVARO_HAVE_SPAWN

namespace tool_launch {

// Runs the program to its end, or until the watch says to end it, feeding its
// standard output to progress as it comes.
RawRun runWithSpawn(const QString& program, const QStringList& arguments, RunWatch& watch,
                    ProgressFeed& progress);

// Makes every spawned run that is waiting look at its watch now. Safe from any thread.
void wakeSpawnedRuns();

} // namespace tool_launch

#endif // KELVARO_HAVE_SPAWN
