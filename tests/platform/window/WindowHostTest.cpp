// The desktop window path, on SDL's dummy video driver so no display is needed.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <thread>

#include "platform/core/Clock.h"
#include "platform/core/RunLoop.h"
#include "platform/graphics/Image.h"
#include "platform/render/ViewRenderer.h"
#include "platform/services/LocalNotificationCenter.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Window.h"
#include "platform/window/WindowHost.h"
#include "platform/window/WindowIcon.h"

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

TEST(WindowHost, FittingScaleIsTheLargestQuarterStepThatFits) {
    struct Case {
        Size usable;
        double scale;
    } cases[] = {
        {{1920, 1080}, 1.75},  // a 1080p display without panels: 560 x 994
        {{1920, 1160}, 2},     // 640 x 1136 fits, 2.25 (1278) does not
        {{3840, 2100}, 3.5},   // a 4K desktop: 1120 x 1988
        {{1024, 768}, 1.25},   // 400 x 710
        {{900, 1135}, 1.75},   // one pixel short of 2
        {{640, 1136}, 2},      // exactly
        {{500, 2000}, 1.5},    // the width decides: 480 wide
        {{200, 300}, 1},       // smaller than the phone: 1 all the same
        {{0, 0}, 1},           // unknown display
        {{9000, 9000}, 8},     // never past the largest step
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.usable.width) + "x" + std::to_string(c.usable.height));
        EXPECT_EQ(WindowHost::fittingScale({320, 568}, c.usable), c.scale);
    }
    for (double ok : {1.0, 1.25, 1.5, 1.75, 2.0, 7.75, 8.0})
        EXPECT_TRUE(WindowHost::isScaleStep(ok));
    for (double bad : {0.0, 0.75, 1.3, 1.1, 8.25, -1.0}) EXPECT_FALSE(WindowHost::isScaleStep(bad));
}

// The window manager's frame (title bar, borders) counts: the framed window fits the usable area
// and is centred on it. A 4K display's 3.75 (2130 pixels high) would put the frame past the
// bottom.
TEST(WindowHost, TheScaleAndPlaceCountTheWindowManagersFrame) {
    using Frame = WindowHost::Frame;
    struct Case {
        const char* what;
        Rect usable;
        Frame frame;
        double askedScale;
        double scale;
        Point origin;
    } cases[] = {
        {"4K, no frame", Rect(0, 0, 3840, 2160), {}, 0, 3.75, {1320, 15}},
        {"4K with a title bar and borders",
         Rect(0, 0, 3840, 2160),
         {30, 4, 4, 4},
         0,
         3.5,
         {1360, 99}},
        {"1080p under a top panel", Rect(0, 27, 1920, 1053), {37, 1, 1, 1}, 0, 1.75, {680, 74}},
        {"1080p, a frame that just leaves room",
         Rect(0, 0, 1920, 1080),
         {86, 0, 0, 0},
         0,
         1.75,
         {680, 86}},
        {"1080p, a frame one pixel taller",
         Rect(0, 0, 1920, 1080),
         {87, 0, 0, 0},
         0,
         1.5,
         {720, 157}},
        {"a second display to the right",
         Rect(1920, 0, 2560, 1440),
         {30, 2, 2, 2},
         0,
         2.25,
         {2840, 95}},
        {"a scale asked for is kept", Rect(0, 0, 1920, 1080), {30, 4, 4, 4}, 1, 1, {800, 269}},
        {"too big for the display: the title bar stays on it",
         Rect(0, 0, 1920, 1080),
         {30, 4, 4, 4},
         8,
         8,
         {4, 30}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto p = WindowHost::placement({320, 568}, c.usable, c.frame, c.askedScale);
        EXPECT_EQ(p.scale, c.scale);
        EXPECT_EQ(p.origin, c.origin);
        if (c.askedScale == 0) {
            // The framed window lies on the usable area.
            const double w = 320 * p.scale, h = 568 * p.scale;
            EXPECT_GE(p.origin.x - c.frame.left, c.usable.x());
            EXPECT_GE(p.origin.y - c.frame.top, c.usable.y());
            EXPECT_LE(p.origin.x + w + c.frame.right, c.usable.maxX());
            EXPECT_LE(p.origin.y + h + c.frame.bottom, c.usable.maxY());
        }
    }
}

// The status bar's clock moves on the minute while nothing else changes: a new frame at each
// minute boundary, none in between.
TEST(WindowHost, TheStatusBarsClockMovesOnTheMinute) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    // 07:35:30 (any zone: zones are whole minutes from UTC).
    Clock::setManual(1772321730.0);
    struct RealClock {
        ~RealClock() { Clock::setReal(); }
    } realClock;
    Window window(Rect(0, 0, 320, 568));
    window.makeKeyAndVisible();
    WindowHost host(window, 1);
    std::string error;
    ASSERT_TRUE(host.open(error)) << error;
    host.pumpOnce(0);
    host.pumpOnce(0);
    const long frames = host.framesDrawn();
    Clock::advance(25);  // 07:35:55
    host.pumpOnce(0);
    EXPECT_EQ(host.framesDrawn(), frames) << "nothing changed within the minute";
    Clock::advance(10);  // 07:36:05
    host.pumpOnce(0);
    EXPECT_EQ(host.framesDrawn(), frames + 1) << "the clock shows 07:36";
    host.pumpOnce(0);
    EXPECT_EQ(host.framesDrawn(), frames + 1);
    Clock::advance(180);  // 07:39:05
    host.pumpOnce(0);
    EXPECT_EQ(host.framesDrawn(), frames + 2);
}

