/*
 * Implements a single-line editable text control. Text is stored as UTF-8 with line breaks turned
 * into spaces, while the selection is kept in UTF-16 units and converted with utf16 helpers. The
 * RectForBounds methods compute the text, placeholder, accessory and clear-button areas, and both
 * layoutSubviews and drawContent use them, so hit areas and drawing agree. Editing starts and ends
 * through the responder calls, with delegate checks and control events. User edits finish in
 * textDidChangeByUser, which relays out, sends EditingChanged and posts the text-change
 * notification.
 */
#include "platform/ui/TextField.h"

#include <algorithm>

#include "platform/foundation/NotificationCenter.h"
#include "platform/graphics/GraphicsContext.h"
#include "platform/graphics/TextMeasurer.h"
#include "platform/ui/KeyboardManager.h"
#include "platform/ui/Window.h"

namespace plat {
namespace {

constexpr double kBorderPadding = 7;  // text inset inside a drawn border
constexpr double kClearButtonSide = 19;
constexpr double kCaretWidth = 2;

// The clear button's picture: a grey disc with a white cross.
std::shared_ptr<const Image> clearButtonImage() {
    // Built once, on the first call, and shared by every field. The disc is inset 2 on each side,
    // giving a diameter of 15, and the cross arms reach 3.5 each way from the centre at 9.5.
    static std::shared_ptr<const Image> image = [] {
        Canvas canvas(Size{kClearButtonSide, kClearButtonSide}, 2);
        auto& gc = canvas.context();
        const Rect r(2, 2, kClearButtonSide - 4, kClearButtonSide - 4);
        gc.fillEllipse(r, Color::rgb(142, 142, 147));
        const double c = kClearButtonSide / 2, d = 3.5;
        gc.drawLine({c - d, c - d}, {c + d, c + d}, 1.5, Color::white());
        gc.drawLine({c - d, c + d}, {c + d, c - d}, 1.5, Color::white());
        return canvas.makeImage();
    }();
    return image;
}

// Each newline or carriage-return byte becomes a space, so "a\nb" is stored as "a b" and the field
// never holds a line break.
std::string singleLine(std::string s) {
    for (char& c : s)
        if (c == '\n' || c == '\r') c = ' ';
    return s;
}

}  // namespace

TextField::TextField() {
    init();
}
TextField::TextField(const Rect& frame) : Control(frame) {
    init();
}
TextField::~TextField() = default;

void TextField::init() {
    // Centred vertical alignment is the default for lineRect. The clear button starts hidden until
    // layoutSubviews applies clearButtonMode_, and its tap runs clearText.
    setContentVerticalAlignment(ContentVerticalAlignment::Center);
    clearButton_ = std::make_shared<Button>();
    clearButton_->setImage(clearButtonImage(), ControlState::Normal);
    clearButton_->setAccessibilityLabel("清除文本");
    clearButton_->setHidden(true);
    clearButton_->addTarget(ControlEvent::TouchUpInside, [this](Control&) { clearText(); });
    addSubview(clearButton_);
}

// ---- Content ---------------------------------------------------------------------------------

void TextField::setText(const std::string& text) {
    text_ = singleLine(text);
    // The caret goes to the end with no selection; for "héllo" the location is 5 UTF-16 units.
    selection_ = TextRange{utf16::length(text_), 0};
    refresh();
}

void TextField::textAppearanceDidChange(bool affectsSize) {
    // Only changes that affect size need a layout pass; the rest just redraw.
    if (affectsSize)
        refresh();
    else
        setNeedsDisplay();
}
void TextField::setBorderStyle(TextBorderStyle s) {
    borderStyle_ = s;
    refresh();
}
void TextField::setSelectedRange(TextRange r) {
    selection_ = clampedRange(r);
    setNeedsDisplay();
}

void TextField::setLeftView(std::shared_ptr<View> v) {
    if (leftView_) leftView_->removeFromSuperview();
    leftView_ = std::move(v);
    if (leftView_) addSubview(leftView_);
    refresh();
}
void TextField::setLeftViewMode(TextFieldViewMode m) {
    leftViewMode_ = m;
    refresh();
}
void TextField::setRightView(std::shared_ptr<View> v) {
    if (rightView_) rightView_->removeFromSuperview();
    rightView_ = std::move(v);
    if (rightView_) addSubview(rightView_);
    refresh();
}
void TextField::setRightViewMode(TextFieldViewMode m) {
    rightViewMode_ = m;
    refresh();
}
void TextField::setClearButtonMode(TextFieldViewMode m) {
    clearButtonMode_ = m;
    refresh();
}

// Text-based callers pass whether there is any text, while the left and right views pass true so
// only the mode and editing state matter. For example, WhileEditing on a field that is not editing
// gives false.
bool TextField::showsAccessory(TextFieldViewMode mode, bool hasContent) const {
    switch (mode) {
        case TextFieldViewMode::Never:
            return false;
        case TextFieldViewMode::WhileEditing:
            return editing_ && hasContent;
        case TextFieldViewMode::UnlessEditing:
            return !editing_ && hasContent;
        case TextFieldViewMode::Always:
            return hasContent;
    }
    return false;
}

bool TextField::isClearButtonVisible() const {
    return showsAccessory(clearButtonMode_, !text_.empty());
}

void TextField::clearText() {
    // The delegate can veto. The field starts editing even when the text is already empty, but
    // then returns without sending any change events.
    if (delegate_ && !delegate_->textFieldShouldClear(*this)) return;
    auto keep = weak_from_this().lock();
    if (!editing_) becomeFirstResponder();
    if (text_.empty()) return;
    text_.clear();
    selection_ = TextRange{};
    textDidChangeByUser();
}

void TextField::refresh() {
    setNeedsLayout();
    setNeedsDisplay();
}

// ---- Editing ---------------------------------------------------------------------------------

bool TextField::becomeFirstResponder() {
    return startEditing();
}
bool TextField::resignFirstResponder() {
    return finishEditing();
}

bool TextField::shouldBeginEditing() {
    return !delegate_ || delegate_->textFieldShouldBeginEditing(*this);
}
void TextField::didBeginEditing() {
    if (delegate_) delegate_->textFieldDidBeginEditing(*this);
    sendActionsForControlEvents(ControlEvent::EditingDidBegin);
}
bool TextField::shouldEndEditing() {
    return !delegate_ || delegate_->textFieldShouldEndEditing(*this);
}
void TextField::didEndEditing() {
    if (delegate_) delegate_->textFieldDidEndEditing(*this);
    sendActionsForControlEvents(ControlEvent::EditingDidEnd);
}

void TextField::insertText(const std::string& text) {
    replaceCharacters(selection_, singleLine(text));
}

bool TextField::shouldChangeText(TextRange range, const std::string& replacement) {
    return !delegate_ ||
           delegate_->textFieldShouldChangeCharactersInRange(*this, range, replacement);
}

void TextField::textDidChangeByUser() {
    // The field is marked for layout and redraw first, so the clear button's visibility follows
    // the new text. A strong reference is then held across the action handlers and the
    // notification, which carries this field as its object.
    refresh();
    auto keep = weak_from_this().lock();
    sendActionsForControlEvents(ControlEvent::EditingChanged);
    NotificationCenter::defaultCenter().post(kTextFieldTextDidChangeNotification, this);
}

void TextField::keyPressed(Key key) {
    // Every key but Return goes to handleEditingKey.
    if (key != Key::Return) {
        handleEditingKey(key);
        return;
    }
    auto keep = weak_from_this().lock();
    if (delegate_ && !delegate_->textFieldShouldReturn(*this)) return;
    // The flag is read before the actions are sent. The field resigns only if some target is
    // registered for EditingDidEndOnExit, and a delegate that returns false stops both the actions
    // and the resign.
    const bool endsOnExit = allControlEvents() & ControlEvent::EditingDidEndOnExit;
    sendActionsForControlEvents(ControlEvent::EditingDidEndOnExit);
    if (endsOnExit) resignFirstResponder();
}

// ---- Geometry --------------------------------------------------------------------------------

Rect TextField::borderRectForBounds(const Rect& bounds) const {
    return bounds;
}

Rect TextField::textRectForBounds(const Rect& bounds) const {
    // A drawn border insets the text 7 on each side. A shown left view pushes the left edge, and
    // on the right the clear button takes precedence over the right view. For example, 200-wide
    // bounds with a border and a visible clear button at x 176 give text from 7 to 176, width 169.
    const double pad = borderStyle_ == TextBorderStyle::None ? 0 : kBorderPadding;
    double left = bounds.x() + pad, right = bounds.maxX() - pad;
    if (leftView_ && showsAccessory(leftViewMode_, true))
        left = std::max(left, leftViewRectForBounds(bounds).maxX());
    if (isClearButtonVisible())
        right = std::min(right, clearButtonRectForBounds(bounds).x());
    else if (rightView_ && showsAccessory(rightViewMode_, true))
        right = std::min(right, rightViewRectForBounds(bounds).x());
    return Rect(left, bounds.y(), std::max(0.0, right - left), bounds.height());
}

Rect TextField::editingRectForBounds(const Rect& bounds) const {
    return textRectForBounds(bounds);
}
Rect TextField::placeholderRectForBounds(const Rect& bounds) const {
    return editing_ ? editingRectForBounds(bounds) : textRectForBounds(bounds);
}

Rect TextField::leftViewRectForBounds(const Rect& bounds) const {
    if (!leftView_) return Rect();
    const Size s = leftView_->size();
    // The left view keeps its own size and is centred vertically at the left edge; the right view
    // mirrors this at the right edge.
    return Rect(bounds.x(), bounds.y() + (bounds.height() - s.height) / 2, s.width, s.height);
}

Rect TextField::rightViewRectForBounds(const Rect& bounds) const {
    if (!rightView_) return Rect();
    const Size s = rightView_->size();
    return Rect(bounds.maxX() - s.width, bounds.y() + (bounds.height() - s.height) / 2, s.width,
                s.height);
}

Rect TextField::clearButtonRectForBounds(const Rect& bounds) const {
    // The button sits 5 points in from the right edge and is centred vertically; in 200×30 bounds
    // the frame is (176, 5.5, 19, 19).
    return Rect(bounds.maxX() - kClearButtonSide - 5,
                bounds.y() + (bounds.height() - kClearButtonSide) / 2, kClearButtonSide,
                kClearButtonSide);
}

namespace {
// One dot per character (not per UTF-16 unit) of the text.
std::string dotsFor(const std::string& text) {
    std::string dots;
    // A byte whose top two bits are 10 is a UTF-8 continuation byte and adds no dot, so the
    // two-byte "é" gives one dot.
    for (char c : text)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) dots += "•";
    return dots;
}
}  // namespace

