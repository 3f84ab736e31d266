#include "platform/foundation/TextEncoding.h"

#include <unicode/ucnv.h>

#include <memory>
#include <vector>

namespace plat::text_encoding {
namespace {

struct CloseConverter {
    void operator()(UConverter* c) const { ucnv_close(c); }
};
using Converter = std::unique_ptr<UConverter, CloseConverter>;

// A converter that stops at anything it cannot convert, instead of substituting a character:
// a caller never gets a text quietly changed.
Converter open(const char* charset) {
    UErrorCode status = U_ZERO_ERROR;
    Converter c(ucnv_open(charset, &status));
    if (U_FAILURE(status)) return nullptr;
    ucnv_setToUCallBack(c.get(), UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
    ucnv_setFromUCallBack(c.get(), UCNV_FROM_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
    if (U_FAILURE(status)) return nullptr;
    return c;
}

std::optional<std::string> convert(const std::string& input, const char* from, const char* to) {
    Converter source = open(from);
    Converter target = open(to);
    if (!source || !target) return std::nullopt;
    if (input.empty()) return std::string();
    UErrorCode status = U_ZERO_ERROR;
    // Every input byte gives at most one UTF-16 unit, and every unit at most four output bytes.
    std::vector<UChar> units(input.size() + 1);
    const char* in = input.data();
    UChar* u = units.data();
    ucnv_toUnicode(source.get(), &u, units.data() + units.size(), &in, input.data() + input.size(),
                   nullptr, true, &status);
    if (U_FAILURE(status)) return std::nullopt;
    std::vector<char> out(static_cast<std::size_t>(u - units.data()) * 4 + 4);
    char* o = out.data();
    const UChar* uin = units.data();
    ucnv_fromUnicode(target.get(), &o, out.data() + out.size(), &uin, u, nullptr, true, &status);
    if (U_FAILURE(status)) return std::nullopt;
    return std::string(out.data(), o);
}

}  // namespace

std::optional<std::string> fromUTF8(const std::string& text, const std::string& charset) {
    return convert(text, "UTF-8", charset.c_str());
}

std::optional<std::string> toUTF8(const std::string& bytes, const std::string& charset) {
    return convert(bytes, charset.c_str(), "UTF-8");
}

}  // namespace plat::text_encoding
