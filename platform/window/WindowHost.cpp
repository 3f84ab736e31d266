#include "platform/window/WindowHost.h"

#include <SDL2/SDL.h>
#include <cairo.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <string_view>

#include "platform/core/Clock.h"
#include "platform/core/RunLoop.h"
#include "platform/core/SharedLibrary.h"
#include "platform/graphics/GraphicsContext.h"
#include "platform/render/ViewRenderer.h"
#include "platform/services/LocalNotificationCenter.h"
#include "platform/ui/Animation.h"
#include "platform/ui/PhotoScan.h"
#include "platform/ui/Window.h"

namespace plat {
namespace {

constexpr double kFrameInterval = 1.0 / 30;
constexpr double kWheelZoomStep = 1.25;

// SDL2's functions, loaded the first time a window opens, so that headless runs and tests never
// load SDL2 and what it pulls in (X11, Wayland, sound).
#define TARVIO_SDL_FUNCTIONS(X)   \
    X(SDL_CreateRenderer)         \
    X(SDL_CreateTexture)          \
    X(SDL_CreateWindow)           \
    X(SDL_DestroyRenderer)        \
    X(SDL_DestroyTexture)         \
    X(SDL_DestroyWindow)          \
    X(SDL_GetClipboardText)       \
    X(SDL_GetDisplayUsableBounds) \
    X(SDL_GetWindowDisplayIndex)  \
    X(SDL_GetWindowSize)          \
    X(SDL_GetError)               \
    X(SDL_GetMouseState)          \
    X(SDL_InitSubSystem)          \
    X(SDL_PollEvent)              \
    X(SDL_PushEvent)              \
    X(SDL_QuitSubSystem)          \
    X(SDL_RaiseWindow)            \
    X(SDL_RegisterEvents)         \
    X(SDL_RenderClear)            \
    X(SDL_RenderCopy)             \
    X(SDL_RenderPresent)          \
    X(SDL_SetWindowSize)          \
    X(SDL_StartTextInput)         \
    X(SDL_UpdateTexture)          \
    X(SDL_WaitEventTimeout)       \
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

double wallNow() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace

double WindowHost::fittingScale(Size content, Size usable) {
    if (content.width <= 0 || content.height <= 0) return 1;
    for (double scale = kPreferredScale; scale > 1; --scale)
        if (content.width * scale <= usable.width && content.height * scale <= usable.height)
            return scale;
    return 1;
}

WindowHost::WindowHost(Window& window, double scale)
    : window_(window), scale_(scale > 0 ? std::min(scale, kMaxScale) : 0) {}

WindowHost::~WindowHost() {
    if (texture_) sdl().SDL_DestroyTexture_(static_cast<SDL_Texture*>(texture_));
    if (sdlRenderer_) sdl().SDL_DestroyRenderer_(static_cast<SDL_Renderer*>(sdlRenderer_));
    if (sdlWindow_) {
        LocalNotificationCenter::shared().setBringToFrontHandler({});
        sdl().SDL_DestroyWindow_(static_cast<SDL_Window*>(sdlWindow_));
        RunLoop::main().setWakeupHook({});
        sdl().SDL_QuitSubSystem_(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    }
}

bool WindowHost::open(std::string& error) {
    std::string why;
    if (!loadSdl(&why)) {
        error = "cannot start the display: " + why;
        return false;
    }
    if (sdl().SDL_InitSubSystem_(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        error = std::string("cannot start the display: ") + sdl().SDL_GetError_();
        return false;
    }
    if (scale_ <= 0) scale_ = fittingScale(window_.bounds().size, usableDisplaySize(0));
    Size size = window_.bounds().size;
    int w = int(std::lround(size.width * scale_)), h = int(std::lround(size.height * scale_));
    SDL_Window* win = sdl().SDL_CreateWindow_("Tarvio", SDL_WINDOWPOS_CENTERED,
                                              SDL_WINDOWPOS_CENTERED, w, h, SDL_WINDOW_SHOWN);
    if (!win) {
        error = std::string("cannot open a window: ") + sdl().SDL_GetError_();
        sdl().SDL_QuitSubSystem_(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return false;
    }
    SDL_Renderer* renderer = sdl().SDL_CreateRenderer_(win, -1, SDL_RENDERER_ACCELERATED);
    if (!renderer) renderer = sdl().SDL_CreateRenderer_(win, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer) {
        error = std::string("cannot draw into the window: ") + sdl().SDL_GetError_();
        sdl().SDL_DestroyWindow_(win);
        sdl().SDL_QuitSubSystem_(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return false;
    }
    sdlWindow_ = win;
    sdlRenderer_ = renderer;
    makeTexture();
    wakeEvent_ = sdl().SDL_RegisterEvents_(1);
    std::uint32_t type = wakeEvent_;
    // Work posted from other threads (network answers) wakes the event wait.
    RunLoop::main().setWakeupHook([type] {
        SDL_Event e{};
        e.type = type;
        sdl().SDL_PushEvent_(&e);
    });
    sdl().SDL_StartTextInput_();
    // A click on a reminder posted while the window was behind brings it (and the alert) up.
    LocalNotificationCenter::shared().setBringToFrontHandler(
        [win] { sdl().SDL_RaiseWindow_(win); });
    present();
    return true;
}

Size WindowHost::usableDisplaySize(int display) const {
    SDL_Rect usable{};
    if (sdl().SDL_GetDisplayUsableBounds_(display, &usable) != 0 || usable.w <= 0 || usable.h <= 0)
        return {};  // unknown: the content's own size (scale 1) is all that is assumed to fit
    return Size{double(usable.w), double(usable.h)};
}

void WindowHost::makeTexture() {
    if (texture_) sdl().SDL_DestroyTexture_(static_cast<SDL_Texture*>(texture_));
    Size size = window_.bounds().size;
    int w = int(std::lround(size.width * scale_)), h = int(std::lround(size.height * scale_));
    // Cairo's ARGB32 is native-endian 32-bit ARGB, which is SDL's ARGB8888.
    texture_ =
        sdl().SDL_CreateTexture_(static_cast<SDL_Renderer*>(sdlRenderer_), SDL_PIXELFORMAT_ARGB8888,
                                 SDL_TEXTUREACCESS_STREAMING, w, h);
}

void WindowHost::setScale(double scale) {
    scale = std::clamp(scale, 1.0, kMaxScale);
    if (scale == scale_ || !sdlWindow_) {
        scale_ = scale;
        return;
    }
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
    present();
}

void WindowHost::fitDisplay() {
    if (!sdlWindow_) return;
    int display = sdl().SDL_GetWindowDisplayIndex_(static_cast<SDL_Window*>(sdlWindow_));
    setScale(fittingScale(window_.bounds().size, usableDisplaySize(display < 0 ? 0 : display)));
}

Size WindowHost::pixelSize() const {
    if (!sdlWindow_) return {};
    int w = 0, h = 0;
    sdl().SDL_GetWindowSize_(static_cast<SDL_Window*>(sdlWindow_), &w, &h);
    return Size{double(w), double(h)};
}

void WindowHost::present() {
    if (!sdlWindow_) return;
    Canvas canvas(window_.bounds().size, scale_);
    canvas.clear(Color::black());
    view_renderer::drawWindow(canvas.context(), window_, true);
    auto* surface = static_cast<cairo_surface_t*>(canvas.nativeSurface());
    cairo_surface_flush(surface);
    sdl().SDL_UpdateTexture_(static_cast<SDL_Texture*>(texture_), nullptr,
                             cairo_image_surface_get_data(surface),
                             cairo_image_surface_get_stride(surface));
    auto* renderer = static_cast<SDL_Renderer*>(sdlRenderer_);
    sdl().SDL_RenderClear_(renderer);
    sdl().SDL_RenderCopy_(renderer, static_cast<SDL_Texture*>(texture_), nullptr, nullptr);
    sdl().SDL_RenderPresent_(renderer);
    drawnChange_ = window_.changeCount();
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
            // Each notch zooms a quarter in or out about the pointer (a map; others ignore it).
            const int notches =
                e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y;
            if (notches == 0) break;
            int x = 0, y = 0;
            sdl().SDL_GetMouseState_(&x, &y);
            window_.sendZoom(point(x, y), std::pow(kWheelZoomStep, notches));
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
                // Ctrl with +, - or 0: one whole step bigger, smaller, or back to what fits.
                case SDLK_EQUALS:
                case SDLK_PLUS:
                case SDLK_KP_PLUS:
                    if (ctrl) scaleShortcut([this] { setScale(std::floor(scale_) + 1); });
                    break;
                case SDLK_MINUS:
                case SDLK_KP_MINUS:
                    if (ctrl) scaleShortcut([this] { setScale(std::ceil(scale_) - 1); });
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
    loop.drain();
    bool changed = window_.changeCount() != drawnChange_;
    // Animations and timers due soon keep the picture moving at the frame rate.
    auto due = loop.nextTimerDue();
    bool soon = (due && (*due - Clock::now()) < 1.0) || !animation::running().empty();
    if (changed || (soon && wallNow() - lastDraw_ >= kFrameInterval)) present();

    double wait = std::clamp(maxWaitSeconds, 0.0, 1.0);
    if (due) wait = std::min(wait, std::max(0.0, *due - Clock::now()));
    if (soon) wait = std::min(wait, kFrameInterval);
    SDL_Event e;
    if (sdl().SDL_WaitEventTimeout_(&e, std::max(1, int(wait * 1000)))) {
        handleEvent(&e);
        while (sdl().SDL_PollEvent_(&e)) handleEvent(&e);
    }
    loop.drain();
    if (window_.changeCount() != drawnChange_) present();
}

int WindowHost::run() {
    auto& loop = RunLoop::main();
    while (!closed_ && !loop.quitRequested()) pumpOnce(1.0);
    return closed_ ? 0 : 0;
}

}  // namespace plat
