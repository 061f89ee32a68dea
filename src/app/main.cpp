#include "app/batchmode.h"
#include "app/runmode.h"
#include "app/shell.h"
#include "app/shellfatal.h"
#include "base/platform.h"
#include "base/workdir.h"

#include <QApplication>
#include <QStringList>

int main(int argc, char* argv[])
{
    // --help, -h and --version are answered before anything needs a display or the
    // working directory; so is an option the program does not know.
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const int answered = answerInfoOptions(arguments);
    if (answered >= 0)
        return answered;
    const int rejected = rejectUnknownOptions(arguments);
    if (rejected >= 0)
        return rejected;
    // --batch and --once run without a display, in a QCoreApplication of their own.
    if (commandLineModeAsked(arguments))
        return runCommandLineMode(argc, argv);

    // A working directory that cannot be made is said even where no window opens.
    const QString failure = workingDirectoryFailure();

    int code = 0;
    {
        // Ties the windows to the installed desktop entry (Wayland app id, KDE task bar).
        QGuiApplication::setDesktopFileName(QStringLiteral("example.kelvaro.upgrade"));
        leaveOpenGlOut();
        endWhenNoDisplay(arguments, failure);
        endOnPlatformFailure(failure);
        QApplication app(argc, argv);
        platformStarted();
        if (!failure.isEmpty())
            endAtStartUp(failure);
        startUp();
        code = QApplication::exec();
        code = shutDown(code);
    }
    return code;
}
