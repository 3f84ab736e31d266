// WindowHost: the app's view tree in a real desktop window (SDL2, loaded when the first window
// opens), on the main thread: SDL events become touches, text and keys; the tree is drawn with
// Cairo and shown whenever it changed or something moves.
//
// [SECTION] Map of this file (the icon: WindowIcon.cpp)
//   SDL loading ....... Sdl (the function table), sdlLibrary, loadSdl, sdl: headless runs and
//                       tests never load SDL2
//   The display ....... hasRenderNode / xServerOffersDirectRendering (a software GL renderer
//                       avoided), videoDriver, open (window, renderer or surface, icon)
//   Scale and place ... fittingScale, usableBounds / usableArea / frameExtents,
//                       scaleFittingDisplay, makeTexture, setScale / applyScale, keepOnDisplay,
//                       zoomIn / zoomOut / fitDisplay, pixelSize, frameOnDesktop
//   Drawing ........... present: view_renderer::drawWindow into a Cairo image, then the window's
//                       surface or texture
//   Events ............ handleEvent: mouse -> Window::sendTouch, wheel -> scroll or map zoom,
//                       text and keys -> sendText / sendKey (Ctrl+V pastes, Ctrl with +, -, 0
//                       zooms), a dropped file -> the scanning view, focus -> desktop reminders
//   The loop .......... pumpOnce, run
//
// [SECTION] Call flow
//   main.cpp (the window mode) -> open -> run
//   run: until the window closes or the run loop is told to quit -> pumpOnce
//     -> RunLoop::main().drain (posted work: answers, saves, timers)
//     -> present when the window's changeCount moved, or at the frame rate while a timer is
//        due within a second or an animation runs
//     -> SDL_WaitEventTimeout (another thread's post wakes it through the run loop's hook)
//        -> handleEvent for it and every queued event
//     -> drain again, present if the events changed anything
//   a click: SDL_MOUSEBUTTONDOWN / UP -> Window::sendTouch(Began / Ended) at the point / scale
//     -> the window's hit-test -> the control's target (platform/ui/Window.cpp)
//
#include "platform/window/WindowHost.h"

#include <SDL2/SDL.h>
#include <cairo.h>
#include <dlfcn.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string_view>

#include "platform/core/Clock.h"
#include "platform/core/Log.h"
#include "platform/core/RunLoop.h"
#include "platform/core/SharedLibrary.h"
#include "platform/core/StringFormat.h"
#include "platform/foundation/Settings.h"
#include "platform/graphics/GraphicsContext.h"
#include "platform/render/ViewRenderer.h"
#include "platform/services/LocalNotificationCenter.h"
#include "platform/ui/Animation.h"
#include "platform/ui/PhotoScan.h"
#include "platform/ui/Window.h"
#include "platform/window/WindowIcon.h"
#include "platform/window/X11WindowId.h"

