/*
 * Maps parsed JSON into MappedRecord subclasses and back through one visitor, RecordFields, which
 * each record's mapFields() drives in read or write mode. Reading looks each key up, converts it
 * by strict kind rules (text from strings or numbers, integers from numbers or strict decimal
 * strings, arrays kept as they are or built into nested records) and stops at the first failure,
 * whose message fillFromDictionary prefixes with the class name. RecordRegistry creates records by
 * class name under a mutex, and parseJson refuses text with a zero byte before handing it to
 * readJsonInput.
 */
#include "platform/net/JsonMapper.h"

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>

#include "platform/foundation/JsonInput.h"

namespace plat {
namespace {

using json = nlohmann::json;

// Kind names for error messages: signed and unsigned integers both read as "integer", a float as
// "number".
const char* kindName(const json& v) {
    switch (v.type()) {
        case json::value_t::null:
            return "null";
        case json::value_t::object:
            return "object";
        case json::value_t::array:
            return "array";
        case json::value_t::string:
            return "string";
        case json::value_t::boolean:
            return "boolean";
        case json::value_t::number_integer:
        case json::value_t::number_unsigned:
            return "integer";
        case json::value_t::number_float:
            return "number";
        default:
            return "value";
    }
}

// A float that holds a whole number small enough to be exact in a double.
bool wholeFloat(double d) {
    return std::isfinite(d) && d == std::trunc(d) && std::fabs(d) < 9.0e15;
}

// A JSON text as it is, or the decimal text of a JSON number, as a text property holds it. A
// boolean is neither: read as "1" it would pass for a name or a code the server never sent.
std::optional<std::string> textOf(const json& v) {
    switch (v.type()) {
        case json::value_t::string:
            return v.get<std::string>();
        case json::value_t::number_integer:
            return std::to_string(v.get<std::int64_t>());
        case json::value_t::number_unsigned:
            return std::to_string(v.get<std::uint64_t>());
        case json::value_t::number_float: {
            const double d = v.get<double>();
            // Infinity or NaN has no text a property could hold.
            if (!std::isfinite(d)) return std::nullopt;
            // Whole floats print without a fraction, so 42.0 becomes "42" and not the "42.000000"
            // that std::to_string(double) would give.
            if (wholeFloat(d)) return std::to_string(static_cast<std::int64_t>(d));
            return v.dump();  // shortest text that reads back as the same double
        }
        default:
            return std::nullopt;
    }
}

// Strict decimal integer text: an optional "-" and digits, nothing else, within 64 bits.
std::optional<std::int64_t> integerFromText(const std::string& s) {
    // Longer text cannot fit: the longest 64-bit value, "-9223372036854775808", is exactly 20
    // characters.
    if (s.empty() || s.size() > 20) return std::nullopt;
    std::size_t i = s[0] == '-' ? 1 : 0;
    // A lone "-" has no digits and is refused.
    if (i == s.size()) return std::nullopt;
    // Only digits after the sign, so "+5", " 5", "5.0" and "1e3" fail here before strtoll, which
    // would skip leading spaces or stop early.
    for (std::size_t j = i; j < s.size(); ++j) {
        if (s[j] < '0' || s[j] > '9') return std::nullopt;
    }
    errno = 0;
    char* end = nullptr;
    const long long n = std::strtoll(s.c_str(), &end, 10);
    // ERANGE catches 20-character texts such as "99999999999999999999" that pass the length check
    // but overflow; errno is cleared first because strtoll sets it only on error.
    if (errno == ERANGE || *end != '\0') return std::nullopt;
    return static_cast<std::int64_t>(n);
}

// An integer property takes a JSON number or strict decimal text; a boolean is no number.
std::optional<std::int64_t> integerOf(const json& v) {
    switch (v.type()) {
        case json::value_t::number_integer:
            return v.get<std::int64_t>();
        case json::value_t::number_unsigned: {
            const auto u = v.get<std::uint64_t>();
            // Unsigned values above 9223372036854775807 do not fit the field and fail rather than
            // wrap to a negative number.
            if (u > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
                return std::nullopt;
            }
            return static_cast<std::int64_t>(u);
        }
        case json::value_t::number_float: {
            const double d = v.get<double>();
            // 3.0 maps to 3; 3.5, NaN and infinity fail.
            if (!wholeFloat(d)) return std::nullopt;
            return static_cast<std::int64_t>(d);
        }
        case json::value_t::string:
            // Numbers sent as text, such as "42", are accepted; "42abc" is not.
            return integerFromText(v.get<std::string>());
        default:
            return std::nullopt;
    }
}

}  // namespace

// --- MappedRecord ---

nlohmann::json MappedRecord::toDictionary() const {
    json out = json::object();
    RecordFields writer(&out);
    // Write mode only reads the fields; mapFields() is non-const because reading binds them.
    const_cast<MappedRecord*>(this)->mapFields(writer);
    return out;
}

bool MappedRecord::fillFromDictionary(const nlohmann::json& dictionary, std::string* error,
                                      MissingKeys missing) {
    // Arrays, strings and null are refused before the visitor runs, since its lookups assume an
    // object.
    if (!dictionary.is_object()) {
        if (error) {
            *error =
                std::string(className()) + ": expected a dictionary, got " + kindName(dictionary);
        }
        return false;
    }
    // One visitor for the whole record: after its first failure every later field call returns at
    // once, so the error names the first bad key.
    RecordFields reader(dictionary, missing);
    mapFields(reader);
    if (reader.failed()) {
        if (error) *error = std::string(className()) + ": " + reader.error();
        return false;
    }
    return true;
}

// --- RecordFields ---

void RecordFields::fail(std::string why) {
    // Keeps the first reason; a later failure does not replace it.
    if (failed_) return;
    failed_ = true;
    error_ = std::move(why);
}

bool RecordFields::lookUp(const char* name, Presence presence, const nlohmann::json*& value) {
    value = nullptr;
    auto it = in_->find(name);
    // Missing and null are treated alike; an optional key, or any key under MissingKeys::Allowed,
    // returns true with value left nullptr.
    if (it == in_->end() || it->is_null()) {
        if (presence == Presence::Required && missing_ == MissingKeys::Fail) {
            fail(std::string("required key \"") + name + "\" is " +
                 (it == in_->end() ? "missing" : "null"));
            return false;
        }
        return true;
    }
    // Points into the source object, so the reader depends on that dictionary staying alive while
    // mapFields runs.
    value = &*it;
    return true;
}

bool RecordFields::readArrayOf(const char* name, Presence presence, const nlohmann::json*& value) {
    if (!lookUp(name, presence, value)) return false;
    // A nullptr value (absent or null and allowed) passes; only a present non-array fails, so
    // "tags": "a,b" gives "expects an array, got string".
    if (value && !value->is_array()) {
        fail(std::string("key \"") + name + "\" expects an array, got " + kindName(*value));
        return false;
    }
    return true;
}

void RecordFields::text(const char* name, std::optional<std::string>& field, Presence presence) {
    if (failed_) return;
    if (mode_ == Mode::Write) {
        // An empty optional writes no key, so absent properties stay absent in the dictionary
        // instead of becoming null.
        if (field) (*out_)[name] = *field;
        return;
    }
    const json* value = nullptr;
    if (!lookUp(name, presence, value)) return;
    if (!value) {
        // Clears any earlier value so an absent or null key leaves the property empty, not stale.
        field.reset();
        return;
    }
    auto text = textOf(*value);
    if (!text) {
        fail(std::string("key \"") + name + "\" expects text, got " + kindName(*value));
        return;
    }
    // The check runs on the converted text: a string of 65,536 bytes passes and one of 65,537
    // fails.
    if (text->size() > kMaxTextBytes) {
        fail(std::string("key \"") + name + "\" holds " + std::to_string(text->size()) +
             " bytes of text, more than " + std::to_string(kMaxTextBytes));
        return;
    }
    field = std::move(*text);
}

void RecordFields::integer(const char* name, std::int64_t& field) {
    if (failed_) return;
    if (mode_ == Mode::Write) {
        (*out_)[name] = field;
        return;
    }
    const json* value = nullptr;
    if (!lookUp(name, Presence::Required, value)) return;
    // Reached only under MissingKeys::Allowed, since integers are read as Required; the field
    // keeps whatever value it had.
    if (!value) return;  // absent, where missing keys are allowed
    auto n = integerOf(*value);
    if (!n) {
        fail(std::string("key \"") + name + "\" expects an integer, got " + kindName(*value) +
             (value->is_string() ? " \"" + value->get<std::string>() + "\"" : ""));
        return;
    }
    field = *n;
}

void RecordFields::plainArray(const char* name, std::optional<nlohmann::json>& field,
                              Presence presence) {
    if (failed_) return;
    if (mode_ == Mode::Write) {
        if (field) (*out_)[name] = *field;
        return;
    }
    const json* value = nullptr;
    if (!readArrayOf(name, presence, value)) return;
    if (!value) {
        field.reset();
        return;
    }
    // The array is kept as a copy, and copying recurses per level: a value nested past the
    // limit of outside JSON is refused rather than copied.
    if (jsonDepth(*value, json_input::kMaxDepth) > json_input::kMaxDepth) {
        fail(std::string("key \"") + name + "\" nests deeper than " +
             std::to_string(json_input::kMaxDepth) + " levels");
        return;
    }
    field = *value;
}

// --- RecordRegistry ---

RecordRegistry& RecordRegistry::shared() {
    // A function-local static, built once on first call; C++11 makes that first construction
    // thread-safe.
    static RecordRegistry registry;
    return registry;
}

void RecordRegistry::registerClass(const std::string& className, Factory factory) {
    std::lock_guard<std::mutex> lock(mutex_);
    // Registering a name again replaces its earlier factory.
    factories_[className] = std::move(factory);
}

bool RecordRegistry::isRegistered(const std::string& className) const {
    std::lock_guard<std::mutex> lock(mutex_);
    return factories_.count(className) > 0;
}

std::shared_ptr<MappedRecord> RecordRegistry::create(const std::string& className) const {
    Factory factory;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        auto it = factories_.find(className);
        if (it == factories_.end()) return nullptr;
        // The factory is copied and the lock released before it runs, so a factory that itself
        // calls into the registry does not block on this non-recursive mutex.
        factory = it->second;
    }
    // An empty std::function stored under a name gives nullptr rather than throwing
    // bad_function_call.
    return factory ? factory() : nullptr;
}

std::shared_ptr<MappedRecord> RecordRegistry::map(const std::string& className,
                                                  const nlohmann::json& value, std::string* error,
                                                  MissingKeys missing) const {
    auto record = create(className);
    if (!record) {
        if (error) *error = "no record class named \"" + className + "\"";
        return nullptr;
    }
    // fillFromDictionary has already written *error; the half-filled record is dropped.
    if (!record->fillFromDictionary(value, error, missing)) return nullptr;
    return record;
}

// --- parsing ---

std::optional<nlohmann::json> parseJson(const std::string& text, std::string* error) {
    // The parser takes a zero byte for the end of the input and would quietly drop what follows.
    if (text.find('\0') != std::string::npos) {
        if (error) *error = "JSON text contains a zero byte";
        return std::nullopt;
    }
    return readJsonInput(text, error, JsonLimits{}, LongIntegers::AsDigits);
}

}  // namespace plat
