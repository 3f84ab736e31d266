#pragma once
// A multi-line, scrolling text input. It takes the keyboard like a text field (first responder,
// KeyboardManager); every user edit - typing, a paste (one insertText call), Return (a line
// feed), Backspace, Delete - is offered to textViewShouldChangeTextInRange first (UTF-16 units);
// an accepted one tells textViewDidChange and posts kTextViewTextDidChangeNotification. setText
// from the program does neither. A placeholder shows while the text is empty. The text wraps at
// word boundaries inside textContainerInset and a 5-point line padding; the content size follows
// the text, and the caret is kept in view.
#include <string>

#include "platform/graphics/Font.h"
#include "platform/graphics/TextMeasurer.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TextInput.h"

namespace plat {

class TextView;

// All optional; a weak, non-owning delegate.
class TextViewDelegate {
  public:
    virtual ~TextViewDelegate() = default;
    virtual bool textViewShouldBeginEditing(TextView&) { return true; }
    virtual void textViewDidBeginEditing(TextView&) {}
    virtual bool textViewShouldEndEditing(TextView&) { return true; }
    virtual void textViewDidEndEditing(TextView&) {}
    virtual bool textViewShouldChangeTextInRange(TextView&, TextRange /*range*/,
                                                 const std::string& /*replacement*/) {
        return true;
    }
    virtual void textViewDidChange(TextView&) {}
    virtual void textViewDidChangeSelection(TextView&) {}
};

class TextView : public ScrollView, public TextInput {
  public:
    static constexpr double kLineFragmentPadding = 5;

    TextView();
    explicit TextView(const Rect& frame);
    ~TextView() override;

    // Programmatic: no delegate call, no notification; the caret goes to the end.
    virtual void setText(const std::string& text);
    // The placeholder (TextInput) is drawn where the text would start while the text is empty
    // (the platform's own placeholder; a subclass may keep its own instead).
    bool isEditable() const { return editable_; }
    void setEditable(bool e) { editable_ = e; }
    EdgeInsets textContainerInset() const { return inset_; }
    void setTextContainerInset(const EdgeInsets& e);
    void setSelectedRange(TextRange r) override;

    TextViewDelegate* delegate() const { return delegate_; }
    void setDelegate(TextViewDelegate* d) { delegate_ = d; }

    View& inputView() override { return *this; }
    bool canBecomeFirstResponder() const override { return editable_; }
    bool becomeFirstResponder() override;
    bool resignFirstResponder() override;
    void insertText(const std::string& text) override;
    void keyPressed(Key key) override;

    // Where the text is laid out, in content coordinates, and its height.
    Rect textRect() const;
    double textHeight() const;
    // The caret in content coordinates.
    Rect caretRect() const;

    void layoutSubviews() override;
    void drawContent(GraphicsContext& gc, const Rect& bounds) override;
    void touchesEnded(const Touch& touch) override;
    std::string accessibleText() const override;

  protected:
    bool isTextEditable() const override { return editable_; }
    bool shouldChangeText(TextRange range, const std::string& replacement) override;
    void textDidChangeByUser() override;
    bool shouldBeginEditing() override;
    void didBeginEditing() override;
    bool shouldEndEditing() override;
    void didEndEditing() override;
    void editingStateDidChange() override { setNeedsDisplay(); }
    void textAppearanceDidChange(bool affectsSize) override;

  private:
    void init();
    TextLayoutOptions layoutOptions() const;
    void updateContentSize();

    EdgeInsets inset_{8, 0, 8, 0};
    TextViewDelegate* delegate_ = nullptr;
    bool editable_ = true;
};

}  // namespace plat
