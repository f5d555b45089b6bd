/*
 * Simulates the desktop services a program talks to: launcher, toasts, location, downloads,
 * network, power, colours and message dialogs. One Services object implements the backend
 * interfaces and holds the state; HeadlessSystem installs it, lets the test change that state or
 * play the user, and uninstalls it on destruction. A launch or a dialog is recorded under the
 * mutex and hands back an operation, which is settled later by a pool thread, a test call or a
 * cancellation. Change events and answers go out after the mutex is released, because handlers and
 * waiters may call back in and the mutex is not recursive.
 */
#include "platform/headless/HeadlessSystem.h"

#include <algorithm>
#include <array>
#include <deque>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>

#include "platform/core/Async.h"
#include "platform/core/ThreadPool.h"
#include "platform/net/HttpClient.h"
#include "platform/storage/FileIO.h"
#include "platform/storage/StorageFile.h"
#include "platform/system/BackgroundDownloader.h"
#include "platform/system/Launcher.h"
#include "platform/system/ToastNotification.h"
#include "platform/ui/MessageDialog.h"

namespace platform::headless {

using core::AsyncSource;
using core::IAsyncOperation;
using system::UIColorType;

namespace {

// The count relies on Complement being the last enumerator; a colour type added after it would
// fall outside the table and make the lookups throw.
constexpr std::size_t ColorTypeCount = static_cast<std::size_t>(UIColorType::Complement) + 1;

// A light theme with the system's default blue accent, indexed by UIColorType.
constexpr std::array<ui::Color, ColorTypeCount> LightThemeColors = {
    ui::Color::FromArgb(0xFF, 0xFF, 0xFF, 0xFF),  // Background
    ui::Color::FromArgb(0xFF, 0x00, 0x00, 0x00),  // Foreground
    ui::Color::FromArgb(0xFF, 0x00, 0x26, 0x42),  // AccentDark3
    ui::Color::FromArgb(0xFF, 0x00, 0x42, 0x75),  // AccentDark2
    ui::Color::FromArgb(0xFF, 0x00, 0x5A, 0x9E),  // AccentDark1
    ui::Color::FromArgb(0xFF, 0x00, 0x78, 0xD7),  // Accent
    ui::Color::FromArgb(0xFF, 0x42, 0x9C, 0xE3),  // AccentLight1
    ui::Color::FromArgb(0xFF, 0x76, 0xB9, 0xED),  // AccentLight2
    ui::Color::FromArgb(0xFF, 0xA6, 0xD8, 0xFF),  // AccentLight3
    ui::Color::FromArgb(0xFF, 0xFF, 0x87, 0x28),  // Complement
};

// The system reports changes from its own threads, never from a UI thread.
void RaiseFromPool(core::Event<>& event, const char* origin) {
    // The event is captured by reference and the origin as a bare pointer, so both must outlive
    // the pool work. The callers pass static events and string literals.
    core::ThreadPool::RunAsync([&event, origin] { event.RaiseGuarded(origin); });
}

// Launched completes the operation with true and NothingOpened with false. Hold would also come
// out as false, so both callers keep it away from here.
void Answer(const AsyncSource<bool>& launch, LaunchAnswer answer) {
    core::ThreadPool::RunAsync([launch, answer] {
        if (answer == LaunchAnswer::Failure)
            launch.SetFailure(std::make_exception_ptr(core::HResultError(core::E_Fail, "the simulated launch failed")));
        else
            launch.SetResult(answer == LaunchAnswer::Launched);
    });
}

// Two null profiles are the same, and a null one differs from any real one. Otherwise only the
// connectivity level and the cost type count, so a new object with the same two values is no
// change.
bool SameProfile(const system::ConnectionProfile* a, const system::ConnectionProfile* b) {
    if (!a || !b) return a == b;
    return a->GetNetworkConnectivityLevel() == b->GetNetworkConnectivityLevel() &&
           a->GetConnectionCost().NetworkCostType() == b->GetConnectionCost().NetworkCostType();
}

// The whole answer, written over the target at once; nothing is written for a canceled transfer.
core::IAsyncAction Fetch(system::DownloadTransfer transfer, system::DownloadBackend::Progress progress,
                         AsyncSource<void> done) {
    // The whole body sits in the try because Transfer drops the action this coroutine returns: a
    // failure reaches the program only through `done`.
    try {
        net::HttpClient client;
        auto reading = client.GetBufferAsync(transfer.Uri);  // an unsuccessful status fails it
        auto bytes = co_await reading;
        // A cancel seen here, after the download and before the write, leaves the target file as
        // it was.
        if (done.IsCancelRequested()) co_return;
        // The size is read now because the next statement moves the bytes away.
        const auto size = static_cast<std::uint64_t>(bytes.size());
        auto writing = storage::FileIO::WriteBufferAsync(storage::StorageFile(transfer.Target), std::move(bytes));
        co_await writing;
        // Progress is reported once, after the write, with the received and total sizes equal: an
        // answer of 500 bytes reports 500 of 500.
        if (progress) progress(size, size);
        done.SetResult();
    } catch (...) {
        done.SetFailure(std::current_exception());
    }
}

// Used by the destructor, where an escaping exception would end the process. Swallowing it per
// operation also lets the remaining ones be canceled.
template <class Operation>
void CancelQuietly(const Operation& operation) noexcept {
    try {
        operation.Cancel();
    } catch (...) {
        // Already finished and closed by the program.
    }
}

}  // namespace

// The state behind HeadlessSystem, given as one shared object to the eight backend slots. Each
// access to the fields takes `mutex`; the callbacks given to the dialogs hold the object only
// weakly.
struct HeadlessSystem::Services final : system::LauncherBackend,
                                        system::ToastBackend,
                                        system::GeolocatorBackend,
                                        system::DownloadBackend,
                                        system::NetworkBackend,
                                        system::PowerBackend,
                                        system::UISettingsBackend,
                                        ui::MessageDialogBackend,
                                        std::enable_shared_from_this<Services> {
    using DialogAnswer = AsyncSource<std::shared_ptr<ui::UICommand>>;
    // One dialog, open or closed. `record` is what the test sees, `commands` holds the objects an
    // answer is picked from, and both list the buttons in the same order, so an index means the
    // same button in each.
    struct Dialog {
        ShownDialog record;
        std::vector<std::shared_ptr<ui::UICommand>> commands;
        DialogAnswer answer;
    };

    mutable std::mutex mutex;
    LaunchAnswer launchAnswer = LaunchAnswer::Launched;
    std::vector<std::string> launchedUris;
    std::vector<std::filesystem::path> launchedFiles;
    // Launches made while the answer was Hold. They wait for AnswerHeldLaunches, or for the
    // destructor, which cancels them.
    std::vector<AsyncSource<bool>> heldLaunches;
    std::vector<ShownToast> toasts;
    std::vector<system::ToastNotification> shownToasts;  // beside toasts, for their activation
    system::GeolocationAccessStatus geolocation = system::GeolocationAccessStatus::Allowed;
    // May be null, which stands for no connection that reaches the internet.
    std::shared_ptr<const system::ConnectionProfile> profile = std::make_shared<const system::ConnectionProfile>(
        system::NetworkConnectivityLevel::InternetAccess, system::NetworkCostType::Unrestricted);
    system::EnergySaverStatus energySaver = system::EnergySaverStatus::Off;
    std::array<ui::Color, ColorTypeCount> colors = LightThemeColors;
    bool advancedEffects = true;
    // Closed dialogs stay in the list. Nothing is ever erased, so the index a cancel handler keeps
    // goes on naming its own dialog.
    std::deque<Dialog> dialogs;

    // The common path of both kinds of launch. `record` runs with the mutex held, so it may touch
    // the lists but must not lock again.
    template <class Record>
    IAsyncOperation<bool> Launch(Record record) {
        AsyncSource<bool> launch;
        LaunchAnswer answer;
        {
            std::lock_guard lock(mutex);
            record();
            answer = launchAnswer;
            // The list gets a copy of the source that drives the same operation as the one
            // returned below, so answering the copy later completes what the program is waiting
            // for.
            if (answer == LaunchAnswer::Hold) heldLaunches.push_back(launch);
        }
        if (answer != LaunchAnswer::Hold) Answer(launch, answer);
        return launch.Operation();
    }

    IAsyncOperation<bool> LaunchUri(const core::Uri& uri) override {
        return Launch([&] { launchedUris.push_back(uri.AbsoluteUri()); });
    }

    IAsyncOperation<bool> LaunchFile(const std::filesystem::path& file) override {
        return Launch([&] { launchedFiles.push_back(file); });
    }

    void Show(const system::ToastNotification& toast) override {
        // The toast's content is read out now, so the record keeps what was shown at this moment.
        ShownToast shown{toast.Content().GetXml(), system::ToastView::Read(toast.Content()), toast.ExpirationTime(),
                         toast.Tag(), toast.Group()};
        std::lock_guard lock(mutex);
        // Both lists grow under one lock, which keeps them in step: index 2 of ShownToasts is the
        // toast that ActivateToast(2) raises.
        toasts.push_back(std::move(shown));
        shownToasts.push_back(toast);
    }

    IAsyncOperation<system::GeolocationAccessStatus> RequestAccess() override {
        AsyncSource<system::GeolocationAccessStatus> answer;
        system::GeolocationAccessStatus status;
        {
            std::lock_guard lock(mutex);
            // The answer is fixed when access is requested; a SetGeolocationAccess that comes
            // after this affects later requests only.
            status = geolocation;
        }
        core::ThreadPool::RunAsync([answer, status] { answer.SetResult(status); });
        return answer.Operation();
    }

    core::IAsyncAction Transfer(system::DownloadTransfer transfer, Progress progress) override {
        AsyncSource<void> done;
        (void)Fetch(std::move(transfer), std::move(progress), done);
        // The program gets the action of `done`, not that of the coroutine, so its cancel request
        // is what Fetch checks before writing.
        return done.Operation();
    }

    std::shared_ptr<const system::ConnectionProfile> GetInternetConnectionProfile() override {
        std::lock_guard lock(mutex);
        return profile;
    }

    system::EnergySaverStatus GetEnergySaverStatus() override {
        std::lock_guard lock(mutex);
        return energySaver;
    }

    ui::Color GetColorValue(UIColorType type) override {
        std::lock_guard lock(mutex);
        // A type beyond the table throws std::out_of_range instead of reading past its end.
        return colors.at(static_cast<std::size_t>(type));
    }

    bool AdvancedEffectsEnabled() override {
        std::lock_guard lock(mutex);
        return advancedEffects;
    }

    IAsyncOperation<std::shared_ptr<ui::UICommand>> Show(ui::MessageDialogRequest request) override {
        // The labels start empty and are filled from the commands below; the closing true marks
        // the dialog as open.
        ShownDialog record{request.Title, request.Content, {}, request.DefaultCommandIndex, request.CancelCommandIndex,
                           true};
        for (const auto& command : request.Commands) record.Commands.push_back(command->Label());
        DialogAnswer answer;
        std::size_t index;
        {
            std::lock_guard lock(mutex);
            // The index is taken under the same lock as the push, so two dialogs shown at once
            // from different threads cannot get the same one.
            index = dialogs.size();
            dialogs.push_back(Dialog{std::move(record), std::move(request.Commands), answer});
        }
        // The program may cancel the wait, which closes the dialog.
        answer.OnCancel([weak = weak_from_this(), index] {
            // Held weakly, so an operation the program keeps does not keep the services alive, and
            // a cancel after they are gone does nothing. The handler takes the mutex, so nobody
            // may cancel a dialog's operation while holding it.
            if (auto self = weak.lock()) {
                std::lock_guard lock(self->mutex);
                self->dialogs[index].record.IsOpen = false;
            }
        });
        return answer.Operation();
    }

    // Closes the latest open dialog with the command `choose` picks from it.
    template <class Choose>
    void CloseLatestDialog(Choose choose) {
        // The source is copied out of the list so that it can be answered once the lock is gone.
        DialogAnswer answer;
        std::shared_ptr<ui::UICommand> chosen;
        {
            std::lock_guard lock(mutex);
            // Searching from the back finds the latest: with dialogs 0 and 1 open and 2 already
            // closed, dialog 1 is taken.
            auto open = std::find_if(dialogs.rbegin(), dialogs.rend(), [](const Dialog& d) { return d.record.IsOpen; });
            if (open == dialogs.rend()) throw std::logic_error("HeadlessSystem: no message dialog is open");
            // The choice comes before the dialog is marked closed. When `choose` throws for a bad
            // index, the dialog stays open and the test can choose again.
            chosen = choose(*open);
            open->record.IsOpen = false;
            answer = open->answer;
        }
        // Answered without the lock, as the code waiting for the dialog may show another one right
        // away.
        answer.SetResult(std::move(chosen));
    }
};

HeadlessSystem::HeadlessSystem() : services_(std::make_shared<Services>()) {}

std::shared_ptr<HeadlessSystem> HeadlessSystem::Install() {
    // Built with new because the constructor is private, which std::make_shared could not reach.
    std::shared_ptr<HeadlessSystem> installed(new HeadlessSystem());
    const auto& services = installed->services_;
    system::InstallLauncherBackend(services);
    system::InstallToastBackend(services);
    system::InstallGeolocatorBackend(services);
    system::InstallDownloadBackend(services);
    system::InstallNetworkBackend(services);
    system::InstallPowerBackend(services);
    system::InstallUISettingsBackend(services);
    ui::InstallMessageDialogBackend(services);
    return installed;
}

// The backends are uninstalled before the waiting operations are collected, so that requests made
// through them no longer arrive while the lists are being emptied.
HeadlessSystem::~HeadlessSystem() {
    system::UninstallLauncherBackend(services_);
    system::UninstallToastBackend(services_);
    system::UninstallGeolocatorBackend(services_);
    system::UninstallDownloadBackend(services_);
    system::UninstallNetworkBackend(services_);
    system::UninstallPowerBackend(services_);
    system::UninstallUISettingsBackend(services_);
    ui::UninstallMessageDialogBackend(services_);

    // Nobody is left to answer them; canceling lets their waiters finish.
    std::vector<AsyncSource<bool>> held;
    // Answers are only gathered under the lock and canceled after it: a dialog's cancel handler
    // locks the same mutex and would deadlock here.
    std::vector<Services::DialogAnswer> open;
    {
        std::lock_guard lock(services_->mutex);
        held.swap(services_->heldLaunches);
        for (auto& dialog : services_->dialogs)
            if (dialog.record.IsOpen) open.push_back(dialog.answer);
    }
    for (const auto& launch : held) CancelQuietly(launch.Operation());
    for (const auto& answer : open) CancelQuietly(answer.Operation());
}

// Applies to launches made from now on. Those already held stay held until AnswerHeldLaunches.
void HeadlessSystem::SetLaunchAnswer(LaunchAnswer answer) {
    std::lock_guard lock(services_->mutex);
    services_->launchAnswer = answer;
}

std::vector<std::string> HeadlessSystem::LaunchedUris() const {
    std::lock_guard lock(services_->mutex);
    return services_->launchedUris;
}

std::vector<std::filesystem::path> HeadlessSystem::LaunchedFiles() const {
    std::lock_guard lock(services_->mutex);
    return services_->launchedFiles;
}

std::size_t HeadlessSystem::AnswerHeldLaunches(LaunchAnswer answer) {
    // Refused before the list is touched, so the held launches are still there for a proper
    // answer.
    if (answer == LaunchAnswer::Hold) throw std::logic_error("HeadlessSystem: a held launch needs a real answer");
    std::vector<AsyncSource<bool>> held;
    {
        std::lock_guard lock(services_->mutex);
        // The swap empties the list, so each held launch is answered once and a second call
        // returns 0.
        held.swap(services_->heldLaunches);
    }
    for (const auto& launch : held) Answer(launch, answer);
    // Counts the launches handed to the pool; their answers may not have arrived when this
    // returns.
    return held.size();
}

std::vector<ShownToast> HeadlessSystem::ShownToasts() const {
    std::lock_guard lock(services_->mutex);
    return services_->toasts;
}

void HeadlessSystem::ActivateToast(std::size_t index) {
    // The optional lets the copy be made inside the lock and used after it.
    std::optional<system::ToastNotification> toast;
    {
        std::lock_guard lock(services_->mutex);
        // An index with no toast throws here, before any work is queued, and the guard frees the
        // mutex.
        toast = services_->shownToasts.at(index);
    }
    core::ThreadPool::RunAsync([toast = std::move(*toast)] { toast.Activated().RaiseGuarded("ToastNotification.Activated"); });
}

void HeadlessSystem::SetGeolocationAccess(system::GeolocationAccessStatus status) {
    std::lock_guard lock(services_->mutex);
    services_->geolocation = status;
}

void HeadlessSystem::SetInternetConnectionProfile(std::shared_ptr<const system::ConnectionProfile> profile) {
    bool changed;
    {
        std::lock_guard lock(services_->mutex);
        // Compared before the move, while both profiles are at hand. The new object is stored even
        // if it counts as the same.
        changed = !SameProfile(services_->profile.get(), profile.get());
        services_->profile = std::move(profile);
    }
    // The value is stored before the event is queued, so a handler that asks for the profile gets
    // the new one. The other setters keep this order too.
    if (changed)
        RaiseFromPool(system::NetworkInformation::NetworkStatusChanged, "NetworkInformation.NetworkStatusChanged");
}

void HeadlessSystem::SetEnergySaverStatus(system::EnergySaverStatus status) {
    bool changed;
    {
        std::lock_guard lock(services_->mutex);
        // Setting the status it already has raises nothing: from Off to Off is silent.
        changed = services_->energySaver != status;
        services_->energySaver = status;
    }
    if (changed) RaiseFromPool(system::PowerManager::EnergySaverStatusChanged, "PowerManager.EnergySaverStatusChanged");
}

void HeadlessSystem::SetColorValue(UIColorType type, ui::Color color) {
    bool changed;
    {
        std::lock_guard lock(services_->mutex);
        // A reference into the table, so the comparison and the assignment work on the same entry.
        // It must not be used after the lock is released.
        ui::Color& current = services_->colors.at(static_cast<std::size_t>(type));
        changed = current != color;
        current = color;
    }
    if (changed) RaiseFromPool(system::UISettings::ColorValuesChanged, "UISettings.ColorValuesChanged");
}

void HeadlessSystem::SetAdvancedEffectsEnabled(bool enabled) {
    bool changed;
    {
        std::lock_guard lock(services_->mutex);
        // The old value is compared before it is overwritten; the other way round no change would
        // ever be seen.
        changed = services_->advancedEffects != enabled;
        services_->advancedEffects = enabled;
    }
    if (changed)
        RaiseFromPool(system::UISettings::AdvancedEffectsEnabledChanged, "UISettings.AdvancedEffectsEnabledChanged");
}

// Returns copies of the records, closed dialogs included; a copy taken earlier does not follow a
// dialog that closes afterwards.
std::vector<ShownDialog> HeadlessSystem::ShownDialogs() const {
    std::lock_guard lock(services_->mutex);
    std::vector<ShownDialog> shown;
    for (const auto& dialog : services_->dialogs) shown.push_back(dialog.record);
    return shown;
}

// Counts dialogs that were neither answered nor canceled: three shown with one dismissed gives 2.
std::size_t HeadlessSystem::OpenDialogCount() const {
    std::lock_guard lock(services_->mutex);
    return static_cast<std::size_t>(std::ranges::count_if(
        services_->dialogs, [](const Services::Dialog& dialog) { return dialog.record.IsOpen; }));
}

void HeadlessSystem::ChooseDialogCommand(std::size_t commandIndex) {
    services_->CloseLatestDialog([commandIndex](const Services::Dialog& dialog) {
        // With two buttons, 0 and 1 are accepted and 2 throws, which leaves the dialog open.
        if (commandIndex >= dialog.commands.size())
            throw std::logic_error("HeadlessSystem: the dialog has no button at that index");
        return dialog.commands[commandIndex];
    });
}

void HeadlessSystem::DismissDialog() {
    services_->CloseLatestDialog([](const Services::Dialog& dialog) -> std::shared_ptr<ui::UICommand> {
        // An index past the commands means there is no cancel command: with two commands, a cancel
        // index of 1 answers with the second, while 2 or more gives a null answer.
        if (dialog.record.CancelCommandIndex >= dialog.commands.size()) return nullptr;
        return dialog.commands[dialog.record.CancelCommandIndex];
    });
}

}  // namespace platform::headless
