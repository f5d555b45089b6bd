/*
 * Keeps a target property in step with a value read along a path from a source. SetBinding files a
 * BindingExpression in a process-wide table, and Attach then listens to the target and does the
 * first UpdateTarget. UpdateTarget finds the root, walks the path into steps, subscribes to them,
 * and passes the result through Finish to the target. Source notifications lead back to
 * UpdateTarget, while target changes in TwoWay mode go to UpdateSource; updating_ keeps the two
 * from chasing each other. Expressions are taken out of the table under its mutex but destroyed
 * after it is released.
 */
#include "platform/ui/items/Binding.h"

#include <mutex>
#include <unordered_map>
#include <utility>

#include "platform/ui/FrameworkElement.h"

namespace platform::ui {

namespace detail {
void SetPropertyResolver(BindingOperations::PropertyResolver resolver);
}

namespace {

// Expressions belong to this table; their target only holds an anchor that takes its
// expression out when the target goes (the target never holds its expression strongly, so an
// expression can unsubscribe from the target without running inside the target's event).
struct BindingTable {
    std::mutex mutex;
    // Keyed by bare address, which does not keep the target alive. Forget must drop an entry when
    // its target goes, before another object can get the same address.
    std::unordered_map<const DependencyObject*, std::vector<std::shared_ptr<BindingExpression>>> byTarget;
};

BindingTable& Table() {
    // Allocated once and not deleted, so an anchor that dies during static destruction still finds
    // a usable table.
    static auto* table = new BindingTable();
    return *table;
}

// Cuts the path at dots and trims blanks: " PivotItem . Header " gives "PivotItem" and "Header".
// "A..B" gives three steps, the middle one empty, and sets valid to false; nothing is thrown.
std::vector<std::string> SplitPath(std::string_view path, bool& valid) {
    std::vector<std::string> steps;
    valid = true;
    auto trim = [](std::string_view text) {
        while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
        while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
        return text;
    };
    path = trim(path);
    // No steps with valid still true: the binding's value is the root itself.
    if (path.empty() || path == ".") return steps;
    while (true) {
        const auto dot = path.find('.');
        const auto step = trim(path.substr(0, dot));
        // Indexers and attached properties are not part of this path language.
        if (step.empty() || step.find_first_of("[]()") != std::string_view::npos) valid = false;
        steps.emplace_back(step);
        if (dot == std::string_view::npos) break;
        path.remove_prefix(dot + 1);
    }
    return steps;
}

// Elements are boxed as UIElement pointers because any_cast matches the exact stored type, so an
// element boxed as a plain DependencyObject pointer would not be found as an element.
Value AsSourceValue(const std::shared_ptr<DependencyObject>& object) {
    if (!object) return {};
    if (auto element = std::dynamic_pointer_cast<UIElement>(object)) return Value(std::move(element));
    return Value(object);
}

// Call only from inside a catch block; elsewhere std::current_exception() is null.
void Report(std::string_view origin) { core::ReportUnhandledFailure(origin, std::current_exception()); }

}  // namespace

// One resolved member of the path, the object it was read from and the subscriptions made on that
// object.
struct BindingExpression::Step {
    Value Held;                                  // the source of this step, kept alive
    std::weak_ptr<DependencyObject> Dependency;  // … unless it is a dependency object
    bool IsDependency = false;
    // A bare pointer into the step's object, usable only while Held or Dependency still has that
    // object.
    INotifyPropertyChanged* Notifier = nullptr;
    std::shared_ptr<const detail::BindableMember> Member;
    // Passed to the member's Get and Set, and compared by UpdateTarget to see whether a step still
    // reads the same object.
    const void* Object = nullptr;
    core::EventToken DependencyToken;
    core::EventToken NotifierToken;
};

// Lives in the target's handler; when the target drops it, the target is going.
struct BindingAnchor {
    BindingAnchor(const DependencyObject* target, const BindingExpression* expression)
        : Target(target), Expression(expression) {}
    // A copy would call Forget when it died and drop the expression while the target still lives.
    BindingAnchor(const BindingAnchor&) = delete;
    BindingAnchor& operator=(const BindingAnchor&) = delete;
    // Hands over two addresses that Forget only compares, since the target may already be partly
    // destroyed here.
    ~BindingAnchor() { BindingOperations::Forget(Target, Expression); }
    const DependencyObject* Target;
    const BindingExpression* Expression;
};

// Subscribes to nothing: weak_from_this() is empty until a shared_ptr owns the expression, so that
// work waits for Attach.
BindingExpression::BindingExpression(const std::shared_ptr<DependencyObject>& target,
                                     const DependencyProperty& property, Binding binding)
    : target_(target), property_(&property), binding_(std::move(binding)) {
    path_ = SplitPath(binding_.Path, pathValid_);
    if (binding_.Source) {
        const Value& source = *binding_.Source;
        if (auto element = std::any_cast<ElementPtr>(&source)) {
            elementSource_ = *element;
            // Stays true after the source dies, so Root can tell a lost source from one that was
            // not set and does not fall through to the DataContext. A null element pointer counts
            // as a lost source too.
            hasElementSource_ = true;
        } else if (auto object = std::any_cast<std::shared_ptr<DependencyObject>>(&source)) {
            elementSource_ = *object;
            hasElementSource_ = true;
        }
        // Holding an element source strongly could keep a tree alive through its own child.
        if (hasElementSource_) binding_.Source.reset();
    }
}

// When the target is already going, lock() gives null and its events are left alone.
BindingExpression::~BindingExpression() {
    Unsubscribe();
    if (auto target = target_.lock()) {
        target->PropertyChanged -= targetToken_;
        if (auto* element = dynamic_cast<FrameworkElement*>(target.get())) element->Loaded -= loadedToken_;
    }
}

// Follows the same precedence as Root: explicit source, then ElementName, then DataContext.
bool BindingExpression::UsesDataContext() const noexcept {
    return !hasElementSource_ && !binding_.Source && binding_.ElementName.empty();
}

// Needs a shared owner. The handlers capture the expression weakly, so the target's events do not
// keep it alive.
void BindingExpression::Attach() {
    auto target = target_.lock();
    if (!target) return;
    auto anchor = std::make_shared<BindingAnchor>(target.get(), this);
    std::weak_ptr<BindingExpression> weak = weak_from_this();
    // The anchor is captured but not used: its lifetime is tied to the handler's, which is how the
    // target's end reaches Forget.
    targetToken_ = target->PropertyChanged += [weak, anchor](DependencyObject&, const DependencyProperty& property) {
        if (auto self = weak.lock()) self->OnTargetPropertyChanged(property);
    };
    // Entering a live tree may bring a data context or a named element the binding could not see.
    if (auto* element = dynamic_cast<FrameworkElement*>(target.get());
        element && !hasElementSource_ && !binding_.Source) {
        loadedToken_ = element->Loaded += [weak](FrameworkElement&, RoutedEventArgs&) {
            auto self = weak.lock();
            if (!self) return;
            auto owner = self->target_.lock();
            if (!owner) return;
            const auto root = self->Root(*owner);
            // Loading walks the path again only if the last walk failed or the root has changed
            // since.
            if (self->resolved_ && root && ValueEquals(*root, self->RootValue())) return;
            self->UpdateTarget();
        };
    }
    UpdateTarget();
}

// A binding on DataContext itself is kept out of the first branch, or its own write would trigger
// another update. The first branch does not look at the mode, so a OneTime binding also follows a
// new DataContext.
void BindingExpression::OnTargetPropertyChanged(const DependencyProperty& property) {
    if (&property == &FrameworkElement::DataContextProperty() && UsesDataContext() &&
        property_ != &FrameworkElement::DataContextProperty()) {
        UpdateTarget();
    } else if (&property == property_ && !updating_ && binding_.Mode == BindingMode::TwoWay) {
        UpdateSource();
    }
}

// nullopt means there is no source, while an empty Value means the source is null. With an empty
// path the first leads to FallbackValue and the second to TargetNullValue.
std::optional<Value> BindingExpression::Root(DependencyObject& target) {
    if (hasElementSource_) {
        auto source = elementSource_.lock();
        if (!source) return std::nullopt;
        return AsSourceValue(source);
    }
    if (binding_.Source) return *binding_.Source;
    if (!binding_.ElementName.empty()) {
        // The nearest enclosing namescope that knows the name.
        auto* start = dynamic_cast<UIElement*>(&target);
        if (!start) return std::nullopt;
        // Starts at the target itself and climbs through the parents; ancestors that are not
        // FrameworkElements are passed over.
        for (auto current = std::static_pointer_cast<UIElement>(start->shared_from_this()); current;
             current = current->Parent()) {
            const auto* scope = dynamic_cast<const FrameworkElement*>(current.get());
            if (!scope) continue;
            if (auto found = scope->FindName(binding_.ElementName)) return Value(std::move(found));
        }
        return std::nullopt;
    }
    if (property_ == &FrameworkElement::DataContextProperty()) {
        // A data context bound to a path reads it from the parent's.
        auto* element = dynamic_cast<UIElement*>(&target);
        // Reading the target's own DataContext would give back the value this binding writes.
        auto parent = element ? element->Parent() : nullptr;
        if (!parent) return std::nullopt;
        return parent->GetValue(FrameworkElement::DataContextProperty());
    }
    return target.GetValue(FrameworkElement::DataContextProperty());
}

void BindingExpression::Subscribe(Step& step) {
    std::weak_ptr<BindingExpression> weak = weak_from_this();
    // Copied into the handlers, which must not refer to the Step: steps_ is rebuilt while the
    // subscriptions live on.
    const std::string name = step.Member->Name;
    if (step.IsDependency) {
        auto object = step.Dependency.lock();
        if (!object) return;
        const DependencyProperty* watched = step.Member->Property;
        step.DependencyToken = object->PropertyChanged +=
            [weak, name, watched](DependencyObject&, const DependencyProperty& property) {
                // Either match is enough, the property's identity or its name.
                if (&property != watched && property.Name() != name) return;
                if (auto self = weak.lock()) self->UpdateTarget();
            };
    }
    if (step.Notifier) {
        step.NotifierToken = step.Notifier->PropertyChanged +=
            [weak, name](INotifyPropertyChanged&, const PropertyChangedEventArgs& args) {
                // An empty name announces that the whole object changed, so it concerns this step
                // too.
                if (!args.PropertyName.empty() && args.PropertyName != name) return;
                if (auto self = weak.lock()) self->UpdateTarget();
            };
    }
}

void BindingExpression::Unsubscribe(Step& step) {
    if (step.IsDependency) {
        auto alive = step.Dependency.lock();
        // Returning here also keeps the bare Notifier pointer from being used after its object has
        // died.
        if (!alive) return;  // gone, and its events with it
        if (step.DependencyToken) alive->PropertyChanged -= step.DependencyToken;
    }
    if (step.Notifier && step.NotifierToken) step.Notifier->PropertyChanged -= step.NotifierToken;
    // Cleared tokens make a second call harmless.
    step.DependencyToken = {};
    step.NotifierToken = {};
}

void BindingExpression::Unsubscribe() {
    for (auto& step : steps_) Unsubscribe(step);
    steps_.clear();
}

// Turns the walk's result into a value of the property's type. A failed path skips the converter
// and uses FallbackValue; a throwing converter or a value that cannot be converted gives the
// property's default instead.
Value BindingExpression::Finish(const Value& resolved, bool ok) const {
    const std::type_index type = property_->ValueType();
    auto fit = [&](const Value& value) -> Value {
        if (auto converted = ConvertValue(value, type)) return *converted;
        return property_->DefaultValue();
    };
    if (!ok) return binding_.FallbackValue ? fit(*binding_.FallbackValue) : property_->DefaultValue();
    Value value = resolved;
    if (binding_.Converter) {
        try {
            value = binding_.Converter->Convert(value, type, binding_.ConverterParameter, binding_.ConverterLanguage);
        } catch (...) {
            Report("Binding converter");
            return property_->DefaultValue();
        }
    }
    // Tested after the converter, so an empty result from the converter is replaced as well.
    if (!value.has_value() && binding_.TargetNullValue) value = *binding_.TargetNullValue;
    return fit(value);
}

void BindingExpression::UpdateTarget() {
    auto target = target_.lock();
    if (!target) return;
    // Cleared first, so a write-back that arrives during the walk finds the binding unresolved and
    // returns.
    resolved_ = false;
    const auto root = Root(*target);
    Value current = root ? *root : Value();
    // The root goes into just one of the two: weakly for a dependency object, by value otherwise.
    root_.reset();
    rootObject_.reset();
    if (auto* object = detail::DependencyObjectIn(current))
        rootObject_ = object->weak_from_this();
    else
        root_ = current;
    bool ok = root.has_value() && pathValid_;
    std::vector<Step> steps;
    steps.reserve(path_.size());
    // Each pass reads one member and makes its value the next source. For "PivotItem.Header", step
    // 0 reads PivotItem from the root, step 1 reads Header from that, and current ends as the
    // header.
    for (std::size_t i = 0; ok && i < path_.size(); ++i) {
        auto lookup = detail::FindBindableMember(current, path_[i]);
        if (!lookup.Member) {
            // The steps found so far are still stored and subscribed, so a later change of an
            // earlier member tries the path again.
            ok = false;
            break;
        }
        Step step;
        if (lookup.Dependency) {
            step.Dependency = lookup.Dependency->weak_from_this();
            step.IsDependency = true;
        } else {
            // Taken before current is overwritten; it keeps the object behind Notifier and Object
            // alive.
            step.Held = current;
        }
        step.Notifier = lookup.Notifier;
        step.Member = std::move(lookup.Member);
        step.Object = lookup.Object;
        try {
            current = step.Member->Get(step.Object);
        } catch (...) {
            Report("Binding source");
            // The step is stored even though its getter threw, so its next change notification
            // retries the read.
            ok = false;
        }
        steps.push_back(std::move(step));
    }
    // Steps that read the same member of the same live object keep their subscriptions: a
    // change of the last value, the common case, subscribes nothing anew.
    std::size_t kept = 0;
    if (binding_.Mode != BindingMode::OneTime) {
        // For "A.B", a change of B matches both steps, so kept becomes 2. A new object in A
        // matches only step 0, so kept is 1 and step 1 subscribes to the new object.
        while (kept < steps.size() && kept < steps_.size()) {
            Step& old = steps_[kept];
            Step& now = steps[kept];
            // An equal address is not proof for a dependency object held weakly: a new one may sit
            // where an expired one was. Held prevents that for the others.
            if (old.Object != now.Object || old.Member != now.Member || (old.IsDependency && old.Dependency.expired()))
                break;
            // Moving the tokens out leaves the old step empty, so the Unsubscribe below does not
            // end the subscriptions carried over.
            now.DependencyToken = std::exchange(old.DependencyToken, {});
            now.NotifierToken = std::exchange(old.NotifierToken, {});
            ++kept;
        }
    }
    // Must follow the token transfer and come before steps_ is replaced, or the old tokens would
    // be lost with their handlers still attached.
    Unsubscribe();
    steps_ = std::move(steps);
    if (binding_.Mode != BindingMode::OneTime)
        for (std::size_t i = kept; i < steps_.size(); ++i) Subscribe(steps_[i]);
    resolved_ = ok;
    const Value value = Finish(current, ok);
    // SetValue raises the target's PropertyChanged; with this set, a TwoWay binding does not write
    // the value straight back to the source.
    updating_ = true;
    try {
        target->SetValue(*property_, value);
    } catch (...) {
        Report("Binding target");
    }
    updating_ = false;
}

// Writes through the last step. With an empty path there is no member to write to, so nothing
// happens.
void BindingExpression::UpdateSource() {
    auto target = target_.lock();
    if (!target || !resolved_ || steps_.empty()) return;
    // Copies: writing raises the source's change, which rebuilds the steps.
    const auto member = steps_.back().Member;
    const void* object = steps_.back().Object;
    std::shared_ptr<DependencyObject> keep;
    if (steps_.back().IsDependency) {
        // Holds the object for the whole write, since the step itself has only a weak reference.
        keep = steps_.back().Dependency.lock();
        if (!keep) return;
    }
    // Not read again, but it keeps a source that is no dependency object alive if Set causes
    // steps_ to be rebuilt.
    Value held = steps_.back().Held;
    // A member without a setter is read-only; the target keeps its value and the source is left as
    // it is.
    if (!member->Set) return;
    Value value = target->GetValue(*property_);
    try {
        if (binding_.Converter)
            value = binding_.Converter->ConvertBack(value, member->ValueType, binding_.ConverterParameter,
                                                    binding_.ConverterLanguage);
        member->Set(const_cast<void*>(object), value);
    } catch (...) {
        Report("Binding write-back");
    }
}

// Once a dependency object root has died this gives root_, which is empty in that case.
Value BindingExpression::RootValue() const {
    if (auto object = rootObject_.lock()) return AsSourceValue(object);
    return root_;
}

// If the path broke off, this is the object of the last step that was reached. An unresolved
// binding with no steps gives an empty value.
Value BindingExpression::DataItem() const {
    if (steps_.empty()) return resolved_ ? RootValue() : Value();
    const auto& last = steps_.back();
    if (last.IsDependency) return AsSourceValue(last.Dependency.lock());
    return last.Held;
}

std::shared_ptr<BindingExpression> BindingOperations::SetBinding(DependencyObject& target,
                                                                 const DependencyProperty& property, Binding binding) {
    // Null for an object no shared_ptr owns. The expression could not watch such a target's
    // lifetime.
    auto shared = target.weak_from_this().lock();
    if (!shared)
        throw core::HResultError(core::E_IllegalMethodCall, "a binding target must be a shared object (Make<T>())");
    ClearBinding(target, property);
    // The constructor is private, so make_shared cannot call it.
    auto expression = std::shared_ptr<BindingExpression>(new BindingExpression(shared, property, std::move(binding)));
    {
        auto& table = Table();
        std::lock_guard lock(table.mutex);
        table.byTarget[&target].push_back(expression);
    }
    // Runs after the lock is released, because the first update calls getters, converters and
    // handlers that may use the table themselves.
    expression->Attach();
    return expression;
}

std::shared_ptr<BindingExpression> BindingOperations::GetBindingExpression(const DependencyObject& target,
                                                                           const DependencyProperty& property) {
    auto& table = Table();
    std::lock_guard lock(table.mutex);
    const auto found = table.byTarget.find(&target);
    if (found == table.byTarget.end()) return nullptr;
    // The pointer is copied under the lock, so the expression stays valid for the caller if the
    // binding is cleared meanwhile.
    for (const auto& expression : found->second)
        if (expression->property_ == &property) return expression;
    return nullptr;
}

// Without a binding this returns early and leaves a value set by hand in place.
void BindingOperations::ClearBinding(DependencyObject& target, const DependencyProperty& property) {
    std::shared_ptr<BindingExpression> removed;
    {
        auto& table = Table();
        std::lock_guard lock(table.mutex);
        const auto found = table.byTarget.find(&target);
        if (found == table.byTarget.end()) return;
        auto& list = found->second;
        for (auto it = list.begin(); it != list.end(); ++it) {
            if ((*it)->property_ != &property) continue;
            removed = std::move(*it);
            list.erase(it);
            break;
        }
        if (list.empty()) table.byTarget.erase(found);
    }
    if (!removed) return;
    // Goes before ClearValue, so that a TwoWay binding does not write the cleared value to its
    // source. Removing the target's handler can also destroy the anchor, whose Forget locks the
    // same mutex.
    removed.reset();  // unsubscribes, outside the table's lock
    target.ClearValue(property);
}

void BindingOperations::ClearAllBindings(DependencyObject& target) {
    std::vector<std::shared_ptr<BindingExpression>> removed;
    {
        auto& table = Table();
        std::lock_guard lock(table.mutex);
        const auto found = table.byTarget.find(&target);
        if (found == table.byTarget.end()) return;
        removed = std::move(found->second);
        table.byTarget.erase(found);
    }
    std::vector<const DependencyProperty*> properties;
    // Collected first, because the expressions are gone by the time the values are cleared.
    // Dropping them all beforehand keeps one cleared property, such as DataContext, from updating
    // another binding.
    for (const auto& expression : removed) properties.push_back(expression->property_);
    removed.clear();
    for (const auto* property : properties) target.ClearValue(*property);
}

void BindingOperations::Forget(const DependencyObject* target, const BindingExpression* expression) {
    // Declared outside the locked block so that the expression's destructor runs after the mutex
    // is free. Finding no match is normal when ClearBinding has already taken the expression out.
    std::shared_ptr<BindingExpression> removed;
    {
        auto& table = Table();
        std::lock_guard lock(table.mutex);
        const auto found = table.byTarget.find(target);
        if (found == table.byTarget.end()) return;
        auto& list = found->second;
        for (auto it = list.begin(); it != list.end(); ++it) {
            if (it->get() != expression) continue;
            removed = std::move(*it);
            list.erase(it);
            break;
        }
        if (list.empty()) table.byTarget.erase(found);
    }
}

void BindingOperations::SetPropertyResolver(PropertyResolver resolver) {
    detail::SetPropertyResolver(std::move(resolver));
}

}  // namespace platform::ui
