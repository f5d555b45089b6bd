#pragma once
// A modal dialog with a title, content and up to three buttons. Only one content dialog is open
// in the process at a time: showing a second one while one is open fails.
//
// A backend presents the open dialog and sends the user's answer back through PressButton (or
// the keys, through RaiseKeyDown: Enter presses the default button, Escape the close button).
#include <memory>
#include <string>

#include "platform/core/Async.h"
#include "platform/core/Errors.h"
#include "platform/ui/FrameworkElement.h"

namespace platform::ui {

enum class ContentDialogResult { None = 0, Primary = 1, Secondary = 2 };
enum class ContentDialogButton { None = 0, Primary = 1, Secondary = 2, Close = 3 };

// The failure of ShowAsync while another content dialog is open.
inline constexpr core::HResult E_AsyncOperationNotStarted = static_cast<core::HResult>(0x80000019);

class ContentDialogButtonClickEventArgs {
public:
    // Keeps the dialog open.
    bool Cancel = false;
};

class ContentDialogClosingEventArgs {
public:
    explicit ContentDialogClosingEventArgs(ContentDialogResult result) : Result(result) {}
    const ContentDialogResult Result;
    bool Cancel = false;
};

class ContentDialogClosedEventArgs {
public:
    explicit ContentDialogClosedEventArgs(ContentDialogResult result) : Result(result) {}
    const ContentDialogResult Result;
};

class ContentDialog;

class ContentDialogBackend {
public:
    virtual ~ContentDialogBackend() = default;
    // The dialog opened; the backend shows it until Hide.
    virtual void Show(const std::shared_ptr<ContentDialog>& dialog) = 0;
    virtual void Hide(const ContentDialog& dialog) = 0;
};

void InstallContentDialogBackend(std::shared_ptr<ContentDialogBackend> backend) noexcept;
void UninstallContentDialogBackend(const std::shared_ptr<ContentDialogBackend>& expected) noexcept;

class ContentDialog : public ContentControl {
public:
    static const DependencyProperty& TitleProperty();
    static const DependencyProperty& PrimaryButtonTextProperty();
    static const DependencyProperty& SecondaryButtonTextProperty();
    static const DependencyProperty& CloseButtonTextProperty();
    static const DependencyProperty& DefaultButtonProperty();
    static const DependencyProperty& IsPrimaryButtonEnabledProperty();
    static const DependencyProperty& IsSecondaryButtonEnabledProperty();

    ContentDialog();
    ~ContentDialog() override;
    std::string_view TypeName() const override { return "ContentDialog"; }

    // A text or an element.
    Value Title() const { return GetValue(TitleProperty()); }
    void Title(Value title) { SetValue(TitleProperty(), std::move(title)); }
    // The title when it is a text, else empty.
    std::string TitleText() const;
    // A button shows when its text is not empty.
    std::string PrimaryButtonText() const { return Get<std::string>(PrimaryButtonTextProperty()); }
    void PrimaryButtonText(std::string text) { SetValue(PrimaryButtonTextProperty(), std::move(text)); }
    std::string SecondaryButtonText() const { return Get<std::string>(SecondaryButtonTextProperty()); }
    void SecondaryButtonText(std::string text) { SetValue(SecondaryButtonTextProperty(), std::move(text)); }
    std::string CloseButtonText() const { return Get<std::string>(CloseButtonTextProperty()); }
    void CloseButtonText(std::string text) { SetValue(CloseButtonTextProperty(), std::move(text)); }
    ContentDialogButton DefaultButton() const { return Get<ContentDialogButton>(DefaultButtonProperty()); }
    void DefaultButton(ContentDialogButton button) { SetValue(DefaultButtonProperty(), button); }
    bool IsPrimaryButtonEnabled() const { return Get<bool>(IsPrimaryButtonEnabledProperty()); }
    void IsPrimaryButtonEnabled(bool value) { SetValue(IsPrimaryButtonEnabledProperty(), value); }
    bool IsSecondaryButtonEnabled() const { return Get<bool>(IsSecondaryButtonEnabledProperty()); }
    void IsSecondaryButtonEnabled(bool value) { SetValue(IsSecondaryButtonEnabledProperty(), value); }

    bool IsOpen() const noexcept { return open_; }

    // Opens the dialog; completes with the button that closed it (None for the close button,
    // Escape or Hide). Fails with HResultError(E_AsyncOperationNotStarted) while another content
    // dialog (or this one) is open. Throws HResultError(E_IllegalMethodCall) when no backend is
    // installed or the dialog was not made shared. Canceling the operation closes the dialog.
    core::IAsyncOperation<ContentDialogResult> ShowAsync();
    // Closes with None; a Closing handler may keep the dialog open.
    void Hide();

    // The backend's input: the user pressed `button`. False when that press does nothing (the
    // dialog is not open, the button is not shown or not enabled).
    bool PressButton(ContentDialogButton button);
    // The backend's input when it can no longer show the dialog: closes with None, uncancelable.
    void Dismiss();

    // The content dialog open in the process, or null.
    static std::shared_ptr<ContentDialog> OpenDialog();

    core::Event<ContentDialog&> Opened;
    core::Event<ContentDialog&, ContentDialogButtonClickEventArgs&> PrimaryButtonClick;
    core::Event<ContentDialog&, ContentDialogButtonClickEventArgs&> SecondaryButtonClick;
    core::Event<ContentDialog&, ContentDialogButtonClickEventArgs&> CloseButtonClick;
    core::Event<ContentDialog&, ContentDialogClosingEventArgs&> Closing;
    core::Event<ContentDialog&, ContentDialogClosedEventArgs&> Closed;

protected:
    bool OnKeyDown(KeyRoutedEventArgs& args) override;

private:
    bool Close(ContentDialogResult result, bool canCancel);

    bool open_ = false;
    bool closing_ = false;
    std::shared_ptr<ContentDialogBackend> backend_;
    std::shared_ptr<core::AsyncSource<ContentDialogResult>> pending_;
};

}  // namespace platform::ui
