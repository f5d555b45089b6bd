#pragma once
// The shell's own dialogs (print errors, permission questions, downloads) while another content
// dialog is open: the platform shows one at a time and refuses the rest, so each of ours waits
// for the open one to close and then shows, rather than failing or vanishing.
#include <memory>
#include <string>

#include "platform/core/Async.h"
#include "platform/ui/flyouts/ContentDialog.h"

namespace brivel {

// Shows `dialog` as soon as no other content dialog is open and completes with its result.
// Dialogs that wait together show one after the other. Fails only as ShowAsync fails for any
// other reason (no dialog backend, a dialog not made shared).
platform::core::IAsyncOperation<platform::ui::ContentDialogResult> ShowDialogInTurn(
    std::shared_ptr<platform::ui::ContentDialog> dialog);

// A dialog of a title, a text and the one button "OK", shown in turn; completes once it closed.
platform::core::IAsyncAction ShowNoticeInTurn(std::string title, std::string text);

}  // namespace brivel
