#include "device/sharedlisting.h"

#include <chrono>

SharedListing::SharedListing(Lister lister)
    : m_lister(lister ? std::move(lister) : Lister([] { return listDfuDevices(); }))
{
}

qint64 SharedListing::nowMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

DfuListing SharedListing::listing(qint64 notBeforeMs)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        if (m_lastStart >= 0 && m_lastStart >= notBeforeMs)
            return m_last;
        if (!m_running)
            break;
        // The running listing serves when it started late enough; else it is waited for
        // and a run of its own follows (one run at a time).
        const int runs = m_runs;
        m_ended.wait(lock, [&] { return m_runs != runs; });
    }
    m_running = true;
    const qint64 start = nowMs();
    lock.unlock();
    DfuListing result = m_lister();
    lock.lock();
    m_last = result;
    m_lastStart = start;
    m_running = false;
    ++m_runs;
    lock.unlock();
    m_ended.notify_all();
    return result;
}

qint64 SharedListing::lastStartMs() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_lastStart;
}

int SharedListing::runs() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_runs;
}
