// SPDX-License-Identifier: GPL-3.0-or-later
#include "interruptwatcher.h"

#include <QSocketNotifier>

#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace kezctl {

namespace {

// Global because a signal handler receives no object to work on. It is -1 while no watcher is
// listening.
int writeEnd = -1;

// Only async-signal-safe calls here: the number goes down the pipe to the event loop.
void onSignal(int signalNumber)
{
    const char byte = char(signalNumber);
    // The result is ignored: if the socket is full, earlier bytes are waiting, and only the first
    // counts.
    [[maybe_unused]] const ssize_t written = ::write(writeEnd, &byte, 1);
}

} // namespace

InterruptWatcher::InterruptWatcher(QObject *parent) : QObject(parent)
{
    // Non-blocking, so the handler can never hang in write(). On failure no handlers are
    // installed.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, m_fds) != 0)
        return;
    // Set before the handlers are installed, so they never see -1.
    writeEnd = m_fds[0];
    m_notifier = new QSocketNotifier(m_fds[1], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &InterruptWatcher::onReadable);
    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

InterruptWatcher::~InterruptWatcher()
{
    // Handlers go first; otherwise a late signal could write to a closed descriptor.
    std::signal(SIGINT, SIG_DFL);
    std::signal(SIGTERM, SIG_DFL);
    writeEnd = -1;
    for (int fd : m_fds) {
        if (fd >= 0)
            ::close(fd);
    }
}

void InterruptWatcher::onReadable()
{
    char byte = 0;
    if (::read(m_fds[1], &byte, 1) != 1 || m_signal != 0)
        return;
    // Stored before emitting, so slots can already read signalNumber(). Later signals are read and
    // dropped.
    m_signal = byte;
    emit interrupted(m_signal);
}

} // namespace kezctl
