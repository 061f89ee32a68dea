#include "app/batchmode.h"
#include "app/runmode.h"
#include "app/shell.h"

#include <QApplication>
#include <QStringList>

int main(int argc, char* argv[])
{
    // --help, -h and --version are answered before anything needs a display or the
    // working directory.
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const int answered = answerInfoOptions(arguments);
    if (answered >= 0)
        return answered;
    // --batch and --once run without a display, in a QCoreApplication of their own.
    if (commandLineModeAsked(arguments))
        return runCommandLineMode(argc, argv);

    int code = 0;
    {
        // Ties the windows to the installed desktop entry (Wayland app id, KDE task bar).
        QGuiApplication::setDesktopFileName(QStringLiteral("example.kelvaro.upgrade"));
        QApplication app(argc, argv);
        startUp();
        code = QApplication::exec();
        code = shutDown(code);
    }
    return code;
}
