#pragma once
// Opening a URL outside the app: the store page, the review page, a telephone call.
//
// Every call is recorded (openedURLs(), for tests and the driver), valid or not. A URL must have
// a scheme (a letter, then letters, digits, "+", "-" or "."; then ":") and no control
// characters, else it is refused. An http or https URL must also pass the app's one rule for
// web addresses (url::webAddress: a host, a port that is a number, a host name that can be
// looked up, IDN names converted) and goes on in the form that rule gives. A handler
// registered for the URL's scheme answers first. Else http and https go to the desktop's opener
// ("xdg-open", started directly with the URL as its one argument, never through a shell) when a
// display is present ($DISPLAY or $WAYLAND_DISPLAY) and opening is not switched off
// (TARVIO_NO_OPEN=1, or setDesktopOpenEnabled(false)); the answer is true once the opener has been
// started. Any other scheme ("itms-apps:", "telprompt:") has no handler on this machine and is
// answered false, as a phone answers a URL no app can open.
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace plat {

class URLOpener {
  public:
    // Answers whether the URL was opened.
    using Handler = std::function<bool(const std::string& url)>;
    // The setting naming the desktop opener program (looked up on PATH); default "xdg-open".
    static constexpr const char* kOpenerCommandSetting = "URLOpenerCommand";

    static URLOpener& shared();
    URLOpener() = default;
    URLOpener(const URLOpener&) = delete;
    URLOpener& operator=(const URLOpener&) = delete;

    bool openURL(const std::string& url);

    // Every URL given to openURL, in order.
    std::vector<std::string> openedURLs() const;
    void clearOpenedURLs();

    // Whether anything on this machine answers the URL's scheme: a registered handler, or the
    // desktop's opener for http and https. A telephone address with no dialler is refused.
    bool hasHandlerFor(const std::string& url) const;

    // A handler for one scheme (compared without regard to case); an empty handler removes it.
    void registerHandler(const std::string& scheme, Handler handler);
    void setDesktopOpenEnabled(bool enabled);

    // The URL's scheme in lower case; empty when it has none or the URL is not acceptable.
    static std::string schemeOf(const std::string& url);
    static bool isValidURL(const std::string& url) { return !schemeOf(url).empty(); }

  private:
    bool desktopOpenAllowed() const;
    static bool spawnOpener(const std::string& url);

    mutable std::mutex mutex_;
    std::vector<std::string> opened_;
    std::map<std::string, Handler> handlers_;
    bool desktopEnabled_ = true;
};

}  // namespace plat
