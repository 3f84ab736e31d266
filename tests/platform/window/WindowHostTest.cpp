// The desktop window path, on SDL's dummy video driver so no display is needed.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <thread>

#include "platform/core/RunLoop.h"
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

}  // namespace
