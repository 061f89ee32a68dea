#pragma once

// Shared by the fuzz targets: the check that fails an input, and the messages an
// input caused. Each target defines LLVMFuzzerTestOneInput; the same object file is
// linked either with libFuzzer (-DKELVARO_FUZZ=ON) or with replay_main.cpp, which
// feeds it the files of the target's corpus.

#include <QByteArray>
#include <QString>
#include <QVector>
#include <QtGlobal>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv);
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace fuzz {

// Name of the corpus file being replayed, or nullptr under libFuzzer (which names
// the failing input itself).
extern const char* currentInput;

// Reports the broken invariant and aborts, so that libFuzzer keeps the input and
// the replay test fails.
[[noreturn]] void fail(const char* condition, const char* file, int line);

struct Message
{
    QtMsgType type;
    QString text;
};

// The messages issued since the last clearMessages(); LLVMFuzzerInitialize installs
// the handler that collects them (nothing reaches the console).
const QVector<Message>& messages();
void clearMessages();

// True when the four bytes of marker stand in bytes at pos.
inline bool markerAt(const QByteArray& bytes, int pos, const uint8_t (&marker)[4])
{
    int k = 0;
    while (k < 4 && uint8_t(bytes[pos + k]) == marker[k])
        ++k;
    return k == 4;
}

} // namespace fuzz

#define FUZZ_CHECK(condition)                                                                      \
    do {                                                                                           \
        if (!(condition))                                                                          \
            fuzz::fail(#condition, __FILE__, __LINE__);                                            \
    } while (0)
