/*
 * Estimates how deep a page will nest by scanning its text once and replaying a reduced tree
 * builder on a stack of open element names. estimatedDepth walks the text and skips comments, "<!"
 * and "<?" constructs, and the bodies of raw-text elements. For each remaining tag it reads the
 * lower-cased name and whether the tag ends in "/>", then hands start and end tags to an Estimate.
 * The Estimate pushes and pops names by the implicit-close rules and records the largest stack
 * size. The scan stops as soon as that size passes the caller's limit, so an early stop returns
 * exactly stopAfter + 1.
 */
#include "platform/ui/HTMLNesting.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace plat::html_nesting {
namespace {

using Names = std::unordered_set<std::string_view>;

// Void elements never hold content, so their start tags push nothing and need no end tag.
const Names kVoid = {"area",  "base",  "basefont", "bgsound", "br",    "col",    "embed",
                     "frame", "hr",    "image",    "img",     "input", "keygen", "link",
                     "meta",  "param", "source",   "track",   "wbr"};
// Their content is text up to their own end tag.
const Names kRawText = {"script", "style",   "textarea", "title",   "xmp",
                        "iframe", "noembed", "noframes", "noscript"};
// Start tags that close an open paragraph.
const Names kClosesParagraph = {
    "address", "article", "aside",    "blockquote", "center", "details", "dialog",  "dir",
    "div",     "dl",      "fieldset", "figcaption", "figure", "footer",  "header",  "hgroup",
    "main",    "menu",    "nav",      "ol",         "p",      "section", "summary", "ul",
    "h1",      "h2",      "h3",       "h4",         "h5",     "h6",      "pre",     "listing",
    "form",    "table",   "li",       "dd",         "dt"};
// A heading start tag directly on top of another heading closes it, so "<h2><h3>" stays at one
// level.
const Names kHeadings = {"h1", "h2", "h3", "h4", "h5", "h6"};
// The tree builder's "special" elements: an end tag for another element stops at them.
const Names kSpecial = {
    "address",    "applet",  "area",   "article", "aside",     "base",     "basefont", "bgsound",
    "blockquote", "body",    "br",     "button",  "caption",   "center",   "col",      "colgroup",
    "dd",         "details", "dir",    "div",     "dl",        "dt",       "embed",    "fieldset",
    "figcaption", "figure",  "footer", "form",    "frame",     "frameset", "h1",       "h2",
    "h3",         "h4",      "h5",     "h6",      "head",      "header",   "hgroup",   "hr",
    "html",       "iframe",  "img",    "input",   "keygen",    "li",       "link",     "listing",
    "main",       "marquee", "menu",   "meta",    "nav",       "noembed",  "noframes", "noscript",
    "object",     "ol",      "p",      "param",   "plaintext", "pre",      "script",   "section",
    "select",     "source",  "style",  "summary", "table",     "tbody",    "td",       "template",
    "textarea",   "tfoot",   "th",     "thead",   "title",     "tr",       "track",    "ul",
    "wbr",        "xmp"};
// How far down the open elements a search for the element to close goes. Searches past it
// count as not found, which can only make the estimate deeper.
constexpr std::size_t kSearchSteps = 64;

// stack_ holds the open names in order, and counts_ holds how many of each are open, so open()
// answers without scanning the stack. deepest_ only ever grows.
class Estimate {
  public:
    explicit Estimate(std::size_t stopAfter) : stopAfter_(stopAfter) {}

    // With stopAfter 100, this turns true when the 101st level is pushed; each start pushes at
    // most one name, so the result is then 101.
    bool done() const { return deepest_ > stopAfter_; }
    std::size_t deepest() const { return deepest_; }

