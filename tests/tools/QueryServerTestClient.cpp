#include "tests/tools/QueryServerTestClient.h"

#include <openssl/evp.h>

#include <cctype>
#include <cstring>
#include <memory>

namespace query_server_test {

std::string formEscape(const std::string& text) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    // Iterating as unsigned char keeps isalnum's argument in range for bytes above 127, which are
    // escaped like any other byte.
    for (unsigned char c : text) {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
            out.push_back(static_cast<char>(c));
        } else {
            out.push_back('%');
            // High nibble, then low nibble, in upper case; for example '&', byte 0x26, becomes
            // %26.
            out.push_back(hex[c >> 4]);
            out.push_back(hex[c & 15]);
        }
    }
    return out;
}

std::string formBody(const std::initializer_list<std::pair<std::string, std::string>>& params) {
    std::string body;
    for (const auto& [k, v] : params) {
        // The separator goes only between pairs, so an empty list gives an empty body and a single
        // pair has no leading '&'.
        if (!body.empty()) body += "&";
        body += formEscape(k) + "=" + formEscape(v);
    }
    return body;
}

nlohmann::json Reply::json() const {
    // With exceptions off, a body that is not JSON yields a discarded value instead of throwing.
    return nlohmann::json::parse(body, nullptr, false);
}

namespace {

Reply toReply(const httplib::Result& r) {
    Reply reply;
    // A failed request, such as a refused connection or a timeout, leaves ok false, status 0 and
    // empty strings.
    if (!r) return reply;
    reply.ok = true;
    reply.status = r->status;
    reply.contentType = r->get_header_value("Content-Type");
    reply.body = r->body;
    return reply;
}

void setTimeout(httplib::Client& cli, double seconds) {
    // Splits the timeout into whole seconds and microseconds; 2.5 becomes 2,500,000 µs, passed as
    // 2 s and 500,000 µs.
    const auto usec = static_cast<long long>(seconds * 1e6);
    cli.set_connection_timeout(usec / 1000000, usec % 1000000);
    cli.set_read_timeout(usec / 1000000, usec % 1000000);
}

}  // namespace

Reply post(int port, const std::string& path, const std::string& body, double timeoutSeconds) {
    return postWithType(port, path, body, "application/x-www-form-urlencoded", timeoutSeconds);
}

Reply postWithType(int port, const std::string& path, const std::string& body,
                   const std::string& contentType, double timeoutSeconds) {
    httplib::Client cli("127.0.0.1", port);
    setTimeout(cli, timeoutSeconds);
    return toReply(cli.Post(path.c_str(), body, contentType.c_str()));
}

Reply get(int port, const std::string& pathAndQuery, double timeoutSeconds) {
    httplib::Client cli("127.0.0.1", port);
    setTimeout(cli, timeoutSeconds);
    return toReply(cli.Get(pathAndQuery.c_str()));
}

Reply getURL(const std::string& url) {
    const std::string prefix = "http://127.0.0.1:";
    // Only addresses beginning with the loopback prefix are fetched; anything else gives an empty
    // Reply with ok false.
    if (url.rfind(prefix, 0) != 0) return {};
    const std::size_t slash = url.find('/', prefix.size());
    const int port = std::stoi(url.substr(prefix.size(), slash - prefix.size()));
    return get(port, slash == std::string::npos ? "/" : url.substr(slash));
}

std::string encipherHex(const std::string& plain, const std::string& key, const std::string& iv) {
    unsigned char k[16] = {0};
    unsigned char v[16] = {0};
    // Key and IV are truncated or zero-padded to 16 bytes; a 10-byte key is followed by six zero
    // bytes.
    std::memcpy(k, key.data(), std::min<std::size_t>(16, key.size()));
    std::memcpy(v, iv.data(), std::min<std::size_t>(16, iv.size()));
    std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> ctx(EVP_CIPHER_CTX_new(),
                                                                        &EVP_CIPHER_CTX_free);
    // Room for the plaintext plus one full block, the most PKCS#7 padding can add.
    std::string out(plain.size() + 16, '\0');
    int n1 = 0, n2 = 0;
    auto* o = reinterpret_cast<unsigned char*>(out.data());
    if (EVP_EncryptInit_ex(ctx.get(), EVP_aes_128_cbc(), nullptr, k, v) != 1 ||
        EVP_EncryptUpdate(ctx.get(), o, &n1, reinterpret_cast<const unsigned char*>(plain.data()),
                          static_cast<int>(plain.size())) != 1 ||
        EVP_EncryptFinal_ex(ctx.get(), o + n1, &n2) != 1)
        return {};
    static const char* hex = "0123456789abcdef";
    std::string text;
    // n1 + n2 is the ciphertext length, a multiple of 16; a 20-byte plaintext gives 32 bytes and
    // 64 hex characters.
    for (int i = 0; i < n1 + n2; ++i) {
        text.push_back(hex[o[i] >> 4]);
        text.push_back(hex[o[i] & 15]);
    }
    return text;
}

}  // namespace query_server_test
