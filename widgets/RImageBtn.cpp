// NOT IN THE APP: nothing the app shows opens or lays this out; edits show only in tests.
#include "widgets/RImageBtn.h"

using namespace plat;

namespace {
// Makes the named image stretchable with equal left and top caps. A name that finds no image gives
// null, which callers pass on as that state's background.
std::shared_ptr<const Image> stretched(const std::string& name, int cap) {
    auto image = Image::named(name);
    return image ? image->stretchableImage(cap, cap) : nullptr;
}
}  // namespace

RImageBtn::RImageBtn(const Rect& frame) : Button(frame) {}

std::shared_ptr<RImageBtn> RImageBtn::initWithFrame(const Rect& frame) {
    return std::make_shared<RImageBtn>(frame);
}

std::shared_ptr<Label> RImageBtn::addTitle(const std::string& text, double fontSize,
                                           TextAlignment alignment, std::optional<Color> color) {
    const double w = width(), h = height();
    // The label is 16 points tall, centred vertically, with 2-point side margins; e.g. a 100 x 40
    // button gets (2, 12, 96, 16).
    auto label = std::make_shared<Label>(Rect(2, (h - 16) / 2, w - 4, 16));
    label->setBackgroundColor(Color::clear());
    label->setText(text);
    label->setFont(Font::systemFont(fontSize));
    label->setTextAlignment(alignment);
    // With no colour given, the label keeps the platform's default text colour.
    if (color) label->setTextColor(*color);
    addSubview(label);
    return label;
}

void RImageBtn::setStateImages(const std::string& btnImage, const std::string& selectedImage,
                               const std::string& highLightedImage, int cap) {
    setBackgroundImage(stretched(btnImage, cap), ControlState::Normal);
    setBackgroundImage(stretched(selectedImage, cap), ControlState::Selected);
    // An empty name leaves the highlighted background unset.
    if (!highLightedImage.empty()) {
        setBackgroundImage(stretched(highLightedImage, cap), ControlState::Highlighted);
    }
}

std::shared_ptr<RImageBtn> RImageBtn::initWithFrameImage(const Rect& frame,
                                                         std::shared_ptr<const Image> btnImage,
                                                         const std::string& btnTitle) {
    auto b = initWithFrame(frame);
    b->setBackgroundImage(std::move(btnImage), ControlState::Normal);
    // The given image is used as it is, without stretching, and the added label is kept as
    // titleLabel.
    b->titleLabel_ = b->addTitle(btnTitle, 13, TextAlignment::Center, Color::white());
    return b;
}

std::shared_ptr<RImageBtn> RImageBtn::initWithFrameImageTitle(const Rect& frame,
                                                              const std::string& btnImage,
                                                              const std::string& btnTitle) {
    auto b = initWithFrame(frame);
    // A cap of 0 makes the image stretchable without caps.
    b->setBackgroundImage(stretched(btnImage, 0), ControlState::Normal);
    b->titleLabel_ = b->addTitle(btnTitle, 13, TextAlignment::Center, Color::white());
    return b;
}

std::shared_ptr<RImageBtn> RImageBtn::initWithFrameImageStateTitle(
    const Rect& frame, const std::string& btnImage, const std::string& selectedImage,
    const std::string& highLightedImage, const std::string& btnTitle) {
    auto b = initWithFrame(frame);
    b->setStateImages(btnImage, selectedImage, highLightedImage, 0);
    // The label is added but not stored, so titleLabel stays null for this form.
    b->addTitle(btnTitle, 13, TextAlignment::Center, Color::white());
    return b;
}

std::shared_ptr<RImageBtn> RImageBtn::initWithFrameImageStateTitle(
    const Rect& frame, const std::string& btnImage, const std::string& selectedImage,
    const std::string& highLightedImage, const std::string& btnTitle, const Color& titleColor,
    TextAlignment titleTextAlignment) {
    auto b = initWithFrame(frame);
    // Caps of 10 here, against 0 in the five-argument form; the title colour and alignment are the
    // caller's.
    b->setStateImages(btnImage, selectedImage, highLightedImage, 10);
    b->addTitle(btnTitle, 13, titleTextAlignment, titleColor);
    return b;
}

std::shared_ptr<RImageBtn> RImageBtn::initWithFrameImageATitle(const Rect& frame,
                                                               const std::string& btnImage,
                                                               const std::string& btnTitle) {
    auto b = initWithFrame(frame);
    b->setBackgroundImage(stretched(btnImage, 0), ControlState::Normal);
    // No colour is passed, so the title keeps the default text colour, left-aligned in system 14.
    b->titleLabel_ = b->addTitle(btnTitle, 14, TextAlignment::Left, std::nullopt);
    return b;
}

void RImageBtn::changeTitleImage(const std::string& title, const std::string& image) {
    // One stretched image serves both the normal and the selected state. The title goes to the
    // button's own title, so a label added by an init form keeps its old text.
    auto background = stretched(image, 0);
    setBackgroundImage(background, ControlState::Normal);
    setBackgroundImage(background, ControlState::Selected);
    setTitle(title, ControlState::Normal);
}
