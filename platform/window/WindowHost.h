#pragma once
// Shows a Window in an SDL2 window on the desktop and runs the main run loop with it: the mouse
// is the finger (button down, drag, up become a touch sequence), the keyboard types into the
// first responder (text, Return, Backspace), the wheel zooms what is under the pointer when it
// zooms (the map: View::zoom) and else scrolls the scroll view under it (lists, pages, text
// views: Window::sendScroll), and an image file dropped on the window goes to the scanning
// screen on screen. The window's title is "Tarvio" and its icon the desktop entry's. The
// picture is redrawn when the window changed (Window::changeCount), and at about 30 frames a
// second while anything is animating or the run loop has timers due soon.
//
// Display: X11 or Wayland (whichever SDL finds first, X11 when both are there), or the driver
// SDL_VIDEODRIVER names. A display that cannot be opened is a failure (displayUnavailable()),
// never SDL's invisible off-screen window.
//
// Scale: steps of kScaleStep pixels per point from kMinScale to kMaxScale. The window opens at
// the scale it is given, or (scale 0) at the largest step whose window fits the display's usable
// area. Ctrl with +/= and - change it by one step and keep the whole window on the display (the
// scale stops at the largest that fits, the window moves back onto the display); Ctrl+0 goes
// back to what fits the display the window is on. The view tree is drawn at the scale itself
// (Cairo), so text and rules stay sharp at fractional scales.
//
// Presenting: the frame goes to the screen through SDL's accelerated renderer when the machine
// has a graphics driver for it, else straight into the window's own pixels (X11 shared memory):
// a renderer that would run on the processor (a software GL driver: tens of megabytes of code and
// a dozen threads) only to show one bitmap is not started.
#include <cstdint>
#include <string>

#include "platform/core/Geometry.h"

namespace plat {

class Window;

class WindowHost {
  public:
    static constexpr double kScaleStep = 0.25;
    static constexpr double kMinScale = 1;
    static constexpr double kMaxScale = 8;
    // The setting that chooses how frames are presented: "renderer", "surface" or "auto" (any
    // other value): for comparing the two.
    static constexpr const char* kPresenterSetting = "WindowPresenter";

    enum class Presenter {
        Automatic,  // the renderer when it runs on a graphics driver, else the window surface
        Renderer,   // SDL's renderer and a streaming texture
        Surface,    // the window's own pixels, SDL_UpdateWindowSurface
    };

    // The largest step from kMinScale to kMaxScale at which content fits the usable size;
    // kMinScale when none does (or the size is unknown).
    static double fittingScale(Size content, Size usable);

    // What the desktop's window manager adds around the window (title bar, borders), in pixels.
    struct Frame {
        int top = 0, left = 0, bottom = 0, right = 0;
    };
    struct Placement {
        double scale = kMinScale;
        Point origin;  // where the window's content goes on the desktop (its frame around it)
    };
    // Where a window of content at the scale goes on the usable area of a display, with the
    // frame counted: the scale as given, or (scale 0) the largest step at which the window and
    // its frame fit; the framed window centred on the area, and kept on it (a window larger
    // than the area keeps its title bar and top left on it).
    static Placement placement(Size content, Rect usable, Frame frame, double scale);
    // The origin moved as little as needed for the framed window of the size to lie on the area
    // (the far edges first, then the near ones).
    static Point keptOnArea(Point origin, Size size, Rect usable, Frame frame);
    // Whether scale is one of the steps from kMinScale to kMaxScale.
    static bool isScaleStep(double scale) {
        if (!(scale >= kMinScale && scale <= kMaxScale)) return false;
        const double steps = (scale - kMinScale) / kScaleStep;
        return steps == double(static_cast<long>(steps));
    }

    // scale: pixels per point of the desktop window (1 shows the phone at 320 x 568 pixels);
    // 0 picks the one that fits the display when the window opens.
    explicit WindowHost(Window& window, double scale = 1);
    ~WindowHost();
    WindowHost(const WindowHost&) = delete;
    WindowHost& operator=(const WindowHost&) = delete;

