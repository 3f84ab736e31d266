#include "widgets/WebPageFailure.h"

#include <algorithm>

#include "style/Palette.h"

namespace web_page_failure {

std::string textFor(const plat::HTTPError& error) {
    namespace http_error = plat::http_error;
    if (error.code == http_error::kCancelled) return {};
    // No answer at all: the connection is what failed, as the app says everywhere else.
    const bool noAnswer = !error.response && (error.code == http_error::kTimedOut ||
                                              error.code == http_error::kCannotFindHost ||
                                              error.code == http_error::kCannotConnectToHost ||
                                              error.code == http_error::kNetworkConnectionLost);
    return noAnswer ? kNetworkFailureText : kPageFailureText;
}

void show(plat::WebView& page, std::shared_ptr<plat::Label>& label, const std::string& text) {
    if (!label) {
        label = std::make_shared<plat::Label>();
        label->setFont(plat::Font::systemFont(16));
        label->setTextColor(palette::secondaryText);
        label->setTextAlignment(plat::TextAlignment::Center);
        label->setNumberOfLines(0);
        label->setBackgroundColor(plat::Color::clear());
        label->setUserInteractionEnabled(false);
    }
    label->setText(text);
    label->setHidden(false);
    // Near the top of the page area, which is taller than what shows without scrolling.
    page.setTopAccessory(label);
}

void hide(plat::WebView& page, const std::shared_ptr<plat::Label>& label) {
    if (!label) return;
    label->setHidden(true);
    if (page.topAccessory() == label) page.setTopAccessory(nullptr);
}

}  // namespace web_page_failure
