// Web pages (flow, recall and tip pages) as the web view reads them.
#include <cstddef>
#include <cstdint>

#include "fuzz/FuzzInput.h"
#include "platform/ui/WebViewDocument.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto doc = plat::WebViewDocument::parse(fuzz::text(data, size));
    (void)doc.plainText();
    return 0;
}
