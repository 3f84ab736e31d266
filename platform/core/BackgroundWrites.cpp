#include "platform/core/BackgroundWrites.h"

#include <pthread.h>

#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <map>
#include <mutex>
#include <set>
#include <thread>
#include <utility>
#include <vector>

#include "platform/core/Log.h"

namespace plat::file {

namespace {

struct Job {
    std::string bytes;
    std::vector<WriteDone> done;  // every hand-over this content answers for
};

// Made once and never destroyed: the process's exit waits for the writes through it, after
// which static objects are being torn down around it.
struct Writer {
    std::mutex mutex;
    std::condition_variable work;        // a job was handed over
    std::condition_variable settled;     // a write landed (or failed)
    std::map<std::string, Job> pending;  // not started yet: the newest content per path
    std::deque<std::string> order;       // the pending paths, in hand-over order
    std::set<std::string> busy;          // being written now
    bool started = false;                // the thread runs (in this process)
    bool closed = false;  // the process is ending, or a forked child: writes are made at once
    std::thread::id thread;
};

Writer& writer() {
    static Writer* w = new Writer;
    return *w;
}

bool idleFor(const Writer& w, const std::string& path) {
    return w.pending.count(path) == 0 && w.busy.count(path) == 0;
}

void finish(const std::vector<WriteDone>& done, const WriteResult& result) {
    for (const auto& d : done) {
        if (d) d(result);
    }
}

void run() {
    Writer& w = writer();
    std::unique_lock<std::mutex> lock(w.mutex);
    w.thread = std::this_thread::get_id();
    for (;;) {
        w.work.wait(lock, [&] { return !w.order.empty(); });
        const std::string path = std::move(w.order.front());
        w.order.pop_front();
        auto it = w.pending.find(path);
        Job job = std::move(it->second);
        w.pending.erase(it);
        w.busy.insert(path);
        lock.unlock();
        const WriteResult result = writeAtomically(path, job.bytes);
        finish(job.done, result);
        job = Job{};  // the callbacks' captures go before the write counts as landed
        lock.lock();
        w.busy.erase(path);
        w.settled.notify_all();
    }
}

void flushAtExit() {
    flushPendingWrites();
    Writer& w = writer();
    std::lock_guard<std::mutex> lock(w.mutex);
    w.closed = true;
}

// fork(): the child has none of the parent's threads and must not start one (the C library
// gives no such promise after a fork in a threaded process), so it makes its writes on the
// calling thread, as at the process's end, and leaves the parent's pending content to the
// parent.
void beforeFork() {
    writer().mutex.lock();
}
void afterForkInParent() {
    writer().mutex.unlock();
}
void afterForkInChild() {
    Writer& w = writer();
    w.pending.clear();
    w.order.clear();
    w.busy.clear();
    w.started = false;
    w.closed = true;
    w.thread = {};
    w.mutex.unlock();
}

// Once per process, on the first hand-over (with the lock held).
void startLocked(Writer& w) {
    if (w.started) return;
    static std::once_flag once;
    std::call_once(once, [] {
        // What the callbacks use exists before the exit handler is registered, so it is torn
        // down only after the exit's flush.
        log::redact(std::string());
        log::debug(std::function<std::string()>());
        pthread_atfork(beforeFork, afterForkInParent, afterForkInChild);
        std::atexit(flushAtExit);
    });
    w.started = true;
    std::thread(run).detach();
}

}  // namespace

void writeAtomicallyInBackground(const std::string& path, std::string bytes, WriteDone done) {
    Writer& w = writer();
    {
        std::unique_lock<std::mutex> lock(w.mutex);
        if (!w.closed) {
            startLocked(w);
            auto [it, added] = w.pending.try_emplace(path);
            if (added) w.order.push_back(path);
            it->second.bytes = std::move(bytes);
            it->second.done.push_back(std::move(done));
            w.work.notify_one();
            return;
        }
        // The process is ending (or is a forked child): no writer thread to hand over to, so
        // the write is made here, after whatever of this path is still under way.
        w.settled.wait(lock, [&] { return idleFor(w, path); });
    }
    const WriteResult result = writeAtomically(path, bytes);
    if (done) done(result);
}

void waitForPendingWrite(const std::string& path) {
    Writer& w = writer();
    std::unique_lock<std::mutex> lock(w.mutex);
    if (w.started && w.thread == std::this_thread::get_id()) return;
    w.settled.wait(lock, [&] { return idleFor(w, path); });
}

void flushPendingWrites() {
    Writer& w = writer();
    std::unique_lock<std::mutex> lock(w.mutex);
    if (w.started && w.thread == std::this_thread::get_id()) return;
    w.settled.wait(lock, [&] { return w.pending.empty() && w.busy.empty(); });
}

}  // namespace plat::file
