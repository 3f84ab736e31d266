/*
 * Sets up the main screen's size and scale from the environment and settings, and holds the shared
 * status bar's hidden flag and style.
 */
#include "platform/ui/Screen.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/foundation/Settings.h"
#include "platform/ui/StatusBar.h"

namespace plat {

Screen& Screen::mainScreen() {
    static Screen screen;
    return screen;
}

namespace {
bool parseSize(const std::string& text, Size& out) {
    double w = 0, h = 0;
    if (std::sscanf(text.c_str(), "%lfx%lf", &w, &h) == 2 && w > 0 && h > 0) {
        out = {w, h};
        return true;
    }
    return false;
}
}  // namespace

void Screen::reload() {
    size_ = {320, 568};
    scale_ = 2;
    const char* env = std::getenv("TARVIO_SCREEN");
    // parseSize leaves the size untouched when the text fails, so "375x667" gives 375 x 667, while
    // "0x667" or an empty value keeps 320 x 568.
    if (!(env && parseSize(env, size_))) parseSize(Settings::shared().value("ScreenSize"), size_);
    const double s = Settings::shared().number("ScreenScale", 2);
    scale_ = s > 0 ? s : 2;
}

StatusBar& StatusBar::shared() {
    static StatusBar bar;
    return bar;
}

// The animation flag is ignored; only the state is recorded.
void StatusBar::setHidden(bool hidden, bool) {
    hidden_ = hidden;
}
void StatusBar::setStyle(StatusBarStyle style, bool) {
    style_ = style;
}

}  // namespace plat
