#pragma once
// Address helpers: parsing, resolving a path against a base address, and the form encoding of
// parameters ("application/x-www-form-urlencoded", UTF-8).
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace plat::url {

struct Components {
    std::string scheme;  // lower-case
    std::string host;    // lower-case
    long port = 0;       // the scheme's default when the address names none
    std::string path;    // "/" at least
    std::string query;   // without "?"
};

// The parts of an absolute http(s) address, or nothing when it is not one.
std::optional<Components> parse(const std::string& address);

// The scheme of an address in lower case: a letter, then letters, digits, "+", "-" or ".", up to
// the first ":". Empty when the address has none or the text before that ":" is no scheme.
std::string schemeOf(const std::string& address);
// Whether a scheme (lower-case) is one of the web's: "http" or "https". Only these are fetched
// from outside; file, script and other addresses that come from a server never are.
bool isWebScheme(const std::string& scheme);
// The one rule for an http or https address from outside (a page's address from the server, a
// link on a page, an address handed to the desktop): the address as it is to be sent, or nothing
// when it is refused. Every page view, page screen and the address opener go by it, so one
// address has one outcome wherever it turns up.
//   - the scheme is http or https (any case; written lower-case), followed by "//";
//   - there is a host: a name of letters, digits, "-", "_" and "."; an IPv6 literal in
//     brackets; or a name in another script (such as Chinese), converted to its ASCII form by
//     IDNA (UTS #46) since only that form can be looked up; a name IDNA refuses is refused;
//   - a port, when given, is a number up to 65535;
//   - no control characters anywhere, no "\" before the path (readers disagree on which host
//     it names) and no "%" escapes in the host;
//   - the path, query and fragment keep what they say: spaces, non-ASCII characters and the
//     other bytes an address cannot carry are percent-encoded, existing escapes kept, so the
//     rule applied twice changes nothing.
std::optional<std::string> webAddress(const std::string& address);
// Whether webAddress accepts the address: the one test for "http and https only" wherever an
// address from outside is about to be fetched or shown.
bool isWebAddress(const std::string& address);
// The bytes an address cannot carry percent-encoded: white space, control and non-ASCII bytes,
// the characters " < > \ ^ ` { | } and a "%" that starts no escape. Existing escapes are kept.
std::string encodeUnsafeBytes(const std::string& address);

// A reference (absolute, or relative such as "up" or "/x") resolved against an absolute base,
// as a browser resolves a link; nothing when either cannot be parsed.
std::optional<std::string> resolve(const std::string& base, const std::string& reference);

// Percent-encodes every byte except the unreserved ones (A-Z a-z 0-9 - . _ ~).
std::string percentEncode(const std::string& text);
std::string percentDecode(const std::string& text);

// The form body of a JSON object: "key=value" pairs joined by "&", keys in sorted order, both
// sides percent-encoded. Texts go as they are, numbers and booleans as their JSON text, null as
// the key alone, arrays as "key[]=v", nested objects as "key[sub]=v". Anything but an object
// gives the empty text.
std::string formEncode(const nlohmann::json& parameters);

}  // namespace plat::url
