/*
 * Builds HTTPRequest values from a method, an address and JSON parameters. Each request is stamped
 * with the serializer's headers and time-out as they stand at that call. The constructor fills
 * default language and User-Agent headers, and the setters edit that set. requestWithMethod copies
 * the set, so later edits leave requests already built unchanged.
 */
#include "platform/net/HTTPRequestSerializer.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Settings.h"
#include "platform/net/URLUtils.h"

namespace plat {

double HTTPRequestSerializer::defaultTimeoutInterval() {
    const double seconds = Settings::shared().number(setting::kHTTPTimeoutSeconds, 20);
    // A zero or negative value would mean "wait forever"; no screen may wait forever.
    return seconds > 0 ? seconds : 20;
}

HTTPRequestSerializer::HTTPRequestSerializer() : timeoutInterval_(defaultTimeoutInterval()) {
    headers_["Accept-Language"] = "zh-Hans-CN;q=1, en;q=0.9";
    std::string name = Bundle::main().infoValue("CFBundleName");
    std::string version = Bundle::main().infoValue("CFBundleShortVersionString");
    // Example: bundle name "Notes" and version "2.1" give "Notes/2.1". An empty name takes a fixed
    // fallback name, and an empty version still leaves the trailing slash.
    headers_["User-Agent"] = (name.empty() ? "Tarvio" : name) + "/" + version;
}

void HTTPRequestSerializer::setValueForHTTPHeaderField(const std::string& value,
                                                       const std::string& field) {
    if (value.empty()) {
        headers_.erase(field);
    } else {
        headers_[field] = value;
    }
}

std::string HTTPRequestSerializer::valueForHTTPHeaderField(const std::string& field) const {
    auto it = headers_.find(field);
    return it == headers_.end() ? std::string() : it->second;
}

HTTPRequest HTTPRequestSerializer::requestWithMethod(const std::string& method,
                                                     const std::string& address,
                                                     const nlohmann::json& parameters) const {
    HTTPRequest request;
    request.method = method;
    request.url = address;
    request.headers = headers_;
    request.timeoutInterval = timeoutInterval_;
    const std::string form = url::formEncode(parameters);
    if (method == "GET" || method == "HEAD") {
        if (!form.empty()) {
            request.url += (address.find('?') == std::string::npos ? "?" : "&") + form;
        }
    } else if (parameters.is_object()) {
        if (request.headers.find("Content-Type") == request.headers.end()) {
            request.headers["Content-Type"] = "application/x-www-form-urlencoded; charset=utf-8";
        }
        request.body = form;
    }
    return request;
}

}  // namespace plat
