#pragma once
// The types markup may name: how to make each, which parent type it extends, what its child
// elements become (its content), its events, and the plain properties that are not dependency
// properties. Dependency properties are found by name along the chain of parent types.
#include <any>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "platform/core/Event.h"
#include "platform/ui/DependencyObject.h"
#include "platform/ui/UIElement.h"
#include "platform/ui/markup/ValueConverter.h"

namespace platform::ui::markup {

class TypeInfo;

// An object made or named by markup: a shared pointer of its registered type, and that type.
class MarkupObject {
public:
    MarkupObject() = default;
    MarkupObject(Value object, const TypeInfo* type) : object_(std::move(object)), type_(type) {}

    const Value& Object() const noexcept { return object_; }
    const TypeInfo* Type() const noexcept { return type_; }
    explicit operator bool() const noexcept { return object_.has_value(); }
    // The registered type's name ("Button"), or the value's type for plain values.
    std::string TypeName() const;

    std::shared_ptr<DependencyObject> AsDependencyObject() const;
    // Null when the object is not a T.
    template <class T>
    std::shared_ptr<T> As() const {
        if (const auto* exact = std::any_cast<std::shared_ptr<T>>(&object_)) return *exact;
        if constexpr (std::is_base_of_v<DependencyObject, T>) return std::dynamic_pointer_cast<T>(AsDependencyObject());
        return nullptr;
    }
    // As As<T>, but a mismatch throws std::invalid_argument naming `what` wanted it.
    template <class T>
    std::shared_ptr<T> Require(std::string_view what) const {
        if (auto typed = As<T>()) return typed;
        throw std::invalid_argument(std::string(what) + " takes " + ValueConverter::TypeName(typeid(T)) + ", not " +
                                    TypeName());
    }

private:
    Value object_;
    const TypeInfo* type_ = nullptr;
};

// A plain property of a registered type: a setter, or for collections an adder of items.
struct MemberInfo {
    std::type_index ValueType = typeid(Value);
    std::function<void(const MarkupObject& owner, Value value)> Set;
    std::function<void(const MarkupObject& owner, const MarkupObject& item)> Add;
};

struct EventInfo {
    std::string Signature;  // readable, for messages
    std::type_index HandlerType = typeid(void);
    std::function<void(const MarkupObject& owner, const std::any& handler)> Wire;
};

// A property as an attribute or property element names it.
struct PropertyRef {
    const DependencyProperty* Dependency = nullptr;
    const MemberInfo* Member = nullptr;
    std::type_index ValueType() const { return Dependency ? Dependency->ValueType() : Member->ValueType; }
    explicit operator bool() const noexcept { return Dependency || Member; }
};

class TypeInfo {
public:
    const std::string& Name() const noexcept { return name_; }
    std::type_index Type() const noexcept { return type_; }
    const TypeInfo* Base() const;
    bool CanCreate() const noexcept { return static_cast<bool>(factory_); }
    MarkupObject Create() const;
    bool IsInstance(const DependencyObject& object) const { return isInstance_ && isInstance_(object); }
    // Wraps an existing object of this type (or of a type derived from it).
    MarkupObject Wrap(const std::shared_ptr<DependencyObject>& object) const;
    // This type or one of its parents.
    bool Extends(const TypeInfo& other) const;

    // The chain of parents is searched; the first match wins. Results are remembered.
    PropertyRef FindProperty(std::string_view name) const;
    const EventInfo* FindEvent(std::string_view name) const;
    // Where child elements go: the nearest content property or adder up the chain.
    const std::string* ContentProperty() const;
    const std::function<void(const MarkupObject&, const MarkupObject&)>* ContentAdder() const;

private:
    friend class TypeRegistry;
    friend class MarkupObject;
    TypeInfo(std::string name, std::type_index type) : name_(std::move(name)), type_(type) {}

