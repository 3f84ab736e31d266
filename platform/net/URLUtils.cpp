#include "platform/net/URLUtils.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <memory>

namespace plat::url {
namespace {

struct UrlDeleter {
    void operator()(CURLU* u) const { curl_url_cleanup(u); }
};
using UrlHandle = std::unique_ptr<CURLU, UrlDeleter>;

std::string part(CURLU* u, CURLUPart which, unsigned flags = 0) {
    char* value = nullptr;
    if (curl_url_get(u, which, &value, flags) != CURLUE_OK || !value) return {};
    std::string text(value);
    curl_free(value);
    return text;
}

std::string lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

void encodeInto(std::string& out, const std::string& key, const nlohmann::json& value) {
    auto pair = [&out](const std::string& k, const std::string* v) {
        if (!out.empty()) out += '&';
        out += percentEncode(k);
        if (v) {
            out += '=';
            out += percentEncode(*v);
        }
    };
    if (value.is_null()) {
        pair(key, nullptr);
    } else if (value.is_string()) {
        const auto& text = value.get_ref<const std::string&>();
        pair(key, &text);
    } else if (value.is_array()) {
        for (const auto& element : value) encodeInto(out, key + "[]", element);
    } else if (value.is_object()) {
        for (const auto& [k, v] : value.items()) encodeInto(out, key + "[" + k + "]", v);
    } else {
        const std::string text = value.dump();
        pair(key, &text);
    }
}

}  // namespace

std::optional<Components> parse(const std::string& address) {
    UrlHandle u(curl_url());
    if (!u || curl_url_set(u.get(), CURLUPART_URL, address.c_str(), 0) != CURLUE_OK) {
        return std::nullopt;
    }
    Components c;
    c.scheme = lower(part(u.get(), CURLUPART_SCHEME));
    if (!isWebScheme(c.scheme)) return std::nullopt;
    c.host = lower(part(u.get(), CURLUPART_HOST));
    if (c.host.size() > 2 && c.host.front() == '[' && c.host.back() == ']') {
        c.host = c.host.substr(1, c.host.size() - 2);
    }
    const std::string port = part(u.get(), CURLUPART_PORT, CURLU_DEFAULT_PORT);
    c.port = port.empty() ? 0 : std::strtol(port.c_str(), nullptr, 10);
    c.path = part(u.get(), CURLUPART_PATH);
    if (c.path.empty()) c.path.push_back('/');
    c.query = part(u.get(), CURLUPART_QUERY);
    return c;
}

bool isWebScheme(const std::string& scheme) {
    return scheme == "http" || scheme == "https";
}

bool isWebAddress(const std::string& address) {
    const auto parts = parse(address);
    return parts && !parts->host.empty();
}

std::optional<std::string> resolve(const std::string& base, const std::string& reference) {
    UrlHandle u(curl_url());
    if (!u || curl_url_set(u.get(), CURLUPART_URL, base.c_str(), 0) != CURLUE_OK) {
        return std::nullopt;
    }
    // With a base already set, curl resolves a relative reference the RFC 3986 way.
    if (curl_url_set(u.get(), CURLUPART_URL, reference.c_str(), 0) != CURLUE_OK) {
        return std::nullopt;
    }
    std::string out = part(u.get(), CURLUPART_URL);
    if (out.empty()) return std::nullopt;
    return out;
}

std::string percentEncode(const std::string& text) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size() * 3);
    for (unsigned char c : text) {
        if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

std::string percentDecode(const std::string& text) {
    auto value = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size()) {
            int hi = value(text[i + 1]), lo = value(text[i + 2]);
            if (hi >= 0 && lo >= 0) {
                out += static_cast<char>(hi * 16 + lo);
                i += 2;
                continue;
            }
        }
        out += text[i] == '+' ? ' ' : text[i];
    }
    return out;
}

std::string formEncode(const nlohmann::json& parameters) {
    std::string out;
    if (!parameters.is_object()) return out;
    for (const auto& [key, value] : parameters.items()) encodeInto(out, key, value);
    return out;
}

}  // namespace plat::url
