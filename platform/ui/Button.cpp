/*
 * Implements a button built from an image view and a title label, with title, colour, image and
 * background image kept per control state in content_. Lookups for a state fall back to the Normal
 * entry and then to defaults. refreshContent pushes the current values into the subviews after
 * every setter and state change. layoutSubviews places the image and the title side by side in one
 * row inside the content rectangle, using their insets and the control's alignments. The
 * background image is drawn directly in drawContent and is darkened while pressed when the state
 * has no picture of its own.
 */
#include "platform/ui/Button.h"

#include <algorithm>

#include "platform/graphics/GraphicsContext.h"

namespace plat {

Button::Button() {
    init();
}

Button::Button(const Rect& frame, ButtonType type) : Control(frame), type_(type) {
    init();
}

std::shared_ptr<Button> Button::create(ButtonType type) {
    return std::make_shared<Button>(Rect(), type);
}

void Button::init() {
    imageView_ = std::make_shared<ImageView>();
    // Both subviews stay hidden until they have content to show.
    imageView_->setHidden(true);
    titleLabel_ = std::make_shared<Label>();
    titleLabel_->setFont(Font::systemFont(15));
    titleLabel_->setHidden(true);
    titleLabel_->setLineBreakMode(LineBreakMode::TruncateMiddle);
    addSubview(imageView_);
    addSubview(titleLabel_);
    // The first refresh gives the label its default colour before any setter runs.
    refreshContent();
}

// ---- Per-state content -------------------------------------------------------------------

void Button::setTitle(const std::string& title, unsigned state) {
    // operator[] creates the state's entry when missing. Lookups match the state value exactly,
    // with no partial matching of combined states.
    content_[state].title = title;
    refreshContent();
}

void Button::setTitleColor(const Color& color, unsigned state) {
    content_[state].titleColor = color;
    refreshContent();
}

void Button::setImage(std::shared_ptr<const Image> image, unsigned state) {
    content_[state].image = std::move(image);
    refreshContent();
}

void Button::setBackgroundImage(std::shared_ptr<const Image> image, unsigned state) {
    content_[state].backgroundImage = std::move(image);
    refreshContent();
}

std::string Button::titleForState(unsigned state) const {
    auto it = content_.find(state);
    // A state with no title of its own falls back to the Normal title, and to an empty string when
    // neither has one.
    if (it != content_.end() && it->second.title) return *it->second.title;
    it = content_.find(ControlState::Normal);
    if (it != content_.end() && it->second.title) return *it->second.title;
    return {};
}

Color Button::titleColorForState(unsigned state) const {
    auto it = content_.find(state);
    if (it != content_.end() && it->second.titleColor) return *it->second.titleColor;
    it = content_.find(ControlState::Normal);
    if (it != content_.end() && it->second.titleColor) return *it->second.titleColor;
    // Without any set colour, Custom buttons get white and other types rgb(0, 122, 255).
    return type_ == ButtonType::Custom ? Color::white() : Color::rgb(0, 122, 255);
}

std::shared_ptr<const Image> Button::imageForState(unsigned state) const {
    auto it = content_.find(state);
    if (it != content_.end() && it->second.image) return it->second.image;
    it = content_.find(ControlState::Normal);
    // A Normal entry may itself hold a null image, in which case the result is null.
    return it != content_.end() ? it->second.image : nullptr;
}

std::shared_ptr<const Image> Button::backgroundImageForState(unsigned state) const {
    auto it = content_.find(state);
    if (it != content_.end() && it->second.backgroundImage) return it->second.backgroundImage;
    it = content_.find(ControlState::Normal);
    return it != content_.end() ? it->second.backgroundImage : nullptr;
}

void Button::stateDidChange() {
    Control::stateDidChange();
    refreshContent();
}

void Button::refreshContent() {
    const std::string title = currentTitle();
    titleLabel_->setText(title);
    titleLabel_->setTextColor(currentTitleColor());
    // An empty title hides the label; its layout rectangle is then also zero-sized.
    titleLabel_->setHidden(title.empty());
    auto img = currentImage();
    imageView_->setImage(img);
    imageView_->setHidden(!img);
    // Dimming is only applied when an image is actually shown.
    imageView_->setDimmed(img && shouldDim(&StateContent::image));
    // Display is refreshed as well as layout because the background image is drawn by drawContent,
    // not by a subview.
    setNeedsLayout();
    setNeedsDisplay();
}

// ---- Layout ------------------------------------------------------------------------------

void Button::setContentEdgeInsets(const EdgeInsets& e) {
    // Equal insets return early so no layout pass is requested.
    if (e == contentInsets_) return;
    contentInsets_ = e;
    setNeedsLayout();
}

void Button::setImageEdgeInsets(const EdgeInsets& e) {
    if (e == imageInsets_) return;
    imageInsets_ = e;
    setNeedsLayout();
}

void Button::setTitleEdgeInsets(const EdgeInsets& e) {
    if (e == titleInsets_) return;
    titleInsets_ = e;
    setNeedsLayout();
}

Rect Button::contentRectForBounds(const Rect& b) const {
    return insetRect(b, contentInsets_);
}

Size Button::imageSizeFor(const Rect& r) const {
    auto img = currentImage();
    if (!img) return {0, 0};
    Size s = img->size();
    // An image with a zero or negative side counts as no image.
    if (s.width <= 0 || s.height <= 0) return {0, 0};
    // Each side is cut to the room there is (the image view then scales the image to fill).
    return {std::min(s.width, std::max(0.0, r.width())),
            std::min(s.height, std::max(0.0, r.height()))};
}

Size Button::titleSize() const {
    const std::string title = currentTitle();
    if (title.empty()) return {0, 0};
    return TextMeasurer::singleLineSize(title, titleLabel_->font());
}

namespace {
// Fill starts at the top like Top; callers stretch the height themselves. Any other value is
// centred.
double alignY(ContentVerticalAlignment a, const Rect& r, double h) {
    switch (a) {
        case ContentVerticalAlignment::Top:
        case ContentVerticalAlignment::Fill:
            return r.y();
        case ContentVerticalAlignment::Bottom:
            return r.maxY() - h;
        default:
            return r.y() + (r.height() - h) / 2;
    }
}
}  // namespace

Rect Button::imageRectForContentRect(const Rect& c) const {
    const Rect ri = insetRect(c, imageInsets_);
    const Rect rt = insetRect(c, titleInsets_);
    Size s = imageSizeFor(ri);
    // Without an image the result is a zero-size rectangle at the centre of the image area.
    if (s.width <= 0) return Rect(ri.center(), Size{});
    const Size t = titleSize();
    // The title is allowed only the width left after the image in the title area, so image and
    // title share one row.
    const double tw = std::min(t.width, std::max(0.0, rt.width() - s.width));
    // With Center, an image area 200 wide, a 24-point image and an 80-point title give a row of
    // 104 and x = ri.x + 48.
    const double row = s.width + tw;
    double x = ri.x();
    switch (contentHorizontalAlignment()) {
        case ContentHorizontalAlignment::Center:
            // The clamp keeps a row wider than the area from starting left of the area's edge.
            x = ri.x() + std::max(0.0, (ri.width() - row) / 2);
            break;
        case ContentHorizontalAlignment::Right:
            x = ri.maxX() - row;
            break;
        // Left and Fill keep the image at the area's left edge.
        default:
            x = ri.x();
            break;
    }
    // Fill stretches the image to the full height of its area.
    if (contentVerticalAlignment() == ContentVerticalAlignment::Fill) s.height = ri.height();
    return {x, alignY(contentVerticalAlignment(), ri, s.height), s.width, s.height};
}

Rect Button::titleRectForContentRect(const Rect& c) const {
    const Rect ri = insetRect(c, imageInsets_);
    const Rect rt = insetRect(c, titleInsets_);
    const Size t = titleSize();
    // Without a title the result is a zero-size rectangle at the centre of the title area.
    if (t.width <= 0) return Rect(rt.center(), Size{});
    const Size s = imageSizeFor(ri);
    double tw = std::min(t.width, std::max(0.0, rt.width() - s.width));
    double th = std::min(t.height, std::max(0.0, rt.height()));
    // Left alignment places the title straight after the image's width.
    double x = rt.x() + s.width;
    switch (contentHorizontalAlignment()) {
        case ContentHorizontalAlignment::Center:
            // The same row as in imageRectForContentRect is centred, so the title follows the
            // image; with the numbers there x = rt.x + 48 + 24.
            x = rt.x() + std::max(0.0, (rt.width() - (s.width + tw)) / 2) + s.width;
            break;
        case ContentHorizontalAlignment::Right:
            // Right alignment ends the title at the area's right edge.
            x = rt.maxX() - tw;
            break;
        case ContentHorizontalAlignment::Fill:
            // Fill gives the title all the width left after the image.
            tw = std::max(0.0, rt.width() - s.width);
            break;
        default:
            break;
    }
    // Fill stretches the label to the full height of the title area.
    if (contentVerticalAlignment() == ContentVerticalAlignment::Fill) th = rt.height();
    return {x, alignY(contentVerticalAlignment(), rt, th), tw, th};
}

void Button::layoutSubviews() {
    const Rect c = contentRectForBounds(bounds());
    // Both rectangles come from the same content rectangle; each method works out the other's size
    // so the two stay in one row.
    imageView_->setFrame(imageRectForContentRect(c));
    titleLabel_->setFrame(titleRectForContentRect(c));
}

Size Button::sizeThatFits(Size) const {
    // The proposed size is ignored; the image counts at full size and only the content insets are
    // added. A 24 x 24 image, an 80 x 18 title and insets of 5 on each side give 114 x 34.
    const Size t = titleSize();
    auto img = currentImage();
    const Size s = img ? img->size() : Size{};
    return {s.width + t.width + contentInsets_.left + contentInsets_.right,
            std::max(s.height, t.height) + contentInsets_.top + contentInsets_.bottom};
}

// The member pointer chooses whether the image or the background image is checked.
bool Button::shouldDim(std::shared_ptr<const Image> StateContent::*which) const {
    // A pressed button without a pressed picture of its own shows its normal one darkened.
    if (!isHighlighted() || !adjustsImageWhenHighlighted_) return false;
    auto it = content_.find(state());
    // The exact current state is looked up, so an entry for that state without the chosen picture
    // still dims the Normal one.
    return it == content_.end() || !(it->second.*which);
}

void Button::drawContent(GraphicsContext& gc, const Rect& b) {
    // Only the background is drawn here; the image and title are subviews and draw themselves.
    if (auto bg = currentBackgroundImage())
        ImageView::drawImage(
            gc, *bg, b, shouldDim(&StateContent::backgroundImage) ? ImageView::kPressedDim : 0);
}

std::string Button::accessibleText() const {
    std::string t = currentTitle();
    // Without a title, the accessibility label is used instead.
    return t.empty() ? accessibilityLabel() : t;
}

}  // namespace plat
