#include "platform/core/ProcessSignals.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <mutex>
#include <thread>

#include "platform/core/Log.h"
#include "platform/core/RunLoop.h"

namespace plat::process_signals {

namespace {

static_assert(std::atomic<int>::is_always_lock_free, "the signal handler stores into an atomic");

std::atomic<int> gSignal{0};
std::atomic<int> gWriteEnd{-1};
std::atomic<bool> gInstalled{false};

// Main thread only.
std::function<void(int)>& handler() {
    static std::function<void(int)> h;
    return h;
}
bool gPending = false;  // a signal arrived while no handler was set (main thread only)

// Runs in the signal's context: only async-signal-safe calls, errno kept as it was.
extern "C" void onTerminationSignal(int signal) {
    const int saved = errno;
    int expected = 0;
    gSignal.compare_exchange_strong(expected, signal);
    const unsigned char byte = static_cast<unsigned char>(signal);
    const int fd = gWriteEnd.load();
    if (fd >= 0) {
        ssize_t ignored = ::write(fd, &byte, 1);
        (void)ignored;
    }
    errno = saved;
}

void deliver(int signal) {
    log::info("Process: signal " + std::to_string(signal) + " asks the app to end");
    if (!handler()) {
        gPending = true;
        return;
    }
    auto run = handler();  // a copy: the handler may replace itself
    run(signal);
}

void watch(int readEnd) {
    for (;;) {
        unsigned char byte = 0;
        const ssize_t n = ::read(readEnd, &byte, 1);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        const int signal = byte;
        RunLoop::main().post([signal] { deliver(signal); });
    }
}

}  // namespace

void install() {
    if (gInstalled.exchange(true)) return;
    std::signal(SIGXFSZ, SIG_IGN);

    RunLoop::main();  // the caller's thread is the main thread, not the watcher
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0) {
        log::error("Process: no pipe for signals; SIGTERM and SIGINT keep their default");
        return;
    }
    // A full pipe (signals faster than the loop reads them) must never block the handler.
    ::fcntl(ends[1], F_SETFL, ::fcntl(ends[1], F_GETFL) | O_NONBLOCK);
    gWriteEnd = ends[1];
    std::thread(watch, ends[0]).detach();

    struct sigaction action {};
    action.sa_handler = onTerminationSignal;
    sigemptyset(&action.sa_mask);
    // Back to the default once caught: a second Ctrl+C ends an app whose ending hangs.
    action.sa_flags = SA_RESTART | SA_RESETHAND;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
}

bool isInstalled() {
    return gInstalled.load();
}

void setTerminationHandler(std::function<void(int)> h) {
    handler() = std::move(h);
    if (handler() && gPending) {
        gPending = false;
        const int signal = gSignal.load();
        RunLoop::main().post([signal] { deliver(signal); });
    }
}

int terminationSignal() {
    return gSignal.load();
}

}  // namespace plat::process_signals
