// The desktop window on a real X server: Xvfb with a 1920 x 1080 screen of its own (skipped where
// Xvfb is not installed). What size the window opens at and keeps through Ctrl+= and Ctrl+-, that
// it stays on the display, how it presents its frames without a graphics card, and its icon.
#include <SDL2/SDL.h>
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <string>
#include <thread>

#include "platform/core/Log.h"
#include "platform/core/RunLoop.h"
#include "platform/ui/Label.h"
#include "platform/ui/Window.h"
#include "platform/window/WindowHost.h"
#include "tests/support/Xvfb.h"

using namespace plat;

namespace {

using testing_support::Xvfb;
using testing_support::xvfbInstalled;

void pushCtrlKey(SDL_Keycode sym) {
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.sym = sym;
    key.key.keysym.mod = KMOD_LCTRL;
    SDL_PushEvent(&key);
}

// The whole window lies inside the area.
::testing::AssertionResult inside(const Rect& window, const Rect& area) {
    if (window.x() >= area.x() && window.y() >= area.y() && window.maxX() <= area.maxX() &&
        window.maxY() <= area.maxY())
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "window at " << window.x() << "," << window.y() << " " << window.width() << "x"
           << window.height() << " overhangs " << area.x() << "," << area.y() << " " << area.width()
           << "x" << area.height();
}

TEST(XvfbWindow, OpensAtOnePointSevenFiveOn1080pAndStaysOnTheDisplay) {
    if (!xvfbInstalled()) GTEST_SKIP() << "Xvfb is not installed";
    Xvfb server("1920x1080x24");
    ASSERT_FALSE(server.display().empty()) << "Xvfb did not start";
    setenv("DISPLAY", server.display().c_str(), 1);
    unsetenv("WAYLAND_DISPLAY");
    unsetenv("SDL_VIDEODRIVER");

    Window window(Rect(0, 0, 320, 568));
    window.makeKeyAndVisible();
    window.addSubview(std::make_shared<Label>(Rect(20, 20, 200, 30)));
    WindowHost host(window, 0);
    host.setIconFile(std::string(TARVIO_SOURCE_DIR) + "/packaging/tarvio.svg");
    std::string error;
    ASSERT_TRUE(host.open(error)) << error;
    EXPECT_EQ(host.videoDriver(), "x11");
    // No graphics card behind Xvfb: frames go straight into the window's pixels.
    EXPECT_EQ(host.presenter(), WindowHost::Presenter::Surface);
    EXPECT_TRUE(host.hasIcon());
    EXPECT_GE(host.framesDrawn(), 1);

    const Rect usable = host.usableArea();
    EXPECT_EQ(usable.size, (Size{1920, 1080}));
    EXPECT_EQ(host.scale(), 1.75);
    EXPECT_EQ(host.pixelSize(), (Size{560, 994}));
    EXPECT_TRUE(inside(host.frameOnDesktop(), usable));

    struct Step {
        const char* what;
        SDL_Keycode key;
        double scale;
        Size pixels;
    } steps[] = {
        {"Ctrl+= at the largest that fits: stays", SDLK_EQUALS, 1.75, {560, 994}},
        {"Ctrl+-: a quarter smaller", SDLK_MINUS, 1.5, {480, 852}},
        {"Ctrl+- again", SDLK_MINUS, 1.25, {400, 710}},
        {"Ctrl+=: a quarter bigger", SDLK_EQUALS, 1.5, {480, 852}},
        {"Ctrl+0: fits again", SDLK_0, 1.75, {560, 994}},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.what);
        pushCtrlKey(s.key);
        host.pumpOnce(0);
        EXPECT_EQ(host.scale(), s.scale);
        EXPECT_EQ(host.pixelSize(), s.pixels);
        EXPECT_TRUE(inside(host.frameOnDesktop(), usable));
    }

