#pragma once
// A set of named text values that travels with an activation or a launch (the items a share
// hands back to the program through its own address).
#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "platform/core/Errors.h"

namespace platform::core {

class ValueSet {
public:
    using Map = std::map<std::string, std::string, std::less<>>;

    // True when the key was there already (its value is replaced).
    bool Insert(std::string key, std::string value) {
        auto [at, added] = values_.insert_or_assign(std::move(key), std::move(value));
        (void)at;
        return !added;
    }
    bool HasKey(std::string_view key) const { return values_.find(key) != values_.end(); }
    // Throws HResultError(E_InvalidArg) for a key that is not there.
    const std::string& Lookup(std::string_view key) const {
        const auto found = values_.find(key);
        if (found == values_.end()) throw HResultError(E_InvalidArg, "ValueSet: no value under \"" + std::string(key) + "\"");
        return found->second;
    }
    std::optional<std::string> TryLookup(std::string_view key) const {
        const auto found = values_.find(key);
        if (found == values_.end()) return std::nullopt;
        return found->second;
    }
    std::size_t Size() const noexcept { return values_.size(); }
    Map::const_iterator begin() const noexcept { return values_.begin(); }
    Map::const_iterator end() const noexcept { return values_.end(); }

    friend bool operator==(const ValueSet&, const ValueSet&) = default;

private:
    Map values_;
};

}  // namespace platform::core
