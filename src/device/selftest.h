#pragma once

#include <QString>

// The exact "-V" output of the DFU tool this build carries.
extern const QString expectedToolBanner;

// Runs the tool's version command and compares its output with the banner.
bool toolExecutionTest();
