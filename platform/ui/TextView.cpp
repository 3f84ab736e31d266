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
    setBackgroundColor(Color::white());
    setAlwaysBounceVertical(true);
    updateContentSize();
}

void TextView::setText(const std::string& text) {
    text_ = text;
    selection_ = TextRange{utf16::length(text_), 0};
    updateContentSize();
    setNeedsDisplay();
}

void TextView::setPlaceholder(const std::string& p) {
    placeholder_ = p;
    setNeedsDisplay();
}
void TextView::setPlaceholderColor(const Color& c) {
    placeholderColor_ = c;
    setNeedsDisplay();
}

std::string TextView::accessibleText() const {
    if (!text_.empty()) return text_;
    if (!placeholder_.empty()) return placeholder_;
    return accessibilityLabel();
}

void TextView::setFont(const Font& f) {
    font_ = f;
    updateContentSize();
    setNeedsDisplay();
}
void TextView::setTextColor(const Color& c) {
    textColor_ = c;
    setNeedsDisplay();
}
void TextView::setTextAlignment(TextAlignment a) {
    alignment_ = a;
    setNeedsDisplay();
}
void TextView::setTextContainerInset(const EdgeInsets& e) {
    inset_ = e;
    updateContentSize();
    setNeedsDisplay();
}
void TextView::setSelectedRange(TextRange r) {
    const std::size_t n = utf16::length(text_);
    r.location = std::min(r.location, n);
    r.length = std::min(r.length, n - r.location);
    selection_ = r;
    if (delegate_) delegate_->textViewDidChangeSelection(*this);
    setNeedsDisplay();
}

TextLayoutOptions TextView::layoutOptions() const {
    TextLayoutOptions o;
    o.font = font_;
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
    if (text_.back() == '\n') h += line;  // the caret sits on a new, empty line
    return std::max(h, line);
}

Rect TextView::textRect() const {
    const TextLayoutOptions o = layoutOptions();
    return Rect(inset_.left + kLineFragmentPadding, inset_.top, o.maxWidth, textHeight());
}

void TextView::updateContentSize() {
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
    if (prefix.back() == '\n') return Rect(tr.x(), y + line, 2, line);
    // The start of the caret's line: the first character whose prefix has that many lines.
    std::vector<std::size_t> ends;  // byte offsets just past each character
    for (std::size_t u = 1, n = utf16::length(prefix); u <= n; ++u) {
        const std::size_t b = utf16::byteOffset(prefix, u);
        if (b > 0 && (ends.empty() || b != ends.back())) ends.push_back(b);
    }
    std::size_t lo = 0, hi = ends.size();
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
    return Rect(std::min(x, tr.maxX()), y, 2, line);
}

bool TextView::becomeFirstResponder() {
    if (isFirstResponder()) return true;
    if (!window() || !canBecomeFirstResponder()) return false;
    auto keep = weak_from_this().lock();
    if (delegate_ && !delegate_->textViewShouldBeginEditing(*this)) return false;
    {
        KeyboardManager::HandOver handOver;
        if (!View::becomeFirstResponder()) return false;
    }
    editing_ = true;
    selection_ = TextRange{utf16::length(text_), 0};
    setNeedsDisplay();
    if (delegate_) delegate_->textViewDidBeginEditing(*this);
    if (isFirstResponder()) KeyboardManager::shared().inputDidBeginEditing(*this);
    return true;
}

bool TextView::resignFirstResponder() {
    if (!isFirstResponder()) {
        if (editing_) {
            editing_ = false;
            setNeedsDisplay();
            KeyboardManager::shared().inputDidEndEditing(*this);
        }
        return View::resignFirstResponder();
    }
    auto keep = weak_from_this().lock();
    if (delegate_ && !delegate_->textViewShouldEndEditing(*this)) return false;
    View::resignFirstResponder();
    editing_ = false;
    setNeedsDisplay();
    if (delegate_) delegate_->textViewDidEndEditing(*this);
    KeyboardManager::shared().inputDidEndEditing(*this);
    return true;
}

void TextView::insertText(const std::string& text) {
    replaceCharacters(selection_, text);
}

bool TextView::replaceCharacters(TextRange range, const std::string& replacement) {
    if (!editable_) return false;
    const std::size_t n = utf16::length(text_);
    range.location = std::min(range.location, n);
    range.length = std::min(range.length, n - range.location);
    auto keep = weak_from_this().lock();
    if (delegate_ && !delegate_->textViewShouldChangeTextInRange(*this, range, replacement))
        return false;
    text_ = utf16::replace(text_, range, replacement);
    selection_ = TextRange{range.location + utf16::length(replacement), 0};
    textDidChangeByUser();
    return true;
}

void TextView::textDidChangeByUser() {
    updateContentSize();
    scrollRectToVisible(caretRect().insetBy(0, -inset_.bottom), false);
    setNeedsDisplay();
    auto keep = weak_from_this().lock();
    if (delegate_) delegate_->textViewDidChange(*this);
    NotificationCenter::defaultCenter().post(kTextViewTextDidChangeNotification, this);
}

void TextView::keyPressed(Key key) {
    const std::size_t caret = selection_.location;
    switch (key) {
        case Key::Return:
            replaceCharacters(selection_, "\n");
            return;
        case Key::Backspace:
            if (selection_.length > 0)
                replaceCharacters(selection_, "");
            else if (const std::size_t w = utf16::unitsBefore(text_, caret); w > 0)
                replaceCharacters(TextRange{caret - w, w}, "");
            return;
        case Key::Delete:
            if (selection_.length > 0)
                replaceCharacters(selection_, "");
            else if (const std::size_t w = utf16::unitsAfter(text_, caret); w > 0)
                replaceCharacters(TextRange{caret, w}, "");
            return;
        case Key::Left:
            setSelectedRange(TextRange{caret - utf16::unitsBefore(text_, caret), 0});
            return;
        case Key::Right:
            setSelectedRange(
                TextRange{selection_.end() + utf16::unitsAfter(text_, selection_.end()), 0});
            return;
        case Key::Home:
        case Key::Up:
            setSelectedRange(TextRange{0, 0});
            return;
        case Key::End:
        case Key::Down:
            setSelectedRange(TextRange{utf16::length(text_), 0});
            return;
        case Key::Tab:
            KeyboardManager::shared().goNext();
            return;
        case Key::Escape:
            return;
    }
}

void TextView::layoutSubviews() {
    ScrollView::layoutSubviews();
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
    if (editing_ && selection_.length == 0) gc.fillRect(caretRect(), tintColor());
}

void TextView::touchesEnded(const Touch& touch) {
    auto keep = weak_from_this().lock();
    const bool dragged = isDragging() ||
                         std::abs(touch.windowLocation.y - touch.startWindowLocation.y) > 10 ||
                         std::abs(touch.windowLocation.x - touch.startWindowLocation.x) > 10;
    ScrollView::touchesEnded(touch);
    if (!dragged && !editing_) becomeFirstResponder();
}

}  // namespace plat
