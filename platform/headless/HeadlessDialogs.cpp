/*
 * Keeps one record for each time a content dialog is shown and plays the user by pressing a button
 * on the newest record still open. Show appends and Hide only marks, so the list never shrinks and
 * stays in order of showing. The list is touched under the backend's mutex, while calls into a
 * dialog are made with it released.
 */
#include "platform/headless/HeadlessDialogs.h"

#include <algorithm>
#include <mutex>
#include <stdexcept>

namespace platform::headless {

struct HeadlessDialogs::Backend final : ui::ContentDialogBackend {
    mutable std::mutex mutex;
    std::vector<ShownContentDialog> shown;

    void Show(const std::shared_ptr<ui::ContentDialog>& dialog) override {
        ShownContentDialog record{dialog,
                                  dialog->TitleText(),
                                  dialog->ContentText(),
                                  dialog->PrimaryButtonText(),
                                  dialog->SecondaryButtonText(),
                                  dialog->CloseButtonText(),
                                  true};
        std::lock_guard lock(mutex);
        shown.push_back(std::move(record));
    }

    void Hide(const ui::ContentDialog& dialog) override {
        std::lock_guard lock(mutex);
        // No stop at the first match: a dialog shown twice has two records, and both must be
        // closed or Open() would still find one.
        for (auto& record : shown)
            if (record.Dialog.get() == &dialog) record.IsOpen = false;
    }

    std::shared_ptr<ui::ContentDialog> Open() const {
        std::lock_guard lock(mutex);
        // With records open, closed, open, the third is returned, and the first once the third is
        // hidden.
        const auto open = std::find_if(shown.rbegin(), shown.rend(), [](const auto& record) { return record.IsOpen; });
        return open == shown.rend() ? nullptr : open->Dialog;
    }
};

HeadlessDialogs::HeadlessDialogs() : backend_(std::make_shared<Backend>()) {}

std::shared_ptr<HeadlessDialogs> HeadlessDialogs::Install() {
    std::shared_ptr<HeadlessDialogs> installed(new HeadlessDialogs());
    ui::InstallContentDialogBackend(installed->backend_);
    return installed;
}

HeadlessDialogs::~HeadlessDialogs() {
    ui::UninstallContentDialogBackend(backend_);
    // Nobody is left to answer it; its waiter gets None.
    while (auto open = backend_->Open()) {
        open->Dismiss();
        if (open->IsOpen()) {
            // Otherwise the record would stay open and Open() would return the same dialog on
            // every pass, without end.
            backend_->Hide(*open);  // a dialog that cannot close here is at least no longer shown
        }
    }
}

std::vector<ShownContentDialog> HeadlessDialogs::ShownContentDialogs() const {
    std::lock_guard lock(backend_->mutex);
    return backend_->shown;
}

std::shared_ptr<ui::ContentDialog> HeadlessDialogs::OpenContentDialog() const { return backend_->Open(); }

bool HeadlessDialogs::PressPrimary() { return Press(ui::ContentDialogButton::Primary); }
bool HeadlessDialogs::PressSecondary() { return Press(ui::ContentDialogButton::Secondary); }
bool HeadlessDialogs::PressClose() { return Press(ui::ContentDialogButton::Close); }

bool HeadlessDialogs::Press(ui::ContentDialogButton button) {
    const auto dialog = backend_->Open();
    if (!dialog) throw std::logic_error("HeadlessDialogs: no content dialog is open");
    if (const auto& dispatcher = dialog->Dispatcher(); dispatcher && !dispatcher->HasThreadAccess()) {
        // The lambda keeps the dialog alive until the press has run. Nobody waits for its outcome,
        // so true here says only that the press was queued.
        dispatcher->RunAsync(core::CoreDispatcherPriority::Normal, [dialog, button] { dialog->PressButton(button); });
        return true;
    }
    return dialog->PressButton(button);
}

}  // namespace platform::headless
