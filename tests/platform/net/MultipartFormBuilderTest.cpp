// The multipart body a request record's parts turn into.
#include <gtest/gtest.h>

#include "platform/net/MultipartFormBuilder.h"

namespace {

TEST(MultipartFormBuilder, FieldsAndFilesInOrderThenTheClosingBoundary) {
    plat::MultipartFormBuilder builder("XyZ");
    EXPECT_EQ(builder.contentType(), "multipart/form-data; boundary=XyZ");
    EXPECT_EQ(builder.body(), "--XyZ--\r\n");  // no parts: an empty form
    builder.appendPartWithFormData("反馈", "detail");
    builder.appendPartWithFileData(std::string("a\0b", 3), "file", "photo.png", "");
    EXPECT_EQ(builder.partCount(), 2u);
    EXPECT_EQ(builder.body(),
              "--XyZ\r\nContent-Disposition: form-data; name=\"detail\"\r\n\r\n反馈\r\n"
              "--XyZ\r\nContent-Disposition: form-data; name=\"file\"; filename=\"photo.png\"\r\n"
              "Content-Type: application/octet-stream\r\n\r\n" +
                  std::string("a\0b", 3) +
                  "\r\n"
                  "--XyZ--\r\n");
}

TEST(MultipartFormBuilder, NamesCannotBreakOutOfTheirHeader) {
    plat::MultipartFormBuilder builder("B");
    builder.appendPartWithFileData("x", "a\"\r\nX-Evil: 1", "f\".txt", "text/plain\r\nX: 2");
    const std::string body = builder.body();
    EXPECT_EQ(body.find("\r\nX-Evil"), std::string::npos) << body;
    EXPECT_EQ(body.find("\r\nX: 2"), std::string::npos) << body;
    EXPECT_NE(body.find("name=\"a%22%0D%0AX-Evil: 1\""), std::string::npos) << body;
    EXPECT_NE(body.find("filename=\"f%22.txt\""), std::string::npos) << body;
}

TEST(MultipartFormBuilder, RandomBoundariesDiffer) {
    plat::MultipartFormBuilder a, b;
    EXPECT_GE(a.boundary().size(), 20u);
    EXPECT_NE(a.boundary(), b.boundary());
}

}  // namespace
