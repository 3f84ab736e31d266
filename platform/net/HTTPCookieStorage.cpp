/*
 * Reads and changes the process's cookies through curl's own jar. Each operation runs on the
 * network thread via HTTPEngine::withCookieHandle and blocks the caller until it is done. Reads
 * list the jar as Netscape cookie-file lines, and fromLine turns each one into an HTTPCookie.
 * Writes turn a cookie into such a line with toLine and feed it back through CURLOPT_COOKIELIST.
 * Lines that fail to parse are skipped when listing but put back unchanged when deleting.
 */
#include "platform/net/HTTPCookieStorage.h"

#include <curl/curl.h>

#include <sstream>

#include "platform/net/HTTPEngine.h"

namespace plat {
namespace {

// curl marks httpOnly cookies by putting this prefix on the domain field; fromLine strips it and
// toLine adds it back.
const std::string kHttpOnlyPrefix = "#HttpOnly_";

// curl lists its jar in the Netscape cookie-file format, one tab-separated line per cookie:
// domain, include-subdomains, path, secure, expires, name, value.
bool fromLine(const std::string& line, HTTPCookie& cookie) {
    std::vector<std::string> fields;
    std::stringstream in(line);
    std::string field;
    while (std::getline(in, field, '\t')) fields.push_back(field);
    // A cookie with an empty value ends its line with a tab, and getline yields no field after
    // that tab, so six fields mean an empty seventh.
    if (fields.size() == 6) fields.emplace_back();  // empty value
    if (fields.size() != 7) return false;
    std::string domain = fields[0];
    cookie.httpOnly = domain.rfind(kHttpOnlyPrefix, 0) == 0;
    if (cookie.httpOnly) domain = domain.substr(kHttpOnlyPrefix.size());
    if (!domain.empty() && domain.front() == '.') domain = domain.substr(1);
    cookie.domain = domain;
    cookie.includeSubdomains = fields[1] == "TRUE";
    cookie.path = fields[2].empty() ? "/" : fields[2];
    cookie.secure = fields[3] == "TRUE";
    // A field that is not a number parses as 0, which makes the cookie a session cookie.
    cookie.expires = std::strtoll(fields[4].c_str(), nullptr, 10);
    cookie.name = fields[5];
    cookie.value = fields[6];
    return true;
}

std::string toLine(const HTTPCookie& c) {
    // Example: an httpOnly cookie for "example.com" that includes subdomains gets the domain field
    // "#HttpOnly_.example.com", and fromLine reads that back to the same domain and flags.
    std::string domain = (c.httpOnly ? kHttpOnlyPrefix : std::string()) +
                         (c.includeSubdomains ? "." : "") + c.domain;
    return domain + "\t" + (c.includeSubdomains ? "TRUE" : "FALSE") + "\t" + c.path + "\t" +
           (c.secure ? "TRUE" : "FALSE") + "\t" + std::to_string(c.expires) + "\t" + c.name + "\t" +
           c.value;
}

std::vector<std::string> jarLines(CURL* handle) {
    std::vector<std::string> lines;
    curl_slist* list = nullptr;
    if (curl_easy_getinfo(handle, CURLINFO_COOKIELIST, &list) == CURLE_OK) {
        for (curl_slist* n = list; n; n = n->next) lines.emplace_back(n->data);
    }
    // The list from CURLINFO_COOKIELIST belongs to the caller, so it is freed here once copied
    // into strings.
    curl_slist_free_all(list);
    return lines;
}

}  // namespace

HTTPCookieStorage& HTTPCookieStorage::sharedHTTPCookieStorage() {
    static HTTPCookieStorage storage;
    return storage;
}

std::vector<HTTPCookie> HTTPCookieStorage::cookies() const {
    std::vector<HTTPCookie> out;
    HTTPEngine::shared().withCookieHandle([&](CURL* handle) {
        for (const auto& line : jarLines(handle)) {
            HTTPCookie cookie;
            if (fromLine(line, cookie)) out.push_back(std::move(cookie));
        }
    });
    return out;
}

std::vector<HTTPCookie> HTTPCookieStorage::cookiesForURL(const std::string& address) const {
    std::vector<HTTPCookie> out;
    for (auto& cookie : cookies()) {
        if (cookie.matchesURL(address)) out.push_back(std::move(cookie));
    }
    return out;
}

void HTTPCookieStorage::setCookie(const HTTPCookie& cookie) {
    const std::string line = toLine(cookie);
    HTTPEngine::shared().withCookieHandle(
        [&](CURL* handle) { curl_easy_setopt(handle, CURLOPT_COOKIELIST, line.c_str()); });
}

void HTTPCookieStorage::deleteCookie(const HTTPCookie& cookie) {
    // curl has no "remove one cookie": empty the jar and put every other cookie back, on the
    // network thread so no transfer sees the jar half-filled.
    HTTPEngine::shared().withCookieHandle([&](CURL* handle) {
        const auto lines = jarLines(handle);
        curl_easy_setopt(handle, CURLOPT_COOKIELIST, "ALL");
        for (const auto& line : lines) {
            HTTPCookie kept;
            if (fromLine(line, kept) && kept.sameIdentity(cookie)) continue;
            curl_easy_setopt(handle, CURLOPT_COOKIELIST, line.c_str());
        }
    });
}

void HTTPCookieStorage::deleteAllCookies() {
    HTTPEngine::shared().withCookieHandle(
        [](CURL* handle) { curl_easy_setopt(handle, CURLOPT_COOKIELIST, "ALL"); });
}

}  // namespace plat
