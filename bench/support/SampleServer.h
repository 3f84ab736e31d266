#pragma once
// The sample query server for the loopback benchmarks, started once per process on a free port
// of 127.0.0.1 (TARVIO_QUERY_SERVER_BIN names another binary) and killed at exit, with a
// temporary folder for its output and the app's data.
#include <sys/types.h>

#include <string>

namespace bench {

class SampleServer {
  public:
    SampleServer();
    ~SampleServer();
    SampleServer(const SampleServer&) = delete;
    SampleServer& operator=(const SampleServer&) = delete;

    bool ok() const { return port_ > 0; }
    std::string baseURL() const { return "http://127.0.0.1:" + std::to_string(port_); }
    const std::string& folder() const { return folder_; }

  private:
    pid_t pid_ = -1;
    int port_ = 0;
    std::string folder_;
};

// The process's server (started on first use).
SampleServer& server();

// Points the app at the server: data folder under the server's folder, the server's base URL in
// the settings, the record store opened and DataManager on a NetHttpClient for it. False (with
// the reason in *error) when the server did not start or the store did not open.
bool useSampleServer(std::string* error);

}  // namespace bench
