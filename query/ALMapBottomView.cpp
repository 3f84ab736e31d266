/*
 * Builds a strip page once in initContentView and refills it through showDetail. showDetail stores
 * the pin, writes the name, distance and address, and keeps the phone column only when
 * firstUsableNumber finds a number. layoutSubviews reads _isHavePhone to split the width between
 * the text and the phone column, so showDetail asks for layout after each change. A tap on the
 * column reaches callPhone, which asks the system to call the number shown in _telLabel.
 */
#include "query/ALMapBottomView.h"

#include <algorithm>
#include <cctype>

#include "app/ZXHUDAlertUtils.h"
#include "platform/core/StringFormat.h"
#include "platform/foundation/DeviceInfo.h"
#include "platform/graphics/Image.h"
#include "platform/services/AnalyticsReporter.h"
#include "platform/services/URLOpener.h"
#include "platform/ui/Application.h"
#include "style/Palette.h"

namespace {

std::shared_ptr<plat::Label> makeLabel(double fontSize, const plat::Color& color) {
    auto label = std::make_shared<plat::Label>();
    label->setFont(plat::Font::systemFont(fontSize));
    label->setTextColor(color);
    label->setBackgroundColor(plat::Color::clear());
    return label;
}

// Only the text is lowered, so the needle must already be lower-case, as "iphone" is in callPhone.
bool containsIgnoringCase(std::string text, const std::string& lowerNeedle) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text.find(lowerNeedle) != std::string::npos;
}

}  // namespace

ALMapBottomView::ALMapBottomView(const plat::Rect& frame) : plat::View(frame) {
    initContentView();
}

ALMapBottomView::ALMapBottomView() {
    initContentView();
}

ALMapBottomView::~ALMapBottomView() {
    // The tap's callback captures this page, so it is taken off the phone column before the page
    // goes.
    if (_telView && _gesture) _telView->removeGestureRecognizer(_gesture.get());
}

void ALMapBottomView::initContentView() {
    setBackgroundColor(plat::Color::clear());
    _mainView = std::make_shared<plat::View>();
    addSubview(_mainView);

    _bgImageView = std::make_shared<plat::ImageView>();
    if (auto bg = plat::Image::named("icon_fjyd_bg"))
        _bgImageView->setImage(bg->stretchableImage(30, 20));
    _mainView->addSubview(_bgImageView);

    _nameLabel = makeLabel(16, palette::bodyText);
    _nameLabel->setNumberOfLines(2);
    _mainView->addSubview(_nameLabel);

    _locLabel = makeLabel(12, palette::secondaryText);
    _locLabel->setNumberOfLines(1);
    _mainView->addSubview(_locLabel);

    _telView = std::make_shared<plat::View>();
    _mainView->addSubview(_telView);

    _lineView = std::make_shared<plat::View>();
    _lineView->setBackgroundColor(palette::secondaryText);
    _telView->addSubview(_lineView);

    _telImageView = std::make_shared<plat::ImageView>(plat::Image::named("icon_phone"));
    _telView->addSubview(_telImageView);

    // A phone number is read as one piece: it stays on one line and shrinks to fit the column
    // rather than being broken in the middle of its digits.
    _telLabel = makeLabel(12, palette::accent);
    _telLabel->setTextAlignment(plat::TextAlignment::Center);
    _telLabel->setNumberOfLines(1);
    _telLabel->setAdjustsFontSizeToFitWidth(true);
    _telLabel->setMinimumScaleFactor(kTelMinimumScale);
    _telView->addSubview(_telLabel);

    _gesture = std::make_shared<plat::TapGestureRecognizer>(
        [this](plat::GestureRecognizer&) { callPhone(); });
    _telView->addGestureRecognizer(_gesture);
}

