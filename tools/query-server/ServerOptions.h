#pragma once
// Command-line options of the sample query server.
#include <optional>
#include <string>

namespace query_server {

struct ServerOptions {
    int port = 0;          // 0: any free port
    long long build = 31;  // build number announced by the update check
    std::string logPath;   // request log (JSON lines); empty: none
    std::string dataDir;   // where feedback is appended; empty: kept in memory only
    std::string datasetPath;
    double stallSeconds = 30;
    // How long a request may take to arrive whole, from its first byte.
    double requestSeconds = 10;
};

// Parses argv; on a bad or unknown flag returns nothing and puts the reason in *error.
std::optional<ServerOptions> parseOptions(int argc, char** argv, std::string* error);
std::string usageText();

}  // namespace query_server
