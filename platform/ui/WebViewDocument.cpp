#include "platform/ui/WebViewDocument.h"

#include <gumbo.h>

#include <cstring>

namespace plat {
namespace {

bool isSpace(char c) {
    return c == ' ' || c == '\n' || c == '\t' || c == '\r' || c == '\f';
}

// Appends text to out with runs of white space collapsed into one space.
void appendCollapsed(std::string& out, const char* text) {
    for (const char* p = text; *p; ++p) {
        if (isSpace(*p)) {
            if (!out.empty() && out.back() != ' ') out.push_back(' ');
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

class Walker {
  public:
    std::vector<WebViewBlock> blocks;
    std::string title;

    void walk(const GumboNode* node) {
        if (node->type == GUMBO_NODE_TEXT || node->type == GUMBO_NODE_WHITESPACE ||
            node->type == GUMBO_NODE_CDATA) {
            if (pre_ > 0)
                buffer_ += node->v.text.text;
            else
                appendCollapsed(buffer_, node->v.text.text);
            return;
        }
        if (node->type != GUMBO_NODE_ELEMENT && node->type != GUMBO_NODE_DOCUMENT) return;
        const GumboVector* children = node->type == GUMBO_NODE_DOCUMENT ? &node->v.document.children
                                                                        : &node->v.element.children;
        if (node->type == GUMBO_NODE_DOCUMENT) {
            walkChildren(children);
            flush(WebViewBlock::Kind::Paragraph);
            return;
        }
        const GumboElement& el = node->v.element;
        if (el.tag == GUMBO_TAG_TITLE) {
            std::string t;
            for (unsigned i = 0; i < el.children.length; ++i) {
                auto* c = static_cast<const GumboNode*>(el.children.data[i]);
                if (c->type == GUMBO_NODE_TEXT) appendCollapsed(t, c->v.text.text);
            }
            if (title.empty()) title = trimmed(t);
            return;
        }
        if (isSkipped(el.tag)) {
            // The head holds the title; everything else in it is not drawn.
            if (el.tag == GUMBO_TAG_HEAD) walkHeadForTitle(children);
            return;
        }
        if (el.tag == GUMBO_TAG_BR) {
            flush(WebViewBlock::Kind::Paragraph);
            return;
        }
        if (el.tag == GUMBO_TAG_HR) {
            flush(WebViewBlock::Kind::Paragraph);
            blocks.push_back({WebViewBlock::Kind::Rule, "", "", 0});
            return;
        }
        if (const int level = headingLevel(el.tag)) {
            flush(WebViewBlock::Kind::Paragraph);
            walkChildren(children);
            flush(WebViewBlock::Kind::Heading, level);
            return;
        }
        if (el.tag == GUMBO_TAG_A) {
            const GumboAttribute* href = gumbo_get_attribute(&el.attributes, "href");
            flush(WebViewBlock::Kind::Paragraph);
            walkChildren(children);
            const std::string text = trimmed(buffer_);
            buffer_.clear();
            if (!text.empty())
                blocks.push_back({WebViewBlock::Kind::Link, text, href ? href->value : "", 0});
            return;
        }
        if (el.tag == GUMBO_TAG_LI) {
            flush(WebViewBlock::Kind::Paragraph);
            walkChildren(children);
            flush(WebViewBlock::Kind::ListItem);
            return;
        }
        if (el.tag == GUMBO_TAG_PRE) {
            flush(WebViewBlock::Kind::Paragraph);
            ++pre_;
            walkChildren(children);
            --pre_;
            flush(WebViewBlock::Kind::Preformatted);
            return;
        }
        if (el.tag == GUMBO_TAG_TR) {
            flush(WebViewBlock::Kind::Paragraph);
            bool header = false;
            std::string row;
            for (unsigned i = 0; i < el.children.length; ++i) {
                auto* c = static_cast<const GumboNode*>(el.children.data[i]);
                if (c->type != GUMBO_NODE_ELEMENT) continue;
                if (c->v.element.tag == GUMBO_TAG_TH) header = true;
                walk(c);
                const std::string cell = trimmed(buffer_);
                buffer_.clear();
                if (cell.empty()) continue;
                if (!row.empty()) row += "  ";
                row += cell;
            }
            if (!row.empty())
                blocks.push_back(
                    {header ? WebViewBlock::Kind::TableHeader : WebViewBlock::Kind::TableRow, row,
                     "", 0});
            return;
        }
        const bool block = isBlock(el.tag);
        if (block) flush(WebViewBlock::Kind::Paragraph);
        walkChildren(children);
        if (block) flush(WebViewBlock::Kind::Paragraph);
    }

  private:
    void walkChildren(const GumboVector* children) {
        for (unsigned i = 0; i < children->length; ++i)
            walk(static_cast<const GumboNode*>(children->data[i]));
    }
    void walkHeadForTitle(const GumboVector* children) {
        for (unsigned i = 0; i < children->length; ++i) {
            auto* c = static_cast<const GumboNode*>(children->data[i]);
            if (c->type == GUMBO_NODE_ELEMENT && c->v.element.tag == GUMBO_TAG_TITLE) walk(c);
        }
    }
    void flush(WebViewBlock::Kind kind, int level = 0) {
        const std::string text = pre_ > 0 ? buffer_ : trimmed(buffer_);
        buffer_.clear();
        if (text.empty()) return;
        blocks.push_back({kind, text, "", level});
    }

    std::string buffer_;
    int pre_ = 0;
};

}  // namespace

WebViewDocument WebViewDocument::parse(const std::string& html) {
    WebViewDocument doc;
    GumboOutput* output = gumbo_parse_with_options(&kGumboDefaultOptions, html.data(), html.size());
    if (!output) return doc;
    Walker walker;
    walker.walk(output->document);
    gumbo_destroy_output(&kGumboDefaultOptions, output);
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
