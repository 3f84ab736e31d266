/*
 * Starts the sample server as a child process, once, through the function-local static in
 * server(). It reads the port from the child's output file, and the destructor kills and reaps the
 * child. useSampleServer then points the app's settings, record store and DataManager at that
 * server.
 */
#include "bench/support/SampleServer.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <thread>

#include "net/DataManager.h"
#include "net/NetHttpClient.h"
#include "platform/data/RecordStore.h"
#include "platform/foundation/Settings.h"

namespace fs = std::filesystem;

namespace bench {

SampleServer::SampleServer() {
    std::string tmpl = (fs::temp_directory_path() / "tarvio-bench-XXXXXX").string();
    folder_ = mkdtemp(tmpl.data()) ? tmpl : "/tmp";
    const std::string out = folder_ + "/server.out";
    const char* env = std::getenv("TARVIO_QUERY_SERVER_BIN");
#ifdef TARVIO_QUERY_SERVER_BIN
    // A non-empty environment variable takes precedence over the compile-time path.
    const std::string binary = env && *env ? env : TARVIO_QUERY_SERVER_BIN;
#else
    const std::string binary = env && *env ? env : "tarvio-query-server";
#endif
    pid_ = fork();
    if (pid_ == 0) {
        freopen(out.c_str(), "w", stdout);
        freopen((folder_ + "/server.err").c_str(), "w", stderr);
        // Port 0 lets the server choose a free port, which it then prints.
        execl(binary.c_str(), binary.c_str(), "--port", "0", static_cast<char*>(nullptr));
        // Reached only if execl fails; _exit keeps the parent's atexit handlers and static
        // destructors from running in the child.
        _exit(127);
    }
    // The server prints "listening on 127.0.0.1:<port>" once it accepts connections.
    for (int i = 0; i < 500 && port_ == 0; ++i) {
        std::ifstream in(out);
        std::string word, address;
        // The first two words are skipped and the port is the text after the colon. If nothing can
        // be read after 500 tries 10 ms apart, about 5 s, port_ stays 0 and ok() is false.
        if (in >> word >> word >> address) {
            port_ = std::atoi(address.substr(address.find(':') + 1).c_str());
        } else {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
}

SampleServer::~SampleServer() {
    if (pid_ > 0) {
        // SIGKILL cannot be caught; waitpid then reaps the child so that no zombie remains.
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    std::error_code ec;
    fs::remove_all(folder_, ec);
}

SampleServer& server() {
    static SampleServer s;
    return s;
}

bool useSampleServer(std::string* error) {
    if (!server().ok()) {
        *error = "the sample server did not start";
        return false;
    }
    // The data folder and base URL are set before the store is set up and the client is made, so
    // both go to this server.
    plat::Settings::shared().setAppDataDir(server().folder() + "/data");
    plat::Settings::shared().set(plat::setting::kServerBaseURL, server().baseURL());
    if (!plat::RecordStore::setupWithStoreNamed("MyDatabase.sqlite", error)) return false;
    DataManager::sharedManager().setHttpClient(std::make_shared<NetHttpClient>(server().baseURL()));
    return true;
}

}  // namespace bench
