// The program as tools/benchmark runs it for the rows that need its USB directory
// chosen: the same start-up, event loop and shutdown as the program's own entry,
// with two more arguments, taken out before the program sees its command line:
//
//     bench_program --bench-usb-dir DIR [program arguments...]
//
// DIR is the directory the worker watches for USB devices coming and going
// (empty: none, the worker polls). It also writes one standard-error line each
// time the status line is painted with a new text, and one each time the progress
// bar is painted with a new text:
//
//     bench: status painted <CLOCK_MONOTONIC ms> <text>
//     bench: bar painted <CLOCK_MONOTONIC ms> <text>
//

#include "base/platform.h"
#include "gui/mainwindow.h"
#include "gui/progressbar.h"
#include "options/runmode.h"
#include "window/shell.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QProgressBar>
#include <QRegularExpression>
#include <QStringList>

#include <cstdio>
#include <cstring>
#include <ctime>
#include <functional>
#include <vector>

namespace {

double monotonicMs()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

// Reports the first paint of each new text of a widget (the status line, the progress
// bar) as "bench: <what> painted <CLOCK_MONOTONIC ms> <text>".
class PaintReporter : public QObject
{
public:
    PaintReporter(const char* what, std::function<QString(QObject*)> text)
        : m_what(what), m_text(std::move(text))
    {
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            const QString text = m_text(watched);
            if (text != m_last) {
                m_last = text;
                std::fprintf(stderr, "bench: %s painted %.3f %s\n", m_what, monotonicMs(),
                             text.toUtf8().constData());
            }
        }
        return false;
    }

private:
    const char* m_what;
    std::function<QString(QObject*)> m_text;
    QString m_last;
};

} // namespace

int main(int argc, char* argv[])
{
    std::vector<char*> arguments;
    QString usbDirectory; // null: the program's default
    for (int i = 0; i < argc; ++i) {
        if (std::strcmp(argv[i], "--bench-usb-dir") == 0 && i + 1 < argc) {
            usbDirectory = QStringLiteral("") + QString::fromLocal8Bit(argv[++i]);
            continue;
        }
        arguments.push_back(argv[i]);
    }
    int count = int(arguments.size());
    arguments.push_back(nullptr);

    int code = 0;
    {
        leaveOpenGlOut();
        QApplication app(count, arguments.data());
        ShellOptions options;
        if (!usbDirectory.isNull())
            options.usbWatchDirectory = usbDirectory;
        WindowShell shell(options);
        MainWindow* const mainWindow = shell.window();
        PaintReporter reporter("status", [](QObject* label) {
            return QString(static_cast<QLabel*>(label)->text())
                .remove(QRegularExpression(QStringLiteral("<[^>]*>")))
                .simplified();
        });
        if (mainWindow && mainWindow->statusLabel)
            mainWindow->statusLabel->installEventFilter(&reporter);
        PaintReporter barReporter(
            "bar", [](QObject* bar) { return static_cast<QProgressBar*>(bar)->format(); });
        if (mainWindow && mainWindow->progressBar)
            mainWindow->progressBar->installEventFilter(&barReporter);
        code = QApplication::exec();
        code = shell.shutDown(code);
    }
    return code;
}
