#pragma once
// Bindings: a dependency property of an element that follows a value read from a source object
// along a dotted path ("Title", "PivotItem.Header"). The source is the binding's Source, the
// element named ElementName, or else the element's DataContext (inherited down the tree).
// The binding follows the source's change notifications (INotifyPropertyChanged, or the
// PropertyChanged of a dependency object) and changes of the DataContext; TwoWay also writes
// every change of the target back to the source. A path that does not resolve gives the
// FallbackValue, else the property's default; it never throws.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "platform/core/Event.h"
#include "platform/ui/DependencyObject.h"
#include "platform/ui/items/BindableProperties.h"
#include "platform/ui/items/INotifyPropertyChanged.h"

namespace platform::ui {

enum class BindingMode { OneWay = 1, OneTime = 2, TwoWay = 3 };

class IValueConverter {
public:
    virtual ~IValueConverter() = default;
    // Source value to the target property's type.
    virtual Value Convert(const Value& value, std::type_index targetType, const Value& parameter,
                          const std::string& language) = 0;
    // Target value back to the source property's type (TwoWay only).
    virtual Value ConvertBack(const Value& value, std::type_index targetType, const Value& parameter,
                              const std::string& language) = 0;
};

struct Binding {
    // Dotted property names; empty or "." binds the source itself.
    std::string Path{};
    BindingMode Mode = BindingMode::OneWay;
    // Set: this object is the source (an empty Value is a null source). An element source is held weakly.
    std::optional<Value> Source{};
    // When no Source is set: the element of this name in the target's namescope is the source.
    std::string ElementName{};
    std::shared_ptr<IValueConverter> Converter{};
    Value ConverterParameter{};
    std::string ConverterLanguage{};
    // Used when the path does not resolve.
    std::optional<Value> FallbackValue{};
    // Used when the path resolves to an empty value.
    std::optional<Value> TargetNullValue{};
};

class BindingExpression : public std::enable_shared_from_this<BindingExpression> {
public:
    ~BindingExpression();
    BindingExpression(const BindingExpression&) = delete;
    BindingExpression& operator=(const BindingExpression&) = delete;

    const Binding& ParentBinding() const noexcept { return binding_; }
    // Whether the whole path resolved at the last update.
    bool IsResolved() const noexcept { return resolved_; }
    // The object the last step of the path read from (the source itself for an empty path).
    Value DataItem() const;
    // Reads the source again and updates the target.
    void UpdateTarget();
    // Writes the target's current value to the source (TwoWay does this on every change).
    void UpdateSource();

private:
    friend class BindingOperations;
    struct Step;
    BindingExpression(const std::shared_ptr<DependencyObject>& target, const DependencyProperty& property,
                      Binding binding);
    void Attach();
    void OnTargetPropertyChanged(const DependencyProperty& property);
    bool UsesDataContext() const noexcept;
    std::optional<Value> Root(DependencyObject& target);
    void Subscribe(Step& step);
    static void Unsubscribe(Step& step);
    void Unsubscribe();
    Value Finish(const Value& resolved, bool ok) const;
    Value RootValue() const;

    std::weak_ptr<DependencyObject> target_;
    const DependencyProperty* property_;
    Binding binding_;
    std::weak_ptr<DependencyObject> elementSource_;
    bool hasElementSource_ = false;
    std::vector<std::string> path_;
    bool pathValid_ = true;
    std::vector<Step> steps_;
    // The source the path starts from; a dependency object only weakly (it may hold the target).
    Value root_;
    std::weak_ptr<DependencyObject> rootObject_;
    bool resolved_ = false;
    bool updating_ = false;
    core::EventToken targetToken_;
    core::EventToken loadedToken_;
};

class BindingOperations {
public:
    // Replaces any binding of the property. The target must be shared (made with Make<T>()).
    static std::shared_ptr<BindingExpression> SetBinding(DependencyObject& target, const DependencyProperty& property,
                                                         Binding binding);
    template <class T>
    static std::shared_ptr<BindingExpression> SetBinding(const std::shared_ptr<T>& target,
                                                         const DependencyProperty& property, Binding binding) {
        if (!target) throw core::HResultError(core::E_InvalidArg, "a binding needs a target");
        return SetBinding(static_cast<DependencyObject&>(*target), property, std::move(binding));
    }
    static std::shared_ptr<BindingExpression> GetBindingExpression(const DependencyObject& target,
                                                                   const DependencyProperty& property);
    // Removes the binding and the value it set.
    static void ClearBinding(DependencyObject& target, const DependencyProperty& property);
    static void ClearAllBindings(DependencyObject& target);

    // How a path step names a dependency property of a dependency object that registered no
    // bindable properties of its own. The default knows the object's own type name and the
    // platform's element bases; the markup loader can lend its type registry's chains.
    using PropertyResolver = std::function<const DependencyProperty*(const DependencyObject&, std::string_view name)>;
    static void SetPropertyResolver(PropertyResolver resolver);

private:
    friend class BindingExpression;
    friend struct BindingAnchor;
    static void Forget(const DependencyObject* target, const BindingExpression* expression);
};

}  // namespace platform::ui
