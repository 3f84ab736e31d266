#include "platform/ui/WebViewDocument.h"

#include <gumbo.h>

#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "platform/ui/HTMLNesting.h"

namespace plat {
namespace {

bool isSpace(char c) {
    return c == ' ' || c == '\n' || c == '\t' || c == '\r' || c == '\f';
}

// Appends text to out with runs of white space collapsed into one space.
void appendCollapsed(std::string& out, const char* text) {
    for (const char* p = text; *p; ++p) {
        if (isSpace(*p)) {
            if (!out.empty() && out.back() != ' ' && out.back() != '\n') out.push_back(' ');
        } else {
            out.push_back(*p);
        }
    }
}

std::string trimmed(const std::string& s) {
    std::size_t a = 0, b = s.size();
    while (a < b && isSpace(s[a])) ++a;
    while (b > a && isSpace(s[b - 1])) --b;
    return s.substr(a, b - a);
}

bool isSkipped(GumboTag tag) {
    return tag == GUMBO_TAG_SCRIPT || tag == GUMBO_TAG_STYLE || tag == GUMBO_TAG_NOSCRIPT ||
           tag == GUMBO_TAG_TEMPLATE || tag == GUMBO_TAG_HEAD || tag == GUMBO_TAG_IFRAME ||
           tag == GUMBO_TAG_OBJECT;
}

bool isBlock(GumboTag tag) {
    switch (tag) {
        case GUMBO_TAG_P:
        case GUMBO_TAG_DIV:
        case GUMBO_TAG_SECTION:
        case GUMBO_TAG_ARTICLE:
        case GUMBO_TAG_HEADER:
        case GUMBO_TAG_FOOTER:
        case GUMBO_TAG_NAV:
        case GUMBO_TAG_ASIDE:
        case GUMBO_TAG_MAIN:
        case GUMBO_TAG_UL:
        case GUMBO_TAG_OL:
        case GUMBO_TAG_DL:
        case GUMBO_TAG_DT:
        case GUMBO_TAG_DD:
        case GUMBO_TAG_BLOCKQUOTE:
        case GUMBO_TAG_FORM:
        case GUMBO_TAG_TABLE:
        case GUMBO_TAG_TBODY:
        case GUMBO_TAG_THEAD:
        case GUMBO_TAG_TFOOT:
        case GUMBO_TAG_CAPTION:
        case GUMBO_TAG_FIGURE:
        case GUMBO_TAG_FIGCAPTION:
        case GUMBO_TAG_ADDRESS:
        case GUMBO_TAG_CENTER:
        case GUMBO_TAG_BODY:
            return true;
        default:
            return false;
    }
}

int headingLevel(GumboTag tag) {
    switch (tag) {
        case GUMBO_TAG_H1:
            return 1;
        case GUMBO_TAG_H2:
            return 2;
        case GUMBO_TAG_H3:
            return 3;
        case GUMBO_TAG_H4:
            return 4;
        case GUMBO_TAG_H5:
            return 5;
        case GUMBO_TAG_H6:
            return 6;
        default:
            return 0;
    }
}

// Frees what the parser allocated all at once when the page is done. The parser's own
// clean-up walks the tree by recursion, which a deep page turns into a stack overflow. Each
// allocation carries a link in a list of what is still held, so a release is O(1).
class Arena {
  public:
    Arena() = default;
    Arena(const Arena&) = delete;
    Arena& operator=(const Arena&) = delete;
    ~Arena() {
        while (head_) {
            Link* next = head_->next;
            std::free(head_);
            head_ = next;
        }
    }
    static void* allocate(void* self, std::size_t size) {
        auto* arena = static_cast<Arena*>(self);
        auto* link = static_cast<Link*>(std::malloc(sizeof(Link) + size));
        if (!link) return nullptr;
        link->prev = nullptr;
        link->next = arena->head_;
        if (arena->head_) arena->head_->prev = link;
        arena->head_ = link;
        return link + 1;
    }
    static void release(void* self, void* p) {
        if (!p) return;
        auto* arena = static_cast<Arena*>(self);
        Link* link = static_cast<Link*>(p) - 1;
        if (link->prev) link->prev->next = link->next;
        if (link->next) link->next->prev = link->prev;
        if (arena->head_ == link) arena->head_ = link->next;
        std::free(link);
    }

