#pragma once
// Buttons. A click comes from the pointer (the backend's RaiseClick, or PressFromUser then
// ReleaseFromUser), from Enter or Space while the button has focus, or from Invoke (keyboard
// accelerators, UI automation). A disabled button never clicks.
#include <memory>
#include <optional>

#include "platform/core/Uri.h"
#include "platform/ui/FrameworkElement.h"
#include "platform/ui/KeyboardAccelerator.h"

namespace platform::ui {

class FlyoutBase;

class ButtonBase : public ContentControl, public IInvokable {
public:
    static const DependencyProperty& IsPressedProperty();

    std::string_view TypeName() const override { return "ButtonBase"; }

    // True while the pointer holds the button down.
    bool IsPressed() const { return Get<bool>(IsPressedProperty()); }

    // IInvokable: clicks without moving focus.
    void Invoke() override;
    bool CanInvoke() const override { return IsEnabled(); }

    // Input from the backend: a whole click by the pointer (focuses the button as a pointer does).
    void RaiseClick();
    // The pointer went down on the button, and came up again (inside it or elsewhere).
    void PressFromUser();
    void ReleaseFromUser(bool insideButton = true);

    core::Event<ButtonBase&, RoutedEventArgs&> Click;

protected:
    ButtonBase() = default;
    // Runs for every click of an enabled button; raises Click. Derived buttons add their action.
    virtual void OnClick();
    bool OnKeyDown(KeyRoutedEventArgs& args) override;
    void OnPropertyChanged(const DependencyProperty& property, const Value& oldValue, const Value& newValue) override;

private:
    void ClickIfEnabled();
};

class Button : public ButtonBase {
public:
    static const DependencyProperty& FlyoutProperty();

    Button() = default;
    std::string_view TypeName() const override { return "Button"; }

    // Shown at the button after its Click handlers ran.
    std::shared_ptr<FlyoutBase> Flyout() const { return Get<std::shared_ptr<FlyoutBase>>(FlyoutProperty()); }
    void Flyout(std::shared_ptr<FlyoutBase> flyout) { SetValue(FlyoutProperty(), std::move(flyout)); }

protected:
    void OnClick() override;
};

// A button that looks like a link; with a NavigateUri, a click hands the address to the launcher.
class HyperlinkButton : public ButtonBase {
public:
    static const DependencyProperty& NavigateUriProperty();

    HyperlinkButton() = default;
    std::string_view TypeName() const override { return "HyperlinkButton"; }

    std::optional<core::Uri> NavigateUri() const { return Get<std::optional<core::Uri>>(NavigateUriProperty()); }
    void NavigateUri(std::optional<core::Uri> uri) { SetValue(NavigateUriProperty(), std::move(uri)); }

protected:
    void OnClick() override;
};

}  // namespace platform::ui
