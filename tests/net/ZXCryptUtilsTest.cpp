// The request cipher against vectors made independently with the openssl command line:
//   printf %s TEXT | openssl enc -aes-128-cbc -K <key hex> -iv <iv hex> | xxd -p
#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/rsa.h>
#include <openssl/x509.h>

#include <nlohmann/json.hpp>

#include "net/ZXBase64Utils.h"
#include "net/ZXCryptUtils.h"

namespace {

// Each is 16 characters, the AES-128 key and block size, and is used as its raw bytes.
const std::string kKey = "T4rv1oC0deQk2016";
const std::string kIv = "Iv7Tarvio5Scan01";

std::vector<unsigned char> bytes(const std::string& s) {
    return {s.begin(), s.end()};
}

}  // namespace

TEST(ZXCryptUtils, MatchesOpensslVectors) {
    // One test vector; what names the row in failure messages.
    struct Row {
        const char* what;
        std::string plain, key, iv, hex;
    };
    // Output length follows from padding that always adds 1 to 16 bytes: the 68-byte code query
    // text becomes 80 bytes, 160 hex digits, and each 5-byte "hello" becomes one 16-byte block, 32
    // digits.
    const Row rows[] = {
        {"empty text: one block of padding", "", kKey, kIv, "d1bd34f6b6f323ae60ccc8980888fe3c"},
        {"32 bytes: two blocks and a padding block", "0123456789abcdef0123456789ABCDEF", kKey, kIv,
         "78f8dcd6b2e203527088351ed806c9b5d96cdd6baf1f10952a26e22202226559bf85afb77cbb8c0a8005230c"
         "2430d51a"},
        {"short key, zero padded", "hello", "shortkey", kIv, "5d4ea9b90c1fc5fa62bc7e4497a34516"},
        {"long key, cut at 16", "hello", "0123456789abcdefEXTRA", kIv,
         "9498deab857710ef4eb00b08046f53c8"},
        {"Chinese text as UTF-8", "药品查询", kKey, kIv, "ffd13f257ef8da0e494d22d67d8e248e"},
        {"short IV, zero padded", "hello", kKey, "iv", "d38f02f757dc195351941078bf5db764"},
        {"no IV: all zero", "hello", kKey, "", "0ae8738af68fd869adf0198aee8d174b"},
        {"a code query", R"({"code":"81234567890123456789","format":"1","imei":"ABC","type":"2"})",
         kKey, kIv,
         "fd978bad24f1f5e6476de48029baadb1c21a660822369595c780a15c95034261d719806befee0438b79b06d5"
         "e0b99be3f5975b566352e51a5d1c126aa33ca7cc09fe41f1029fce0a52d38f7109ca3e7f"},
    };
    // Each row is checked twice: the hex helper against the openssl vector, then a byte-level
    // encrypt and decrypt round trip with the same key and IV.
    for (const auto& row : rows) {
        EXPECT_EQ(ZXCryptUtils::encryptForScanCode(row.plain, row.key, row.iv), row.hex)
            << row.what;
        auto plain = ZXCryptUtils::aesDecryptWithData(
            *ZXCryptUtils::aesEncryptWithData(bytes(row.plain), bytes(row.key), bytes(row.iv)),
            bytes(row.key), bytes(row.iv));
        ASSERT_TRUE(plain) << row.what;
        EXPECT_EQ(std::string(plain->begin(), plain->end()), row.plain) << row.what;
    }
    // Empty input still gives one 16-byte block, and 32 bytes, already two whole blocks, gain a
    // third block of padding: 48 bytes, 96 hex digits.
    EXPECT_EQ(ZXCryptUtils::encryptForScanCode("", kKey, kIv).size(), 32u);
    EXPECT_EQ(ZXCryptUtils::encryptForScanCode(std::string(32, 'x'), kKey, kIv).size(), 96u);
}

TEST(ZXCryptUtils, DecryptRejectsBadCipherText) {
    // Eleven bytes are not a whole number of 16-byte blocks, so no plain text comes back.
    EXPECT_FALSE(ZXCryptUtils::aesDecryptWithData(bytes("not sixteen"), bytes(kKey), bytes(kIv)));
    // Right length, wrong key: the padding check fails.
    auto cipher = ZXCryptUtils::aesEncryptWithData(bytes("hello"), bytes(kKey), bytes(kIv));
    auto wrong = ZXCryptUtils::aesDecryptWithData(*cipher, bytes("ABCDEFGHIJKLMNOP"), bytes(kIv));
    // A wrong key can by chance leave bytes that pass the padding check, so the test only requires
    // that any text produced differs from the original.
    if (wrong) {
        EXPECT_NE(std::string(wrong->begin(), wrong->end()), "hello");
    }
}

