#pragma once
// Reads the "requestdata" of a drug-code query: hexadecimal text of AES-128-CBC cipher text with
// PKCS#7 padding. Written apart from the app's cipher on purpose: the server is the app's peer,
// so a fault on either side shows up as a failed query instead of cancelling out.
#include <optional>
#include <string>

namespace query_server {

// Hexadecimal text (either case, even length) to bytes; nothing for any other text.
std::optional<std::string> hexToBytes(const std::string& hex);

// Deciphers the hexadecimal text with the key and initialisation vector texts. As on the app's
// side, each of them fills a 16-byte buffer of zeros from its start (a longer text is cut).
// Nothing on failure; *error then says "not hexadecimal" or "decipher failed".
std::optional<std::string> decipherRequestData(const std::string& hex, const std::string& key,
                                               const std::string& iv, std::string* error);

}  // namespace query_server
