/*
 * Converts between byte offsets in UTF-8 text and UTF-16 code-unit offsets, and runs the edit,
 * caret-key and begin/end-editing steps shared by text fields and text views. Every user edit goes
 * through replaceCharacters, which clamps the range, asks the input's shouldChangeText hook, then
 * rewrites text_ and the selection before textDidChangeByUser. The keys Backspace and Delete are
 * turned into replaceCharacters calls; startEditing and finishEditing wrap the base View
 * first-responder calls with the delegate hooks and the KeyboardManager notices.
 */
#include "platform/ui/TextInput.h"

#include <algorithm>
#include <vector>

#include "platform/ui/KeyboardManager.h"
#include "platform/ui/View.h"

namespace plat::utf16 {
namespace {

// One decoded character: its byte span and UTF-16 width.
struct Char {
    std::size_t byte;
    std::size_t bytes;
    std::size_t units;
};

// Length of the UTF-8 sequence at i, or 1 for a byte that starts no valid sequence.
std::size_t sequenceAt(const std::string& s, std::size_t i, std::size_t* units) {
    // Lead bytes 0xF0-0xF4 start 4-byte sequences, 0xE0-0xEF 3-byte, 0xC2-0xDF 2-byte; anything
    // else, including a stray continuation byte, is taken alone as one byte and one unit.
    const auto c = static_cast<unsigned char>(s[i]);
    std::size_t n = 1;
    if (c >= 0xF0 && c <= 0xF4)
        n = 4;
    else if (c >= 0xE0)
        n = c <= 0xEF ? 3 : 1;
    else if (c >= 0xC2)
        n = 2;
    // A sequence cut off by the end of the string, or with any following byte that is not
    // 10xxxxxx, falls back to a single byte, so decoding always advances and never reads past the
    // end.
    if (n > 1) {
        if (i + n > s.size()) n = 1;
        for (std::size_t k = 1; k < n && n > 1; ++k)
            if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) n = 1;
    }
    *units = n == 4 ? 2 : 1;
    // Only 4-byte sequences lie outside the basic plane and need a surrogate pair, so they alone
    // count 2 units.
    return n;
}

std::vector<Char> chars(const std::string& s) {
    std::vector<Char> out;
    for (std::size_t i = 0; i < s.size();) {
        std::size_t units = 1;
        const std::size_t n = sequenceAt(s, i, &units);
        out.push_back({i, n, units});
        i += n;
    }
    return out;
}

}  // namespace

std::size_t length(const std::string& s) {
    std::size_t total = 0;
    for (std::size_t i = 0; i < s.size();) {
        std::size_t units = 1;
        i += sequenceAt(s, i, &units);
        total += units;
    }
    return total;
}

// Stops at the first character that would carry the count past target; for "a" followed by a
// 4-byte character, target 2 gives byte 1 (the pair's start) and target 3 gives byte 5, the end.
std::size_t byteOffset(const std::string& s, std::size_t target) {
    std::size_t units = 0;
    for (std::size_t i = 0; i < s.size();) {
        std::size_t w = 1;
        const std::size_t n = sequenceAt(s, i, &w);
        if (units + w > target) return i;
        units += w;
        i += n;
    }
    return s.size();
}

std::string replace(const std::string& s, TextRange range, const std::string& replacement) {
    const std::size_t from = byteOffset(s, range.location);
    // Taking the max keeps the end byte at or after the start, so substr is never asked for a
    // reversed span.
    const std::size_t to = std::max(from, byteOffset(s, range.end()));
    return s.substr(0, from) + replacement + s.substr(to);
}

std::string substring(const std::string& s, TextRange range) {
    const std::size_t from = byteOffset(s, range.location);
    const std::size_t to = std::max(from, byteOffset(s, range.end()));
    return s.substr(from, to - from);
}

// Returns the width of the last character that ends at or before offset; with "a" and a 4-byte
// character, offset 3 gives 2 and offset 1 gives 1.
std::size_t unitsBefore(const std::string& s, std::size_t offset) {
    std::size_t units = 0, last = 0;
    for (const Char& c : chars(s)) {
        if (units + c.units > offset) break;
        units += c.units;
        last = c.units;
    }
    return units == 0 ? 0 : last;
}