TEST(ZXCryptUtils, BytesToHex) {
    const unsigned char b[] = {0x00, 0x0f, 0xa0, 0xff};
    // Two lowercase digits per byte; the count says how many bytes to take, and zero or a negative
    // count gives an empty string.
    EXPECT_EQ(ZXCryptUtils::bytesToHexString(b, 4), "000fa0ff");
    EXPECT_EQ(ZXCryptUtils::bytesToHexString(b, 2), "000f");
    EXPECT_EQ(ZXCryptUtils::bytesToHexString(b, 0), "");
    EXPECT_EQ(ZXCryptUtils::bytesToHexString(b, -1), "");
}

TEST(ZXCryptUtils, Digests) {
    EXPECT_EQ(ZXCryptUtils::md5_32("abc"), "900150983cd24fb0d6963f7d28e17f72");
    // md5_16 gives the same 32-digit digest as md5_32, only in uppercase.
    EXPECT_EQ(ZXCryptUtils::md5_16("abc"), "900150983CD24FB0D6963F7D28E17F72");
    EXPECT_EQ(ZXCryptUtils::md5_32("药"), "60cb730b1ea95a92c3ea202ead3b0ef7");
    // As a C string: bytes after a zero byte are not digested.
    EXPECT_EQ(ZXCryptUtils::md5_32(std::string("abc\0def", 7)), ZXCryptUtils::md5_32("abc"));
    EXPECT_EQ(ZXCryptUtils::sha1("abc"), "a9993e364706816aba3e25717850c26c9cd0d89d");
    EXPECT_EQ(ZXCryptUtils::sha256("abc"),
              "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    EXPECT_EQ(
        ZXCryptUtils::sha384("abc"),
        "cb00753f45a35e8bb5a03d699ac65007272c32ab0eded1631a8b605a43ff5bed8086072ba1e7cc2358baeca1"
        "34c825a7");
    EXPECT_EQ(
        ZXCryptUtils::sha512("abc"),
        "ddaf35a193617abacc417349ae20413112e6fa4e89a97ea20a9eeee64b55d39a2192992a274fc1a836ba3c23"
        "a3feebbd454d4423643ce80e2a9ac94fa54ca49f");
    // The generic digest gives no result for the widths 2 and 224.
    EXPECT_FALSE(ZXCryptUtils::sha("abc", 2));
    EXPECT_FALSE(ZXCryptUtils::sha("abc", 224));
}

TEST(ZXCryptUtils, Aes256Base64) {
    // printf hello | openssl enc -aes-256-cbc -K <"k256" zero padded> -iv <"iv" zero padded> |
    // base64
    EXPECT_EQ(ZXCryptUtils::aesEncrypt("hello", "k256", "iv"), "eqRZB/6Vr/VfWWiDu8J+uQ==");
    EXPECT_EQ(ZXCryptUtils::aesDecrypt("eqRZB/6Vr/VfWWiDu8J+uQ==", "k256", "iv"), "hello");
    // A one-character key and IV are padded up just as "k256" and "iv" are above, and the UTF-8
    // text survives the round trip.
    EXPECT_EQ(ZXCryptUtils::aesDecrypt(ZXCryptUtils::aesEncrypt("药品", "k", "v"), "k", "v"),
              "药品");
    EXPECT_EQ(ZXCryptUtils::aesDecrypt("not base64!", "k256", "iv"), "");
    // "AAAA" is valid Base64 but decodes to three bytes, less than one cipher block, so decryption
    // fails and also gives "".
    EXPECT_EQ(ZXCryptUtils::aesDecrypt("AAAA", "k256", "iv"), "");
}

TEST(ZXCryptUtils, RandomStrUsesTheAlphabet) {
    EXPECT_EQ(ZXCryptUtils::randomStr(0), "");
    // A long draw gives many chances for a character outside the 62-letter alphabet to show up.
    const std::string s = ZXCryptUtils::randomStr(500);
    EXPECT_EQ(s.size(), 500u);
    EXPECT_EQ(s.find_first_not_of("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"),
              std::string::npos);
    // Two 16-character draws from 62 letters differ in all but a negligible fraction of runs.
    EXPECT_NE(ZXCryptUtils::randomStr(16), ZXCryptUtils::randomStr(16));
}

