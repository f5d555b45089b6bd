/*
 * Wraps getters, setters and dependency properties in one type-erased form, functions over a void
 * pointer, and files them by class and name. Each Register overload builds such a member, makes
 * sure that values holding a T can be opened, and hands it to the registry with probes that cast
 * to T. Since the pointers carry no type, a member's functions may be called only with the Object
 * from the same lookup.
 */
#pragma once
// What a binding path may name on a source object. There is no reflection, so a source type
// lists its bindable properties once, at start-up:
//
//     BindableProperties<Item>::Register("Title", &Item::Title, &Item::Title);  // getter, setter
//     BindableProperties<Item>::Register("FullTitle", &Item::FullTitle);        // read-only
//
// A dependency object also offers its dependency properties by name (see BindingOperations::
// SetPropertyResolver). Properties are looked up on the object's own type first, then on the type
// the value holds it as, then on any registered base type.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>

#include "platform/ui/DependencyObject.h"
#include "platform/ui/items/INotifyPropertyChanged.h"
#include "platform/ui/items/ValueBox.h"

namespace platform::ui {

namespace detail {

struct BindableMember {
    std::string Name;
    // What the getter returns before it is boxed; typeid(Value) for a member made from a function
    // pair, whose result type is not known.
    std::type_index ValueType = typeid(Value);
    std::function<Value(const void* object)> Get;
    // Empty for read-only members; false when the value does not fit.
    std::function<bool(void* object, const Value& value)> Set;
    // Set for members that are dependency properties.
    const DependencyProperty* Property = nullptr;
};

// How a value holding some object is seen.
struct ValueHolder {
    // The class that the pointer from Object points to; the lookup uses it to find the members
    // listed for that class.
    std::type_index ObjectType = typeid(void);
    const void* (*Object)(const Value& value) = nullptr;
    DependencyObject* (*AsDependencyObject)(const Value& value) = nullptr;
    INotifyPropertyChanged* (*AsNotifier)(const Value& value) = nullptr;
};

// A null probe means the class does not derive from that base. A probe's result already points to
// the registered class, so the member functions can cast it straight back.
struct TypeProbes {
    const void* (*FromDependencyObject)(DependencyObject* object) = nullptr;
    const void* (*FromNotifier)(INotifyPropertyChanged* object) = nullptr;
};

void AddBindableMember(std::type_index type, TypeProbes probes, BindableMember member);
void AddValueHolder(std::type_index valueType, ValueHolder holder);

// A null Member means nothing was found. The raw pointers borrow from the source value, which must
// outlive them; for an item held by value, Object points into the Value itself.
struct MemberLookup {
    std::shared_ptr<const BindableMember> Member;
    const void* Object = nullptr;
    // How the source itself can say that it changed.
    DependencyObject* Dependency = nullptr;
    INotifyPropertyChanged* Notifier = nullptr;
};
MemberLookup FindBindableMember(const Value& source, std::string_view name);
DependencyObject* DependencyObjectIn(const Value& value);
INotifyPropertyChanged* NotifierIn(const Value& value);

// Registers the holders once per U, through the static's initialiser. U may be const:
// shared_ptr<const Item> and shared_ptr<Item> are different stored types and need a holder each,
// yet both name Item as the object type.
template <class U>
void EnsureValueHolder() {
    using Bare = std::remove_cv_t<U>;
    // Classes derived from UIElement are left out; a value stored as shared_ptr<UIElement> has a
    // built-in holder.
    if constexpr (std::is_class_v<Bare> && !std::is_base_of_v<UIElement, Bare>) {
        static const bool registered = [] {
            ValueHolder holder;
            holder.ObjectType = typeid(Bare);
            holder.Object = [](const Value& value) -> const void* {
                const auto* shared = std::any_cast<std::shared_ptr<U>>(&value);
                return shared ? shared->get() : nullptr;
            };
            holder.AsDependencyObject = [](const Value& value) -> DependencyObject* {
                if constexpr (std::is_base_of_v<DependencyObject, Bare>) {
                    const auto* shared = std::any_cast<std::shared_ptr<U>>(&value);
                    // The const_cast is needed when U is const, because the registry deals in
                    // non-const pointers.
                    return shared ? const_cast<Bare*>(shared->get()) : nullptr;
                }
                return nullptr;
            };
            holder.AsNotifier = [](const Value& value) -> INotifyPropertyChanged* {
                if constexpr (std::is_base_of_v<INotifyPropertyChanged, Bare>) {
                    const auto* shared = std::any_cast<std::shared_ptr<U>>(&value);
                    return shared ? const_cast<Bare*>(shared->get()) : nullptr;
                }
                return nullptr;
            };
            AddValueHolder(typeid(std::shared_ptr<U>), holder);
            // Only a copyable, non-abstract class can be stored in a Value directly.
            if constexpr (std::is_copy_constructible_v<Bare> && !std::is_abstract_v<Bare>) {
                // The same type held by value (a plain struct as an item).
                ValueHolder byValue;
                byValue.ObjectType = typeid(Bare);
                byValue.Object = [](const Value& value) -> const void* { return std::any_cast<Bare>(&value); };
                // With neither pointer to probe, an item held by value offers only the members
                // listed for its exact class; a name listed for a base class alone is not found.
                byValue.AsDependencyObject = [](const Value&) -> DependencyObject* { return nullptr; };
                byValue.AsNotifier = [](const Value&) -> INotifyPropertyChanged* { return nullptr; };
                AddValueHolder(typeid(Bare), byValue);
            }
            return true;
        }();
        (void)registered;
    }
}

// Results that are shared objects become sources of the next step of a path.
template <class R>
void EnsureResultHolder() {
    using D = std::decay_t<R>;
    // A getter that returns shared_ptr<Author> makes Author a possible source, so a path can go on
    // to a member listed for Author.
    if constexpr (IsShared<D>) EnsureValueHolder<typename SharedPointee<D>::Type>();
}

}  // namespace detail

template <class T>
class BindableProperties {
public:
    // C is deduced apart from T because &Item::Title has the base class's type when Title is
    // inherited.
    template <class R, class C>
    requires std::is_base_of_v<C, T>
    static void Register(std::string name, R (C::*getter)() const) {
        Add(std::move(name), Getter<R>(getter), {}, typeid(std::decay_t<R>));
    }
    template <class R, class C>
    requires std::is_base_of_v<C, T>
    static void Register(std::string name, R (C::*getter)() const noexcept) {
        Add(std::move(name), Getter<R>(getter), {}, typeid(std::decay_t<R>));
    }
    // The getter and setter may come from different bases of T, hence separate C and D.
    template <class R, class C, class S, class D>
    requires(std::is_base_of_v<C, T>&& std::is_base_of_v<D, T>) static void Register(std::string name,
                                                                                     R (C::*getter)() const,
                                                                                     void (D::*setter)(S)) {
        Add(std::move(name), Getter<R>(getter), Setter<S>(setter), typeid(std::decay_t<R>));
    }
    template <class R, class C, class S, class D>
    requires(std::is_base_of_v<C, T>&& std::is_base_of_v<D, T>) static void Register(std::string name,
                                                                                     R (C::*getter)() const noexcept,
                                                                                     void (D::*setter)(S)) {
        Add(std::move(name), Getter<R>(getter), Setter<S>(setter), typeid(std::decay_t<R>));
    }
    // Any function pair; `set` may be empty (read-only).
    static void Register(std::string name, std::function<Value(const T&)> get,
                         std::function<void(T&, const Value&)> set = {}) {
        std::function<bool(void*, const Value&)> setter;
        // An empty `set` must leave the setter empty, which marks the member read-only; a wrapper
        // around it would look writable and throw when called.
        if (set) {
            setter = [set = std::move(set)](void* object, const Value& value) {
                set(*static_cast<T*>(object), value);
                // The function returns nothing, so a pair cannot report that a value did not fit.
                return true;
            };
        }
        Add(
            std::move(name), [get = std::move(get)](const void* object) { return get(*static_cast<const T*>(object)); },
            std::move(setter), typeid(Value));
    }
    // A dependency property of T under a name of its own choosing.
    static void Register(std::string name,
                         const DependencyProperty& property) requires std::is_base_of_v<DependencyObject, T> {
        detail::BindableMember member;
        member.Name = std::move(name);
        member.ValueType = property.ValueType();
        member.Property = &property;
        member.Get = [&property](const void* object) { return static_cast<const T*>(object)->GetValue(property); };
        member.Set = [&property](void* object, const Value& value) {
            const auto converted = ConvertValue(value, property.ValueType());
            // A value that cannot be converted leaves the property as it was.
            if (!converted) return false;
            static_cast<T*>(object)->SetValue(property, *converted);
            return true;
        };
        detail::EnsureValueHolder<T>();
        detail::AddBindableMember(typeid(T), Probes(), std::move(member));
    }

private:
    template <class R, class G>
    static std::function<Value(const void*)> Getter(G getter) {
        // Done at registration, so a shared result can already be opened when the getter first
        // runs.
        detail::EnsureResultHolder<R>();
        return [getter](const void* object) { return BoxValue((static_cast<const T*>(object)->*getter)()); };
    }
    template <class S, class P>
    static std::function<bool(void*, const Value&)> Setter(P setter) {
        return [setter](void* object, const Value& value) {
            // Decay drops reference and const: a setter taking const std::string& gets its value
            // converted to a std::string, which is then passed on. A failed conversion returns
            // false without calling the setter.
            auto typed = TryConvertValue<std::decay_t<S>>(value);
            if (!typed) return false;
            (static_cast<T*>(object)->*setter)(std::move(*typed));
            return true;
        };
    }
    // The dynamic_cast gives null for an object that is not a T and otherwise adjusts the address
    // to the T part, which the getters and setters rely on.
    static detail::TypeProbes Probes() {
        detail::TypeProbes probes;
        if constexpr (std::is_base_of_v<DependencyObject, T>)
            probes.FromDependencyObject = [](DependencyObject* object) -> const void* {
                return dynamic_cast<T*>(object);
            };
        if constexpr (std::is_base_of_v<INotifyPropertyChanged, T>)
            probes.FromNotifier = [](INotifyPropertyChanged* object) -> const void* {
                return dynamic_cast<T*>(object);
            };
        return probes;
    }
    static void Add(std::string name, std::function<Value(const void*)> get,
                    std::function<bool(void*, const Value&)> set, std::type_index type) {
        detail::BindableMember member;
        member.Name = std::move(name);
        member.ValueType = type;
        member.Get = std::move(get);
        member.Set = std::move(set);
        // The holder goes in first, so once the member is visible, a value holding a shared_ptr<T>
        // can be opened to reach it. Both calls take the registry's lock on their own.
        detail::EnsureValueHolder<T>();
        detail::AddBindableMember(typeid(T), Probes(), std::move(member));
    }
};

}  // namespace platform::ui
