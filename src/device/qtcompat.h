#pragma once

// The few places where Qt 5.15 and Qt 6 need different code. Everything else in the
// program uses the API both versions share; a difference goes here, not into the
// code that uses it.

#include <QProcess>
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

} // namespace QtCompat
