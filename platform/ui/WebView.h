#pragma once
// The embedded web page view stand-in. It loads
//   - http and https addresses through the HTTP client (GET; any content type; a status of
//     200-299 counts as loaded),
//   - file addresses inside the application bundle (anything outside it is refused),
//   - HTML given as a string,
// and refuses every other scheme (didFailLoad with http_error::kUnsupportedURL). An http or https
// address goes by url::webAddress, the app's one rule for web addresses (one it refuses fails
// with kBadURL; a host in another script is asked for in its IDNA form). Spaces,
// non-ASCII characters and other bytes not allowed in an address are percent-encoded rather
// than dropped. The delegate hears didStartLoad, then didFinishLoad or didFailLoad, always from
// the main run loop after the load call has returned. While loading, a 2-point bar runs along the
// top. The page is drawn as its title (bold) and text blocks (headings, paragraphs wrapped to
// the width, links, tables as grids of cells in aligned columns, each cell wrapped within its
// column) in a scroll view, in the colours given (setColors);
// tapping a link loads it. A page is cut off past http_limit::kPage bytes (didFailLoad with
// kDataLengthExceedsMaximum). An answer is read in the character set its Content-Type or its
// head names (GBK, for one); one sent with a content encoding (never asked for) or unreadable in
// its character set fails with kCannotDecodeContentData. A page that is not text (binary bytes,
// control characters), has more than WebViewDocument::kMaxElements elements or
// WebViewDocument::kMaxTextBytes of text, or nests too deeply to read is refused (didFailLoad
// with kCannotParseResponse, nothing shown).
#include <memory>
#include <optional>
#include <string>

#include "platform/net/HTTPTypes.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/View.h"
#include "platform/ui/WebViewColors.h"
#include "platform/ui/WebViewDocument.h"

namespace plat {

class HTTPTask;
class URLSessionManager;
class WebView;

// All optional; a weak, non-owning delegate.
class WebViewDelegate {
  public:
    virtual ~WebViewDelegate() = default;
    virtual bool webViewShouldStartLoadWithRequest(WebView&, const std::string& /*url*/) {
        return true;
    }
    virtual void webViewDidStartLoad(WebView&) {}
    virtual void webViewDidFinishLoad(WebView&) {}
    virtual void webViewDidFailLoadWithError(WebView&, const HTTPError&) {}
};

class WebView : public View {
  public:
    static constexpr double kLoadingBarHeight = 2;
    static constexpr double kMargin = 12;
    // The narrowest a table column's text gets (two Chinese characters at the cells' 14
    // points), however much a long cell beside it asks for.
    static constexpr double kTableMinTextWidth = 28;
    // A run of letters, digits and punctuation longer than this many bytes (an address, a code
    // written without spaces) breaks inside itself where a table cell's line ends.
    static constexpr std::size_t kLongestUnbrokenRun = 24;

    WebView();
    explicit WebView(const Rect& frame);
    ~WebView() override;

    // Starts loading the address (see above). An empty address fails with kBadURL.
    void loadRequest(const std::string& url);
    // Shows the HTML at once (didStart/didFinish still follow on the run loop).
    void loadHTMLString(const std::string& html, const std::string& baseURL = {});
    void reload();
    void stopLoading();
    bool isLoading() const { return loading_; }

    // The address of the current (or last) request, as sent (percent-encoded).
    const std::string& request() const { return request_; }
    // The HTML of the page shown, and its parsed content.
    const std::string& html() const { return html_; }
    const WebViewDocument& document() const { return document_; }
    std::string title() const { return document_.title(); }
    // The failure of the last load, if it failed.
    const std::optional<HTTPError>& lastError() const { return lastError_; }

    ScrollView& scrollView() { return *scrollView_; }
    View& loadingBar() { return *loadingBar_; }
    bool scalesPageToFit() const { return scalesPageToFit_; }
    void setScalesPageToFit(bool s) { scalesPageToFit_ = s; }

    // The page's colours; a page already shown is drawn again in the new ones.
    const WebViewColors& colors() const { return colors_; }
    void setColors(const WebViewColors& colors);

    // A view shown at the top of the page (the owner's message about the last load): inside the
    // scroll view, as wide as the text, with the page's content laid out below it, so it never
    // covers the page's text and scrolls with it. It stays across loads until taken away with
    // nullptr.
    void setTopAccessory(std::shared_ptr<View> view);
    const std::shared_ptr<View>& topAccessory() const { return topAccessory_; }

    WebViewDelegate* delegate() const { return delegate_; }
    void setDelegate(WebViewDelegate* d) { delegate_ = d; }

    // The address with the bytes an address cannot carry percent-encoded (existing %XX kept).
    static std::string encodedURL(const std::string& address);

    void layoutSubviews() override;

  private:
    void init();
    void startLoad(const std::string& url);
    void loadFile(const std::string& url, std::uint64_t generation);
    void finish(std::uint64_t generation, const std::string& html, const std::string& url);
    void fail(std::uint64_t generation, HTTPError error, bool started);
    void failLater(std::uint64_t generation, HTTPError error);
    void showDocument();
    void layoutPage();

    std::shared_ptr<ScrollView> scrollView_;
    std::shared_ptr<View> loadingBar_;
    std::shared_ptr<View> topAccessory_;
    WebViewColors colors_;
    std::shared_ptr<URLSessionManager> session_;
    std::shared_ptr<HTTPTask> task_;
    std::string request_;
    std::string baseURL_;
    std::string html_;
    WebViewDocument document_;
    std::optional<HTTPError> lastError_;
    WebViewDelegate* delegate_ = nullptr;
    std::uint64_t generation_ = 0;
    bool loading_ = false;
    bool scalesPageToFit_ = false;
    bool fromString_ = false;
    double laidOutWidth_ = -1;
};

}  // namespace plat
