// The floor of the start-up and memory figures of tools/bench/benchmark: an empty main
// window of the program's size and title, with the same Qt and build flags.

#include <QApplication>
#include <QMainWindow>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Kelvaro Firmware Upgrade"));
    window.resize(665, 517);
    window.show();
    return QApplication::exec();
}
