/*
 * Collects Qt log messages in the one registered capture and hands them out as filtered copies.
 * The constructor puts the object in a process-wide slot and installs the handler, which appends
 * to whatever capture the slot holds; the readers walk that list under the same mutex. The slot
 * holds a single pointer and the destructor empties it, so captures must follow one another, not
 * nest.
 */
#include "messagecapture.h"

#include <mutex>

namespace {

std::mutex& captureMutex()
{
    static std::mutex m;
    return m;
}

MessageCapture*& currentCapture()
{
    static MessageCapture* c = nullptr;
    return c;
}

// A copy that shares no storage with the record.
QString deepCopy(const QString& text)
{
    // Building from pointer and length allocates new storage; plain copying would only share the
    // data and count a reference.
    return QString(text.constData(), text.size());
}

} // namespace

MessageCapture::MessageCapture()
{
    std::lock_guard<std::mutex> lock(captureMutex());
    currentCapture() = this;
    m_previous = qInstallMessageHandler(&MessageCapture::handler);
}

MessageCapture::~MessageCapture()
{
    std::lock_guard<std::mutex> lock(captureMutex());
    qInstallMessageHandler(m_previous);
    currentCapture() = nullptr;
}

void MessageCapture::handler(QtMsgType type, const QMessageLogContext&, const QString& text)
{
    std::lock_guard<std::mutex> lock(captureMutex());
    // A thread can enter the handler just before the destructor swaps it out and get the lock
    // afterwards; its message is then dropped.
    if (currentCapture())
        currentCapture()->m_entries.emplace_back(type, deepCopy(text));
}

QVector<MessageCapture::Entry> MessageCapture::entries() const
{
    std::lock_guard<std::mutex> lock(captureMutex());
    QVector<Entry> out;
    for (const auto& entry : m_entries)
        out.append({entry.first, deepCopy(entry.second)});
    return out;
}

QStringList MessageCapture::select(const std::function<bool(QtMsgType, const QString&)>& pred) const
{
    // The predicate runs with this non-recursive mutex held, so it must not log a message itself.
    std::lock_guard<std::mutex> lock(captureMutex());
    QStringList out;
    for (const auto& entry : m_entries)
        if (pred(entry.first, entry.second))
            out << deepCopy(entry.second);
    return out;
}

QStringList MessageCapture::texts() const
{
    return select([](QtMsgType, const QString&) { return true; });
}

QStringList MessageCapture::texts(QtMsgType type) const
{
    return select([type](QtMsgType t, const QString&) { return t == type; });
}

QStringList MessageCapture::matching(const QString& prefix) const
{
    return select([&prefix](QtMsgType, const QString& text) { return text.startsWith(prefix); });
}

void MessageCapture::clear()
{
    std::lock_guard<std::mutex> lock(captureMutex());
    m_entries.clear();
}
