#include "app/DownloadManager.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <exception>
#include <filesystem>
#include <system_error>
#include <utility>

#include "Tessaline/helpers/TsNotification.h"
#include "app/DialogTurn.h"
#include "platform/core/ApiInformation.h"
#include "platform/core/Clock.h"
#include "platform/core/Errors.h"
#include "platform/core/Text.h"
#include "platform/storage/ApplicationData.h"
#include "platform/storage/DownloadsFolder.h"
#include "platform/storage/Pickers.h"
#include "platform/system/Launcher.h"
#include "platform/ui/controls/StackPanel.h"
#include "platform/ui/controls/TextBlock.h"
#include "platform/ui/items/ValueBox.h"

namespace brivel {

namespace core = platform::core;
namespace storage = platform::storage;
namespace system = platform::system;
namespace ui = platform::ui;
using core::FireAndForget;
using Tessaline::Classes::TsNotification;

namespace {

using namespace std::chrono_literals;

constexpr std::string_view LocalDownloadsName = "Downloads";
// How long the "started" toast stays.
constexpr core::TimeSpan StartedToastLife = 4s;

// Extensions of files that run as programs when opened, on Linux or under a compatibility layer;
// in lower case.
constexpr std::array<std::string_view, 19> ProgramExtensions = {
    ".exe", ".msi", ".bat", ".cmd", ".com", ".scr", ".pif", ".jar", ".desktop", ".sh",
    ".bash", ".run", ".bin", ".appimage", ".py", ".pl", ".vbs", ".ps1", ".flatpakref",
};

// One line of the dialog's content.
std::shared_ptr<ui::TextBlock> Line(std::string text) {
    auto line = ui::Make<ui::TextBlock>();
    line->Text(std::move(text));
    return line;
}

std::shared_ptr<ui::HyperlinkButton> Link(std::string text) {
    auto link = ui::Make<ui::HyperlinkButton>();
    link->Content(ui::BoxValue(std::move(text)));
    return link;
}

TsNotification Toast(std::string_view title, std::string_view name, std::string text) {
    return TsNotification(core::Format(title, {name}), std::move(text), std::nullopt, std::nullopt, std::nullopt);
}

// Whether the file is empty: what a failed transfer leaves of a file made for it.
bool IsEmpty(const storage::StorageFile& file) {
    std::error_code error;
    const auto size = std::filesystem::file_size(file.FileSystemPath(), error);
    return !error && size == 0;
}

}  // namespace

std::shared_ptr<DownloadManager> DownloadManager::Create(core::Uri uri, std::string suggestedFileName) {
    return std::make_shared<DownloadManager>(Key{}, std::move(uri), std::move(suggestedFileName));
}

DownloadManager::DownloadManager(Key, core::Uri uri, std::string suggestedFileName)
    : _uri(std::move(uri)), FileName(FileNameOf(_uri, suggestedFileName)), FileExtension(ExtensionOf(FileName)) {}

std::string DownloadManager::FileNameOf(const core::Uri& uri, std::string_view suggestedFileName) {
    std::string name;
    if (!suggestedFileName.empty()) {
        name = suggestedFileName;
    } else {
        const std::string& path = uri.Path();
        const auto slash = path.find_last_of('/');
        name = core::Uri::UnescapeComponent(slash == std::string::npos ? path : path.substr(slash + 1));
    }
    // Blanks at the ends of a name hide what it is.
    const auto first = name.find_first_not_of(' ');
    name = first == std::string::npos ? std::string() : name.substr(first, name.find_last_not_of(' ') - first + 1);
    name = storage::SafeSuggestedFileName(name);
    return name.empty() ? std::string(FallbackFileName) : name;
}

std::string DownloadManager::ExtensionOf(std::string_view fileName) {
    const auto dot = fileName.find_last_of('.');
    if (dot == std::string_view::npos || dot + 1 == fileName.size()) return {};
    return std::string(fileName.substr(dot));
}

bool DownloadManager::IsProgram(std::string_view fileName) {
    // Trailing dots and blanks are dropped by some systems and file managers: "setup.exe." runs.
    const auto end = fileName.find_last_not_of(". ");
    const std::string extension = core::ToLower(ExtensionOf(fileName.substr(0, end == std::string_view::npos ? 0 : end + 1)));
    return std::ranges::find(ProgramExtensions, extension) != ProgramExtensions.end();
}

FireAndForget DownloadManager::ShowContentDialog() {
    const auto self = shared_from_this();
    const std::weak_ptr<DownloadManager> weak = self;

    downloadDialog = ui::Make<ui::ContentDialog>();
    downloadDialog->Title(ui::BoxValue(core::Format("What to do with \"{0}\"?", {FileName})));
    auto content = ui::Make<ui::StackPanel>();
    content->AppendChild(Line("File name: " + FileName));
    content->AppendChild(Line("File format: " + FileExtension));
    content->AppendChild(Line("URL: " + _uri.DnsSafeHost()));
    auto links = ui::Make<ui::StackPanel>();
    links->Orientation(ui::Orientation::Horizontal);
    auto saveAs = Link("Save As");
    saveAs->Click += [weak](ui::ButtonBase& sender, ui::RoutedEventArgs& e) {
        if (const auto manager = weak.lock()) manager->SaveAsHyperlinkButton_Click(sender, e);
    };
    links->AppendChild(saveAs);
    content->AppendChild(links);
    downloadDialog->Content(ui::BoxValue(content));

    const bool phone = core::ApiInformation::IsTypePresent("Windows.Phone.UI.Input.HardwareButtons");
    const bool closeButton = core::ApiInformation::IsPropertyPresent("Windows.UI.Xaml.Controls.ContentDialog", "CloseButtonText");
    const bool program = IsProgram(FileName);
    if (phone) {
        downloadDialog->PrimaryButtonText(program ? "Save" : "Open");
        if (!program) downloadDialog->SecondaryButtonText("Save");
    } else if (closeButton && !program) {
        downloadDialog->PrimaryButtonText("Open");
        downloadDialog->SecondaryButtonText("Save");
        downloadDialog->CloseButtonText("Cancel");
    } else {
        downloadDialog->PrimaryButtonText("Save");
        downloadDialog->SecondaryButtonText("Cancel");
        if (!closeButton && !program) {
            auto open = Link("Open file");
            open->Click += [weak](ui::ButtonBase& sender, ui::RoutedEventArgs& e) {
                if (const auto manager = weak.lock()) manager->OpenHyperlinkButton_Click(sender, e);
            };
            links->InsertChild(0, open);
        }
    }

    auto showing = ShowDialogInTurn(downloadDialog);
    const ui::ContentDialogResult result = co_await showing;
    if (result == ui::ContentDialogResult::Primary) {
        if (downloadDialog->PrimaryButtonText() == "Open") {
            auto opening = OpenPath();
            co_await opening;
        } else if (downloadDialog->PrimaryButtonText() == "Save") {
            auto saving = SavePath();
            co_await saving;
        }
    } else if (result == ui::ContentDialogResult::Secondary && downloadDialog->SecondaryButtonText() == "Save") {
        auto saving = SavePath();
        co_await saving;
    }
}

FireAndForget DownloadManager::OpenHyperlinkButton_Click(ui::ButtonBase&, ui::RoutedEventArgs&) {
    const auto self = shared_from_this();
    auto opening = OpenPath();
    // The dialog closes while the file is made; the transfer goes on without it.
    downloadDialog->Hide();
    co_await opening;
}

FireAndForget DownloadManager::SaveAsHyperlinkButton_Click(ui::ButtonBase&, ui::RoutedEventArgs&) {
    const auto self = shared_from_this();
    std::shared_ptr<storage::StorageFile> file;
    try {
        storage::FileSavePicker picker;
        picker.SuggestedStartLocation(storage::PickerLocationId::DocumentsLibrary);
        picker.FileTypeChoices().Insert("All files", {"."});
        picker.SuggestedFileName(FileName);
        auto picking = picker.PickSaveFileAsync();
        file = co_await picking;
    } catch (...) {
        core::ReportUnhandledFailure("DownloadManager save picker", std::current_exception());
    }
    downloadDialog->Hide();
    if (!file) co_return;
    DlAction = DownloadAction::Save;
    Download(*file);
}

core::IAsyncAction DownloadManager::OpenPath() { return DownloadInto(LocalDownloadsFileAsync(), DownloadAction::Open); }

core::IAsyncAction DownloadManager::SavePath() {
    return DownloadInto(storage::DownloadsFolder::CreateFileAsync(FileName, storage::CreationCollisionOption::GenerateUniqueName),
                        DownloadAction::Save);
}

core::IAsyncOperation<storage::StorageFile> DownloadManager::LocalDownloadsFileAsync() {
    const auto self = shared_from_this();
    const auto temporary = storage::ApplicationData::Current().TemporaryFolder();
    auto finding = temporary.TryGetItemAsync(std::string(LocalDownloadsName));
    const auto item = co_await finding;
    if (const auto* folder = dynamic_cast<const storage::StorageFolder*>(item.get())) {
        localDownloads = *folder;
    } else {
        auto making = temporary.CreateFolderAsync(std::string(LocalDownloadsName), storage::CreationCollisionOption::OpenIfExists);
        localDownloads = co_await making;
    }
    auto creating = localDownloads->CreateFileAsync(FileName, storage::CreationCollisionOption::GenerateUniqueName);
    co_return co_await creating;
}

core::IAsyncAction DownloadManager::DownloadInto(core::IAsyncOperation<storage::StorageFile> making, DownloadAction action) {
    const auto self = shared_from_this();
    std::optional<storage::StorageFile> file;
    try {
        file = co_await making;
    } catch (...) {
        // No file to download into (the disk full, the folder not writable): the failure toast says so.
    }
    if (!file) {
        ShowFailure(FileName);
        co_return;
    }
    DlAction = action;
    Download(*file);
}

void DownloadManager::ShowFailure(const std::string& name) const {
    try {
        Toast("Download failed \"{0}\"", name, "Download failed!").ShowNotification();
    } catch (...) {
        core::ReportUnhandledFailure("DownloadManager failure toast", std::current_exception());
    }
}

FireAndForget DownloadManager::Download(storage::StorageFile file) {
    const auto self = shared_from_this();
    const std::weak_ptr<DownloadManager> weak = self;
    const std::string name = file.Name();
    backgroundDownloader.SuccessToastNotification(Toast("Downloaded \"{0}\"", name, "Download completed!").Toast());
    backgroundDownloader.FailureToastNotification(Toast("Download failed \"{0}\"", name, "Download failed!").Toast());
    downloadOperation = backgroundDownloader.CreateDownload(_uri, file);
    downloadOperation->Priority(system::BackgroundTransferPriority::High);

    bool completed = false;
    try {
        TsNotification started(core::Format("Downloading \"{0}\"...", {name}), "Download started!",
                               core::UtcNow() + StartedToastLife, system::ToastAudio{.Src = std::nullopt, .Loop = false, .Silent = true},
                               system::ToastDuration::Short);
        started.ShowNotification();
        auto transfer = downloadOperation->StartAsync([weak](system::DownloadOperation& e) {
            if (const auto manager = weak.lock()) manager->Progress_ProgressChanged(e);
        });
        co_await transfer;
        completed = true;
    } catch (...) {
        // The downloader's failure toast tells the user.
    }

    if (!completed) {
        // What the failed transfer left: the file made for it. A file the user chose that held
        // something already keeps it (the transfer leaves its target as it was).
        if (IsEmpty(file)) {
            try {
                auto deleting = file.DeleteAsync();
                co_await deleting;
            } catch (...) {
                core::ReportUnhandledFailure("DownloadManager partial file", std::current_exception());
            }
        }
        downloadOperation = nullptr;
        co_return;
    }
    // Opened once, only whole, never a program.
    if (DlAction != DownloadAction::Open || IsProgram(name)) co_return;
    try {
        auto launching = system::Launcher::LaunchFileAsync(file.FileSystemPath());
        (void)co_await launching;
    } catch (...) {
        core::ReportUnhandledFailure("DownloadManager open file", std::current_exception());
    }
}

void DownloadManager::Progress_ProgressChanged(system::DownloadOperation& e) {
    const auto progress = e.Progress();
    if (progress.TotalBytesToReceive == 0) {
        percent_.reset();
        return;
    }
    percent_ = static_cast<std::uint32_t>(std::min<std::uint64_t>(
        100, progress.BytesReceived * 100 / progress.TotalBytesToReceive));
}

}  // namespace brivel