// A burst of work from other threads (answers arriving while the main thread is busy) wakes the
// loop with one event, not one per post: SDL's queue stays open for the user's clicks, each post
// runs once, and work posted after the loop woke wakes it again.
TEST(WindowHost, ABurstOfPostsLeavesRoomForTheUsersInput) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    Window window(Rect(0, 0, 320, 568));
    window.makeKeyAndVisible();
    auto button = std::make_shared<Button>(Rect(20, 20, 100, 40));
    int taps = 0;
    button->addTarget(ControlEvent::TouchUpInside, [&](Control&) { ++taps; });
    window.addSubview(button);
    WindowHost host(window, 1);
    std::string error;
    ASSERT_TRUE(host.open(error)) << error;
    host.pumpOnce(0);

    constexpr int kPosts = 100000;  // more than SDL's queue holds
    int ran = 0;
    std::thread poster([&] {
        for (int i = 0; i < kPosts; ++i) RunLoop::main().post([&ran] { ++ran; });
    });
    poster.join();
    EXPECT_LE(SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_USEREVENT, SDL_LASTEVENT), 1)
        << "one wake-up for the whole burst";
    pushMouse(SDL_MOUSEBUTTONDOWN, 40, 30);
    pushMouse(SDL_MOUSEBUTTONUP, 40, 30);
    host.pumpOnce(0);
    EXPECT_EQ(taps, 1) << "the click after the burst is not dropped";
    EXPECT_EQ(ran, kPosts);

    // Posted once the loop has taken the last: a new wake-up is on its way.
    std::thread later([&ran] { RunLoop::main().post([&ran] { ++ran; }); });
    later.join();
    EXPECT_EQ(SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_USEREVENT, SDL_LASTEVENT), 1);
    host.pumpOnce(0);
    EXPECT_EQ(ran, kPosts + 1);
}

