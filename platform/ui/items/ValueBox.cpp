/*
 * Keeps two process-wide tables behind boxed values: one tells how two values of a type compare,
 * the other finds the list view already made for a typed vector. BoxValue fills the first through
 * EnsureValueEquality, and ValueEquals and IndexOf read it. Each table has its own lock, and
 * callers get a function pointer or a shared pointer that they use after the lock is released.
 * Conversion and display text are passed on to the markup converter.
 */
#include "platform/ui/items/ValueBox.h"

#include <cstring>
#include <mutex>
#include <shared_mutex>
#include <unordered_map>

#include "platform/ui/markup/ValueConverter.h"

namespace platform::ui {

namespace detail {

namespace {
struct EqualityTable {
    std::shared_mutex mutex;
    std::unordered_map<std::type_index, ValueEquality> byType;
};

template <class T>
void Builtin(EqualityTable& table) {
    // The comparer dereferences any_cast without a check, so both values must hold exactly T;
    // ValueEquals and IndexOf compare the types before they call it.
    table.byType.emplace(typeid(T),
                         [](const Value& a, const Value& b) { return *std::any_cast<T>(&a) == *std::any_cast<T>(&b); });
}

EqualityTable& Equalities() {
    static EqualityTable* table = [] {
        // The table is never deleted, so values can still be compared while other statics are
        // destroyed at exit.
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
            // Compares characters and not addresses, and a null pointer counts as empty text, so
            // null equals "".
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
    // emplace keeps an entry that is already there, so the first comparer of a type stays and
    // registering int again changes nothing.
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
    // After a sweep the limit is twice what survived, but at least 64: 50 live entries give 100,
    // 20 give 64. With many live entries the full scan is therefore not repeated on each insert.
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

std::optional<Value> ConvertValue(const Value& value, std::type_index type) {
    return markup::ValueConverter::ConvertForBinding(value, type);
}

std::string ValueText(const Value& value) { return markup::ValueConverter::BindingText(value); }

}  // namespace platform::ui
