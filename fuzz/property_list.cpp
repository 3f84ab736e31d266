// Property lists (the bundle's settings, adapter list and info values) as the platform reads
// them.
#include <cstddef>
#include <cstdint>

#include "fuzz/FuzzInput.h"
#include "platform/foundation/PropertyList.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string error;
    if (auto value = plat::parsePropertyList(fuzz::text(data, size), &error)) {
        (void)value->dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    }
    return 0;
}
