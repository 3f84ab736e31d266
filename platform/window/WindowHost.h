#pragma once
// Shows a Window in an SDL2 window on the desktop and runs the main run loop with it: the mouse
// is the finger (button down, drag, up become a touch sequence), the keyboard types into the
// first responder (text, Return, Backspace), the wheel zooms what is under the pointer (the
// map: View::zoom), and an image file dropped on the window goes to
// the scanning screen on screen. The window's title is "Tarvio". The picture is
// redrawn when the window changed (Window::changeCount), and at about 30 frames a second while
// anything is animating or the run loop has timers due soon.
//
// Scale: the window opens at the scale it is given, or (scale 0) at the one that fits the
// display: 2 pixels per point when the phone fits that way, else the largest whole scale that
// fits, at least 1. Ctrl with +/= and - change it by one whole step (1 to 8), Ctrl+0 goes back
// to what fits the display the window is on.
#include <cstdint>
#include <string>

#include "platform/core/Geometry.h"

namespace plat {

class Window;

class WindowHost {
  public:
    static constexpr double kPreferredScale = 2;
    static constexpr double kMaxScale = 8;

    // The scale for content on a display with this much usable room: kPreferredScale when it
    // fits, else the largest whole scale that fits, at least 1.
    static double fittingScale(Size content, Size usable);

    // scale: pixels per point of the desktop window (1 shows the phone at 320 x 568 pixels);
    // 0 picks the one that fits the display when the window opens.
    explicit WindowHost(Window& window, double scale = 1);
    ~WindowHost();
    WindowHost(const WindowHost&) = delete;
    WindowHost& operator=(const WindowHost&) = delete;

    // Opens the desktop window; false with the reason when there is no display.
    bool open(std::string& error);
    // Runs until the desktop window is closed or RunLoop::main().quit(); returns the quit code.
    int run();
    // One pass: handles pending events, runs due work, redraws when needed. Waits at most
    // maxWaitSeconds for something to happen.
    void pumpOnce(double maxWaitSeconds);
    bool isOpen() const { return sdlWindow_ != nullptr; }
    // Pixels per point now (0 before open() when it was asked to fit the display).
    double scale() const { return scale_; }
    // Resizes the open window to the scale (kept within 1 to kMaxScale) and redraws.
    void setScale(double scale);
    // Back to the scale that fits the display the window is on.
    void fitDisplay();
    // The window's size in pixels as the desktop has it (empty when not open).
    Size pixelSize() const;
    // Frames drawn so far.
    long framesDrawn() const { return frames_; }

  private:
    void present();
    void makeTexture();
    Size usableDisplaySize(int display) const;
    void handleEvent(const void* sdlEvent);

    Window& window_;
    double scale_;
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
    long frames_ = 0;
};

}  // namespace plat