  private:
    // Sized to keep what follows it aligned as malloc aligns.
    struct alignas(std::max_align_t) Link {
        Link* prev;
        Link* next;
    };
    Link* head_ = nullptr;
};

// Reduces the tree to blocks in document order. The walk keeps its own stack of open elements
// rather than recursing, so any depth the parser built is walked without running out of stack.
class Walker {
  public:
    std::vector<WebViewBlock> blocks;
    std::string title;

    void walk(const GumboNode* root) {
        visit(root);
        while (!frames_.empty()) {
            const std::size_t at = frames_.size() - 1;
            const GumboVector* children = childrenOf(frames_[at].node);
            if (frames_[at].next >= children->length) {
                finish(frames_[at]);
                frames_.pop_back();
                if (!frames_.empty() && frames_.back().after == After::Row) endCell(frames_.back());
                continue;
            }
            auto* child = static_cast<const GumboNode*>(children->data[frames_[at].next++]);
            if (frames_[at].after == After::Row) {
                if (child->type != GUMBO_NODE_ELEMENT) continue;
                if (child->v.element.tag == GUMBO_TAG_TH) frames_[at].header = true;
                frames_[at].span = spanOf(child->v.element, "colspan");
                frames_[at].rowSpan = spanOf(child->v.element, "rowspan");
                // A cell that opened no frame of its own is complete at once.
                if (!visit(child)) endCell(frames_[at]);
                continue;
            }
            visit(child);
        }
    }

  private:
    // What happens once an element's children have been walked.
    enum class After { Nothing, Document, Block, Heading, Link, ListItem, Preformatted, Row, Cell };
    struct Frame {
        const GumboNode* node = nullptr;
        After after = After::Nothing;
        unsigned next = 0;
        int level = 0;                   // headings
        std::string href;                // links
        bool header = false;             // rows: a cell was a header cell
        std::string row;                 // rows: the cell texts so far
        std::vector<std::string> cells;  // rows: each cell's text so far
        std::vector<int> spans;          // rows: each cell's columns
        std::vector<int> rowSpans;       // rows: each cell's rows
        int span = 1;                    // rows: the columns of the cell being walked
        int rowSpan = 1;                 // rows: the rows of the cell being walked
        int rowTable = 0;                // rows: the table the row belongs to
        int tableId = 0;                 // tables: the table's number
    };

    // A cell's colspan or rowspan: 1 unless the attribute says a sensible other number.
    static int spanOf(const GumboElement& cell, const char* attribute) {
        const GumboAttribute* span = gumbo_get_attribute(&cell.attributes, attribute);
        if (!span) return 1;
        const long n = std::strtol(span->value, nullptr, 10);
        return n >= 1 && n <= 64 ? static_cast<int>(n) : 1;
    }

    static const GumboVector* childrenOf(const GumboNode* node) {
        return node->type == GUMBO_NODE_DOCUMENT ? &node->v.document.children
                                                 : &node->v.element.children;
    }

