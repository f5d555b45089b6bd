/*
 * Keeps the process-wide registry that turns a source value and a property name into a member to
 * read or write. Holders, keyed by the type stored in a value, get object pointers out of it; type
 * entries hold the members listed for a class and the probes that cast to it. A lookup needs a
 * holder first, then searches the type entries, and for a dependency object ends with its
 * dependency properties. Lookups share the mutex, while registrations take it exclusively.
 */
#include "platform/ui/items/BindableProperties.h"

#include <mutex>
#include <shared_mutex>
#include <unordered_map>
#include <vector>

#include "platform/ui/FrameworkElement.h"
#include "platform/ui/items/Binding.h"

namespace platform::ui {

namespace detail {

namespace {

struct TypeEntry {
    TypeProbes Probes;
    // Shared, so a member already handed out stays valid when a later registration replaces it
    // under the same name.
    std::unordered_map<std::string, std::shared_ptr<const BindableMember>> Members;
};

struct Registry {
    std::shared_mutex mutex;
    std::unordered_map<std::type_index, ValueHolder> holders;
    std::unordered_map<std::type_index, std::unique_ptr<TypeEntry>> types;
    // The pointers borrow from `types`, whose entries are not erased, so they stay valid.
    std::vector<TypeEntry*> order;  // registration order, for base-type probes
    BindingOperations::PropertyResolver resolver;
};

// The casts match only a value stored as exactly shared_ptr<T>, not as a pointer to a derived
// class. A T unrelated to DependencyObject or INotifyPropertyChanged gets a function that returns
// null.
template <class T>
void BuiltinHolder(Registry& registry, std::type_index objectType) {
    ValueHolder holder;
    holder.ObjectType = objectType;
    holder.Object = [](const Value& value) -> const void* {
        const auto* shared = std::any_cast<std::shared_ptr<T>>(&value);
        return shared ? shared->get() : nullptr;
    };
    holder.AsDependencyObject = [](const Value& value) -> DependencyObject* {
        if constexpr (std::is_base_of_v<DependencyObject, T>) {
            const auto* shared = std::any_cast<std::shared_ptr<T>>(&value);
            return shared ? shared->get() : nullptr;
        }
        return nullptr;
    };
    holder.AsNotifier = [](const Value& value) -> INotifyPropertyChanged* {
        if constexpr (std::is_base_of_v<INotifyPropertyChanged, T>) {
            const auto* shared = std::any_cast<std::shared_ptr<T>>(&value);
            return shared ? shared->get() : nullptr;
        }
        return nullptr;
    };
    registry.holders.emplace(typeid(std::shared_ptr<T>), holder);
}

// The registry is never deleted, so code that runs during static destruction can still use it. The
// built-in holders go in before the pointer is published, so they need no lock.
Registry& TheRegistry() {
    static Registry* registry = [] {
        auto* created = new Registry();
        BuiltinHolder<UIElement>(*created, typeid(UIElement));
        BuiltinHolder<DependencyObject>(*created, typeid(DependencyObject));
        BuiltinHolder<INotifyPropertyChanged>(*created, typeid(INotifyPropertyChanged));
        return created;
    }();
    return *registry;
}

// The caller must hold the mutex. An empty value has the type void, for which there is no holder,
// so it gives null.
const ValueHolder* FindHolder(Registry& registry, const Value& value) {
    const auto found = registry.holders.find(value.type());
    return found == registry.holders.end() ? nullptr : &found->second;
}

// The platform's own element types name their properties under these owners.
const DependencyProperty* DefaultResolve(const DependencyObject& object, std::string_view name) {
    // The search goes from the object's own type name to ever wider bases, so a name registered
    // under both Control and UIElement resolves to the Control one.
    if (const auto* own = DependencyProperty::Find(object.TypeName(), name)) return own;
    if (dynamic_cast<const ContentControl*>(&object))
        if (const auto* p = DependencyProperty::Find("ContentControl", name)) return p;
    if (dynamic_cast<const Control*>(&object))
        if (const auto* p = DependencyProperty::Find("Control", name)) return p;
    if (dynamic_cast<const FrameworkElement*>(&object))
        if (const auto* p = DependencyProperty::Find("FrameworkElement", name)) return p;
    if (dynamic_cast<const UIElement*>(&object))
        if (const auto* p = DependencyProperty::Find("UIElement", name)) return p;
    return nullptr;
}

// Builds a new member on each call. It refers to the property without owning it, and its functions
// expect an object pointer made from a DependencyObject pointer.
std::shared_ptr<const BindableMember> MemberFor(const DependencyProperty& property) {
    auto member = std::make_shared<BindableMember>();
    member->Name = property.Name();
    member->ValueType = property.ValueType();
    member->Property = &property;
    member->Get = [&property](const void* object) {
        return static_cast<const DependencyObject*>(object)->GetValue(property);
    };
    member->Set = [&property](void* object, const Value& value) {
        const auto converted = ConvertValue(value, property.ValueType());
        if (!converted) return false;
        static_cast<DependencyObject*>(object)->SetValue(property, *converted);
        return true;
    };
    return member;
}

}  // namespace

void AddBindableMember(std::type_index type, TypeProbes probes, BindableMember member) {
    auto& registry = TheRegistry();
    std::unique_lock lock(registry.mutex);
    auto& entry = registry.types[type];
    // An empty slot means this is the type's first registration, the only time its probes are
    // stored and its place in the probe order is set.
    if (!entry) {
        entry = std::make_unique<TypeEntry>();
        entry->Probes = probes;
        registry.order.push_back(entry.get());
    }
    // Copied out first, because the right side of the assignment below is evaluated before the key
    // and moves the member away.
    std::string name = member.Name;
    entry->Members[std::move(name)] = std::make_shared<const BindableMember>(std::move(member));
}

void AddValueHolder(std::type_index valueType, ValueHolder holder) {
    auto& registry = TheRegistry();
    std::unique_lock lock(registry.mutex);
    // The first holder for a type stays; emplace ignores a later one.
    registry.holders.emplace(valueType, holder);
}

DependencyObject* DependencyObjectIn(const Value& value) {
    auto& registry = TheRegistry();
    std::shared_lock lock(registry.mutex);
    const auto* holder = FindHolder(registry, value);
    return holder ? holder->AsDependencyObject(value) : nullptr;
}

INotifyPropertyChanged* NotifierIn(const Value& value) {
    auto& registry = TheRegistry();
    std::shared_lock lock(registry.mutex);
    const auto* holder = FindHolder(registry, value);
    return holder ? holder->AsNotifier(value) : nullptr;
}

MemberLookup FindBindableMember(const Value& source, std::string_view name) {
    auto& registry = TheRegistry();
    DependencyObject* dependency = nullptr;
    INotifyPropertyChanged* notifierOfDependency = nullptr;
    BindingOperations::PropertyResolver resolver;
    {
        std::shared_lock lock(registry.mutex);
        const auto* holder = FindHolder(registry, source);
        if (!holder) return {};
        const void* object = holder->Object(source);
        if (!object) return {};
        dependency = holder->AsDependencyObject(source);
        INotifyPropertyChanged* notifier = holder->AsNotifier(source);
        const std::string key(name);
        auto memberOf = [&](const TypeEntry& entry) -> std::shared_ptr<const BindableMember> {
            const auto found = entry.Members.find(key);
            return found == entry.Members.end() ? nullptr : found->second;
        };
        // Casts the source to the entry's class, or gives null when it is not one. When the source
        // is a dependency object and the class has a probe for that, its answer is final and the
        // notifier is not tried.
        auto probe = [&](const TypeEntry& entry) -> const void* {
            if (dependency && entry.Probes.FromDependencyObject) return entry.Probes.FromDependencyObject(dependency);
            if (notifier && entry.Probes.FromNotifier) return entry.Probes.FromNotifier(notifier);
            return nullptr;
        };
        // The object's own type first: a WebViewPivotItem held as an ElementPtr.
        const std::type_index dynamicType = dependency ? std::type_index(typeid(*dependency))
                                            : notifier ? std::type_index(typeid(*notifier))
                                                       : holder->ObjectType;
        if (const auto found = registry.types.find(dynamicType); found != registry.types.end()) {
            if (auto member = memberOf(*found->second)) {
                // An element held as shared_ptr<UIElement> has a different dynamic type, so the
                // pointer must be cast down by the probe; `object` fits only the type the value is
                // held as.
                const void* typed = dynamicType == holder->ObjectType ? object : probe(*found->second);
                if (typed) return {std::move(member), typed, dependency, notifier};
            }
        }
        if (const auto found = registry.types.find(holder->ObjectType); found != registry.types.end())
            if (auto member = memberOf(*found->second)) return {std::move(member), object, dependency, notifier};
        // Of several matching types that list the name, the one registered first wins, however
        // near or far it is as a base.
        for (const TypeEntry* entry : registry.order) {
            auto member = memberOf(*entry);
            if (!member) continue;
            if (const void* typed = probe(*entry)) return {std::move(member), typed, dependency, notifier};
        }
        // Copied so that it can run after the lock is released; a resolver that registered members
        // under the lock would block on its own thread.
        resolver = registry.resolver;
        if (!dependency) return {};
        notifierOfDependency = notifier;
    }
    const DependencyProperty* property = resolver ? resolver(*dependency, name) : nullptr;
    if (!property) property = DefaultResolve(*dependency, name);
    if (!property) return {};
    // Passed as a DependencyObject pointer rather than `object`, since that is the type
    // MemberFor's functions cast back to.
    return {MemberFor(*property), static_cast<const DependencyObject*>(dependency), dependency, notifierOfDependency};
}

void SetPropertyResolver(BindingOperations::PropertyResolver resolver) {
    auto& registry = TheRegistry();
    std::unique_lock lock(registry.mutex);
    registry.resolver = std::move(resolver);
}

}  // namespace detail

}  // namespace platform::ui
