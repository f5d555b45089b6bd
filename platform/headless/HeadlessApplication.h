#pragma once
// The application side of the headless backend: the command line the process "was started
// with", the loop that Application::Start runs (until idle: the test drives it from there),
// and the system's part in the application's life, acted by the test: a later start of the
// program, any activation, a click on a toast the program showed, a suspension. Also the
// device's jump list, supported on the simulated desktop, recording every save.
//
// Activations and suspensions arrive as queued work, as the system's would; the returned
// actions complete once the program's hook or handlers have run.
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/app/ActivatedEventArgs.h"
#include "platform/core/Async.h"
#include "platform/headless/HeadlessSystem.h"
#include "platform/storage/JumpList.h"

namespace platform::headless {

class HeadlessApplication {
public:
    // Installs the application and jump-list backends (std::logic_error without an installed
    // HeadlessPlatform). When the returned object goes, the running application ends (it is
    // released) and the backends are uninstalled.
    static std::shared_ptr<HeadlessApplication> Install();
    ~HeadlessApplication();
    HeadlessApplication(const HeadlessApplication&) = delete;
    HeadlessApplication& operator=(const HeadlessApplication&) = delete;

    // The first activation of Application::Start: from a command line (after the program's
    // name), or given as it is. None, and a command line that only asks for the usage, give a
    // plain launch (the program prints the usage before it ever starts the application).
    void SetCommandLine(std::vector<std::string> arguments);
    void SetFirstActivation(std::shared_ptr<app::IActivatedEventArgs> activation);
    // Whether the program called Application::Exit.
    bool ExitRequested() const;

    // The program is started again while it runs: the activation of that command line reaches
    // the running application ("--help" delivers nothing).
    core::IAsyncAction StartAgain(std::vector<std::string> arguments);
    core::IAsyncAction Activate(std::shared_ptr<app::IActivatedEventArgs> activation);
    // The user clicks the toast's body, or one of its buttons: a foreground activation delivers
    // the toast's (the button's) arguments; a protocol button has the launcher open its
    // arguments as an address; a background button delivers nothing. std::logic_error for a
    // button the toast does not have.
    core::IAsyncAction ClickToast(const ShownToast& toast, std::optional<std::size_t> button = std::nullopt);
    // The system suspends the running application; completes when it may (every deferral
    // completed, or the deadline passed).
    core::IAsyncAction Suspend();

    // The jump list.
    void SetJumpListSupported(bool supported);
    // The list as the system holds it now (what LoadCurrentAsync gives).
    void SetJumpList(storage::JumpListContent content);
    storage::JumpListContent CurrentJumpList() const;
    // Every save, oldest first.
    std::vector<storage::JumpListContent> JumpListSaves() const;

    struct Backend;

private:
    HeadlessApplication() = default;
    std::shared_ptr<Backend> backend_;
};

}  // namespace platform::headless
