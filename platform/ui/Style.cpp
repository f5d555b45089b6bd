#include "platform/ui/Style.h"

#include "platform/ui/Brush.h"

namespace platform::ui {

const DependencyProperty& SolidColorBrush::ColorProperty() {
    static const auto& p = DependencyProperty::Register("Color", "SolidColorBrush", ui::Color{});
    return p;
}

void Brush::AddUse() {
    if (++uses_ == 1) OnFirstUse();
}

void Brush::RemoveUse() {
    if (uses_ == 0) return;
    if (--uses_ == 0) OnLastUseEnded();
}

std::vector<Setter> Style::EffectiveSetters() const {
    std::vector<Setter> setters;
    std::vector<const Style*> chain;
    for (const Style* style = this; style && chain.size() < 64; style = style->BasedOn.get()) chain.push_back(style);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        setters.insert(setters.end(), (*it)->Setters.begin(), (*it)->Setters.end());
    return setters;
}

bool ResourceDictionary::Remove(std::string_view key) {
    const auto found = values_.find(key);
    if (found == values_.end()) return false;
    values_.erase(found);
    return true;
}

std::optional<Value> ResourceDictionary::Lookup(std::string_view key, std::string_view theme) const {
    if (const auto found = values_.find(key); found != values_.end()) return found->second;
    for (auto it = merged_.rbegin(); it != merged_.rend(); ++it)
        if (*it)
            if (auto value = (*it)->Lookup(key, theme)) return value;
    for (std::string_view name : {theme, std::string_view("Default")}) {
        if (const auto found = themes_.find(name); found != themes_.end() && found->second)
            if (auto value = found->second->Lookup(key, theme)) return value;
    }
    return std::nullopt;
}

}  // namespace platform::ui
