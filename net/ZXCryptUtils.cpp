/*
 * Digests, AES-CBC, raw RSA with a certificate's public key and a JSON envelope that ties them
 * together, all on OpenSSL's EVP interface. The AES entry points share aesCbc(), which fits the
 * key and initialisation vector to the cipher's sizes. The digests share digestHex(), which writes
 * the digest as hexadecimal, and RSA works on whole modulus-sized blocks through rsaRawPublic().
 * encryptInfoWithSafeNum() runs the chain: a random key and vector, AES-256 of the content, RSA of
 * the key and vector with the stored certificate's key, and an MD5 over user id, safe number and
 * cipher text. The certificate is the shared mutable state, read and written under a mutex.
 */
#include "net/ZXCryptUtils.h"

#include <openssl/evp.h>
#include <openssl/rand.h>
#include <openssl/rsa.h>
#include <openssl/x509.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>

#include "net/ZXBase64Utils.h"

// Owns one reference to an OpenSSL key and drops it on destruction; EVP_PKEY_free accepts null, so
// an empty PublicKey is harmless.
struct ZXCryptUtils::PublicKey {
    EVP_PKEY* pkey = nullptr;
    ~PublicKey() { EVP_PKEY_free(pkey); }
};

namespace {

using Bytes = ZXCryptUtils::Bytes;

// Copies the bytes of the text unchanged; no encoding is applied, so UTF-8 text stays UTF-8.
Bytes bytesOf(const std::string& s) {
    return Bytes(s.begin(), s.end());
}

// The AES implementations, fetched from the default provider once and kept: handing the
// built-in descriptions to every initialisation looks the algorithm up again each time, a
// good part of enciphering a short query.
const EVP_CIPHER* aes128Cbc() {
    // A function-local static, fetched once on first use with initialisation safe across threads;
    // a failed fetch leaves null, and each call then falls back to the built-in description.
    static EVP_CIPHER* const fetched = EVP_CIPHER_fetch(nullptr, "AES-128-CBC", nullptr);
    return fetched ? fetched : EVP_aes_128_cbc();
}

const EVP_CIPHER* aes256Cbc() {
    static EVP_CIPHER* const fetched = EVP_CIPHER_fetch(nullptr, "AES-256-CBC", nullptr);
    return fetched ? fetched : EVP_aes_256_cbc();
}

// The key bytes copied into a zero-filled buffer of the cipher's size: shorter keys keep zeros
// at the end, longer ones are cut.
Bytes fitted(const Bytes& in, std::size_t size) {
    // Example: a 3-byte key fitted to 16 keeps its 3 bytes followed by 13 zeros; a 40-byte key
    // fitted to 32 keeps its first 32.
    Bytes out(size, 0);
    std::copy_n(in.begin(), std::min(size, in.size()), out.begin());
    return out;
}

std::optional<Bytes> aesCbc(const EVP_CIPHER* cipher, bool encrypt, const Bytes& input,
                            const Bytes& key, const Bytes& iv) {
    // 16 bytes for AES-128 and 32 for AES-256, so one helper serves both; the vector is always 16,
    // the AES block size.
    const int keyLength = EVP_CIPHER_key_length(cipher);
    const Bytes k = fitted(key, static_cast<std::size_t>(keyLength));
    const Bytes v = fitted(iv, 16);
    std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> ctx(EVP_CIPHER_CTX_new(),
                                                                        &EVP_CIPHER_CTX_free);
    if (!ctx) return std::nullopt;
    if (EVP_CipherInit_ex(ctx.get(), cipher, nullptr, k.data(), v.data(), encrypt ? 1 : 0) != 1) {
        return std::nullopt;
    }
    // Padding adds at most one block, so input plus 16 always fits. Encrypting 20 bytes gives 16
    // from the update and 16 from the final step, 32 in all. When decrypting, the final step
    // strips the padding and fails on padding that does not check out.
    Bytes out(input.size() + 16, 0);
    int n1 = 0, n2 = 0;
    if (EVP_CipherUpdate(ctx.get(), out.data(), &n1, input.data(),
                         static_cast<int>(input.size())) != 1) {
        return std::nullopt;
    }
    if (EVP_CipherFinal_ex(ctx.get(), out.data() + n1, &n2) != 1) return std::nullopt;
    out.resize(static_cast<std::size_t>(n1 + n2));
    return out;
}

// Each byte becomes two digits, high half first: 0xA7 gives "a7" or "A7".
std::string hexOf(const unsigned char* bytes, std::size_t length, bool upper) {
    const char* digits = upper ? "0123456789ABCDEF" : "0123456789abcdef";
    std::string out;
    out.reserve(length * 2);
    for (std::size_t i = 0; i < length; ++i) {
        out += digits[bytes[i] >> 4];
        out += digits[bytes[i] & 0x0F];
    }
    return out;
}

std::optional<std::string> digestHex(const EVP_MD* md, const unsigned char* data,
                                     std::size_t length, bool upper) {
    // EVP_MAX_MD_SIZE holds the largest digest; outLength gives the real size, e.g. 32 bytes, and
    // so 64 digits, for SHA-256.
    unsigned char out[EVP_MAX_MD_SIZE];
    unsigned int outLength = 0;
    if (EVP_Digest(data, length, out, &outLength, md, nullptr) != 1) return std::nullopt;
    return hexOf(out, outLength, upper);
}

std::mutex g_certificateMutex;
// A function-local static, so it exists before first use; reads and writes go through
// g_certificateMutex.
std::string& envelopeCertificate() {
    static std::string der;
    return der;
}

std::size_t rsaBlockSize(const ZXCryptUtils::KeyRef& key) {
    // 0 for a null or empty key; both RSA callers refuse a size of 0 before rsaRawPublic, which
    // dereferences the key. For RSA the size is the modulus in bytes, e.g. 256 for a 2048-bit key.
    if (!key || !key->pkey) return 0;
    const int size = EVP_PKEY_get_size(key->pkey);
    return size > 0 ? static_cast<std::size_t>(size) : 0;
}

// One raw RSA public-key operation on a whole block (no padding scheme).
std::optional<Bytes> rsaRawPublic(const ZXCryptUtils::KeyRef& key, const Bytes& block,
                                  bool encrypt) {
    std::unique_ptr<EVP_PKEY_CTX, decltype(&EVP_PKEY_CTX_free)> ctx(
        EVP_PKEY_CTX_new(key->pkey, nullptr), &EVP_PKEY_CTX_free);
    if (!ctx) return std::nullopt;
    // The decrypt direction uses verify-recover, the raw public-key operation, since only a public
    // key is held.
    const int init =
        encrypt ? EVP_PKEY_encrypt_init(ctx.get()) : EVP_PKEY_verify_recover_init(ctx.get());
    if (init != 1 || EVP_PKEY_CTX_set_rsa_padding(ctx.get(), RSA_NO_PADDING) != 1) {
        return std::nullopt;
    }
    // outLength goes in as the buffer size and comes back as the number of bytes written.
    std::size_t outLength = rsaBlockSize(key);
    Bytes out(outLength, 0);
    const int rc =
        encrypt ? EVP_PKEY_encrypt(ctx.get(), out.data(), &outLength, block.data(), block.size())
                : EVP_PKEY_verify_recover(ctx.get(), out.data(), &outLength, block.data(),
                                          block.size());
    if (rc != 1) return std::nullopt;
    out.resize(outLength);
    return out;
}

}  // namespace

