/*
 * Base64 encoding and decoding on OpenSSL's block functions, plus a UTF-8 check for the decoders
 * that return text. decodeToBytes checks the length, decodes, then removes the zero bytes
 * EVP_DecodeBlock counts for padding. The text decoders go through it and give "" both for input
 * that is not Base64 and for bytes that are not valid UTF-8.
 */
#include "net/ZXBase64Utils.h"

#include <openssl/evp.h>

#include <cstdint>

namespace {

// True when the bytes are well-formed UTF-8 (no overlong forms, no surrogates, <= U+10FFFF).
bool isValidUtf8(const std::string& s) {
    std::size_t i = 0;
    const std::size_t n = s.size();
    while (i < n) {
        const auto c = static_cast<unsigned char>(s[i]);
        int extra;
        std::uint32_t cp;
        // ASCII bytes stand alone; a lead byte sets how many continuation bytes follow and keeps
        // its payload bits.
        if (c < 0x80) {
            ++i;
            continue;
        } else if ((c & 0xE0) == 0xC0) {
            extra = 1;
            cp = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            extra = 2;
            cp = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            extra = 3;
            cp = c & 0x07;
        } else {
            return false;
        }
        // A sequence cut off by the end of the text is invalid.
        if (i + extra >= n) return false;
        for (int k = 1; k <= extra; ++k) {
            const auto cc = static_cast<unsigned char>(s[i + k]);
            if ((cc & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (cc & 0x3F);
        }
        // Example: C3 A9 gives 0x03, then (0x03 << 6) | 0x29 = 0xE9, which is U+00E9 and at least
        // 0x80, so it is accepted; C0 80 spells 0 in two bytes, an overlong form, and is refused.
        if ((extra == 1 && cp < 0x80) || (extra == 2 && cp < 0x800) ||
            (extra == 3 && cp < 0x10000) || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            return false;
        }
        i += extra + 1;
    }
    return true;
}

std::string encode(const unsigned char* data, std::size_t length) {
    if (length == 0) return {};
    // Each 3 bytes, or a last partial group, become 4 characters: 5 bytes give 4 * 2 = 8.
    std::string out(4 * ((length + 2) / 3), '\0');
    const int written = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()), data,
                                        static_cast<int>(length));
    out.resize(written > 0 ? static_cast<std::size_t>(written) : 0);
    return out;
}

std::string textOrEmpty(const std::vector<unsigned char>& bytes) {
    std::string text(bytes.begin(), bytes.end());
    return isValidUtf8(text) ? text : std::string();
}

}  // namespace

bool ZXBase64Utils::decodeToBytes(const std::string& base64, std::vector<unsigned char>& out) {
    out.clear();
    if (base64.empty()) return true;
    // Without line breaks, Base64 is always a multiple of 4 characters.
    if (base64.size() % 4 != 0) return false;
    std::vector<unsigned char> buf(base64.size() / 4 * 3);
    const int n = EVP_DecodeBlock(buf.data(), reinterpret_cast<const unsigned char*>(base64.data()),
                                  static_cast<int>(base64.size()));
    if (n < 0) return false;
    // EVP_DecodeBlock counts the padding characters as zero bytes.
    std::size_t pad = 0;
    // Example: 8 characters ending in "==" decode to n = 6 with pad = 2, so 4 bytes remain.
    if (base64.back() == '=') ++pad;
    if (base64.size() >= 2 && base64[base64.size() - 2] == '=') ++pad;
    // '=' anywhere but the last two places is not Base64.
    if (base64.find('=') < base64.size() - pad) return false;
    buf.resize(static_cast<std::size_t>(n) - pad);
    out = std::move(buf);
    return true;
}

std::string ZXBase64Utils::encodeBase64(const std::string& text) {
    return encode(reinterpret_cast<const unsigned char*>(text.data()), text.size());
}

std::string ZXBase64Utils::decodeBase64(const std::string& base64) {
    std::vector<unsigned char> bytes;
    if (!decodeToBytes(base64, bytes)) return {};
    // Valid Base64 whose bytes are not UTF-8 also gives "".
    return textOrEmpty(bytes);
}

std::string ZXBase64Utils::encodeBase64Data(const std::vector<unsigned char>& data) {
    return encode(data.data(), data.size());
}

std::string ZXBase64Utils::decodeBase64Data(const std::vector<unsigned char>& base64) {
    // The bytes are taken as the characters of the Base64 text.
    return decodeBase64(std::string(base64.begin(), base64.end()));
}
