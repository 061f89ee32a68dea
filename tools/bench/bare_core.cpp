// The floor of the batch memory figure of tools/bench/benchmark: a bare Core application
// with an event loop and a timer, with the same Qt and build flags; it says "ready" on
// standard output once its loop runs.

#include <QCoreApplication>
#include <QTimer>

#include <cstdio>

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QTimer tick;
    tick.start(500);
    QTimer::singleShot(0, [] {
        std::puts("ready");
        std::fflush(stdout);
    });
    return QCoreApplication::exec();
}
