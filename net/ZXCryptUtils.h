#pragma once
// Digests and ciphers. The app's one road through here is encryptForScanCode(): the drug-code
// query's JSON text, AES-128-CBC with PKCS#7 padding, as lower-case hexadecimal. The rest serves
// a JSON envelope builder that nothing sends yet.
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class ZXCryptUtils {
  public:
    using Bytes = std::vector<unsigned char>;

    // --- the code query ---
    // The UTF-8 bytes of the three texts through encryptForScanCodeWithData().
    static std::string encryptForScanCode(const std::string& plain, const std::string& key,
                                          const std::string& iv);
    // AES-128-CBC, PKCS#7. The key and the initialisation vector are each copied into 16 zero
    // bytes (shorter ones leave zeros at the end, longer ones are cut after 16). The cipher text
    // as lower-case hexadecimal, or "" on failure.
    static std::string encryptForScanCodeWithData(const Bytes& plain, const Bytes& key,
                                                  const Bytes& iv);
    // The first length bytes as lower-case hexadecimal; "" for a length of 0 or less.
    static std::string bytesToHexString(const unsigned char* bytes, long length);

    // --- digests ---
    static std::string md5_32(const std::string& text);  // lower-case, up to the first zero byte
    static std::string md5_16(const std::string& text);  // upper-case, all 16 bytes
    static std::optional<std::string> sha1(const std::string& text);
    static std::optional<std::string> sha256(const std::string& text);
    static std::optional<std::string> sha384(const std::string& text);
    static std::optional<std::string> sha512(const std::string& text);
    // type 1, 256, 384 or 512; any other type gives nothing.
    static std::optional<std::string> sha(const std::string& text, int type);

    // --- AES ---
    // AES-256-CBC, PKCS#7 of the UTF-8 bytes (key and initialisation vector zero padded / cut
    // to 32 and 16 bytes), as Base64.
    static std::string aesEncrypt(const std::string& plain, const std::string& key,
                                  const std::string& iv);
    // The reverse of aesEncrypt(); "" when the text does not decipher.
    static std::string aesDecrypt(const std::string& base64, const std::string& key,
                                  const std::string& iv);
    // As encryptForScanCodeWithData(), but the cipher bytes; nothing on failure.
    static std::optional<Bytes> aesEncryptWithData(const Bytes& plain, const Bytes& key,
                                                   const Bytes& iv);
    // AES-128-CBC, PKCS#7 decryption, key and initialisation vector as for encryption;
    // nothing on failure.
    static std::optional<Bytes> aesDecryptWithData(const Bytes& cipher, const Bytes& key,
                                                   const Bytes& iv);

    // --- RSA (raw, no padding) with a public key from a DER certificate ---
    // An opaque public key; null when the certificate could not be read.
    struct PublicKey;
    using KeyRef = std::shared_ptr<PublicKey>;
    static KeyRef genSecKeyRef(const std::string& derCertificate);
    static std::optional<std::string> rsaEncrypt(const std::string& plain, const KeyRef& key);
    static std::optional<Bytes> rsaEncryptWithData(const Bytes& plain, const KeyRef& key);
    static std::optional<std::string> rsaDecrypt(const std::string& cipher, const KeyRef& key);
    static std::optional<Bytes> rsaDecryptWithData(const Bytes& cipher, const KeyRef& key);

    // --- the envelope ---
    // length characters from digits, upper-case and lower-case letters.
    static std::string randomStr(int length);
    static std::string encryptInfoWithSafeNum(const std::string& safeNum,
                                              const std::string& content,
                                              const std::string& userId);
    // The certificate (DER bytes) whose public key the envelope enciphers its key with; none is
    // configured by default.
    static void setEnvelopeCertificate(const std::string& derCertificate);
};
