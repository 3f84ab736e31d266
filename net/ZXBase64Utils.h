#pragma once
// Standard Base64 (with padding, no line breaks); text is taken and given as UTF-8.
#include <string>
#include <vector>

class ZXBase64Utils {
  public:
    static std::string encodeBase64(const std::string& text);
    // The decoded bytes as text; "" when the input is not Base64.
    static std::string decodeBase64(const std::string& base64);
    static std::string encodeBase64Data(const std::vector<unsigned char>& data);
    // Base64 bytes (the ASCII of a Base64 text) decoded, as text; "" when not Base64.
    static std::string decodeBase64Data(const std::vector<unsigned char>& base64);

    // The raw bytes of a Base64 text; false when it is not Base64.
    static bool decodeToBytes(const std::string& base64, std::vector<unsigned char>& out);
};