    // Before open(): how to present (default: the setting kPresenterSetting, else Automatic).
    void setPresenter(Presenter presenter) { presenter_ = presenter; }
    // After open(): Renderer or Surface, the one in use.
    Presenter presenter() const { return presenter_; }
    // Before open(): the SVG picture the window shows as its icon (the desktop entry's).
    void setIconFile(const std::string& path) { iconFile_ = path; }
    bool hasIcon() const { return iconSet_; }

    // Opens the desktop window; false with the reason when it cannot.
    bool open(std::string& error);
    // After a failed open(): true when it was the display that could not be opened (no X11 or
    // Wayland server where DISPLAY / WAYLAND_DISPLAY point), not the window on it.
    bool displayUnavailable() const { return displayUnavailable_; }
    // The name of SDL's video driver in use ("x11", "wayland"; empty when not open).
    std::string videoDriver() const;

    // Runs until the desktop window is closed or RunLoop::main().quit(); returns the quit code.
    int run();
    // One pass: handles pending events, runs due work, redraws when needed. Waits at most
    // maxWaitSeconds for something to happen.
    void pumpOnce(double maxWaitSeconds);
    bool isOpen() const { return sdlWindow_ != nullptr; }
    // The window was closed (by the user, or destroyed by another program): run() returns.
    bool wasClosed() const { return closed_; }
    // Restores the window when it is minimised and raises it above the others (a second start
    // of the app, a click on a reminder on the desktop).
    void bringToFront();
    // Pixels per point now (0 before open() when it was asked to fit the display).
    double scale() const { return scale_; }
    // Resizes the open window to the scale (kept within kMinScale to kMaxScale), moves it back
    // onto its display where it overhangs, and redraws.
    void setScale(double scale);
    // One step bigger, as far as the window still fits the display (Ctrl+=).
    void zoomIn();
    // One step smaller, down to kMinScale (Ctrl+-).
    void zoomOut();
    // Back to the scale that fits the display the window is on (Ctrl+0).
    void fitDisplay();
    // The window's size in pixels as the desktop has it (empty when not open).
    Size pixelSize() const;
    // The window's place and size on the desktop, in pixels, without its frame.
    Rect frameOnDesktop() const;
    // The usable area of the display the window is on (without panels and docks).
    Rect usableArea() const;
    // Frames drawn so far.
    long framesDrawn() const { return frames_; }

  private:
    void present();
    void makeTexture();
    Rect usableBounds(int display) const;
    int displayIndex() const;
    // The frame the desktop adds around the window (title bar, borders), when it says.
    Frame frameExtents() const;
    // Some window managers tell their frame only after the window is up: the first time it is
    // known, a window that has not been rescaled since takes its scale and place again with it.
    void placeWhenTheFrameIsKnown();
    // The scale that fits the window's display now, frame included.
    double scaleFittingDisplay() const;
    void keepOnDisplay();
    void applyScale(double scale);
    bool rendererWouldBeSoftware() const;
    void setIcon();
    void handleEvent(const void* sdlEvent);

    Window& window_;
    double scale_;
    Presenter presenter_;
    std::string iconFile_;
    bool iconSet_ = false;
    bool displayUnavailable_ = false;
    void* sdlWindow_ = nullptr;    // SDL_Window*
    void* sdlRenderer_ = nullptr;  // SDL_Renderer*
    void* texture_ = nullptr;      // SDL_Texture*
    std::uint32_t wakeEvent_ = 0;
    unsigned long long drawnChange_ = 0;
    double lastDraw_ = 0;
    bool mouseDown_ = false;
    Point lastTouch_;
    bool shortcutText_ = false;  // a Ctrl shortcut's character may follow as text: not typed
    bool closed_ = false;
    bool windowDestroyed_ = false;  // by another program: not to be destroyed again
    void* xDisplay_ = nullptr;      // SDL's X connection (X11 only)
    long frames_ = 0;
    long drawnMinute_ = 0;
    bool fitAtOpen_ = false;     // opened at the scale that fits the display
    bool frameAwaited_ = false;  // the frame was not known when the window was placed  // the
                                 // minute of the clock the status bar showed at the last frame
};

}  // namespace plat
