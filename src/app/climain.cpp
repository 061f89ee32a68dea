// kelvaro-upgrade-cli: the command line modes (--batch, --once, --list, --history) in
// a program that loads no GUI library. kelvaro-upgrade hands these modes over to it (same
// arguments); it can also be started by itself.

#include "cli/batchmode.h"
#include "options/runmode.h"

#include <QFileInfo>
#include <QStringList>

#include <cstdio>

int main(int argc, char* argv[])
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const ProgramOptions options = readProgramOptions(arguments);
    const int answered = answerInfoOptions(options, QFileInfo(arguments.value(0)).fileName());
    if (answered >= 0)
        return answered;
    useProgramOptions(options);
    if (!options.commandLineMode() && options.faults.isEmpty()) {
        std::fprintf(stderr, "kelvaro-upgrade-cli: runs the command line modes only (--batch, "
                             "--once, --list, --history); the window is kelvaro-upgrade. Try "
                             "--help.\n");
        return batch_exit::usage;
    }
    return runCommandLineMode(argc, argv);
}
