#include "platform/ui/items/ValueBox.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <shared_mutex>
#include <unordered_map>

namespace platform::ui {

namespace detail {

namespace {
struct EqualityTable {
    std::shared_mutex mutex;
    std::unordered_map<std::type_index, ValueEquality> byType;
};

template <class T>
void Builtin(EqualityTable& table) {
    table.byType.emplace(typeid(T),
                         [](const Value& a, const Value& b) { return *std::any_cast<T>(&a) == *std::any_cast<T>(&b); });
}

EqualityTable& Equalities() {
    static EqualityTable* table = [] {
        auto* created = new EqualityTable();
        Builtin<std::string>(*created);
        Builtin<bool>(*created);
        Builtin<int>(*created);
        Builtin<unsigned>(*created);
        Builtin<long>(*created);
        Builtin<unsigned long>(*created);
        Builtin<long long>(*created);
        Builtin<unsigned long long>(*created);
        Builtin<double>(*created);
        Builtin<float>(*created);
        Builtin<ElementPtr>(*created);
        Builtin<std::shared_ptr<DependencyObject>>(*created);
        Builtin<std::shared_ptr<IObservableVector>>(*created);
        created->byType.emplace(typeid(const char*), [](const Value& a, const Value& b) {
            const char* x = *std::any_cast<const char*>(&a);
            const char* y = *std::any_cast<const char*>(&b);
            return std::strcmp(x ? x : "", y ? y : "") == 0;
        });
        return created;
    }();
    return *table;
}

struct VectorSourceTable {
    std::mutex mutex;
    std::unordered_map<const void*, std::weak_ptr<IObservableVector>> byVector;
    std::size_t pruneAt = 64;
};

VectorSourceTable& VectorSources() {
    static auto* table = new VectorSourceTable();
    return *table;
}
}  // namespace

void RegisterValueEquality(std::type_index type, ValueEquality equals) {
    auto& table = Equalities();
    std::unique_lock lock(table.mutex);
    table.byType.emplace(type, equals);
}

ValueEquality FindValueEquality(std::type_index type) {
    auto& table = Equalities();
    std::shared_lock lock(table.mutex);
    const auto found = table.byType.find(type);
    return found == table.byType.end() ? nullptr : found->second;
}

std::shared_ptr<IObservableVector> FindVectorSource(const void* vector) {
    auto& table = VectorSources();
    std::lock_guard lock(table.mutex);
    const auto found = table.byVector.find(vector);
    return found == table.byVector.end() ? nullptr : found->second.lock();
}

void RememberVectorSource(const void* vector, const std::shared_ptr<IObservableVector>& source) {
    auto& table = VectorSources();
    std::lock_guard lock(table.mutex);
    table.byVector[vector] = source;
    if (table.byVector.size() < table.pruneAt) return;
    std::erase_if(table.byVector, [](const auto& entry) { return entry.second.expired(); });
    table.pruneAt = std::max<std::size_t>(64, table.byVector.size() * 2);
}

}  // namespace detail

bool ValueEquals(const Value& a, const Value& b) {
    if (!a.has_value() || !b.has_value()) return a.has_value() == b.has_value();
    if (a.type() != b.type()) return false;
    const auto equals = detail::FindValueEquality(a.type());
    return equals && equals(a, b);
}

std::optional<std::uint32_t> IObservableVector::IndexOf(const Value& item) const {
    const std::uint32_t size = Size();
    if (!item.has_value()) {
        for (std::uint32_t i = 0; i < size; ++i)
            if (!GetAt(i).has_value()) return i;
        return std::nullopt;
    }
    // One lookup of the comparer for the whole walk.
    const auto equals = detail::FindValueEquality(item.type());
    if (!equals) return std::nullopt;
    for (std::uint32_t i = 0; i < size; ++i) {
        const Value candidate = GetAt(i);
        if (candidate.type() == item.type() && equals(candidate, item)) return i;
    }
    return std::nullopt;
}

namespace {

struct Number {
    bool integral = false;
    long long whole = 0;
    double real = 0;
};

std::optional<Number> AsNumber(const Value& value) {
    auto whole = [](long long v) { return Number{true, v, static_cast<double>(v)}; };
    if (const auto* v = std::any_cast<int>(&value)) return whole(*v);
    if (const auto* v = std::any_cast<unsigned>(&value)) return whole(*v);
    if (const auto* v = std::any_cast<long>(&value)) return whole(*v);
    if (const auto* v = std::any_cast<long long>(&value)) return whole(*v);
    if (const auto* v = std::any_cast<unsigned long>(&value)) return whole(static_cast<long long>(*v));
    if (const auto* v = std::any_cast<unsigned long long>(&value)) return whole(static_cast<long long>(*v));
    if (const auto* v = std::any_cast<short>(&value)) return whole(*v);
    if (const auto* v = std::any_cast<unsigned short>(&value)) return whole(*v);
    if (const auto* v = std::any_cast<double>(&value)) return Number{false, 0, *v};
    if (const auto* v = std::any_cast<float>(&value)) return Number{false, 0, *v};
    return std::nullopt;
}

std::optional<std::string_view> AsText(const Value& value) {
    if (const auto* text = std::any_cast<std::string>(&value)) return std::string_view(*text);
    if (const auto* chars = std::any_cast<const char*>(&value)) return std::string_view(*chars ? *chars : "");
    return std::nullopt;
}

std::optional<Number> ParseNumber(std::string_view text) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    if (text.empty()) return std::nullopt;
    long long whole = 0;
    if (auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), whole);
        error == std::errc() && end == text.data() + text.size())
        return Number{true, whole, static_cast<double>(whole)};
    double real = 0;
    if (auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), real);
        error == std::errc() && end == text.data() + text.size())
        return Number{false, 0, real};
    return std::nullopt;
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

