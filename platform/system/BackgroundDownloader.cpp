#include "platform/system/BackgroundDownloader.h"

#include <exception>
#include <system_error>
#include <utility>

#include "platform/core/BackendSlot.h"
#include "platform/core/Errors.h"

namespace platform::system {

namespace fs = std::filesystem;

namespace {

constinit core::BackendSlot<DownloadBackend> installed;

thread_local std::vector<std::shared_ptr<void>> currentHolds;

// A downloaded file is data: nothing in it may run by a click on it.
void RemoveExecution(const fs::path& file) {
    std::error_code ignored;
    fs::permissions(file,
                    fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec | fs::perms::set_uid |
                        fs::perms::set_gid,
                    fs::perm_options::remove, ignored);
}

void ShowQuietly(const std::shared_ptr<ToastNotification>& toast) {
    if (!toast) return;
    try {
        ToastNotificationManager::CreateToastNotifier().Show(*toast);
    } catch (...) {
        core::ReportUnhandledFailure("BackgroundDownloader toast", std::current_exception());
    }
}

}  // namespace

void InstallDownloadBackend(std::shared_ptr<DownloadBackend> backend) noexcept {
    installed.Install(std::move(backend));
}

void UninstallDownloadBackend(const std::shared_ptr<DownloadBackend>& expected) noexcept {
    installed.Uninstall(expected);
}

TransferHoldScope::TransferHoldScope(std::shared_ptr<void> hold) {
    if (!hold) return;
    currentHolds.push_back(std::move(hold));
    pushed_ = true;
}

TransferHoldScope::~TransferHoldScope() {
    if (pushed_) currentHolds.pop_back();
}

DownloadOperation::DownloadOperation(Key, core::Uri uri, storage::StorageFile resultFile,
                                     std::shared_ptr<ToastNotification> success,
                                     std::shared_ptr<ToastNotification> failure, std::vector<std::shared_ptr<void>> holds)
    : uri_(std::move(uri)),
      file_(std::move(resultFile)),
      success_(std::move(success)),
      failure_(std::move(failure)),
      holds_(std::move(holds)) {}

BackgroundTransferPriority DownloadOperation::Priority() const {
    std::lock_guard lock(mutex_);
    return priority_;
}

void DownloadOperation::Priority(BackgroundTransferPriority priority) {
    std::lock_guard lock(mutex_);
    priority_ = priority;
}

BackgroundDownloadProgress DownloadOperation::Progress() const {
    std::lock_guard lock(mutex_);
    return progress_;
}

void DownloadOperation::Report(std::uint64_t received, std::uint64_t total) {
    std::lock_guard lock(mutex_);
    progress_.BytesReceived = received;
    progress_.TotalBytesToReceive = total;
}

void DownloadOperation::Finish(BackgroundTransferStatus status) {
    std::vector<std::shared_ptr<void>> holds;
    {
        std::lock_guard lock(mutex_);
        progress_.Status = status;
        holds.swap(holds_);
    }
}

core::IAsyncOperation<std::shared_ptr<DownloadOperation>> DownloadOperation::StartAsync(ProgressHandler progress) {
    using Result = std::shared_ptr<DownloadOperation>;
    std::shared_ptr<DownloadBackend> backend;
    DownloadTransfer transfer{uri_, file_.FileSystemPath(), BackgroundTransferPriority::Default};
    try {
        {
            std::lock_guard lock(mutex_);
            if (started_) throw core::HResultError(core::E_IllegalMethodCall, "the download was started already");
            started_ = true;
            progress_.Status = BackgroundTransferStatus::Running;
            transfer.Priority = priority_;
        }
        backend = installed.Require("BackgroundDownloader");
    } catch (...) {
        return core::MakeFailedOperation<Result>(std::current_exception());
    }

    const auto self = shared_from_this();
    const std::weak_ptr<core::ExecutionContext> context = core::ExecutionContext::Current();
    const bool hadContext = !context.expired();
    auto report = [weak = std::weak_ptr<DownloadOperation>(self), context, hadContext,
                   progress = std::make_shared<ProgressHandler>(std::move(progress))](std::uint64_t received,
                                                                                    std::uint64_t total) {
        const auto operation = weak.lock();
        if (!operation) return;
        operation->Report(received, total);
        if (!*progress) return;
        auto run = [operation, progress] {
            try {
                (*progress)(*operation);
            } catch (...) {
                core::ReportUnhandledFailure("DownloadOperation progress", std::current_exception());
            }
        };
        if (!hadContext) return run();
        if (const auto target = context.lock()) target->Post(std::move(run));
    };

    core::AsyncSource<Result> source;
    core::IAsyncAction running;
    try {
        running = backend->Transfer(std::move(transfer), std::move(report));
    } catch (...) {
        Finish(BackgroundTransferStatus::Error);
        ShowQuietly(failure_);
        return core::MakeFailedOperation<Result>(std::current_exception());
    }
    source.OnCancel([running] {
        try {
            running.Cancel();
        } catch (...) {
            // It ended meanwhile.
        }
    });
    running.Completed([self, source](const core::IAsyncAction& done, core::AsyncStatus status) {
        if (status == core::AsyncStatus::Completed) {
            RemoveExecution(self->file_.FileSystemPath());
            self->Finish(BackgroundTransferStatus::Completed);
            ShowQuietly(self->success_);
            source.SetResult(self);
            return;
        }
        std::exception_ptr failure;
        try {
            done.GetResults();
        } catch (...) {
            failure = std::current_exception();
        }
        if (!failure) failure = std::make_exception_ptr(core::HResultError(core::E_Fail, "the download failed"));
        if (status == core::AsyncStatus::Canceled) {
            self->Finish(BackgroundTransferStatus::Canceled);
        } else {
            self->Finish(BackgroundTransferStatus::Error);
            ShowQuietly(self->failure_);
        }
        source.SetFailure(failure);
    });
    return source.Operation();
}

BackgroundDownloader::BackgroundDownloader() : holds_(currentHolds) {}

std::shared_ptr<DownloadOperation> BackgroundDownloader::CreateDownload(const core::Uri& uri,
                                                                        storage::StorageFile resultFile) const {
    return std::make_shared<DownloadOperation>(DownloadOperation::Key{}, uri, std::move(resultFile), success_,
                                               failure_, holds_);
}

}  // namespace platform::system
