/*
 * Demangles with __cxa_demangle, falling back to the raw mangled name when status is nonzero. The
 * demangled buffer is freed in every case, and free does nothing on null.
 */
#include "platform/core/TypeName.h"

#include <cxxabi.h>

#include <cstdlib>

namespace plat {

std::string typeName(const std::type_info& type) {
    int status = 0;
    char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string name = (status == 0 && demangled) ? demangled : type.name();
    std::free(demangled);
    return name;
}

}  // namespace plat
