/*
 * Ends the program with status 1 when start-up fails, and tells the caller when the display
 * connection breaks later on. Arguments can be checked before an application object exists;
 * endOnPlatformFailure() and platformStarted() then bracket that object's construction with a
 * temporary message handler that turns the toolkit's fatal message into a plain line. A second
 * handler passes messages on and watches for the toolkit's words about a broken connection. Both
 * handlers keep their state in file-level variables, because Qt gives a message handler no context
 * pointer of its own.
 */
#include "app/shellfatal.h"

#include "app/runmode.h"
#include "base/workdir.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QFileInfo>
#include <QMessageBox>

#include <cstdio>
#include <cstdlib>

namespace {

QtMessageHandler previousHandler = nullptr;
QString pendingReason;

void writeError(const QString& text)
{
    std::fprintf(stderr, "kelvaro-upgrade: %s\n", text.toLocal8Bit().constData());
    std::fflush(stderr);
}

void platformFailureHandler(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    // Only a fatal message ends the program here; warnings and debug output keep their usual way.
    if (type != QtFatalMsg) {
        if (previousHandler)
            previousHandler(type, context, text);
        return;
    }
    if (!pendingReason.isEmpty())
        writeError(pendingReason);
    writeError(QStringLiteral("cannot open a window: %1").arg(text));
    // _Exit() runs no destructors, so the directory has to be removed here; returning instead
    // would let Qt abort the process.
    QTemporaryDir& dir = workdir::tempDir();
    if (dir.isValid())
        dir.remove();
    std::_Exit(1);
}

// The toolkit's own options, which the application object takes out of the
// arguments; those in the first list take a value.
const QStringList toolkitOptionsWithValue{"-platform",
                                          "-platformpluginpath",
                                          "-platformtheme",
                                          "-plugin",
                                          "-qwindowgeometry",
                                          "-qwindowicon",
                                          "-qwindowtitle",
                                          "-display",
                                          "-geometry",
                                          "-title",
                                          "-name",
                                          "-style",
                                          "-stylesheet",
                                          "-session",
                                          "-qmljsdebugger"};
const QStringList toolkitFlags{"-reverse", "-nograb",      "-dograb",
                               "-sync",    "-widgetcount", "-testability"};

QtMessageHandler forwardedHandler = nullptr;
void (*displayLost)() = nullptr;

void displayLossHandler(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    // Passed on first, so the message is written even if the callback does not return.
    if (forwardedHandler)
        forwardedHandler(type, context, text);
    if (type == QtWarningMsg && displayLost &&
        (text.startsWith(QLatin1String("The X11 connection broke")) ||
         text.startsWith(QLatin1String("The Wayland connection broke"))))
        displayLost();
}

} // namespace

void watchDisplayLoss(void (*onLoss)())
{
    displayLost = onLoss;
    const QtMessageHandler previous = qInstallMessageHandler(displayLossHandler);
    // On a second call the handler returned is this one; storing it would make
    // displayLossHandler() call itself without end.
    if (previous != displayLossHandler)
        forwardedHandler = previous;
}

void forwardMessagesToDefault()
{
    // Resetting first makes the next call return Qt's default handler instead of the one installed
    // before.
    qInstallMessageHandler(nullptr);
    forwardedHandler = qInstallMessageHandler(displayLossHandler);
}

int rejectUnknownOptions(const QStringList& arguments)
{
    QStringList own;
    for (int i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments.at(i);
        // The name is compared without its value and with one dash: "--platform=offscreen" becomes
        // "-platform" and skips one argument, "-platform offscreen" skips two. Index 0, the
        // program's name, is kept for readProgramOptions().
        QString name = argument.section(QLatin1Char('='), 0, 0);
        if (name.startsWith(QLatin1String("--")))
            name.remove(0, 1);
        if (i > 0 && toolkitFlags.contains(name))
            continue;
        if (i > 0 && toolkitOptionsWithValue.contains(name)) {
            if (!argument.contains(QLatin1Char('=')))
                ++i; // its value
            continue;
        }
        own << argument;
    }
    // Unknown options, values that are not what an option takes, options without
    // their mode: one line for each fault.
    const QStringList faults = readProgramOptions(own, nullptr);
    if (faults.isEmpty())
        return -1;
    // With two faults the first line stays plain and the second ends with the hint.
    for (int i = 0; i < faults.size(); ++i)
        writeError(i + 1 < faults.size() ? faults.at(i)
                                         : faults.at(i) + QStringLiteral(" Try --help."));
    return 1;
}

void endOnPlatformFailure(const QString& pending)
{
    pendingReason = pending;
    previousHandler = qInstallMessageHandler(platformFailureHandler);
}

void platformStarted()
{
    qInstallMessageHandler(previousHandler);
    previousHandler = nullptr;
}

void endAtStartUp(const QString& reason)
{
    // Standard error first: it is there with or without a display.
    writeError(reason);
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    const QString platform = app ? QGuiApplication::platformName() : QString();
    // The offscreen and minimal platforms show nothing, so a modal box would wait for a click that
    // cannot come.
    if (app && platform != QLatin1String("offscreen") && platform != QLatin1String("minimal")) {
        QMessageBox box(QMessageBox::Critical, QStringLiteral("Kelvaro Firmware Upgrade Tool"),
                        reason, QMessageBox::Ok);
        box.setTextFormat(Qt::PlainText); // paths and system texts are no markup
        box.setInformativeText(QStringLiteral("The program cannot start."));
        box.exec();
    }
    QTemporaryDir& dir = workdir::tempDir();
    if (dir.isValid())
        dir.remove();
    // Nothing else has started yet; the objects made so far end with the process.
    std::fflush(stdout);
    std::_Exit(1);
}
