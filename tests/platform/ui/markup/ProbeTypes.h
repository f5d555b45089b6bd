#pragma once
// Small element types of the tests' own, so the loader's rules are tested apart from the controls.
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Event.h"
#include "platform/core/Uri.h"
#include "platform/ui/Brush.h"
#include "platform/ui/FrameworkElement.h"

namespace brivel::testing {

enum class Mood { Calm = 0, Busy = 1 };

// A control with a property of every kind markup converts, and two events.
class Probe : public platform::ui::Control {
public:
    static const platform::ui::DependencyProperty& TextProperty();
    static const platform::ui::DependencyProperty& CountProperty();
    static const platform::ui::DependencyProperty& RatioProperty();
    static const platform::ui::DependencyProperty& FlagProperty();
    static const platform::ui::DependencyProperty& PaddingProperty();
    static const platform::ui::DependencyProperty& TintProperty();
    static const platform::ui::DependencyProperty& WhereProperty();
    static const platform::ui::DependencyProperty& PayloadProperty();
    static const platform::ui::DependencyProperty& MoodProperty();
    static const platform::ui::DependencyProperty& LabelProperty();
    // Attached: any element may carry Probe.Slot.
    static const platform::ui::DependencyProperty& SlotProperty();

    std::string_view TypeName() const override { return "Probe"; }
    std::string Text() const { return Get<std::string>(TextProperty()); }

    platform::core::Event<Probe&, int> Pinged;
    platform::core::Event<> Poked;
    // A plain (non-dependency) collection.
    std::vector<std::string> Tags;
};

class Stack : public platform::ui::Panel {
public:
    std::string_view TypeName() const override { return "Stack"; }
};

class Holder : public platform::ui::ContentControl {
public:
    std::string_view TypeName() const override { return "Holder"; }
};

// A label: its text is its content.
class Label : public platform::ui::FrameworkElement {
public:
    static const platform::ui::DependencyProperty& TextProperty();
    std::string_view TypeName() const override { return "Label"; }
    std::string Text() const { return Get<std::string>(TextProperty()); }
};

// A plain item for Probe's Tags.
class Tag : public platform::ui::DependencyObject {
public:
    std::string_view TypeName() const override { return "Tag"; }
    std::string Value;
};

// Registers the types above (once).
void RegisterProbeTypes();

}  // namespace brivel::testing
