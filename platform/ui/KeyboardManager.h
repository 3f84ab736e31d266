#pragma once
// The on-screen keyboard and the keyboard manager. Active from launch without any call: when a
// text input becomes the first responder the keyboard (216 points of keys under a 44-point bar
// with previous / next / done) comes up at the bottom of the window, drawn in the window's
// overlay, and kKeyboardWillShowNotification / kKeyboardDidShowNotification are posted with its
// frame (keyboardUserInfo). If the keyboard would cover the input, the content moves up so the
// input's bottom is keyboardDistanceFromTextField (10) points above the keyboard, and moves back
// when the keyboard goes (will/did-hide notifications). Only content moves: an input inside a
// scroll view (a form's table) scrolls it, with the part under the keyboard added to its bottom
// inset while the keyboard is up, so the screen's bars stay where they are and the input never
// goes above the scroll view's top; an input outside any scroll view moves the screen's view
// (the window's root controller's view, else the window's own content view holding the input).
// Moving from one input to another keeps the keyboard up. Previous / next go to the screen's other
// inputs in position order (top to bottom, then left to right); done ends editing.
#include <memory>
#include <vector>

#include "platform/graphics/Font.h"
#include "platform/ui/Button.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TextInput.h"
#include "platform/ui/View.h"

namespace plat {

class Window;

// The keyboard as drawn: the bar with its three buttons above the keys. Tapping a key types it
// through the window (the same road as a hardware keyboard).
class KeyboardView : public View {
  public:
    KeyboardView();
    void setKeyboardType(KeyboardType t);
    KeyboardType keyboardType() const { return type_; }
    Button& previousButton() { return *previous_; }
    Button& nextButton() { return *next_; }
    Button& doneButton() { return *done_; }

    struct Key {
        Rect frame;         // in the keyboard view's bounds
        std::string label;  // drawn
        std::string text;   // typed; empty for the special keys
        int special = 0;    // 1 backspace, 2 return
    };
    std::vector<Key> keys() const;
    // The font a key's label is drawn in: 18 points, smaller where the label would not fit
    // between the key's edges less kLabelPadding each side.
    static Font labelFont(const Key& key);
    static constexpr double kLabelSize = 18;
    static constexpr double kLabelPadding = 2;

    void layoutSubviews() override;
    void drawContent(GraphicsContext& gc, const Rect& bounds) override;
    void touchesBegan(const Touch&) override {}
    void touchesMoved(const Touch&) override {}
    void touchesEnded(const Touch& touch) override;
    void touchesCancelled(const Touch&) override {}

  private:
    KeyboardType type_ = KeyboardType::Default;
    std::shared_ptr<Button> previous_, next_, done_;
};

class KeyboardManager {
  public:
    static constexpr double kKeyboardHeight = 216;
    static constexpr double kToolbarHeight = 44;
    static constexpr double kAnimationDuration = 0.25;

    static KeyboardManager& shared();

    // Moving the content out of the keyboard's way (on by default); the keyboard shows either way.
    bool isEnabled() const { return enabled_; }
    void setEnabled(bool e) { enabled_ = e; }
    double keyboardDistanceFromTextField() const { return distance_; }
    void setKeyboardDistanceFromTextField(double d) { distance_ = d; }

    bool isKeyboardVisible() const;
    // In window points; empty while hidden.
    Rect keyboardFrame() const;
    // The keyboard view while shown.
    std::shared_ptr<KeyboardView> keyboardView() const;
    // The input being edited, or null.
    TextInput* currentInput() const;
    // The view moved (or the scroll view scrolled) out of the keyboard's way and by how much
    // (negative: up); null when nothing had to move.
    View* movedView() const { return movedBy_ != 0 ? moved_.lock().get() : nullptr; }
    double movedBy() const { return movedBy_; }

    // The screen's text inputs that can take the keyboard, in position order.
    std::vector<TextInput*> inputsOfScreen() const;
    bool canGoPrevious() const;
    bool canGoNext() const;
    bool goPrevious();
    bool goNext();
    // Ends editing of the current input.
    void done();

    // Text inputs call these.
    void inputDidBeginEditing(TextInput& input);
    void inputDidEndEditing(TextInput& input);
    // The input moved or changed size while editing (a growing text view).
    void reposition();

    // While set (an input taking over from another), ending an edit keeps the keyboard up.
    class HandOver {
      public:
        HandOver();
        ~HandOver();
        HandOver(const HandOver&) = delete;
        HandOver& operator=(const HandOver&) = delete;

      private:
        bool previous_;
    };

  private:
    KeyboardManager() = default;
    void show(Window& window, TextInput& input);
    void hide();
    void moveContent(TextInput& input);
    void scrollContent(ScrollView& scroll, View& input);
    void restoreContent();
    std::shared_ptr<View> contentViewFor(Window& window, View& input) const;
    // The nearest scroll view around the input that scrolls vertically (not the input itself).
    ScrollView* scrollViewFor(Window& window, View& input) const;
    bool step(int direction);
    void refreshBar();

    bool enabled_ = true;
    double distance_ = 10;
    bool handingOver_ = false;
    std::weak_ptr<Window> window_;
    std::weak_ptr<View> current_;
    std::shared_ptr<KeyboardView> keyboard_;
    std::weak_ptr<View> moved_;
    double movedBy_ = 0;
    bool scrolling_ = false;  // moved_ is a scroll view that was scrolled, not moved
    EdgeInsets savedInset_;   // its own inset, put back when the keyboard goes
};

}  // namespace plat