// Returns the width of the first character starting at or after offset, or 0 when offset is at or
// past the end.
std::size_t unitsAfter(const std::string& s, std::size_t offset) {
    std::size_t units = 0;
    for (const Char& c : chars(s)) {
        if (units >= offset) return c.units;
        units += c.units;
    }
    return 0;
}

}  // namespace plat::utf16

namespace plat {

TextRange TextInput::clampedRange(TextRange r) const {
    const std::size_t n = utf16::length(text_);
    r.location = std::min(r.location, n);
    // After location is clamped, n - location cannot underflow; with 5 units, {3, 10} becomes {3,
    // 2}.
    r.length = std::min(r.length, n - r.location);
    return r;
}

void TextInput::setPlaceholder(const std::string& p) {
    placeholder_ = p;
    textAppearanceDidChange(true);
}
void TextInput::setPlaceholderColor(const Color& c) {
    placeholderColor_ = c;
    textAppearanceDidChange(false);
}
void TextInput::setFont(const Font& f) {
    font_ = f;
    textAppearanceDidChange(true);
}
void TextInput::setTextColor(const Color& c) {
    textColor_ = c;
    textAppearanceDidChange(false);
}
void TextInput::setTextAlignment(TextAlignment a) {
    alignment_ = a;
    textAppearanceDidChange(false);
}

bool TextInput::replaceCharacters(TextRange range, const std::string& replacement) {
    if (!isTextEditable()) return false;
    range = clampedRange(range);
    // Holds a strong reference to the view across the delegate call and the change hooks, so a
    // callback that drops the view's last owner does not destroy it mid-edit.
    auto keep = inputView().weak_from_this().lock();
    if (!shouldChangeText(range, replacement)) return false;
    text_ = utf16::replace(text_, range, replacement);
    // The caret lands after the inserted text: replacing {2, 3} with a 4-byte character puts it at
    // 4.
    selection_ = TextRange{range.location + utf16::length(replacement), 0};
    textDidChangeByUser();
    return true;
}

void TextInput::handleEditingKey(Key key) {
    const std::size_t caret = selection_.location;
    switch (key) {
        case Key::Backspace:
            // A non-empty selection is deleted whole; otherwise one character before the caret
            // goes, counted by its width so a surrogate pair is never split.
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
            // A selection collapses to one character before its start, while Right below moves
            // from the selection's end.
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
        case Key::Return:
        case Key::Escape:
            return;
    }
}

// Already being first responder counts as success without asking the delegate again.
bool TextInput::startEditing() {
    View& view = inputView();
    if (view.isFirstResponder()) return true;
    if (!view.window() || !view.canBecomeFirstResponder()) return false;
    auto keep = view.weak_from_this().lock();
    if (!shouldBeginEditing()) return false;
    {
        KeyboardManager::HandOver handOver;
        // Calls the base View version directly, because the input's own becomeFirstResponder
        // override leads back here.
        if (!view.View::becomeFirstResponder()) return false;
    }
    editing_ = true;
    selection_ = TextRange{utf16::length(text_), 0};
    editingStateDidChange();
    didBeginEditing();
    // didBeginEditing may have resigned first responder, so the keyboard manager is told only if
    // the view still holds it.
    if (view.isFirstResponder()) KeyboardManager::shared().inputDidBeginEditing(*this);
    return true;
}

bool TextInput::finishEditing() {
    View& view = inputView();
    if (!view.isFirstResponder()) {
        // Editing state is cleared and the keyboard manager told without asking or telling the
        // delegate.
        if (editing_) {  // the window dropped us without asking (forced)
            editing_ = false;
            editingStateDidChange();
            KeyboardManager::shared().inputDidEndEditing(*this);
        }
        return view.View::resignFirstResponder();
    }
    auto keep = view.weak_from_this().lock();
    if (!shouldEndEditing()) return false;
    // The delegate is asked before giving up first responder, so a refusal leaves editing fully in
    // place.
    view.View::resignFirstResponder();
    editing_ = false;
    editingStateDidChange();
    didEndEditing();
    KeyboardManager::shared().inputDidEndEditing(*this);
    return true;
}

}  // namespace plat
