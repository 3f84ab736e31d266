/*
 * Reaches SDL and Xlib only if they are already loaded (RTLD_NOLOAD), so nothing new is loaded.
 * handlesOf asks SDL for the window's window-manager info and fills the handles only for an X11
 * window. sync calls XSync and keeps pending events.
 */
#include "platform/window/X11WindowId.h"

#include <SDL2/SDL_syswm.h>
#include <dlfcn.h>

namespace plat::x11 {

Handles handlesOf(void* sdlWindow) {
    // SDL is opened at run time, never linked (WindowHost.cpp): the loaded library is asked.
    Handles handles;
    void* library = dlopen("libSDL2-2.0.so.0", RTLD_LAZY | RTLD_NOLOAD);
    if (!library || !sdlWindow) return handles;
    using GetInfo = SDL_bool (*)(SDL_Window*, SDL_SysWMinfo*);
    if (auto getInfo = reinterpret_cast<GetInfo>(dlsym(library, "SDL_GetWindowWMInfo"))) {
        SDL_SysWMinfo info{};
        // SDL reads this version to know which layout of the info struct to fill.
        SDL_VERSION(&info.version);
        if (getInfo(static_cast<SDL_Window*>(sdlWindow), &info) == SDL_TRUE &&
            info.subsystem == SDL_SYSWM_X11) {
            handles.display = info.info.x11.display;
            handles.window = static_cast<unsigned long>(info.info.x11.window);
        }
    }
    dlclose(library);
    return handles;
}

void sync(void* display) {
    void* library = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
    if (!library || !display) return;
    using Sync = int (*)(Display*, int);
    if (auto xsync = reinterpret_cast<Sync>(dlsym(library, "XSync")))
        xsync(static_cast<Display*>(display), 0);
    dlclose(library);
}

}  // namespace plat::x11
