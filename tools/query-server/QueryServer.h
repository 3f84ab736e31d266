#pragma once
// The sample query server: the routes of the adapter list, the pages, pictures and geo services,
// on cpp-httplib, bound to 127.0.0.1 only.
#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "tools/query-server/RequestLog.h"
#include "tools/query-server/SampleData.h"
#include "tools/query-server/ServerOptions.h"

namespace httplib {
class Server;
struct Request;
struct Response;
}  // namespace httplib

namespace query_server {

class GuardedServer;

class QueryServer {
  public:
    // adapterPaths: the "PathPattern" of each adapter entry, in list order (at least 6).
    QueryServer(ServerOptions options, std::unique_ptr<SampleData> data,
                std::vector<std::string> adapterPaths, std::string codeKey, std::string codeIV,
                std::string storeURL);
    ~QueryServer();

    // Binds 127.0.0.1 on the options' port (0: any free one); the bound port, or -1.
    int bind();
    // Serves until stop(); false when serving could not start.
    bool run();
    // Safe from any thread.
    void stop();

    std::string baseURL() const;

  private:
    void installRoutes();
    void logRequest(const httplib::Request& req, nlohmann::json extra);
    void sendAnswer(const Answer& answer, httplib::Response& res);
    void handleTips(const std::string& which, const httplib::Request& req, httplib::Response& res);
    void handleDrugQuery(const httplib::Request& req, httplib::Response& res);
    void handleFlow(const httplib::Request& req, httplib::Response& res);
    void handleFeedback(const httplib::Request& req, httplib::Response& res);
    void handleUpdate(const httplib::Request& req, httplib::Response& res);
    void handleBarcodeService(const httplib::Request& req, httplib::Response& res);
    void handleFormUpload(const httplib::Request& req, httplib::Response& res);
    void handleFileUpload(const httplib::Request& req, httplib::Response& res);
    // Reads the plain JSON "requestdata" of feedback and the update check into the log entry.
    nlohmann::json plainRequestData(const std::map<std::string, std::string>& form,
                                    nlohmann::json& entry);

    ServerOptions options_;
    std::unique_ptr<SampleData> data_;
    std::vector<std::string> adapterPaths_;
    std::string codeKey_;
    std::string codeIV_;
    std::string storeURL_;
    std::map<std::string, std::string> pictures_;
    RequestLog log_;
    std::unique_ptr<GuardedServer> server_;
    int port_ = -1;
    std::atomic<bool> stopping_{false};

    std::mutex feedbackMutex_;
    std::vector<nlohmann::json> feedback_;
};

}  // namespace query_server
