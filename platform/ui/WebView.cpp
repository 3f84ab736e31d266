#include "platform/ui/WebView.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string_view>
#include <vector>

#include "platform/core/Color.h"
#include "platform/core/Log.h"
#include "platform/core/RunLoop.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/TextEncoding.h"
#include "platform/graphics/TextMeasurer.h"
#include "platform/net/HTTPRequestSerializer.h"
#include "platform/net/HTTPTask.h"
#include "platform/net/URLSessionManager.h"
#include "platform/net/URLUtils.h"
#include "platform/ui/Label.h"
#include "platform/ui/TapGestureRecognizer.h"

namespace plat {
namespace {

constexpr long kFileDoesNotExist = -1100;
constexpr long kNoPermissionsToReadFile = -1102;

HTTPError makeError(long code, const std::string& message) {
    HTTPError e;
    e.domain = http_error::kURLDomain;
    e.code = code;
    e.message = message;
    return e;
}

// The canonical form of a path that exists, or empty.
std::string canonical(const std::string& path) {
    std::error_code ec;
    auto p = std::filesystem::canonical(path, ec);
    return ec ? std::string() : p.string();
}

std::string lowered(std::string s) {
    for (auto& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// The character set named after "charset=" in a text (a Content-Type header, or the start of a
// page, where a meta element names it), lower-case; empty when none is named.
std::string charsetIn(const std::string& text) {
    const std::string low = lowered(text);
    const auto at = low.find("charset=");
    if (at == std::string::npos) return {};
    std::size_t i = at + 8;
    while (i < low.size() && (low[i] == '"' || low[i] == '\'' || low[i] == ' ')) ++i;
    std::string name;
    for (; i < low.size(); ++i) {
        const char c = low[i];
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '_') break;
        name.push_back(c);
    }
    return name;
}

bool isUTF8Name(const std::string& charset) {
    return charset.empty() || charset == "utf-8" || charset == "utf8" || charset == "us-ascii";
}

// The page text of an answer, in UTF-8: converted from the character set its Content-Type or
// its own head names (older Chinese pages are GBK). Nothing, with the reason in *why, for a body
// sent compressed though the request asked for no compression, or one that its character set
// cannot read. Whether the result is text at all the page reader decides.
std::optional<std::string> pageText(const HTTPResponse& response, std::string* why) {
    const auto encoding = response.headers.find("Content-Encoding");
    if (encoding != response.headers.end() && !encoding->second.empty() &&
        lowered(encoding->second) != "identity") {
        *why = "the page came with the content encoding \"" + encoding->second +
               "\", which was not asked for";
        return std::nullopt;
    }
    std::string charset = charsetIn(response.contentType());
    if (charset.empty()) charset = charsetIn(response.body.substr(0, 1024));
    if (isUTF8Name(charset)) return response.body;
    auto text = text_encoding::toUTF8(response.body, charset);
    if (!text) *why = "the page cannot be read in its character set \"" + charset + "\"";
    return text;
}

// The text as a label draws it: a run without spaces longer than kLongRun bytes (a code, an
// address, a page of one word) gets a zero-width space after every kLongRun bytes. The text
// engine breaks such a run where the line ends either way, but without a break opportunity it
// measures the rest of the run again for each line, and a run of 256 KB took minutes to lay out.
std::string drawnText(const std::string& text) {
    constexpr std::size_t kLongRun = 256;
    std::size_t run = 0;
    bool longRun = false;
    for (std::size_t i = 0; i < text.size() && !longRun; ++i) {
        run = std::isspace(static_cast<unsigned char>(text[i])) ? 0 : run + 1;
        longRun = run > kLongRun;
    }
    if (!longRun) return text;
    std::string out;
    out.reserve(text.size() + text.size() / 64 * 3);
    run = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        // Only before the first byte of a character, never inside one.
        if (run >= kLongRun && (c & 0xC0) != 0x80) {
            out += "\u200B";
            run = 0;
        }
        out.push_back(static_cast<char>(c));
        run = std::isspace(c) ? 0 : run + 1;
    }
    return out;
}

// A page part: one label per block (so the driver and tests find the texts), a rule, or the
// title.
class PageLabel : public Label {
  public:
    using Label::Label;
    std::string href;
};

// The widest piece of the text that a line should not break inside: a short run of letters,
// digits and punctuation between spaces (a date, a number, a word); Chinese text breaks between
// any two characters, so each such character is a piece of its own. A longer run (an address, a
// code written without spaces) breaks inside itself where the line ends, as a browser breaks a
// word that would not fit otherwise, so it asks for no width of its own: it is never measured
// whole, however long it is.
double widestUnbreakable(const std::string& text, const Font& font) {
    double widest = 0;
    std::string run;
    auto endRun = [&] {
        if (!run.empty() && run.size() <= WebView::kLongestUnbrokenRun)
            widest = std::max(widest, TextMeasurer::singleLineSize(run, font).width);
        run.clear();
    };
    for (std::size_t i = 0; i < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        const std::size_t n = c < 0x80 ? 1 : c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
        const std::string_view piece(text.data() + i, std::min(n, text.size() - i));
        i += n;
        if (n == 1 && std::isspace(c)) {
            endRun();
        } else if (n >= 3) {  // CJK and the like: a break may come on either side
            endRun();
            run = piece;
            endRun();
        } else if (run.size() <= WebView::kLongestUnbrokenRun) {
            run += piece;  // past the longest run kept whole, the rest is not needed
        }
    }
    endRun();
    return widest;
}

// The rows of one HTML table laid out as a grid: one label per cell, the cells of a column
// starting at the same x and wrapped within the column's width, each row as tall as its tallest
// cell, a thin rule under each row. A cell spanning rows (rowspan) keeps its columns in the rows
// below it, which place their cells beside it, and the last row it spans grows until it holds
// the cell's text. As a browser lays out an automatic table: a table whose lines fit gets the
// widths its longest lines ask for, stretched to the page's width as the pages' own "width:100%"
// tables are; a wider one gives each column at least its widest unbreakable piece (a date stays
// on one line) and shares the rest in proportion to what each column asks for beyond that. No
// column is narrower than WebView::kTableMinTextWidth of text; a table whose columns cannot all
// have that much is wider than the page and scrolls sideways rather than squeezing them.
class PageTable : public View {
  public:
    static constexpr double kCellPaddingX = 4;
    static constexpr double kCellPaddingY = 6;
    static constexpr double kRuleHeight = 0.5;
    static constexpr double kMinColumnWidth = WebView::kTableMinTextWidth + 2 * kCellPaddingX;