TEST(WindowHost, OpensAtTheFittingScaleAndCtrlKeysRescaleByQuarterSteps) {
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
    ASSERT_GT(fits, 1) << "the dummy display is " << usable.w << "x" << usable.h;
    EXPECT_EQ(host.scale(), fits);
    EXPECT_EQ(host.pixelSize(), (Size{320 * fits, 568 * fits}));

    // Ctrl+- one step down; the "-" that may follow as text is not typed.
    ASSERT_TRUE(typist->becomeFirstResponder());
    pushKey(SDLK_MINUS, KMOD_LCTRL, "-");
    host.pumpOnce(0);
    EXPECT_EQ(host.scale(), fits - 0.25);
    EXPECT_EQ(host.pixelSize(), (Size{320 * (fits - 0.25), 568 * (fits - 0.25)}));
    EXPECT_EQ(typist->text(), "");

    // Ctrl+= one step up, and no further than what fits the display.
    pushKey(SDLK_EQUALS, KMOD_LCTRL, "=");
    host.pumpOnce(0);
    EXPECT_EQ(host.scale(), fits);
    pushKey(SDLK_EQUALS, KMOD_LCTRL, "=");
    host.pumpOnce(0);
    EXPECT_EQ(host.scale(), fits);

    // The mouse follows the new scale: (50, 35) points is on the button.
    pushMouse(SDL_MOUSEBUTTONDOWN, int(50 * host.scale()), int(35 * host.scale()));
    pushMouse(SDL_MOUSEBUTTONUP, int(50 * host.scale()), int(35 * host.scale()));
    host.pumpOnce(0);
    EXPECT_EQ(ups, 1);

    // Ctrl+- steps down, never below 1; Ctrl+0 goes back to what fits; "-" without Ctrl types.
    for (int i = 0; i < 40; ++i) pushKey(SDLK_MINUS, KMOD_RCTRL, "-");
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

    // A scale set bigger than fits is kept (within 1 to 8): Ctrl+= does not grow it further,
    // Ctrl+- steps down from it.
    host.setScale(2.5);
    EXPECT_EQ(host.scale(), 2.5);
    pushKey(SDLK_KP_PLUS, KMOD_LCTRL);
    host.pumpOnce(0);
    EXPECT_EQ(host.scale(), 2.5);
    pushKey(SDLK_KP_MINUS, KMOD_LCTRL);
    host.pumpOnce(0);
    EXPECT_EQ(host.scale(), 2.25);
    host.setScale(20);
    EXPECT_EQ(host.scale(), WindowHost::kMaxScale);
    host.setScale(0.5);
    EXPECT_EQ(host.scale(), WindowHost::kMinScale);
}

// A view that zooms, as the map does.
class Zoomer : public View {
  public:
    using View::View;
    bool zoom(double factor, Point) override {
        zoomed *= factor;
        return true;
    }
    double zoomed = 1;
};

void pushWheel(int x, int y, int notchesY, int notchesX = 0) {
    SDL_Event e{};
    e.type = SDL_MOUSEWHEEL;
    e.wheel.y = notchesY;
    e.wheel.x = notchesX;
    e.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
    e.wheel.mouseX = x;
    e.wheel.mouseY = y;
    SDL_PushEvent(&e);
}

TEST(WindowHost, TheWheelScrollsWhatIsUnderThePointerAndZoomsTheMap) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    Window window(Rect(0, 0, 320, 568));
    window.makeKeyAndVisible();
    // A list of 1,000 points, holding a zooming view at its top and a nested list of 300 points
    // further down; a paged strip of 3 pages 300 wide beside nothing.
    auto list = std::make_shared<ScrollView>(Rect(0, 0, 320, 400));
    list->setContentSize({320, 1000});
    window.addSubview(list);
    auto map = std::make_shared<Zoomer>(Rect(0, 0, 320, 100));
    list->addSubview(map);
    auto inner = std::make_shared<ScrollView>(Rect(0, 300, 320, 100));
    inner->setContentSize({320, 300});
    list->addSubview(inner);
    auto strip = std::make_shared<ScrollView>(Rect(10, 450, 300, 80));
    strip->setContentSize({900, 80});
    strip->setPagingEnabled(true);
    window.addSubview(strip);

    WindowHost host(window, 2);
    std::string error;
    ASSERT_TRUE(host.open(error)) << error;
    auto wheel = [&](Point at, int notchesY, int notchesX = 0) {
        pushWheel(int(at.x * 2), int(at.y * 2), notchesY, notchesX);
        host.pumpOnce(0);
    };

    wheel({160, 50}, 1);  // over the zooming view: it zooms, nothing scrolls
    EXPECT_DOUBLE_EQ(map->zoomed, 1.25);
    EXPECT_EQ(list->contentOffset().y, 0);

    struct Step {
        const char* what;
        Point at;  // window points
        int notches;
        double list, inner;  // offsets after the step
    } steps[] = {
        {"towards oneself: down 40 points a notch", {160, 150}, -3, 120, 0},
        {"away: back up", {160, 150}, 1, 80, 0},
        {"past the top: stops there", {160, 150}, 5, 0, 0},
        {"the nested list under the pointer scrolls, not the outer one", {160, 350}, -2, 0, 80},
        {"to the nested list's end", {160, 350}, -9, 0, 200},
        {"at its end the outer list takes the turn", {160, 350}, -1, 40, 200},
        {"the outer list stops at its end", {160, 150}, -30, 600, 200},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.what);
        wheel(s.at, s.notches);
        EXPECT_EQ(list->contentOffset().y, s.list);
        EXPECT_EQ(inner->contentOffset().y, s.inner);
    }

    // A paged strip moves a page per turn, sideways wheels and tilts alike.
    wheel({160, 490}, 0, 1);
    EXPECT_EQ(strip->contentOffset().x, 300);
    wheel({160, 490}, 0, 5);
    EXPECT_EQ(strip->contentOffset().x, 600);
    wheel({160, 490}, 0, -1);
    EXPECT_EQ(strip->contentOffset().x, 300);
    EXPECT_DOUBLE_EQ(map->zoomed, 1.25);
}

