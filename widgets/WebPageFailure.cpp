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

void show(plat::View& area, std::shared_ptr<plat::Label>& label, const std::string& text,
          double width) {
    if (!label) {
        label = std::make_shared<plat::Label>();
        label->setFont(plat::Font::systemFont(16));
        label->setTextColor(palette::secondaryText);
        label->setTextAlignment(plat::TextAlignment::Center);
        label->setNumberOfLines(0);
        label->setBackgroundColor(plat::Color::clear());
        label->setUserInteractionEnabled(false);
    }
    if (label->superview() != &area) area.addSubview(label);
    area.bringSubviewToFront(label.get());
    label->setText(text);
    // Near the top of the page area, which is taller than what shows without scrolling.
    const double inner = std::max(0.0, width - 24);
    const double height = label->sizeThatFits(plat::Size{inner, 0}).height;
    label->setFrame(plat::Rect(12, 24, inner, height));
    label->setHidden(false);
}

void hide(const std::shared_ptr<plat::Label>& label) {
    if (label) label->setHidden(true);
}

}  // namespace web_page_failure
