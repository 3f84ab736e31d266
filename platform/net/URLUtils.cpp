/*
 * Address helpers built on libcurl's URL API and ICU's IDNA. webAddress checks an address from
 * outside by hand (scheme, authority, host and port), rebuilds it with unsafe bytes
 * percent-encoded, and then confirms through parse that curl finds a host in the result. parse and
 * resolve both work on a curl URL handle that UrlHandle frees. The form encoder walks a JSON
 * object recursively, turning nested arrays and objects into bracketed keys whose pairs are
 * percent-encoded and joined by "&".
 */
#include "platform/net/URLUtils.h"

#include <curl/curl.h>
#include <unicode/uidna.h>

#include <algorithm>
#include <cctype>
#include <memory>

namespace plat::url {
namespace {

struct UrlDeleter {
    void operator()(CURLU* u) const { curl_url_cleanup(u); }
};
using UrlHandle = std::unique_ptr<CURLU, UrlDeleter>;

// Both a failed call and a missing part give the empty text, so callers cannot tell them apart.
// Curl's copy is freed once it has been copied.
std::string part(CURLU* u, CURLUPart which, unsigned flags = 0) {
    char* value = nullptr;
    if (curl_url_get(u, which, &value, flags) != CURLUE_OK || !value) return {};
    std::string text(value);
    curl_free(value);
    return text;
}

// Bytes go through as unsigned char so values above 0x7F stay valid arguments to tolower.
std::string lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

// Recursion appends one pair per leaf, extending the key at each level. For example, key a with
// value {"b":[1,true]} gives a%5Bb%5D%5B%5D=1&a%5Bb%5D%5B%5D=true.
void encodeInto(std::string& out, const std::string& key, const nlohmann::json& value) {
    auto pair = [&out](const std::string& k, const std::string* v) {
        // "&" goes only between pairs, so the body never starts with one. An empty array or object
        // adds nothing.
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

bool isHex(char c) {
    return std::isxdigit(static_cast<unsigned char>(c)) != 0;
}

// A host name in its ASCII form: ASCII names as they are (lower-case), others through IDNA's
// UTS #46 processing. Nothing when the name cannot be one.
std::optional<std::string> asciiHost(const std::string& host) {
    if (host.empty()) return std::nullopt;
    const bool ascii = std::all_of(host.begin(), host.end(),
                                   [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    std::string name = host;
    // Only names with a byte of 0x80 or above go through IDNA; ASCII names, including
    // already-converted labels, are only lower-cased and checked below.
    if (!ascii) {
        UErrorCode status = U_ZERO_ERROR;
        UIDNA* idna = uidna_openUTS46(UIDNA_NONTRANSITIONAL_TO_ASCII | UIDNA_CHECK_BIDI |
                                          UIDNA_CHECK_CONTEXTJ | UIDNA_USE_STD3_RULES,
                                      &status);
        if (U_FAILURE(status)) return std::nullopt;
        UIDNAInfo info = UIDNA_INFO_INITIALIZER;
        // The result must fit in 256 bytes; a result that fills the buffer or more is refused
        // rather than cut short.
        char out[256];
        const int32_t n = uidna_nameToASCII_UTF8(
            idna, host.data(), static_cast<int32_t>(host.size()), out, sizeof out, &info, &status);
        // The IDNA object is closed before the checks, so it is released on every outcome.
        uidna_close(idna);
        // Any IDNA error bit refuses the name, even when the status reports success.
        if (U_FAILURE(status) || info.errors != 0 || n <= 0 ||
            n >= static_cast<int32_t>(sizeof out))
            return std::nullopt;
        name.assign(out, static_cast<std::size_t>(n));
    }
    name = lower(name);
    // ASCII input and IDNA output alike must be letters, digits, "-", "_" or ".".
    for (char c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '_' && c != '.')
            return std::nullopt;
    // A name made only of dots, such as "..", is refused.
    if (name.find_first_not_of('.') == std::string::npos) return std::nullopt;
    return name;
}

}  // namespace

// Works byte by byte. A "%" followed by two hex digits is kept as an escape, and its digits are
// copied on the next passes, so encoding twice changes nothing. For example, "a b%20%zz" becomes
// "a%20b%20%25zz".
std::string encodeUnsafeBytes(const std::string& address) {
    static const char* kHex = "0123456789ABCDEF";
    std::string out;
    out.reserve(address.size());
    for (std::size_t i = 0; i < address.size(); ++i) {
        const auto c = static_cast<unsigned char>(address[i]);
        if (c == '%' && i + 2 < address.size() && isHex(address[i + 1]) && isHex(address[i + 2])) {
            out.push_back('%');  // already an escape
            continue;
        }
        // Space and every byte below it, DEL and every non-ASCII byte are unsafe, along with the
        // listed characters. Any "%" that reaches this point starts no escape.
        const bool unsafe = c <= 0x20 || c >= 0x7F || c == '"' || c == '<' || c == '>' ||
                            c == '\\' || c == '^' || c == '`' || c == '{' || c == '|' || c == '}' ||
                            c == '%';
        if (unsafe) {
            out.push_back('%');
            out.push_back(kHex[c >> 4]);
            out.push_back(kHex[c & 15]);
        } else {
            out.push_back(static_cast<char>(c));
        }
    }
    return out;
}

std::optional<std::string> webAddress(const std::string& address) {
    // Control characters and DEL anywhere refuse the address before it is split; spaces pass here
    // and are encoded later.
    for (unsigned char c : address)
        if (c < 0x20 || c == 0x7F) return std::nullopt;
    const std::string scheme = schemeOf(address);
    const std::size_t colon = scheme.size();
    // An address without a scheme gives the empty text, which isWebScheme refuses. The scheme's
    // length is the position of its ":", and "//" must follow it directly.
    if (!isWebScheme(scheme) || address.compare(colon + 1, 2, "//") != 0) return std::nullopt;
    const std::size_t from = colon + 3;
    // The authority runs to the first "/", "?" or "#" after "//", or to the end; everything from
    // there on is path, query and fragment.
    const std::size_t end = std::min(address.find_first_of("/?#", from), address.size());
    const std::string authority = address.substr(from, end - from);
    if (authority.find('\\') != std::string::npos || authority.find('%') != std::string::npos)
        return std::nullopt;
    // user:password@ is passed on as it is written (encoded as the rest is).
    const auto at = authority.rfind('@');
    // The last "@" splits user info from host, so an earlier "@" stays in the user part. The "@"
    // itself is kept with the user text.
    const std::string user = at == std::string::npos ? std::string() : authority.substr(0, at + 1);
    const std::string hostPort = at == std::string::npos ? authority : authority.substr(at + 1);
    std::string host, port;
    if (!hostPort.empty() && hostPort.front() == '[') {
        const auto close = hostPort.find(']');
        // At least two characters must lie between the brackets: "[::]" passes and "[:]" is
        // refused. Only hex digits, ":" and "." may appear.
        if (close == std::string::npos || close < 3) return std::nullopt;
        const std::string literal = lower(hostPort.substr(1, close - 1));
        if (literal.find_first_not_of("0123456789abcdef:.") != std::string::npos)
            return std::nullopt;
        host = "[" + literal + "]";
        const std::string after = hostPort.substr(close + 1);
        // Only a ":" port may follow "]". "[::1]:" leaves an empty port, which counts as none.
        if (!after.empty() && after.front() != ':') return std::nullopt;
        if (!after.empty()) port = after.substr(1);
    } else {
        // The last ":" splits off the port. With no ":", substr(0, npos) takes the whole text as
        // host.
        const auto portColon = hostPort.rfind(':');
        const auto ascii = asciiHost(hostPort.substr(0, portColon));
        if (!ascii) return std::nullopt;
        host = *ascii;
        if (portColon != std::string::npos) port = hostPort.substr(portColon + 1);
    }
    // The port may have at most five digits and a value of at most 65535, and the digit check runs
    // before stol. For example, "8080" passes while "70000" and "+80" are refused.
    if (port.size() > 5 || port.find_first_not_of("0123456789") != std::string::npos ||
        (!port.empty() && std::stol(port) > 65535))
        return std::nullopt;
    std::string out = scheme + "://" + encodeUnsafeBytes(user) + host;
    if (!port.empty()) out += ":" + port;
    out += encodeUnsafeBytes(address.substr(end));
    // The same address as the HTTP client will read it.
    const auto parts = parse(out);
    if (!parts || parts->host.empty()) return std::nullopt;
    return out;
}

std::optional<Components> parse(const std::string& address) {
    UrlHandle u(curl_url());
    if (!u || curl_url_set(u.get(), CURLUPART_URL, address.c_str(), 0) != CURLUE_OK) {
        return std::nullopt;
    }
    Components c;
    c.scheme = lower(part(u.get(), CURLUPART_SCHEME));
    if (!isWebScheme(c.scheme)) return std::nullopt;
    c.host = lower(part(u.get(), CURLUPART_HOST));
    // Curl returns IPv6 hosts in brackets, which are removed here, so "[::1]" becomes "::1".
    if (c.host.size() > 2 && c.host.front() == '[' && c.host.back() == ']') {
        c.host = c.host.substr(1, c.host.size() - 2);
    }
    // CURLU_DEFAULT_PORT fills in the scheme's port when none is written (80 for http, 443 for
    // https). An empty result leaves 0.
    const std::string port = part(u.get(), CURLUPART_PORT, CURLU_DEFAULT_PORT);
    c.port = port.empty() ? 0 : std::strtol(port.c_str(), nullptr, 10);
    c.path = part(u.get(), CURLUPART_PATH);
    if (c.path.empty()) c.path.push_back('/');
    c.query = part(u.get(), CURLUPART_QUERY);
    return c;
}

// For example, "HTTP+x:y" gives "http+x" and "localhost:8080" gives "localhost"; "1a:b", ":x" and
// text without ":" give the empty text.
std::string schemeOf(const std::string& address) {
    const auto colon = address.find(':');
    if (colon == std::string::npos || colon == 0) return {};
    if (!std::isalpha(static_cast<unsigned char>(address[0]))) return {};
    for (std::size_t i = 1; i < colon; ++i) {
        const unsigned char c = static_cast<unsigned char>(address[i]);
        if (!std::isalnum(c) && c != '+' && c != '-' && c != '.') return {};
    }
    return lower(address.substr(0, colon));
}

bool isWebScheme(const std::string& scheme) {
    return scheme == "http" || scheme == "https";
}

bool isWebAddress(const std::string& address) {
    return webAddress(address).has_value();
}

std::optional<std::string> resolve(const std::string& base, const std::string& reference) {
    UrlHandle u(curl_url());
    // The base must parse on its own before the reference is set on the same handle.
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

// Reserves three bytes per input byte, the most an escape takes. Spaces become %20, not "+": "a
// b/c" gives "a%20b%2Fc".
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

// Decodes only complete %XX escapes and turns "+" into a space; a "%" without two hex digits after
// it stays. For example, "a+b%41%g1" gives "a bA%g1".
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
    // Each top-level member starts its own key, and nesting below it is left to encodeInto.
    for (const auto& [key, value] : parameters.items()) encodeInto(out, key, value);
    return out;
}

}  // namespace plat::url
