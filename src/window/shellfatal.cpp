#include "window/shellfatal.h"

#include "base/translation.h"
#include "base/workdir.h"
#include "options/runmode.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QFileInfo>
#include <QMessageBox>

#include <cstdio>
#include <cstdlib>

namespace {

QtMessageHandler previousHandler = nullptr;
QString pendingReason;
// Looked up before the application object exists: the failure comes while it is made.
QString cannotOpenWindow;

// The platform plugin's own messages while the application object is made: passed on once
// the window system is open, replaced by one plain sentence when it cannot be opened.
struct HeldMessage
{
    QtMsgType type;
    QByteArray category;
    QString text;
};
QList<HeldMessage> heldMessages;

void writeError(const QString& text)
{
    std::fprintf(stderr, "kelvaro-upgrade: %s\n", text.toLocal8Bit().constData());
    std::fflush(stderr);
}

QString withoutDisplayAdvice(const QString& what)
{
    //: %1: why no window can be opened
    return translation::text("Startup",
                             QT_TRANSLATE_NOOP("Startup",
                                               "%1. Without a display, upgrade units from the "
                                               "command line with --batch (one unit after "
                                               "another) or --once (one unit), or see the "
                                               "connected units with --list; --help lists "
                                               "every option."))
        .arg(what);
}

void platformFailureHandler(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (type != QtFatalMsg) {
        if (context.category && qstrncmp(context.category, "qt.qpa", 6) == 0) {
            heldMessages.append({type, QByteArray(context.category), text});
            return;
        }
        if (previousHandler)
            previousHandler(type, context, text);
        return;
    }
    if (!pendingReason.isEmpty())
        writeError(pendingReason);
    // The platform plugin's first word says what failed ("could not connect to display :1").
    const QString detail = heldMessages.isEmpty() ? text : heldMessages.first().text;
    const QString display = qEnvironmentVariable("DISPLAY");
    writeError(withoutDisplayAdvice(cannotOpenWindow.arg(
        display.isEmpty() ? QString() : QStringLiteral(" \"%1\"").arg(display), detail.trimmed())));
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
    if (previous != displayLossHandler)
        forwardedHandler = previous;
}

void forwardMessagesToDefault()
{
    qInstallMessageHandler(nullptr);
    forwardedHandler = qInstallMessageHandler(displayLossHandler);
}

QStringList programArguments(const QStringList& arguments)
{
    QStringList own;
    for (int i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments.at(i);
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
    return own;
}

int rejectOptionFaults(const QStringList& own)
{
    // Qt's own words for a parser error, and ours, in the user's language: they need an
    // application object; the program ends right after.
    int argc = 1;
    char name[] = "kelvaro-upgrade";
    char* argv[] = {name, nullptr};
    QCoreApplication app(argc, argv);
    translation::install();
    const QStringList translated = readProgramOptions(own).faults;
    if (translated.isEmpty())
        return -1;
    for (int i = 0; i + 1 < translated.size(); ++i)
        writeError(translated.at(i));
    //: %1 is Qt's own sentence about the option
    writeError(QCoreApplication::translate("Startup", "%1 Try --help.").arg(translated.last()));
    return 1;
}

QString noDisplayReason(const QStringList& arguments)
{
    // A platform asked for by name (-platform offscreen, QT_QPA_PLATFORM=vnc, ...) is the
    // toolkit's business; only the window systems that need a display are judged here.
    for (const QString& argument : arguments) {
        if (argument == QLatin1String("-platform") || argument == QLatin1String("--platform") ||
            argument.startsWith(QLatin1String("-platform=")) ||
            argument.startsWith(QLatin1String("--platform=")))
            return QString();
    }
    const QString platform = qEnvironmentVariable("QT_QPA_PLATFORM");
    if (!platform.isEmpty() && !platform.startsWith(QLatin1String("xcb")) &&
        !platform.startsWith(QLatin1String("wayland")))
        return QString();
    if (!qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        return QString();
    return withoutDisplayAdvice(translation::text(
        "Startup", QT_TRANSLATE_NOOP("Startup", "there is no display to open the window on "
                                                "(neither DISPLAY nor WAYLAND_DISPLAY is set)")));
}

void endWhenNoDisplay(const QStringList& arguments, const QString& pending)
{
    const QString reason = noDisplayReason(arguments);
    if (reason.isEmpty())
        return;
    if (!pending.isEmpty())
        writeError(pending);
    writeError(reason);
    QTemporaryDir& dir = workdir::tempDir();
    if (dir.isValid())
        dir.remove();
    std::fflush(stdout);
    std::_Exit(1);
}

void endOnPlatformFailure(const QString& pending)
{
    pendingReason = pending;
    //: %1: the display's name in quotes, or nothing; %2: the window system's own words
    cannotOpenWindow = translation::text(
        "Startup", QT_TRANSLATE_NOOP("Startup", "cannot open the window on the display%1 (%2)"));
    heldMessages.clear();
    previousHandler = qInstallMessageHandler(platformFailureHandler);
}

void platformStarted()
{
    qInstallMessageHandler(previousHandler);
    previousHandler = nullptr;
    // The window system is open: what its plugin said on the way is passed on as it was.
    const QList<HeldMessage> held = heldMessages;
    heldMessages.clear();
    for (const HeldMessage& message : held) {
        const QMessageLogContext context(nullptr, 0, nullptr, message.category.constData());
        qt_message_output(message.type, context, message.text);
    }
}

void endAtStartUp(const QString& reason)
{
    // Standard error first: it is there with or without a display.
    writeError(reason);
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    const QString platform = app ? QGuiApplication::platformName() : QString();
    if (app && platform != QLatin1String("offscreen") && platform != QLatin1String("minimal")) {
        QMessageBox box(QMessageBox::Critical, QStringLiteral("Kelvaro Firmware Upgrade"), reason,
                        QMessageBox::Ok);
        box.setTextFormat(Qt::PlainText); // paths and system texts are no markup
        box.setInformativeText(QCoreApplication::translate("Startup", "The program cannot start."));
        box.exec();
    }
    QTemporaryDir& dir = workdir::tempDir();
    if (dir.isValid())
        dir.remove();
    // Nothing else has started yet; the objects made so far end with the process.
    std::fflush(stdout);
    std::_Exit(1);
}
