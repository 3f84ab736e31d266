/*
 * Appends one JSON entry per line to a file opened for appending; write() numbers and timestamps
 * each entry under a mutex, then, only if a file is open, redacts the line and flushes it at once.
 */
#include "tools/query-server/RequestLog.h"

#include <chrono>

#include "platform/core/Log.h"

namespace query_server {

RequestLog::RequestLog(const std::string& path) : path_(path) {
    if (!path_.empty()) file_ = std::fopen(path_.c_str(), "a");
}

RequestLog::~RequestLog() {
    if (file_) std::fclose(file_);
}

void RequestLog::write(nlohmann::json entry) {
    std::lock_guard<std::mutex> lock(mutex_);
    entry["seq"] = ++seq_;
    entry["time"] =
        std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
    // The sequence number still advances with no file open, so numbering does not depend on
    // whether a log is kept.
    if (!file_) return;
    const std::string line =
        plat::log::redact(entry.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
    std::fputs(line.c_str(), file_);
    std::fputc('\n', file_);
    std::fflush(file_);
}

}  // namespace query_server
