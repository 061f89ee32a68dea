#pragma once

#include "device/discovery.h"

#include <QtGlobal>

#include <condition_variable>
#include <functional>
#include <mutex>

// One device listing shared by every thread that asks for one (the scout and the
// workers of several units): whoever asks gets a listing whose run started at or after
// the time asked for, the last one when it qualifies, the one running when it started
// late enough, else a run of its own. One run at a time. Thread-safe.
class SharedListing
{
public:
    using Lister = std::function<DfuListing()>;
    // `lister`: the listing run (null: listDfuDevices()).
    explicit SharedListing(Lister lister = Lister());
    SharedListing(const SharedListing&) = delete;
    SharedListing& operator=(const SharedListing&) = delete;

    // The steady clock the times are given in (ms).
    static qint64 nowMs();
    // The scout, woken by a USB change, takes a listing that began this long before it
    // woke (the workers' listings began then); it lists once more a moment later, and
    // that listing is a fresh one. A worker takes only listings that began after it woke.
    static constexpr qint64 changeGraceMs = 50;

    // A listing whose run started at or after notBeforeMs (steady clock). Blocks while
    // a listing runs.
    DfuListing listing(qint64 notBeforeMs);
    // The start of the last listing handed out; -1 before the first.
    qint64 lastStartMs() const;
    // How many listing runs were made.
    int runs() const;

private:
    const Lister m_lister;
    mutable std::mutex m_mutex;
    std::condition_variable m_ended;
    DfuListing m_last;
    qint64 m_lastStart = -1;
    bool m_running = false;
    int m_runs = 0;
};
