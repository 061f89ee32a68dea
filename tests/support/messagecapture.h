#pragma once

// Records every message issued while it exists, from any thread, and restores the previous
// handler afterwards. Locked with a standard mutex and handing out deep copies, so that
// ThreadSanitizer can follow the worker thread's messages.
//
//     MessageCapture capture;
//     ...
//     QVERIFY(capture.texts().contains("SM_A: Waiting in dtor"));

#include <QString>
#include <QStringList>
#include <QVector>
#include <QtGlobal>

#include <functional>
#include <utility>
#include <vector>

class MessageCapture
{
public:
    struct Entry
    {
        QtMsgType type;
        QString text;
    };

    MessageCapture();
    ~MessageCapture();
    MessageCapture(const MessageCapture&) = delete;
    MessageCapture& operator=(const MessageCapture&) = delete;

    QVector<Entry> entries() const;
    // All texts, in order.
    QStringList texts() const;
    QStringList texts(QtMsgType type) const;
    // Texts that start with prefix.
    QStringList matching(const QString& prefix) const;
    void clear();

private:
    QStringList select(const std::function<bool(QtMsgType, const QString&)>& pred) const;
    static void handler(QtMsgType type, const QMessageLogContext&, const QString& text);

    QtMessageHandler m_previous = nullptr;
    std::vector<std::pair<QtMsgType, QString>> m_entries;
};

// The name the worker and flow tests use.
using LogRecorder = MessageCapture;