namespace {

// A throwaway RSA key and a self-signed certificate of it, as DER bytes.
struct TestCertificate {
    // Owned by this struct and released in the destructor.
    EVP_PKEY* key = nullptr;
    std::string der;
    TestCertificate() {
        // A 1024-bit key makes each RSA block 128 bytes, which the size checks in the RSA test
        // depend on.
        key = EVP_RSA_gen(1024);
        X509* cert = X509_new();
        ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
        // Valid from now for one hour.
        X509_gmtime_adj(X509_getm_notBefore(cert), 0);
        X509_gmtime_adj(X509_getm_notAfter(cert), 3600);
        X509_set_pubkey(cert, key);
        X509_NAME* name = X509_get_subject_name(cert);
        X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                                   reinterpret_cast<const unsigned char*>("test"), -1, -1, 0);
        // Issuer equals subject and it is signed with its own key, so the certificate is
        // self-signed.
        X509_set_issuer_name(cert, name);
        X509_sign(cert, key, EVP_sha256());
        unsigned char* out = nullptr;
        // Given a null pointer, i2d_X509 allocates the buffer and returns its length; the bytes
        // are copied into der before the buffer is freed.
        const int n = i2d_X509(cert, &out);
        der.assign(reinterpret_cast<char*>(out), static_cast<std::size_t>(n));
        OPENSSL_free(out);
        X509_free(cert);
    }
    ~TestCertificate() { EVP_PKEY_free(key); }

    // Raw private-key operation on one block.
    std::vector<unsigned char> privateRaw(const std::vector<unsigned char>& block) const {
        // With no padding the private operation returns the whole block as a number, leading zero
        // bytes included, which callers strip; the output is cut to the length actually written.
        EVP_PKEY_CTX* ctx = EVP_PKEY_CTX_new(key, nullptr);
        EVP_PKEY_decrypt_init(ctx);
        EVP_PKEY_CTX_set_rsa_padding(ctx, RSA_NO_PADDING);
        std::size_t n = block.size();
        std::vector<unsigned char> out(n);
        EVP_PKEY_decrypt(ctx, out.data(), &n, block.data(), block.size());
        EVP_PKEY_CTX_free(ctx);
        out.resize(n);
        return out;
    }
};

}  // namespace

TEST(ZXCryptUtils, RsaChunksAndRoundTripsWithThePrivateKey) {
    TestCertificate cert;
    // Takes a certificate's DER bytes and gives its public key; junk or empty input gives nothing.
    auto key = ZXCryptUtils::genSecKeyRef(cert.der);
    ASSERT_TRUE(key);
    EXPECT_FALSE(ZXCryptUtils::genSecKeyRef("not a certificate"));
    EXPECT_FALSE(ZXCryptUtils::genSecKeyRef(""));

    // 1024-bit key: 128-byte blocks, 117-byte chunks; 200 bytes make two blocks.
    const std::string plain(200, 'p');
    // 200 bytes split into chunks of 117 and 83, each enciphered into a 128-byte block: 256 bytes.
    auto cipher = ZXCryptUtils::rsaEncryptWithData(bytes(plain), key);
    ASSERT_TRUE(cipher);
    ASSERT_EQ(cipher->size(), 256u);
    std::string back;
    // Each block is undone with the raw private key and its leading zeros removed; getting the
    // original back means each chunk went in as its own bytes preceded only by zeros.
    for (std::size_t at = 0; at < cipher->size(); at += 128) {
        auto block = cert.privateRaw({cipher->begin() + at, cipher->begin() + at + 128});
        std::size_t first = 0;
        while (first < block.size() && block[first] == 0) ++first;
        back.append(block.begin() + first, block.end());
    }
    EXPECT_EQ(back, plain);

    // Sixteen characters fit one chunk, so the Base64 text decodes to a single 128-byte block.
    auto text = ZXCryptUtils::rsaEncrypt("key1234567890abc", key);
    ASSERT_TRUE(text);
    std::vector<unsigned char> decoded;
    ASSERT_TRUE(ZXBase64Utils::decodeToBytes(*text, decoded));
    EXPECT_EQ(decoded.size(), 128u);
    EXPECT_FALSE(ZXCryptUtils::rsaEncrypt("x", nullptr));
    // Five bytes are not a whole 128-byte block, so nothing is deciphered.
    EXPECT_FALSE(ZXCryptUtils::rsaDecryptWithData(bytes("short"), key));

    // The public operation undoes a private one (a raw signature).
    std::vector<unsigned char> message(128, 0);
    message[127] = 'z';
    EVP_PKEY_CTX* ctx = EVP_PKEY_CTX_new(cert.key, nullptr);
    EVP_PKEY_sign_init(ctx);
    EVP_PKEY_CTX_set_rsa_padding(ctx, RSA_NO_PADDING);
    std::size_t n = 128;
    std::vector<unsigned char> signature(n);
    ASSERT_EQ(EVP_PKEY_sign(ctx, signature.data(), &n, message.data(), message.size()), 1);
    EVP_PKEY_CTX_free(ctx);
    // The public operation gives the block back, with the zero bytes before 'z' dropped from the
    // result.
    auto recovered = ZXCryptUtils::rsaDecryptWithData(signature, key);
    ASSERT_TRUE(recovered);
    EXPECT_EQ(std::string(recovered->begin(), recovered->end()), "z");
}

