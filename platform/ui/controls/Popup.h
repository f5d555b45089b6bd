#pragma once
// A layer above the window's content that shows one child while IsOpen. Open popups are listed
// per view so that the view's presenter can draw them over everything else.
#include <memory>
#include <vector>

#include "platform/core/Dispatcher.h"
#include "platform/ui/FrameworkElement.h"

namespace platform::ui {

class Popup : public FrameworkElement {
public:
    static const DependencyProperty& ChildProperty();
    static const DependencyProperty& IsOpenProperty();
    static const DependencyProperty& IsLightDismissEnabledProperty();
    static const DependencyProperty& HorizontalOffsetProperty();
    static const DependencyProperty& VerticalOffsetProperty();

    Popup() = default;
    ~Popup() override;
    std::string_view TypeName() const override { return "Popup"; }

    // Throws E_InvalidArg for an element that has another parent.
    ElementPtr Child() const { return Get<ElementPtr>(ChildProperty()); }
    void Child(ElementPtr child);
    bool IsOpen() const { return Get<bool>(IsOpenProperty()); }
    void IsOpen(bool value) { SetValue(IsOpenProperty(), value); }
    // Closes when the user acts anywhere outside it (the presenter reports that, PopupRoot).
    bool IsLightDismissEnabled() const { return Get<bool>(IsLightDismissEnabledProperty()); }
    void IsLightDismissEnabled(bool value) { SetValue(IsLightDismissEnabledProperty(), value); }
    double HorizontalOffset() const { return Get<double>(HorizontalOffsetProperty()); }
    void HorizontalOffset(double value) { SetValue(HorizontalOffsetProperty(), value); }
    double VerticalOffset() const { return Get<double>(VerticalOffsetProperty()); }
    void VerticalOffset(double value) { SetValue(VerticalOffsetProperty(), value); }

    std::vector<ElementPtr> VisualChildren() const override;

    // After IsOpen changed.
    core::Event<Popup&, RoutedEventArgs&> Opened;
    core::Event<Popup&, RoutedEventArgs&> Closed;

protected:
    void OnPropertyChanged(const DependencyProperty& property, const Value& oldValue, const Value& newValue) override;
};

// The open popups of each view, in the order they opened.
class PopupRoot {
public:
    PopupRoot() = delete;

    static std::vector<std::shared_ptr<Popup>> GetOpenPopups(const std::shared_ptr<core::CoreDispatcher>& view);
    // The user acted outside every popup of the view: closes its light-dismiss popups, the
    // last opened first. Returns how many closed.
    static std::size_t LightDismiss(const std::shared_ptr<core::CoreDispatcher>& view);
    // After a popup of the view opened or closed (raised on the view's thread).
    static core::Event<const std::shared_ptr<core::CoreDispatcher>&>& OpenPopupsChanged();

private:
    friend class Popup;
    static void Track(Popup& popup, bool open);
};

}  // namespace platform::ui