// --- the code query ---

std::string ZXCryptUtils::encryptForScanCode(const std::string& plain, const std::string& key,
                                             const std::string& iv) {
    return encryptForScanCodeWithData(bytesOf(plain), bytesOf(key), bytesOf(iv));
}

std::string ZXCryptUtils::encryptForScanCodeWithData(const Bytes& plain, const Bytes& key,
                                                     const Bytes& iv) {
    auto cipher = aesEncryptWithData(plain, key, iv);
    if (!cipher) return {};
    // Two digits per cipher byte: a 10-byte query pads to one 16-byte block and gives 32 digits.
    return bytesToHexString(cipher->data(), static_cast<long>(cipher->size()));
}

std::string ZXCryptUtils::bytesToHexString(const unsigned char* bytes, long length) {
    // A null pointer is treated like a length of 0.
    if (!bytes || length <= 0) return {};
    return hexOf(bytes, static_cast<std::size_t>(length), false);
}

// --- digests ---

std::string ZXCryptUtils::md5_32(const std::string& text) {
    // As a C string: the digest covers the bytes up to the first zero byte.
    return digestHex(EVP_md5(), reinterpret_cast<const unsigned char*>(text.c_str()),
                     std::strlen(text.c_str()), false)
        .value_or("");
}

// Same input rule as md5_32, including the stop at the first zero byte; only the digits are
// upper-case, 32 of them for the 16 digest bytes.
std::string ZXCryptUtils::md5_16(const std::string& text) {
    return digestHex(EVP_md5(), reinterpret_cast<const unsigned char*>(text.c_str()),
                     std::strlen(text.c_str()), true)
        .value_or("");
}

std::optional<std::string> ZXCryptUtils::sha1(const std::string& text) {
    return sha(text, 1);
}
std::optional<std::string> ZXCryptUtils::sha256(const std::string& text) {
    return sha(text, 256);
}
std::optional<std::string> ZXCryptUtils::sha384(const std::string& text) {
    return sha(text, 384);
}
std::optional<std::string> ZXCryptUtils::sha512(const std::string& text) {
    return sha(text, 512);
}

