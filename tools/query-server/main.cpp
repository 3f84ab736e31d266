// tarvio-query-server: the sample query server that the app, its tests and demos talk to.
#include <pthread.h>
#include <signal.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <thread>

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Settings.h"
#include "tools/query-server/QueryServer.h"

using query_server::QueryServer;

namespace {

std::vector<std::string> readAdapterPaths(std::string* error) {
    std::vector<std::string> paths;
    auto list = plat::Bundle::main().propertyList("NetAdapterList");
    if (!list || !list->is_array()) {
        *error = "the bundle has no readable NetAdapterList.plist";
        return paths;
    }
    for (const auto& entry : *list) {
        const auto it = entry.find("PathPattern");
        paths.push_back(it != entry.end() && it->is_string() ? it->get<std::string>() : "");
    }
    // A shorter list still serves the entries it has (the app then finds no entry for the rest).
    if (paths.size() < 6)
        std::cerr << "tarvio-query-server: NetAdapterList.plist has only " << paths.size()
                  << " entries\n";
    return paths;
}

}  // namespace

int main(int argc, char** argv) {
    std::string error;
    auto options = query_server::parseOptions(argc, argv, &error);
    if (!options) {
        if (!error.empty()) std::cerr << "tarvio-query-server: " << error << "\n";
        std::cerr << query_server::usageText();
        return error.empty() ? 0 : 2;
    }

    auto paths = readAdapterPaths(&error);
    if (!error.empty()) {
        std::cerr << "tarvio-query-server: " << error << "\n";
        return 1;
    }
    auto data = query_server::SampleData::load(options->datasetPath, &error);
    if (!data) {
        std::cerr << "tarvio-query-server: " << error << "\n";
        return 1;
    }

    auto& settings = plat::Settings::shared();
    const std::string key = settings.value(plat::setting::kCodeQueryKey);
    const std::string iv = settings.value(plat::setting::kCodeQueryIV);
    // Read so that they are registered as secrets and masked in the request log (the analytics
    // key travels in every User-Agent header).
    settings.value(plat::setting::kAnalyticsAppKey);
    settings.value(plat::setting::kMapServicesKey);
    if (key.empty() || iv.empty()) {
        std::cerr << "tarvio-query-server: the code-query key or vector is not configured\n";
        return 1;
    }
    const std::string storeURL = "itms-apps://" + settings.value(plat::setting::kStoreHost) +
                                 "/app/id" + settings.value(plat::setting::kStoreAppId);

    // Stop on SIGINT/SIGTERM from a thread of its own: the server's threads never see them.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    signal(SIGPIPE, SIG_IGN);

    QueryServer server(*options, std::move(data), std::move(paths), key, iv, storeURL);
    const int port = server.bind();
    if (port <= 0) {
        std::cerr << "tarvio-query-server: cannot listen on 127.0.0.1:" << options->port << "\n";
        return 1;
    }

    std::thread([&server, stopSignals] {
        int sig = 0;
        sigwait(&stopSignals, &sig);
        // Stopping waits for idle keep-alive connections (seconds); every log line and stored
        // feedback is already on disk, so a short grace period is all that is owed.
        std::thread([&server] { server.stop(); }).detach();
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        std::fflush(nullptr);
        std::_Exit(0);
    }).detach();

    std::printf("listening on 127.0.0.1:%d\n", port);
    std::fflush(stdout);
    const bool ok = server.run();
    return ok ? 0 : 1;
}
