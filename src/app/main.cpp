#include "base/platform.h"
#include "base/translation.h"
#include "base/workdir.h"
#include "cli/batchmode.h"
#include "options/runmode.h"
#include "window/shell.h"
#include "window/shellfatal.h"

#include <QApplication>
#include <QFileInfo>
#include <QStringList>

#ifdef Q_OS_LINUX
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <unistd.h>
#endif

namespace {

// The command line modes run in kelvaro-upgrade-cli, installed beside this program,
// which loads no widgets, no GUI and no display libraries: the process becomes that
// program with the same arguments. Returns only where it cannot (no such program, or
// a system without exec), and the modes then run in this process.
void handOverToCommandLineProgram(char* argv[])
{
#ifdef Q_OS_LINUX
    char self[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
    if (length <= 0)
        return;
    self[length] = '\0';
    char* slash = std::strrchr(self, '/');
    static const char name[] = "kelvaro-upgrade-cli";
    if (!slash || size_t(slash + 1 - self) + sizeof name > sizeof self)
        return;
    std::memcpy(slash + 1, name, sizeof name);
    std::fflush(stdout);
    std::fflush(stderr);
    execv(self, argv);
    if (errno != ENOENT)
        std::fprintf(stderr, "kelvaro-upgrade: cannot start %s (%s); running here instead\n", self,
                     std::strerror(errno));
#else
    (void)argv;
#endif
}

} // namespace

int main(int argc, char* argv[])
{
    // --help, -h and --version are answered before anything needs a display or the
    // working directory; so is an option the program does not know.
    // The user's language for every text, also those said before a window exists.
    translation::install();
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    // The command line is read once, here; every part of the program takes its options
    // from this one value.
    const QStringList own = programArguments(arguments);
    const ProgramOptions options = readProgramOptions(own);
    const int answered = answerInfoOptions(options, QFileInfo(arguments.value(0)).fileName());
    if (answered >= 0)
        return answered;
    if (!options.faults.isEmpty()) {
        const int rejected = rejectOptionFaults(own);
        if (rejected >= 0)
            return rejected;
    }
    useProgramOptions(options);
    // --batch and --once run without a display, in a program of their own (or, where
    // that is missing, in a QCoreApplication here).
    if (options.commandLineMode()) {
        handOverToCommandLineProgram(argv);
        return runCommandLineMode(argc, argv);
    }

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
        translation::install();
        if (!failure.isEmpty())
            endAtStartUp(failure);
        WindowShell shell;
        code = QApplication::exec();
        code = shell.shutDown(code);
    }
    return code;
}
