/*
 * Turns SIGINT, SIGTERM and SIGHUP into a call of QApplication::closeAllWindows on the event loop.
 * The constructor makes a non-blocking socket pair, watches its read end with a QSocketNotifier,
 * and installs SignalCame, which only writes one byte to the other end. Drain then runs in the
 * event loop. The destructor puts back the handlers saved at construction.
 */
#include "ending_signals.h"

#include <QApplication>
#include <QSocketNotifier>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>
#endif

namespace zr::shell {

#ifdef Q_OS_UNIX
namespace {

constexpr std::array kEndingSignals{SIGINT, SIGTERM, SIGHUP};

// The handler may do next to nothing: one byte to the event loop, which does the rest.
int writeEnd = -1;
int readEnd = -1;
std::array<struct sigaction, kEndingSignals.size()> previous{};

// Only async-signal-safe work happens here: a write, with errno saved and restored so the
// interrupted code sees its own value. If the socket is full, the non-blocking write fails rather
// than hangs, and a byte already waiting is enough.
extern "C" void SignalCame(int) {
    const int saved = errno;
    const char byte = 1;
    [[maybe_unused]] const auto written = ::write(writeEnd, &byte, 1);
    errno = saved;
}

}  // namespace

EndingSignals::EndingSignals(QObject* parent) : QObject(parent) {
    int ends[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, ends) != 0) return;  // the signals keep their default
    for (int end : ends) {
        ::fcntl(end, F_SETFL, ::fcntl(end, F_GETFL) | O_NONBLOCK);
        ::fcntl(end, F_SETFD, FD_CLOEXEC);
    }
    writeEnd = ends[0];
    readEnd = ends[1];
    notifier_ = new QSocketNotifier(readEnd, QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &EndingSignals::Drain);
    struct sigaction action {};
    action.sa_handler = SignalCame;
    sigemptyset(&action.sa_mask);
    // SA_RESTART lets system calls interrupted by the signal resume instead of failing with EINTR.
    action.sa_flags = SA_RESTART;
    for (std::size_t i = 0; i < kEndingSignals.size(); ++i) {
        ::sigaction(kEndingSignals[i], nullptr, &previous[i]);
        // A signal the program inherited as ignored stays ignored.
        if (previous[i].sa_handler != SIG_IGN) ::sigaction(kEndingSignals[i], &action, nullptr);
    }
}

EndingSignals::~EndingSignals() {
    // A failed socketpair installed nothing, so there is nothing to undo.
    if (notifier_ == nullptr) return;
    for (std::size_t i = 0; i < kEndingSignals.size(); ++i) ::sigaction(kEndingSignals[i], &previous[i], nullptr);
    delete notifier_;
    ::close(writeEnd);
    ::close(readEnd);
    writeEnd = readEnd = -1;
}

void EndingSignals::Drain() {
    char bytes[16];
    ssize_t count = 0;
    // Reads until the non-blocking socket is empty, so several signals close the windows only
    // once.
    bool came = false;
    while ((count = ::read(readEnd, bytes, sizeof bytes)) > 0) came = true;
    if (came) QApplication::closeAllWindows();
}

#else

EndingSignals::EndingSignals(QObject* parent) : QObject(parent) {}
EndingSignals::~EndingSignals() = default;
void EndingSignals::Drain() {}

#endif

}  // namespace zr::shell
