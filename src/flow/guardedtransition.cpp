/*
 * Adds a condition to a signal transition, and hands the signal's arguments on before that
 * condition is asked.
 */
#include "flow/guardedtransition.h"

#include <QStateMachine>

GuardedTransition::GuardedTransition(const QObject* sender, const char* signal, Guard guard,
                                     QState* sourceState)
    : QSignalTransition(sender, signal, sourceState), guard(std::move(guard))
{
}

GuardedTransition::~GuardedTransition() = default;

bool GuardedTransition::eventTest(QEvent* event)
{
    if (!QSignalTransition::eventTest(event))
        return false;
    // The type check makes the cast valid. The arguments are handed over even if the guard then
    // refuses, so receiving them does not mean the transition is taken. An empty guard lets every
    // matching signal through.
    if (takeArguments && event->type() == QEvent::StateMachineSignal)
        takeArguments(static_cast<QStateMachine::SignalEvent*>(event)->arguments());
    return guard ? guard() : true;
}
