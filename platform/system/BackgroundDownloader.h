#pragma once
// Background downloads: the transfer of one address into a file the program made, with progress
// reports and the downloader's toasts for a transfer that succeeded or failed. The transfer
// itself is the backend's.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/core/Async.h"
#include "platform/core/Uri.h"
#include "platform/storage/StorageFile.h"
#include "platform/system/ToastNotification.h"

namespace platform::system {

enum class BackgroundTransferPriority { Default = 0, High = 1, Low = 2 };

enum class BackgroundTransferStatus {
    Idle = 0,
    Running = 1,
    PausedByApplication = 2,
    PausedCostedNetwork = 3,
    PausedNoNetwork = 4,
    Completed = 5,
    Canceled = 6,
    Error = 7,
};

struct BackgroundDownloadProgress {
    std::uint64_t BytesReceived = 0;
    // 0 while the size is not known.
    std::uint64_t TotalBytesToReceive = 0;
    BackgroundTransferStatus Status = BackgroundTransferStatus::Idle;
};

// What a backend runs: the address into the file the program made for it.
struct DownloadTransfer {
    core::Uri Uri;
    std::filesystem::path Target;
    BackgroundTransferPriority Priority = BackgroundTransferPriority::Default;
};

class DownloadBackend {
public:
    using Progress = std::function<void(std::uint64_t bytesReceived, std::uint64_t totalBytes)>;
    virtual ~DownloadBackend() = default;
    // Runs the transfer. `progress` (total 0 while unknown) may be called from any thread until
    // the operation ends, never after. Completes once the target holds the whole answer and
    // nothing else; fails with an HResultError when the answer cannot be had whole (no
    // connection, an unsuccessful HTTP status, a broken transfer), leaving the target as it was.
    // Canceling the operation stops the transfer.
    virtual core::IAsyncAction Transfer(DownloadTransfer transfer, Progress progress) = 0;
};

void InstallDownloadBackend(std::shared_ptr<DownloadBackend> backend) noexcept;
void UninstallDownloadBackend(const std::shared_ptr<DownloadBackend>& expected) noexcept;

// What a backend keeps of a transfer it already has under way for an address (the web engine's
// download of content it could not show) until a download of that address adopts it. While a
// scope lives, the downloaders made on its thread keep its hold, and so do their downloads until
// they end; the backend lets go of a hold that nobody keeps any more. Scopes nest.
class TransferHoldScope {
public:
    explicit TransferHoldScope(std::shared_ptr<void> hold);
    ~TransferHoldScope();
    TransferHoldScope(const TransferHoldScope&) = delete;
    TransferHoldScope& operator=(const TransferHoldScope&) = delete;

private:
    bool pushed_ = false;
};

class DownloadOperation : public std::enable_shared_from_this<DownloadOperation> {
    struct Key {
        explicit Key() = default;
    };

public:
    using ProgressHandler = std::function<void(DownloadOperation&)>;

    DownloadOperation(Key, core::Uri uri, storage::StorageFile resultFile, std::shared_ptr<ToastNotification> success,
                      std::shared_ptr<ToastNotification> failure, std::vector<std::shared_ptr<void>> holds);

    const core::Uri& RequestedUri() const noexcept { return uri_; }
    const storage::StorageFile& ResultFile() const noexcept { return file_; }
    BackgroundTransferPriority Priority() const;
    void Priority(BackgroundTransferPriority priority);
    BackgroundDownloadProgress Progress() const;

    // Starts the transfer; once only (E_IllegalMethodCall after that, and without a backend).
    // `progress` runs in the caller's execution context (its view's thread), each report before
    // the operation completes. Completes with this download once the file holds the whole answer:
    // then the file has no execute permission and the downloader's success toast has been shown.
    // Fails as the transfer fails, after the failure toast. Canceling it stops the transfer.
    core::IAsyncOperation<std::shared_ptr<DownloadOperation>> StartAsync(ProgressHandler progress = {});

private:
    friend class BackgroundDownloader;
    void Report(std::uint64_t received, std::uint64_t total);
    void Finish(BackgroundTransferStatus status);

    const core::Uri uri_;
    const storage::StorageFile file_;
    const std::shared_ptr<ToastNotification> success_;
    const std::shared_ptr<ToastNotification> failure_;
    mutable std::mutex mutex_;
    BackgroundTransferPriority priority_ = BackgroundTransferPriority::Default;
    BackgroundDownloadProgress progress_;
    bool started_ = false;
    std::vector<std::shared_ptr<void>> holds_;
};

class BackgroundDownloader {
public:
    // Keeps the holds of the scopes current on this thread.
    BackgroundDownloader();

    // Shown by the platform when a download of this downloader completes, or fails (not when it
    // is canceled); none by default.
    const std::shared_ptr<ToastNotification>& SuccessToastNotification() const noexcept { return success_; }
    void SuccessToastNotification(std::shared_ptr<ToastNotification> toast) { success_ = std::move(toast); }
    const std::shared_ptr<ToastNotification>& FailureToastNotification() const noexcept { return failure_; }
    void FailureToastNotification(std::shared_ptr<ToastNotification> toast) { failure_ = std::move(toast); }

    // A download of `uri` into `resultFile`, not started.
    std::shared_ptr<DownloadOperation> CreateDownload(const core::Uri& uri, storage::StorageFile resultFile) const;

private:
    std::shared_ptr<ToastNotification> success_;
    std::shared_ptr<ToastNotification> failure_;
    std::vector<std::shared_ptr<void>> holds_;
};

}  // namespace platform::system
