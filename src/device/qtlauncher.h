#pragma once

// Starts a tool with QProcess: the launcher available everywhere.

#include "device/toollaunch.h"

#include <QString>
#include <QStringList>

namespace tool_launch {

// Runs the program to its end, or until the watch says to end it, feeding its
// standard output to progress as it comes.
RawRun runWithQProcess(const QString& program, const QStringList& arguments, RunWatch& watch,
                       ProgressFeed& progress);

} // namespace tool_launch