std::optional<std::string> ZXCryptUtils::sha(const std::string& text, int type) {
    const EVP_MD* md = nullptr;
    // Only the exact numbers 1, 256, 384 and 512 pick a digest.
    switch (type) {
        case 1:
            md = EVP_sha1();
            break;
        case 256:
            md = EVP_sha256();
            break;
        case 384:
            md = EVP_sha384();
            break;
        case 512:
            md = EVP_sha512();
            break;
        default:
            return std::nullopt;
    }
    // Unlike the MD5 functions, these hash every byte of the text, zero bytes included.
    return digestHex(md, reinterpret_cast<const unsigned char*>(text.data()), text.size(), false);
}

// --- AES ---

std::optional<Bytes> ZXCryptUtils::aesEncryptWithData(const Bytes& plain, const Bytes& key,
                                                      const Bytes& iv) {
    // AES-128, so the key is fitted to 16 bytes; aesEncrypt and aesDecrypt use AES-256 instead.
    return aesCbc(aes128Cbc(), true, plain, key, iv);
}

std::optional<Bytes> ZXCryptUtils::aesDecryptWithData(const Bytes& cipher, const Bytes& key,
                                                      const Bytes& iv) {
    return aesCbc(aes128Cbc(), false, cipher, key, iv);
}

std::string ZXCryptUtils::aesEncrypt(const std::string& plain, const std::string& key,
                                     const std::string& iv) {
    // AES-256: the key is fitted to 32 bytes, so a 16-character key from randomStr fills the first
    // half and zeros fill the rest.
    auto cipher = aesCbc(aes256Cbc(), true, bytesOf(plain), bytesOf(key), bytesOf(iv));
    return cipher ? ZXBase64Utils::encodeBase64Data(*cipher) : std::string();
}

std::string ZXCryptUtils::aesDecrypt(const std::string& base64, const std::string& key,
                                     const std::string& iv) {
    Bytes cipher;
    // A text that is not Base64 gives "" before any deciphering.
    if (!ZXBase64Utils::decodeToBytes(base64, cipher)) return {};
    auto plain = aesCbc(aes256Cbc(), false, cipher, bytesOf(key), bytesOf(iv));
    if (!plain) return {};
    // Through the Base64 reader's UTF-8 check: bytes that are not text give "".
    return ZXBase64Utils::decodeBase64Data(bytesOf(ZXBase64Utils::encodeBase64Data(*plain)));
}

// --- RSA ---

ZXCryptUtils::KeyRef ZXCryptUtils::genSecKeyRef(const std::string& derCertificate) {
    // d2i_X509 parses the DER and moves p past it. The certificate is freed on return, while
    // X509_get_pubkey hands back its own key reference, which PublicKey then owns.
    const auto* p = reinterpret_cast<const unsigned char*>(derCertificate.data());
    std::unique_ptr<X509, decltype(&X509_free)> cert(
        d2i_X509(nullptr, &p, static_cast<long>(derCertificate.size())), &X509_free);
    if (!cert) return nullptr;
    EVP_PKEY* pkey = X509_get_pubkey(cert.get());
    if (!pkey) return nullptr;
    // Keys other than RSA are released and refused, so each KeyRef made here holds an RSA key.
    if (EVP_PKEY_get_base_id(pkey) != EVP_PKEY_RSA) {
        EVP_PKEY_free(pkey);
        return nullptr;
    }
    auto key = std::make_shared<PublicKey>();
    key->pkey = pkey;
    return key;
}

std::optional<Bytes> ZXCryptUtils::rsaEncryptWithData(const Bytes& plain, const KeyRef& key) {
    const std::size_t block = rsaBlockSize(key);
    // A block of 11 bytes or fewer, including the 0 of a null key, leaves no room for a chunk.
    if (block <= 11) return std::nullopt;
    const std::size_t chunk = block - 11;
    Bytes out;
    // Example: a 256-byte block gives 245-byte chunks, so a 300-byte text makes chunks of 245 and
    // 55 and 512 cipher bytes. Empty input runs no chunk and gives empty bytes, not nothing.
    for (std::size_t at = 0; at < plain.size(); at += chunk) {
        const std::size_t n = std::min(chunk, plain.size() - at);
        // Without a padding scheme a chunk is enciphered as the number it spells, so it goes
        // into a full block with zeros in front.
        Bytes input(block, 0);
        std::memcpy(input.data() + (block - n), plain.data() + at, n);
        auto part = rsaRawPublic(key, input, true);
        // One failed block fails the whole text; no partial output is returned.
        if (!part) return std::nullopt;
        out.insert(out.end(), part->begin(), part->end());
    }
    return out;
}