    std::string name_;
    std::type_index type_;
    std::string baseName_;
    mutable const TypeInfo* base_ = nullptr;
    std::function<Value()> factory_;
    std::function<std::shared_ptr<DependencyObject>(const Value&)> toDependencyObject_;
    std::function<bool(const DependencyObject&)> isInstance_;
    std::function<Value(const std::shared_ptr<DependencyObject>&)> fromDependencyObject_;
    std::string contentProperty_;
    std::function<void(const MarkupObject&, const MarkupObject&)> contentAdder_;
    std::map<std::string, MemberInfo, std::less<>> members_;
    std::map<std::string, EventInfo, std::less<>> events_;
    // Lookups remembered until any registration changes what they could find.
    void RefreshCacheLocked() const;
    mutable std::mutex cacheMutex_;
    mutable unsigned cacheGeneration_ = 0;
    mutable std::map<std::string, PropertyRef, std::less<>> propertyCache_;
    mutable std::map<std::string, const EventInfo*, std::less<>> eventCache_;
};

// A static accessor of a dependency property (&Control::FontSizeProperty).
using PropertyAccessor = const DependencyProperty& (*)();

template <class T>
struct TypeSpec {
    // The registered name of the parent type ("FrameworkElement"), empty at the top.
    std::string Base = {};
    // The property (dependency or plain) that child elements and text go to, or…
    std::string ContentProperty = {};
    // …a function that takes each child element (Panel's children).
    std::function<void(T& owner, const MarkupObject& child)> ContentAdder = {};
    // Empty for types that markup names but cannot make (abstract bases).
    std::function<std::shared_ptr<T>()> Factory = DefaultFactory();
    // The type's own dependency properties: their accessors register them, so markup can find them by name.
    std::vector<PropertyAccessor> Properties = {};

    static std::function<std::shared_ptr<T>()> DefaultFactory() {
        if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>)
            return [] { return std::make_shared<T>(); };
        else
            return {};
    }
};

class TypeRegistry {
public:
    // Registering the same name again with the same type replaces it; another type throws.
    template <class T>
    static const TypeInfo& Register(std::string name, TypeSpec<T> description = {}) {
        RegisterProperties(description.Properties);
        auto info = std::unique_ptr<TypeInfo>(new TypeInfo(name, typeid(T)));
        info->baseName_ = std::move(description.Base);
        if (description.Factory) info->factory_ = [factory = std::move(description.Factory)]() -> Value { return Value(factory()); };
        if constexpr (std::is_base_of_v<DependencyObject, T>) {
            info->toDependencyObject_ = [](const Value& value) -> std::shared_ptr<DependencyObject> {
                if (const auto* typed = std::any_cast<std::shared_ptr<T>>(&value)) return *typed;
                return nullptr;
            };
            info->isInstance_ = [](const DependencyObject& object) {
                if constexpr (std::is_same_v<T, DependencyObject>) {
                    return true;
                } else {
                    return dynamic_cast<const T*>(&object) != nullptr;
                }
            };
            info->fromDependencyObject_ = [](const std::shared_ptr<DependencyObject>& object) -> Value {
                return Value(std::dynamic_pointer_cast<T>(object));
            };
        }
        info->contentProperty_ = std::move(description.ContentProperty);
        if (description.ContentAdder) {
            info->contentAdder_ = [adder = std::move(description.ContentAdder), typeName = name](const MarkupObject& owner,
                                                                                          const MarkupObject& child) {
                adder(*owner.Require<T>(typeName), child);
            };
        }
        ValueConverter::RegisterTypeName(typeid(T), name);
        ValueConverter::RegisterTypeName(typeid(std::shared_ptr<T>), name);
        return Add(std::move(info), typeid(std::shared_ptr<T>), Value(std::shared_ptr<T>()));
    }

