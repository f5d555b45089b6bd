/*
 * Defines the properties of elements, controls, content controls and panels, and acts on their
 * changes. Each accessor registers its property on first call and then returns the same object, so
 * code compares properties by address. Property changes run from the base class outward: brush
 * uses and style first, then the template, then the content. Template roots, content elements and
 * panel children enter the tree through Adopt and leave it through Release. Loading a control
 * builds its template before brushes are counted and the events raised.
 */
#include "platform/ui/FrameworkElement.h"

#include <cmath>
#include <limits>

#include "platform/ui/Brush.h"
#include "platform/ui/Style.h"

namespace platform::ui {

namespace {
// Stands for a size that is not set. NaN is unequal to itself, so test for it with std::isnan, not
// with ==.
constexpr double Auto = std::numeric_limits<double>::quiet_NaN();

template <class T>
const DependencyProperty& Property(const char* owner, const char* name, T defaultValue) {
    // This helper takes the owner first, Register the name first. T comes from the default and
    // must be the type later passed to Get, which returns T{} on a mismatch; hence std::string()
    // rather than a literal, and 14.0 rather than 14.
    return DependencyProperty::Register(name, owner, std::move(defaultValue));
}
}  // namespace

// FrameworkElement

const DependencyProperty& FrameworkElement::NameProperty() {
    // A function-local static runs Register once even with several threads; a second registration
    // under the same name would throw.
    static const auto& p = Property("FrameworkElement", "Name", std::string());
    return p;
}
const DependencyProperty& FrameworkElement::WidthProperty() {
    static const auto& p = DependencyProperty::Register("Width", "FrameworkElement", Auto);
    return p;
}
const DependencyProperty& FrameworkElement::HeightProperty() {
    static const auto& p = DependencyProperty::Register("Height", "FrameworkElement", Auto);
    return p;
}
const DependencyProperty& FrameworkElement::MarginProperty() {
    static const auto& p = Property("FrameworkElement", "Margin", Thickness{});
    return p;
}
const DependencyProperty& FrameworkElement::HorizontalAlignmentProperty() {
    static const auto& p = Property("FrameworkElement", "HorizontalAlignment", HorizontalAlignment::Stretch);
    return p;
}
const DependencyProperty& FrameworkElement::VerticalAlignmentProperty() {
    static const auto& p = Property("FrameworkElement", "VerticalAlignment", VerticalAlignment::Stretch);
    return p;
}
const DependencyProperty& FrameworkElement::TagProperty() {
    // The declared type is Value itself, so ValueType says nothing about what the property holds.
    static const auto& p = DependencyProperty::Register("Tag", "FrameworkElement", Value());
    return p;
}
const DependencyProperty& FrameworkElement::DataContextProperty() {
    // An element without its own value reads that of the nearest ancestor that has one.
    static const auto& p = DependencyProperty::RegisterInherited("DataContext", "FrameworkElement", Value());
    return p;
}
const DependencyProperty& FrameworkElement::RequestedThemeProperty() {
    // Registered without inheritance, so reading it tells only what this element asks for;
    // ActualTheme looks at the parents itself.
    static const auto& p = Property("FrameworkElement", "RequestedTheme", ElementTheme::Default);
    return p;
}
const DependencyProperty& FrameworkElement::StyleProperty() {
    static const auto& p = Property("FrameworkElement", "Style", std::shared_ptr<ui::Style>());
    return p;
}

FrameworkElement::FrameworkElement() = default;

ElementTheme FrameworkElement::ActualTheme() const {
    // The nearest explicit theme wins: a Default element under a Dark parent gives Dark. The walk
    // ends at the top or at a parent that is not a FrameworkElement, and Default then means that
    // nobody chose.
    for (const FrameworkElement* element = this; element;) {
        if (const ElementTheme theme = element->RequestedTheme(); theme != ElementTheme::Default) return theme;
        const auto parent = element->Parent();
        element = dynamic_cast<const FrameworkElement*>(parent.get());
    }
    return ElementTheme::Default;
}

ResourceDictionary& FrameworkElement::Resources() {
    if (!resources_) resources_ = std::make_shared<ResourceDictionary>();
    return *resources_;
}

ElementPtr FrameworkElement::FindName(std::string_view name) const {
    // Name is empty by default, so an empty query would match the first unnamed element.
    if (name.empty()) return nullptr;
    ElementPtr found;
    // Visits an element before its children, depth first. False means found and ends the search at
    // every level above.
    std::function<bool(const ElementPtr&)> visit = [&](const ElementPtr& element) {
        if (auto* framework = dynamic_cast<FrameworkElement*>(element.get()); framework && framework->Name() == name) {
            found = element;
            return false;
        }
        for (const auto& child : element->VisualChildren()) {
            // Template trees are left out because Control marks their roots; their parts are
            // reached through GetTemplateChild. The starting element is not tested, so a search
            // can begin at such a root.
            if (child && !child->IsNamescopeRoot() && !visit(child)) return false;
        }
        return true;
    };
    // shared_from_this needs an element owned by a shared_ptr and throws std::bad_weak_ptr
    // otherwise. The cast lets a const search return a pointer callers can change.
    auto self = std::const_pointer_cast<FrameworkElement>(
        std::static_pointer_cast<const FrameworkElement>(shared_from_this()));
    visit(self);
    return found;
}

void FrameworkElement::NotifyArranged(Size size) {
    // A layout pass that ends in the same size raises nothing. The new size is stored before the
    // event, so handlers already read it.
    if (size == actualSize_) return;
    actualSize_ = size;
    SizeChanged.RaiseGuarded("SizeChanged", *this, size);
}

namespace {
std::shared_ptr<Brush> AsBrush(const Value& value) {
    // any_cast matches the exact type: a shared_ptr to SolidColorBrush stored as such gives null
    // here, so brushes must be stored as shared_ptr to Brush.
    if (const auto* brush = std::any_cast<std::shared_ptr<Brush>>(&value)) return *brush;
    return nullptr;
}
bool IsBrushProperty(const DependencyProperty& property) {
    return property.ValueType() == typeid(std::shared_ptr<Brush>);
}
}  // namespace

void FrameworkElement::ForEachBrush(const std::function<void(Brush&)>& action) const {
    // A brush set in two properties is visited twice and so counts as two uses, both when added
    // and when removed.
    for (const auto* property : BrushProperties())
        if (auto brush = AsBrush(GetValue(*property))) action(*brush);
}

void FrameworkElement::OnLoaded() {
    // Counted before the handlers run, since OnPropertyChanged on a loaded element takes back the
    // use of a brush that a handler replaces.
    ForEachBrush([](Brush& brush) { brush.AddUse(); });
    RoutedEventArgs args;
    args.OriginalSource = std::static_pointer_cast<UIElement>(shared_from_this());
    Loading.RaiseGuarded("Loading", *this, args);
    Loaded.RaiseGuarded("Loaded", *this, args);
}

void FrameworkElement::OnUnloaded() {
    // Gives back one use for each brush set now; swaps made while loaded have already moved their
    // use to the new brush.
    ForEachBrush([](Brush& brush) { brush.RemoveUse(); });
    RoutedEventArgs args;
    args.OriginalSource = std::static_pointer_cast<UIElement>(shared_from_this());
    Unloaded.RaiseGuarded("Unloaded", *this, args);
}

// A class that adds a brush property must list it in its override. Otherwise OnLoaded does not
// count the brush, while a change on a loaded element still removes a use.
std::vector<const DependencyProperty*> FrameworkElement::BrushProperties() const { return {}; }

void FrameworkElement::OnPropertyChanged(const DependencyProperty& property, const Value& oldValue,
                                         const Value& newValue) {
    // Swapping brush A for B on a loaded element takes one use from A and adds one to B. Before
    // loading nothing is counted, because OnLoaded takes whatever is set by then.
    if (IsLoaded() && IsBrushProperty(property)) {
        if (auto old = AsBrush(oldValue)) old->RemoveUse();
        if (auto brush = AsBrush(newValue)) brush->AddUse();
    }
    if (&property != &StyleProperty()) return;
    // The old setters go first, so a property that only the old style set falls back to its
    // inherited or default value. If both styles set FontSize, it can notify twice: to the
    // fallback, then to the new value.
    if (const auto* old = std::any_cast<std::shared_ptr<ui::Style>>(&oldValue); old && *old)
        for (const auto& setter : (*old)->EffectiveSetters())
            if (setter.Property) ClearLayerValue(*setter.Property, ValueLayer::Style);
    // Written to the Style layer, so local and visual state values keep winning over the style.
    if (const auto* style = std::any_cast<std::shared_ptr<ui::Style>>(&newValue); style && *style)
        for (const auto& setter : (*style)->EffectiveSetters())
            if (setter.Property) SetLayerValue(*setter.Property, ValueLayer::Style, setter.Value);
}

// Control

const DependencyProperty& Control::IsEnabledProperty() {
    static const auto& p = Property("Control", "IsEnabled", true);
    return p;
}
const DependencyProperty& Control::IsTabStopProperty() {
    static const auto& p = Property("Control", "IsTabStop", true);
    return p;
}
const DependencyProperty& Control::BackgroundProperty() {
    static const auto& p = Property("Control", "Background", std::shared_ptr<Brush>());
    return p;
}
const DependencyProperty& Control::ForegroundProperty() {
    static const auto& p = Property("Control", "Foreground", std::shared_ptr<Brush>());
    return p;
}
const DependencyProperty& Control::BorderBrushProperty() {
    static const auto& p = Property("Control", "BorderBrush", std::shared_ptr<Brush>());
    return p;
}
const DependencyProperty& Control::FontSizeProperty() {
    static const auto& p = Property("Control", "FontSize", 14.0);
    return p;
}
const DependencyProperty& Control::PaddingProperty() {
    static const auto& p = Property("Control", "Padding", Thickness{});
    return p;
}
const DependencyProperty& Control::HorizontalContentAlignmentProperty() {
    static const auto& p = Property("Control", "HorizontalContentAlignment", HorizontalAlignment::Center);
    return p;
}
const DependencyProperty& Control::VerticalContentAlignmentProperty() {
    static const auto& p = Property("Control", "VerticalContentAlignment", VerticalAlignment::Center);
    return p;
}
const DependencyProperty& Control::TemplateProperty() {
    static const auto& p = Property("Control", "Template", std::shared_ptr<ControlTemplate>());
    return p;
}

Control::Control() = default;

std::vector<const DependencyProperty*> Control::BrushProperties() const {
    // Keep this in step with the brush properties above; the use counts rely on it.
    return {&BackgroundProperty(), &ForegroundProperty(), &BorderBrushProperty()};
}

bool Control::ApplyTemplate() {
    // The tree is built once and kept until the template changes. False says that this call built
    // nothing, which includes the case of a tree already in place.
    if (templateRoot_) return false;
    auto chosen = Template();
    if (!chosen) chosen = DefaultTemplate();
    if (!chosen) return false;
    // Build fills this map, and a build that returned no root may have left entries in it.
    templateParts_.clear();
    templateRoot_ = chosen->Build(*this, templateParts_);
    if (!templateRoot_) return false;
    // Root, parts and parent link are all in place before OnApplyTemplate, so an override can call
    // GetTemplateChild.
    templateRoot_->MarkAsNamescopeRoot();
    Adopt(templateRoot_);
    OnApplyTemplate();
    return true;
}

ElementPtr Control::GetTemplateChild(std::string_view name) const {
    // Gives null for an unknown name and also before the template is built.
    const auto found = templateParts_.find(std::string(name));
    return found == templateParts_.end() ? nullptr : found->second;
}

std::vector<ElementPtr> Control::VisualChildren() const {
    if (templateRoot_) return {templateRoot_};
    return {};
}

void Control::OnLoaded() {
    // Comes first so that Loading and Loaded handlers find the template's parts.
    ApplyTemplate();
    FrameworkElement::OnLoaded();
}

void Control::OnPropertyChanged(const DependencyProperty& property, const Value& oldValue, const Value& newValue) {
    // The base may apply a style whose setter changes Template; that comes back into this method
    // as a change of its own.
    FrameworkElement::OnPropertyChanged(property, oldValue, newValue);
    // Without a built tree there is nothing to replace, and the new template waits for
    // ApplyTemplate.
    if (&property == &TemplateProperty() && templateRoot_) {
        // A new template replaces the built tree at once.
        Release(templateRoot_);
        // Has to be empty before the call below, since ApplyTemplate returns at once while a root
        // is set. If the new template is null, DefaultTemplate is used.
        templateRoot_.reset();
        templateParts_.clear();
        ApplyTemplate();
    }
}

// ContentControl

const DependencyProperty& ContentControl::ContentProperty() {
    static const auto& p = DependencyProperty::Register("Content", "ContentControl", Value());
    return p;
}
const DependencyProperty& ContentControl::ContentTemplateProperty() {
    static const auto& p = DependencyProperty::Register("ContentTemplate", "ContentControl", Value());
    return p;
}

ContentControl::ContentControl() = default;

ElementPtr ContentControl::ContentElement() const {
    const Value content = Content();
    // Only content stored as ElementPtr counts as an element; a shared_ptr to a derived class
    // stored as such is not recognised.
    if (const auto* element = std::any_cast<ElementPtr>(&content)) return *element;
    return nullptr;
}

std::string ContentControl::ContentText() const {
    const Value content = Content();
    if (const auto* text = std::any_cast<std::string>(&content)) return *text;
    // A string literal put into a Value is stored as const char*, so it needs its own case; a null
    // pointer reads as empty. Content of other types, such as a number, has no text here.
    if (const auto* chars = std::any_cast<const char*>(&content)) return *chars ? *chars : "";
    return {};
}

std::vector<ElementPtr> ContentControl::VisualChildren() const {
    auto children = Control::VisualChildren();
    // The content is a direct child beside the template root, so FindName on this control reaches
    // it although it skips the template's tree.
    if (auto element = ContentElement()) children.push_back(std::move(element));
    return children;
}

void ContentControl::OnPropertyChanged(const DependencyProperty& property, const Value& oldValue,
                                       const Value& newValue) {
    Control::OnPropertyChanged(property, oldValue, newValue);
    if (&property != &ContentProperty()) return;
    // Text and other content match neither cast, so only elements change parents. Content has no
    // equality, so setting the same element again releases it and adopts it anew.
    if (const auto* old = std::any_cast<ElementPtr>(&oldValue)) Release(*old);
    if (const auto* element = std::any_cast<ElementPtr>(&newValue)) Adopt(*element);
}

// Panel

const DependencyProperty& Panel::BackgroundProperty() {
    static const auto& p = Property("Panel", "Background", std::shared_ptr<Brush>());
    return p;
}

std::vector<const DependencyProperty*> Panel::BrushProperties() const { return {&BackgroundProperty()}; }

void Panel::AppendChild(ElementPtr child) { InsertChild(children_.size(), std::move(child)); }

void Panel::InsertChild(std::size_t index, ElementPtr child) {
    // All checks come before the list is touched, so a refused child leaves the panel as it was.
    if (!child) throw core::HResultError(core::E_InvalidArg, "a panel cannot hold a null child");
    if (child.get() == this) throw core::HResultError(core::E_InvalidArg, "a panel cannot hold itself");
    if (auto parent = child->Parent(); parent && parent.get() != this)
        throw core::HResultError(core::E_InvalidArg, "the element already has a parent");
    // A child already in this panel is moved, and the index counts in the list without it:
    // inserting a at 1 into a, b, c gives b, a, c.
    std::erase(children_, child);
    // An index past the end is cut to the end. AppendChild relies on this when it moves a child:
    // its index 3 for a list of three becomes 2 after the erase.
    children_.insert(children_.begin() + static_cast<std::ptrdiff_t>(std::min(index, children_.size())), child);
    Adopt(child);
    ChildrenChanged.RaiseGuarded("ChildrenChanged", *this);
}

void Panel::RemoveChild(const ElementPtr& child) {
    const auto found = std::find(children_.begin(), children_.end(), child);
    if (found == children_.end()) return;
    // Taken out before Release, so the child is no longer listed by the time it loses its parent.
    children_.erase(found);
    Release(child);
    ChildrenChanged.RaiseGuarded("ChildrenChanged", *this);
}

void Panel::RemoveChildAt(std::size_t index) {
    if (index >= children_.size()) throw core::HResultError(core::E_InvalidArg, "no child at that index");
    // Passes a copy because RemoveChild takes a reference; one into children_ would no longer name
    // this child after the erase, when Release needs it.
    RemoveChild(ElementPtr(children_[index]));
}

void Panel::ClearChildren() {
    // The list is emptied before any child is released, so code that runs during Release sees an
    // empty panel. Listeners get one event for the whole change, even if there was no child.
    auto removed = std::move(children_);
    children_.clear();
    for (const auto& child : removed) Release(child);
    ChildrenChanged.RaiseGuarded("ChildrenChanged", *this);
}

}  // namespace platform::ui
