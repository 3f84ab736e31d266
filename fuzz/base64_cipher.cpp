// Base64 both ways and the cipher's decrypting side, which takes text from outside: AES with a
// fuzzed key and vector, RSA keys from certificate bytes.
#include <cstddef>
#include <cstdint>

#include "fuzz/FuzzInput.h"
#include "net/ZXBase64Utils.h"
#include "net/ZXCryptUtils.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto p = fuzz::fields(data, size, 3);  // text, key, vector
    const std::string& text = p[0];

    const std::string decoded = ZXBase64Utils::decodeBase64(text);
    std::vector<unsigned char> bytes;
    if (ZXBase64Utils::decodeToBytes(text, bytes)) {
        // What decodes encodes back to the same bytes.
        std::vector<unsigned char> again;
        if (!ZXBase64Utils::decodeToBytes(ZXBase64Utils::encodeBase64Data(bytes), again) ||
            again != bytes)
            __builtin_trap();
    }
    (void)ZXBase64Utils::decodeBase64Data(std::vector<unsigned char>(text.begin(), text.end()));
    (void)ZXBase64Utils::encodeBase64(text);

    (void)ZXCryptUtils::aesDecrypt(text, p[1], p[2]);
    const ZXCryptUtils::Bytes cipher(text.begin(), text.end());
    (void)ZXCryptUtils::aesDecryptWithData(cipher, ZXCryptUtils::Bytes(p[1].begin(), p[1].end()),
                                           ZXCryptUtils::Bytes(p[2].begin(), p[2].end()));
    if (auto key = ZXCryptUtils::genSecKeyRef(p[1])) {
        (void)ZXCryptUtils::rsaEncrypt(text, key);
        (void)ZXCryptUtils::rsaDecrypt(text, key);
    }
    return 0;
}
