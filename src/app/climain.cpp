// kelvaro-upgrade-cli: the command line modes (--batch, --once) in a program that
// loads Qt Core only. kelvaro-upgrade hands these modes over to it (same arguments);
// it can also be started by itself.

#include "app/batchmode.h"
#include "app/runmode.h"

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
        std::fprintf(stderr, "kelvaro-upgrade-cli: runs --batch or --once only; the window is "
                             "kelvaro-upgrade. Try --help.\n");
        return batch_exit::usage;
    }
    return runCommandLineMode(argc, argv);
}
