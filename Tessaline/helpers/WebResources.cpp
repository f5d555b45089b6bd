/*
 * Starts a coroutine for each request and leaves it to run on its own. The coroutines take their
 * arguments by value, because they may still be running after the caller's own objects are gone.
 */
#include "Tessaline/helpers/WebResources.h"

#include <utility>

#include "platform/core/Async.h"
#include "platform/core/Uri.h"
#include "platform/system/Launcher.h"
#include "platform/ui/MessageDialog.h"

namespace Tessaline::Classes {

using platform::core::FireAndForget;
using platform::system::Launcher;

namespace {

// Failures are the caller's non-concern: a bad address, a launcher that fails or is missing.
FireAndForget NavigateAsync(std::string url) {
    try {
        const platform::core::Uri address(url);
        co_await Launcher::LaunchUriAsync(address);
    } catch (...) {
    }
}

FireAndForget LaunchAsync(std::filesystem::path file) {
    try {
        // Made absolute before the launch, so that the launcher and the dialog get the same full
        // path.
        file = std::filesystem::absolute(file);
        // Only a result of false leads to the dialog; an exception ends in the catch below without
        // one.
        if (!co_await Launcher::LaunchFileAsync(file)) {
            platform::ui::MessageDialog dialog(file.string(), "Site");
            co_await dialog.ShowAsync();
        }
    } catch (...) {
    }
}

}  // namespace

void WebResources::Navigate(std::string Url) { NavigateAsync(std::move(Url)); }

void WebResources::Launch(std::optional<std::filesystem::path> htmlFile) {
    if (htmlFile) LaunchAsync(std::move(*htmlFile));
}

}  // namespace Tessaline::Classes
