/*
 * Turns the command line into ServerOptions. Each flag except --help takes the next argument as
 * its value; numbers must be whole integers within a range, and a later repeat of a flag overrides
 * an earlier one. The dataset path defaults to an installed copy next to the program when one
 * exists, and otherwise to the compiled-in or source-tree path.
 */
#include "tools/query-server/ServerOptions.h"

#include <charconv>
#include <cstdlib>
#include <filesystem>

namespace query_server {
namespace {

// The whole text must be a base-10 integer in [lo, hi]: "80x", " 80", "+80" and out-of-range
// values such as 70000 for a port, or overflow past long long, all give false.
bool parseInt(const std::string& text, long long lo, long long hi, long long* out) {
    long long v = 0;
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || ptr != text.data() + text.size() || v < lo || v > hi) return false;
    *out = v;
    return true;
}

// The sample drugs: an installed server's own copy (TARVIO_QUERY_SERVER_INSTALLED_DATA relative
// to the folder of the running program, bin/../share/tarvio-query-server), else the source
// tree's.
std::string defaultDataset() {
#ifdef TARVIO_QUERY_SERVER_INSTALLED_DATA
    // Reading /proc/self/exe only works on Linux; any error is left in ec, and the code falls back
    // to the compiled-in path below.
    std::error_code ec;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec && !exe.empty()) {
        // lexically_normal folds the ".." of the relative path, so the path checked is the plain
        // share folder.
        const auto installed =
            (exe.parent_path() / TARVIO_QUERY_SERVER_INSTALLED_DATA / "drugs.json")
                .lexically_normal();
        if (std::filesystem::is_regular_file(installed, ec)) return installed.string();
    }
#endif
#ifdef TARVIO_QUERY_SERVER_DATA
    return std::string(TARVIO_QUERY_SERVER_DATA) + "/drugs.json";
#else
    return "tools/query-server/data/drugs.json";
#endif
}

}  // namespace

std::string usageText() {
    return "usage: tarvio-query-server [--port N] [--build N] [--log FILE] [--data DIR]\n"
           "                           [--dataset FILE] [--stall-seconds N]\n"
           "                           [--request-seconds N]\n"
           "Listens on 127.0.0.1 only; --port 0 takes any free port. The first line on standard\n"
           "output is \"listening on 127.0.0.1:PORT\". The app asks it when started with\n"
           "TARVIO_SERVER=http://127.0.0.1:PORT.\n";
}

std::optional<ServerOptions> parseOptions(int argc, char** argv, std::string* error) {
    ServerOptions o;
    // Set before the loop, so --dataset can replace it.
    o.datasetPath = defaultDataset();
    for (int i = 1; i < argc; ++i) {
        const std::string flag = argv[i];
        // An empty *error marks a help request rather than a bad flag.
        if (flag == "--help" || flag == "-h") {
            *error = "";
            return std::nullopt;
        }
        // The value check comes before the flag is recognised, so an unknown flag given last is
        // reported as a missing value.
        if (i + 1 >= argc) {
            *error = "missing value for " + flag;
            return std::nullopt;
        }
        const std::string value = argv[++i];
        long long n = 0;
        if (flag == "--port") {
            if (!parseInt(value, 0, 65535, &n)) {
                *error = "bad port: " + value;
                return std::nullopt;
            }
            o.port = static_cast<int>(n);
        } else if (flag == "--build") {
            // Build numbers may be negative, within plus or minus 2^62.
            if (!parseInt(value, -(1LL << 62), 1LL << 62, &n)) {
                *error = "bad build number: " + value;
                return std::nullopt;
            }
            o.build = n;
        } else if (flag == "--stall-seconds") {
            if (!parseInt(value, 0, 3600, &n)) {
                *error = "bad stall seconds: " + value;
                return std::nullopt;
            }
            o.stallSeconds = static_cast<double>(n);
        } else if (flag == "--request-seconds") {
            // Unlike the stall time, zero is refused, so a request always gets at least one second
            // to arrive.
            if (!parseInt(value, 1, 3600, &n)) {
                *error = "bad request seconds: " + value;
                return std::nullopt;
            }
            o.requestSeconds = static_cast<double>(n);
        } else if (flag == "--log") {
            o.logPath = value;
        } else if (flag == "--data") {
            o.dataDir = value;
        } else if (flag == "--dataset") {
            o.datasetPath = value;
        } else {
            *error = "unknown flag: " + flag;
            return std::nullopt;
        }
    }
    return o;
}

}  // namespace query_server
