/*
 * Decides whether a request to a URL would carry this cookie. The URL must parse, the cookie must
 * not have expired, a secure cookie needs https, and both host and path must match.
 */
#include "platform/net/HTTPCookie.h"

#include "platform/core/Clock.h"
#include "platform/net/URLUtils.h"

namespace plat {

bool HTTPCookie::matchesURL(const std::string& address) const {
    auto parts = url::parse(address);
    if (!parts) return false;
    if (expires != 0 && static_cast<double>(expires) <= Clock::now()) return false;
    if (secure && parts->scheme != "https") return false;
    const std::string& host = parts->host;
    bool hostOk = host == domain;
    // Subdomain match: with domain "example.com", host "api.example.com" passes because the suffix
    // matches and a dot comes before it, while "badexample.com" fails on that dot.
    if (!hostOk && includeSubdomains && host.size() > domain.size()) {
        hostOk = host.compare(host.size() - domain.size(), domain.size(), domain) == 0 &&
                 host[host.size() - domain.size() - 1] == '.';
    }
    if (!hostOk) return false;
    // Path match: equal, or a prefix that ends at a "/".
    const std::string& p = parts->path;
    if (p == path) return true;
    if (p.compare(0, path.size(), path) != 0) return false;
    return path.back() == '/' || (p.size() > path.size() && p[path.size()] == '/');
}

}  // namespace plat
