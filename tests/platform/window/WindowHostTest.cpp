// The desktop window path, on SDL's dummy video driver so no display is needed.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <thread>

#include "platform/core/RunLoop.h"
#include "platform/services/LocalNotificationCenter.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/Window.h"
#include "platform/window/WindowHost.h"

using namespace plat;

namespace {

class Typist : public Label {
  public:
    using Label::Label;
    bool canBecomeFirstResponder() const override { return true; }
    void insertText(const std::string& t) override { setText(text() + t); }
    void keyPressed(Key key) override {
        // Every test character is three bytes of UTF-8.
        if (key == Key::Backspace && text().size() >= 3)
            setText(text().substr(0, text().size() - 3));
    }
};

void pushMouse(Uint32 type, int x, int y) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
        e.motion.x = x;
        e.motion.y = y;
        e.motion.state = SDL_BUTTON_LMASK;
    } else {
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = x;
        e.button.y = y;
    }
    SDL_PushEvent(&e);
}

TEST(WindowHost, MouseIsTheFingerAndKeysType) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    Window window(Rect(0, 0, 320, 568));
    window.makeKeyAndVisible();
    auto button = std::make_shared<Button>(Rect(20, 20, 100, 40));
    button->setTitle("确定", ControlState::Normal);
    int ups = 0, outside = 0;
    button->addTarget(ControlEvent::TouchUpInside, [&](Control&) { ++ups; });
    button->addTarget(ControlEvent::TouchUpOutside, [&](Control&) { ++outside; });
    window.addSubview(button);
    auto typist = std::make_shared<Typist>(Rect(20, 100, 200, 30));
    window.addSubview(typist);

    WindowHost host(window, 2);  // 2 pixels per point: mouse positions are halved
    std::string error;
    ASSERT_TRUE(host.open(error)) << error;
    EXPECT_GE(host.framesDrawn(), 1);

    pushMouse(SDL_MOUSEBUTTONDOWN, 100, 70);  // (50, 35) points: on the button
    pushMouse(SDL_MOUSEBUTTONUP, 100, 70);
    host.pumpOnce(0);
    EXPECT_EQ(ups, 1);

    // Slide off the button before lifting: touch-up-outside, no action.
    pushMouse(SDL_MOUSEBUTTONDOWN, 100, 70);
    pushMouse(SDL_MOUSEMOTION, 600, 900);
    pushMouse(SDL_MOUSEBUTTONUP, 600, 900);
    host.pumpOnce(0);
    EXPECT_EQ(ups, 1);
    EXPECT_EQ(outside, 1);

    ASSERT_TRUE(typist->becomeFirstResponder());
    SDL_Event text{};
    text.type = SDL_TEXTINPUT;
    std::snprintf(text.text.text, sizeof text.text.text, "%s", "药品");
    SDL_PushEvent(&text);
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.sym = SDLK_BACKSPACE;
    SDL_PushEvent(&key);
    host.pumpOnce(0);
    EXPECT_EQ(typist->text(), "药");

    // Work posted from another thread wakes the wait at once.
    bool ran = false;
    std::thread([&] { RunLoop::main().post([&] { ran = true; }); }).join();
    host.pumpOnce(5);
    EXPECT_TRUE(ran);
    long frames = host.framesDrawn();
    typist->setText("变化");
    host.pumpOnce(0);
    EXPECT_GT(host.framesDrawn(), frames);  // a change is redrawn
}

void pushKey(SDL_Keycode sym, Uint16 mod, const char* text = nullptr) {
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.sym = sym;
    key.key.keysym.mod = mod;
    SDL_PushEvent(&key);
    if (text) {
        SDL_Event typed{};
        typed.type = SDL_TEXTINPUT;
        std::snprintf(typed.text.text, sizeof typed.text.text, "%s", text);
        SDL_PushEvent(&typed);
    }
}

TEST(WindowHost, FittingScaleIsTwoWhenItFitsElseTheLargestWholeOne) {
    struct Case {
        Size usable;
        double scale;
    } cases[] = {
        {{1920, 1160}, 2},  // a 1080p desktop with a panel: 640 x 1136 fits
        {{3840, 2100}, 2},  // room for 3 still opens at 2
        {{1024, 768}, 1},   // 1136 pixels do not fit in 768
        {{900, 1135}, 1},   // one pixel short
        {{640, 1136}, 2},   // exactly
        {{200, 300}, 1},    // smaller than the phone: 1 all the same
        {{0, 0}, 1},        // unknown display
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.usable.width) + "x" + std::to_string(c.usable.height));
        EXPECT_EQ(WindowHost::fittingScale({320, 568}, c.usable), c.scale);
    }
}