    struct Cell {
        std::shared_ptr<Label> label;
        int span = 1;     // columns
        int rowSpan = 1;  // rows
        int column = 0;   // set by addRow
    };

    explicit PageTable(Color rule) : rule_(rule) {}

    // Adds a row; its cells take the columns left free by the cells above that span into it.
    void addRow(std::vector<Cell> cells) {
        const int row = static_cast<int>(rows_.size());
        int column = 0;
        auto taken = [&](int c) {
            return c < static_cast<int>(takenUntil_.size()) && takenUntil_[c] >= row;
        };
        for (auto& c : cells) {
            while (taken(column)) ++column;
            c.column = column;
            const int end = column + c.span;
            if (static_cast<int>(takenUntil_.size()) < end) takenUntil_.resize(end, -1);
            for (int k = column; k < end; ++k) takenUntil_[k] = row + c.rowSpan - 1;
            column = end;
            addSubview(c.label);
        }
        auto rule = std::make_shared<View>();
        rule->setBackgroundColor(rule_);
        addSubview(rule);
        rows_.push_back({std::move(cells), std::move(rule)});
    }
    bool isEmpty() const { return rows_.empty(); }

    // Lays the grid out to the page's width; returns its size (wider than the page only when its
    // columns cannot all have their minimum width).
    Size layoutToWidth(double width) {
        const std::vector<double> widths = columnWidths(width);
        std::vector<double> xs(widths.size() + 1, 0);
        for (std::size_t c = 0; c < widths.size(); ++c) xs[c + 1] = xs[c] + widths[c];
        const double tableWidth = std::max(width, xs.back());
        // Cells spanning rows, waiting for their last row: that row's bottom must hold them.
        struct Pending {
            int lastRow;
            double bottom;  // where the cell's text ends, padding below included
            int from, to;   // its columns
        };
        std::vector<Pending> pending;
        double y = 0;
        const int rowCount = static_cast<int>(rows_.size());
        for (int r = 0; r < rowCount; ++r) {
            Row& row = rows_[static_cast<std::size_t>(r)];
            double bottom = y;
            for (auto& cell : row.cells) {
                const double w = std::max(1.0, spanWidth(xs, cell) - 2 * kCellPaddingX);
                const double h = cell.label->sizeThatFits(Size{w, 0}).height;
                cell.label->setFrame(Rect(xs[static_cast<std::size_t>(cell.column)] + kCellPaddingX,
                                          y + kCellPaddingY, w, h));
                const double cellBottom = y + h + 2 * kCellPaddingY;
                const int lastRow = std::min(rowCount - 1, r + cell.rowSpan - 1);
                if (lastRow == r)
                    bottom = std::max(bottom, cellBottom);
                else
                    pending.push_back(
                        {lastRow, cellBottom, cell.column,
                         std::min(cell.column + cell.span, static_cast<int>(widths.size()))});
            }
            for (const auto& p : pending)
                if (p.lastRow == r) bottom = std::max(bottom, p.bottom);
            pending.erase(std::remove_if(pending.begin(), pending.end(),
                                         [&](const Pending& p) { return p.lastRow <= r; }),
                          pending.end());
            // The rule runs under the row, but not across a cell that goes on below it.
            double ruleFrom = 0, ruleTo = tableWidth;
            for (const auto& p : pending) {
                if (p.from == 0)
                    ruleFrom = std::max(ruleFrom, xs[static_cast<std::size_t>(p.to)]);
                else
                    ruleTo = std::min(ruleTo, xs[static_cast<std::size_t>(p.from)]);
            }
            row.rule->setFrame(
                Rect(ruleFrom, bottom, std::max(0.0, ruleTo - ruleFrom), kRuleHeight));
            y = bottom + kRuleHeight;
        }
        return Size{tableWidth, y};
    }

