#pragma once
// Test hooks that make the sample server fail on purpose, so the app's failure messages can be
// seen and tested. A test points a base address (the server address, the place search's) at one
// of these prefixes, and every path below it answers the same way:
//   /sample/status/<4xx|5xx>/...   that HTTP status, with a JSON body {"retCode":N,...}
//   /sample/refuse/...             HTTP 200, {"retCode":1,"retMessage":"服务暂时不可用"}
//   /sample/empty/geo/around       a place search that found nothing
#include <functional>

namespace httplib {
class Server;
struct Request;
}  // namespace httplib

namespace query_server {

// log: writes the request to the server's request log.
void installFailureRoutes(httplib::Server& server,
                          const std::function<void(const httplib::Request&)>& log);

}  // namespace query_server
