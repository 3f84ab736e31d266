/*
 * Covers first-responder handling and event routing in the view tree. A minimal Input view accepts
 * focus, records the text and keys the window sends it, and can be told to refuse resigning. A
 * view controller subclass counts the touches that reach it up the responder chain. Further cases
 * check that a disabled button stops tracking a touch, and that a view cannot be added inside its
 * own subtree: it dies with the assert message where asserts are on and is refused otherwise.
 */
#include <gtest/gtest.h>

#include "UiTestSupport.h"
#include "platform/core/Assert.h"
#include "platform/ui/Button.h"
#include "platform/ui/ViewController.h"

using namespace plat;
using uitest::UiTest;

namespace {
// A minimal text input: takes typing while it is first responder.
class Input : public View {
  public:
    using View::View;
    std::string text;
    std::vector<Key> keys;
    // When this is set, resignFirstResponder fails, so focus cannot move away and only a forced
    // endEditing clears it.
    bool refuseResign = false;
    bool canBecomeFirstResponder() const override { return true; }
    bool resignFirstResponder() override {
        if (refuseResign) return false;
        return View::resignFirstResponder();
    }
    void insertText(const std::string& t) override { text += t; }
    void keyPressed(Key k) override { keys.push_back(k); }
};

class TouchSink : public ViewController {
  public:
    int began = 0;
    void touchesBegan(const Touch&) override { ++began; }
};
}  // namespace

TEST_F(UiTest, FirstResponderTakesTypingAndKeys) {
    auto a = std::make_shared<Input>(Rect(0, 0, 100, 30));
    auto b = std::make_shared<Input>(Rect(0, 40, 100, 30));
    EXPECT_FALSE(a->becomeFirstResponder());  // not in a window yet
    window->addSubview(a);
    window->addSubview(b);
    // With no first responder the window has nobody to hand text to, and it reports false.
    EXPECT_FALSE(window->sendText("x"));
    EXPECT_TRUE(a->becomeFirstResponder());
    EXPECT_TRUE(a->isFirstResponder());
    EXPECT_TRUE(window->sendText("药品"));
    EXPECT_TRUE(window->sendKey(Key::Return));
    EXPECT_EQ(a->text, "药品");
    EXPECT_EQ(a->keys, (std::vector<Key>{Key::Return}));

    // Moving on: the old one resigns first; one that refuses keeps it.
    EXPECT_TRUE(b->becomeFirstResponder());
    EXPECT_EQ(window->firstResponder(), b.get());
    b->refuseResign = true;
    // a cannot take focus while b refuses to resign, so b keeps it, and an unforced endEditing
    // fails for the same reason.
    EXPECT_FALSE(a->becomeFirstResponder());
    EXPECT_FALSE(window->endEditing(false));
    // Forcing ends editing despite the refusal and leaves no first responder.
    EXPECT_TRUE(window->endEditing(true));  // forced
    EXPECT_EQ(window->firstResponder(), nullptr);

    // A first responder that leaves the window resigns.
    b->refuseResign = false;
    EXPECT_TRUE(a->becomeFirstResponder());
    a->removeFromSuperview();
    EXPECT_EQ(window->firstResponder(), nullptr);

    // Plain views never become first responder.
    auto plain = std::make_shared<View>(Rect(0, 0, 10, 10));
    window->addSubview(plain);
    EXPECT_FALSE(plain->becomeFirstResponder());
}

TEST_F(UiTest, UnhandledTouchesGoUpThroughTheControllerOfARootView) {
    auto vc = std::make_shared<TouchSink>();
    window->setRootViewController(vc);
    auto child = std::make_shared<View>(Rect(0, 0, 100, 100));
    vc->view()->addSubview(child);
    // The plain child does not handle the touch, so it passes up to the root view and on to that
    // view's controller.
    window->tap({50, 50});
    EXPECT_EQ(vc->began, 1);
}

TEST_F(UiTest, ControlDisabledUnderTheFingerStopsTracking) {
    auto b = std::make_shared<Button>(Rect(0, 0, 100, 44));
    int ups = 0;
    b->addTarget(ControlEvent::TouchUpInside | ControlEvent::TouchUpOutside,
                 [&](Control&) { ++ups; });
    window->addSubview(b);
    window->sendTouch(TouchPhase::Began, {50, 20});
    b->setEnabled(false);
    window->sendTouch(TouchPhase::Moved, {52, 20});
    // Once the button is disabled mid-touch it drops its highlight, and no up event fires when the
    // touch ends, inside or outside.
    EXPECT_FALSE(b->isHighlighted());
    window->sendTouch(TouchPhase::Ended, {52, 20});
    EXPECT_EQ(ups, 0);
}

// Putting a view inside itself is a programmer error: it stops where asserts are on and is
// refused quietly elsewhere.
TEST(ViewHierarchyGuard, AViewCannotGoInsideItsOwnSubtree) {
    auto a = std::make_shared<View>(Rect(0, 0, 10, 10));
    auto b = std::make_shared<View>(Rect(0, 0, 10, 10));
    a->addSubview(b);
    if (kAssertsEnabled) {
        // Death tests run the statement in a child process; the threadsafe style re-executes the
        // test binary for that, instead of forking the current state.
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        const char* message =
            "View::addSubview: a view cannot go inside itself or its own subviews";
        EXPECT_DEATH(b->addSubview(a), message);
        EXPECT_DEATH(a->addSubview(a), message);
    } else {
        b->addSubview(a);
        a->addSubview(a);
    }
    // Either way the hierarchy is unchanged: a has no parent, b is still a's child, and b has no
    // children.
    EXPECT_EQ(a->superview(), nullptr);
    EXPECT_EQ(b->superview(), a.get());
    EXPECT_TRUE(b->subviews().empty());
}
