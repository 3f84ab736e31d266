#pragma once
// JSON-to-record mapping. A record class lists its properties once, in declared order, in
// mapFields(); the same list builds a record from a parsed JSON object and turns a record back
// into a dictionary. A property's name is its JSON key in both directions.
//
// Building follows fixed rules: a required key that is missing or null gives no record; an
// optional one leaves its property empty; keys no property names are ignored; an array of
// records is built element by element and one bad element fails the whole record; anything
// but a JSON object gives no record. Conversions between JSON kinds are listed in
// docs/records.md.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace plat {

class MappedRecord;
class RecordFields;

// Whether a property must be present (and not null) when a record is built from JSON.
enum class Presence { Required, Optional };

// What a read does with a required key that is missing or null: fail the record (building a
// record), or let it pass (checking only that every key present has the kind its property
// takes: the shape of an answer that says there is nothing, without the fields of a record).
enum class MissingKeys { Fail, Allowed };

// Base of every request and response record. Records are held by std::shared_ptr.
class MappedRecord {
  public:
    virtual ~MappedRecord() = default;

    // The record's class name ("ALDrugInfoDTO"), as the adapter list names it.
    virtual const char* className() const = 0;

    // Lists the properties in declared order. A subclass lists its base's properties first by
    // calling Base::mapFields(fields).
    virtual void mapFields(RecordFields& fields) = 0;

    // The record as a dictionary: one entry per property that has a value (text stays text, an
    // integer becomes a number, arrays of records become arrays of dictionaries). A property
    // without a value has no entry.
    nlohmann::json toDictionary() const;

    // Fills this record from a parsed JSON value. Returns false, with the reason in *error, when
    // the value does not map; the record is then in an unspecified state and must be dropped.
    bool fillFromDictionary(const nlohmann::json& dictionary, std::string* error = nullptr,
                            MissingKeys missing = MissingKeys::Fail);

    // A new record of class T built from a parsed JSON value, or nullptr (reason in *error).
    template <class T>
    static std::shared_ptr<T> fromDictionary(const nlohmann::json& dictionary,
                                             std::string* error = nullptr) {
        auto record = std::make_shared<T>();
        if (!record->fillFromDictionary(dictionary, error)) return nullptr;
        return record;
    }
};

// The visitor a record's mapFields() talks to. It reads properties from a JSON object or writes
// them into one.
class RecordFields {
  public:
    enum class Mode { Read, Write };

    // The longest text a property takes from JSON, in bytes. Nothing honest in an answer comes
    // near it (a drug's longest paragraph is a few kilobytes), and every text of a record may end
    // up laid out on screen or kept in the store: a 3 MB name once took 100 MB to lay out in a
    // label. A longer text fails the record, as a value of the wrong kind does.
    static constexpr std::size_t kMaxTextBytes = 64 * 1024;

    // Reads properties from a parsed JSON object.
    explicit RecordFields(const nlohmann::json& source, MissingKeys missing = MissingKeys::Fail)
        : mode_(Mode::Read), missing_(missing), in_(&source) {}
    // Writes properties into a JSON object.
    explicit RecordFields(nlohmann::json* target) : mode_(Mode::Write), out_(target) {}

    Mode mode() const { return mode_; }
    bool failed() const { return failed_; }
    const std::string& error() const { return error_; }

    void text(const char* name, std::optional<std::string>& field,
              Presence presence = Presence::Required);
    // Integer properties are always required when reading.
    void integer(const char* name, std::int64_t& field);
    // A plain array is kept as it came; one nested deeper than the limit of outside JSON
    // (json_input::kMaxDepth) fails the record.
    void plainArray(const char* name, std::optional<nlohmann::json>& field,
                    Presence presence = Presence::Required);

    template <class T>
    void records(const char* name, std::optional<std::vector<std::shared_ptr<T>>>& field,
                 Presence presence = Presence::Required) {
        if (failed_) return;
        if (mode_ == Mode::Write) {
            if (!field) return;
            nlohmann::json array = nlohmann::json::array();
            for (const auto& element : *field) {
                array.push_back(element ? element->toDictionary() : nlohmann::json());
            }
            (*out_)[name] = std::move(array);
            return;
        }
        const nlohmann::json* value = nullptr;
        if (!readArrayOf(name, presence, value)) return;
        if (!value) {
            field.reset();
            return;
        }
        std::vector<std::shared_ptr<T>> built;
        built.reserve(value->size());
        for (std::size_t i = 0; i < value->size(); ++i) {
            auto element = std::make_shared<T>();
            std::string why;
            if (!element->fillFromDictionary((*value)[i], &why, missing_)) {
                fail(std::string(name) + "[" + std::to_string(i) + "]: " + why);
                return;
            }
            built.push_back(std::move(element));
        }
        field = std::move(built);
    }

  private:
    // Looks the key up for reading. Returns false after failing; sets value to nullptr for an
    // absent or null optional key.
    bool lookUp(const char* name, Presence presence, const nlohmann::json*& value);
    bool readArrayOf(const char* name, Presence presence, const nlohmann::json*& value);
    void fail(std::string why);

    Mode mode_;
    MissingKeys missing_ = MissingKeys::Fail;
    const nlohmann::json* in_ = nullptr;
    nlohmann::json* out_ = nullptr;
    bool failed_ = false;
    std::string error_;
};

// Builds records by class name (the adapter list names the response class of each request).
// Classes are registered explicitly at start-up; see registerNetRecords() in net/.
class RecordRegistry {
  public:
    using Factory = std::function<std::shared_ptr<MappedRecord>()>;

    static RecordRegistry& shared();

    void registerClass(const std::string& className, Factory factory);
    template <class T>
    void registerClass(const std::string& className) {
        registerClass(className, [] { return std::make_shared<T>(); });
    }

    bool isRegistered(const std::string& className) const;

    // A new empty record of the class, or nullptr when the name is unknown.
    std::shared_ptr<MappedRecord> create(const std::string& className) const;

    // A record of the class built from a parsed JSON value, or nullptr with the reason in
    // *error (unknown class, or a value that does not map).
    // With MissingKeys::Allowed, required keys may be absent (the record is then incomplete and
    // only tells that the value has the class's shape).
    std::shared_ptr<MappedRecord> map(const std::string& className, const nlohmann::json& value,
                                      std::string* error = nullptr,
                                      MissingKeys missing = MissingKeys::Fail) const;

  private:
    mutable std::mutex mutex_;
    std::map<std::string, Factory> factories_;
};

// Parses JSON text with nulls kept, within the limits of outside JSON (readJsonInput). An integer
// too large for 64 bits is kept as the text of its digits (a double would lose them). Malformed
// text, invalid UTF-8 or text past the limits gives nothing, with the reason in *error; never
// throws.
std::optional<nlohmann::json> parseJson(const std::string& text, std::string* error = nullptr);

}  // namespace plat
