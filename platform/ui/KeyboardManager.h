#pragma once
// The on-screen keyboard and the keyboard manager. Active from launch without any call: when a
// text input becomes the first responder the keyboard (216 points of keys under a 44-point bar
// with previous / next / done) comes up at the bottom of the window, drawn in the window's
// overlay, and kKeyboardWillShowNotification / kKeyboardDidShowNotification are posted with its
// frame (keyboardUserInfo). If the keyboard would cover the input, the screen's content (the
// window's root controller's view, else the window's own content view holding the input) moves
// up so the input's bottom is keyboardDistanceFromTextField (10) points above the keyboard; it
// moves back when the keyboard goes (will/did-hide notifications). Moving from one input to
// another keeps the keyboard up. Previous / next go to the screen's other inputs in position
// order (top to bottom, then left to right); done ends editing.
#include <memory>
#include <vector>

#include "platform/ui/Button.h"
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
    // The view moved out of the keyboard's way and by how much (negative: up).
    View* movedView() const { return moved_.lock().get(); }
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
    void restoreContent();
    std::shared_ptr<View> contentViewFor(Window& window, View& input) const;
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
};

}  // namespace plat
