// kelvaro-upgrade-cli: the command line modes (--batch, --once, --list, --history) in
// a program that loads no GUI library. kelvaro-upgrade hands these modes over to it (same
// arguments); it can also be started by itself.

#include "cli/batchmode.h"
#include "options/runmode.h"

#include <QStringList>

#include <cstdio>

int main(int argc, char* argv[])
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const int answered = answerInfoOptions(arguments);
    if (answered >= 0)
        return answered;
    if (!commandLineModeAsked(arguments)) {
        std::fprintf(stderr, "kelvaro-upgrade-cli: runs the command line modes only (--batch, "
                             "--once, --list, --history); the window is kelvaro-upgrade. Try "
                             "--help.\n");
        return batch_exit::usage;
    }
    return runCommandLineMode(argc, argv);
}