    // Handles a node; true when it opened a frame whose children are walked next.
    bool visit(const GumboNode* node) {
        if (node->type == GUMBO_NODE_TEXT || node->type == GUMBO_NODE_WHITESPACE ||
            node->type == GUMBO_NODE_CDATA) {
            if (pre_ > 0)
                buffer_ += node->v.text.text;
            else
                appendCollapsed(buffer_, node->v.text.text);
            return false;
        }
        if (node->type == GUMBO_NODE_DOCUMENT) {
            open(node, After::Document);
            return true;
        }
        if (node->type != GUMBO_NODE_ELEMENT) return false;
        const GumboElement& el = node->v.element;
        if (el.tag == GUMBO_TAG_TITLE) {
            std::string t;
            for (unsigned i = 0; i < el.children.length; ++i) {
                auto* c = static_cast<const GumboNode*>(el.children.data[i]);
                if (c->type == GUMBO_NODE_TEXT) appendCollapsed(t, c->v.text.text);
            }
            if (title.empty()) title = trimmed(t);
            return false;
        }
        if (isSkipped(el.tag)) {
            // The head holds the title; everything else in it is not drawn.
            if (el.tag == GUMBO_TAG_HEAD) {
                for (unsigned i = 0; i < el.children.length; ++i) {
                    auto* c = static_cast<const GumboNode*>(el.children.data[i]);
                    if (c->type == GUMBO_NODE_ELEMENT && c->v.element.tag == GUMBO_TAG_TITLE)
                        visit(c);
                }
            }
            return false;
        }
        if (el.tag == GUMBO_TAG_BR) {
            flush(WebViewBlock::Kind::Paragraph);
            return false;
        }
        if (el.tag == GUMBO_TAG_HR) {
            flush(WebViewBlock::Kind::Paragraph);
            if (cells_ == 0) blocks.push_back({WebViewBlock::Kind::Rule, "", "", 0});
            return false;
        }
        if (el.tag == GUMBO_TAG_TD || el.tag == GUMBO_TAG_TH) {
            if (!frames_.empty() && frames_.back().after == After::Row) {
                ++cells_;
                open(node, After::Cell);
                return true;
            }
            // A cell of a table nested in a cell: set apart from the one before it on its line.
            if (cells_ > 0 && !buffer_.empty() && buffer_.back() != '\n') {
                while (!buffer_.empty() && buffer_.back() == ' ') buffer_.pop_back();
                buffer_ += "  ";
            }
            open(node, After::Nothing);
            return true;
        }
        if (cells_ > 0) {
            // Inside a cell everything is the cell's text: blocks start lines of it (flush),
            // links and tables are read as text.
            if (el.tag == GUMBO_TAG_A) {
                open(node, After::Nothing);
                return true;
            }
            if (el.tag == GUMBO_TAG_PRE) ++pre_;
            if (el.tag == GUMBO_TAG_PRE || el.tag == GUMBO_TAG_LI || el.tag == GUMBO_TAG_TR ||
                el.tag == GUMBO_TAG_TABLE || headingLevel(el.tag) || isBlock(el.tag)) {
                flush(WebViewBlock::Kind::Paragraph);
                open(node, el.tag == GUMBO_TAG_PRE ? After::Preformatted : After::Block);
                return true;
            }
            open(node, After::Nothing);
            return true;
        }
        if (const int level = headingLevel(el.tag)) {
            flush(WebViewBlock::Kind::Paragraph);
            open(node, After::Heading).level = level;
            return true;
        }
        if (el.tag == GUMBO_TAG_A) {
            const GumboAttribute* href = gumbo_get_attribute(&el.attributes, "href");
            flush(WebViewBlock::Kind::Paragraph);
            open(node, After::Link).href = href ? href->value : "";
            return true;
        }
        if (el.tag == GUMBO_TAG_LI) {
            flush(WebViewBlock::Kind::Paragraph);
            open(node, After::ListItem);
            return true;
        }
        if (el.tag == GUMBO_TAG_PRE) {
            flush(WebViewBlock::Kind::Paragraph);
            ++pre_;
            open(node, After::Preformatted);
            return true;
        }
        if (el.tag == GUMBO_TAG_TABLE) {
            flush(WebViewBlock::Kind::Paragraph);
            open(node, After::Block).tableId = ++tables_;
            return true;
        }
        if (el.tag == GUMBO_TAG_TR) {
            flush(WebViewBlock::Kind::Paragraph);
            // The innermost table open around the row; a row outside any table (a fragment)
            // is a table of its own.
            int table = 0;
            for (auto f = frames_.rbegin(); f != frames_.rend() && !table; ++f) table = f->tableId;
            open(node, After::Row).rowTable = table ? table : ++tables_;
            return true;
        }
        if (isBlock(el.tag)) {
            flush(WebViewBlock::Kind::Paragraph);
            open(node, After::Block);
            return true;
        }
        open(node, After::Nothing);
        return true;
    }

