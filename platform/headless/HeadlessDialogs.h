#pragma once
// The content dialogs of the headless backend: records every dialog the program shows and lets
// a test press its buttons for the user.
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/flyouts/ContentDialog.h"

namespace platform::headless {

struct ShownContentDialog {
    std::shared_ptr<ui::ContentDialog> Dialog;
    // As they were when the dialog opened.
    std::string Title;
    std::string Content;  // the content when it is a text
    std::string PrimaryButtonText;
    std::string SecondaryButtonText;
    std::string CloseButtonText;
    bool IsOpen = true;
};

class HeadlessDialogs {
public:
    // Installs the content dialog backend. It goes when the returned object goes; a dialog still
    // open is then dismissed (its ShowAsync completes with None).
    static std::shared_ptr<HeadlessDialogs> Install();
    ~HeadlessDialogs();
    HeadlessDialogs(const HeadlessDialogs&) = delete;
    HeadlessDialogs& operator=(const HeadlessDialogs&) = delete;

    // Every content dialog shown, oldest first.
    std::vector<ShownContentDialog> ShownContentDialogs() const;
    // The open one, or null.
    std::shared_ptr<ui::ContentDialog> OpenContentDialog() const;

    // The user presses a button of the open dialog (on the dialog's thread when the caller is on
    // another view's). False when the press does nothing there (a hidden or disabled button, or a
    // click handler that keeps the dialog open returns true). Throws std::logic_error when no
    // content dialog is open.
    bool PressPrimary();
    bool PressSecondary();
    bool PressClose();

    struct Backend;

private:
    HeadlessDialogs();
    bool Press(ui::ContentDialogButton button);
    std::shared_ptr<Backend> backend_;
};

}  // namespace platform::headless
