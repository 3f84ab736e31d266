/*
 * Loads libzbar and resolves every listed function once, on the first call; later calls reuse that
 * outcome, either the table or nullptr.
 */
#include "platform/services/ZBarLibrary.h"

#include "platform/core/SharedLibrary.h"

namespace plat {

const ZBarLibrary* ZBarLibrary::get(std::string* error) {
    static SharedLibrary library("libzbar.so.0");
    static ZBarLibrary table;
    static std::string why;
    static const bool loaded = [] {
        bool ok = true;
// The && skips resolving the remaining names once one has failed.
#define TARVIO_ZBAR_RESOLVE(name) ok = ok && resolveFunction(library, #name, &table.name, &why);
        TARVIO_ZBAR_FUNCTIONS(TARVIO_ZBAR_RESOLVE)
#undef TARVIO_ZBAR_RESOLVE
        return ok;
    }();
    if (!loaded && error) *error = why;
    return loaded ? &table : nullptr;
}

}  // namespace plat