namespace plat {
namespace {

constexpr double kFrameInterval = 1.0 / 30;
constexpr double kWheelZoomStep = 1.25;
// Points the content moves per notch of the wheel: about three lines of a list.
constexpr double kWheelScrollStep = 40;
// The icon's size in pixels: desktops scale it down for title bars and task lists.
constexpr int kIconPixels = 128;

// SDL2's functions, loaded the first time a window opens, so that headless runs and tests never
// load SDL2 and what it pulls in (X11, Wayland, sound).
#define TARVIO_SDL_FUNCTIONS(X)           \
    X(SDL_ConvertPixels)                  \
    X(SDL_CreateRGBSurfaceWithFormatFrom) \
    X(SDL_CreateRenderer)                 \
    X(SDL_CreateTexture)                  \
    X(SDL_CreateWindow)                   \
    X(SDL_DestroyRenderer)                \
    X(SDL_DestroyTexture)                 \
    X(SDL_DestroyWindow)                  \
    X(SDL_FreeSurface)                    \
    X(SDL_GetClipboardText)               \
    X(SDL_GetCurrentVideoDriver)          \
    X(SDL_GetDisplayUsableBounds)         \
    X(SDL_GetError)                       \
    X(SDL_GetMouseState)                  \
    X(SDL_GetNumVideoDisplays)            \
    X(SDL_GetWindowBordersSize)           \
    X(SDL_GetWindowDisplayIndex)          \
    X(SDL_GetWindowFlags)                 \
    X(SDL_GetWindowPosition)              \
    X(SDL_GetWindowSize)                  \
    X(SDL_GetWindowSurface)               \
    X(SDL_InitSubSystem)                  \
    X(SDL_PollEvent)                      \
    X(SDL_PushEvent)                      \
    X(SDL_QuitSubSystem)                  \
    X(SDL_RaiseWindow)                    \
    X(SDL_RegisterEvents)                 \
    X(SDL_RenderClear)                    \
    X(SDL_RenderCopy)                     \
    X(SDL_RenderPresent)                  \
    X(SDL_RestoreWindow)                  \
    X(SDL_SetHint)                        \
    X(SDL_SetWindowIcon)                  \
    X(SDL_SetWindowPosition)              \
    X(SDL_SetWindowSize)                  \
    X(SDL_StartTextInput)                 \
    X(SDL_UpdateTexture)                  \
    X(SDL_UpdateWindowSurface)            \
    X(SDL_WaitEventTimeout)               \
    X(SDL_free)

struct Sdl {
#define TARVIO_SDL_MEMBER(name) decltype(&::name) name##_ = nullptr;
    TARVIO_SDL_FUNCTIONS(TARVIO_SDL_MEMBER)
#undef TARVIO_SDL_MEMBER
};

SharedLibrary& sdlLibrary() {
    static SharedLibrary library("libSDL2-2.0.so.0");
    return library;
}

// The loaded table, or nullptr with the reason. Every function is looked up once.
const Sdl* loadSdl(std::string* error) {
    static Sdl table;
    static std::string why;
    static const bool loaded = [] {
        bool ok = true;
#define TARVIO_SDL_RESOLVE(name) \
    ok = ok && resolveFunction(sdlLibrary(), #name, &table.name##_, &why);
        TARVIO_SDL_FUNCTIONS(TARVIO_SDL_RESOLVE)
#undef TARVIO_SDL_RESOLVE
        return ok;
    }();
    if (!loaded && error) *error = why;
    return loaded ? &table : nullptr;
}

// The table of an open window host: open() has loaded it.
const Sdl& sdl() {
    return *loadSdl(nullptr);
}

bool hasFrame(const WindowHost::Frame& f) {
    return f.top || f.left || f.bottom || f.right;
}

// The minute a clock time falls in (time zones are whole minutes from UTC).
long minuteOf(double seconds) {
    return long(std::floor(seconds / 60));
}

double wallNow() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

bool envSet(const char* name) {
    const char* v = std::getenv(name);
    return v && *v;
}

// The display the user's session names, for messages: DISPLAY, else WAYLAND_DISPLAY.
std::string sessionDisplay() {
    if (envSet("DISPLAY")) return std::getenv("DISPLAY");
    if (envSet("WAYLAND_DISPLAY")) return std::string("wayland:") + std::getenv("WAYLAND_DISPLAY");
    return "(none)";
}

// Whether the machine has a graphics driver's render node that a GL driver could use.
bool hasRenderNode() {
    std::error_code ec;
    for (auto it = std::filesystem::directory_iterator("/dev/dri", ec);
         !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
        if (it->path().filename().string().rfind("renderD", 0) == 0) return true;
    }
    return false;
}

// Whether the X server offers direct rendering (DRI3 or DRI2): without it (Xvfb, a remote
// server) GL runs on the processor. Asks through the libX11 that SDL already loaded, on a
// connection of its own; true when it cannot tell.
bool xServerOffersDirectRendering() {
    void* x11 = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
    if (!x11) return true;
    using OpenDisplay = void* (*)(const char*);
    using CloseDisplay = int (*)(void*);
    using QueryExtension = int (*)(void*, const char*, int*, int*, int*);
    auto open = reinterpret_cast<OpenDisplay>(dlsym(x11, "XOpenDisplay"));
    auto close = reinterpret_cast<CloseDisplay>(dlsym(x11, "XCloseDisplay"));
    auto query = reinterpret_cast<QueryExtension>(dlsym(x11, "XQueryExtension"));
    bool direct = true;
    if (open && close && query) {
        if (void* display = open(nullptr)) {
            int opcode = 0, event = 0, error = 0;
            direct = query(display, "DRI3", &opcode, &event, &error) ||
                     query(display, "DRI2", &opcode, &event, &error);
            close(display);
        }
    }
    dlclose(x11);
    return direct;
}

// The start of Xlib's XErrorEvent (X11/Xlib.h), as far as it is read here.
struct XErrorEventStart {
    int type;
    void* display;
    unsigned long resourceid;
    unsigned long serial;
    unsigned char error_code;
    unsigned char request_code;
    unsigned char minor_code;
};

// The X window of the open window host (0: none), and whether the X server said it is no
// longer there: another program destroyed it (xkill's kin, a window manager gone wrong).
std::atomic<unsigned long> watchedXWindow{0};
std::atomic<bool> xWindowGone{false};

// Whether a wake-up event is already on its way to the event wait. One is enough however much
// work other threads post: an event per post would fill SDL's queue (65,535 events) under a burst
// of answers, and the user's clicks and keys that came next would be dropped.
std::atomic<bool> wakePending{false};

// Xlib's own handler ends the process (exit 1) at any protocol error, with the record store
// still open. An error about one request (a window that went away while an event was on its
// way to it) is no reason to end the app: it is logged and the app goes on. The app's own window
// gone (BadWindow or BadDrawable on it) ends the app as closing it does (WindowHost::pumpOnce).
int logXError(void*, XErrorEventStart* error) {
    if (!error) return 0;
    constexpr unsigned char kBadWindow = 3, kBadDrawable = 9;
    const unsigned long own = watchedXWindow.load();
    if (own != 0 && error->resourceid == own &&
        (error->error_code == kBadWindow || error->error_code == kBadDrawable))
        xWindowGone = true;
    log::error(
        strformat("window: the X server refused a request (error %d, request %d.%d, "
                  "resource 0x%lx); going on",
                  int(error->error_code), int(error->request_code), int(error->minor_code),
                  error->resourceid));
    return 0;
}

// Sets the above as Xlib's error handler, through the libX11 that SDL loaded.
void keepXErrorsFromEndingTheApp() {
    void* x11 = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
    if (!x11) return;
    using Handler = int (*)(void*, XErrorEventStart*);
    using SetErrorHandler = Handler (*)(Handler);
    if (auto set = reinterpret_cast<SetErrorHandler>(dlsym(x11, "XSetErrorHandler")))
        set(&logXError);
    dlclose(x11);
}

WindowHost::Presenter presenterFromSettings() {
    const std::string v = Settings::shared().value(WindowHost::kPresenterSetting);
    if (v == "renderer") return WindowHost::Presenter::Renderer;
    if (v == "surface") return WindowHost::Presenter::Surface;
    return WindowHost::Presenter::Automatic;
}

}  // namespace

double WindowHost::fittingScale(Size content, Size usable) {
    if (content.width <= 0 || content.height <= 0) return kMinScale;
    // Counted in whole steps so that no rounding of 0.25s creeps in.
    const int steps = int(std::lround((kMaxScale - kMinScale) / kScaleStep));
    for (int i = steps; i > 0; --i) {
        const double scale = kMinScale + i * kScaleStep;
        if (content.width * scale <= usable.width && content.height * scale <= usable.height)
            return scale;
    }
    return kMinScale;
}

Point WindowHost::keptOnArea(Point origin, Size size, Rect usable, Frame frame) {
    const int w = int(std::lround(size.width)), h = int(std::lround(size.height));
    // The far edges first, then the near ones: a window larger than the display keeps its title
    // bar (and the top left) on it.
    int x = std::min(int(origin.x), int(usable.maxX()) - w - frame.right);
    int y = std::min(int(origin.y), int(usable.maxY()) - h - frame.bottom);
    x = std::max(x, int(usable.x()) + frame.left);
    y = std::max(y, int(usable.y()) + frame.top);
    return Point{double(x), double(y)};
}

WindowHost::Placement WindowHost::placement(Size content, Rect usable, Frame frame, double scale) {
    Placement p;
    const Size room{usable.width() - frame.left - frame.right,
                    usable.height() - frame.top - frame.bottom};
    p.scale = scale > 0 ? std::clamp(scale, kMinScale, kMaxScale) : fittingScale(content, room);
    const Size size{std::round(content.width * p.scale), std::round(content.height * p.scale)};
    const Size outer{size.width + frame.left + frame.right, size.height + frame.top + frame.bottom};
    const Point centred{usable.x() + frame.left + std::floor((usable.width() - outer.width) / 2),
                        usable.y() + frame.top + std::floor((usable.height() - outer.height) / 2)};
    p.origin = keptOnArea(centred, size, usable, frame);
    return p;
}

WindowHost::WindowHost(Window& window, double scale)
    : window_(window),
      scale_(scale > 0 ? std::clamp(scale, kMinScale, kMaxScale) : 0),
      presenter_(presenterFromSettings()) {}

WindowHost::~WindowHost() {
    if (sdlWindow_) {
        // Nothing may send the window an event once it is gone (an X error would end the app):
        // the wake-up hook goes first. It runs under the run loop's lock, so once it is removed
        // no other thread is inside it any more.
        RunLoop::main().setWakeupHook({});
        LocalNotificationCenter::shared().setBringToFrontHandler({});
    }
    if (texture_) sdl().SDL_DestroyTexture_(static_cast<SDL_Texture*>(texture_));
    if (sdlRenderer_) sdl().SDL_DestroyRenderer_(static_cast<SDL_Renderer*>(sdlRenderer_));
    if (!sdlWindow_) return;
    auto* win = static_cast<SDL_Window*>(sdlWindow_);
    watchedXWindow = 0;
    if (windowDestroyed_) {
        // Another program destroyed the window. SDL hides a window before destroying it and
        // waits for the server to say it is hidden: the server said so when the window went,
        // but SDL may not have read it yet. What is on its way is read first; a window SDL still
        // takes for shown is left to the end of the process rather than waited on for ever.
        x11::sync(xDisplay_);
        SDL_Event e;
        while (sdl().SDL_PollEvent_(&e)) {
        }
        if (sdl().SDL_GetWindowFlags_(win) & SDL_WINDOW_SHOWN) return;
    }
    sdl().SDL_DestroyWindow_(win);
    // SDL puts Xlib's own handler back (which ends the process) before it closes the connection:
    // a refusal still on its way is taken in now, while the app's handler logs it.
    x11::sync(xDisplay_);
    sdl().SDL_QuitSubSystem_(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

std::string WindowHost::videoDriver() const {
    if (!sdlWindow_) return {};
    const char* name = sdl().SDL_GetCurrentVideoDriver_();
    return name ? name : "";
}

bool WindowHost::open(std::string& error) {
    displayUnavailable_ = false;
    std::string why;
    if (!loadSdl(&why)) {
        error = "cannot start the display: " + why;
        return false;
    }
    // Unless the user chose a driver, only a real desktop will do: SDL's last resort, an
    // off-screen window nobody sees, would leave the app running invisibly for ever.
    const bool driverChosen = envSet("SDL_VIDEODRIVER");
    if (!driverChosen) sdl().SDL_SetHint_(SDL_HINT_VIDEODRIVER, "x11,wayland");
    // The window's own pixels are written straight to the X server (shared memory), never
    // through a renderer SDL would make for them.
    sdl().SDL_SetHint_(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (sdl().SDL_InitSubSystem_(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        displayUnavailable_ = true;
        error = "cannot open display " + sessionDisplay() + ": " + sdl().SDL_GetError_();
        return false;
    }
    const char* driver = sdl().SDL_GetCurrentVideoDriver_();
    const std::string_view name = driver ? driver : "";
    if (!driverChosen && name != "x11" && name != "wayland") {
        displayUnavailable_ = true;
        error = "cannot open display " + sessionDisplay() + " (SDL offered only \"" +
                std::string(name) + "\")";
        sdl().SDL_QuitSubSystem_(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return false;
    }
    if (name == "x11") keepXErrorsFromEndingTheApp();
    // The window manager's frame is known once the window is there: the window opens at what
    // fits without it, then takes its scale and place with it.
    const bool fit = scale_ <= 0;
    if (fit) scale_ = fittingScale(window_.bounds().size, usableBounds(0).size);
    Size size = window_.bounds().size;
    int w = int(std::lround(size.width * scale_)), h = int(std::lround(size.height * scale_));
    SDL_Window* win = sdl().SDL_CreateWindow_("Tarvio", SDL_WINDOWPOS_CENTERED,
                                              SDL_WINDOWPOS_CENTERED, w, h, SDL_WINDOW_SHOWN);
    if (!win) {
        error = std::string("cannot open a window: ") + sdl().SDL_GetError_();
        sdl().SDL_QuitSubSystem_(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return false;
    }
    sdlWindow_ = win;
    if (name == "x11") {
        const x11::Handles handles = x11::handlesOf(win);
        xDisplay_ = handles.display;
        xWindowGone = false;
        watchedXWindow = handles.window;
    }
    if (const Rect usable = usableArea(); !usable.isEmpty()) {
        const Placement place =
            placement(window_.bounds().size, usable, frameExtents(), fit ? 0 : scale_);
        if (place.scale != scale_) {
            scale_ = place.scale;
            sdl().SDL_SetWindowSize_(win, int(std::lround(size.width * scale_)),
                                     int(std::lround(size.height * scale_)));
        }
        sdl().SDL_SetWindowPosition_(win, int(place.origin.x), int(place.origin.y));
    }
    fitAtOpen_ = fit;
    frameAwaited_ = !hasFrame(frameExtents());
    if (presenter_ == Presenter::Automatic)
        presenter_ = rendererWouldBeSoftware() ? Presenter::Surface : Presenter::Renderer;
    if (presenter_ == Presenter::Surface && !sdl().SDL_GetWindowSurface_(win)) {
        // Wayland has no pixels of its own for a window in SDL2: a renderer it is.
        log::info(std::string("window: no window surface (") + sdl().SDL_GetError_() +
                  "); presenting through a renderer");
        presenter_ = Presenter::Renderer;
    }
    if (presenter_ == Presenter::Renderer) {
        SDL_Renderer* renderer = sdl().SDL_CreateRenderer_(win, -1, SDL_RENDERER_ACCELERATED);
        if (!renderer) renderer = sdl().SDL_CreateRenderer_(win, -1, SDL_RENDERER_SOFTWARE);
        if (!renderer) {
            error = std::string("cannot draw into the window: ") + sdl().SDL_GetError_();
            watchedXWindow = 0;
            sdl().SDL_DestroyWindow_(win);
            sdlWindow_ = nullptr;
            sdl().SDL_QuitSubSystem_(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
            return false;
        }
        sdlRenderer_ = renderer;
        makeTexture();
    }
    setIcon();
    wakeEvent_ = sdl().SDL_RegisterEvents_(1);
    std::uint32_t type = wakeEvent_;
    // Work posted from other threads (network answers) wakes the event wait, with one event
    // however many posts come before the loop takes them (pumpOnce clears the mark first).
    wakePending = false;
    RunLoop::main().setWakeupHook([type] {
        if (wakePending.exchange(true)) return;
        SDL_Event e{};
        e.type = type;
        if (sdl().SDL_PushEvent_(&e) != 1) wakePending = false;
    });
    sdl().SDL_StartTextInput_();
    // A click on a reminder posted while the window was behind brings it (and the alert) up.
    LocalNotificationCenter::shared().setBringToFrontHandler([this] { bringToFront(); });
    present();
    return true;
}

void WindowHost::bringToFront() {
    auto* win = static_cast<SDL_Window*>(sdlWindow_);
    if (!win) return;
    if (sdl().SDL_GetWindowFlags_(win) & SDL_WINDOW_MINIMIZED) sdl().SDL_RestoreWindow_(win);
    sdl().SDL_RaiseWindow_(win);
}

bool WindowHost::rendererWouldBeSoftware() const {
    const std::string driver = videoDriver();
    // Only X11 (and SDL's test drivers) give a window pixels of its own to write into.
    if (driver == "wayland") return false;
    if (driver != "x11") return true;
    const char* forced = std::getenv("LIBGL_ALWAYS_SOFTWARE");
    if (forced && *forced && std::string_view(forced) != "0") return true;
    if (!hasRenderNode()) return true;
    return !xServerOffersDirectRendering();
}

void WindowHost::setIcon() {
    if (iconFile_.empty()) return;
    std::string why;
    auto pixels = renderIcon(iconFile_, kIconPixels, &why);
    if (pixels.empty()) {
        log::info("window: no icon: " + why);
        return;
    }
    SDL_Surface* icon = sdl().SDL_CreateRGBSurfaceWithFormatFrom_(
        pixels.data(), kIconPixels, kIconPixels, 32, kIconPixels * 4, SDL_PIXELFORMAT_ARGB8888);
    if (!icon) return;
    sdl().SDL_SetWindowIcon_(static_cast<SDL_Window*>(sdlWindow_), icon);
    sdl().SDL_FreeSurface_(icon);
    iconSet_ = true;
}

Rect WindowHost::usableBounds(int display) const {
    SDL_Rect usable{};
    if (sdl().SDL_GetDisplayUsableBounds_(display, &usable) != 0 || usable.w <= 0 || usable.h <= 0)
        return {};  // unknown: the content's own size (scale 1) is all that is assumed to fit
    return Rect(usable.x, usable.y, usable.w, usable.h);
}

int WindowHost::displayIndex() const {
    if (!sdlWindow_) return 0;
    int display = sdl().SDL_GetWindowDisplayIndex_(static_cast<SDL_Window*>(sdlWindow_));
    return display < 0 ? 0 : display;
}

Rect WindowHost::usableArea() const {
    return sdlWindow_ ? usableBounds(displayIndex()) : Rect();
}

WindowHost::Frame WindowHost::frameExtents() const {
    Frame f;
    if (sdl().SDL_GetWindowBordersSize_(static_cast<SDL_Window*>(sdlWindow_), &f.top, &f.left,
                                        &f.bottom, &f.right) != 0)
        f = Frame{};
    return f;
}

double WindowHost::scaleFittingDisplay() const {
    return placement(window_.bounds().size, usableArea(), frameExtents(), 0).scale;
}

void WindowHost::makeTexture() {
    if (!sdlRenderer_) return;
    if (texture_) sdl().SDL_DestroyTexture_(static_cast<SDL_Texture*>(texture_));
    Size size = window_.bounds().size;
    int w = int(std::lround(size.width * scale_)), h = int(std::lround(size.height * scale_));
    // Cairo's ARGB32 is native-endian 32-bit ARGB, which is SDL's ARGB8888.
    texture_ =
        sdl().SDL_CreateTexture_(static_cast<SDL_Renderer*>(sdlRenderer_), SDL_PIXELFORMAT_ARGB8888,
                                 SDL_TEXTUREACCESS_STREAMING, w, h);
}

void WindowHost::setScale(double scale) {
    applyScale(std::clamp(scale, kMinScale, kMaxScale));
}

void WindowHost::applyScale(double scale) {
    if (!sdlWindow_) {
        scale_ = scale;
        return;
    }
    if (scale != scale_) {
        // A finger held down would lift somewhere else in the new pixels: lift it where it was.
        if (mouseDown_) {
            mouseDown_ = false;
            window_.sendTouch(TouchPhase::Cancelled, lastTouch_);
        }
        scale_ = scale;
        Size size = window_.bounds().size;
        sdl().SDL_SetWindowSize_(static_cast<SDL_Window*>(sdlWindow_),
                                 int(std::lround(size.width * scale_)),
                                 int(std::lround(size.height * scale_)));
        makeTexture();
    }
    keepOnDisplay();
    present();
}

void WindowHost::keepOnDisplay() {
    auto* win = static_cast<SDL_Window*>(sdlWindow_);
    const Rect usable = usableArea();
    if (usable.isEmpty()) return;
    int x = 0, y = 0;
    sdl().SDL_GetWindowPosition_(win, &x, &y);
    const Size content = window_.bounds().size;
    const Point kept =
        keptOnArea(Point{double(x), double(y)},
                   Size{std::round(content.width * scale_), std::round(content.height * scale_)},
                   usable, frameExtents());
    if (int(kept.x) != x || int(kept.y) != y)
        sdl().SDL_SetWindowPosition_(win, int(kept.x), int(kept.y));
}

void WindowHost::placeWhenTheFrameIsKnown() {
    if (!frameAwaited_ || !sdlWindow_) return;
    const Frame frame = frameExtents();
    if (!hasFrame(frame)) return;
    frameAwaited_ = false;
    const Rect usable = usableArea();
    if (usable.isEmpty()) return;
    const Placement place =
        placement(window_.bounds().size, usable, frame, fitAtOpen_ ? 0 : scale_);
    if (place.scale != scale_) applyScale(place.scale);
    sdl().SDL_SetWindowPosition_(static_cast<SDL_Window*>(sdlWindow_), int(place.origin.x),
                                 int(place.origin.y));
}

void WindowHost::zoomIn() {
    frameAwaited_ = false;
    const double next = std::floor(scale_ / kScaleStep + 1e-9) * kScaleStep + kScaleStep;
    // Never past what fits the display, nor smaller than now (a scale given bigger stays).
    const double limit = std::max(scaleFittingDisplay(), scale_);
    setScale(std::min(next, limit));
}

void WindowHost::zoomOut() {
    frameAwaited_ = false;
    setScale(std::ceil(scale_ / kScaleStep - 1e-9) * kScaleStep - kScaleStep);
}

void WindowHost::fitDisplay() {
    if (!sdlWindow_) return;
    frameAwaited_ = false;
    setScale(scaleFittingDisplay());
}

Size WindowHost::pixelSize() const {
    if (!sdlWindow_) return {};
    int w = 0, h = 0;
    sdl().SDL_GetWindowSize_(static_cast<SDL_Window*>(sdlWindow_), &w, &h);
    return Size{double(w), double(h)};
}

Rect WindowHost::frameOnDesktop() const {
    if (!sdlWindow_) return {};
    int x = 0, y = 0;
    sdl().SDL_GetWindowPosition_(static_cast<SDL_Window*>(sdlWindow_), &x, &y);
    return Rect(Point{double(x), double(y)}, pixelSize());
}

void WindowHost::present() {
    if (!sdlWindow_) return;
    Canvas canvas(window_.bounds().size, scale_);
    canvas.clear(Color::black());
    view_renderer::drawWindow(canvas.context(), window_, true);
    auto* surface = static_cast<cairo_surface_t*>(canvas.nativeSurface());
    cairo_surface_flush(surface);
    const unsigned char* pixels = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    if (presenter_ == Presenter::Surface) {
        auto* win = static_cast<SDL_Window*>(sdlWindow_);
        SDL_Surface* target = sdl().SDL_GetWindowSurface_(win);
        if (target) {
            // The window's pixels may still have the old size right after a resize: what
            // overlaps is copied, the next frame has it all.
            const int w = std::min(target->w, cairo_image_surface_get_width(surface));
            const int h = std::min(target->h, cairo_image_surface_get_height(surface));
            sdl().SDL_ConvertPixels_(w, h, SDL_PIXELFORMAT_ARGB8888, pixels, stride,
                                     target->format->format, target->pixels, target->pitch);
            sdl().SDL_UpdateWindowSurface_(win);
        }
    } else {
        sdl().SDL_UpdateTexture_(static_cast<SDL_Texture*>(texture_), nullptr, pixels, stride);
        auto* renderer = static_cast<SDL_Renderer*>(sdlRenderer_);
        sdl().SDL_RenderClear_(renderer);
        sdl().SDL_RenderCopy_(renderer, static_cast<SDL_Texture*>(texture_), nullptr, nullptr);
        sdl().SDL_RenderPresent_(renderer);
    }
    drawnChange_ = window_.changeCount();
    drawnMinute_ = minuteOf(Clock::now());
    lastDraw_ = wallNow();
    ++frames_;
}

void WindowHost::handleEvent(const void* raw) {
    const SDL_Event& e = *static_cast<const SDL_Event*>(raw);
    auto point = [this](int x, int y) { return lastTouch_ = Point{x / scale_, y / scale_}; };
    const bool ctrl = e.type == SDL_KEYDOWN && (e.key.keysym.mod & KMOD_CTRL);
    auto scaleShortcut = [this](auto change) {
        shortcutText_ = true;
        change();
    };
    switch (e.type) {
        case SDL_QUIT:
            closed_ = true;
            break;
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.button == SDL_BUTTON_LEFT && !mouseDown_) {
                mouseDown_ = true;
                window_.sendTouch(TouchPhase::Began, point(e.button.x, e.button.y));
            }
            break;
        case SDL_MOUSEMOTION:
            if (mouseDown_) window_.sendTouch(TouchPhase::Moved, point(e.motion.x, e.motion.y));
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.button == SDL_BUTTON_LEFT && mouseDown_) {
                mouseDown_ = false;
                window_.sendTouch(TouchPhase::Ended, point(e.button.x, e.button.y));
            }
            break;
        case SDL_WINDOWEVENT:
            // Leaving the window with the button held lifts the finger where it left.
            if (e.window.event == SDL_WINDOWEVENT_LEAVE && mouseDown_) {
                mouseDown_ = false;
                int x = 0, y = 0;
                sdl().SDL_GetMouseState_(&x, &y);
                window_.sendTouch(TouchPhase::Cancelled, point(x, y));
            }
            if (e.window.event == SDL_WINDOWEVENT_EXPOSED) drawnChange_ = 0;
            // While the window is not the active one, reminders are also posted on the desktop.
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED ||
                e.window.event == SDL_WINDOWEVENT_FOCUS_LOST)
                LocalNotificationCenter::shared().setAppInFront(e.window.event ==
                                                                SDL_WINDOWEVENT_FOCUS_GAINED);
            break;
        case SDL_DROPFILE:
            // A photo dropped on the window goes to the scanning view on screen, if any.
            if (e.drop.file) {
                scanPhotoOnScreen(e.drop.file);
                sdl().SDL_free_(e.drop.file);
            }
            break;
        case SDL_MOUSEWHEEL: {
            // Over the map each notch zooms a quarter in or out about the pointer; anywhere else
            // it scrolls the list, page or text under the pointer, as a finger's drag would.
            const bool flipped = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED;
            const int notchesY = flipped ? -e.wheel.y : e.wheel.y;
            const int notchesX = flipped ? -e.wheel.x : e.wheel.x;
            if (notchesY == 0 && notchesX == 0) break;
            // Where the pointer is, in the window (not lastTouch_: the finger is not moved).
            const Point at{e.wheel.mouseX / scale_, e.wheel.mouseY / scale_};
            if (notchesY != 0 && window_.sendZoom(at, std::pow(kWheelZoomStep, notchesY))) break;
            // Turning the wheel away from oneself (y > 0) shows what is above.
            window_.sendScroll(at,
                               Point{notchesX * kWheelScrollStep, -notchesY * kWheelScrollStep});
            break;
        }
        case SDL_TEXTINPUT:
            // Some desktops still send the character of a Ctrl shortcut as text: not typing.
            if (!(shortcutText_ &&
                  std::string_view("=+-0").find(e.text.text) != std::string_view::npos &&
                  std::strlen(e.text.text) == 1))
                window_.sendText(e.text.text);
            shortcutText_ = false;
            break;
        case SDL_KEYDOWN:
            shortcutText_ = false;
            switch (e.key.keysym.sym) {
                case SDLK_RETURN:
                case SDLK_KP_ENTER:
                    window_.sendKey(Key::Return);
                    break;
                case SDLK_BACKSPACE:
                    window_.sendKey(Key::Backspace);
                    break;
                case SDLK_v:
                    // Ctrl+V pastes the clipboard as one edit, as a paste on the phone does.
                    if (e.key.keysym.mod & KMOD_CTRL) {
                        if (char* text = sdl().SDL_GetClipboardText_()) {
                            if (*text) window_.sendText(text);
                            sdl().SDL_free_(text);
                        }
                    }
                    break;
                // Ctrl with +, - or 0: one step bigger, smaller, or back to what fits.
                case SDLK_EQUALS:
                case SDLK_PLUS:
                case SDLK_KP_PLUS:
                    if (ctrl) scaleShortcut([this] { zoomIn(); });
                    break;
                case SDLK_MINUS:
                case SDLK_KP_MINUS:
                    if (ctrl) scaleShortcut([this] { zoomOut(); });
                    break;
                case SDLK_0:
                case SDLK_KP_0:
                    if (ctrl) scaleShortcut([this] { fitDisplay(); });
                    break;
                case SDLK_DELETE:
                    window_.sendKey(Key::Delete);
                    break;
                case SDLK_TAB:
                    window_.sendKey(Key::Tab);
                    break;
                case SDLK_ESCAPE:
                    window_.sendKey(Key::Escape);
                    break;
                case SDLK_LEFT:
                    window_.sendKey(Key::Left);
                    break;
                case SDLK_RIGHT:
                    window_.sendKey(Key::Right);
                    break;
                case SDLK_UP:
                    window_.sendKey(Key::Up);
                    break;
                case SDLK_DOWN:
                    window_.sendKey(Key::Down);
                    break;
                case SDLK_HOME:
                    window_.sendKey(Key::Home);
                    break;
                case SDLK_END:
                    window_.sendKey(Key::End);
                    break;
                default:
                    break;
            }
            break;
        default:
            break;
    }
}

void WindowHost::pumpOnce(double maxWaitSeconds) {
    auto& loop = RunLoop::main();
    // The mark goes before the work is taken: what is posted after it wakes the wait again.
    wakePending = false;
    loop.drain();
    // The status bar's clock shows the minute: a new one is a new picture.
    const double now = Clock::now();
    const double nextMinute = (std::floor(now / 60) + 1) * 60;
    bool changed = window_.changeCount() != drawnChange_ || minuteOf(now) != drawnMinute_;
    // Animations and timers due soon keep the picture moving at the frame rate.
    auto due = loop.nextTimerDue();
    bool soon = (due && (*due - now) < 1.0) || !animation::running().empty();
    if (changed || (soon && wallNow() - lastDraw_ >= kFrameInterval)) present();

    double wait = std::min(std::clamp(maxWaitSeconds, 0.0, 1.0), nextMinute - now);
    if (due) wait = std::min(wait, std::max(0.0, *due - Clock::now()));
    if (soon) wait = std::min(wait, kFrameInterval);
    SDL_Event e;
    if (sdl().SDL_WaitEventTimeout_(&e, std::max(1, int(wait * 1000)))) {
        handleEvent(&e);
        while (sdl().SDL_PollEvent_(&e)) handleEvent(&e);
    }
    if (xWindowGone.exchange(false)) {
        // Nothing can be shown any more, and a second start would bring an app nobody sees
        // to the front: the app ends as when its window is closed (store closed, status 0).
        log::error("window: the window was destroyed by another program; the app ends");
        windowDestroyed_ = true;
        closed_ = true;
        return;
    }
    placeWhenTheFrameIsKnown();
    wakePending = false;
    loop.drain();
    if (window_.changeCount() != drawnChange_ || minuteOf(Clock::now()) != drawnMinute_) present();
}

int WindowHost::run() {
    auto& loop = RunLoop::main();
    while (!closed_ && !loop.quitRequested()) pumpOnce(1.0);
    return closed_ ? 0 : 0;
}

}  // namespace plat
