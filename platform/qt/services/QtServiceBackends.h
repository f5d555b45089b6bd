#pragma once
// The service backends of the desktop, for InstallQtServices and for tests that drive one alone.
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "platform/system/Launcher.h"
#include "platform/ui/views/DisplayInformation.h"

class QScreen;

namespace platform::qt {

// Opens addresses and files with the desktop's handler (xdg-open), never through a shell and
// never running a file itself.
class QtLauncher final : public system::LauncherBackend {
public:
    // $BRIVEL_OPENER when set, else xdg-open.
    static std::string DefaultOpener();
    explicit QtLauncher(std::string opener = DefaultOpener()) : opener_(std::move(opener)) {}

    const std::string& Opener() const noexcept { return opener_; }

    // Complete from a pool thread with whether the opener started; false at once for what
    // would read as an option, and for a file that the system could run as a program.
    core::IAsyncOperation<bool> LaunchUri(const core::Uri& uri) override;
    core::IAsyncOperation<bool> LaunchFile(const std::filesystem::path& file) override;

private:
    core::IAsyncOperation<bool> Open(std::string target);
    std::string opener_;
};

// What a view on `screen` reports.
ui::DisplayFacts DisplayFactsFor(const QScreen& screen);

// The backends that need the GUI thread; each is created there (InstallQtServices does that).
// Each gives what uninstalls it.
std::function<void()> InstallQtClipboard();
std::function<void()> InstallQtUISettings();
std::function<void()> InstallQtNetwork();
std::function<void()> InstallQtPower();
std::function<void()> InstallQtGeolocation();
std::function<void()> InstallQtToasts();
std::function<void()> InstallQtDialogs();
// The share UI: a small dialog that copies the shared link or text, or mails them.
std::function<void()> InstallQtShare();
// The program that composes an e-mail: $BRIVEL_EMAILER when set, else xdg-email.
std::string DefaultMailer();

}  // namespace platform::qt
