// Driver scripts as the headless runner reads them.
#include <cstddef>
#include <cstdint>

#include "fuzz/FuzzInput.h"
#include "platform/driver/ScriptParser.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<plat::ScriptStep> steps;
    std::string error;
    const bool ok = plat::script_parser::parse(fuzz::text(data, size), steps, error);
    if (!ok && error.empty()) __builtin_trap();  // a refusal always says why
    return 0;
}
