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
#include <vector>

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

// Another client of the test's X server, as a window manager, xdotool or a late event would be:
// Xlib through the libX11 SDL already loaded, so the test links no X library of its own. Errors
// its requests cause go to the process's Xlib error handler: the one the window host set.
class XClient {
  public:
    explicit XClient(const std::string& display) {
        x11_ = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
        if (!x11_) return;
        load(open_, "XOpenDisplay");
        load(root_, "XDefaultRootWindow");
        load(tree_, "XQueryTree");
        load(intern_, "XInternAtom");
        load(change_, "XChangeProperty");
        load(destroy_, "XDestroyWindow");
        load(send_, "XSendEvent");
        load(sync_, "XSync");
        load(free_, "XFree");
        load(close_, "XCloseDisplay");
        if (open_ && root_ && tree_ && intern_ && change_ && destroy_ && send_ && sync_ && free_ &&
            close_)
            display_ = open_(display.c_str());
    }
    // Closing the connection sends what is still buffered.
    ~XClient() {
        if (display_) close_(display_);
        if (x11_) dlclose(x11_);
    }
    XClient(const XClient&) = delete;
    XClient& operator=(const XClient&) = delete;
    bool connected() const { return display_ != nullptr; }

    // The root window's children: the app's window (there is no other client on the server).
    std::vector<unsigned long> topLevelWindows() {
        unsigned long rootReturn = 0, parent = 0, *children = nullptr;
        unsigned int count = 0;
        std::vector<unsigned long> windows;
        if (tree_(display_, root_(display_), &rootReturn, &parent, &children, &count))
            windows.assign(children, children + count);
        if (children) free_(children);
        return windows;
    }
    // _NET_FRAME_EXTENTS (left, right, top, bottom), as a window manager sets it.
    void setFrameExtents(unsigned long window, const long (&extents)[4]) {
        const unsigned long atom = intern_(display_, "_NET_FRAME_EXTENTS", 0);
        change_(display_, window, atom, 6 /* XA_CARDINAL */, 32, 0 /* PropModeReplace */,
                reinterpret_cast<const unsigned char*>(extents), 4);
    }
    void destroy(unsigned long window) { destroy_(display_, window); }
    // An XClientMessageEvent: type, serial, send_event, display, window, message_type, format.
    void sendClientMessage(unsigned long window) {
        long event[24] = {33 /* ClientMessage */, 0, 1, 0, long(window), 0, 32};
        send_(display_, window, 0, 0, event);
    }
    // Waits for the server's answers (and its refusals) to everything sent.
    void sync() { sync_(display_, 0); }

  private:
    template <typename F>
    void load(F& fn, const char* name) {
        fn = reinterpret_cast<F>(dlsym(x11_, name));
    }
    void* x11_ = nullptr;
    void* display_ = nullptr;
    void* (*open_)(const char*) = nullptr;
    unsigned long (*root_)(void*) = nullptr;
    int (*tree_)(void*, unsigned long, unsigned long*, unsigned long*, unsigned long**,
                 unsigned int*) = nullptr;
    unsigned long (*intern_)(void*, const char*, int) = nullptr;
    int (*change_)(void*, unsigned long, unsigned long, unsigned long, int, int,
                   const unsigned char*, int) = nullptr;
    int (*destroy_)(void*, unsigned long) = nullptr;
    int (*send_)(void*, unsigned long, int, long, void*) = nullptr;
    int (*sync_)(void*, int) = nullptr;
    int (*free_)(void*) = nullptr;
    int (*close_)(void*) = nullptr;
};

// Points SDL at the test's own X server.
void useServer(const Xvfb& server) {
    setenv("DISPLAY", server.display().c_str(), 1);
    unsetenv("WAYLAND_DISPLAY");
    unsetenv("SDL_VIDEODRIVER");
}

// Starts the test's own X server with a screen ("WIDTHxHEIGHTxDEPTH") as `server` and points SDL
// at it; skips the test where Xvfb is not installed.
#define START_XVFB(server, screen)                                  \
    if (!xvfbInstalled()) GTEST_SKIP() << "Xvfb is not installed";  \
    Xvfb server(screen);                                            \
    ASSERT_FALSE(server.display().empty()) << "Xvfb did not start"; \
    useServer(server)

TEST(XvfbWindow, OpensAtOnePointSevenFiveOn1080pAndStaysOnTheDisplay) {
    START_XVFB(server, "1920x1080x24");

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
    START_XVFB(server, "1024x768x24");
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
    {
        XClient client(server.display());
        ASSERT_TRUE(client.connected());
        client.sendClientMessage(0x3fffff01ul);
        client.sync();
    }
    host.pumpOnce(0);
    EXPECT_TRUE(host.isOpen());
    EXPECT_EQ(xErrors.load(), 1) << "the refusal is logged";
}

// A window manager that tells its frame (title bar, borders) once the window is up: the window
// takes the scale at which it fits with the frame. On 1024 x 768, 1.25 (710 pixels high) fits
// alone, not under a 60-pixel title bar.
TEST(XvfbWindow, AFrameToldAfterTheWindowIsUpStillCounts) {
    START_XVFB(server, "1024x768x24");
    Window window(Rect(0, 0, 320, 568));
    window.makeKeyAndVisible();
    WindowHost host(window, 0);
    std::string error;
    ASSERT_TRUE(host.open(error)) << error;
    EXPECT_EQ(host.scale(), 1.25);

    // As a window manager sets it, on every top-level window (there is no other client).
    {
        XClient client(server.display());
        ASSERT_TRUE(client.connected());
        const auto windows = client.topLevelWindows();
        EXPECT_FALSE(windows.empty());
        for (unsigned long w : windows) client.setFrameExtents(w, {2, 2, 60, 2});
    }

    for (int i = 0; i < 100 && host.scale() != 1; ++i) host.pumpOnce(0.02);
    EXPECT_EQ(host.scale(), 1);
    EXPECT_EQ(host.pixelSize(), (Size{320, 568}));
}

// Another program destroys the app's window (as xdotool's windowclose does): the X server then
// refuses every drawing into it. The app does not go on invisibly (holding its data folder, so
// that a second start would bring nobody to the front): it ends as when the window is closed.
TEST(XvfbWindow, AWindowDestroyedByAnotherProgramEndsTheAppAsAClose) {
    START_XVFB(server, "1024x768x24");
    Window window(Rect(0, 0, 320, 568));
    window.makeKeyAndVisible();
    WindowHost host(window, 1);
    std::string error;
    ASSERT_TRUE(host.open(error)) << error;
    host.pumpOnce(0);
    ASSERT_FALSE(host.wasClosed());

    {
        XClient client(server.display());
        ASSERT_TRUE(client.connected());
        const auto windows = client.topLevelWindows();
        EXPECT_FALSE(windows.empty());
        for (unsigned long w : windows) client.destroy(w);
    }

    window.setNeedsLayout();
    for (int i = 0; i < 100 && !host.wasClosed(); ++i) {
        window.setNeedsDisplay();
        host.pumpOnce(0.02);
    }
    EXPECT_TRUE(host.wasClosed());
}

TEST(XvfbWindow, ARendererCanStillBeChosen) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    // The renderer loads the machine's GL driver (Mesa), which is not built for the sanitizers
    // and unloads with allocations of its own still held.
    GTEST_SKIP() << "the GL driver is not built for the sanitizers";
#endif
    START_XVFB(server, "1024x768x24");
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
