#include "platform/core/TestStop.h"

#include <csignal>
#include <cstdlib>
#include <cstring>

namespace plat::test_stop {

void at(const char* moment) {
    // Read once: the variable is part of how the process was started.
    static const char* const wanted = std::getenv("TARVIO_TEST_STOP_AT");
    if (!wanted || !moment || std::strcmp(wanted, moment) != 0) return;
    std::raise(SIGKILL);
}

}  // namespace plat::test_stop
