#pragma once
// One cookie of the shared cookie store.
#include <cstdint>
#include <string>

namespace plat {

struct HTTPCookie {
    std::string name;
    std::string value;
    std::string domain;  // host name, without a leading "."
    std::string path = "/";
    bool includeSubdomains = false;  // set by a "Domain=" attribute: sub-hosts receive it too
    bool secure = false;             // https only
    bool httpOnly = false;
    std::int64_t expires = 0;  // seconds since 1970; 0 = ends with the session

    // Whether a request to this address would carry the cookie.
    bool matchesURL(const std::string& address) const;
    bool sameIdentity(const HTTPCookie& other) const {
        return name == other.name && domain == other.domain && path == other.path;
    }
};

}  // namespace plat