std::optional<std::string> ZXCryptUtils::rsaEncrypt(const std::string& plain, const KeyRef& key) {
    auto cipher = rsaEncryptWithData(bytesOf(plain), key);
    if (!cipher) return std::nullopt;
    // Empty cipher bytes give an empty Base64 text.
    return ZXBase64Utils::encodeBase64Data(*cipher);
}

std::optional<Bytes> ZXCryptUtils::rsaDecryptWithData(const Bytes& cipher, const KeyRef& key) {
    const std::size_t block = rsaBlockSize(key);
    // Only the first block is read: bytes past it are ignored, and fewer than a block fails.
    if (block == 0 || cipher.size() < block) return std::nullopt;
    auto plain = rsaRawPublic(key, Bytes(cipher.begin(), cipher.begin() + block), false);
    if (!plain) return std::nullopt;
    // The raw operation gives a full block; the leading zeros are not part of the message.
    std::size_t first = 0;
    while (first < plain->size() && (*plain)[first] == 0) ++first;
    return Bytes(plain->begin() + static_cast<long>(first), plain->end());
}

std::optional<std::string> ZXCryptUtils::rsaDecrypt(const std::string& cipher, const KeyRef& key) {
    // The text's bytes are taken as the raw cipher block, not as Base64, and the recovered bytes
    // are returned as a string.
    auto plain = rsaDecryptWithData(bytesOf(cipher), key);
    if (!plain) return std::nullopt;
    return std::string(plain->begin(), plain->end());
}

// --- the envelope ---

std::string ZXCryptUtils::randomStr(int length) {
    static const char kAlphabet[] =
        "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    std::string out;
    // A length of 0 or less gives "".
    if (length <= 0) return out;
    out.reserve(static_cast<std::size_t>(length));
    // These texts become cipher keys, so they come from the cryptographic generator; bytes of
    // 248 and above are dropped so that every character is equally likely.
    while (out.size() < static_cast<std::size_t>(length)) {
        unsigned char buf[64];
        // A failing generator gives "" rather than a partly filled text.
        if (RAND_bytes(buf, sizeof buf) != 1) return std::string();
        for (unsigned char b : buf) {
            // 248 is 4 × 62, so the kept bytes 0..247 cover each of the 62 characters exactly four
            // times; e.g. byte 70 gives index 8, the digit '8'.
            if (b >= 248) continue;
            out += kAlphabet[b % 62];
            if (out.size() == static_cast<std::size_t>(length)) break;
        }
    }
    return out;
}

void ZXCryptUtils::setEnvelopeCertificate(const std::string& derCertificate) {
    std::lock_guard<std::mutex> lock(g_certificateMutex);
    envelopeCertificate() = derCertificate;
}

std::string ZXCryptUtils::encryptInfoWithSafeNum(const std::string& safeNum,
                                                 const std::string& content,
                                                 const std::string& userId) {
    // A fresh 16-character key and vector on each call; aesEncrypt fits the key to 32 bytes and
    // the vector to 16.
    const std::string key = randomStr(16);
    const std::string iv = randomStr(16);
    const std::string data = aesEncrypt(content, key, iv);
    std::string certificate;
    {
        std::lock_guard<std::mutex> lock(g_certificateMutex);
        // Copied under the lock so the certificate is parsed outside it, and a concurrent
        // setEnvelopeCertificate cannot change the text while it is read.
        certificate = envelopeCertificate();
    }
    // With no certificate set, or one that does not parse, the key is null and rsaEncrypt gives
    // nothing. keyInfo and ivInfo then become "", yet the envelope is still built.
    const KeyRef publicKey = genSecKeyRef(certificate);
    const std::string keyInfo = rsaEncrypt(key, publicKey).value_or("");
    const std::string ivInfo = rsaEncrypt(iv, publicKey).value_or("");
    // md5_16 of the three texts joined in this order gives 32 upper-case hex digits.
    const std::string signedValue = md5_16(userId + safeNum + data);
    // Built by concatenation without escaping; the inserted values are Base64 or hexadecimal,
    // which contain no quote or backslash.
    return "{\"encoderMethod\":\"AESNopadding\",\"data\":\"" + data +
           "\",\"asyCryptMethod\":\"RSA\",\"keyInfo\":\"" + keyInfo + "\",\"ivInfo\":\"" + ivInfo +
           "\",\"signedInfo\":{\"signatureMethod\":\"NONE\",\"digestMethod\":\"MD5\"},"
           "\"signedValue\":\"" +
           signedValue + "\",\"fileSignedValue\":\"NONE\"}";
}
