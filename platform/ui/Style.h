#pragma once
// Styles and resource dictionaries.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/DependencyObject.h"

namespace platform::ui {

struct Setter {
    const DependencyProperty* Property = nullptr;
    ui::Value Value;
};

class Style {
public:
    Style() = default;
    explicit Style(std::string targetType) : TargetType(std::move(targetType)) {}
    std::string TargetType;
    std::vector<Setter> Setters;
    std::shared_ptr<Style> BasedOn;
    // The setters in force, BasedOn's first (later setters of one property win).
    std::vector<Setter> EffectiveSetters() const;
};

// Keys to values, with merged dictionaries and per-theme dictionaries ("Light", "Dark", "Default").
class ResourceDictionary {
public:
    void Insert(std::string key, Value value) { values_[std::move(key)] = std::move(value); }
    bool HasKey(std::string_view key) const { return Lookup(key).has_value(); }
    bool Remove(std::string_view key);
    // This dictionary's own value, else the merged dictionaries' (last merged first), else the theme's.
    std::optional<Value> Lookup(std::string_view key, std::string_view theme = "Default") const;
    std::vector<std::shared_ptr<ResourceDictionary>>& MergedDictionaries() { return merged_; }
    std::map<std::string, std::shared_ptr<ResourceDictionary>, std::less<>>& ThemeDictionaries() { return themes_; }
    std::size_t Size() const noexcept { return values_.size(); }

private:
    std::map<std::string, Value, std::less<>> values_;
    std::vector<std::shared_ptr<ResourceDictionary>> merged_;
    std::map<std::string, std::shared_ptr<ResourceDictionary>, std::less<>> themes_;
};

}  // namespace platform::ui
