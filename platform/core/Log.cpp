/*
 * Keeps one process-wide logging state behind a single mutex: a debug switch seeded from
 * TARVIO_DEBUG, a set of texts to mask, and an optional sink. Every public call takes that lock.
 * write masks each line with redactLocked while still holding it, then passes the line to the sink
 * if one is set, or else prints it to standard error with a level tag. The lazy debug overload
 * checks under the lock whether a line would go anywhere before building it, and only then calls
 * write.
 */
#include "platform/core/Log.h"

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <set>

namespace plat::log {
namespace {
std::mutex g_mutex;
// Function-local statics are built on first use, whatever order other globals are initialised in.
std::set<std::string>& secrets() {
    static std::set<std::string> s;
    return s;
}
std::function<void(Level, const std::string&)>& sink() {
    static std::function<void(Level, const std::string&)> s;
    return s;
}
bool& debugFlag() {
    // Read once, on first use: any value except empty or "0" turns debug on, so "1" or "yes"
    // enable it. A later setDebugEnabled overrides it.
    static bool flag = [] {
        const char* v = std::getenv("TARVIO_DEBUG");
        return v && *v && std::string(v) != "0";
    }();
    return flag;
}
}  // namespace

void setDebugEnabled(bool enabled) {
    std::lock_guard<std::mutex> lock(g_mutex);
    debugFlag() = enabled;
}

bool debugEnabled() {
    std::lock_guard<std::mutex> lock(g_mutex);
    return debugFlag();
}

void addSecret(const std::string& secret) {
    // A very short secret such as "ab" would mask that pair of letters in every line, so such
    // texts are dropped here, before taking the lock.
    if (secret.size() < 4) return;
    std::lock_guard<std::mutex> lock(g_mutex);
    secrets().insert(secret);
}

// Caller holds g_mutex. Each secret is replaced wherever it occurs, and the search resumes past
// the inserted mask, so "xabcdabcd" with secret "abcd" becomes "x********". Secrets are applied in
// set order, so later ones are searched in text already masked by earlier ones.
static std::string redactLocked(std::string message) {
    for (const auto& s : secrets()) {
        std::string::size_type pos = 0;
        while ((pos = message.find(s, pos)) != std::string::npos) {
            message.replace(pos, s.size(), "****");
            pos += 4;
        }
    }
    return message;
}

std::string redact(std::string message) {
    std::lock_guard<std::mutex> lock(g_mutex);
    return redactLocked(std::move(message));
}

void write(Level level, std::string_view message) {
    std::lock_guard<std::mutex> lock(g_mutex);
    // A debug line nobody reads is dropped before it is masked.
    if (!sink() && level == Level::Debug && !debugFlag()) return;
    std::string line = redactLocked(std::string(message));
    if (sink()) {
        sink()(level, line);
        return;
    }
    const char* tag = level == Level::Error ? "error" : level == Level::Info ? "info" : "debug";
    std::fprintf(stderr, "[tarvio %s] %s\n", tag, line.c_str());
}

void debug(std::string_view message) {
    write(Level::Debug, message);
}

void debug(const std::function<std::string()>& makeLine) {
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        // Same test as write's early return for Debug, so makeLine never runs for a line that
        // would be dropped. The lock is released before makeLine runs, so makeLine may log itself.
        if (!sink() && !debugFlag()) return;
    }
    if (makeLine) write(Level::Debug, makeLine());
}
void info(std::string_view message) {
    write(Level::Info, message);
}
void error(std::string_view message) {
    write(Level::Error, message);
}

void setSink(std::function<void(Level, const std::string&)> s) {
    std::lock_guard<std::mutex> lock(g_mutex);
    sink() = std::move(s);
}

}  // namespace plat::log
