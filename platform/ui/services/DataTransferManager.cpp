#include "platform/ui/services/DataTransferManager.h"

#include <exception>
#include <utility>

#include "platform/core/BackendSlot.h"
#include "platform/core/Errors.h"
#include "platform/core/PerView.h"

namespace platform::ui {

namespace {

constinit core::BackendSlot<ShareBackend> installed;
core::PerView<DataTransferManager, CoreApplicationView> managers;

// Completes once the request's deferral is complete or its deadline has come, whichever is first.
core::IAsyncAction ReadyOrDeadline(const DataRequest& request) {
    auto completion = request.Completion();
    if (completion.Status() != core::AsyncStatus::Started) return completion;
    core::AsyncSource<void> ready;
    const auto left = request.Deadline() - core::Clock::now();
    auto deadline = core::Delay(left > core::TimeSpan::zero() ? left : core::TimeSpan::zero());
    // Whichever ends first ends the other, so that neither waits on (nor holds) what is over: a
    // deferral completed in time takes the deadline's timer away, the deadline gives up on the
    // deferral.
    deadline.Completed([ready, completion](const core::IAsyncAction&, core::AsyncStatus) {
        ready.SetResult();
        completion.Cancel();
    });
    completion.Completed([ready, deadline](const core::IAsyncAction&, core::AsyncStatus) {
        ready.SetResult();
        deadline.Cancel();
    });
    return ready.Operation();
}

}  // namespace

void DataRequestDeferral::Complete() { done_->SetResult(); }

DataRequest::DataRequest(core::Clock::time_point deadline)
    : deadline_(deadline), data_(std::make_shared<DataPackage>()) {}

std::shared_ptr<DataPackage> DataRequest::Data() const {
    std::lock_guard lock(mutex_);
    return data_;
}

void DataRequest::Data(std::shared_ptr<DataPackage> package) {
    if (!package) throw core::HResultError(core::E_InvalidArg, "DataRequest: no data package");
    std::lock_guard lock(mutex_);
    data_ = std::move(package);
}

void DataRequest::FailWithDisplayText(std::string text) {
    std::lock_guard lock(mutex_);
    failure_ = std::move(text);
}

std::shared_ptr<DataRequestDeferral> DataRequest::GetDeferral() {
    std::lock_guard lock(mutex_);
    if (!deferral_) {
        done_ = std::make_shared<core::AsyncSource<void>>();
        deferral_ = std::shared_ptr<DataRequestDeferral>(new DataRequestDeferral(done_));
    }
    return deferral_;
}

std::optional<std::string> DataRequest::FailureText() const {
    std::lock_guard lock(mutex_);
    return failure_;
}

core::IAsyncAction DataRequest::Completion() const {
    std::lock_guard lock(mutex_);
    return done_ ? done_->Operation() : core::MakeCompletedAction();
}

void InstallShareBackend(std::shared_ptr<ShareBackend> backend) noexcept { installed.Install(std::move(backend)); }

void UninstallShareBackend(const std::shared_ptr<ShareBackend>& expected) noexcept { installed.Uninstall(expected); }

std::shared_ptr<DataTransferManager> DataTransferManager::GetForCurrentView() {
    const auto view = CoreApplication::RequireCurrentView("DataTransferManager");
    return managers.GetOrMake(view, [&] { return std::make_shared<DataTransferManager>(view); });
}

void DataTransferManager::ShowShareUI() {
    const auto manager = GetForCurrentView();
    const auto view = manager->view_.lock();
    if (!view || manager->sharing_) return;
    manager->sharing_ = true;
    // The share UI asks for the data once this call has returned, as the system's does.
    const bool posted = view->Dispatcher()->Post([manager] { manager->Share(); });
    if (!posted) manager->sharing_ = false;
}

core::FireAndForget DataTransferManager::Share() {
    const auto self = shared_from_this();
    auto request = std::make_shared<DataRequest>(core::Clock::now() + DeferralLimit);
    std::shared_ptr<DataPackage> package = request->Data();
    std::optional<std::string> shared;
    try {
        DataRequestedEventArgs args(request);
        DataRequested.RaiseGuarded("DataTransferManager.DataRequested", *this, args);
        auto ready = ReadyOrDeadline(*request);
        co_await ready;
        package = request->Data();
        ShareUIRequest ui;
        ui.View = view_.lock();
        ui.FailureText = request->FailureText().value_or(std::string());
        DataPackageView data = package->GetView();
        if (ui.FailureText.empty() && data.AvailableFormats().empty()) ui.FailureText = NothingToShareText;
        if (ui.FailureText.empty()) ui.Data = std::move(data);
        if (const auto backend = installed.Get(); backend && ui.View) {
            auto shown = backend->ShowShareUI(std::move(ui));
            shared = co_await shown;
        }
    } catch (...) {
        core::ReportUnhandledFailure("DataTransferManager: the share UI", std::current_exception());
    }
    sharing_ = false;
    if (shared)
        package->ShareCompleted.RaiseGuarded("DataPackage.ShareCompleted", *package, ShareCompletedEventArgs{*shared});
    else
        package->ShareCanceled.RaiseGuarded("DataPackage.ShareCanceled", *package);
}

}  // namespace platform::ui
