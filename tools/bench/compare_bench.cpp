// The read-back compare row of tools/bench/benchmark: the program's compare as the
// program makes it, once, in a fresh process. A thread starts the way the device
// worker starts (and prepares what the worker prepares when its thread starts),
// lives a while as the worker does before a verification, then compares the two
// files once: that single, first compare is timed. The floor is a warm in-process
// read of both files and a memcmp (the median of five after a warm-up). The files
// are in the page cache, as a read-back the tool has just written is. Prints one
// line: "<compare ms> <floor ms>".
//
//     bench_compare <file a> <file b>

#include "device/transfers.h"

#include <QElapsedTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <thread>
#include <unistd.h>
#include <vector>

// Present in builds whose worker prepares the compare when its thread starts.
void prepareCompareBuffers() __attribute__((weak));

namespace {

bool readWhole(const char* path, std::vector<char>& buffer)
{
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    size_t done = 0;
    for (;;) {
        const ssize_t n = ::read(fd, buffer.data() + done, buffer.size() - done);
        if (n <= 0)
            break;
        done += static_cast<size_t>(n);
    }
    ::close(fd);
    return done == buffer.size();
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s <file a> <file b>\n", argv[0]);
        return 2;
    }
    const QString a = QString::fromLocal8Bit(argv[1]);
    const QString b = QString::fromLocal8Bit(argv[2]);
    const int32_t size = fileSizeOrMinusOne(a);
    if (size <= 0) {
        std::fprintf(stderr, "no file %s\n", argv[1]);
        return 1;
    }

    double program = -1;
    bool equal = false;
    std::thread worker([&] {
        if (prepareCompareBuffers)
            prepareCompareBuffers();
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        QElapsedTimer timer;
        timer.start();
        equal = filesEqual(a, b);
        program = double(timer.nsecsElapsed()) / 1e6;
    });
    worker.join();

    std::vector<char> bufferA(static_cast<size_t>(size));
    std::vector<char> bufferB(static_cast<size_t>(size));
    std::vector<double> floors;
    bool same = true;
    for (int i = 0; i < 6; ++i) {
        QElapsedTimer timer;
        timer.start();
        same = readWhole(argv[1], bufferA) && readWhole(argv[2], bufferB) &&
               std::memcmp(bufferA.data(), bufferB.data(), bufferA.size()) == 0;
        if (i > 0)
            floors.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(floors.begin(), floors.end());
    if (!equal || !same) {
        std::fprintf(stderr, "the two files must be equal\n");
        return 1;
    }
    std::printf("%.4f %.4f\n", program, floors[floors.size() / 2]);
    return 0;
}
