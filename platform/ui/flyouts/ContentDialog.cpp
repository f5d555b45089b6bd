/*
 * Runs a dialog from ShowAsync to Close. ShowAsync claims the one open slot, has the backend show
 * the dialog and returns an operation; PressButton, Hide, Dismiss and cancellation lead to Close,
 * which asks the Closing handlers, frees the slot, hides the dialog, raises Closed and then
 * completes the operation if one still waits. Keys arrive through OnKeyDown and become button
 * presses. open_ guards against closing twice, and closing_ against closing from within a Closing
 * handler. The slot is shared under its mutex; the dialog's own fields have no lock.
 */
#include "platform/ui/flyouts/ContentDialog.h"

#include <mutex>

#include "platform/core/BackendSlot.h"
#include "platform/core/EventLog.h"

namespace platform::ui {

namespace {

// Constant-initialized, so a backend can be installed during other files' static initialization.
constinit core::BackendSlot<ContentDialogBackend> installed;

// The platform shows one content dialog at a time, whichever view asks.
struct OpenSlot {
    std::mutex mutex;
    std::weak_ptr<ContentDialog> dialog;
};
OpenSlot& Open() {
    // Never deleted, so a dialog destroyed while the process exits still finds the slot.
    static OpenSlot* slot = new OpenSlot();
    return *slot;
}

void ReleaseOpenSlot(const ContentDialog* dialog) {
    auto& slot = Open();
    std::lock_guard lock(slot.mutex);
    const auto current = slot.dialog.lock();
    // During the destructor the weak pointer has already expired, so an expired slot also counts
    // as this dialog's; another live dialog keeps its place.
    if (!current || current.get() == dialog) slot.dialog.reset();
}

}  // namespace

void InstallContentDialogBackend(std::shared_ptr<ContentDialogBackend> backend) noexcept {
    installed.Install(std::move(backend));
}

void UninstallContentDialogBackend(const std::shared_ptr<ContentDialogBackend>& expected) noexcept {
    installed.Uninstall(expected);
}

const DependencyProperty& ContentDialog::TitleProperty() {
    static const auto& p = DependencyProperty::Register("Title", "ContentDialog", Value());
    return p;
}
const DependencyProperty& ContentDialog::PrimaryButtonTextProperty() {
    static const auto& p = DependencyProperty::Register("PrimaryButtonText", "ContentDialog", std::string());
    return p;
}
const DependencyProperty& ContentDialog::SecondaryButtonTextProperty() {
    static const auto& p = DependencyProperty::Register("SecondaryButtonText", "ContentDialog", std::string());
    return p;
}
const DependencyProperty& ContentDialog::CloseButtonTextProperty() {
    static const auto& p = DependencyProperty::Register("CloseButtonText", "ContentDialog", std::string());
    return p;
}
const DependencyProperty& ContentDialog::DefaultButtonProperty() {
    static const auto& p = DependencyProperty::Register("DefaultButton", "ContentDialog", ContentDialogButton::None);
    return p;
}
const DependencyProperty& ContentDialog::IsPrimaryButtonEnabledProperty() {
    static const auto& p = DependencyProperty::Register("IsPrimaryButtonEnabled", "ContentDialog", true);
    return p;
}
const DependencyProperty& ContentDialog::IsSecondaryButtonEnabledProperty() {
    static const auto& p = DependencyProperty::Register("IsSecondaryButtonEnabled", "ContentDialog", true);
    return p;
}

ContentDialog::ContentDialog() = default;

ContentDialog::~ContentDialog() {
    // Dropped while open (its backend let go of it): whoever waits still gets an answer.
    if (!open_) return;
    ReleaseOpenSlot(this);
    if (pending_) pending_->SetResult(ContentDialogResult::None);
}

// A title that is neither a string nor a character pointer, such as an element, gives an empty
// text.
std::string ContentDialog::TitleText() const {
    const Value title = Title();
    if (const auto* text = std::any_cast<std::string>(&title)) return *text;
    if (const auto* chars = std::any_cast<const char*>(&title)) return *chars ? *chars : "";
    return {};
}

std::shared_ptr<ContentDialog> ContentDialog::OpenDialog() {
    auto& slot = Open();
    std::lock_guard lock(slot.mutex);
    return slot.dialog.lock();
}

core::IAsyncOperation<ContentDialogResult> ContentDialog::ShowAsync() {
    auto self = std::static_pointer_cast<ContentDialog>(weak_from_this().lock());
    if (!self)
        throw core::HResultError(core::E_IllegalMethodCall, "a content dialog is shown only when it was made shared");
    // Fetched before the slot is claimed, so a failure here leaves nothing to undo.
    auto backend = installed.Require("ContentDialog");
    {
        auto& slot = Open();
        std::lock_guard lock(slot.mutex);
        // A second dialog gets a failed operation instead of an exception from the call.
        if (slot.dialog.lock())
            return core::MakeFailedOperation<ContentDialogResult>(std::make_exception_ptr(core::HResultError(
                E_AsyncOperationNotStarted, "only one content dialog can be open at a time; another one is open")));
        slot.dialog = self;
    }

    auto source = std::make_shared<core::AsyncSource<ContentDialogResult>>();
    pending_ = source;
    backend_ = backend;
    // Set before Show, so a backend that presses a button or dismisses from inside Show finds the
    // dialog open.
    open_ = true;
    try {
        backend->Show(self);
    } catch (...) {
        // Undoes the steps above, or the slot would stay taken by a dialog that was not shown.
        open_ = false;
        pending_.reset();
        backend_.reset();
        ReleaseOpenSlot(this);
        throw;
    }
    if (core::EventLog::Enabled())
        core::EventLog::Write("dialog-shown", {{"kind", "content"}, {"title", TitleText()}, {"content", ContentText()}});
    // Canceling the wait closes the dialog; the operation then ends canceled, not with an answer.
    source->OnCancel([weak = std::weak_ptr<ContentDialog>(self)] {
        auto dialog = weak.lock();
        if (!dialog) return;
        const auto& dispatcher = dialog->Dispatcher();
        if (dispatcher && !dispatcher->HasThreadAccess()) {
            dispatcher->RunAsync(core::CoreDispatcherPriority::Normal, [weak] {
                if (auto again = weak.lock()) again->Dismiss();
            });
            return;
        }
        // With pending_ dropped, Close has no operation to answer.
        dialog->pending_.reset();
        dialog->Dismiss();
    });
    Opened.RaiseGuarded("ContentDialog.Opened", *this);
    return source->Operation();
}

void ContentDialog::Hide() { Close(ContentDialogResult::None, true); }

void ContentDialog::Dismiss() { Close(ContentDialogResult::None, false); }

bool ContentDialog::PressButton(ContentDialogButton button) {
    if (!open_ || closing_) return false;
    // Handlers may drop the last outside reference to the dialog; this one holds it until the
    // method returns.
    auto keep = weak_from_this().lock();
    ContentDialogButtonClickEventArgs args;
    ContentDialogResult result = ContentDialogResult::None;
    switch (button) {
        case ContentDialogButton::Primary:
            // A button without text counts as absent.
            if (PrimaryButtonText().empty() || !IsPrimaryButtonEnabled()) return false;
            PrimaryButtonClick.RaiseGuarded("ContentDialog.PrimaryButtonClick", *this, args);
            result = ContentDialogResult::Primary;
            break;
        case ContentDialogButton::Secondary:
            if (SecondaryButtonText().empty() || !IsSecondaryButtonEnabled()) return false;
            SecondaryButtonClick.RaiseGuarded("ContentDialog.SecondaryButtonClick", *this, args);
            result = ContentDialogResult::Secondary;
            break;
        case ContentDialogButton::Close:
            // Also what Escape does, so it works without a close button of the dialog's own.
            CloseButtonClick.RaiseGuarded("ContentDialog.CloseButtonClick", *this, args);
            break;
        case ContentDialogButton::None:
        default:
            return false;
    }
    if (!args.Cancel) Close(result, true);
    // The press counts as taken even when a handler canceled it.
    return true;
}

bool ContentDialog::OnKeyDown(KeyRoutedEventArgs& args) {
    if (args.Key == VirtualKey::Escape) return PressButton(ContentDialogButton::Close);
    // With Primary as the default but no primary text, PressButton returns false and Enter stays
    // unhandled.
    if (args.Key == VirtualKey::Enter && DefaultButton() != ContentDialogButton::None)
        return PressButton(DefaultButton());
    return false;
}

bool ContentDialog::Close(ContentDialogResult result, bool canCancel) {
    if (!open_ || closing_) return false;
    auto keep = weak_from_this().lock();
    closing_ = true;
    ContentDialogClosingEventArgs closing(result);
    Closing.RaiseGuarded("ContentDialog.Closing", *this, closing);
    closing_ = false;
    // Dismiss passes canCancel as false: Closing is still raised, but a handler's Cancel has no
    // effect.
    if (canCancel && closing.Cancel) return false;

    open_ = false;
    // Moved out first, so that a Closed handler can show this same dialog again without its new
    // backend_ and pending_ being touched here.
    auto backend = std::move(backend_);
    auto pending = std::move(pending_);
    // Free before Closed, so that a Closed handler may show the next dialog.
    ReleaseOpenSlot(this);
    if (backend) {
        // A failing Hide is reported and not passed on, so Closed and the waiting caller still get
        // the result.
        try {
            backend->Hide(*this);
        } catch (...) {
            core::ReportUnhandledFailure("ContentDialogBackend.Hide", std::current_exception());
        }
    }
    ContentDialogClosedEventArgs closed(result);
    Closed.RaiseGuarded("ContentDialog.Closed", *this, closed);
    // Answered after the Closed handlers have run; absent after a cancellation on the dialog's
    // thread.
    if (pending) pending->SetResult(result);
    return true;
}

}  // namespace platform::ui
