// Measures how long the device worker takes to end its thread after a stop
// request or an abort, in the situations where it may be busy, with the poll
// intervals the program uses (500 ms idle, 1000 ms connected) on the simulated
// unit. Prints one line per situation: repetitions, minimum, median, maximum.
//
//     cmake --build <build> --target stop_times && <build>/tools/bench/stop_times [repetitions]

#include "base/workdir.h"
#include "device/toolrunner.h"
#include "modelfixture.h"
#include "worker/sm_a.h"
#include "workertrace.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QMutex>
#include <QMutexLocker>
#include <QTextStream>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>

namespace {

struct Situation
{
    const char* name;
    const char* config;
    bool hangingListing;
    bool longDownload;
    bool abort;
    // Reached before the stop: the last trace names (separated by blanks), or a log text.
    const char* reached;
};

QMutex logMutex;
QStringList logTexts;

void recordMessage(QtMsgType, const QMessageLogContext&, const QString& text)
{
    QMutexLocker lock(&logMutex);
    logTexts << text;
}

bool logContains(const QString& text)
{
    QMutexLocker lock(&logMutex);
    return logTexts.contains(text);
}

void clearLog()
{
    QMutexLocker lock(&logMutex);
    logTexts.clear();
}

bool waitFor(const std::function<bool()>& condition, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > timeoutMs)
            return false;
        QThread::msleep(1);
    }
    return true;
}

// One measurement in milliseconds, or -1 when the situation was not reached.
double measure(const Situation& s)
{
    clearLog();
    ModelFixture sim(ModelFixture::Tool::Simulator, QString::fromLatin1(s.config));
    if (!sim.isReady()) {
        std::fprintf(stderr, "simulator not ready: %s\n", qPrintable(sim.errorText()));
        return -1;
    }
    ToolCommandEntry savedList = commandEntry(ToolCommand::List);
    const int savedTimeout = toolTimeoutMs();
    if (s.hangingListing) {
        commandEntry(ToolCommand::List) = ToolCommandEntry{
            QStringLiteral("/bin/sh"), {QStringLiteral("-c"), "exec sleep 30", "stand-in"}};
        setToolTimeoutMs(300);
    }
    if (s.longDownload)
        sim.setWriteDurationMs(3000);

    auto worker =
        std::make_unique<SM_A>(ModelFixture::firmwarePath(), workdir::path(workdir::uploadedFw));
    worker->idlePollMs = 500;
    worker->connectedPollMs = 1000;
    WorkerTrace trace(worker.get());
    if (s.longDownload)
        worker->setRequest(WorkerRequest::Download, QStringLiteral("3276357E3036")); // unit1
    worker->start();

    const QString reached = QString::fromLatin1(s.reached);
    const QStringList lastNames = reached.split(' ');
    const auto stopPointReached = [&] {
        const QStringList names = trace.names();
        return names.mid(names.size() - lastNames.size()) == lastNames || logContains(reached);
    };
    double ms = -1;
    if (waitFor(stopPointReached, 20000)) {
        QElapsedTimer timer;
        timer.start();
        if (s.abort)
            worker->abort();
        else
            worker->requestStop();
        worker->wait();
        ms = double(timer.nsecsElapsed()) / 1e6;
    }
    worker->abort();
    worker.reset();
    commandEntry(ToolCommand::List) = savedList;
    setToolTimeoutMs(savedTimeout);
    return ms;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int repetitions = argc > 1 ? std::max(1, atoi(argv[1])) : 5;
    qInstallMessageHandler(recordMessage);
    sm_a::firstPass = false;

    const Situation situations[] = {
        {"stop while sleeping in A4 (1000 ms)", "older_revision", false, false, false, "A4"},
        {"stop while holding in A7 (1000 ms)", "otp_read_fails", false, false, false,
         "A7 scanning"},
        {"stop while a listing hangs past its time-out", "no_unit", true, false, false,
         "will wait again, forever"},
        {"stop while sleeping in A1 (500 ms)", "no_unit", false, false, false, "NoDevConn"},
        {"abort while sleeping in A1 (500 ms)", "no_unit", false, false, true, "NoDevConn"},
        // A write is never cut short: the abort waits for its end.
        {"abort during a 3 s download", "older_revision", false, true, true, "FwDownloading"},
    };

    QTextStream out(stdout);
    out << QStringLiteral("%1 %2 %3 %4 %5\n")
               .arg("situation", -48)
               .arg("runs", 5)
               .arg("min ms", 8)
               .arg("median", 8)
               .arg("max ms", 8);
    for (const Situation& s : situations) {
        QVector<double> times;
        for (int i = 0; i < repetitions; ++i) {
            const double ms = measure(s);
            if (ms >= 0)
                times << ms;
        }
        std::sort(times.begin(), times.end());
        if (times.isEmpty()) {
            out << QStringLiteral("%1 not reached\n").arg(QLatin1String(s.name), -48);
            continue;
        }
        out << QStringLiteral("%1 %2 %3 %4 %5\n")
                   .arg(QLatin1String(s.name), -48)
                   .arg(times.size(), 5)
                   .arg(times.first(), 8, 'f', 1)
                   .arg(times.at(times.size() / 2), 8, 'f', 1)
                   .arg(times.last(), 8, 'f', 1);
        out.flush();
    }
    return 0;
}