template <class T>
std::optional<Value> ToIntegral(const Number& number) {
    long long whole = number.whole;
    if (!number.integral) {
        // Only a real number without a fraction becomes an integer.
        if (!std::isfinite(number.real) || std::trunc(number.real) != number.real) return std::nullopt;
        if (number.real < -9.2e18 || number.real > 9.2e18) return std::nullopt;
        whole = static_cast<long long>(number.real);
    }
    if constexpr (std::is_unsigned_v<T>) {
        if (whole < 0 || static_cast<unsigned long long>(whole) > std::numeric_limits<T>::max()) return std::nullopt;
    } else {
        if (whole < std::numeric_limits<T>::min() || whole > std::numeric_limits<T>::max()) return std::nullopt;
    }
    return Value(static_cast<T>(whole));
}

std::optional<Value> NumberAs(const Number& number, std::type_index type) {
    if (type == typeid(double)) return Value(number.real);
    if (type == typeid(float)) return Value(static_cast<float>(number.real));
    if (type == typeid(int)) return ToIntegral<int>(number);
    if (type == typeid(unsigned)) return ToIntegral<unsigned>(number);
    if (type == typeid(long)) return ToIntegral<long>(number);
    if (type == typeid(long long)) return ToIntegral<long long>(number);
    if (type == typeid(unsigned long)) return ToIntegral<unsigned long>(number);
    if (type == typeid(unsigned long long)) return ToIntegral<unsigned long long>(number);
    if (type == typeid(short)) return ToIntegral<short>(number);
    if (type == typeid(unsigned short)) return ToIntegral<unsigned short>(number);
    return std::nullopt;
}

}  // namespace

std::string ValueText(const Value& value) {
    if (auto text = AsText(value)) return std::string(*text);
    if (const auto* flag = std::any_cast<bool>(&value)) return *flag ? "True" : "False";
    if (auto number = AsNumber(value)) {
        if (number->integral) return std::to_string(number->whole);
        if (const auto* u = std::any_cast<unsigned long long>(&value)) return std::to_string(*u);
        char buffer[32];
        const auto result = std::to_chars(buffer, buffer + sizeof buffer, number->real);
        return std::string(buffer, result.ptr);
    }
    return {};
}

std::optional<Value> ConvertValue(const Value& value, std::type_index type) {
    if (type == typeid(Value)) return value;
    if (!value.has_value()) return std::nullopt;
    if (value.type() == type) return value;
    const auto number = AsNumber(value);
    const auto text = AsText(value);
    const bool* flag = std::any_cast<bool>(&value);
    if (type == typeid(std::string)) {
        if (number || text || flag) return Value(ValueText(value));
        return std::nullopt;
    }
    if (type == typeid(bool)) {
        if (text && EqualsNoCase(*text, "true")) return Value(true);
        if (text && EqualsNoCase(*text, "false")) return Value(false);
        return std::nullopt;
    }
    if (number) return NumberAs(*number, type);
    if (text) {
        if (auto parsed = ParseNumber(*text)) return NumberAs(*parsed, type);
    }
    return std::nullopt;
}

}  // namespace platform::ui
