#pragma once
// A single-line text input. Tapping it makes it the first responder (one per window): editing
// begins, the keyboard comes up (KeyboardManager) and typing reaches it through insertText.
//
// Every edit - typed text, a paste (one insertText call with the whole text), Backspace, Delete -
// is first offered to the delegate's textFieldShouldChangeCharactersInRange with the range it
// replaces and the replacement, counted in UTF-16 code units; a refused edit changes nothing.
// An accepted user edit sends EditingChanged and posts kTextFieldTextDidChangeNotification;
// setText from the program does neither. Return asks textFieldShouldReturn; when it agrees the
// field sends EditingDidEndOnExit, and a field with a target for that event ends editing.
#include <memory>
#include <string>

#include "platform/graphics/Font.h"
#include "platform/ui/Button.h"
#include "platform/ui/Control.h"
#include "platform/ui/TextInput.h"

namespace plat {

class TextField;

// All optional; a weak, non-owning delegate (whoever sets it clears it before it goes).
class TextFieldDelegate {
  public:
    virtual ~TextFieldDelegate() = default;
    virtual bool textFieldShouldBeginEditing(TextField&) { return true; }
    virtual void textFieldDidBeginEditing(TextField&) {}
    virtual bool textFieldShouldEndEditing(TextField&) { return true; }
    virtual void textFieldDidEndEditing(TextField&) {}
    virtual bool textFieldShouldChangeCharactersInRange(TextField&, TextRange /*range*/,
                                                        const std::string& /*replacement*/) {
        return true;
    }
    virtual bool textFieldShouldClear(TextField&) { return true; }
    virtual bool textFieldShouldReturn(TextField&) { return true; }
};

enum class TextBorderStyle { None, Line, Bezel, RoundedRect };
enum class TextFieldViewMode { Never, WhileEditing, UnlessEditing, Always };

class TextField : public Control, public TextInput {
  public:
    TextField();
    explicit TextField(const Rect& frame);
    ~TextField() override;

    // ---- Content ---------------------------------------------------------------------------
    // Programmatic: no delegate call, no notification; the caret goes to the end.
    virtual void setText(const std::string& text);
    TextBorderStyle borderStyle() const { return borderStyle_; }
    void setBorderStyle(TextBorderStyle s);
    void setSelectedRange(TextRange r) override;

    // ---- Accessory views -------------------------------------------------------------------
    std::shared_ptr<View> leftView() const { return leftView_; }
    void setLeftView(std::shared_ptr<View> v);
    TextFieldViewMode leftViewMode() const { return leftViewMode_; }
    void setLeftViewMode(TextFieldViewMode m);
    std::shared_ptr<View> rightView() const { return rightView_; }
    void setRightView(std::shared_ptr<View> v);
    TextFieldViewMode rightViewMode() const { return rightViewMode_; }
    void setRightViewMode(TextFieldViewMode m);
    TextFieldViewMode clearButtonMode() const { return clearButtonMode_; }
    void setClearButtonMode(TextFieldViewMode m);
    // The clear button (a subview, hidden unless its mode and a non-empty text show it).
    Button& clearButton() { return *clearButton_; }
    bool isClearButtonVisible() const;
    // What the clear button does: asks textFieldShouldClear, empties the text (a user edit:
    // EditingChanged and the notification) and keeps (or takes) the keyboard.
    void clearText();

    TextFieldDelegate* delegate() const { return delegate_; }
    void setDelegate(TextFieldDelegate* d) { delegate_ = d; }

    // ---- Editing ---------------------------------------------------------------------------
    View& inputView() override { return *this; }
    bool canBecomeFirstResponder() const override { return isEnabled(); }
    bool becomeFirstResponder() override;
    bool resignFirstResponder() override;
    // One edit replacing the selection (refused edits change nothing).
    void insertText(const std::string& text) override;
    void keyPressed(Key key) override;

    // ---- Geometry (overridable, as the platform's text field) ---------------------------------
    virtual Rect borderRectForBounds(const Rect& bounds) const;
    virtual Rect textRectForBounds(const Rect& bounds) const;
    virtual Rect editingRectForBounds(const Rect& bounds) const;
    virtual Rect placeholderRectForBounds(const Rect& bounds) const;
    virtual Rect leftViewRectForBounds(const Rect& bounds) const;
    virtual Rect rightViewRectForBounds(const Rect& bounds) const;
    virtual Rect clearButtonRectForBounds(const Rect& bounds) const;
    // The caret's rectangle in the bounds (while editing).
    Rect caretRect() const;
    // The text as drawn (dots for secure entry).
    std::string displayText() const;

    void layoutSubviews() override;
    void drawContent(GraphicsContext& gc, const Rect& bounds) override;
    void touchesEnded(const Touch& touch) override;
    std::string accessibleText() const override;

  protected:
    bool shouldChangeText(TextRange range, const std::string& replacement) override;
    void textDidChangeByUser() override;
    bool shouldBeginEditing() override;
    void didBeginEditing() override;
    bool shouldEndEditing() override;
    void didEndEditing() override;
    void editingStateDidChange() override { refresh(); }
    void textAppearanceDidChange(bool affectsSize) override;

  private:
    void init();
    bool showsAccessory(TextFieldViewMode mode, bool hasContent) const;
    void refresh();

    TextBorderStyle borderStyle_ = TextBorderStyle::None;
    std::shared_ptr<View> leftView_, rightView_;
    TextFieldViewMode leftViewMode_ = TextFieldViewMode::Never;
    TextFieldViewMode rightViewMode_ = TextFieldViewMode::Never;
    TextFieldViewMode clearButtonMode_ = TextFieldViewMode::Never;
    std::shared_ptr<Button> clearButton_;
    TextFieldDelegate* delegate_ = nullptr;
};

}  // namespace plat