  private:
    struct Row {
        std::vector<Cell> cells;
        std::shared_ptr<View> rule;
    };

    static double spanWidth(const std::vector<double>& xs, const Cell& cell) {
        const std::size_t from = static_cast<std::size_t>(cell.column);
        const std::size_t to = std::min(xs.size() - 1, from + static_cast<std::size_t>(cell.span));
        return xs[to] - xs[from];
    }

    int columnCount() const {
        int n = 0;
        for (const auto& row : rows_)
            for (const auto& cell : row.cells) n = std::max(n, cell.column + cell.span);
        return std::max(n, 1);
    }

    std::vector<double> columnWidths(double width) const {
        const std::size_t n = static_cast<std::size_t>(columnCount());
        // What each column asks for at most (its longest line) and at least (its widest
        // unbreakable piece, and never less than the readable minimum), from its single-column
        // cells; a spanning cell then widens the columns it spans evenly where they fall short.
        std::vector<double> most(n, kMinColumnWidth), least(n, kMinColumnWidth);
        auto longest = [](const Cell& cell) {
            return cell.label->sizeThatFits(Size{1e6, 0}).width + 2 * kCellPaddingX;
        };
        auto unbreakable = [](const Cell& cell) {
            return widestUnbreakable(cell.label->text(), cell.label->font()) + 2 * kCellPaddingX;
        };
        auto widen = [&](std::vector<double>& widths, const Cell& cell, double need) {
            const std::size_t from = static_cast<std::size_t>(cell.column);
            const std::size_t to = std::min(n, from + static_cast<std::size_t>(cell.span));
            if (cell.span == 1) {
                widths[from] = std::max(widths[from], need);
                return;
            }
            double have = 0;
            for (std::size_t c = from; c < to; ++c) have += widths[c];
            if (need > have)
                for (std::size_t c = from; c < to; ++c)
                    widths[c] += (need - have) / static_cast<double>(to - from);
        };
        for (int pass = 0; pass < 2; ++pass)  // single-column cells first, then spanning ones
            for (const auto& row : rows_)
                for (const auto& cell : row.cells) {
                    if ((cell.span == 1) != (pass == 0)) continue;
                    widen(most, cell, longest(cell));
                    widen(least, cell, unbreakable(cell));
                }
        double sumMost = 0, sumLeast = 0;
        for (std::size_t c = 0; c < n; ++c) {
            most[c] = std::max(most[c], least[c]);
            sumMost += most[c];
            sumLeast += least[c];
        }
        std::vector<double> widths(n, 0);
        for (std::size_t c = 0; c < n; ++c) {
            if (sumMost <= width)  // fits: stretched to the width
                widths[c] = most[c] * width / sumMost;
            else if (sumLeast >= width)  // not even the pieces fit: each keeps its least
                widths[c] = least[c];
            else
                widths[c] =
                    least[c] + (most[c] - least[c]) * (width - sumLeast) / (sumMost - sumLeast);
        }
        return widths;
    }

