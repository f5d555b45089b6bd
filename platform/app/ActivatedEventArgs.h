#pragma once
// What an activation hands the application: one shared object per activation, of a type by its
// kind, all with the common base IActivatedEventArgs. The shell passes them on as a frame's
// navigation parameter and tells them apart by Kind and a cast.
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Event.h"
#include "platform/core/Uri.h"
#include "platform/core/ValueSet.h"
#include "platform/storage/StorageItem.h"
#include "platform/ui/items/ValueBox.h"
#include "platform/ui/services/DataPackage.h"

namespace platform::app {

enum class ActivationKind {
    Launch = 0,
    Search = 1,
    ShareTarget = 2,
    File = 3,
    Protocol = 4,
    ProtocolForResults = 1009,
    ToastNotification = 1010,
    StartupTask = 1020,
    CommandLineLaunch = 1021,
};

enum class ApplicationExecutionState {
    NotRunning = 0,
    Running = 1,
    Suspended = 2,
    Terminated = 3,
    ClosedByUser = 4,
};

// The tile id of a launch that no secondary tile made (the application's own entry).
inline constexpr std::string_view MainTileId = "App";

class IActivatedEventArgs {
public:
    IActivatedEventArgs() = default;
    IActivatedEventArgs(const IActivatedEventArgs&) = delete;
    IActivatedEventArgs& operator=(const IActivatedEventArgs&) = delete;
    virtual ~IActivatedEventArgs() = default;

    virtual ActivationKind Kind() const noexcept = 0;
    // NotRunning for the activation that started the process, Running for every later one.
    ApplicationExecutionState PreviousExecutionState() const noexcept { return previous_.load(); }

private:
    friend class Application;
    std::atomic<ApplicationExecutionState> previous_{ApplicationExecutionState::NotRunning};
};

class LaunchActivatedEventArgs final : public IActivatedEventArgs {
public:
    explicit LaunchActivatedEventArgs(std::string arguments = {}, std::string tileId = std::string(MainTileId),
                                      bool prelaunchActivated = false)
        : arguments_(std::move(arguments)), tileId_(std::move(tileId)), prelaunch_(prelaunchActivated) {}

    ActivationKind Kind() const noexcept override { return ActivationKind::Launch; }
    // Empty for a plain launch; a pinned site's tile carries its address.
    const std::string& Arguments() const noexcept { return arguments_; }
    const std::string& TileId() const noexcept { return tileId_; }
    // The system started the program ahead of the user; nothing is shown until a real launch.
    bool PrelaunchActivated() const noexcept { return prelaunch_; }

private:
    std::string arguments_;
    std::string tileId_;
    bool prelaunch_;
};

class ProtocolActivatedEventArgs final : public IActivatedEventArgs {
public:
    explicit ProtocolActivatedEventArgs(core::Uri uri, std::shared_ptr<const core::ValueSet> data = nullptr)
        : uri_(std::move(uri)), data_(std::move(data)) {}

    ActivationKind Kind() const noexcept override { return ActivationKind::Protocol; }
    const core::Uri& Uri() const noexcept { return uri_; }
    // The values the launcher sent with the address; null when it sent none.
    const std::shared_ptr<const core::ValueSet>& Data() const noexcept { return data_; }

private:
    core::Uri uri_;
    std::shared_ptr<const core::ValueSet> data_;
};

class ToastNotificationActivatedEventArgs final : public IActivatedEventArgs {
public:
    explicit ToastNotificationActivatedEventArgs(std::string argument) : argument_(std::move(argument)) {}

    ActivationKind Kind() const noexcept override { return ActivationKind::ToastNotification; }
    // The launch arguments of the toast, or of the button that was clicked.
    const std::string& Argument() const noexcept { return argument_; }

private:
    std::string argument_;
};

class FileActivatedEventArgs final : public IActivatedEventArgs {
public:
    explicit FileActivatedEventArgs(std::vector<std::shared_ptr<storage::IStorageItem>> files)
        : files_(std::move(files)) {}

    ActivationKind Kind() const noexcept override { return ActivationKind::File; }
    // In the order they were opened with the program.
    const std::vector<std::shared_ptr<storage::IStorageItem>>& Files() const noexcept { return files_; }

private:
    std::vector<std::shared_ptr<storage::IStorageItem>> files_;
};

// One share to the program: what was shared, and the report of how the share ended.
class ShareOperation {
public:
    // How the share ended: none after ReportCompleted, the error's text after ReportError.
    using EndedHandler = std::function<void(const std::optional<std::string>& error)>;

    // `ended` is how whoever shared learns the outcome (run once, on the reporting thread).
    explicit ShareOperation(ui::DataPackageView data, EndedHandler ended = {})
        : data_(std::move(data)), ended_(std::move(ended)) {}
    ShareOperation(const ShareOperation&) = delete;
    ShareOperation& operator=(const ShareOperation&) = delete;

    const ui::DataPackageView& Data() const noexcept { return data_; }
    // The share has been taken. The first report counts; later ones do nothing.
    void ReportCompleted();
    // The share could not be taken, for the reason given.
    void ReportError(std::string value);
    // Ended by ReportCompleted.
    bool IsCompleted() const;
    bool HasEnded() const;
    // The text of ReportError; none otherwise.
    std::optional<std::string> Error() const;

    // The system's side: raised once, after the report, on the reporting thread (the system closes
    // the share's window then).
    core::Event<ShareOperation&> Ended;

private:
    void End(std::optional<std::string> error);

    ui::DataPackageView data_;
    EndedHandler ended_;
    mutable std::mutex mutex_;
    bool done_ = false;
    std::optional<std::string> error_;
};

class ShareTargetActivatedEventArgs final : public IActivatedEventArgs {
public:
    // Throws HResultError(E_InvalidArg) without an operation.
    explicit ShareTargetActivatedEventArgs(std::shared_ptr<app::ShareOperation> operation);

    ActivationKind Kind() const noexcept override { return ActivationKind::ShareTarget; }
    const std::shared_ptr<app::ShareOperation>& ShareOperation() const noexcept { return operation_; }

private:
    std::shared_ptr<app::ShareOperation> operation_;
};

// The activation arguments a value holds (a frame's navigation parameter), whichever of these
// types it was boxed as; null for anything else.
std::shared_ptr<IActivatedEventArgs> ActivatedEventArgsOf(const ui::Value& value);

}  // namespace platform::app