    // Moved down to the corner at a smaller scale, the window grows back onto the display.
    pushCtrlKey(SDLK_MINUS);
    host.pumpOnce(0);
    SDL_Window* sdlWindow = SDL_GetWindowFromID(1);
    ASSERT_NE(sdlWindow, nullptr);
    SDL_SetWindowPosition(sdlWindow, 1400, 200);
    host.pumpOnce(0.1);
    EXPECT_EQ(host.frameOnDesktop().origin, (Point{1400, 200}));
    pushCtrlKey(SDLK_EQUALS);
    host.pumpOnce(0);
    EXPECT_EQ(host.scale(), 1.75);
    EXPECT_TRUE(inside(host.frameOnDesktop(), usable));
    EXPECT_EQ(host.frameOnDesktop().origin, (Point{1920 - 560, 1080 - 994}));
}

// The X server refusing a request (an event on its way to a window that has just gone) never
// ends the app: Xlib's own handler would exit at once ("BadWindow ... X_SendEvent", status 1)
// with the record store open. And closing the window while other threads wake the loop sends
// nothing to a window that is gone.
TEST(XvfbWindow, AnXErrorDoesNotEndTheAppAndAClosedWindowGetsNoWakeUps) {
    if (!xvfbInstalled()) GTEST_SKIP() << "Xvfb is not installed";
    Xvfb server("1024x768x24");
    ASSERT_FALSE(server.display().empty()) << "Xvfb did not start";
    setenv("DISPLAY", server.display().c_str(), 1);
    unsetenv("SDL_VIDEODRIVER");
    std::atomic<int> xErrors{0};
    log::setSink([&](log::Level, const std::string& line) {
        if (line.find("X server refused") != std::string::npos) ++xErrors;
    });
    struct SinkBack {
        ~SinkBack() { log::setSink(nullptr); }
    } sinkBack;

    // Windows closed while another thread posts work as fast as it can (network answers).
    std::atomic<bool> posting{true};
    std::atomic<long> posted{0};
    std::thread poster([&] {
        while (posting) {
            RunLoop::main().post([] {});
            ++posted;
        }
    });
    struct StopPosting {
        std::atomic<bool>& posting;
        std::thread& poster;
        ~StopPosting() {
            posting = false;
            if (poster.joinable()) poster.join();
        }
    } stopPosting{posting, poster};
    for (int round = 0; round < 5; ++round) {
        Window window(Rect(0, 0, 320, 568));
        window.makeKeyAndVisible();
        WindowHost host(window, 1);
        std::string error;
        ASSERT_TRUE(host.open(error)) << error;
        for (int i = 0; i < 5; ++i) host.pumpOnce(0.01);
    }
    posting = false;
    poster.join();
    EXPECT_GT(posted.load(), 0);
    EXPECT_EQ(xErrors.load(), 0);

    // A request the server refuses, on a window that does not exist.
    Window window(Rect(0, 0, 320, 568));
    window.makeKeyAndVisible();
    WindowHost host(window, 1);
    std::string error;
    ASSERT_TRUE(host.open(error)) << error;
    void* x11 = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
    ASSERT_NE(x11, nullptr);
    using OpenDisplay = void* (*)(const char*);
    using SendEvent = int (*)(void*, unsigned long, int, long, void*);
    using Sync = int (*)(void*, int);
    using CloseDisplay = int (*)(void*);
    auto open = reinterpret_cast<OpenDisplay>(dlsym(x11, "XOpenDisplay"));
    auto send = reinterpret_cast<SendEvent>(dlsym(x11, "XSendEvent"));
    auto sync = reinterpret_cast<Sync>(dlsym(x11, "XSync"));
    auto close = reinterpret_cast<CloseDisplay>(dlsym(x11, "XCloseDisplay"));
    ASSERT_TRUE(open && send && sync && close);
    void* display = open(server.display().c_str());
    ASSERT_NE(display, nullptr);
    // An XClientMessageEvent: type, serial, send_event, display, window, message_type, format.
    long event[24] = {33 /* ClientMessage */, 0, 1, 0, 0x3fffff01l, 0, 32};
    send(display, 0x3fffff01ul, 0, 0, event);
    sync(display, 0);
    close(display);
    dlclose(x11);
    host.pumpOnce(0);
    EXPECT_TRUE(host.isOpen());
    EXPECT_EQ(xErrors.load(), 1) << "the refusal is logged";
}

