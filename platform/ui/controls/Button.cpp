/*
 * Turns pointer, key and programmatic input into clicks. Each way ends in ClickIfEnabled, which
 * drops the click of a disabled button and otherwise calls the virtual OnClick. The derived
 * buttons call the base version first, so Click handlers run before a flyout opens or an address
 * is launched.
 */
#include "platform/ui/controls/Button.h"

#include "platform/system/Launcher.h"
#include "platform/ui/controls/ElementValue.h"

// Flyouts live in platform/ui/flyouts/; a tree without them keeps a button's flyout but never
// shows it.
#if __has_include("platform/ui/flyouts/FlyoutBase.h")
#include "platform/ui/flyouts/FlyoutBase.h"
#define BRIVEL_BUTTON_SHOWS_FLYOUT 1
#else
#define BRIVEL_BUTTON_SHOWS_FLYOUT 0
#endif

namespace platform::ui {

const DependencyProperty& ButtonBase::IsPressedProperty() {
    static const auto& p = DependencyProperty::Register("IsPressed", "ButtonBase", false);
    return p;
}

void ButtonBase::Invoke() { ClickIfEnabled(); }

void ButtonBase::RaiseClick() {
    if (!IsEnabled()) return;
    // Focus moves before the click. ClickIfEnabled tests the enabled state again, which matters if
    // a focus handler disables the button.
    if (IsFocusable()) Focus(ui::FocusState::Pointer);
    ClickIfEnabled();
}

void ButtonBase::PressFromUser() {
    if (!IsEnabled()) return;
    if (IsFocusable()) Focus(ui::FocusState::Pointer);
    SetValue(IsPressedProperty(), true);
}

void ButtonBase::ReleaseFromUser(bool insideButton) {
    // A release without a press, or after the button was disabled while held, makes no click.
    if (!IsPressed()) return;
    // Cleared first, so Click handlers already see the button as released.
    SetValue(IsPressedProperty(), false);
    if (insideButton) ClickIfEnabled();
}

void ButtonBase::ClickIfEnabled() {
    if (IsEnabled()) OnClick();
}

void ButtonBase::OnClick() {
    auto args = detail::RoutedArgsFrom<RoutedEventArgs>(*this);
    Click.RaiseGuarded("Click", *this, args);
}

bool ButtonBase::OnKeyDown(KeyRoutedEventArgs& args) {
    // Only keys pressed on the button itself, not keys bubbling up from its content.
    if (args.OriginalSource.get() != this) return false;
    // With a modifier, as in Ctrl+Enter, the key stays unhandled.
    if (args.Modifiers != VirtualKeyModifiers::None) return false;
    if (args.Key != VirtualKey::Enter && args.Key != VirtualKey::Space) return false;
    ClickIfEnabled();
    return true;
}

void ButtonBase::OnPropertyChanged(const DependencyProperty& property, const Value& oldValue, const Value& newValue) {
    ContentControl::OnPropertyChanged(property, oldValue, newValue);
    // A button disabled while held down is no longer pressed.
    if (&property == &IsEnabledProperty() && !IsEnabled()) SetValue(IsPressedProperty(), false);
}

const DependencyProperty& Button::FlyoutProperty() {
    static const auto& p = DependencyProperty::Register("Flyout", "Button", std::shared_ptr<FlyoutBase>());
    return p;
}

void Button::OnClick() {
    ButtonBase::OnClick();
#if BRIVEL_BUTTON_SHOWS_FLYOUT
    // Read after the handlers, so a flyout that one of them sets is shown by this same click.
    if (auto flyout = Flyout())
        if (auto self = detail::SelfOf(*this)) flyout->ShowAt(self);
#endif
}

const DependencyProperty& HyperlinkButton::NavigateUriProperty() {
    static const auto& p =
        DependencyProperty::Register("NavigateUri", "HyperlinkButton", std::optional<core::Uri>());
    return p;
}

void HyperlinkButton::OnClick() {
    ButtonBase::OnClick();
    const auto uri = NavigateUri();
    if (!uri) return;
    // An exception from the launch call is reported and does not leave the click.
    try {
        system::Launcher::LaunchUriAsync(*uri);
    } catch (...) {
        core::ReportUnhandledFailure("HyperlinkButton.NavigateUri", std::current_exception());
    }
}

}  // namespace platform::ui
