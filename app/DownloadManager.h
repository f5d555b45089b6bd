#pragma once
// One download: content a tab cannot show is offered to the user ("What to do with …?"), then
// saved into the user's downloads folder or a chosen file, or saved into the temporary
// "Downloads" folder and opened, with toasts for its start, its end and its failure. Nothing is
// kept afterwards: no list of downloads, no pause, no cancel.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/core/Async.h"
#include "platform/core/Uri.h"
#include "platform/storage/StorageFile.h"
#include "platform/storage/StorageFolder.h"
#include "platform/system/BackgroundDownloader.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/flyouts/ContentDialog.h"

namespace brivel {

enum class DownloadAction { Save = 0, Open = 1 };

// Made in the handler of the content a tab cannot show, so that its downloader keeps what the
// engine holds of it. The page does not keep it: its dialog, its handlers and its transfer do.
class DownloadManager : public std::enable_shared_from_this<DownloadManager> {
    struct Key {
        explicit Key() = default;
    };

public:
    // The name a file of a download is given without one from the engine.
    static constexpr std::string_view FallbackFileName = "download";

    // `suggestedFileName`: the engine's name for the content (from the server), used when it
    // gives one.
    static std::shared_ptr<DownloadManager> Create(platform::core::Uri uri, std::string suggestedFileName = {});
    DownloadManager(Key, platform::core::Uri uri, std::string suggestedFileName);

    // The file's name: the engine's, else the address's last path segment decoded (without query
    // or fragment); one safe file name, FallbackFileName when nothing is left.
    static std::string FileNameOf(const platform::core::Uri& uri, std::string_view suggestedFileName);
    // From the last "." of the name to its end; empty without a dot or with one at the end.
    static std::string ExtensionOf(std::string_view fileName);
    // Whether a file of this name runs as a program (its extension, compared without regard to
    // case and without trailing dots or blanks); such a file is only ever saved, never opened.
    static bool IsProgram(std::string_view fileName);

    // Asks what to do with the file and does it; a dialog that cannot open now waits for the one
    // that is open.
    platform::core::FireAndForget ShowContentDialog();
    // The dialog's "Open file" link: opens the file, then closes the dialog.
    platform::core::FireAndForget OpenHyperlinkButton_Click(platform::ui::ButtonBase& sender,
                                                            platform::ui::RoutedEventArgs& e);
    // The dialog's "Save As" link: saves into a file the user picks, then closes the dialog.
    platform::core::FireAndForget SaveAsHyperlinkButton_Click(platform::ui::ButtonBase& sender,
                                                              platform::ui::RoutedEventArgs& e);
    // Runs the transfer into `file` with its toasts. Once it has completed, a file to open is
    // handed to the system, once. When it fails, the file is removed if the transfer left it
    // empty (the one made for it; a file the user chose to replace keeps its content).
    platform::core::FireAndForget Download(platform::storage::StorageFile file);
    // A progress report of the transfer, on the window's thread.
    void Progress_ProgressChanged(platform::system::DownloadOperation& e);

    // The transfer's progress as last reported, in whole percent; none before a report and while
    // the size is unknown.
    std::optional<std::uint32_t> Percent() const noexcept { return percent_; }

    platform::core::Uri _uri;
    std::string FileName;
    std::string FileExtension;
    // Null before Download and again after a failed transfer.
    std::shared_ptr<platform::system::DownloadOperation> downloadOperation;
    platform::system::BackgroundDownloader backgroundDownloader;
    std::shared_ptr<platform::ui::ContentDialog> downloadDialog;
    DownloadAction DlAction = DownloadAction::Save;
    // The temporary "Downloads" folder, once the open path fetched it.
    std::optional<platform::storage::StorageFolder> localDownloads;

private:
    // The open path: the file in the temporary "Downloads" folder, to be opened when complete.
    platform::core::IAsyncAction OpenPath();
    // The save path: a new file in the user's downloads folder.
    platform::core::IAsyncAction SavePath();
    // A new file in the temporary "Downloads" folder, which is made when missing.
    platform::core::IAsyncOperation<platform::storage::StorageFile> LocalDownloadsFileAsync();
    // The transfer into the file `making` makes, for `action`; the failure toast when there is none.
    platform::core::IAsyncAction DownloadInto(platform::core::IAsyncOperation<platform::storage::StorageFile> making,
                                              DownloadAction action);
    // The failure toast for a file that could not even be made.
    void ShowFailure(const std::string& name) const;

    std::optional<std::uint32_t> percent_;
};

}  // namespace brivel