// A window manager that tells its frame (title bar, borders) once the window is up: the window
// takes the scale at which it fits with the frame. On 1024 x 768, 1.25 (710 pixels high) fits
// alone, not under a 60-pixel title bar.
TEST(XvfbWindow, AFrameToldAfterTheWindowIsUpStillCounts) {
    if (!xvfbInstalled()) GTEST_SKIP() << "Xvfb is not installed";
    Xvfb server("1024x768x24");
    ASSERT_FALSE(server.display().empty()) << "Xvfb did not start";
    setenv("DISPLAY", server.display().c_str(), 1);
    unsetenv("SDL_VIDEODRIVER");
    Window window(Rect(0, 0, 320, 568));
    window.makeKeyAndVisible();
    WindowHost host(window, 0);
    std::string error;
    ASSERT_TRUE(host.open(error)) << error;
    EXPECT_EQ(host.scale(), 1.25);

    // As a window manager sets it: _NET_FRAME_EXTENTS (left, right, top, bottom) on the window
    // (on every top-level window: there is no other client on this server).
    void* x11 = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
    ASSERT_NE(x11, nullptr);
    using OpenDisplay = void* (*)(const char*);
    using RootWindow = unsigned long (*)(void*);
    using QueryTree = int (*)(void*, unsigned long, unsigned long*, unsigned long*, unsigned long**,
                              unsigned int*);
    using InternAtom = unsigned long (*)(void*, const char*, int);
    using ChangeProperty = int (*)(void*, unsigned long, unsigned long, unsigned long, int, int,
                                   const unsigned char*, int);
    using Free = int (*)(void*);
    using CloseDisplay = int (*)(void*);
    auto open = reinterpret_cast<OpenDisplay>(dlsym(x11, "XOpenDisplay"));
    auto root = reinterpret_cast<RootWindow>(dlsym(x11, "XDefaultRootWindow"));
    auto tree = reinterpret_cast<QueryTree>(dlsym(x11, "XQueryTree"));
    auto intern = reinterpret_cast<InternAtom>(dlsym(x11, "XInternAtom"));
    auto change = reinterpret_cast<ChangeProperty>(dlsym(x11, "XChangeProperty"));
    auto xfree = reinterpret_cast<Free>(dlsym(x11, "XFree"));
    auto close = reinterpret_cast<CloseDisplay>(dlsym(x11, "XCloseDisplay"));
    ASSERT_TRUE(open && root && tree && intern && change && xfree && close);
    void* display = open(server.display().c_str());
    ASSERT_NE(display, nullptr);
    unsigned long rootReturn = 0, parent = 0, *children = nullptr;
    unsigned int count = 0;
    ASSERT_TRUE(tree(display, root(display), &rootReturn, &parent, &children, &count));
    EXPECT_GT(count, 0u);
    const long extents[4] = {2, 2, 60, 2};
    const unsigned long atom = intern(display, "_NET_FRAME_EXTENTS", 0);
    for (unsigned int i = 0; i < count; ++i)
        change(display, children[i], atom, 6 /* XA_CARDINAL */, 32, 0 /* PropModeReplace */,
               reinterpret_cast<const unsigned char*>(extents), 4);
    if (children) xfree(children);
    close(display);  // flushes
    dlclose(x11);

    for (int i = 0; i < 100 && host.scale() != 1; ++i) host.pumpOnce(0.02);
    EXPECT_EQ(host.scale(), 1);
    EXPECT_EQ(host.pixelSize(), (Size{320, 568}));
}

