// Documents nested past the parser's depth limit are rejected before the reader builds (and
// later frees, level by level) a tree that deep.
#include <gtest/gtest.h>

#include "net/pipeline/MMXMLReader.h"

namespace {
std::string nested(std::size_t depth) {
    std::string xml;
    for (std::size_t i = 0; i < depth; ++i) xml += "<e>";
    xml += "x";
    for (std::size_t i = 0; i < depth; ++i) xml += "</e>";
    return xml;
}
}  // namespace

TEST(XmlReaderDepth, DeepestAllowedDocumentReadsAndDeeperOnesAreRejected) {
    const std::size_t limit = plat::XMLParser::kMaxDepth;
    EXPECT_TRUE(MMXMLReader::initWithData(nested(limit))->convertToDictionary());

    for (std::size_t depth : {limit + 1, std::size_t{1000000}}) {
        EXPECT_FALSE(MMXMLReader::initWithData(nested(depth))->convertToDictionary()) << depth;
        plat::XMLParser parser(nested(depth));
        EXPECT_FALSE(parser.parse());
        EXPECT_NE(parser.errorText().find("nested deeper than"), std::string::npos);
    }
    // Left open is just as deep.
    std::string open;
    for (int i = 0; i < 1000000; ++i) open += "<a>";
    EXPECT_FALSE(MMXMLReader::initWithData(open)->convertToDictionary());
}
