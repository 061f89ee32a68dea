/*
 * Gathers Qt messages into one process-wide list once LLVMFuzzerInitialize has installed the
 * handler, and turns a failed check into a line on stderr and an abort.
 */
#include "fuzzsupport.h"

#include <cstdio>
#include <cstdlib>

namespace fuzz {

const char* currentInput = nullptr;

namespace {

QVector<Message>& store()
{
    static QVector<Message> messages;
    return messages;
}

void collect(QtMsgType type, const QMessageLogContext&, const QString& text)
{
    store().append({type, text});
}

} // namespace

void fail(const char* condition, const char* file, int line)
{
    std::fprintf(stderr, "Invariant broken: %s (%s:%d)\n", condition, file, line);
    if (currentInput)
        std::fprintf(stderr, "Input: %s\n", currentInput);
    std::fflush(stderr);
    std::abort();
}

const QVector<Message>& messages()
{
    // The reference follows the live list, so a caller must copy it before clearMessages() to
    // compare later.
    return store();
}

void clearMessages()
{
    store().clear();
}

} // namespace fuzz

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    qInstallMessageHandler(&fuzz::collect);
    return 0;
}
