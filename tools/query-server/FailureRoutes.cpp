/*
 * Registers three families of canned failure replies on the HTTP server, each for both GET and
 * POST. Every handler first passes the request to the shared log callback, then writes a JSON
 * body. The status routes take their HTTP code from the path. The refuse route returns retCode 1
 * with HTTP 200. The empty route returns a place search with no results.
 */
#include "tools/query-server/FailureRoutes.h"

#include <httplib.h>

#include <nlohmann/json.hpp>
#include <string>

#include "tools/query-server/SampleData.h"

namespace query_server {

using nlohmann::json;

void installFailureRoutes(httplib::Server& server,
                          const std::function<void(const httplib::Request&)>& log) {
    using Req = const httplib::Request&;
    using Res = httplib::Response&;

    auto status = [log](Req q, Res r) {
        log(q);
        // The capture group only admits [45] followed by two digits, so stoi always gets a
        // three-digit number from 400 to 599.
        const int code = std::stoi(q.matches[1].str());
        // Codes of 500 and above get the server-error message; 4xx codes get the invalid-request
        // message.
        const char* message = code >= 500 ? "服务器内部错误" : "请求无效";
        r.status = code;
        r.set_content(json{{"retCode", code}, {"retMessage", message}}.dump(), kJsonType);
    };
    // The optional trailing group lets any path below the prefix match, e.g.
    // /sample/status/503/geo/around.
    const char* statusPattern = R"(/sample/status/([45][0-9][0-9])(/.*)?)";
    server.Get(statusPattern, status);
    server.Post(statusPattern, status);

    auto refuse = [log](Req q, Res r) {
        log(q);
        r.set_content(json{{"retCode", 1}, {"retMessage", "服务暂时不可用"}}.dump(), kJsonType);
    };
    const char* refusePattern = R"(/sample/refuse(/.*)?)";
    server.Get(refusePattern, refuse);
    server.Post(refusePattern, refuse);

    auto nothingAround = [log](Req q, Res r) {
        log(q);
        // Same fields as a real searchAround reply, but with count 0 and an empty pois array.
        const json answer = {{"retCode", 0}, {"retMessage", ""}, {"count", 0},
                             {"page", 1},    {"pageSize", 20},   {"pois", json::array()}};
        r.set_content(answer.dump(), kJsonType);
    };
    server.Get("/sample/empty/geo/around", nothingAround);
    server.Post("/sample/empty/geo/around", nothingAround);
}

}  // namespace query_server
