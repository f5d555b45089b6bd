#pragma once
// Small services of the library: message dialogs, the update check, the query-string reader of
// toast arguments, vibration, access to the user's libraries, key injection, a free-name finder
// and the current thread's window.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/core/Async.h"
#include "platform/storage/StorageFolder.h"
#include "platform/storage/StorageLibrary.h"
#include "platform/ui/DependencyObject.h"
#include "platform/ui/Input.h"
#include "platform/ui/MessageDialog.h"
#include "platform/ui/views/CoreWindow.h"

namespace Tessaline::Classes {

class ApiResources {
public:
    ApiResources() = delete;

    // A content dialog with "OK" (and "Cancel" with `twobutton`) showing `content` (a text or an
    // element); with `prompt` the content sits above an empty text box. Returns at once; while
    // another content dialog is open nothing is shown.
    static platform::core::FireAndForget ShowPopUpDialogAsync(std::string title, platform::ui::Value content,
                                                              bool twobutton, bool prompt);
    // "Yes" and "No" with their handlers; on a phone without a cancel command, elsewhere with a
    // third "Cancel" that Escape chooses.
    static platform::core::FireAndForget ShowMessageBox(std::string Title, std::string Content,
                                                        platform::ui::UICommandInvokedHandler CommandYes,
                                                        platform::ui::UICommandInvokedHandler CommandNo);
    // "Yes" (with the handler) and "No", which Escape chooses.
    static platform::core::FireAndForget ShowMessageBoxTwoButton(std::string Title, std::string Content,
                                                                 platform::ui::UICommandInvokedHandler CommandYes);

    // Fetches the latest version number from `versionUrl` and shows the toast "New version" when
    // it is newer than the installed one, compared number by number (1.2.10.0 is newer than
    // 1.2.9.0). A failed fetch, or a text that is no version number (one to four dot-separated
    // decimal numbers, white space around it ignored), shows nothing. Returns at once.
    static platform::core::FireAndForget NotifyUpdate(std::string versionUrl);
    // Whether `latest` names a newer version than `installed`; false when either is no version number.
    static bool IsNewerVersion(std::string_view installed, std::string_view latest);

    // The value of `variable` in "name=value&name=value": the last piece that begins with the
    // name wins (a prefix test), and of its parts split at "=" the last one at an odd position
    // that differs from the name. Empty when there is none.
    static std::string GetQueryVariable(std::string_view text, std::string_view variable);

    // Vibrates for `timeMilliseconds` on a phone whose "vibrate" setting is "1"; anywhere else
    // (and without the setting) nothing happens.
    static void Vibrate(double timeMilliseconds);

    // The library, or null after telling the user that access is refused in settings. Other
    // failures reach the caller through the operation.
    static platform::core::IAsyncOperation<std::shared_ptr<platform::storage::StorageLibrary>> TryAccessLibraryAsync(
        platform::storage::KnownLibraryId library);

    // Presses `key` (without releasing it) where the program may inject input; elsewhere nothing.
    static void InvokeKey(platform::ui::VirtualKey key);

    // The suffix that makes `Header` free in `folder`: empty when it is free, else "(1)", "(2)",
    // ... for "Header (1)" ...; "(99)" unprobed when all up to 98 are taken.
    static platform::core::IAsyncOperation<std::string> GetUniqueName(std::string Header,
                                                                      platform::storage::StorageFolder folder);

    // The calling thread's window; null on a thread without a view.
    static std::shared_ptr<platform::ui::CoreWindow> CurrentView();
};

}  // namespace Tessaline::Classes
