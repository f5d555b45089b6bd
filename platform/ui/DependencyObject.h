#pragma once
// Dependency objects and properties: the state of every element lives in property values
// that notify when they change, so bindings, visual states and a presenter can follow them.
//
// A value's effective layer, highest first: a visual state's setter, the local value, the
// style's setter, the value inherited from the parent (for inheriting properties), the default.
#include <any>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/core/Dispatcher.h"
#include "platform/core/Event.h"

namespace platform::ui {

// A property value as the platform passes "object": empty when unset or null.
using Value = std::any;

class DependencyObject;

using PropertyChangedCallback = std::function<void(DependencyObject& owner, const Value& oldValue, const Value& newValue)>;

class DependencyProperty {
public:
    // Registers a property of type T. Properties live for the whole process.
    template <class T>
    static const DependencyProperty& Register(std::string name, std::string ownerType, T defaultValue,
                                              PropertyChangedCallback changed = {}) {
        return Add(std::move(name), std::move(ownerType), Value(std::move(defaultValue)), typeid(T),
                   EqualsFor<T>(), std::move(changed), false, false);
    }
    // A property that any object may carry (Grid.Row, ToolTipService.ToolTip ...).
    template <class T>
    static const DependencyProperty& RegisterAttached(std::string name, std::string ownerType, T defaultValue,
                                                      PropertyChangedCallback changed = {}) {
        return Add(std::move(name), std::move(ownerType), Value(std::move(defaultValue)), typeid(T),
                   EqualsFor<T>(), std::move(changed), true, false);
    }
    // A property whose value flows down the element tree where not set (DataContext, RequestedTheme).
    template <class T>
    static const DependencyProperty& RegisterInherited(std::string name, std::string ownerType, T defaultValue,
                                                       PropertyChangedCallback changed = {}) {
        return Add(std::move(name), std::move(ownerType), Value(std::move(defaultValue)), typeid(T),
                   EqualsFor<T>(), std::move(changed), false, true);
    }
    // "Owner.Name" as markup names it; null when unknown.
    static const DependencyProperty* Find(std::string_view ownerType, std::string_view name);
    // Every property registered with RegisterInherited so far.
    static std::vector<const DependencyProperty*> InheritingProperties();

    const std::string& Name() const noexcept { return name_; }
    const std::string& OwnerType() const noexcept { return ownerType_; }
    const Value& DefaultValue() const noexcept { return default_; }
    std::type_index ValueType() const noexcept { return type_; }
    bool IsAttached() const noexcept { return attached_; }
    bool Inherits() const noexcept { return inherits_; }
    bool ValuesEqual(const Value& a, const Value& b) const;
    const PropertyChangedCallback& Changed() const noexcept { return changed_; }

    DependencyProperty(const DependencyProperty&) = delete;
    DependencyProperty& operator=(const DependencyProperty&) = delete;

private:
    using Equals = bool (*)(const Value&, const Value&);
    DependencyProperty() = default;

    template <class T>
    static Equals EqualsFor() {
        if constexpr (std::equality_comparable<T>) {
            return [](const Value& a, const Value& b) {
                if (!a.has_value() || !b.has_value()) return a.has_value() == b.has_value();
                const T* x = std::any_cast<T>(&a);
                const T* y = std::any_cast<T>(&b);
                return x && y && *x == *y;
            };
        } else {
            return nullptr;
        }
    }
    static const DependencyProperty& Add(std::string name, std::string ownerType, Value defaultValue,
                                         std::type_index type, Equals equals, PropertyChangedCallback changed,
                                         bool attached, bool inherits);

    std::string name_;
    std::string ownerType_;
    Value default_;
    std::type_index type_ = typeid(void);
    Equals equals_ = nullptr;
    PropertyChangedCallback changed_;
    bool attached_ = false;
    bool inherits_ = false;
};

enum class ValueLayer { VisualState = 0, Local = 1, Style = 2 };

class DependencyObject : public std::enable_shared_from_this<DependencyObject> {
public:
    DependencyObject();
    virtual ~DependencyObject();
    DependencyObject(const DependencyObject&) = delete;
    DependencyObject& operator=(const DependencyObject&) = delete;

    // The effective value (see the layers above).
    Value GetValue(const DependencyProperty& property) const;
    template <class T>
    T Get(const DependencyProperty& property) const {
        const Value value = GetValue(property);
        if (const T* typed = std::any_cast<T>(&value)) return *typed;
        return T{};
    }
    void SetValue(const DependencyProperty& property, Value value) {
        SetLayerValue(property, ValueLayer::Local, std::move(value));
    }
    void ClearValue(const DependencyProperty& property) { ClearLayerValue(property, ValueLayer::Local); }
    // The local value, empty when none is set.
    Value ReadLocalValue(const DependencyProperty& property) const;
    bool HasLocalValue(const DependencyProperty& property) const;

    void SetLayerValue(const DependencyProperty& property, ValueLayer layer, Value value);
    void ClearLayerValue(const DependencyProperty& property, ValueLayer layer);

    // The dispatcher of the view whose thread created the object.
    const std::shared_ptr<core::CoreDispatcher>& Dispatcher() const noexcept { return dispatcher_; }

    // The type name markup uses for the object ("Button", "Grid").
    virtual std::string_view TypeName() const { return "DependencyObject"; }

    // After the effective value of any property changed (bindings and the presenter follow it).
    core::Event<DependencyObject&, const DependencyProperty&> PropertyChanged;

protected:
    virtual void OnPropertyChanged(const DependencyProperty& property, const Value& oldValue, const Value& newValue);
    // Where inheriting properties come from when not set here.
    virtual const DependencyObject* InheritanceParent() const { return nullptr; }
    // Lets inheriting values of the subtree below know that an inherited value may have changed.
    virtual void NotifyInheritedChanged(const DependencyProperty& property);
    void RaiseChangeIfDifferent(const DependencyProperty& property, const Value& before);
    // Notifies the inheriting properties whose values changed because this object moved in the tree.
    void RaiseInheritedChanges(const std::vector<std::pair<const DependencyProperty*, Value>>& before);
    std::vector<std::pair<const DependencyProperty*, Value>> InheritedValues() const;

private:
    struct Slot {
        Value layers[3];
        bool set[3] = {false, false, false};
    };
    const Value* Effective(const DependencyProperty& property) const;

    std::shared_ptr<core::CoreDispatcher> dispatcher_;
    std::unordered_map<const DependencyProperty*, Slot> values_;
};

}  // namespace platform::ui
