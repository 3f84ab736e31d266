/*
 * Builds a white, borderless-style text field with a 14-point system font and a clear button. It
 * installs its own ZXTextFieldDelegateHelper as delegate, which keeps the length limit, and adds
 * itself as a target of its own end-on-exit event, so Return runs textFieldEndEdit and then
 * retBlock. An optional tap recogniser placed on the superview sends taps that land outside any
 * ZXTextField to touchedOutside. The recogniser holds its host only weakly. Text insets follow
 * leftMargin_, which a left icon resets to the field's height, and the border and shadow are
 * reapplied from zxBorderWidth_ at every layout.
 */
#include "widgets/ZXTextField.h"

#include "platform/graphics/Image.h"
#include "platform/ui/ImageView.h"
#include "style/Palette.h"

using namespace plat;

ZXTextField::ZXTextField(const Rect& frame) : TextField(frame) {
    setBorderStyle(TextBorderStyle::None);
    setFont(Font::systemFont(14));
    setTintColor(palette::fieldTint);
    setBackgroundColor(Color::white());
    addNotification();
    setClearButtonMode(TextFieldViewMode::WhileEditing);
    textFieldDelegateHelper_ = std::make_shared<ZXTextFieldDelegateHelper>();
    setDelegate(textFieldDelegateHelper_.get());
    // The back pointer lets the helper resign this field when it refuses a paste.
    textFieldDelegateHelper_->setTextField(this);
    zxBorderWidth_ = static_cast<double>(0.8f);
    leftMargin_ = 10;
}

ZXTextField::~ZXTextField() {
    // Every hook whose lambda or pointer refers to this field is undone here: the delegate, the
    // outside-tap recogniser, the end-on-exit target and the helper's back pointer.
    setDelegate(nullptr);
    retBlock_ = nullptr;
    removeGesRecognizer();
    removeNotification();
    if (textFieldDelegateHelper_) textFieldDelegateHelper_->setTextField(nullptr);
}

void ZXTextField::setLargeTextLength(std::int64_t n) {
    largeTextLength_ = n;
    // The limit is stored in both places, but only the helper's copy is checked when text changes.
    textFieldDelegateHelper_->setLargeTextLength(n);
}

void ZXTextField::setZxBorderWidth(double w) {
    zxBorderWidth_ = w;
    setNeedsDisplay();
}

void ZXTextField::setLeftIconName(const std::string& name) {
    leftIconName_ = name;
    // The icon is a square sized to the field's height at the time of the call; a later resize
    // does not change it.
    auto icon = std::make_shared<ImageView>(Rect(0, 0, height(), height()));
    icon->setImage(Image::named(name));
    icon->setContentMode(ContentMode::Center);
    setLeftView(icon);
    setLeftViewMode(TextFieldViewMode::Always);
    // The text is inset by the height on both sides. For example, with a height of 40 and bounds
    // 300 wide, the text rect starts at x + 40, is 220 wide, and is inset 5 at the top and bottom.
    leftMargin_ = height();
    setNeedsDisplay();
}

void ZXTextField::setUnderLineIconName(const std::string& name) {
    underLineIconName_ = name;
    // The 2-point line uses the current frame and sits on the bottom edge.
    auto line = std::make_shared<ImageView>(Rect(0, height() - 2, width(), 2));
    line->setImage(Image::named(name));
    line->setContentMode(ContentMode::Bottom);
    addSubview(line);
    // At the next layout this sets a zero border and skips the shadow setup.
    setZxBorderWidth(0);
    setBackgroundColor(Color::clear());
    setNeedsDisplay();
}

void ZXTextField::addGesRecognizer() {
    View* host = superview();
    // Without a superview, no recogniser is added.
    if (!host) return;
    // Replaces any earlier recogniser, even one on a former superview, so each field has at most
    // one.
    removeGesRecognizer();
    gesRecognizer_ = std::make_shared<TapGestureRecognizer>();
    gesRecognizer_->addTarget([this](GestureRecognizer& r) { touchedOutside(r); });
    gesRecognizer_->shouldReceiveTouch = [this](GestureRecognizer& r, const Touch& touch) {
        // Touches on any ZXTextField, this one or another, are passed over, so tapping into a
        // field does not count as tapping outside.
        if (dynamic_cast<ZXTextField*>(touch.view)) return false;
        if (gesRecognizerBlock_) return gesRecognizerBlock_(r, touch);
        return true;
    };
    host->addGestureRecognizer(gesRecognizer_);
    // The host is held weakly so this field does not keep its superview alive.
    gesRecognizerHost_ = host->weak_from_this();
}

void ZXTextField::removeGesRecognizer() {
    if (!gesRecognizer_) return;
    // Drops the lambda that captures this, in case the recogniser object outlives this field
    // elsewhere.
    gesRecognizer_->shouldReceiveTouch = nullptr;
    if (auto host = gesRecognizerHost_.lock()) host->removeGestureRecognizer(gesRecognizer_.get());
    gesRecognizer_.reset();
    gesRecognizerHost_.reset();
}

void ZXTextField::closeKeyboard() {}

void ZXTextField::touchedOutside(GestureRecognizer&) {
    closeKeyboard();
}

void ZXTextField::addNotification() {
    // A nonzero token means the target is already registered, so repeated calls register only
    // once.
    if (endOnExitToken_) return;
    endOnExitToken_ =
        addTarget(ControlEvent::EditingDidEndOnExit, [this](Control&) { textFieldEndEdit(); });
}

void ZXTextField::removeNotification() {
    if (!endOnExitToken_) return;
    removeTarget(endOnExitToken_);
    endOnExitToken_ = 0;
}

void ZXTextField::textFieldEndEdit() {
    closeKeyboard();
    if (retBlock_) retBlock_();
}

Rect ZXTextField::textRectForBounds(const Rect& bounds) const {
    return Rect(bounds.x() + leftMargin_, bounds.y() + 5, bounds.width() - 2 * leftMargin_,
                bounds.height() - 10);
}

Rect ZXTextField::editingRectForBounds(const Rect& bounds) const {
    return textRectForBounds(bounds);
}

void ZXTextField::layoutSubviews() {
    // The base layout runs first, and then the layer styling is applied on every pass.
    TextField::layoutSubviews();
    layer().setBorderWidth(zxBorderWidth_);
    layer().setBorderColor(palette::fieldBorder);
    layer().setCornerRadius(5);
    if (zxBorderWidth_ > 0) {
        layer().setShadowOpacity(1);
        layer().setShadowColor(palette::fieldShadow);
        layer().setShadowOffset(Size{1, 1});
    }
}
