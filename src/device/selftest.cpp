/*
 * Checks that the DFU tool runs and is a known version, by comparing the whole output of its
 * version command with stored banners. toolExecutionTest() runs the tool, evens out line ends and
 * lets toolBannerAccepted() choose the banners, depending on whether the build carries its tool or
 * uses the system's. The result goes to the caller, and the log tells why a start failed.
 */
#include "device/selftest.h"

#include "base/platform.h"
#include "base/workdir.h"
#include "device/toolrunner.h"
#include "toolbanner.h"

#include <QDebug>

#include <cerrno>

namespace {

QString banner09()
{
    return QStringLiteral("dfu-util 0.9\n"
                          "\n"
                          "Copyright 2005-2009 Weston Schmidt, Harald Welte and OpenMoko Inc.\n"
                          "Copyright 2010-2016 Tormod Volden and Stefan Schmidt\n"
                          "This program is Free Software and has ABSOLUTELY NO WARRANTY\n"
                          "Please report bugs to http://sourceforge.net/p/dfu-util/tickets/\n"
                          "\n");
}

QString bannerForThisBuild()
{
    if (compiledForOS() == OS::windows)
        return banner09();
    return QStringLiteral(KELVARO_LINUX_TOOL_BANNER);
}

} // namespace

const QString expectedToolBanner = bannerForThisBuild();

const QStringList& provenToolBanners()
{
    // Built at the first call, so it does not depend on the initialisation order of static
    // objects.
    static const QStringList banners{banner09(), QStringLiteral(KELVARO_LINUX_TOOL_BANNER)};
    return banners;
}

bool toolBannerAccepted(const QString& output, bool systemTool)
{
    // contains() compares whole strings: an extra line or a missing final newline is a mismatch.
    if (systemTool)
        return provenToolBanners().contains(output);
    return output == expectedToolBanner;
}

bool toolExecutionTest()
{
    const ToolResult result = runTool(ToolCommand::Version);
    QString output = result.output;
    // banner09() ends its lines with \n alone, so "0.9\r\n" must become "0.9\n" before the exact
    // comparison.
    if (compiledForOS() == OS::windows)
        output.remove(QChar(13));
    const bool matched = toolBannerAccepted(output, !carriesTool());
    const bool ok = result.exitCode == 0;

    qInfo() << "Result of execution test: status was" << (ok ? "ok" : "bad")
            << "and output:" << (matched ? QStringLiteral("as expected") : output);
    if (!result.startError.isEmpty()) {
        // The system's own reason; a refused exec is almost always a working directory
        // on a file system mounted without the right to run programs.
        const bool refused =
            carriesTool() && (result.startErrno == EACCES || result.startErrno == EPERM);
        QString advice;
        if (refused)
            advice = QStringLiteral(" Set TMPDIR to a directory that allows programs.");
        else if (!carriesTool() && result.startErrno == ENOENT)
            advice = QStringLiteral(" Install dfu-util (%1).").arg(systemToolPath());
        // Both values go into one arg() call, so a "%2" inside the system's error text is not
        // replaced.
        qInfo().noquote() << QStringLiteral("The DFU tool cannot be started: %1.%2")
                                 .arg(result.startError, advice);
    }
    return ok && matched;
}