    // An event of T (declared in T or a base class): markup wires handlers of exactly this signature.
    template <class T, class... Args, class Owner>
    static void RegisterEvent(std::string name, core::Event<Args...> Owner::*member) {
        static_assert(std::is_base_of_v<Owner, T>, "the event must be a member of T or of a base of T");
        EventInfo event;
        event.Signature = ValueConverter::TypeName(typeid(void(Args...)));
        event.HandlerType = typeid(std::function<void(Args...)>);
        event.Wire = [member, typeName = std::string(name)](const MarkupObject& owner, const std::any& handler) {
            auto target = owner.Require<T>("the event " + typeName);
            static_cast<Owner&>(*target).*member += std::any_cast<const std::function<void(Args...)>&>(handler);
        };
        AddEvent(typeid(T), std::move(name), std::move(event));
    }
    // An event that T hands out through a member function (one it forwards from a part of it).
    template <class T, class... Args, class Owner>
    static void RegisterEvent(std::string name, core::Event<Args...>& (Owner::*accessor)()) {
        static_assert(std::is_base_of_v<Owner, T>, "the accessor must be a member of T or of a base of T");
        EventInfo event;
        event.Signature = ValueConverter::TypeName(typeid(void(Args...)));
        event.HandlerType = typeid(std::function<void(Args...)>);
        event.Wire = [accessor, typeName = std::string(name)](const MarkupObject& owner, const std::any& handler) {
            auto target = owner.Require<T>("the event " + typeName);
            (static_cast<Owner&>(*target).*accessor)() += std::any_cast<const std::function<void(Args...)>&>(handler);
        };
        AddEvent(typeid(T), std::move(name), std::move(event));
    }

    // A plain property of T set through a function.
    template <class T, class V>
    static void RegisterMember(std::string name, std::function<void(T&, V)> set) {
        MemberInfo member;
        member.ValueType = typeid(V);
        member.Set = [set = std::move(set), name](const MarkupObject& owner, Value value) {
            auto target = owner.Require<T>(name);
            if constexpr (std::is_same_v<V, Value>) {
                return set(*target, std::move(value));  // an object-valued property takes any value
            } else if (auto* typed = std::any_cast<V>(&value)) {
                return set(*target, std::move(*typed));
            }
            throw std::invalid_argument(name + " takes " + ValueConverter::TypeName(typeid(V)));
        };
        AddMember(typeid(T), std::move(name), std::move(member));
    }
    // A collection property of T: each item of its property element is added.
    template <class T>
    static void RegisterCollection(std::string name, std::function<void(T&, const MarkupObject&)> add) {
        MemberInfo member;
        member.Add = [add = std::move(add), name](const MarkupObject& owner, const MarkupObject& item) {
            add(*owner.Require<T>(name), item);
        };
        AddMember(typeid(T), std::move(name), std::move(member));
    }
    // Registers properties that a type owns without being an element type (ToolTipService.ToolTip).
    static void RegisterProperties(const std::vector<PropertyAccessor>& accessors) {
        for (const auto accessor : accessors) (void)accessor();
    }
    // A collection another type attaches to any object ("VisualStateManager.VisualStateGroups").
    static void RegisterAttachedCollection(
        std::string ownerAndName, std::function<void(const MarkupObject& target, const MarkupObject& item)> add);
    static const std::function<void(const MarkupObject&, const MarkupObject&)>* FindAttachedCollection(
        std::string_view ownerAndName);

    static const TypeInfo* Find(std::string_view name);
    static const TypeInfo* Find(std::type_index type);
    // The registered type of an object: its dynamic type's entry, else the nearest registered base.
    static MarkupObject Wrap(const std::shared_ptr<DependencyObject>& object);

    // Converts an object or value to what a property of `type` holds; empty when it cannot.
    // Elements go into object-valued properties as ElementPtr.
    static std::optional<Value> Coerce(const MarkupObject& object, std::type_index type);
    // The null of a property type ({x:Null}): a null shared pointer of that type, else an empty value.
    static Value NullOf(std::type_index type);
    // How a resource dictionary keeps an object: as a pointer to its root kind (ElementPtr,
    // shared_ptr<Brush>, shared_ptr<FlyoutBase> …), the type just below DependencyObject.
    static Value AsResource(const MarkupObject& object);
    // The reverse: the registered object a resource value holds (plain values stay as they are).
    static MarkupObject FromResource(const Value& value);

private:
    static const TypeInfo& Add(std::unique_ptr<TypeInfo> info, std::type_index pointerType, Value null);
    static void AddEvent(std::type_index type, std::string name, EventInfo event);
    static void AddMember(std::type_index type, std::string name, MemberInfo member);
};

}  // namespace platform::ui::markup
