#pragma once
// A conjunction of equalities on attributes ("drugName == %@ AND makeDate == %@"). An absent
// value equals an absent value; texts and dates compare exactly. The empty predicate matches
// every object.
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/data/StoreValue.h"

namespace plat {

class Predicate {
  public:
    Predicate() = default;
    static Predicate equals(std::string key, AttributeValue value) {
        Predicate p;
        return p.andEquals(std::move(key), std::move(value));
    }
    Predicate& andEquals(std::string key, AttributeValue value) {
        terms_.emplace_back(std::move(key), std::move(value));
        return *this;
    }
    const std::vector<std::pair<std::string, AttributeValue>>& terms() const { return terms_; }

  private:
    std::vector<std::pair<std::string, AttributeValue>> terms_;
};

// An optional text or date as an attribute value (absent when empty).
inline AttributeValue attributeValue(const std::optional<std::string>& text) {
    return text ? AttributeValue(*text) : AttributeValue();
}
inline AttributeValue attributeValue(const std::optional<Date>& date) {
    return date ? AttributeValue(*date) : AttributeValue();
}

}  // namespace plat
