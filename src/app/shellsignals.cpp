#include "app/shellsignals.h"

#include <QDebug>
#include <QSocketNotifier>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

namespace {

#ifdef Q_OS_UNIX
// [0] is written by the handler, [1] is read in the event loop.
int signalPipe[2] = {-1, -1};

const int watchedSignals[] = {SIGTERM, SIGINT, SIGHUP};

extern "C" void writeSignalNumber(int number)
{
    const int saved = errno;
    const unsigned char byte = static_cast<unsigned char>(number);
    // Nothing else is safe here; a full pipe drops the repeat, which changes nothing.
    ssize_t written = ::write(signalPipe[0], &byte, 1);
    (void)written;
    errno = saved;
}
#endif

} // namespace

TerminationSignals::TerminationSignals(QObject* parent) : QObject(parent)
{
#ifdef Q_OS_UNIX
    if (signalPipe[0] < 0) {
        if (::socketpair(AF_UNIX, SOCK_STREAM, 0, signalPipe) != 0) {
            qWarning() << "Cannot watch termination signals:" << qt_error_string(errno);
            return;
        }
        for (int fd : signalPipe) {
            ::fcntl(fd, F_SETFD, FD_CLOEXEC);
            ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
        }
    }
    m_notifier = new QSocketNotifier(signalPipe[1], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &TerminationSignals::readSignal);

    struct sigaction action = {};
    action.sa_handler = writeSignalNumber;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    m_watching = true;
    for (int number : watchedSignals)
        if (::sigaction(number, &action, nullptr) != 0)
            m_watching = false;
#endif
}

TerminationSignals::~TerminationSignals()
{
#ifdef Q_OS_UNIX
    // Back to the default action: a signal after this ends the process as usual.
    struct sigaction action = {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    for (int number : watchedSignals)
        ::sigaction(number, &action, nullptr);
#endif
}

void TerminationSignals::readSignal()
{
#ifdef Q_OS_UNIX
    m_notifier->setEnabled(false);
    unsigned char byte = 0;
    while (::read(signalPipe[1], &byte, 1) == 1)
        emit received(byte);
    m_notifier->setEnabled(true);
#endif
}
