#include "platform/core/SharedLibrary.h"

#include <dlfcn.h>

namespace plat {

bool SharedLibrary::load(std::string* error) {
    std::call_once(once_, [this] {
        // Local: the library's names stay out of the way of everything loaded later.
        handle_ = ::dlopen(soname_.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!handle_) {
            const char* why = ::dlerror();
            error_ = why ? why : "cannot open " + soname_;
        }
    });
    if (!handle_ && error) *error = error_;
    return handle_ != nullptr;
}

void* SharedLibrary::symbol(const char* name, std::string* error) {
    if (!load(error)) return nullptr;
    void* address = ::dlsym(handle_, name);
    if (!address && error) *error = soname_ + " has no " + name;
    return address;
}

}  // namespace plat