std::string TextField::displayText() const {
    return isSecureTextEntry() ? dotsFor(text_) : text_;
}

namespace {
// Where one line of text sits vertically in r under the alignment.
Rect lineRect(const Rect& r, double lineHeight, ContentVerticalAlignment a) {
    // Centre alignment is the default: for r height 30 and line height 20, y is r.y() + 5.
    double y = r.y() + (r.height() - lineHeight) / 2;
    if (a == ContentVerticalAlignment::Top) y = r.y();
    if (a == ContentVerticalAlignment::Bottom) y = r.maxY() - lineHeight;
    return Rect(r.x(), y, r.width(), lineHeight);
}
}  // namespace

// The caret's x is the alignment start plus the width of the text before the selection point. The
// UTF-16 location is turned into a byte offset, and the prefix is dotted in secure mode. The
// result is clamped to [line.x(), line.maxX() − 2]; for example, left alignment with line x 7 and
// prefix 40 gives x 47.
Rect TextField::caretRect() const {
    const Rect r = editingRectForBounds(bounds());
    const double lh = font_.lineHeight();
    const Rect line = lineRect(r, lh, contentVerticalAlignment());
    const std::string shown = displayText();
    const double full = TextMeasurer::singleLineSize(shown, font_).width;
    const std::string typed = text_.substr(0, utf16::byteOffset(text_, selection_.location));
    const std::string before = isSecureTextEntry() ? dotsFor(typed) : typed;
    const double prefix = TextMeasurer::singleLineSize(before, font_).width;
    double start = line.x();
    if (alignment_ == TextAlignment::Center) start += (line.width() - full) / 2;
    if (alignment_ == TextAlignment::Right) start += line.width() - full;
    // Long text scrolls so the caret stays inside the field.
    double x = start + prefix;
    if (x > line.maxX() - kCaretWidth) x = line.maxX() - kCaretWidth;
    return Rect(std::max(line.x(), x), line.y(), kCaretWidth, lh);
}

