/*
 * Lays out, draws and edits the multi-line text of a TextView on top of ScrollView and the shared
 * TextInput edit path. Text is wrapped by TextMeasurer with layoutOptions, the content height
 * follows textHeight, and caretRect finds the caret by measuring the text before it. User edits
 * come through insertText and keyPressed into replaceCharacters; textDidChangeByUser then resizes,
 * scrolls the caret into view, redraws and notifies.
 */
#include "platform/ui/TextView.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/foundation/NotificationCenter.h"
#include "platform/graphics/GraphicsContext.h"
#include "platform/graphics/TextMeasurer.h"
#include "platform/ui/KeyboardManager.h"
#include "platform/ui/Window.h"

namespace plat {

TextView::TextView() {
    init();
}
TextView::TextView(const Rect& frame) : ScrollView(frame) {
    init();
}
TextView::~TextView() = default;

void TextView::init() {
    font_ = Font::systemFont(12);
    setBackgroundColor(Color::white());
    setAlwaysBounceVertical(true);
    updateContentSize();
}

// The selection is set directly here, so textViewDidChangeSelection is not called, unlike
// setSelectedRange.
void TextView::setText(const std::string& text) {
    text_ = text;
    selection_ = TextRange{utf16::length(text_), 0};
    updateContentSize();
    setNeedsDisplay();
}

std::string TextView::accessibleText() const {
    if (!text_.empty()) return text_;
    if (!placeholder_.empty()) return placeholder_;
    return accessibilityLabel();
}

void TextView::textAppearanceDidChange(bool affectsSize) {
    if (affectsSize) updateContentSize();
    setNeedsDisplay();
}
void TextView::setTextContainerInset(const EdgeInsets& e) {
    inset_ = e;
    updateContentSize();
    setNeedsDisplay();
}
void TextView::setSelectedRange(TextRange r) {
    selection_ = clampedRange(r);
    // The delegate hears of every call, even one that leaves the selection unchanged.
    if (delegate_) delegate_->textViewDidChangeSelection(*this);
    setNeedsDisplay();
}

TextLayoutOptions TextView::layoutOptions() const {
    TextLayoutOptions o;
    o.font = font_;
    // The wrap width leaves out both side insets and the line padding on each side; a
    // 320-point-wide view with no side insets wraps at 310. It never drops below 1.
    o.maxWidth = std::max(1.0, width() - inset_.left - inset_.right - 2 * kLineFragmentPadding);
    o.numberOfLines = 0;
    o.lineBreak = LineBreakMode::WordWrap;
    o.alignment = alignment_;
    return o;
}

double TextView::textHeight() const {
    const double line = font_.lineHeight();
    if (text_.empty()) return line;
    double h = TextMeasurer::sizeOf(text_, layoutOptions()).height;
    // A trailing line feed opens an empty last line that measuring alone does not count.
    if (text_.back() == '\n') h += line;  // the caret sits on a new, empty line
    return std::max(h, line);
}

Rect TextView::textRect() const {
    const TextLayoutOptions o = layoutOptions();
    return Rect(inset_.left + kLineFragmentPadding, inset_.top, o.maxWidth, textHeight());
}

void TextView::updateContentSize() {
    // Width 0 leaves only the height to scroll over.
    setContentSize(Size{0, textHeight() + inset_.top + inset_.bottom});
}

Rect TextView::caretRect() const {
    const TextLayoutOptions o = layoutOptions();
    const Rect tr = textRect();
    const double line = font_.lineHeight();
    const std::string prefix = text_.substr(0, utf16::byteOffset(text_, selection_.location));
    if (prefix.empty()) return Rect(tr.x(), tr.y(), 2, line);
    const int lines = TextMeasurer::lineCount(prefix, o);
    double y = tr.y() + (lines - 1) * line;
    // A caret after a line feed sits at the start of the next line.
    if (prefix.back() == '\n') return Rect(tr.x(), y + line, 2, line);
    // The start of the caret's line: the first character whose prefix has that many lines.
    std::vector<std::size_t> ends;  // byte offsets just past each character
    // Collects the byte end of each character; a code-unit offset inside a surrogate pair maps to
    // the pair's start, which repeats the previous end and is skipped.
    for (std::size_t u = 1, n = utf16::length(prefix); u <= n; ++u) {
        const std::size_t b = utf16::byteOffset(prefix, u);
        if (b > 0 && (ends.empty() || b != ends.back())) ends.push_back(b);
    }
    std::size_t lo = 0, hi = ends.size();
    // Binary search for the first character end whose prefix already reaches the caret's line
    // count; this relies on the line count never shrinking as the prefix grows.
    while (lo < hi) {
        const std::size_t mid = (lo + hi) / 2;
        if (TextMeasurer::lineCount(prefix.substr(0, ends[mid]), o) >= lines)
            hi = mid;
        else
            lo = mid + 1;
    }
    const std::size_t start = lo == 0 ? 0 : ends[lo - 1];
    const std::string last = prefix.substr(std::min(start, prefix.size()));
    const double x = tr.x() + TextMeasurer::singleLineSize(last, font_).width;
    // Clamped so a caret after trailing spaces stays inside the text rectangle.
    return Rect(std::min(x, tr.maxX()), y, 2, line);
}

bool TextView::becomeFirstResponder() {
    return startEditing();
}
bool TextView::resignFirstResponder() {
    return finishEditing();
}

bool TextView::shouldBeginEditing() {
    return !delegate_ || delegate_->textViewShouldBeginEditing(*this);
}
void TextView::didBeginEditing() {
    if (delegate_) delegate_->textViewDidBeginEditing(*this);
}
bool TextView::shouldEndEditing() {
    return !delegate_ || delegate_->textViewShouldEndEditing(*this);
}
void TextView::didEndEditing() {
    if (delegate_) delegate_->textViewDidEndEditing(*this);
}

void TextView::insertText(const std::string& text) {
    replaceCharacters(selection_, text);
}

bool TextView::shouldChangeText(TextRange range, const std::string& replacement) {
    return !delegate_ || delegate_->textViewShouldChangeTextInRange(*this, range, replacement);
}

void TextView::textDidChangeByUser() {
    updateContentSize();
    // The caret's rectangle is grown by the bottom inset so scrolling leaves that margin visible
    // below it.
    scrollRectToVisible(caretRect().insetBy(0, -inset_.bottom), false);
    setNeedsDisplay();
    // Keeps the view alive through the delegate call and the notification.
    auto keep = weak_from_this().lock();
    if (delegate_) delegate_->textViewDidChange(*this);
    NotificationCenter::defaultCenter().post(kTextViewTextDidChangeNotification, this);
}

void TextView::keyPressed(Key key) {
    if (key == Key::Return)
        replaceCharacters(selection_, "\n");
    else
        handleEditingKey(key);
}

void TextView::layoutSubviews() {
    ScrollView::layoutSubviews();
    // A new width changes where lines wrap, so the content height is measured again.
    updateContentSize();
}

void TextView::drawContent(GraphicsContext& gc, const Rect&) {
    const Rect tr = textRect();
    if (!text_.empty()) {
        gc.drawText(text_, tr, layoutOptions(), textColor_);
    } else if (!placeholder_.empty()) {
        const TextLayoutOptions o = layoutOptions();
        const Size s = TextMeasurer::sizeOf(placeholder_, o);
        gc.drawText(placeholder_, Rect(tr.origin, Size{tr.width(), s.height}), o,
                    placeholderColor_);
    }
    // The caret is drawn only while editing with an empty selection, in the tint color.
    if (editing_ && selection_.length == 0) gc.fillRect(caretRect(), tintColor());
}

void TextView::touchesEnded(const Touch& touch) {
    auto keep = weak_from_this().lock();
    // A touch that scrolled or moved more than 10 points along either axis is a drag, not a tap;
    // this is read before ScrollView::touchesEnded.
    const bool dragged = isDragging() ||
                         std::abs(touch.windowLocation.y - touch.startWindowLocation.y) > 10 ||
                         std::abs(touch.windowLocation.x - touch.startWindowLocation.x) > 10;
    ScrollView::touchesEnded(touch);
    // Only a tap on a view not yet editing begins editing.
    if (!dragged && !editing_) becomeFirstResponder();
}

}  // namespace plat
