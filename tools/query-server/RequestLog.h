#pragma once
// The request log that tests read: one JSON object per line, flushed as soon as it is written.
// The settings' secret values never reach it (they are masked as the app's own log masks them).
#include <cstdio>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>

namespace query_server {

class RequestLog {
  public:
    // An empty path keeps no log.
    explicit RequestLog(const std::string& path);
    ~RequestLog();
    RequestLog(const RequestLog&) = delete;
    RequestLog& operator=(const RequestLog&) = delete;

    bool ok() const { return path_.empty() || file_ != nullptr; }
    // Whether entries are written anywhere (a server started without --log keeps none).
    bool keeps() const { return file_ != nullptr; }

    // Adds "seq" and "time" and writes the entry.
    void write(nlohmann::json entry);

  private:
    std::string path_;
    std::FILE* file_ = nullptr;
    std::mutex mutex_;
    long long seq_ = 0;
};

}  // namespace query_server
