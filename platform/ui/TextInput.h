#pragma once
// What text fields and text views share: UTF-16 counting (the platform counts text lengths and
// ranges in UTF-16 code units), the keyboard traits, and the interface the keyboard manager uses
// to move between inputs.
//
// Typing and pasting take the same road: Window::sendText -> insertText(text) is ONE edit that
// replaces the selection (the caret) and is offered whole to the delegate first; a paste is a
// single insertText call with the whole text.
//
// The edit path itself lives here too: the range of every user edit is clamped to the text and
// offered to the input's delegate, an accepted edit puts the caret after the replacement, and the
// keys that delete or move the caret work the same in both inputs. Beginning and ending editing
// follow the same steps (ask the delegate, take or give up first responder, tell the keyboard
// manager); each input fills in its own delegate calls and redraws through the hooks below.
#include <cstddef>
#include <string>

#include "platform/core/Color.h"
#include "platform/graphics/Font.h"
#include "platform/ui/Touch.h"

namespace plat {

class View;

// A range of UTF-16 code units.
struct TextRange {
    std::size_t location = 0;
    std::size_t length = 0;
    std::size_t end() const { return location + length; }
    bool operator==(const TextRange&) const = default;
};

namespace utf16 {
// Length in UTF-16 code units (a character outside the basic plane counts 2). A byte that is not
// valid UTF-8 counts as one unit (it is shown as U+FFFD).
std::size_t length(const std::string& utf8);
// The byte offset of the code-unit offset `units` (clamped to the text; an offset inside a
// surrogate pair moves to the character's start).
std::size_t byteOffset(const std::string& utf8, std::size_t units);
// The text with the range (clamped to the text) replaced.
std::string replace(const std::string& utf8, TextRange range, const std::string& replacement);
// The text of the range (clamped).
std::string substring(const std::string& utf8, TextRange range);
// The code-unit length of the character before / after the offset (0 at the ends).
std::size_t unitsBefore(const std::string& utf8, std::size_t units);
std::size_t unitsAfter(const std::string& utf8, std::size_t units);
}  // namespace utf16

enum class KeyboardType {
    Default,
    ASCIICapable,
    NumbersAndPunctuation,
    URL,
    NumberPad,
    PhonePad,
    EmailAddress,
    DecimalPad
};
enum class ReturnKeyType { Default, Go, Next, Done, Search, Send };

// The editing side of a text field or text view, as the keyboard manager sees it.
class TextInput {
  public:
    virtual ~TextInput() = default;
    virtual View& inputView() = 0;
    bool isEditing() const { return editing_; }

    const std::string& text() const { return text_; }
    // The selection (a caret when empty), in UTF-16 units.
    TextRange selectedRange() const { return selection_; }
    virtual void setSelectedRange(TextRange r) = 0;

    // How the text looks; each change redraws (and, for the font and the placeholder, lays out).
    const std::string& placeholder() const { return placeholder_; }
    void setPlaceholder(const std::string& p);
    Color placeholderColor() const { return placeholderColor_; }
    void setPlaceholderColor(const Color& c);
    const Font& font() const { return font_; }
    void setFont(const Font& f);
    Color textColor() const { return textColor_; }
    void setTextColor(const Color& c);
    TextAlignment textAlignment() const { return alignment_; }
    void setTextAlignment(TextAlignment a);
    // The edit path every change of the user takes; false when the delegate refused it (or the
    // input is not editable).
    bool replaceCharacters(TextRange range, const std::string& replacement);

    KeyboardType keyboardType() const { return keyboardType_; }
    void setKeyboardType(KeyboardType t) { keyboardType_ = t; }
    ReturnKeyType returnKeyType() const { return returnKeyType_; }
    void setReturnKeyType(ReturnKeyType t) { returnKeyType_ = t; }
    bool isSecureTextEntry() const { return secure_; }
    void setSecureTextEntry(bool s) { secure_ = s; }

  protected:
    // The range clamped to the text.
    TextRange clampedRange(TextRange r) const;
    // Backspace and Delete (the selection, or one character), the caret keys and Tab (the next
    // input). Return is each input's own.
    void handleEditingKey(Key key);
    // The shared becomeFirstResponder / resignFirstResponder.
    bool startEditing();
    bool finishEditing();

    // Hooks for the input's delegate and redrawing.
    virtual bool isTextEditable() const { return true; }
    virtual bool shouldChangeText(TextRange range, const std::string& replacement) = 0;
    virtual void textDidChangeByUser() = 0;
    virtual bool shouldBeginEditing() = 0;
    virtual void didBeginEditing() = 0;
    virtual bool shouldEndEditing() = 0;
    virtual void didEndEditing() = 0;
    // Editing began or ended: redraw (and lay out) as the input needs.
    virtual void editingStateDidChange() = 0;
    // The look changed; affectsSize when the text's (or placeholder's) measure may have.
    virtual void textAppearanceDidChange(bool affectsSize) = 0;

    std::string text_;
    TextRange selection_;
    bool editing_ = false;
    std::string placeholder_;
    Color placeholderColor_ = Color::rgb(199, 199, 205);
    Font font_ = Font::systemFont(17);
    Color textColor_ = Color::black();
    TextAlignment alignment_ = TextAlignment::Left;

  private:
    KeyboardType keyboardType_ = KeyboardType::Default;
    ReturnKeyType returnKeyType_ = ReturnKeyType::Default;
    bool secure_ = false;
};

}  // namespace plat
