#pragma once
// A list of values that says when it changes: what an items control reads its ItemsSource
// through. Typed vectors (ObservableVector<T>) are seen through a view that boxes their items.
#include <cstdint>
#include <memory>
#include <optional>
#include <type_traits>

#include "platform/core/Event.h"
#include "platform/ui/controls/ObservableVector.h"
#include "platform/ui/items/ValueBox.h"

namespace platform::ui {

class IObservableVector {
public:
    virtual ~IObservableVector() = default;
    virtual std::uint32_t Size() const = 0;
    // Throws E_InvalidArg past the end.
    virtual Value GetAt(std::uint32_t index) const = 0;
    virtual std::optional<std::uint32_t> IndexOf(const Value& item) const;

    // After each change, with the index it happened at (0 for Reset).
    core::Event<IObservableVector&, const VectorChangedEventArgs&> VectorChanged;

protected:
    IObservableVector() = default;
    IObservableVector(const IObservableVector&) = delete;
    IObservableVector& operator=(const IObservableVector&) = delete;
};

namespace detail {

template <class T>
class VectorSource final : public IObservableVector {
public:
    explicit VectorSource(std::shared_ptr<ObservableVector<T>> vector) : vector_(std::move(vector)) {
        token_ = vector_->VectorChanged += [this](ObservableVector<T>&, const VectorChangedEventArgs& args) {
            VectorChanged.RaiseGuarded("VectorChanged", *this, args);
        };
    }
    ~VectorSource() override { vector_->VectorChanged -= token_; }

    std::uint32_t Size() const override { return vector_->Size(); }
    Value GetAt(std::uint32_t index) const override { return BoxValue(vector_->GetAt(index)); }
    std::optional<std::uint32_t> IndexOf(const Value& item) const override {
        if constexpr (std::equality_comparable<T> && !std::is_same_v<T, Value>) {
            const auto typed = TryConvertValue<T>(item);
            if (!typed) return std::nullopt;
            return vector_->IndexOf(*typed);
        } else {
            return IObservableVector::IndexOf(item);
        }
    }

private:
    std::shared_ptr<ObservableVector<T>> vector_;
    core::EventToken token_;
};

// Views are remembered by the vector they show, so boxing one vector twice gives one list.
std::shared_ptr<IObservableVector> FindVectorSource(const void* vector);
void RememberVectorSource(const void* vector, const std::shared_ptr<IObservableVector>& source);

template <class T>
std::shared_ptr<IObservableVector> VectorSourceFor(const std::shared_ptr<ObservableVector<T>>& vector) {
    if (!vector) return nullptr;
    if (auto known = FindVectorSource(vector.get())) return known;
    auto source = std::make_shared<VectorSource<T>>(vector);
    RememberVectorSource(vector.get(), source);
    return source;
}

}  // namespace detail

}  // namespace platform::ui
