#pragma once
// The system services of the headless backend: a simulated Linux desktop that a test can
// change, and a record of what the program asked of the system, with the test answering for
// the user. Downloads are real HTTP transfers.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Clock.h"
#include "platform/core/Color.h"
#include "platform/system/Geolocator.h"
#include "platform/system/NetworkInformation.h"
#include "platform/system/PowerManager.h"
#include "platform/system/ToastView.h"
#include "platform/system/UISettings.h"

namespace platform::headless {

// How the simulated launcher answers a launch.
enum class LaunchAnswer {
    Launched,       // an application opened it
    NothingOpened,  // no application takes it
    Failure,        // the launch fails
    Hold,           // no answer until AnswerHeldLaunches
};

struct ShownToast {
    std::string Xml;
    system::ToastView View;
    std::optional<core::DateTime> ExpirationTime;
    std::optional<std::string> Tag;
    std::optional<std::string> Group;
};

struct ShownDialog {
    std::string Title;
    std::string Content;
    // The labels of the buttons shown (the platform's close button for a dialog without commands).
    std::vector<std::string> Commands;
    std::uint32_t DefaultCommandIndex = 0;
    std::uint32_t CancelCommandIndex = 0;
    bool IsOpen = true;
};

class HeadlessSystem {
public:
    // Installs every system service, on a device with internet access at no cost, the energy
    // saver off, the colours of a light theme with a blue accent and transparency on. The
    // services go when the returned object goes; open dialogs and held launches are then canceled.
    static std::shared_ptr<HeadlessSystem> Install();
    ~HeadlessSystem();
    HeadlessSystem(const HeadlessSystem&) = delete;
    HeadlessSystem& operator=(const HeadlessSystem&) = delete;

    // Launcher. Answers come from a pool thread, as the system's do. Addresses in absolute form.
    void SetLaunchAnswer(LaunchAnswer answer);
    std::vector<std::string> LaunchedUris() const;
    std::vector<std::filesystem::path> LaunchedFiles() const;
    // Answers every held launch; returns how many there were.
    std::size_t AnswerHeldLaunches(LaunchAnswer answer);

    std::vector<ShownToast> ShownToasts() const;
    // The user clicks the toast shown at `index` (of ShownToasts): its Activated is raised from a
    // pool thread. Throws std::out_of_range for an index with no toast.
    void ActivateToast(std::size_t index);

    // What the location service answers (Allowed until set).
    void SetGeolocationAccess(system::GeolocationAccessStatus status);
    // Downloads really fetch their address over HTTP (the platform's client) and write the
    // answer whole; an unsuccessful status fails them.

    // The setters raise the matching change event from a pool thread when the value changes.
    // A null profile: no connection reaches the internet.
    void SetInternetConnectionProfile(std::shared_ptr<const system::ConnectionProfile> profile);
    void SetEnergySaverStatus(system::EnergySaverStatus status);
    void SetColorValue(system::UIColorType type, ui::Color color);
    void SetAdvancedEffectsEnabled(bool enabled);

    // Every dialog shown, oldest first.
    std::vector<ShownDialog> ShownDialogs() const;
    std::size_t OpenDialogCount() const;
    // The latest open dialog closes as if the user pressed the button at `commandIndex`.
    // Throws std::logic_error when no dialog is open or the index is out of range.
    void ChooseDialogCommand(std::size_t commandIndex);
    // The latest open dialog closes with Escape: its cancel command, or a null answer without one.
    void DismissDialog();

    struct Services;

private:
    HeadlessSystem();
    std::shared_ptr<Services> services_;
};

}  // namespace platform::headless
