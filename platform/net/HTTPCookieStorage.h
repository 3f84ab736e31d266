#pragma once
// The process's one cookie store. It is the jar that every transfer reads and writes, so a
// cookie deleted here is no longer sent, and a cookie a server sets shows up here.
#include <string>
#include <vector>

#include "platform/net/HTTPCookie.h"

namespace plat {

class HTTPCookieStorage {
  public:
    static HTTPCookieStorage& sharedHTTPCookieStorage();

    std::vector<HTTPCookie> cookies() const;
    // The cookies a request to the address would carry (host, path and scheme checked; as
    // cookies do, the port is not part of the match).
    std::vector<HTTPCookie> cookiesForURL(const std::string& address) const;
    // Adds the cookie, replacing one of the same name, domain and path.
    void setCookie(const HTTPCookie& cookie);
    void deleteCookie(const HTTPCookie& cookie);
    void deleteAllCookies();

  private:
    HTTPCookieStorage() = default;
};

}  // namespace plat
