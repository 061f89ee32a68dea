#include "device/selftest.h"

#include "base/platform.h"
#include "device/toolrunner.h"
#include "toolbanner.h"

#include <QDebug>

#include <cerrno>

namespace {

QString bannerForThisBuild()
{
    if (compiledForOS() == OS::windows) {
        return QStringLiteral("dfu-util 0.9\n"
                              "\n"
                              "Copyright 2005-2009 Weston Schmidt, Harald Welte and OpenMoko Inc.\n"
                              "Copyright 2010-2016 Tormod Volden and Stefan Schmidt\n"
                              "This program is Free Software and has ABSOLUTELY NO WARRANTY\n"
                              "Please report bugs to http://sourceforge.net/p/dfu-util/tickets/\n"
                              "\n");
    }
    return QStringLiteral(KELVARO_LINUX_TOOL_BANNER);
}

} // namespace

const QString expectedToolBanner = bannerForThisBuild();

bool toolExecutionTest()
{
    const ToolResult result = runTool(ToolCommand::Version);
    QString output = result.output;
    if (compiledForOS() == OS::windows)
        output.remove(QChar(13));
    const bool matched = output == expectedToolBanner;
    const bool ok = result.exitCode == 0;

    qInfo() << "Result of execution test: status was" << (ok ? "ok" : "bad")
            << "and output:" << (matched ? QStringLiteral("as expected") : output);
    if (!result.startError.isEmpty()) {
        // The system's own reason; a refused exec is almost always a working directory
        // on a file system mounted without the right to run programs.
        const bool refused = result.startErrno == EACCES || result.startErrno == EPERM;
        qInfo().noquote() << QStringLiteral("The DFU tool cannot be started: %1.%2")
                                 .arg(result.startError,
                                      refused ? QStringLiteral(" Set TMPDIR to a directory that "
                                                               "allows programs.")
                                              : QString());
    }
    return ok && matched;
}
