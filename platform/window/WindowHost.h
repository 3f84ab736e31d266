#pragma once
// Shows a Window in an SDL2 window on the desktop and runs the main run loop with it: the mouse
// is the finger (button down, drag, up become a touch sequence), the keyboard types into the
// first responder (text, Return, Backspace), and an image file dropped on the window goes to
// the scanning screen on screen. The window's title is "Tarvio". The picture is
// redrawn when the window changed (Window::changeCount), and at about 30 frames a second while
// anything is animating or the run loop has timers due soon.
#include <cstdint>
#include <string>

namespace plat {

class Window;

class WindowHost {
  public:
    // scale: pixels per point of the desktop window (1 shows the phone at 320 x 568 pixels).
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
    // Frames drawn so far.
    long framesDrawn() const { return frames_; }

  private:
    void present();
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
    bool closed_ = false;
    long frames_ = 0;
};

}  // namespace plat
