/*
 * Turns a query's hexadecimal "requestdata" into plain text. hexToBytes converts the text two
 * characters at a time. decipherRequestData then fits the key and IV into zero-filled 16-byte
 * blocks and runs OpenSSL's EVP AES-128-CBC decryption with PKCS#7 padding switched on. Each step
 * reports failure as an empty optional, so a caller only needs to test the result.
 */
#include "tools/query-server/CodeCipher.h"

#include <openssl/evp.h>

#include <array>
#include <cstring>
#include <memory>

namespace query_server {
namespace {

// Returns -1 for any character that is not a hex digit, so the caller can reject the whole text.
int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::array<unsigned char, 16> block16(const std::string& text) {
    std::array<unsigned char, 16> b{};
    // Copies at most 16 bytes and leaves the rest zero. For example, "abc" gives 'a', 'b', 'c'
    // followed by 13 zero bytes, and a 20-byte text loses its last 4.
    std::memcpy(b.data(), text.data(), std::min<std::size_t>(text.size(), b.size()));
    return b;
}

}  // namespace

std::optional<std::string> hexToBytes(const std::string& hex) {
    // Odd lengths are rejected before the loop, so hex[i + 1] is always in range. An empty text
    // passes and yields an empty string.
    if (hex.size() % 2 != 0) return std::nullopt;
    std::string out;
    out.reserve(hex.size() / 2);
    for (std::size_t i = 0; i < hex.size(); i += 2) {
        const int hi = hexValue(hex[i]);
        const int lo = hexValue(hex[i + 1]);
        if (hi < 0 || lo < 0) return std::nullopt;
        // "7F" gives 7 * 16 + 15 = 127.
        out.push_back(static_cast<char>(hi * 16 + lo));
    }
    return out;
}

std::optional<std::string> decipherRequestData(const std::string& hex, const std::string& key,
                                               const std::string& iv, std::string* error) {
    auto bytes = hexToBytes(hex);
    // Empty input counts as "not hexadecimal" too, because there is no block to decipher.
    if (!bytes || bytes->empty()) {
        if (error) *error = "not hexadecimal";
        return std::nullopt;
    }
    const auto k = block16(key);
    const auto v = block16(iv);
    std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> ctx(EVP_CIPHER_CTX_new(),
                                                                        &EVP_CIPHER_CTX_free);
    // Input size plus one block is room for whatever Update and Final write together. The spare
    // bytes are trimmed afterwards.
    std::string plain(bytes->size() + 16, '\0');
    int len1 = 0;
    int len2 = 0;
    auto* out = reinterpret_cast<unsigned char*>(plain.data());
    // The && chain stops at the first step that does not return 1. Every failure, including a bad
    // final padding block, ends in "decipher failed".
    const bool ok =
        ctx && EVP_DecryptInit_ex(ctx.get(), EVP_aes_128_cbc(), nullptr, k.data(), v.data()) == 1 &&
        EVP_CIPHER_CTX_set_padding(ctx.get(), 1) == 1 &&
        EVP_DecryptUpdate(ctx.get(), out, &len1,
                          reinterpret_cast<const unsigned char*>(bytes->data()),
                          static_cast<int>(bytes->size())) == 1 &&
        EVP_DecryptFinal_ex(ctx.get(), out + len1, &len2) == 1;
    if (!ok) {
        if (error) *error = "decipher failed";
        return std::nullopt;
    }
    // len1 + len2 is the plain text length with the padding already removed by Final.
    plain.resize(static_cast<std::size_t>(len1 + len2));
    return plain;
}

}  // namespace query_server
