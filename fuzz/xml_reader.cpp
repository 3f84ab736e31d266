// XML answers through the XML reader (with and without namespace processing) and the object
// model base built from them.
#include <cstddef>
#include <cstdint>

#include "fuzz/FuzzInput.h"
#include "fuzz/FuzzModel.h"
#include "net/pipeline/MMXMLReader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    // The first byte picks the reader's flags; the rest is the document.
    const std::string xml = fuzz::text(data + 1, size - 1);
    auto reader = MMXMLReader::initWithData(xml);
    reader->setShouldProcessNamespaces(data[0] & 1);
    reader->setShouldReportNamespacePrefixes(data[0] & 2);
    if (auto value = reader->convertToDictionary()) {
        (void)value->dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    }
    fuzz::fillNodeModel(xml, true);
    return 0;
}