    // The implicit closes run before the push; each of them only pops, so the push at the end is
    // the only step that can deepen the stack.
    void start(const std::string& name, bool selfClosing) {
        // Void elements and html, head and body push nothing, so the depth counts only what lies
        // inside them.
        if (kVoid.count(name) || name == "html" || name == "head" || name == "body") return;
        // Inside svg or math, a "/>" tag closes itself and adds no level; outside them, "/>" is
        // ignored.
        if (selfClosing && (open("svg") || open("math"))) return;
        if (name == "form" && open("form")) return;  // a nested form is dropped
        // Example: in "<p><div>" the p is popped first, so the div lands at the p's depth rather
        // than one below it.
        if (kClosesParagraph.count(name) && open("p")) popTo("p");
        if (name == "li") {
            closeListItem({"li"});
        } else if (name == "dd" || name == "dt") {
            closeListItem({"dd", "dt"});
        } else if (name == "td" || name == "th") {
            // A cell closes an earlier cell only within the innermost table, so the cells of an
            // outer table stay open under a nested one.
            closeWithin({"td", "th"}, "table");
        } else if (name == "tr") {
            closeWithin({"tr"}, "table");
        } else if (name == "option" || name == "optgroup") {
            // An option closes an option directly on top; an optgroup then also closes an optgroup
            // directly on top.
            if (top() == "option") pop();
            if (name == "optgroup" && top() == "optgroup") pop();
        } else if (kHeadings.count(name) && kHeadings.count(top())) {
            pop();
        } else if ((name == "a" || name == "nobr" || name == "button" || name == "select") &&
                   open(name)) {
            // These elements never nest in themselves: a second one closes the first and
            // everything opened above it.
            popTo(name);
        } else if (name == "table" && top() == "table") {
            pop();
        }
        // stack_ and counts_ must change together; pop() is the only other place where either
        // changes.
        stack_.push_back(name);
        ++counts_[name];
        deepest_ = std::max(deepest_, stack_.size());
    }

    void end(const std::string& name) {
        // An end tag for an element that is not open is ignored, so stray end tags pop nothing.
        if (!open(name)) return;
        // A special element's end tag pops straight to its most recent entry, along with
        // everything above it.
        if (kSpecial.count(name)) {
            popTo(name);
            return;
        }
        // Another end tag closes its element unless a special element is open above it.
        for (std::size_t i = stack_.size(), steps = 0; i-- > 0 && steps < kSearchSteps; ++steps) {
            // Example: in "<div><b><section>", the end tag "</b>" meets section first, which is
            // special, so nothing is popped.
            if (stack_[i] == name) {
                popTo(name);
                return;
            }
            if (kSpecial.count(stack_[i])) return;
        }
    }

  private:
    bool open(const std::string& name) const {
        auto it = counts_.find(name);
        return it != counts_.end() && it->second > 0;
    }
    // On an empty stack this returns an empty view, which equals none of the names compared
    // against it.
    std::string_view top() const {
        return stack_.empty() ? std::string_view() : std::string_view(stack_.back());
    }
    // Callers only pop a non-empty stack.
    void pop() {
        --counts_[stack_.back()];
        stack_.pop_back();
    }
    // Pops up to and including the most recent entry of name. If name is absent, the whole stack
    // empties, so callers check open() first.
    void popTo(const std::string& name) {
        while (!stack_.empty()) {
            const bool found = stack_.back() == name;
            pop();
            if (found) return;
        }
    }
    // li, dd and dt close an open one of their kind unless a special element other than
    // address, div and p is open above it.
    void closeListItem(std::initializer_list<std::string_view> kinds) {
        // Example: in "<ul><li><div><li>" the search passes the div and closes the first li, so
        // the second li becomes its sibling; with a table in place of the div, the search stops
        // and the new li nests.
        for (std::size_t i = stack_.size(), steps = 0; i-- > 0 && steps < kSearchSteps; ++steps) {
            const std::string_view node = stack_[i];
            if (std::find(kinds.begin(), kinds.end(), node) != kinds.end()) {
                while (stack_.size() > i) pop();
                return;
            }
            if (kSpecial.count(node) && node != "address" && node != "div" && node != "p") return;
        }
    }
    // Table rows and cells close an open one of their kind within the same table.
    void closeWithin(std::initializer_list<std::string_view> kinds, std::string_view boundary) {
        // Unlike list items, this search ignores special elements and stops only at the boundary.
        for (std::size_t i = stack_.size(), steps = 0; i-- > 0 && steps < kSearchSteps; ++steps) {
            const std::string_view node = stack_[i];
            if (node == boundary) return;
            if (std::find(kinds.begin(), kinds.end(), node) != kinds.end()) {
                while (stack_.size() > i) pop();
                return;
            }
        }
    }