void TextField::layoutSubviews() {
    const Rect b = bounds();
    if (leftView_) {
        // The clear button also hides the right view, matching the precedence in
        // textRectForBounds.
        leftView_->setHidden(!showsAccessory(leftViewMode_, true));
        leftView_->setFrame(leftViewRectForBounds(b));
    }
    const bool clear = isClearButtonVisible();
    clearButton_->setHidden(!clear);
    clearButton_->setFrame(clearButtonRectForBounds(b));
    if (rightView_) {
        rightView_->setHidden(clear || !showsAccessory(rightViewMode_, true));
        rightView_->setFrame(rightViewRectForBounds(b));
    }
}

void TextField::drawContent(GraphicsContext& gc, const Rect& bounds) {
    switch (borderStyle_) {
        case TextBorderStyle::None:
            break;
        case TextBorderStyle::Line:
            gc.strokeRect(bounds, 1, Color::black());
            break;
        case TextBorderStyle::Bezel:
            gc.strokeRect(bounds, 1, Color::rgb(128, 128, 128));
            break;
        case TextBorderStyle::RoundedRect:
            gc.fillRoundedRect(bounds, 5, Color::white());
            gc.strokeRoundedRect(bounds, 5, 0.5, Color::rgb(204, 204, 204));
            break;
    }
    const bool empty = text_.empty();
    // An empty field lays out in the placeholder rect.
    const Rect r = empty ? placeholderRectForBounds(bounds)
                         : (editing_ ? editingRectForBounds(bounds) : textRectForBounds(bounds));
    const Rect line = lineRect(r, font_.lineHeight(), contentVerticalAlignment());
    TextLayoutOptions o;
    o.font = font_;
    o.alignment = alignment_;
    // While editing, text is clipped; otherwise it is truncated at the tail.
    o.lineBreak = editing_ ? LineBreakMode::Clip : LineBreakMode::TruncateTail;
    gc.save();
    gc.clipRect(r);
    if (empty) {
        if (!placeholder_.empty()) gc.drawText(placeholder_, line, o, placeholderColor_);
    } else {
        const std::string shown = displayText();
        Rect textRect = line;
        if (editing_) {
            // Keep the caret in view: a text wider than the field shows its end.
            const double w = TextMeasurer::singleLineSize(shown, font_).width;
            if (w > line.width() - kCaretWidth) {
                textRect = Rect(line.maxX() - kCaretWidth - w, line.y(), w, line.height());
                o.alignment = TextAlignment::Left;
            }
        }
        gc.drawText(shown, textRect, o, textColor_);
    }
    // The caret is drawn only for an empty selection, in the tint colour.
    if (editing_ && selection_.length == 0) gc.fillRect(caretRect(), tintColor());
    gc.restore();
}

void TextField::touchesEnded(const Touch& touch) {
    auto keep = weak_from_this().lock();
    // Whether the release is inside is worked out before the control handles the end. Editing
    // starts only when the touch ends inside an enabled field that is not yet editing.
    const bool inside = bounds().contains(touch.locationInView(this));
    Control::touchesEnded(touch);
    if (inside && isEnabled() && !editing_) becomeFirstResponder();
}

std::string TextField::accessibleText() const {
    // A secure field reports its dots, never its text. An empty field falls back to the
    // placeholder and then to the accessibility label.
    if (!text_.empty()) return isSecureTextEntry() ? displayText() : text_;
    if (!placeholder_.empty()) return placeholder_;
    return accessibilityLabel();
}

}  // namespace plat
