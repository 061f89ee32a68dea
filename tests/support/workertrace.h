#pragma once

// Records the signals of a device worker in the order they are emitted. The
// worker thread has no event loop and emits from its own thread, so the
// recording is done by direct connections under a mutex and read from the test
// thread at any time.
//
//     WorkerTrace trace(worker);
//     QTRY_VERIFY(trace.count("DevConn") == 1);
//
// Names are the signal names without "sig_"; the state entries are "A0" .. "A7".

#include "info/fwinfo.h"
#include "worker/sm_a.h"

#include <QString>
#include <QStringList>
#include <QVector>

#include <dirent.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <mutex>

class WorkerTrace
{
public:
    explicit WorkerTrace(SM_A* worker)
    {
        const auto add = [this, worker](auto signal, const char* name) {
            QObject::connect(
                worker, signal, worker, [this, name] { append(QLatin1String(name)); },
                Qt::DirectConnection);
        };
        add(&SM_A::sig_NoDevConn, "NoDevConn");
        add(&SM_A::sig_scanning, "scanning");
        add(&SM_A::sig_readingInfo, "readingInfo");
        add(&SM_A::sig_FwDownloading, "FwDownloading");
        add(&SM_A::sig_FwDownloaded, "FwDownloaded");
        add(&SM_A::sig_FwUploading, "FwUploading");
        add(&SM_A::sig_FwUploadedDiffers, "FwUploadedDiffers");
        add(&SM_A::sig_FwUploadedMatches, "FwUploadedMatches");
        add(&SM_A::sig_A0_entered, "A0");
        add(&SM_A::sig_A1_entered, "A1");
        add(&SM_A::sig_A2_entered, "A2");
        add(&SM_A::sig_A3_entered, "A3");
        add(&SM_A::sig_A4_entered, "A4");
        add(&SM_A::sig_A5_entered, "A5");
        add(&SM_A::sig_A6_entered, "A6");
        add(&SM_A::sig_A7_entered, "A7");
        add(&SM_A::sig_RequestDropped, "RequestDropped");
        QObject::connect(
            worker, &SM_A::sig_FwDownloadFailed, worker,
            [this](const QString& message) {
                {
                    std::lock_guard<std::mutex> lock(m_mutex);
                    m_errors.append(message);
                }
                append(QStringLiteral("FwDownloadFailed"));
            },
            Qt::DirectConnection);
        QObject::connect(
            worker, &SM_A::sig_ListingProblem, worker,
            [this](int problem, const QString& detail) {
                {
                    std::lock_guard<std::mutex> lock(m_mutex);
                    m_problems.append(problem);
                    m_problemDetails.append(detail);
                }
                append(QStringLiteral("ListingProblem"));
            },
            Qt::DirectConnection);
        QObject::connect(
            worker, &SM_A::sig_Progress, worker,
            [this](TransferPhase phase, int percent) {
                std::lock_guard<std::mutex> lock(m_mutex);
                m_progress.append(transferPhaseName(phase) + QLatin1Char(' ') +
                                  QString::number(percent));
            },
            Qt::DirectConnection);
        QObject::connect(
            worker, &SM_A::sig_DevConn, worker,
            [this](const DeviceInfo& info) {
                {
                    std::lock_guard<std::mutex> lock(m_mutex);
                    m_devices.append(info);
                }
                append(QStringLiteral("DevConn"));
            },
            Qt::DirectConnection);
        QObject::connect(
            worker, &SM_A::sig_DeviceError, worker,
            [this](const QString& message) {
                {
                    std::lock_guard<std::mutex> lock(m_mutex);
                    m_errors.append(message);
                }
                append(QStringLiteral("DeviceError"));
            },
            Qt::DirectConnection);
    }

    ~WorkerTrace()
    {
        // Orders the worker thread's last recording before the lists are freed.
        std::lock_guard<std::mutex> lock(m_mutex);
    }
    WorkerTrace(const WorkerTrace&) = delete;
    WorkerTrace& operator=(const WorkerTrace&) = delete;

    // Copies share no storage with the record, which the worker thread grows.
    QStringList names() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return copyOf(m_names, 0);
    }
    int size() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_names.size();
    }
    // Names recorded from position `from` on.
    QStringList since(int from) const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return copyOf(m_names, from);
    }
    int count(const QString& name) const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_names.count(name);
    }
    QString last() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_names.isEmpty() ? QString() : m_names.last();
    }
    // The records carried by sig_DevConn, in order.
    QVector<DeviceInfo> devices() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        QVector<DeviceInfo> out;
        for (const DeviceInfo& info : m_devices)
            out.append(info);
        return out;
    }
    // The problems carried by sig_ListingProblem (as ListingProblem values) and
    // their explanations, in order.
    QVector<int> problems() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        QVector<int> out;
        for (int problem : m_problems)
            out.append(problem);
        return out;
    }
    QStringList problemDetails() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return copyOf(m_problemDetails, 0);
    }
    // The reports of sig_Progress ("write 42"), in order; not among the names.
    QStringList progress() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return copyOf(m_progress, 0);
    }
    // The messages carried by sig_DeviceError and sig_FwDownloadFailed, in order.
    QStringList errors() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return copyOf(m_errors, 0);
    }
    // Called in the worker thread after each recorded name (keep it short).
    void setOnRecord(std::function<void(const QString&)> hook)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_hook = std::move(hook);
    }

private:
    static QStringList copyOf(const QStringList& list, int from)
    {
        QStringList out;
        for (int i = std::max(from, 0); i < list.size(); ++i)
            out.append(list.at(i));
        return out;
    }

    void append(const QString& name)
    {
        std::function<void(const QString&)> hook;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_names.append(name);
            hook = m_hook;
        }
        if (hook)
            hook(name);
    }

    // A standard mutex, so that race checkers see its ordering.
    mutable std::mutex m_mutex;
    QStringList m_names;
    QVector<DeviceInfo> m_devices;
    QStringList m_errors;
    QVector<int> m_problems;
    QStringList m_problemDetails;
    QStringList m_progress;
    std::function<void(const QString&)> m_hook;
};

// Ids of the running processes (other than this one) whose environment holds
// `entry`, e.g. "KELVARO_SIM_STATE=/tmp/x": every tool run of a test inherits its
// private simulator state variable, and so do the programs a tool starts itself.
inline QVector<int> processesWithEnvironment(const QByteArray& entry)
{
    QVector<int> found;
    const int self = int(::getpid());
    DIR* proc = ::opendir("/proc");
    if (!proc)
        return found;
    while (dirent* dir = ::readdir(proc)) {
        const int pid = std::atoi(dir->d_name);
        if (pid <= 0 || pid == self)
            continue;
        const QByteArray base = "/proc/" + QByteArray::number(pid);
        QByteArray environment;
        if (FILE* f = std::fopen((base + "/environ").constData(), "r")) {
            char buffer[4096];
            size_t n;
            while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0)
                environment.append(buffer, int(n));
            std::fclose(f);
        }
        if (!environment.split('\0').contains(entry))
            continue;
        // A zombie has ended; it only waits to be collected.
        QByteArray stat;
        if (FILE* f = std::fopen((base + "/stat").constData(), "r")) {
            char buffer[512];
            const size_t n = std::fread(buffer, 1, sizeof buffer, f);
            stat = QByteArray(buffer, int(n));
            std::fclose(f);
        }
        const int close = stat.lastIndexOf(')');
        if (close >= 0 && stat.mid(close + 2, 1) == "Z")
            continue;
        found.append(pid);
    }
    ::closedir(proc);
    return found;
}
