#pragma once
// Sharing from a view: the share UI asks the program for a data package (DataRequested, on the
// view's UI thread), which the program may fill later under a deferral; the UI then offers the
// package to what the system has, and tells the package how the share ended (its ShareCompleted
// or ShareCanceled). The UI itself is the backend's.
#include <chrono>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "platform/core/Async.h"
#include "platform/core/Clock.h"
#include "platform/core/Dispatcher.h"
#include "platform/core/Event.h"
#include "platform/ui/services/DataPackage.h"
#include "platform/ui/views/CoreApplication.h"

namespace platform::ui {

class DataRequest;

// Tells the share UI that the data is complete; later calls do nothing.
class DataRequestDeferral {
public:
    void Complete();

private:
    friend class DataRequest;
    explicit DataRequestDeferral(std::shared_ptr<core::AsyncSource<void>> done) : done_(std::move(done)) {}
    std::shared_ptr<core::AsyncSource<void>> done_;
};

class DataRequest : public std::enable_shared_from_this<DataRequest> {
public:
    explicit DataRequest(core::Clock::time_point deadline);

    // A new, empty package at first.
    std::shared_ptr<DataPackage> Data() const;
    // Throws HResultError(E_InvalidArg) for a null package.
    void Data(std::shared_ptr<DataPackage> package);
    // The share UI waits for deferrals until then, and goes on with what the package holds.
    core::Clock::time_point Deadline() const noexcept { return deadline_; }
    // The share UI shows this text instead of offering the data.
    void FailWithDisplayText(std::string text);
    // One deferral per request: later calls give the same one.
    std::shared_ptr<DataRequestDeferral> GetDeferral();

    // System side.
    std::optional<std::string> FailureText() const;
    // Completes when the deferral was completed; at once when none was taken.
    core::IAsyncAction Completion() const;

private:
    core::Clock::time_point deadline_;
    mutable std::mutex mutex_;
    std::shared_ptr<DataPackage> data_;
    std::optional<std::string> failure_;
    std::shared_ptr<DataRequestDeferral> deferral_;
    std::shared_ptr<core::AsyncSource<void>> done_;
};

class DataRequestedEventArgs {
public:
    explicit DataRequestedEventArgs(std::shared_ptr<DataRequest> request) : request_(std::move(request)) {}
    const std::shared_ptr<DataRequest>& Request() const noexcept { return request_; }

private:
    std::shared_ptr<DataRequest> request_;
};

// What the share UI shows: the data to offer, or the text of why there is none.
struct ShareUIRequest {
    ViewPtr View;
    std::optional<DataPackageView> Data;
    std::string FailureText;
};

class ShareBackend {
public:
    virtual ~ShareBackend() = default;
    // Shows the share UI (called on the view's UI thread); completes with what the user shared
    // to, none when the user closed it without sharing (or read the failure).
    virtual core::IAsyncOperation<std::optional<std::string>> ShowShareUI(ShareUIRequest request) = 0;
};

// Without a backend every share ends as canceled.
void InstallShareBackend(std::shared_ptr<ShareBackend> backend) noexcept;
void UninstallShareBackend(const std::shared_ptr<ShareBackend>& expected) noexcept;

class DataTransferManager : public std::enable_shared_from_this<DataTransferManager> {
public:
    // How long the share UI waits for a deferred request.
    static constexpr core::TimeSpan DeferralLimit = std::chrono::seconds(30);
    // What the share UI says when the program put nothing in the package.
    static constexpr std::string_view NothingToShareText = "There is nothing to share from here.";

    // The manager of the calling thread's view, the same object on every call. Throws
    // HResultError(E_IllegalMethodCall) on a thread without a view.
    static std::shared_ptr<DataTransferManager> GetForCurrentView();
    // Opens the share UI of the calling thread's view and returns at once: DataRequested is
    // raised on the view's UI thread afterwards. While the view's share UI is open, nothing.
    // E_IllegalMethodCall on a thread without a view.
    static void ShowShareUI();

    explicit DataTransferManager(std::weak_ptr<CoreApplicationView> view) : view_(std::move(view)) {}
    DataTransferManager(const DataTransferManager&) = delete;
    DataTransferManager& operator=(const DataTransferManager&) = delete;

    core::Event<DataTransferManager&, DataRequestedEventArgs&> DataRequested;

private:
    core::FireAndForget Share();

    std::weak_ptr<CoreApplicationView> view_;
    // Touched on the view's UI thread only.
    bool sharing_ = false;
};

}  // namespace platform::ui
