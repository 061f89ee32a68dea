#pragma once

// Records every message issued while it exists, from any thread, and restores
// the previous handler afterwards. Like messagecapture.h, but locked with a
// standard mutex and handing out copies that share no storage with the record,
// so that ThreadSanitizer can follow the worker thread's messages.
//
//     LogRecorder log;
//     ...
//     QVERIFY(log.texts().contains("SM_A: Waiting in dtor"));

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <mutex>
#include <utility>
#include <vector>

class LogRecorder
{
public:
    LogRecorder()
    {
        std::lock_guard<std::mutex> lock(mutex());
        current() = this;
        m_previous = qInstallMessageHandler(&LogRecorder::handler);
    }
    ~LogRecorder()
    {
        std::lock_guard<std::mutex> lock(mutex());
        qInstallMessageHandler(m_previous);
        current() = nullptr;
    }
    LogRecorder(const LogRecorder&) = delete;
    LogRecorder& operator=(const LogRecorder&) = delete;

    // All texts, in order.
    QStringList texts() const
    {
        return select([](QtMsgType, const QString&) { return true; });
    }
    QStringList texts(QtMsgType type) const
    {
        return select([type](QtMsgType t, const QString&) { return t == type; });
    }
    // Texts that start with prefix.
    QStringList matching(const QString& prefix) const
    {
        return select(
            [&prefix](QtMsgType, const QString& text) { return text.startsWith(prefix); });
    }

private:
    template <typename Pred> QStringList select(Pred pred) const
    {
        std::lock_guard<std::mutex> lock(mutex());
        QStringList out;
        for (const auto& entry : m_entries)
            if (pred(entry.first, entry.second))
                out << entry.second;
        return out;
    }

    static std::mutex& mutex()
    {
        static std::mutex m;
        return m;
    }
    static LogRecorder*& current()
    {
        static LogRecorder* c = nullptr;
        return c;
    }
    static void handler(QtMsgType type, const QMessageLogContext&, const QString& text)
    {
        std::lock_guard<std::mutex> lock(mutex());
        if (current())
            current()->m_entries.emplace_back(type, text);
    }

    QtMessageHandler m_previous = nullptr;
    std::vector<std::pair<QtMsgType, QString>> m_entries;
};
