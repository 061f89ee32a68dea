#pragma once

// The few places where Qt 5.15 and Qt 6 need different code. Everything else in the
// program uses the API both versions share; a difference goes here, not into the
// code that uses it.

#include <QDebug>
#include <QProcess>
#include <QStringList>
#include <QtGlobal>

#include <functional>
#include <utility>

namespace QtCompat {

// A QProcess that runs setup() in the child between fork and exec (Unix only).
// Qt 5 offers a virtual function for it, Qt 6 a modifier function.
class ChildSetupProcess : public QProcess
{
public:
    explicit ChildSetupProcess(std::function<void()> setup) : m_setup(std::move(setup))
    {
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0) && defined(Q_OS_UNIX)
        setChildProcessModifier(m_setup);
#endif
    }

#if QT_VERSION < QT_VERSION_CHECK(6, 0, 0)
protected:
    void setupChildProcess() override
    {
#ifdef Q_OS_UNIX
        m_setup();
#endif
    }
#endif

private:
    std::function<void()> m_setup;
};

// A string list written to a debug stream the way Qt 5 writes it, ("a", "b"), where
// Qt 6 writes QList("a", "b"): the log's lines read the same with both.
struct DebugList
{
    const QStringList& list;
};

inline DebugList debugList(const QStringList& list)
{
    return DebugList{list};
}

inline QDebug operator<<(QDebug debug, const DebugList& d)
{
    const bool spaces = debug.autoInsertSpaces();
    debug.nospace() << '(';
    for (int i = 0; i < d.list.size(); ++i) {
        if (i > 0)
            debug << ", ";
        debug << d.list.at(i);
    }
    debug << ')';
    debug.setAutoInsertSpaces(spaces);
    return debug.maybeSpace();
}

} // namespace QtCompat
