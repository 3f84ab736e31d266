// The page reader against nesting no honest page has: refused before parsing, quickly and
// without running out of stack, while honest pages (sloppy ones included) read as before.
#include <gtest/gtest.h>

#include <string>

#include "platform/ui/HTMLNesting.h"
#include "platform/ui/WebViewDocument.h"

using plat::WebViewBlock;
using plat::WebViewDocument;

namespace {

std::string repeated(const std::string& piece, std::size_t times) {
    std::string out;
    for (std::size_t i = 0; i < times; ++i) out += piece;
    return out;
}

std::string nested(const std::string& open, const std::string& close, std::size_t levels) {
    return "<html><body>" + repeated(open, levels) + "深处" + repeated(close, levels) +
           "</body></html>";
}

}  // namespace

TEST(WebViewDocumentNesting, HostilePagesAreRefusedUnread) {
    const std::size_t deep = 100000;
    const std::string pages[] = {
        nested("<div>", "</div>", deep),
        nested("<div>", "", deep),   // never closed
        nested("<div/>", "", deep),  // a slash does not close an HTML element
        nested("<span>", "</span>", deep),
        nested("<b>", "", deep),  // formatting elements
        nested("<ul>", "", deep),
        nested("<li><ul>", "", deep),               // list items inside lists
        nested("<p><div>", "", deep),               // blocks close the paragraph, not the div
        nested("<span><div></span>", "", deep),     // an end tag stopped by a special element
        nested("<table><tr><td>", "", deep),        // tables inside cells
        nested("<div title='>'>", "</div>", deep),  // ">" inside an attribute value
        nested("<DIV >", "</DIV >", deep),
        nested("<div>", "</div>", WebViewDocument::kMaxDepth + 1),
    };
    for (const auto& page : pages) {
        SCOPED_TRACE(page.substr(12, 40));
        const auto doc = WebViewDocument::parse(page);
        EXPECT_NE(doc.refusal().find("deeper than 256"), std::string::npos);
        EXPECT_TRUE(doc.blocks().empty());
    }
}

TEST(WebViewDocumentNesting, DeepestAllowedPageReadsItsText) {
    const auto doc = WebViewDocument::parse(nested("<div>", "</div>", WebViewDocument::kMaxDepth));
    EXPECT_TRUE(doc.refusal().empty()) << doc.refusal();
    ASSERT_EQ(doc.blocks().size(), 1u);
    EXPECT_EQ(doc.blocks()[0].text, "深处");
}

TEST(WebViewDocumentNesting, SloppyHonestPagesAreNotMistakenForDeepOnes) {
    struct Case {
        std::string html;
        std::size_t blocks;
    } cases[] = {
        {"<body>" + repeated("<p>段落", 3000), 3000},
        {"<ul>" + repeated("<li>一项", 3000) + "</ul>", 3000},
        {"<dl>" + repeated("<dt>词<dd>释义", 1500) + "</dl>", 3000},
        {"<table>" + repeated("<tr><td>日期<td>环节", 3000) + "</table>", 3000},
        {"<select>" + repeated("<option>选项", 3000) + "</select>", 0},
        {repeated("<h2>标题", 3000), 3000},
        {repeated("<a href='/x'>链接", 3000), 3000},
        {"<svg>" + repeated("<path d='M0 0'/>", 3000) + "</svg><p>图后", 1},
        {"<script>" + repeated("<div>", 3000) + "</script><p>脚本后", 1},
        {"<!--" + repeated("<div>", 3000) + "--><p>注释后", 1},
        {"<textarea>" + repeated("<div>", 3000) + "</textarea>", 0},
        {repeated("<p>一<div>二</div>", 1000), 2000},
        {"<div>" + repeated("<span>字</span>", 3000) + "</div>", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.html.substr(0, 40));
        const auto doc = WebViewDocument::parse(c.html);
        EXPECT_TRUE(doc.refusal().empty()) << doc.refusal();
        EXPECT_LE(plat::html_nesting::estimatedDepth(c.html, 10000), 8u);
        if (c.blocks) {
            EXPECT_EQ(doc.blocks().size(), c.blocks);
        }
    }
}

TEST(WebViewDocumentLimits, ElementsPastTheCapAreRefusedUnread) {
    const auto page = [](std::size_t elements) {
        return repeated("<b>字</b>", elements - 1) + "<p>末尾</p>";
    };
    const auto atCap = WebViewDocument::parse(page(WebViewDocument::kMaxElements));
    EXPECT_TRUE(atCap.refusal().empty()) << atCap.refusal();
    EXPECT_FALSE(atCap.blocks().empty());
    const auto past = WebViewDocument::parse(page(WebViewDocument::kMaxElements + 1));
    EXPECT_NE(past.refusal().find("more than 20000 elements"), std::string::npos) << past.refusal();
    EXPECT_TRUE(past.blocks().empty());
    // Text that only looks like tags ("a < b") is not counted.
    const auto prose = WebViewDocument::parse("<p>" + repeated("1 < 2 <3 ", 30000) + "</p>");
    EXPECT_TRUE(prose.refusal().empty()) << prose.refusal();
}

TEST(WebViewDocumentLimits, BodiesThatAreNotTextAreRefused) {
    const std::string refused[] = {
        std::string("\x1f\x8b\x08\x00\x00\x00\x00\x00", 8),  // a gzip header
        "\x89PNG\r\n\x1a\n",                                 // a picture
        std::string("<p>a</p>\0", 9),                        // a zero byte
        "<p>\xff\xfe</p>",                                   // bytes UTF-8 never has
        "<p>\xe8\x8d</p>",                                   // a character cut short
        "<p>\xc0\xaf</p>",                                   // an overlong "/"
        "<p>\xed\xa0\x80</p>",                               // a surrogate
        "<p>\x1b[31m</p>",                                   // a terminal's escape
    };
    for (const auto& body : refused) {
        SCOPED_TRACE(testing::PrintToString(body));
        const auto doc = WebViewDocument::parse(body);
        EXPECT_FALSE(doc.refusal().empty());
        EXPECT_TRUE(doc.blocks().empty());
    }
    const std::string read[] = {
        "<p>\xe8\x8d\xaf\xe5\x93\x81 \xf0\x9f\x92\x8a</p>",  // 药品 and a pill
        "\xef\xbb\xbf<p>BOM</p>",
        "<pre>\tline\r\n\fnext</pre>",
        "",
    };
    for (const auto& body : read) {
        SCOPED_TRACE(testing::PrintToString(body));
        EXPECT_TRUE(WebViewDocument::parse(body).refusal().empty());
    }
}
