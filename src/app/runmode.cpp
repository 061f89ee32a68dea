#include "app/runmode.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QCoreApplication>

namespace simulator {
bool use = false;
}
namespace log_window {
bool use = false;
}

QString osName(OS os)
{
    switch (os) {
    case OS::Linux:
        return QStringLiteral("Linux");
    case OS::macOS:
        return QStringLiteral("macOS");
    case OS::windows:
        return QStringLiteral("windows");
    case OS::unknown:
        return QStringLiteral("unknown");
    }
    return QString();
}

QDebug operator<<(QDebug dbg, OS os)
{
    dbg.noquote() << osName(os);
    dbg.quote();
    return dbg;
}

void parseCommandLine(QCoreApplication& app)
{
    parseCommandLine(app.arguments());
}

void parseCommandLine(const QStringList& arguments)
{
    QCommandLineParser parser;
    const QCommandLineOption useSimulator(
        QStringList{QStringLiteral("s"), QStringLiteral("use-simulator")},
        QStringLiteral("Use simulated device interaction."));
    const QCommandLineOption noUseSimulator(
        QStringList{QStringLiteral("S"), QStringLiteral("no-use-simulator")},
        QStringLiteral("Disable use of simulated device interaction."));
    const QCommandLineOption useLogWindow(
        QStringList{QStringLiteral("l"), QStringLiteral("use-log-window")},
        QStringLiteral("Enable use of log window (open it with Ctrl-l)"));
    parser.addOptions({useSimulator, noUseSimulator, useLogWindow});

    // Reports an unknown option (or a value given to a flag) and exits with a failure status.
    parser.process(arguments);

    const bool noSimSet = parser.isSet(noUseSimulator);
    const bool simSet = parser.isSet(useSimulator);
    qDebug().nospace() << "Initial value of 'simulator::use'=" << simulator::use
                       << ", isSet('-s')=" << simSet << ", isSet('-S')=" << noSimSet;

    if (simSet)
        simulator::use = true;
    if (noSimSet)
        simulator::use = false;
    if (parser.isSet(useLogWindow))
        log_window::use = true;
}

void logRunModeLine()
{
    if (simulator::use)
        qInfo() << "Will use simulator (i.e. option 'use_simulator).";
    else
        qInfo() << "Will use real device (i.e. no option 'use_simulator'.)";
}

void logPlatformLine()
{
    qInfo() << "Compiled for platform (OS):" << compiledForOS() << "with 'DEBUG'"
            << (debugSwitchDefined() ? "defined" : "not defined");
}
