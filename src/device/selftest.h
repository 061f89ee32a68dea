#pragma once

#include <QString>
#include <QStringList>

// The exact "-V" output of the DFU tool this build carries.
extern const QString expectedToolBanner;

// The "-V" outputs of the dfu-util versions the program is proven with over the emulated boot
// loader: 0.9 and 0.11 (the one Debian 12 ships).
const QStringList& provenToolBanners();

// Whether a "-V" output (carriage returns already removed on Windows) is that of a tool the
// program may rely on: with the carried tool exactly its banner; with the system's dfu-util
// (systemTool) any proven version's.
bool toolBannerAccepted(const QString& output, bool systemTool);

// Runs the tool's version command and compares its output with the banner (with the
// system's dfu-util, with the proven banners).
bool toolExecutionTest();