// The window is drawn at its own scale, not scaled from another: at 1.25 and 1.75 a hairline
// (half a point, as table separators are) lies on one row of pixels wherever it sits, and a
// label's text keeps its full black.
TEST(WindowHost, FractionalScalesKeepHairlinesOnOnePixelRow) {
    Window window(Rect(0, 0, 320, 568));
    window.setBackgroundColor(Color::white());
    window.makeKeyAndVisible();
    const double tops[] = {100, 150.3, 217.7, 333.5};
    for (double top : tops) {
        auto line = std::make_shared<View>(Rect(0, top, 320, 0.5));
        line->setBackgroundColor(Color::black());
        window.addSubview(line);
    }
    auto label = std::make_shared<Label>(Rect(20, 420, 280, 40));
    label->setText("药品查询 6904567000036");
    label->setTextColor(Color::black());
    window.addSubview(label);
    for (double scale : {1.25, 1.75}) {
        SCOPED_TRACE(scale);
        auto image = view_renderer::renderWindow(window, scale);
        ASSERT_TRUE(image);
        const int x = int(160 * scale);
        for (double top : tops) {
            SCOPED_TRACE(top);
            int rows = 0;
            for (int y = int(top * scale) - 3; y <= int(top * scale) + 4; ++y)
                if ((*image->pixelAt(x, y) & 0xff) < 250) ++rows;
            EXPECT_EQ(rows, 1);
        }
        int black = 0;
        for (int y = int(420 * scale); y < int(460 * scale); ++y)
            for (int px = int(20 * scale); px < int(300 * scale); ++px)
                if ((*image->pixelAt(px, y) & 0xffffff) == 0) ++black;
        EXPECT_GT(black, 50);  // the strokes' cores are solid, not smeared grey
    }
}

TEST(WindowHostIcon, TheDesktopEntrysIconIsDrawnFromItsPicture) {
    std::string why;
    const int n = 64;
    auto pixels = renderIcon(std::string(TARVIO_SOURCE_DIR) + "/packaging/tarvio.svg", n, &why);
    ASSERT_EQ(pixels.size(), std::size_t(n * n)) << why;
    auto at = [&](int x, int y) { return pixels[y * n + x]; };
    EXPECT_EQ(at(0, 0) >> 24, 0u);             // outside the rounded tile: see-through
    EXPECT_EQ(at(n / 2, n / 2), 0xffffffffu);  // the white cross in the middle
    EXPECT_EQ(at(n / 8, n / 2), 0xff2ab5b5u);  // the teal tile beside it
    EXPECT_EQ(at(n - 1 - n / 8, n / 2 + n / 4), 0xff2ab5b5u);

    EXPECT_TRUE(renderIcon("/nonexistent/icon.svg", n, &why).empty());
    EXPECT_NE(why.find("/nonexistent/icon.svg"), std::string::npos);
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
