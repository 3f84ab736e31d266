#include "platform/core/Assert.h"

#include <cstdio>
#include <cstdlib>

namespace plat {

void assertionFailed(const char* message, const char* condition, const char* file, int line) {
    // Straight to stderr, unbuffered: the process ends next, and the log may be what failed.
    std::fprintf(stderr, "assertion failed: %s (%s) at %s:%d\n", message, condition, file, line);
    std::fflush(stderr);
    std::abort();
}

}  // namespace plat
