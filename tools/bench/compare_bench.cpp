// The read-back compare row of tools/bench/benchmark: times the program's filesEqual on
// two identical files of the firmware image's size, interleaved with an in-process
// read of both files and a memcmp (the floor), both with the files in the page
// cache. Prints one line per pair: "<filesEqual ms> <floor ms>".
//
//     bench_compare <file a> <file b> [pairs]

#include "device/transfers.h"

#include <QElapsedTimer>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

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
        std::fprintf(stderr, "usage: %s <file a> <file b> [pairs]\n", argv[0]);
        return 2;
    }
    const QString a = QString::fromLocal8Bit(argv[1]);
    const QString b = QString::fromLocal8Bit(argv[2]);
    const int pairs = argc > 3 ? std::max(1, std::atoi(argv[3])) : 200;
    const int32_t size = fileSizeOrMinusOne(a);
    if (size <= 0 || !filesEqual(a, b)) {
        std::fprintf(stderr, "the two files must be equal and not empty\n");
        return 1;
    }
    std::vector<char> bufferA(static_cast<size_t>(size));
    std::vector<char> bufferB(static_cast<size_t>(size));
    volatile bool sink = false;
    for (int i = 0; i < pairs; ++i) {
        QElapsedTimer timer;
        timer.start();
        sink = filesEqual(a, b);
        const double program = double(timer.nsecsElapsed()) / 1e6;
        timer.restart();
        sink = readWhole(argv[1], bufferA) && readWhole(argv[2], bufferB) &&
               std::memcmp(bufferA.data(), bufferB.data(), bufferA.size()) == 0;
        const double floor = double(timer.nsecsElapsed()) / 1e6;
        std::printf("%.4f %.4f\n", program, floor);
    }
    return sink ? 0 : 1;
}