    std::size_t stopAfter_;
    std::size_t deepest_ = 0;
    std::vector<std::string> stack_;
    std::unordered_map<std::string, std::size_t> counts_;
};

// Characters a tag name may continue with; the first one must be a letter.
bool isNameChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == ':' || c == '_';
}

// Case-insensitive search for `needle` (lower-case) from `from`.
std::size_t findLower(std::string_view text, std::string_view needle, std::size_t from) {
    // Tries each start position in turn and returns npos when the needle fits nowhere in the rest
    // of the text.
    for (std::size_t i = from; i + needle.size() <= text.size(); ++i) {
        std::size_t k = 0;
        while (k < needle.size() &&
               std::tolower(static_cast<unsigned char>(text[i + k])) == needle[k])
            ++k;
        if (k == needle.size()) return i;
    }
    return std::string_view::npos;
}

}  // namespace

// Each iteration handles one "<" and leaves i past what it consumed, so the text is walked once.
std::size_t estimatedDepth(std::string_view html, std::size_t stopAfter) {
    Estimate estimate(stopAfter);
    const std::size_t n = html.size();
    std::size_t i = 0;
    while (i < n && !estimate.done()) {
        i = html.find('<', i);
        // A "<" as the last character starts nothing.
        if (i == std::string_view::npos || i + 1 >= n) break;
        const char c = html[i + 1];
        // A comment is skipped to just past "-->"; an unclosed comment swallows the rest of the
        // page.
        if (html.compare(i, 4, "<!--") == 0) {
            const std::size_t close = html.find("-->", i + 4);
            i = close == std::string_view::npos ? n : close + 3;
            continue;
        }
        if (c == '!' || c == '?') {
            const std::size_t close = html.find('>', i + 2);
            i = close == std::string_view::npos ? n : close + 1;
            continue;
        }
        const bool isEnd = c == '/';
        std::size_t p = i + (isEnd ? 2 : 1);
        // A name must start with a letter, so text like "a < b" or "</ " is passed over one
        // character at a time.
        if (p >= n || !std::isalpha(static_cast<unsigned char>(html[p]))) {
            ++i;  // a "<" that starts no tag is text
            continue;
        }
        std::string name;
        while (p < n && isNameChar(html[p]))
            name.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(html[p++]))));
        // The attributes, with ">" inside quoted values skipped.
        char quote = 0;
        bool selfClosing = false;
        for (; p < n; ++p) {
            const char d = html[p];
            if (quote) {
                if (d == quote) quote = 0;
            } else if (d == '"' || d == '\'') {
                quote = d;
            } else if (d == '>') {
                // The tag counts as self-closing when the character before ">" is "/", as in
                // "<br/>".
                selfClosing = p > i && html[p - 1] == '/';
                break;
            }
        }
        // If no ">" was found, p is n and i becomes n + 1, which ends the loop.
        i = p + 1;
        if (isEnd) {
            estimate.end(name);
            continue;
        }
        if (name == "plaintext") break;  // the rest of the page is text
        // Raw-text content is jumped over to the next "</name", matched case-insensitively, so
        // tags inside a script are never counted and the element itself is never pushed. The scan
        // then reads that end tag, finds the name not open, and ignores it.
        if (kRawText.count(name)) {
            const std::size_t close = findLower(html, "</" + name, i);
            i = close == std::string_view::npos ? n : close;
            continue;
        }
        estimate.start(name, selfClosing);
    }
    return estimate.deepest();
}

}  // namespace plat::html_nesting
