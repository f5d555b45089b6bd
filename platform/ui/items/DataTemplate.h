#pragma once
// A data template: builds the element tree that shows one item. Markup makes these from a
// <DataTemplate> subtree; code can give any factory. Each use builds a new tree.
#include <functional>
#include <memory>
#include <utility>

#include "platform/ui/UIElement.h"

namespace platform::ui {

class DataTemplate {
public:
    using Factory = std::function<ElementPtr()>;

    DataTemplate() = default;
    explicit DataTemplate(Factory factory) : factory_(std::move(factory)) {}

    bool IsEmpty() const noexcept { return !factory_; }
    // A new tree; null for an empty template. A failing factory's error reaches the caller.
    ElementPtr LoadContent() const;
    // A new tree whose root has `item` as its DataContext, so bindings in it read the item.
    ElementPtr Build(const Value& item) const;

private:
    Factory factory_;
};

}  // namespace platform::ui
