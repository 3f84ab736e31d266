#pragma once
// What the web view stand-in draws of a page: the HTML (parsed by gumbo) reduced to its title and
// a list of text blocks (headings, paragraphs, list items, table rows, links), with white space
// collapsed. A table row keeps its cells apart, and which table it belongs to, so the view can
// line the rows of one table up in columns. Whatever a cell holds stays in the cell, in the
// order written: its paragraphs, line breaks and list items start lines of the cell's text, its
// links are its text, and a table nested in it reads as lines of the cell (one per row, the
// cells two spaces apart). Scripts, styles and the head's other content are left
// out. Any page is read without recursion; one nested past kMaxDepth, one of more than
// kMaxElements elements or kMaxTextBytes of text, and a body that is not text (not UTF-8, or
// holding control bytes: a compressed or binary body) are refused before parsing.
#include <cstddef>
#include <string>
#include <vector>

namespace plat {

struct WebViewBlock {
    enum class Kind {
        Heading,
        Paragraph,
        ListItem,
        TableRow,
        TableHeader,
        Link,
        Preformatted,
        Rule
    };
    Kind kind = Kind::Paragraph;
    std::string text;
    std::string href;  // links only
    int level = 0;     // headings: 1-6
    // Table rows and headers: the text of each cell in order (an empty cell keeps its place, so
    // the columns line up), how many columns each cell spans (colspan, 1 or more), and the
    // table of the page the row belongs to (1 for the first table, ...).
    std::vector<std::string> cells = {};
    std::vector<int> spans = {};
    int table = 0;
    // How many rows each cell spans (rowspan, 1 or more); the rows below leave its columns to it.
    std::vector<int> rowSpans = {};
    bool operator==(const WebViewBlock&) const = default;
};

class WebViewDocument {
  public:
    // Pages whose elements nest deeper than this are refused unread (see HTMLNesting.h).
    static constexpr std::size_t kMaxDepth = 256;
    // Pages with more elements than this are refused unread: each element costs a node of the
    // parser's tree and may become a block drawn on the page, so 500,000 of them (a 4 MB page)
    // cost half a gigabyte and seconds of work. An honest notice page has a few hundred.
    static constexpr std::size_t kMaxElements = 20000;
    // Pages with more text than this (bytes of the title and blocks) are refused: laying text
    // out costs about a hundred bytes of memory per character, so the 4 MB a page may weigh
    // read as one word took 445 MB. An honest notice or flow page has a few thousand characters.
    static constexpr std::size_t kMaxTextBytes = 512 * 1024;

    static WebViewDocument parse(const std::string& html);

    // Why the page was refused (empty when it was read); a refused page has no blocks.
    const std::string& refusal() const { return refusal_; }

    const std::string& title() const { return title_; }
    const std::vector<WebViewBlock>& blocks() const { return blocks_; }
    // Title and block texts, one per line.
    std::string plainText() const;

  private:
    std::string title_;
    std::vector<WebViewBlock> blocks_;
    std::string refusal_;
};

}  // namespace plat
