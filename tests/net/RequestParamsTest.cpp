// Each request's form parameters, as the server receives them.
#include <gtest/gtest.h>

#include "net/ALFeedbackRequestDTO.h"
#include "net/CodeQueryRequestDTO.h"
#include "net/RequestDTO.h"
#include "net/UpdateInfoRequestDTO.h"
#include "net/ZXCryptUtils.h"
#include "net/pipeline/ACodeQueryRequestDTO.h"
#include "platform/foundation/Settings.h"
#include "platform/net/MultipartFormBuilder.h"

using nlohmann::json;

namespace {

// Reads the text two characters at a time as one base-16 byte; a trailing odd character is dropped
// because the loop needs i + 1 < size, so "0a1" gives the single byte 0x0a.
std::vector<unsigned char> fromHex(const std::string& hex) {
    std::vector<unsigned char> out;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
        out.push_back(static_cast<unsigned char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    }
    return out;
}

// Copies each character as one byte with no terminator, so key and IV bytes match the setting text
// exactly.
std::vector<unsigned char> bytes(const std::string& s) {
    return {s.begin(), s.end()};
}

// What the server does with "requestdata": hexadecimal -> AES -> JSON text.
std::string decipher(const std::string& hex) {
    // Key and IV are read at call time, so any override set by the running test is the one used.
    const auto& settings = plat::Settings::shared();
    auto plain = ZXCryptUtils::aesDecryptWithData(
        fromHex(hex), bytes(settings.value(plat::setting::kCodeQueryKey)),
        bytes(settings.value(plat::setting::kCodeQueryIV)));
    // A failed decryption yields a marker text instead of an empty one, so the comparison or parse
    // that follows shows what went wrong.
    return plain ? std::string(plain->begin(), plain->end()) : std::string("<no plain text>");
}

class RequestParams : public ::testing::Test {
  protected:
    // Overrides stay in the shared settings object, so clearing them after each test keeps a
    // changed key from altering the ciphertext later tests expect.
    void TearDown() override { plat::Settings::shared().clearOverrides(); }
};

}  // namespace

TEST_F(RequestParams, CodeQueryIsEncipheredJsonOfItsFields) {
    CodeQueryRequestDTO request;
    request.format = "1";
    request.code = "81234567890123456789";
    request.imei = "0123456789ABCDEF0123456789ABCDEF";
    request.address = "";
    request.type = "2";
    const json params = request.paramter();
    ASSERT_EQ(params.size(), 1u);
    const std::string hex = params.at("requestdata").get<std::string>();
    // Only lowercase hex digits, and a length that is a whole number of 16-byte blocks, 32 hex
    // digits each.
    EXPECT_EQ(hex.find_first_not_of("0123456789abcdef"), std::string::npos);
    EXPECT_EQ(hex.size() % 32, 0u);
    const std::string text = decipher(hex);
    // Compared as parsed JSON, so key order does not matter; the empty address is present, unlike
    // fields never assigned in the next test.
    EXPECT_EQ(json::parse(text), (json{{"format", "1"},
                                       {"code", "81234567890123456789"},
                                       {"imei", "0123456789ABCDEF0123456789ABCDEF"},
                                       {"address", ""},
                                       {"type", "2"}}))
        << text;
    // The same request always gives the same text.
    EXPECT_EQ(request.paramter(), params);
}

TEST_F(RequestParams, CodeQueryLeavesOutFieldsWithoutValue) {
    CodeQueryRequestDTO request;
    request.code = "6901234567892";
    const std::string text = decipher(request.paramter()["requestdata"]);
    // An exact text compare: only the assigned key appears, with no spaces.
    EXPECT_EQ(text, R"({"code":"6901234567892"})");
}

TEST_F(RequestParams, CodeQueryUsesTheConfiguredKeyAndIv) {
    CodeQueryRequestDTO request;
    request.code = "6901234567892";
    // Enciphered with the key from the bundled settings, before the override below.
    const std::string withBundleKey = request.paramter()["requestdata"];
    plat::Settings::shared().set(plat::setting::kCodeQueryKey, "ABCDEFGHIJKLMNOP");
    const std::string withOtherKey = request.paramter()["requestdata"];
    // Only the key changed, so the IV from settings still pairs with the new key to decipher the
    // second text.
    EXPECT_NE(withBundleKey, withOtherKey);
    auto plain = ZXCryptUtils::aesDecryptWithData(
        fromHex(withOtherKey), bytes("ABCDEFGHIJKLMNOP"),
        bytes(plat::Settings::shared().value(plat::setting::kCodeQueryIV)));
    ASSERT_TRUE(plain);
    EXPECT_EQ(std::string(plain->begin(), plain->end()), R"({"code":"6901234567892"})");
}

TEST_F(RequestParams, FeedbackIsPlainJsonWithEscapedText) {
    ALFeedbackRequestDTO request;
    request.phone = "13800000000";
    request.imei = "ID";
    request.type = "iphone";
    request.detail = "第一行\n说\"好\" C:\\temp";
    request.address = "北京";
    request.email = "13800000000";
    request.memo = "忽略";
    request.comeis = "岚衡";
    request.model = "iPhone Simulator";
    request.sdk = "7.0";
    request.releaseVersion = "1.0.0";
    const json params = request.paramter();
    ASSERT_EQ(params.size(), 1u);
    const std::string text = params["requestdata"];
    // The raw text must carry newline, quote and backslash as the JSON escapes \n, \" and \\,
    // while the Chinese characters stay as unescaped UTF-8.
    EXPECT_NE(text.find(R"("detail":"第一行\n说\"好\" C:\\temp")"), std::string::npos) << text;
    const json parsed = json::parse(text);
    EXPECT_EQ(parsed["detail"], "第一行\n说\"好\" C:\\temp");
    EXPECT_EQ(parsed["address"], "北京");
    EXPECT_EQ(parsed.size(), 11u);
}

TEST_F(RequestParams, UpdateCheckSendsNumbersAsStrings) {
    UpdateInfoRequestDTO request;
    request.type = 2;
    request.versionId = 15;
    const std::string text = request.paramter()["requestdata"];
    // Either key order passes, but both numbers must arrive as quoted strings.
    EXPECT_TRUE(text == R"({"type":"2","versionId":"15"})" ||
                text == R"({"versionId":"15","type":"2"})")
        << text;
}

TEST_F(RequestParams, BaseRequestGivesItsOwnDictionary) {
    ACodeQueryRequestDTO request;
    request.code = "6901234567892";
    // This request gives its fields directly, with no "requestdata" wrapper; an assigned empty
    // phone is kept.
    EXPECT_EQ(request.paramter(), (json{{"code", "6901234567892"}}));
    request.phone = "";
    EXPECT_EQ(request.paramter(), (json{{"code", "6901234567892"}, {"phone", ""}}));
    EXPECT_EQ(RequestDTO().paramter(), json::object());
    EXPECT_FALSE(request.formData(nullptr));
    // Given a builder, no record of ours adds a part: the multipart body is an empty form.
    plat::MultipartFormBuilder builder("B");
    EXPECT_FALSE(request.formData(&builder));
    EXPECT_FALSE(RequestDTO().formData(&builder));
    EXPECT_EQ(builder.partCount(), 0u);
    // With no parts, the body holds only the closing boundary built from the name "B".
    EXPECT_EQ(builder.body(), "--B--\r\n");
}
