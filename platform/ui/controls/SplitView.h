/*
 * Declares a control with two element slots, a pane and the main content, plus the settings that
 * describe how the pane is shown. Nearly all of its state lives in dependency properties read with
 * Get and written with SetValue. Only the two element setters do more, checking the parent before
 * they store. Opening or closing the pane is just a property change, and the events follow from
 * it.
 */
#pragma once
// A pane beside (or over) the main content; the pane opens and closes with IsPaneOpen.
#include <memory>

#include "platform/ui/FrameworkElement.h"

namespace platform::ui {

// The control itself only stores the mode and never acts on it; Overlay is the default.
enum class SplitViewDisplayMode { Overlay = 0, Inline = 1, CompactOverlay = 2, CompactInline = 3 };
enum class SplitViewPanePlacement { Left = 0, Right = 1 };

class SplitView : public Control {
public:
    static const DependencyProperty& PaneProperty();
    static const DependencyProperty& ContentProperty();
    static const DependencyProperty& IsPaneOpenProperty();
    static const DependencyProperty& DisplayModeProperty();
    static const DependencyProperty& OpenPaneLengthProperty();
    static const DependencyProperty& CompactPaneLengthProperty();
    static const DependencyProperty& PanePlacementProperty();
    static const DependencyProperty& PaneBackgroundProperty();

    SplitView() = default;
    std::string_view TypeName() const override { return "SplitView"; }

    // Both throw E_InvalidArg for an element that has another parent.
    ElementPtr Pane() const { return Get<ElementPtr>(PaneProperty()); }
    // Null empties the slot, and the pane then drops out of VisualChildren.
    void Pane(ElementPtr pane);
    ElementPtr Content() const { return Get<ElementPtr>(ContentProperty()); }
    void Content(ElementPtr content);
    bool IsPaneOpen() const { return Get<bool>(IsPaneOpenProperty()); }
    // Shows or hides nothing directly; OnPropertyChanged raises the matching event once the value
    // has changed.
    void IsPaneOpen(bool value) { SetValue(IsPaneOpenProperty(), value); }
    SplitViewDisplayMode DisplayMode() const { return Get<SplitViewDisplayMode>(DisplayModeProperty()); }
    void DisplayMode(SplitViewDisplayMode value) { SetValue(DisplayModeProperty(), value); }
    double OpenPaneLength() const { return Get<double>(OpenPaneLengthProperty()); }
    // Stored as given, with no range check; 320 until set. The compact length starts at 48.
    void OpenPaneLength(double value) { SetValue(OpenPaneLengthProperty(), value); }
    double CompactPaneLength() const { return Get<double>(CompactPaneLengthProperty()); }
    void CompactPaneLength(double value) { SetValue(CompactPaneLengthProperty(), value); }
    SplitViewPanePlacement PanePlacement() const { return Get<SplitViewPanePlacement>(PanePlacementProperty()); }
    void PanePlacement(SplitViewPanePlacement value) { SetValue(PanePlacementProperty(), value); }
    // Null until a brush is set.
    std::shared_ptr<Brush> PaneBackground() const { return Get<std::shared_ptr<Brush>>(PaneBackgroundProperty()); }
    void PaneBackground(std::shared_ptr<Brush> brush) { SetValue(PaneBackgroundProperty(), std::move(brush)); }

    std::vector<ElementPtr> VisualChildren() const override;

    // After IsPaneOpen changed.
    core::Event<SplitView&, RoutedEventArgs&> PaneOpened;
    core::Event<SplitView&, RoutedEventArgs&> PaneClosed;

protected:
    std::vector<const DependencyProperty*> BrushProperties() const override;
    // Attaches and detaches the two elements, so an override in a derived class must call this
    // one.
    void OnPropertyChanged(const DependencyProperty& property, const Value& oldValue, const Value& newValue) override;
};

}  // namespace platform::ui
