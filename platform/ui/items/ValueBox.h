#pragma once
// Values as items, data contexts and bindings carry them. A Value only knows the static type it
// was made from, so everything goes in through BoxValue: elements always travel as ElementPtr
// and lists as shared_ptr<IObservableVector>, whatever their static type was, text as
// std::string, and every boxed type registers how two of its values compare.
#include <any>
#include <concepts>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <utility>

#include "platform/ui/UIElement.h"

namespace platform::ui {

class IObservableVector;
template <class T>
class ObservableVector;

namespace detail {

using ValueEquality = bool (*)(const Value& a, const Value& b);
void RegisterValueEquality(std::type_index type, ValueEquality equals);
ValueEquality FindValueEquality(std::type_index type);

template <class T>
void EnsureValueEquality() {
    if constexpr (std::equality_comparable<T>) {
        static const bool registered = [] {
            RegisterValueEquality(typeid(T), [](const Value& a, const Value& b) {
                return *std::any_cast<T>(&a) == *std::any_cast<T>(&b);
            });
            return true;
        }();
        (void)registered;
    }
}

template <class T>
struct SharedPointee {
    using Type = void;
};
template <class U>
struct SharedPointee<std::shared_ptr<U>> {
    using Type = U;
};

template <class T>
constexpr bool IsShared = !std::is_void_v<typename SharedPointee<T>::Type>;

// The shared list view of a typed vector; the same one for as long as it lives.
template <class T>
std::shared_ptr<IObservableVector> VectorSourceFor(const std::shared_ptr<ObservableVector<T>>& vector);

template <class T>
struct IsTypedVector : std::false_type {};
template <class T>
struct IsTypedVector<ObservableVector<T>> : std::true_type {};

}  // namespace detail

// Two values are equal when both are empty, or both hold the same type and compare equal
// (shared objects by identity). Values of a type that was never boxed never compare equal.
bool ValueEquals(const Value& a, const Value& b);

template <class T>
Value BoxValue(T&& value) {
    using D = std::decay_t<T>;
    if constexpr (std::is_same_v<D, Value>) {
        return std::forward<T>(value);
    } else if constexpr (detail::IsShared<D>) {
        using U = typename detail::SharedPointee<D>::Type;
        if (!value) return Value();
        if constexpr (std::is_base_of_v<UIElement, U>) {
            detail::EnsureValueEquality<ElementPtr>();
            return Value(ElementPtr(std::forward<T>(value)));
        } else if constexpr (std::is_base_of_v<IObservableVector, U>) {
            detail::EnsureValueEquality<std::shared_ptr<IObservableVector>>();
            return Value(std::shared_ptr<IObservableVector>(std::forward<T>(value)));
        } else if constexpr (detail::IsTypedVector<std::remove_cv_t<U>>::value) {
            detail::EnsureValueEquality<std::shared_ptr<IObservableVector>>();
            return Value(detail::VectorSourceFor(value));
        } else {
            detail::EnsureValueEquality<D>();
            return Value(D(std::forward<T>(value)));
        }
    } else if constexpr (std::is_convertible_v<const D&, std::string_view> && !std::is_same_v<D, std::nullptr_t>) {
        if constexpr (std::is_pointer_v<std::remove_reference_t<T>>) {
            if (!value) return Value(std::string());
        }
        return Value(std::string(std::string_view(value)));
    } else {
        detail::EnsureValueEquality<D>();
        return Value(D(std::forward<T>(value)));
    }
}

// The value as a T, or T{} when it holds something else. Shared elements and lists come out
// as any type they are (a WebViewPivotItem from an ElementPtr).
template <class T>
T UnboxValue(const Value& value) {
    if constexpr (detail::IsShared<T>) {
        using U = typename detail::SharedPointee<T>::Type;
        if constexpr (std::is_base_of_v<UIElement, U>) {
            if (const auto* element = std::any_cast<ElementPtr>(&value)) return std::dynamic_pointer_cast<U>(*element);
        } else if constexpr (std::is_base_of_v<IObservableVector, U>) {
            if (const auto* list = std::any_cast<std::shared_ptr<IObservableVector>>(&value))
                return std::dynamic_pointer_cast<U>(*list);
        }
    }
    if (const T* typed = std::any_cast<T>(&value)) return *typed;
    return T{};
}

// A value converted to a property's type: the same type, text from numbers and truth values,
// numbers from numbers and text. Empty when there is no sensible conversion.
std::optional<Value> ConvertValue(const Value& value, std::type_index type);

template <class T>
std::optional<T> TryConvertValue(const Value& value) {
    if constexpr (std::is_same_v<T, Value>) return value;
    if (const T* typed = std::any_cast<T>(&value)) return *typed;
    if constexpr (detail::IsShared<T>) {
        if (!value.has_value()) return T{};
        if (T shared = UnboxValue<T>(value)) return shared;
        return std::nullopt;
    } else {
        const auto converted = ConvertValue(value, typeid(T));
        if (!converted) return std::nullopt;
        if (const T* typed = std::any_cast<T>(&*converted)) return *typed;
        return std::nullopt;
    }
}

// The text a value shows as (numbers, truth values, text); empty for anything else.
std::string ValueText(const Value& value);

}  // namespace platform::ui

// Typed vectors box to their list view, which lives there.
#include "platform/ui/items/IObservableVector.h"