    Frame& open(const GumboNode* node, After after) {
        Frame f;
        f.node = node;
        f.after = after;
        frames_.push_back(std::move(f));
        return frames_.back();
    }

    void finish(Frame& f) {
        switch (f.after) {
            case After::Document:
            case After::Block:
                flush(WebViewBlock::Kind::Paragraph);
                break;
            case After::Heading:
                flush(WebViewBlock::Kind::Heading, f.level);
                break;
            case After::Link: {
                const std::string text = trimmed(buffer_);
                buffer_.clear();
                if (!text.empty()) blocks.push_back({WebViewBlock::Kind::Link, text, f.href, 0});
                break;
            }
            case After::ListItem:
                flush(WebViewBlock::Kind::ListItem);
                break;
            case After::Preformatted:
                --pre_;
                flush(WebViewBlock::Kind::Preformatted);
                break;
            case After::Row:
                if (!f.row.empty()) {
                    blocks.push_back(
                        {f.header ? WebViewBlock::Kind::TableHeader : WebViewBlock::Kind::TableRow,
                         f.row, "", 0, std::move(f.cells), std::move(f.spans), f.rowTable,
                         std::move(f.rowSpans)});
                }
                break;
            case After::Cell:
                --cells_;
                break;
            case After::Nothing:
                break;
        }
    }

    // A cell of the row has been walked: its text joins the row, and the row's cells.
    void endCell(Frame& row) {
        const std::string cell = trimmed(buffer_);
        buffer_.clear();
        row.cells.push_back(cell);
        row.spans.push_back(row.span);
        row.rowSpans.push_back(row.rowSpan);
        row.span = 1;
        row.rowSpan = 1;
        if (cell.empty()) return;
        if (!row.row.empty()) row.row += "  ";
        row.row += cell;
    }

    void flush(WebViewBlock::Kind kind, int level = 0) {
        if (cells_ > 0) {  // in a cell: a new line of the cell's text
            while (!buffer_.empty() && buffer_.back() == ' ') buffer_.pop_back();
            if (!buffer_.empty() && buffer_.back() != '\n') buffer_.push_back('\n');
            return;
        }
        const std::string text = pre_ > 0 ? buffer_ : trimmed(buffer_);
        buffer_.clear();
        if (text.empty()) return;
        blocks.push_back({kind, text, "", level});
    }