void ALMapBottomView::layoutSubviews() {
    const double w = width(), h = height();
    _mainView->setFrame(plat::Rect(12, 6, w - 24, h - 12));
    const double mw = _mainView->width(), mh = _mainView->height();
    // With a phone number, the text takes three quarters of the width and the phone column takes
    // the rest: a main width of 351 gives a 263.25 text column and an 87.75 phone column. Without
    // a number, the column is hidden at zero width and the text takes all 351.
    const double c = _isHavePhone ? mw * 0.75 : mw;
    _bgImageView->setFrame(_mainView->bounds());
    _nameLabel->setFrame(plat::Rect(12, 0, c - 18, mh * 0.6));
    _locLabel->setFrame(plat::Rect(12, mh * 0.5, c - 18, mh * 0.5));
    if (_isHavePhone) {
        _telView->setHidden(false);
        _telView->setFrame(plat::Rect(c, 0, mw * 0.25, mh));
    } else {
        _telView->setHidden(true);
        _telView->setFrame(plat::Rect(c, 0, 0, mh));
    }
    const double tw = _telView->width(), th = _telView->height();
    // A one-point rule runs down the column's left edge, inset 12 at top and bottom.
    _lineView->setFrame(plat::Rect(0, 12, 1, th - 24));
    const plat::Size pic = _telImageView->image() ? _telImageView->image()->size() : plat::Size{};
    _telImageView->setFrame(
        plat::Rect((tw - pic.width) / 2, (th - pic.height) / 2 - 10, pic.width, pic.height));
    _telLabel->setFrame(plat::Rect(6, _telImageView->bottom(), tw - 12, 30));
}

void ALMapBottomView::showDetail(const std::shared_ptr<ALPOIAnnotation>& pin) {
    annotation = pin;
    const plat::PointOfInterest empty;
    // A missing pin or point is shown as an empty pharmacy numbered "1.".
    const plat::PointOfInterest& poi = pin && pin->poi() ? *pin->poi() : empty;
    const std::int64_t index = pin ? pin->index() : 0;
    _nameLabel->setText(
        plat::strformat("%lld.%s", static_cast<long long>(index + 1), poi.name.c_str()));
    _locLabel->setText(
        plat::strformat("%lld米 | %s", static_cast<long long>(poi.distance), poi.address.c_str()));
    const std::string number = firstUsableNumber(poi.tel);
    // The phone column's visibility follows from the number, and the setNeedsLayout below applies
    // it.
    _isHavePhone = !number.empty();
    _telLabel->setText(number);
    setNeedsLayout();
}

std::string ALMapBottomView::firstUsableNumber(const std::string& tel) {
    const auto blank = [](unsigned char c) { return std::isspace(c) != 0; };
    std::size_t start = 0;
    // The loop runs while start ≤ size, so the part after a final ";" is checked too. For example,
    // " ; ;010-1234;0755" skips two blank parts and returns "010-1234". An empty text makes one
    // empty part and returns empty.
    while (start <= tel.size()) {
        std::size_t end = tel.find(';', start);
        if (end == std::string::npos) end = tel.size();
        std::size_t a = start, b = end;
        while (a < b && blank(static_cast<unsigned char>(tel[a]))) ++a;
        while (b > a && blank(static_cast<unsigned char>(tel[b - 1]))) --b;
        const std::string part = tel.substr(a, b - a);
        if (std::any_of(part.begin(), part.end(),
                        [](unsigned char c) { return std::isdigit(c) != 0; }))
            return part;
        start = end + 1;
    }
    return {};
}

void ALMapBottomView::callPhone() {
    plat::AnalyticsReporter::shared().event(kCallEvent);
    // A device whose model name lacks "iphone", in any letter case, is told it cannot call, before
    // any URL is tried.
    if (!containsIgnoringCase(plat::DeviceInfo::model(), "iphone")) {
        ZXHUDAlertUtils::shareInstance().toggleMessage(std::string(kNoPhone));
        return;
    }
    const std::string url = "telprompt:" + _telLabel->text();
    auto* app = plat::Application::sharedApplication();
    // Without an application object, the URL goes through the shared opener instead.
    const bool opened = app ? app->openURL(url) : plat::URLOpener::shared().openURL(url);
    if (opened) return;
    // A machine where nothing answers telephone addresses cannot call at all: that is what the
    // user is told, rather than that one call failed.
    const bool canCall = plat::URLOpener::shared().hasHandlerFor(url);
    ZXHUDAlertUtils::shareInstance().toggleMessage(std::string(canCall ? kCallFailed : kNoPhone));
}
