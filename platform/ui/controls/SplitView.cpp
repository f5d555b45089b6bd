/*
 * Registers the split view's properties and keeps its two child elements attached. The setters for
 * Pane and Content check that the element can be adopted, then store it; the actual release and
 * adoption happen in OnPropertyChanged. The same method turns a change of IsPaneOpen into
 * PaneOpened or PaneClosed. Layout settings such as the lengths are only stored here.
 */
#include "platform/ui/controls/SplitView.h"

#include "platform/ui/Brush.h"
#include "platform/ui/controls/ElementValue.h"

namespace platform::ui {

const DependencyProperty& SplitView::PaneProperty() {
    static const auto& p = DependencyProperty::Register("Pane", "SplitView", ElementPtr());
    return p;
}
const DependencyProperty& SplitView::ContentProperty() {
    static const auto& p = DependencyProperty::Register("Content", "SplitView", ElementPtr());
    return p;
}
const DependencyProperty& SplitView::IsPaneOpenProperty() {
    static const auto& p = DependencyProperty::Register("IsPaneOpen", "SplitView", false);
    return p;
}
const DependencyProperty& SplitView::DisplayModeProperty() {
    static const auto& p = DependencyProperty::Register("DisplayMode", "SplitView", SplitViewDisplayMode::Overlay);
    return p;
}
const DependencyProperty& SplitView::OpenPaneLengthProperty() {
    // Written as a double to match the type the getter asks for.
    static const auto& p = DependencyProperty::Register("OpenPaneLength", "SplitView", 320.0);
    return p;
}
const DependencyProperty& SplitView::CompactPaneLengthProperty() {
    static const auto& p = DependencyProperty::Register("CompactPaneLength", "SplitView", 48.0);
    return p;
}
const DependencyProperty& SplitView::PanePlacementProperty() {
    static const auto& p = DependencyProperty::Register("PanePlacement", "SplitView", SplitViewPanePlacement::Left);
    return p;
}
const DependencyProperty& SplitView::PaneBackgroundProperty() {
    static const auto& p = DependencyProperty::Register("PaneBackground", "SplitView", std::shared_ptr<Brush>());
    return p;
}

void SplitView::Pane(ElementPtr pane) {
    // Comes first so that a refused element leaves the current pane attached.
    detail::CheckCanAdopt(*this, pane);
    SetValue(PaneProperty(), std::move(pane));
}

void SplitView::Content(ElementPtr content) {
    detail::CheckCanAdopt(*this, content);
    SetValue(ContentProperty(), std::move(content));
}

std::vector<ElementPtr> SplitView::VisualChildren() const {
    // Children of the base class come first, then pane, then content; empty slots are left out.
    // The pane is listed even while it is closed.
    auto children = Control::VisualChildren();
    if (auto pane = Pane()) children.push_back(std::move(pane));
    if (auto content = Content()) children.push_back(std::move(content));
    return children;
}

std::vector<const DependencyProperty*> SplitView::BrushProperties() const {
    auto brushes = Control::BrushProperties();
    // Adds to the base list, so the brushes that Control reports are kept.
    brushes.push_back(&PaneBackgroundProperty());
    return brushes;
}

void SplitView::OnPropertyChanged(const DependencyProperty& property, const Value& oldValue, const Value& newValue) {
    Control::OnPropertyChanged(property, oldValue, newValue);
    // Properties are told apart by address, which works because each accessor returns the same
    // registered object every time. Pane and content share one branch since both swap an old child
    // for a new one.
    if (&property == &PaneProperty() || &property == &ContentProperty()) {
        if (auto old = detail::AsElement(oldValue)) Release(old);
        if (auto element = detail::AsElement(newValue)) Adopt(element);
    } else if (&property == &IsPaneOpenProperty()) {
        auto args = detail::RoutedArgsFrom<RoutedEventArgs>(*this);
        // The value is already stored at this point, so handlers that read IsPaneOpen see the new
        // state.
        if (IsPaneOpen())
            PaneOpened.RaiseGuarded("SplitView.PaneOpened", *this, args);
        else
            PaneClosed.RaiseGuarded("SplitView.PaneClosed", *this, args);
    }
}

}  // namespace platform::ui