    Color rule_;
    std::vector<Row> rows_;
    std::vector<int> takenUntil_;  // per column: the last row a cell above reaches into
};

}  // namespace

WebView::WebView() {
    init();
}
WebView::WebView(const Rect& frame) : View(frame) {
    init();
}

WebView::~WebView() {
    if (task_) task_->cancel();
}

void WebView::init() {
    setBackgroundColor(Color::white());
    scrollView_ = std::make_shared<ScrollView>(bounds());
    scrollView_->setAutoresizingMask(Autoresizing::FlexibleSize);
    scrollView_->setAlwaysBounceVertical(true);
    addSubview(scrollView_);
    loadingBar_ = std::make_shared<View>(Rect(0, 0, 0, kLoadingBarHeight));
    loadingBar_->setBackgroundColor(colors_.loadingBar);
    loadingBar_->setHidden(true);
    loadingBar_->setUserInteractionEnabled(false);
    addSubview(loadingBar_);
}

// ---- Addresses -------------------------------------------------------------------------------

std::string WebView::encodedURL(const std::string& address) {
    return url::encodeUnsafeBytes(address);
}

// ---- Loading ---------------------------------------------------------------------------------

void WebView::loadRequest(const std::string& url) {
    stopLoading();
    fromString_ = false;
    const std::string scheme = url::schemeOf(url);
    // A web address goes by the app's one rule for addresses from outside, which also gives
    // the form it is sent in; others are only encoded.
    const std::optional<std::string> web =
        url::isWebScheme(scheme) ? url::webAddress(url) : std::nullopt;
    const std::string encoded = web ? *web : encodedURL(url);
    request_ = encoded;
    if (delegate_ && !delegate_->webViewShouldStartLoadWithRequest(*this, encoded)) return;
    const std::uint64_t gen = ++generation_;
    if (encoded.empty()) {
        fail(gen, makeError(http_error::kBadURL, "the address is empty"), false);
        return;
    }
    if (url::isWebScheme(scheme)) {
        if (!web) {
            log::info("web view refused an address that is no valid web address");
            fail(gen, makeError(http_error::kBadURL, "not a valid address"), false);
            return;
        }
        startLoad(encoded);
        if (!session_) session_ = std::make_shared<URLSessionManager>();
        HTTPRequest req = session_->requestSerializer()->requestWithMethod("GET", encoded, nullptr);
        req.headers["Accept"] = "text/html,application/xhtml+xml,*/*;q=0.8";
        req.maxResponseBytes = http_limit::kPage;
        std::weak_ptr<View> weak = weak_from_this();
        task_ = session_->dataTaskWithRequest(
            req, [weak, gen, encoded](const std::optional<HTTPResponse>& response,
                                      const std::optional<nlohmann::json>&,
                                      const std::optional<HTTPError>& error) {
                auto self = std::static_pointer_cast<WebView>(weak.lock());
                if (!self || gen != self->generation_) return;
                self->task_.reset();
                if (!response) {
                    self->fail(gen, error ? *error : makeError(http_error::kUnknown, "no answer"),
                               true);
                } else if (response->statusCode < 200 || response->statusCode > 299) {
                    HTTPError e = makeError(
                        http_error::kBadServerResponse,
                        "the server answered with status " + std::to_string(response->statusCode));
                    e.response = response;
                    self->fail(gen, e, true);
                } else if (std::string why; auto text = pageText(*response, &why)) {
                    self->finish(gen, *text, encoded);
                } else {
                    HTTPError e = makeError(http_error::kCannotDecodeContentData, why);
                    e.response = response;
                    self->fail(gen, e, true);
                }
            });
        task_->resume();
        return;
    }
    if (scheme == "file") {
        startLoad(encoded);
        loadFile(encoded, gen);
        return;
    }
    log::info("web view refused the address scheme \"" + scheme + "\"");
    fail(gen, makeError(http_error::kUnsupportedURL, "unsupported URL"), false);
}

void WebView::startLoad(const std::string&) {
    loading_ = true;
    lastError_.reset();
    loadingBar_->setHidden(false);
    setNeedsLayout();
    std::weak_ptr<View> weak = weak_from_this();
    const std::uint64_t gen = generation_;
    RunLoop::main().post([weak, gen] {
        auto self = std::static_pointer_cast<WebView>(weak.lock());
        if (self && gen == self->generation_ && self->delegate_)
            self->delegate_->webViewDidStartLoad(*self);
    });
}

void WebView::loadFile(const std::string& url, std::uint64_t gen) {
    // file://[localhost]/path, the path percent-decoded.
    std::string rest = url.substr(5);
    if (rest.rfind("//", 0) == 0) {
        rest = rest.substr(2);
        const auto slash = rest.find('/');
        const std::string host = slash == std::string::npos ? rest : rest.substr(0, slash);
        if (!host.empty() && host != "localhost") {
            failLater(gen, makeError(kNoPermissionsToReadFile, "file on another host"));
            return;
        }
        rest = slash == std::string::npos ? "/" : rest.substr(slash);
    }
    const auto cut = rest.find_first_of("?#");
    if (cut != std::string::npos) rest = rest.substr(0, cut);
    const std::string path = canonical(url::percentDecode(rest));
    const std::string root = canonical(Bundle::main().bundlePath());
    std::weak_ptr<View> weak = weak_from_this();
    if (path.empty()) {
        failLater(gen, makeError(kFileDoesNotExist, "the file does not exist"));
        return;
    }
    // Only the application bundle's own files are shown.
    if (root.empty() || path.rfind(root + "/", 0) != 0) {
        log::info("web view refused a file outside the bundle");
        failLater(gen, makeError(kNoPermissionsToReadFile, "the file is outside the bundle"));
        return;
    }
    std::ifstream in(path, std::ios::binary);
    std::ostringstream body;
    body << in.rdbuf();
    if (!in && !in.eof()) {
        failLater(gen, makeError(kNoPermissionsToReadFile, "the file cannot be read"));
        return;
    }
    const std::string html = body.str();
    RunLoop::main().post([weak, gen, html, url] {
        if (auto self = std::static_pointer_cast<WebView>(weak.lock()))
            self->finish(gen, html, url);
    });
}

void WebView::loadHTMLString(const std::string& html, const std::string& baseURL) {
    stopLoading();
    fromString_ = true;
    baseURL_ = baseURL;
    request_ = baseURL.empty() ? "about:blank" : encodedURL(baseURL);
    const std::uint64_t gen = ++generation_;
    html_ = html;
    document_ = WebViewDocument::parse(html_);
    showDocument();
    startLoad(request_);
    std::weak_ptr<View> weak = weak_from_this();
    RunLoop::main().post([weak, gen, html] {
        if (auto self = std::static_pointer_cast<WebView>(weak.lock()))
            self->finish(gen, html, self->request_);
    });
}

void WebView::reload() {
    if (fromString_)
        loadHTMLString(html_, baseURL_);
    else if (!request_.empty())
        loadRequest(request_);
}

void WebView::stopLoading() {
    if (task_) task_->cancel();
    task_.reset();
    ++generation_;
    loading_ = false;
    loadingBar_->setHidden(true);
}

void WebView::finish(std::uint64_t gen, const std::string& html, const std::string&) {
    if (gen != generation_) return;
    loading_ = false;
    loadingBar_->setHidden(true);
    lastError_.reset();
    html_ = html;
    document_ = WebViewDocument::parse(html_);
    showDocument();
    auto keep = weak_from_this().lock();
    if (!document_.refusal().empty()) {
        // Nothing of it is shown: the load fails as an answer that cannot be read.
        lastError_ = makeError(http_error::kCannotParseResponse, document_.refusal());
        if (delegate_) delegate_->webViewDidFailLoadWithError(*this, *lastError_);
        return;
    }
    if (delegate_) delegate_->webViewDidFinishLoad(*this);
}

void WebView::fail(std::uint64_t gen, HTTPError error, bool started) {
    if (!started) {
        failLater(gen, std::move(error));
        return;
    }
    if (gen != generation_) return;
    loading_ = false;
    loadingBar_->setHidden(true);
    lastError_ = error;
    auto keep = weak_from_this().lock();
    if (delegate_) delegate_->webViewDidFailLoadWithError(*this, error);
}

void WebView::failLater(std::uint64_t gen, HTTPError error) {
    std::weak_ptr<View> weak = weak_from_this();
    RunLoop::main().post([weak, gen, error] {
        if (auto self = std::static_pointer_cast<WebView>(weak.lock()))
            self->fail(gen, error, true);
    });
}

// ---- The page --------------------------------------------------------------------------------

void WebView::setColors(const WebViewColors& colors) {
    if (colors == colors_) return;
    colors_ = colors;
    loadingBar_->setBackgroundColor(colors_.loadingBar);
    if (!scrollView_->subviews().empty()) showDocument();
}

void WebView::setTopAccessory(std::shared_ptr<View> view) {
    if (topAccessory_ && topAccessory_ != view && topAccessory_->superview() == scrollView_.get())
        topAccessory_->removeFromSuperview();
    topAccessory_ = std::move(view);
    if (topAccessory_ && topAccessory_->superview() != scrollView_.get())
        scrollView_->addSubview(topAccessory_);
    layoutPage();
}

void WebView::showDocument() {
    scrollView_->removeAllSubviews();
    if (topAccessory_) scrollView_->addSubview(topAccessory_);
    auto makeLabel = [&](const std::string& text, const Font& font, const Color& color,
                         const std::string& href) {
        auto label = std::make_shared<PageLabel>();
        label->setText(drawnText(text));
        label->setFont(font);
        label->setTextColor(color);
        label->setNumberOfLines(0);
        label->setLineBreakMode(LineBreakMode::WordWrap);
        label->href = href;
        if (!href.empty()) {
            label->setUserInteractionEnabled(true);
            std::weak_ptr<View> weak = weak_from_this();
            auto tap = std::make_shared<TapGestureRecognizer>();
            tap->addTarget([weak, href](GestureRecognizer&) {
                auto self = std::static_pointer_cast<WebView>(weak.lock());
                if (!self) return;
                const auto resolved = url::resolve(self->request_, href);
                self->loadRequest(resolved ? *resolved : href);
            });
            label->addGestureRecognizer(tap);
        }
        return label;
    };
    auto add = [&](const std::string& text, const Font& font, const Color& color,
                   const std::string& href) {
        scrollView_->addSubview(makeLabel(text, font, color, href));
    };
    // The rows of the table being drawn, until a block of another kind or table comes.
    std::shared_ptr<PageTable> table;
    int tableNumber = 0;
    auto addRow = [&](const WebViewBlock& b, const Font& font) {
        if (!table || b.table != tableNumber) {
            table = std::make_shared<PageTable>(colors_.rule);
            tableNumber = b.table;
            scrollView_->addSubview(table);
        }
        std::vector<PageTable::Cell> cells;
        for (std::size_t i = 0; i < b.cells.size(); ++i) {
            const int span = i < b.spans.size() ? std::max(1, b.spans[i]) : 1;
            const int rowSpan = i < b.rowSpans.size() ? std::max(1, b.rowSpans[i]) : 1;
            cells.push_back({makeLabel(b.cells[i], font, colors_.text, {}), span, rowSpan});
        }
        table->addRow(std::move(cells));
    };
    const std::string& title = document_.title();
    if (!title.empty()) add(title, Font::boldSystemFont(18), colors_.text, {});
    bool skippedTitleHeading = false;
    for (const WebViewBlock& b : document_.blocks()) {
        using K = WebViewBlock::Kind;
        if (b.kind != K::TableHeader && b.kind != K::TableRow) table.reset();
        switch (b.kind) {
            case K::Heading:
                if (!skippedTitleHeading && b.text == title) {
                    skippedTitleHeading = true;  // the page repeats its title as a heading
                    break;
                }
                add(b.text,
                    Font::boldSystemFont(b.level <= 1   ? 17
                                         : b.level == 2 ? 16
                                                        : 15),
                    colors_.text, {});
                break;
            case K::Paragraph:
                add(b.text, Font::systemFont(15), colors_.text, {});
                break;
            case K::ListItem:
                add("• " + b.text, Font::systemFont(15), colors_.text, {});
                break;
            case K::TableHeader:
                addRow(b, Font::boldSystemFont(14));
                break;
            case K::TableRow:
                addRow(b, Font::systemFont(14));
                break;
            case K::Link:
                add(b.text, Font::systemFont(15), colors_.link, b.href.empty() ? "#" : b.href);
                break;
            case K::Preformatted:
                add(b.text, Font::systemFont(13), colors_.text, {});
                break;
            case K::Rule: {
                auto rule = std::make_shared<View>();
                rule->setBackgroundColor(colors_.rule);
                scrollView_->addSubview(rule);
                break;
            }
        }
    }
    laidOutWidth_ = -1;
    layoutPage();
}

void WebView::layoutPage() {
    const double w = bounds().width();
    laidOutWidth_ = w;
    const double inner = std::max(1.0, w - 2 * kMargin);
    double y = kMargin;
    double widest = inner;
    if (topAccessory_ && !topAccessory_->isHidden()) {
        const double h = topAccessory_->sizeThatFits(Size{inner, 0}).height;
        topAccessory_->setFrame(Rect(kMargin, 2 * kMargin, inner, h));
        y = topAccessory_->frame().maxY() + kMargin;
    }
    for (const auto& v : scrollView_->subviews()) {
        if (v == topAccessory_) continue;
        if (auto* table = dynamic_cast<PageTable*>(v.get())) {
            const Size size = table->layoutToWidth(inner);
            table->setFrame(Rect(kMargin, y, size.width, size.height));
            widest = std::max(widest, size.width);
            y += size.height + 8;
        } else if (auto* label = dynamic_cast<Label*>(v.get())) {
            const Size s = label->sizeThatFits(Size{inner, 0});
            label->setFrame(Rect(kMargin, y, inner, s.height));
            y += s.height + 8;
        } else {
            v->setFrame(Rect(kMargin, y, inner, 1));
            y += 1 + 8;
        }
    }
    scrollView_->setContentSize(Size{std::max(w, widest + 2 * kMargin), y + kMargin});
}

void WebView::layoutSubviews() {
    loadingBar_->setFrame(Rect(0, 0, bounds().width() * 0.7, kLoadingBarHeight));
    if (bounds().width() != laidOutWidth_) layoutPage();
}

}  // namespace plat
