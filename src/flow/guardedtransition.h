#pragma once

#include <QList>
#include <QSignalTransition>
#include <QVariant>

#include <functional>

// A signal transition that is taken only when its guard holds. The guard is
// evaluated only for the signal the transition listens to.
class GuardedTransition : public QSignalTransition
{
public:
    using Guard = std::function<bool()>;
    // Receives the arguments the signal carried, before the guard runs.
    using ArgumentSink = std::function<void(const QList<QVariant>&)>;

    GuardedTransition(const QObject* sender, const char* signal, Guard guard,
                      QState* sourceState = nullptr);
    ~GuardedTransition() override;

    Guard guard;
    ArgumentSink takeArguments;

protected:
    bool eventTest(QEvent* event) override;
};
