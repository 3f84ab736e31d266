#pragma once
// Writes requests: method, address, the writer's headers, its time-out, and the parameters as a
// form body (POST) or a query (GET).
#include <nlohmann/json.hpp>
#include <string>

#include "platform/net/HTTPTypes.h"

namespace plat {

class HTTPRequestSerializer {
  public:
    // Headers "Accept-Language" and "User-Agent" start out as the app's; the time-out comes from
    // the setting HTTPTimeoutSeconds (20 seconds when unset).
    HTTPRequestSerializer();
    virtual ~HTTPRequestSerializer() = default;

    // An empty value removes the header.
    void setValueForHTTPHeaderField(const std::string& value, const std::string& field);
    std::string valueForHTTPHeaderField(const std::string& field) const;
    const HTTPHeaders& HTTPRequestHeaders() const { return headers_; }

    double timeoutInterval() const { return timeoutInterval_; }
    void setTimeoutInterval(double seconds) { timeoutInterval_ = seconds; }

    // parameters: a JSON object, or null for none. GET and HEAD put them in the query; other
    // methods send them as an "application/x-www-form-urlencoded; charset=utf-8" body (unless a
    // Content-Type header is set already).
    virtual HTTPRequest requestWithMethod(const std::string& method, const std::string& address,
                                          const nlohmann::json& parameters) const;

    static double defaultTimeoutInterval();

  private:
    HTTPHeaders headers_;
    double timeoutInterval_;
};

}  // namespace plat