TEST(WindowHost, OpensAtTheFittingScaleAndCtrlKeysRescaleByWholeSteps) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    Window window(Rect(0, 0, 320, 568));
    window.makeKeyAndVisible();
    auto button = std::make_shared<Button>(Rect(20, 20, 100, 40));
    int ups = 0;
    button->addTarget(ControlEvent::TouchUpInside, [&](Control&) { ++ups; });
    window.addSubview(button);
    auto typist = std::make_shared<Typist>(Rect(20, 100, 200, 30));
    window.addSubview(typist);

    WindowHost host(window, 0);
    std::string error;
    ASSERT_TRUE(host.open(error)) << error;
    SDL_Rect usable{};
    ASSERT_EQ(SDL_GetDisplayUsableBounds(0, &usable), 0) << SDL_GetError();
    const double fits =
        WindowHost::fittingScale({320, 568}, Size{double(usable.w), double(usable.h)});
    EXPECT_EQ(host.scale(), fits);
    EXPECT_EQ(host.pixelSize(), (Size{320 * fits, 568 * fits}));

    // Ctrl+= one step up; the "=" that may follow as text is not typed.
    ASSERT_TRUE(typist->becomeFirstResponder());
    pushKey(SDLK_EQUALS, KMOD_LCTRL, "=");
    host.pumpOnce(0);
    EXPECT_EQ(host.scale(), fits + 1);
    EXPECT_EQ(host.pixelSize(), (Size{320 * (fits + 1), 568 * (fits + 1)}));
    EXPECT_EQ(typist->text(), "");

    // The mouse follows the new scale: (50, 35) points is on the button.
    pushMouse(SDL_MOUSEBUTTONDOWN, int(50 * host.scale()), int(35 * host.scale()));
    pushMouse(SDL_MOUSEBUTTONUP, int(50 * host.scale()), int(35 * host.scale()));
    host.pumpOnce(0);
    EXPECT_EQ(ups, 1);

    // Ctrl+- steps down, never below 1; Ctrl+0 goes back to what fits; "-" without Ctrl types.
    for (int i = 0; i < 10; ++i) pushKey(SDLK_MINUS, KMOD_RCTRL, "-");
    host.pumpOnce(0);
    EXPECT_EQ(host.scale(), 1);
    EXPECT_EQ(host.pixelSize(), (Size{320, 568}));
    pushKey(SDLK_3, KMOD_LCTRL);
    host.pumpOnce(0);
    pushKey(SDLK_0, KMOD_LCTRL, "0");
    host.pumpOnce(0);
    EXPECT_EQ(host.scale(), fits);
    pushKey(SDLK_MINUS, KMOD_NONE, "-");
    host.pumpOnce(0);
    EXPECT_EQ(host.scale(), fits);
    EXPECT_EQ(typist->text(), "-");

    // A given scale is kept, within 1 to 8.
    host.setScale(2.5);
    EXPECT_EQ(host.scale(), 2.5);
    pushKey(SDLK_KP_PLUS, KMOD_LCTRL);
    host.pumpOnce(0);
    EXPECT_EQ(host.scale(), 3);
    host.setScale(20);
    EXPECT_EQ(host.scale(), WindowHost::kMaxScale);
}

TEST(WindowHost, TheWindowsFocusTellsWhetherRemindersAlsoGoToTheDesktop) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    Window window(Rect(0, 0, 320, 568));
    window.makeKeyAndVisible();
    WindowHost host(window, 1);
    std::string error;
    ASSERT_TRUE(host.open(error)) << error;
    host.pumpOnce(0);
    auto& notifications = LocalNotificationCenter::shared();
    for (bool focused : {false, true, false}) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = focused ? SDL_WINDOWEVENT_FOCUS_GAINED : SDL_WINDOWEVENT_FOCUS_LOST;
        SDL_PushEvent(&e);
        host.pumpOnce(0);
        EXPECT_EQ(notifications.isAppInFront(), focused);
    }
    notifications.setAppInFront(true);
}

}  // namespace