// Another program destroys the app's window (as xdotool's windowclose does): the X server then
// refuses every drawing into it. The app does not go on invisibly (holding its data folder, so
// that a second start would bring nobody to the front): it ends as when the window is closed.
TEST(XvfbWindow, AWindowDestroyedByAnotherProgramEndsTheAppAsAClose) {
    if (!xvfbInstalled()) GTEST_SKIP() << "Xvfb is not installed";
    Xvfb server("1024x768x24");
    ASSERT_FALSE(server.display().empty()) << "Xvfb did not start";
    setenv("DISPLAY", server.display().c_str(), 1);
    unsetenv("SDL_VIDEODRIVER");
    Window window(Rect(0, 0, 320, 568));
    window.makeKeyAndVisible();
    WindowHost host(window, 1);
    std::string error;
    ASSERT_TRUE(host.open(error)) << error;
    host.pumpOnce(0);
    ASSERT_FALSE(host.wasClosed());

    void* x11 = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
    ASSERT_NE(x11, nullptr);
    using OpenDisplay = void* (*)(const char*);
    using RootWindow = unsigned long (*)(void*);
    using QueryTree = int (*)(void*, unsigned long, unsigned long*, unsigned long*, unsigned long**,
                              unsigned int*);
    using DestroyWindow = int (*)(void*, unsigned long);
    using Free = int (*)(void*);
    using CloseDisplay = int (*)(void*);
    auto open = reinterpret_cast<OpenDisplay>(dlsym(x11, "XOpenDisplay"));
    auto root = reinterpret_cast<RootWindow>(dlsym(x11, "XDefaultRootWindow"));
    auto tree = reinterpret_cast<QueryTree>(dlsym(x11, "XQueryTree"));
    auto destroy = reinterpret_cast<DestroyWindow>(dlsym(x11, "XDestroyWindow"));
    auto xfree = reinterpret_cast<Free>(dlsym(x11, "XFree"));
    auto close = reinterpret_cast<CloseDisplay>(dlsym(x11, "XCloseDisplay"));
    ASSERT_TRUE(open && root && tree && destroy && xfree && close);
    void* display = open(server.display().c_str());
    ASSERT_NE(display, nullptr);
    unsigned long rootReturn = 0, parent = 0, *children = nullptr;
    unsigned int count = 0;
    ASSERT_TRUE(tree(display, root(display), &rootReturn, &parent, &children, &count));
    EXPECT_GT(count, 0u);
    for (unsigned int i = 0; i < count; ++i) destroy(display, children[i]);
    if (children) xfree(children);
    close(display);  // flushes
    dlclose(x11);

    window.setNeedsLayout();
    for (int i = 0; i < 100 && !host.wasClosed(); ++i) {
        window.setNeedsDisplay();
        host.pumpOnce(0.02);
    }
    EXPECT_TRUE(host.wasClosed());
}

TEST(XvfbWindow, ARendererCanStillBeChosen) {
    if (!xvfbInstalled()) GTEST_SKIP() << "Xvfb is not installed";
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    // The renderer loads the machine's GL driver (Mesa), which is not built for the sanitizers
    // and unloads with allocations of its own still held.
    GTEST_SKIP() << "the GL driver is not built for the sanitizers";
#endif
    Xvfb server("1024x768x24");
    ASSERT_FALSE(server.display().empty()) << "Xvfb did not start";
    setenv("DISPLAY", server.display().c_str(), 1);
    unsetenv("SDL_VIDEODRIVER");
    Window window(Rect(0, 0, 320, 568));
    window.makeKeyAndVisible();
    WindowHost host(window, 0);
    host.setPresenter(WindowHost::Presenter::Renderer);
    std::string error;
    ASSERT_TRUE(host.open(error)) << error;
    EXPECT_EQ(host.presenter(), WindowHost::Presenter::Renderer);
    EXPECT_EQ(host.scale(), 1.25);
    EXPECT_EQ(host.pixelSize(), (Size{400, 710}));
    const long frames = host.framesDrawn();
    pushCtrlKey(SDLK_MINUS);
    host.pumpOnce(0);
    EXPECT_EQ(host.pixelSize(), (Size{320, 568}));
    EXPECT_GT(host.framesDrawn(), frames);
}

}  // namespace
