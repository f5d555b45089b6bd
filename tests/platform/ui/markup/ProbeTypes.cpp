/*
 * Defines the dependency properties of the probe types and tells the markup registry about them,
 * so that the loader can create them by tag name and set their members. Each property lives in a
 * static inside its accessor and is registered on first use; the default passed there also fixes
 * the type its text is converted to. RegisterProbeTypes then links names to bases, properties,
 * events, collections and plain members, and has to run before markup that uses these types is
 * loaded.
 */
#include "tests/platform/ui/markup/ProbeTypes.h"

#include <cmath>
#include <limits>
#include <mutex>

#include "platform/ui/markup/TypeRegistry.h"
#include "platform/ui/markup/ValueConverter.h"

namespace brivel::testing {

using namespace platform::ui;
using platform::core::Uri;
using platform::ui::markup::MarkupObject;
using platform::ui::markup::TypeRegistry;
using platform::ui::markup::ValueConverter;

// The static is initialised on the first call, and later calls return the same object, so the
// property is registered once however often it is asked for. The accessors below work the same
// way.
const DependencyProperty& Probe::TextProperty() {
    static const auto& p = DependencyProperty::Register("Text", "Probe", std::string());
    return p;
}
const DependencyProperty& Probe::CountProperty() {
    static const auto& p = DependencyProperty::Register("Count", "Probe", 0);
    return p;
}
// The default has to be written 0.0: a plain 0 would make this an int property like Count, and
// "2.5" could not be kept.
const DependencyProperty& Probe::RatioProperty() {
    static const auto& p = DependencyProperty::Register("Ratio", "Probe", 0.0);
    return p;
}
const DependencyProperty& Probe::FlagProperty() {
    static const auto& p = DependencyProperty::Register("Flag", "Probe", false);
    return p;
}
const DependencyProperty& Probe::PaddingProperty() {
    static const auto& p = DependencyProperty::Register("Padding", "Probe", Thickness{});
    return p;
}
const DependencyProperty& Probe::TintProperty() {
    static const auto& p = DependencyProperty::Register("Tint", "Probe", Color{});
    return p;
}
const DependencyProperty& Probe::WhereProperty() {
    static const auto& p = DependencyProperty::Register("Where", "Probe", Uri("about:blank"));
    return p;
}
// An empty default leaves the type open, so the property can hold text as a string or an element
// as an ElementPtr.
const DependencyProperty& Probe::PayloadProperty() {
    static const auto& p = DependencyProperty::Register("Payload", "Probe", Value());
    return p;
}
const DependencyProperty& Probe::MoodProperty() {
    static const auto& p = DependencyProperty::Register("Mood", "Probe", Mood::Calm);
    return p;
}
const DependencyProperty& Probe::LabelProperty() {
    static const auto& p = DependencyProperty::Register("Label", "Probe", std::string());
    return p;
}
// Registered as attached, which lets elements of other types carry the value too, written as
// Probe.Slot.
const DependencyProperty& Probe::SlotProperty() {
    static const auto& p = DependencyProperty::RegisterAttached("Slot", "Probe", 0);
    return p;
}
// Shares the name "Text" with Probe's property, but the owner name keeps the two apart.
const DependencyProperty& Label::TextProperty() {
    static const auto& p = DependencyProperty::Register("Text", "Label", std::string());
    return p;
}

void RegisterProbeTypes() {
    // Fixtures call this before each test, while the registries last for the whole process;
    // call_once lets only the first call through.
    static std::once_flag once;
    std::call_once(once, [] {
        // The strings are the names markup may use for the enum, so a new Mood value needs an
        // entry here as well.
        ValueConverter::RegisterEnum<Mood>("Mood", {{"Calm", Mood::Calm}, {"Busy", Mood::Busy}});
        // The accessors are passed as function pointers, not called. A property added to Probe
        // must be listed here too, or markup will not know it.
        TypeRegistry::Register<Probe>(
            "Probe", {.Base = "Control",
                      .Properties = {&Probe::TextProperty, &Probe::CountProperty, &Probe::RatioProperty,
                                     &Probe::FlagProperty, &Probe::PaddingProperty, &Probe::TintProperty,
                                     &Probe::WhereProperty, &Probe::PayloadProperty, &Probe::MoodProperty,
                                     &Probe::LabelProperty, &Probe::SlotProperty}});
        TypeRegistry::RegisterEvent<Probe>("Pinged", &Probe::Pinged);
        TypeRegistry::RegisterEvent<Probe>("Poked", &Probe::Poked);
        // Tags is a plain vector and no dependency property, so the loader needs this function to
        // add an item. It runs once per child element and copies the string out of the Tag, which
        // is not kept.
        TypeRegistry::RegisterCollection<Probe>("Tags", [](Probe& probe, const MarkupObject& item) {
            probe.Tags.push_back(item.Require<Tag>("Probe.Tags")->Value);
        });
        // Stack and Holder add nothing of their own; how they take children or content comes from
        // the named base.
        TypeRegistry::Register<Stack>("Stack", {.Base = "Panel"});
        TypeRegistry::Register<Holder>("Holder", {.Base = "ContentControl"});
        // With Text as the content property, <Label>inner</Label> means the same as <Label
        // Text="inner"/>.
        TypeRegistry::Register<Label>(
            "Label", {.Base = "FrameworkElement", .ContentProperty = "Text", .Properties = {&Label::TextProperty}});
        TypeRegistry::Register<Tag>("Tag", {.Base = "DependencyObject", .ContentProperty = "Value"});
        // Value is an ordinary string member, so it gets a setter here in place of a property.
        // Both the attribute and the element's text end up in it.
        TypeRegistry::RegisterMember<Tag, std::string>(
            "Value", [](Tag& tag, std::string value) { tag.Value = std::move(value); });
    });
}

}  // namespace brivel::testing
