#pragma once
// A small HTTP client for the sample server's own tests (cpp-httplib), independent of the app's.
#include <httplib.h>

#include <nlohmann/json.hpp>
#include <string>

namespace query_server_test {

// "a b&c" -> "a%20b%26c": every byte but unreserved characters is escaped.
std::string formEscape(const std::string& text);
std::string formBody(const std::initializer_list<std::pair<std::string, std::string>>& params);

struct Reply {
    bool ok = false;  // a response arrived
    int status = 0;
    std::string contentType;
    std::string body;
    nlohmann::json json() const;  // discarded value when the body is not JSON
};

Reply post(int port, const std::string& path, const std::string& formBody,
           double timeoutSeconds = 10);
// A POST with a body of the given content type.
Reply postWithType(int port, const std::string& path, const std::string& body,
                   const std::string& contentType, double timeoutSeconds = 10);
Reply get(int port, const std::string& pathAndQuery, double timeoutSeconds = 10);
// GET of an absolute "http://127.0.0.1:PORT/..." address.
Reply getURL(const std::string& url);

// AES-128-CBC, PKCS#7, lower-case hexadecimal: what the app sends as "requestdata".
std::string encipherHex(const std::string& plain, const std::string& key, const std::string& iv);

}  // namespace query_server_test
