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

// Whether a scheme (lower-case) is one of the web's: "http" or "https". Only these are fetched
// from outside; file, script and other addresses that come from a server never are.
bool isWebScheme(const std::string& scheme);
// Whether the address is an absolute http or https address with a host: the one test for
// "http and https only" wherever an address from outside is about to be fetched or shown.
bool isWebAddress(const std::string& address);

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
