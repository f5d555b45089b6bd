/*
 * Keeps each object's property values in layers and reports changes of the effective value only.
 * Every write or clear takes the effective value before and after, so a change hidden by a higher
 * layer stays silent. Reads go through the object's own layers, then, for inheriting properties,
 * those of its ancestors, then the default. Property definitions sit in one mutex-guarded registry
 * and are never removed, which lets their addresses serve as keys; the values in an object have no
 * lock.
 */
#include "platform/ui/DependencyObject.h"

#include <map>
#include <mutex>

namespace platform::ui {

namespace {
struct Registry {
    std::mutex mutex;
    // Held by pointer so that a property's address stays the same; objects use it as the key of
    // their values, and the list below points to the same properties.
    std::map<std::string, std::unique_ptr<DependencyProperty>, std::less<>> byName;  // "Owner.Name"
    std::vector<const DependencyProperty*> inheriting;
};
Registry& TheRegistry() {
    // Never deleted, so property references stay valid while static objects are destroyed at exit.
    static Registry* registry = new Registry();
    return *registry;
}
}  // namespace

const DependencyProperty& DependencyProperty::Add(std::string name, std::string ownerType, Value defaultValue,
                                                  std::type_index type, Equals equals, PropertyChangedCallback changed,
                                                  bool attached, bool inherits) {
    auto property = std::unique_ptr<DependencyProperty>(new DependencyProperty());
    property->name_ = std::move(name);
    property->ownerType_ = std::move(ownerType);
    property->default_ = std::move(defaultValue);
    property->type_ = type;
    property->equals_ = equals;
    property->changed_ = std::move(changed);
    property->attached_ = attached;
    property->inherits_ = inherits;
    // Built before the property is moved into the map, as both parts are read from it. "Control"
    // and "FontSize" give "Control.FontSize".
    const std::string key = property->ownerType_ + "." + property->name_;
    auto& registry = TheRegistry();
    std::lock_guard lock(registry.mutex);
    auto [it, inserted] = registry.byName.emplace(key, std::move(property));
    // The first registration stays in the map and remains usable.
    if (!inserted) throw core::HResultError(core::E_InvalidArg, "property " + key + " is registered twice");
    if (it->second->inherits_) registry.inheriting.push_back(it->second.get());
    return *it->second;
}

// Finds only what Add has already stored. A property registered by its accessor's first call is
// unknown here until that call.
const DependencyProperty* DependencyProperty::Find(std::string_view ownerType, std::string_view name) {
    std::string key;
    key.append(ownerType).append(".").append(name);
    auto& registry = TheRegistry();
    std::lock_guard lock(registry.mutex);
    const auto found = registry.byName.find(key);
    return found == registry.byName.end() ? nullptr : found->second.get();
}

std::vector<const DependencyProperty*> DependencyProperty::InheritingProperties() {
    auto& registry = TheRegistry();
    std::lock_guard lock(registry.mutex);
    // Returns a copy made under the lock, so callers can walk it and run callbacks without holding
    // the mutex.
    return registry.inheriting;
}

bool DependencyProperty::ValuesEqual(const Value& a, const Value& b) const {
    if (equals_) return equals_(a, b);
    // Values without equality (shared objects) never compare equal unless both are empty.
    return !a.has_value() && !b.has_value();
}

DependencyObject::DependencyObject() : dispatcher_(core::CoreDispatcher::Current()) {}

DependencyObject::~DependencyObject() = default;

// Points into the slot of this object or an ancestor, so the result must be copied before that
// layer changes. Null means the default applies.
const Value* DependencyObject::Effective(const DependencyProperty& property) const {
    if (const auto found = values_.find(&property); found != values_.end()) {
        // The index is the ValueLayer number, so the enum's order is the precedence. With a style
        // value of 14 in layer 2 and a local value of 20 in layer 1, the loop finds 20 first.
        for (int layer = 0; layer < 3; ++layer)
            if (found->second.set[layer]) return &found->second.layers[layer];
    }
    if (property.Inherits()) {
        // The nearest ancestor with any layer set wins. Ancestors without a value are passed over,
        // and their default does not count.
        for (const DependencyObject* parent = InheritanceParent(); parent; parent = parent->InheritanceParent()) {
            if (const auto found = parent->values_.find(&property); found != parent->values_.end()) {
                for (int layer = 0; layer < 3; ++layer)
                    if (found->second.set[layer]) return &found->second.layers[layer];
            }
        }
    }
    return nullptr;
}

Value DependencyObject::GetValue(const DependencyProperty& property) const {
    if (const Value* value = Effective(property)) return *value;
    return property.DefaultValue();
}

Value DependencyObject::ReadLocalValue(const DependencyProperty& property) const {
    const auto found = values_.find(&property);
    // An unset local value and one set to an empty Value both read as empty here; HasLocalValue
    // tells them apart.
    if (found == values_.end() || !found->second.set[static_cast<int>(ValueLayer::Local)]) return {};
    return found->second.layers[static_cast<int>(ValueLayer::Local)];
}

bool DependencyObject::HasLocalValue(const DependencyProperty& property) const {
    const auto found = values_.find(&property);
    return found != values_.end() && found->second.set[static_cast<int>(ValueLayer::Local)];
}

void DependencyObject::SetLayerValue(const DependencyProperty& property, ValueLayer layer, Value value) {
    // A copy, because the write below may replace the very value it was read from.
    const Value before = GetValue(property);
    Slot& slot = values_[&property];
    slot.layers[static_cast<int>(layer)] = std::move(value);
    // The flag marks the layer as set, not the content: an empty Value set locally still hides the
    // style's value.
    slot.set[static_cast<int>(layer)] = true;
    RaiseChangeIfDifferent(property, before);
}

void DependencyObject::ClearLayerValue(const DependencyProperty& property, ValueLayer layer) {
    const auto found = values_.find(&property);
    if (found == values_.end() || !found->second.set[static_cast<int>(layer)]) return;
    const Value before = GetValue(property);
    found->second.layers[static_cast<int>(layer)].reset();
    found->second.set[static_cast<int>(layer)] = false;
    RaiseChangeIfDifferent(property, before);
}

void DependencyObject::RaiseChangeIfDifferent(const DependencyProperty& property, const Value& before) {
    const Value after = GetValue(property);
    // With a local 20 in place, a style value going from 14 to 16 gives 20 before and after, and
    // nobody is told.
    if (property.ValuesEqual(before, after)) return;
    // The property's own callback runs first, then the class, then outside listeners, and last the
    // subtree. Both values are copies, so a callback may set properties again without altering
    // what the later steps receive.
    if (property.Changed()) property.Changed()(*this, before, after);
    OnPropertyChanged(property, before, after);
    PropertyChanged.Raise(*this, property);
    if (property.Inherits()) NotifyInheritedChanged(property);
}

std::vector<std::pair<const DependencyProperty*, Value>> DependencyObject::InheritedValues() const {
    std::vector<std::pair<const DependencyProperty*, Value>> values;
    // Has to be taken before the object moves in the tree and handed to RaiseInheritedChanges
    // afterwards. A local value hides the inherited one, so a move cannot change it.
    for (const auto* property : DependencyProperty::InheritingProperties())
        if (!HasLocalValue(*property)) values.emplace_back(property, GetValue(*property));
    return values;
}

void DependencyObject::RaiseInheritedChanges(const std::vector<std::pair<const DependencyProperty*, Value>>& before) {
    // Compares the old value with what the new position yields. For types without equality, such
    // as DataContext, this notifies unless both are empty.
    for (const auto& [property, old] : before) RaiseChangeIfDifferent(*property, old);
}

void DependencyObject::OnPropertyChanged(const DependencyProperty&, const Value&, const Value&) {}

void DependencyObject::NotifyInheritedChanged(const DependencyProperty&) {}

}  // namespace platform::ui
