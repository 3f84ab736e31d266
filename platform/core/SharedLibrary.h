#pragma once
// A shared library opened the first time it is needed (dlopen), for the pieces of the platform
// that only some runs use: the desktop window (SDL2) and the camera and earlier scanner (zbar).
// Linking them would load them, and everything they pull in (X11, Wayland, sound, video4linux),
// into every run, headless ones and tests included.
//
// Opening happens once, safely from any thread; a library that cannot be opened stays closed
// and says why. The library is never closed again (its code may still be on some stack).
#include <mutex>
#include <string>

namespace plat {

class SharedLibrary {
  public:
    // soname: the versioned file name the dynamic loader looks up ("libSDL2-2.0.so.0").
    explicit SharedLibrary(std::string soname) : soname_(std::move(soname)) {}
    SharedLibrary(const SharedLibrary&) = delete;
    SharedLibrary& operator=(const SharedLibrary&) = delete;

    // Opens the library on first use; false with the reason.
    bool load(std::string* error = nullptr);
    // The address of a function or variable of the opened library; nullptr with the reason.
    void* symbol(const char* name, std::string* error = nullptr);

    const std::string& soname() const { return soname_; }

  private:
    std::string soname_;
    std::once_flag once_;
    void* handle_ = nullptr;
    std::string error_;
};

// Fills a table of function pointers from the library: `resolve(name, &pointer)` for each
// entry. Used through the X-macro tables of WindowHost and the zbar readers.
template <class T>
bool resolveFunction(SharedLibrary& library, const char* name, T* pointer, std::string* error) {
    *pointer = reinterpret_cast<T>(library.symbol(name, error));
    return *pointer != nullptr;
}

}  // namespace plat
