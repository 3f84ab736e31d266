#include <gtest/gtest.h>

#include <fstream>

#include "net/pipeline/MMXMLReader.h"
#include "tests/support/TestSupport.h"

using nlohmann::json;

namespace {

std::optional<json> read(const std::string& xml) {
    return MMXMLReader::initWithData(xml)->convertToDictionary();
}

}  // namespace

TEST(XmlReader, DocumentShapesBecomeNestedDictionaries) {
    struct Case {
        const char* xml;
        json expected;
    };
    const Case cases[] = {
        // Texts stay texts: no number conversion.
        {"<info><retcode>0</retcode><msg>ok</msg></info>",
         {{"info", {{"retcode", "0"}, {"msg", "ok"}}}}},
        // The second text replaces the list made when the second item started.
        {"<list><item>a</item><item>b</item></list>", {{"list", {{"item", "b"}}}}},
        // Repeated elements that stay dictionaries form a list.
        {"<rows><row><x>1</x></row><row><x>2</x></row></rows>",
         {{"rows", {{"row", json::array({{{"x", "1"}}, {{"x", "2"}}})}}}}},
        // A third occurrence is appended to the list.
        {"<r><a><x>1</x></a><a><x>2</x></a><a><x>3</x></a></r>",
         {{"r", {{"a", json::array({{{"x", "1"}}, {{"x", "2"}}, {{"x", "3"}}})}}}}},
        // The attributes of an element with text land beside it in the parent.
        {"<info><code type=\"13\">690</code></info>",
         {{"info", {{"type", "13"}, {"code", "690"}}}}},
        // An element with children keeps its attributes.
        {"<e v=\"2\"><a>1</a></e>", {{"e", {{"v", "2"}, {"a", "1"}}}}},
        // Empty and whitespace-only elements give the empty text.
        {"<r><a/><b>  \n\t </b></r>", {{"r", {{"a", ""}, {"b", ""}}}}},
        {"<a/>", {{"a", ""}}},
        // Text keeps its inner spacing and chunks are joined; entities are decoded.
        {"<r><t> a &amp; b </t></r>", {{"r", {{"t", " a & b "}}}}},
        {"<r><t>中文</t></r>", {{"r", {{"t", "中文"}}}}},
        // Texts are kept exactly: line breaks, and white space between entities, stay.
        {"<r><t>line1\nline2</t></r>", {{"r", {{"t", "line1\nline2"}}}}},
        {"<r><t>&lt; &gt;</t></r>", {{"r", {{"t", "< >"}}}}},
        {"<r><t>\n  indented\n</t></r>", {{"r", {{"t", "\n  indented\n"}}}}},
        {"<r><t>a\r\n\r\nb</t></r>", {{"r", {{"t", "a\n\nb"}}}}},  // XML reads CR LF as LF
        // Layout between elements is no text of theirs.
        {"<info>\n  <retcode>0</retcode>\n  <msg>ok</msg>\n</info>\n",
         {{"info", {{"retcode", "0"}, {"msg", "ok"}}}}},
    };
    for (const auto& c : cases) {
        auto result = read(c.xml);
        ASSERT_TRUE(result.has_value()) << c.xml;
        EXPECT_EQ(*result, c.expected) << c.xml;
    }
}

TEST(XmlReader, RejectedDocumentsGiveNothing) {
    for (const char* xml : {"<a><b></a>", "", "not xml", "<a></a><b></b>", "<a x=1></a>"}) {
        EXPECT_FALSE(read(xml).has_value()) << xml;
    }
}

TEST(XmlReader, ReadsFromAFileAndFromAGivenParser) {
    auto dir = testing_support::makeTempDir();
    std::string path = dir + "/doc.xml";
    std::ofstream(path) << "<?xml version=\"1.0\"?>\n<info>\n  <retcode>1</retcode>\n</info>\n";
    auto fromFile = MMXMLReader::initWithURL(path)->convertToDictionary();
    ASSERT_TRUE(fromFile);
    EXPECT_EQ(*fromFile, json({{"info", {{"retcode", "1"}}}}));

    EXPECT_FALSE(MMXMLReader::initWithURL(dir + "/missing.xml")->convertToDictionary());

    auto parser = std::make_unique<plat::XMLParser>("<a><b>x</b></a>");
    auto fromParser = MMXMLReader::initWithXMLParser(std::move(parser))->convertToDictionary();
    ASSERT_TRUE(fromParser);
    EXPECT_EQ(*fromParser, json({{"a", {{"b", "x"}}}}));
}

TEST(XmlReader, NamespaceFlagsReachTheParser) {
    const char* xml = "<p:r xmlns:p=\"urn:x\"><p:a>1</p:a></p:r>";
    auto plain = read(xml);
    ASSERT_TRUE(plain);
    // Without namespace processing the declaration is an ordinary attribute.
    EXPECT_EQ(*plain, json({{"p:r", {{"p:a", "1"}, {"xmlns:p", "urn:x"}}}}));

    auto reader = MMXMLReader::initWithData(xml);
    EXPECT_FALSE(reader->shouldProcessNamespaces());
    EXPECT_FALSE(reader->shouldReportNamespacePrefixes());
    reader->setShouldProcessNamespaces(true);
    auto local = reader->convertToDictionary();
    ASSERT_TRUE(local);
    EXPECT_EQ(*local, json({{"r", {{"a", "1"}}}}));
}
