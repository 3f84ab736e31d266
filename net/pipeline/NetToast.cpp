/*
 * Keeps one process-wide message handler behind a mutex. show copies the handler under the lock
 * and calls the copy after the lock is released, so a handler can call setHandler without
 * deadlocking.
 */
#include "net/pipeline/NetToast.h"

#include <mutex>

#include "platform/core/Log.h"

namespace net_toast {
namespace {
std::mutex& mutex() {
    static std::mutex m;
    return m;
}
std::function<void(const std::string&)>& handler() {
    static std::function<void(const std::string&)> h;
    return h;
}
}  // namespace

void setHandler(std::function<void(const std::string&)> h) {
    std::lock_guard lock(mutex());
    handler() = std::move(h);
}

void show(const std::string& text) {
    std::function<void(const std::string&)> h;
    {
        std::lock_guard lock(mutex());
        h = handler();
    }
    if (h) {
        h(text);
    } else {
        plat::log::info(text);
    }
}

}  // namespace net_toast