TEST(ZXCryptUtils, EnvelopeIsJsonOfItsParts) {
    TestCertificate cert;
    // The envelope certificate is a global setting, so it is replaced right after use to keep it
    // out of other tests.
    ZXCryptUtils::setEnvelopeCertificate(cert.der);
    const std::string envelope = ZXCryptUtils::encryptInfoWithSafeNum("42", "内容", "u1");
    ZXCryptUtils::setEnvelopeCertificate("");
    const auto j = nlohmann::json::parse(envelope);
    EXPECT_EQ(j["encoderMethod"], "AESNopadding");
    EXPECT_EQ(j["asyCryptMethod"], "RSA");
    EXPECT_EQ(j["signedInfo"]["digestMethod"], "MD5");
    EXPECT_EQ(j["fileSignedValue"], "NONE");
    const std::string data = j["data"];
    // signedValue is md5_16 of the third argument, then the first, then data: "u1" + "42" + data.
    EXPECT_EQ(j["signedValue"], ZXCryptUtils::md5_16("u1" + std::string("42") + data));
    // The key travels RSA-enciphered; with it the content deciphers.
    std::vector<unsigned char> keyBlock, ivBlock;
    ASSERT_TRUE(ZXBase64Utils::decodeToBytes(j["keyInfo"], keyBlock));
    ASSERT_TRUE(ZXBase64Utils::decodeToBytes(j["ivInfo"], ivBlock));
    // Drops the leading zero bytes the raw private operation leaves in front of the enciphered
    // value.
    auto strip = [](std::vector<unsigned char> v) {
        std::size_t first = 0;
        while (first < v.size() && v[first] == 0) ++first;
        return std::string(v.begin() + first, v.end());
    };
    const std::string aesKey = strip(cert.privateRaw(keyBlock));
    const std::string aesIv = strip(cert.privateRaw(ivBlock));
    // Once the zeros are stripped the AES key is 16 bytes, and with the IV it deciphers data back
    // to the text given.
    EXPECT_EQ(aesKey.size(), 16u);
    EXPECT_EQ(ZXCryptUtils::aesDecrypt(data, aesKey, aesIv), "内容");
}

TEST(ZXBase64Utils, EncodesAndDecodes) {
    EXPECT_EQ(ZXBase64Utils::encodeBase64(""), "");
    // Base64 padding: one byte gives two characters and "==", two give three and "=", three give
    // four with none.
    EXPECT_EQ(ZXBase64Utils::encodeBase64("f"), "Zg==");
    EXPECT_EQ(ZXBase64Utils::encodeBase64("fo"), "Zm8=");
    EXPECT_EQ(ZXBase64Utils::encodeBase64("foo"), "Zm9v");
    EXPECT_EQ(ZXBase64Utils::encodeBase64("药"), "6I2v");
    EXPECT_EQ(ZXBase64Utils::decodeBase64("Zg=="), "f");
    EXPECT_EQ(ZXBase64Utils::decodeBase64("Zm8="), "fo");
    EXPECT_EQ(ZXBase64Utils::decodeBase64("6I2v"), "药");
    EXPECT_EQ(ZXBase64Utils::encodeBase64Data({0xff, 0x00}), "/wA=");
    EXPECT_EQ(ZXBase64Utils::decodeBase64Data(bytes("Zm9v")), "foo");
    // Not Base64, or bytes that are not UTF-8 text: "".
    for (const char* bad : {"Zg=", "Z===", "Zm9v!", "Zg==Zg==", "/wA="}) {
        EXPECT_EQ(ZXBase64Utils::decodeBase64(bad), "") << bad;
    }
    std::vector<unsigned char> raw;
    // The byte-level decoder accepts "/wA=", since it does not require text.
    ASSERT_TRUE(ZXBase64Utils::decodeToBytes("/wA=", raw));
    EXPECT_EQ(raw, (std::vector<unsigned char>{0xff, 0x00}));
}
