#pragma once
// The X11 side of an SDL window, apart from WindowHost.cpp: SDL's window-manager header brings
// in Xlib's, whose macros (None, Bool, Status, ...) must not meet the platform's names.

namespace plat::x11 {

struct Handles {
    void* display = nullptr;  // SDL's connection to the X server (a Display*)
    unsigned long window = 0;
};

// The X connection and window id of the SDL window (an SDL_Window*); empty when it is not an
// X11 window.
Handles handlesOf(void* sdlWindow);

// Waits until the X server has answered every request sent on the connection, so the errors
// still on their way reach the error handler installed now.
void sync(void* display);

}  // namespace plat::x11
