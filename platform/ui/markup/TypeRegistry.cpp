/*
 * Keeps the process-wide table of types that markup can name and moves objects between the pointer
 * types that properties and resources hold. The registration templates build a TypeInfo and pass
 * it to Add; events and members are attached afterwards, so their type must be registered first.
 * Property and event lookups climb the chain of parents and are cached per type until a
 * registration bumps the shared generation counter. Wrap, Coerce, AsResource and FromResource use
 * the conversion functions stored in each TypeInfo to recover or change an object's static pointer
 * type.
 */
#include "platform/ui/markup/TypeRegistry.h"

#include <atomic>
#include <shared_mutex>
#include <vector>

namespace platform::ui::markup {

namespace {

// byName owns the entries and the other type maps borrow them. byType is keyed by the class T,
// while byPointerType and nulls are keyed by shared_ptr<T>, the type a Value actually holds.
// Entries are not removed, so pointers to them stay valid after the lock is released.
struct Registry {
    std::shared_mutex mutex;
    std::map<std::string, std::unique_ptr<TypeInfo>, std::less<>> byName;
    std::map<std::type_index, const TypeInfo*> byType;
    std::map<std::type_index, const TypeInfo*> byPointerType;
    std::map<std::type_index, Value> nulls;
    std::map<std::string, std::function<void(const MarkupObject&, const MarkupObject&)>, std::less<>> attached;
};

Registry& TheRegistry() {
    static Registry* registry = new Registry();
    return *registry;
}

// Bumped by every registration: remembered lookups may have become wrong.
std::atomic<unsigned> generation{1};

const TypeInfo* FindByPointerType(std::type_index type) {
    auto& registry = TheRegistry();
    std::shared_lock lock(registry.mutex);
    const auto found = registry.byPointerType.find(type);
    return found == registry.byPointerType.end() ? nullptr : found->second;
}

}  // namespace

// MarkupObject

std::string MarkupObject::TypeName() const {
    if (type_) return type_->Name();
    if (!object_.has_value()) return "null";
    return ValueConverter::TypeName(object_.type());
}

std::shared_ptr<DependencyObject> MarkupObject::AsDependencyObject() const {
    // Only types derived from DependencyObject get this conversion function at registration, so a
    // registered type can still yield null here.
    if (!type_ || !type_->toDependencyObject_) return nullptr;
    return type_->toDependencyObject_(object_);
}

// TypeInfo

const TypeInfo* TypeInfo::Base() const {
    // The parent is resolved by name on demand, so a type may be registered before its parent.
    // While the parent is unknown the result is null, and the next call searches again.
    if (base_ || baseName_.empty()) return base_;
    base_ = TypeRegistry::Find(baseName_);
    return base_;
}

MarkupObject TypeInfo::Create() const {
    if (!factory_) throw std::invalid_argument(name_ + " cannot be created from markup");
    return MarkupObject(factory_(), this);
}

MarkupObject TypeInfo::Wrap(const std::shared_ptr<DependencyObject>& object) const {
    if (!fromDependencyObject_ || !object || !IsInstance(*object)) return {};
    return MarkupObject(fromDependencyObject_(object), this);
}

bool TypeInfo::Extends(const TypeInfo& other) const {
    for (const TypeInfo* type = this; type; type = type->Base())
        if (type == &other) return true;
    return false;
}

// The caller must hold cacheMutex_. The counter starts at 1 and cacheGeneration_ at 0, so the
// first lookup on a type also passes through the clearing.
void TypeInfo::RefreshCacheLocked() const {
    const unsigned current = generation.load(std::memory_order_acquire);
    if (cacheGeneration_ == current) return;
    propertyCache_.clear();
    eventCache_.clear();
    cacheGeneration_ = current;
}

// The lock is dropped before the climb because the loop locks each type in turn, beginning with
// this one, and the mutex is not recursive. The returned pointers refer to map nodes, which stay
// in place when other names are added.
PropertyRef TypeInfo::FindProperty(std::string_view name) const {
    {
        std::lock_guard lock(cacheMutex_);
        RefreshCacheLocked();
        if (const auto found = propertyCache_.find(name); found != propertyCache_.end()) return found->second;
    }
    PropertyRef result;
    for (const TypeInfo* type = this; type && !result; type = type->Base()) {
        {
            std::lock_guard lock(type->cacheMutex_);
            // At each level a plain member is tried before a dependency property of the same name,
            // and either one hides whatever the parents declare.
            if (const auto member = type->members_.find(name); member != type->members_.end())
                result.Member = &member->second;
        }
        if (!result) result.Dependency = DependencyProperty::Find(type->name_, name);
    }
    // Misses are remembered too: most attributes of an element are not properties of every base.
    std::lock_guard lock(cacheMutex_);
    propertyCache_.emplace(std::string(name), result);
    return result;
}

const EventInfo* TypeInfo::FindEvent(std::string_view name) const {
    {
        std::lock_guard lock(cacheMutex_);
        RefreshCacheLocked();
        if (const auto found = eventCache_.find(name); found != eventCache_.end()) return found->second;
    }
    // A null result is cached as well, so a repeated miss does not climb the chain again.
    const EventInfo* result = nullptr;
    for (const TypeInfo* type = this; type && !result; type = type->Base()) {
        std::lock_guard lock(type->cacheMutex_);
        if (const auto found = type->events_.find(name); found != type->events_.end()) result = &found->second;
    }
    std::lock_guard lock(cacheMutex_);
    eventCache_.emplace(std::string(name), result);
    return result;
}

// The nearest type that defines any content decides. If a parent names a content property but a
// derived type has an adder, this returns null for the derived type and ContentAdder returns the
// adder. A type with both gets a result from both methods.
const std::string* TypeInfo::ContentProperty() const {
    for (const TypeInfo* type = this; type; type = type->Base()) {
        if (!type->contentProperty_.empty()) return &type->contentProperty_;
        if (type->contentAdder_) return nullptr;
    }
    return nullptr;
}

const std::function<void(const MarkupObject&, const MarkupObject&)>* TypeInfo::ContentAdder() const {
    for (const TypeInfo* type = this; type; type = type->Base()) {
        if (type->contentAdder_) return &type->contentAdder_;
        if (!type->contentProperty_.empty()) return nullptr;
    }
    return nullptr;
}

// TypeRegistry

const TypeInfo& TypeRegistry::Add(std::unique_ptr<TypeInfo> info, std::type_index pointerType, Value null) {
    auto& registry = TheRegistry();
    std::unique_lock lock(registry.mutex);
    if (const auto found = registry.byName.find(info->name_); found != registry.byName.end()) {
        if (found->second->type_ != info->type_)
            throw std::logic_error("markup type " + info->name_ + " is registered for two different classes");
        // Keep the first entry (pointers to it are handed out); refresh what a new registration says.
        TypeInfo& kept = *found->second;
        // Lock order is registry first, then type. Code holding a cacheMutex_ must therefore not
        // call Find or Base, which may lock the registry.
        std::lock_guard keptLock(kept.cacheMutex_);
        kept.baseName_ = info->baseName_;
        // Forces Base to resolve the new parent name. Members and events registered earlier stay
        // on the kept entry.
        kept.base_ = nullptr;
        kept.factory_ = std::move(info->factory_);
        kept.contentProperty_ = std::move(info->contentProperty_);
        kept.contentAdder_ = std::move(info->contentAdder_);
        generation.fetch_add(1, std::memory_order_acq_rel);
        return kept;
    }
    // A new type matters to old caches too: a derived type may have remembered a miss while this
    // parent was still unknown.
    generation.fetch_add(1, std::memory_order_acq_rel);
    const TypeInfo* stored = info.get();
    // emplace keeps an existing key, so when one class is registered under two names, lookups by
    // class go on giving the first.
    registry.byType.emplace(info->type_, stored);
    registry.byPointerType.emplace(pointerType, stored);
    registry.nulls.emplace(pointerType, std::move(null));
    registry.byName.emplace(info->name_, std::move(info));
    return *stored;
}

void TypeRegistry::AddEvent(std::type_index type, std::string name, EventInfo event) {
    const TypeInfo* info = Find(type);
    if (!info) throw std::logic_error("register the type before its event " + name);
    std::lock_guard lock(info->cacheMutex_);
    // Registering the name again assigns into the same map node, so EventInfo pointers handed out
    // earlier see the new event.
    const_cast<TypeInfo*>(info)->events_[std::move(name)] = std::move(event);
    generation.fetch_add(1, std::memory_order_acq_rel);
}

void TypeRegistry::AddMember(std::type_index type, std::string name, MemberInfo member) {
    const TypeInfo* info = Find(type);
    if (!info) throw std::logic_error("register the type before its property " + name);
    std::lock_guard lock(info->cacheMutex_);
    const_cast<TypeInfo*>(info)->members_[std::move(name)] = std::move(member);
    generation.fetch_add(1, std::memory_order_acq_rel);
}

void TypeRegistry::RegisterAttachedCollection(
    std::string ownerAndName, std::function<void(const MarkupObject& target, const MarkupObject& item)> add) {
    auto& registry = TheRegistry();
    std::unique_lock lock(registry.mutex);
    // No generation bump is needed, since FindAttachedCollection reads this map directly and
    // nothing caches its result.
    registry.attached[std::move(ownerAndName)] = std::move(add);
}

const std::function<void(const MarkupObject&, const MarkupObject&)>* TypeRegistry::FindAttachedCollection(
    std::string_view ownerAndName) {
    auto& registry = TheRegistry();
    std::shared_lock lock(registry.mutex);
    const auto found = registry.attached.find(ownerAndName);
    return found == registry.attached.end() ? nullptr : &found->second;
}

const TypeInfo* TypeRegistry::Find(std::string_view name) {
    auto& registry = TheRegistry();
    std::shared_lock lock(registry.mutex);
    const auto found = registry.byName.find(name);
    return found == registry.byName.end() ? nullptr : found->second.get();
}

const TypeInfo* TypeRegistry::Find(std::type_index type) {
    auto& registry = TheRegistry();
    std::shared_lock lock(registry.mutex);
    const auto found = registry.byType.find(type);
    return found == registry.byType.end() ? nullptr : found->second;
}

MarkupObject TypeRegistry::Wrap(const std::shared_ptr<DependencyObject>& object) {
    if (!object) return {};
    const DependencyObject& instance = *object;
    if (const TypeInfo* exact = Find(std::type_index(typeid(instance)))) return exact->Wrap(object);
    // The name the object reports is accepted only if the object really is an instance of that
    // entry's class.
    if (const TypeInfo* named = Find(object->TypeName()); named && named->IsInstance(*object))
        return named->Wrap(object);
    // An unregistered class (a page, a control of the program): its most derived registered base.
    std::vector<const TypeInfo*> candidates;
    {
        // Candidates are only collected under the lock. Extends can reach Find, which locks the
        // same mutex, and a thread must not lock it twice.
        auto& registry = TheRegistry();
        std::shared_lock lock(registry.mutex);
        for (const auto& [name, info] : registry.byName)
            if (info->IsInstance(*object)) candidates.push_back(info.get());
    }
    const TypeInfo* best = nullptr;
    // Moves to a candidate only when it derives from the current best. With Control,
    // DependencyObject and Page visited in name order, Control is taken first, DependencyObject
    // does not extend it, and Page replaces it if its chain includes Control.
    for (const TypeInfo* candidate : candidates)
        if (!best || candidate->Extends(*best)) best = candidate;
    return best ? best->Wrap(object) : MarkupObject();
}

std::optional<Value> TypeRegistry::Coerce(const MarkupObject& object, std::type_index type) {
    const Value& value = object.Object();
    if (value.has_value() && std::type_index(value.type()) == type) return value;
    // An empty object gives an optional that holds an empty Value, which is a success, unlike
    // nullopt.
    if (type == typeid(Value)) {
        if (auto element = object.As<UIElement>()) return Value(ElementPtr(std::move(element)));
        return object.Type() ? AsResource(object) : value;
    }
    // A Value matches only its exact pointer type, so a derived brush must be re-wrapped as
    // shared_ptr<Brush> for a property of that type. When such a pointer type is wanted, text is
    // refused here and does not reach the converter below.
    if (const TypeInfo* wanted = FindByPointerType(type); wanted && wanted->fromDependencyObject_) {
        if (auto dependencyObject = object.AsDependencyObject();
            dependencyObject && wanted->IsInstance(*dependencyObject))
            return wanted->fromDependencyObject_(dependencyObject);
        return std::nullopt;
    }
    if (const auto* text = std::any_cast<std::string>(&value); text && ValueConverter::CanConvert(type))
        return ValueConverter::Convert(type, *text);
    return std::nullopt;
}

// The null must carry its type: a setter made by RegisterMember casts the Value to the property's
// type, and an empty Value would fail that cast.
Value TypeRegistry::NullOf(std::type_index type) {
    auto& registry = TheRegistry();
    std::shared_lock lock(registry.mutex);
    const auto found = registry.nulls.find(type);
    return found == registry.nulls.end() ? Value() : found->second;
}

Value TypeRegistry::AsResource(const MarkupObject& object) {
    const TypeInfo* root = object.Type();
    if (!root || !root->fromDependencyObject_) return object.Object();
    // Climbs until the next parent is DependencyObject or unknown. For a chain Button, Control,
    // UIElement, DependencyObject it stops at UIElement, so the button is stored as
    // shared_ptr<UIElement>.
    for (const TypeInfo* base = root->Base(); base && base->Type() != typeid(DependencyObject); base = base->Base())
        root = base;
    return root->fromDependencyObject_(object.AsDependencyObject());
}

MarkupObject TypeRegistry::FromResource(const Value& value) {
    if (!value.has_value()) return {};
    if (const TypeInfo* type = FindByPointerType(value.type()); type && type->toDependencyObject_) {
        // The stored pointer type is only the root kind; Wrap finds the real class again, so a
        // button kept as a UIElement pointer comes back as Button. A null pointer has no class to
        // inspect and keeps the type it was stored with.
        if (auto object = type->toDependencyObject_(value)) return Wrap(object);
        return MarkupObject(value, type);
    }
    if (const TypeInfo* type = FindByPointerType(value.type())) return MarkupObject(value, type);
    return MarkupObject(value, nullptr);
}

}  // namespace platform::ui::markup
