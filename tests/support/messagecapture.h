#pragma once

#include <QMutex>
#include <QMutexLocker>
#include <QString>
#include <QStringList>
#include <QVector>
#include <QtGlobal>

// Records every message issued while it exists (from any thread) and restores
// the previous handler afterwards.
class MessageCapture
{
public:
    struct Entry
    {
        QtMsgType type;
        QString text;
    };

    MessageCapture()
    {
        QMutexLocker lock(&mutex());
        current() = this;
        m_previous = qInstallMessageHandler(&MessageCapture::handler);
    }
    ~MessageCapture()
    {
        QMutexLocker lock(&mutex());
        qInstallMessageHandler(m_previous);
        current() = nullptr;
    }
    MessageCapture(const MessageCapture&) = delete;
    MessageCapture& operator=(const MessageCapture&) = delete;

    QVector<Entry> entries() const
    {
        QMutexLocker lock(&mutex());
        return m_entries;
    }
    QStringList texts() const
    {
        QStringList out;
        for (const Entry& e : entries())
            out << e.text;
        return out;
    }
    QStringList texts(QtMsgType type) const
    {
        QStringList out;
        for (const Entry& e : entries())
            if (e.type == type)
                out << e.text;
        return out;
    }
    // Messages that start with prefix.
    QStringList matching(const QString& prefix) const
    {
        QStringList out;
        for (const Entry& e : entries())
            if (e.text.startsWith(prefix))
                out << e.text;
        return out;
    }
    void clear()
    {
        QMutexLocker lock(&mutex());
        m_entries.clear();
    }

private:
    static QMutex& mutex()
    {
        static QMutex m;
        return m;
    }
    static MessageCapture*& current()
    {
        static MessageCapture* c = nullptr;
        return c;
    }
    static void handler(QtMsgType type, const QMessageLogContext&, const QString& text)
    {
        QMutexLocker lock(&mutex());
        if (current())
            current()->m_entries.append({type, text});
    }

    QtMessageHandler m_previous = nullptr;
    QVector<Entry> m_entries;
};