    std::vector<Frame> frames_;
    std::string buffer_;
    int pre_ = 0;
    int cells_ = 0;  // table cells open around the walk (a nested table's cells not counted)
    int tables_ = 0;
};

// Why the bytes are not a page's text, or empty when they are: valid UTF-8 without control
// characters other than white space. A body sent compressed without being asked to be, or any
// binary body, fails at once; drawn, it would be glyphs of garbage.
std::string whyNotText(const std::string& bytes) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t n = bytes.size();
    constexpr std::uint64_t kHigh = 0x8080808080808080ULL;
    constexpr std::uint64_t kSpaces = 0x2020202020202020ULL;
    for (std::size_t i = 0; i < n;) {
        // Eight plain printable ASCII bytes at a time: no byte with its high bit set and none
        // below a space (the usual test for a byte less than a value, borrowed per lane).
        if (i + 8 <= n) {
            std::uint64_t word;
            std::memcpy(&word, p + i, 8);
            if (((word | ((word - kSpaces) & ~word)) & kHigh) == 0) {
                i += 8;
                continue;
            }
        }
        const unsigned char c = p[i];
        if (c < 0x80) {
            if (c < 0x20 && c != '\t' && c != '\n' && c != '\r' && c != '\f')
                return "the page holds the control byte " + std::to_string(c) + " at " +
                       std::to_string(i) + ": it is not text";
            ++i;
            continue;
        }
        // The length of the sequence and the range its second byte must lie in (no overlong
        // forms, no surrogates, nothing past U+10FFFF).
        std::size_t length = 0;
        unsigned char low = 0x80, high = 0xBF;
        if (c >= 0xC2 && c <= 0xDF) {
            length = 2;
        } else if (c >= 0xE0 && c <= 0xEF) {
            length = 3;
            if (c == 0xE0) low = 0xA0;
            if (c == 0xED) high = 0x9F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            length = 4;
            if (c == 0xF0) low = 0x90;
            if (c == 0xF4) high = 0x8F;
        }
        bool valid = length > 0 && i + length <= n && p[i + 1] >= low && p[i + 1] <= high;
        for (std::size_t k = 2; valid && k < length; ++k)
            valid = p[i + k] >= 0x80 && p[i + k] <= 0xBF;
        if (!valid)
            return "the page is not UTF-8 text (byte " + std::to_string(c) + " at " +
                   std::to_string(i) + ")";
        i += length;
    }
    return {};
}

// Where the page opens its element number `limit` + 1 (a "<" followed by a letter starts one),
// or nothing when it opens no more than `limit`. Tags inside comments and scripts count too:
// the count only has to bound the parser's work from above.
std::optional<std::size_t> elementPastLimit(const std::string& html, std::size_t limit) {
    std::size_t count = 0;
    for (std::size_t at = html.find('<'); at != std::string::npos; at = html.find('<', at + 1)) {
        if (at + 1 < html.size() && std::isalpha(static_cast<unsigned char>(html[at + 1])) &&
            ++count > limit)
            return at;
    }
    return std::nullopt;
}

}  // namespace

WebViewDocument WebViewDocument::parse(const std::string& html) {
    WebViewDocument doc;
    if (std::string why = whyNotText(html); !why.empty()) {
        doc.refusal_ = std::move(why);
        return doc;
    }
    // The depth is estimated over the elements within the cap only: past it the page is
    // refused anyway, and a flat page of half a million elements is not scanned whole.
    const auto pastCap = elementPastLimit(html, kMaxElements);
    const std::string_view counted(html.data(), pastCap ? *pastCap : html.size());
    if (html_nesting::estimatedDepth(counted, kMaxDepth) > kMaxDepth) {
        doc.refusal_ =
            "the page nests its elements deeper than " + std::to_string(kMaxDepth) + " levels";
        return doc;
    }
    if (pastCap) {
        doc.refusal_ = "the page has more than " + std::to_string(kMaxElements) + " elements";
        return doc;
    }
    Arena arena;
    GumboOptions options = kGumboDefaultOptions;
    options.allocator = Arena::allocate;
    options.deallocator = Arena::release;
    options.userdata = &arena;
    // Parse errors are not read; recording them copies the open elements for each one.
    options.max_errors = 0;
    GumboOutput* output = gumbo_parse_with_options(&options, html.data(), html.size());
    if (!output) return doc;
    Walker walker;
    walker.walk(output->document);
    // No gumbo_destroy_output: the arena frees everything when it goes.
    std::size_t text = walker.title.size();
    for (const auto& block : walker.blocks) text += block.text.size();
    if (text > kMaxTextBytes) {
        doc.refusal_ = "the page has more than " + std::to_string(kMaxTextBytes) + " bytes of text";
        return doc;
    }
    doc.title_ = walker.title;
    doc.blocks_ = std::move(walker.blocks);
    return doc;
}

std::string WebViewDocument::plainText() const {
    std::string out = title_;
    for (const auto& b : blocks_) {
        if (b.text.empty()) continue;
        if (!out.empty()) out += "\n";
        out += b.text;
    }
    return out;
}

}  // namespace plat
