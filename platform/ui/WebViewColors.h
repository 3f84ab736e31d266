#pragma once
// The colours a WebView draws a page in: its text, its links, its rules and the loading bar.
// The defaults are plain (dark text, blue links); the app gives its own.
#include "platform/core/Color.h"

namespace plat {

struct WebViewColors {
    Color text = Color::black();
    Color link = Color::rgb(0, 122, 255);
    Color rule = Color::rgb(221, 221, 221);
    Color loadingBar = Color::rgb(0, 122, 255);
    bool operator==(const WebViewColors&) const = default;
};

}  // namespace plat
