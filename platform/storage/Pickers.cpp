/*
 * Turns a picker's settings into a request, has the installed backend show the dialog, and makes
 * sure the chosen file exists before handing it out. Settings are checked when they are set, and a
 * pick works on its own copy of them, so changing the picker during an open dialog has no effect
 * on it. Blocking file-system work goes to the thread pool, before the dialog for the start folder
 * and after it for the file. PickSaveFileAsync is the telling variant with the "is new" flag
 * dropped.
 */
#include "platform/storage/Pickers.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/core/BackendSlot.h"
#include "platform/core/Errors.h"
#include "platform/storage/DownloadsFolder.h"
#include "platform/storage/FileSystemDetail.h"
#include "platform/storage/StorageLibrary.h"

namespace platform::storage {

namespace fs = std::filesystem;

namespace {

constinit core::BackendSlot<PickerBackend> installed;

constexpr std::size_t MaxNameBytes = 255;

// Takes the container by deduced reference so that const lookups get const iterators while Insert
// and Remove get mutable ones.
auto FindChoice(auto& choices, std::string_view name) {
    return std::find_if(choices.begin(), choices.end(), [name](const FileTypeChoice& c) { return c.Name == name; });
}

// True when the file is new.
bool CreatePickedFile(const fs::path& target) {
    if (!target.is_absolute() || !target.has_filename())
        detail::ThrowError(core::E_InvalidArg, "the picked file is no absolute file path", target);
    detail::CheckItemName(target.filename().string());
    // No truncation: the user chose to replace an existing file, but its content goes only
    // when the program writes the new one (atomically).
    bool created = true;
    // O_EXCL makes "create it" and "was it there" a single step; a separate existence check could
    // be overtaken by another process and report the wrong answer. The mode 0666 is narrowed by
    // the process's umask.
    int fd = ::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno == EEXIST) {
        created = false;
        // Opening the existing file for writing proves now that it can be written, so a read-only
        // file fails the pick and not a later save. O_CREAT is absent, so a file removed in the
        // meantime gives ENOENT.
        fd = ::open(target.c_str(), O_WRONLY | O_CLOEXEC);
    }
    if (fd < 0) detail::ThrowErrno(errno, "cannot create the picked file", target);
    ::close(fd);
    return created;
}

// Both parameters are by value because a coroutine outlives the call that started it: they live in
// its frame, and the shared pointer keeps the backend alive while the dialog is open.
core::IAsyncOperation<std::optional<PickedStorageFile>> Pick(FileSavePickerRequest request,
                                                             std::shared_ptr<PickerBackend> backend) {
    auto folder = detail::RunOnPool<fs::path>([location = request.SuggestedStartLocation] {
        try {
            return PickerLocationFolder(location);
        } catch (const core::HResultError&) {
            return fs::path();  // the dialog then opens where it likes
        }
    });
    request.StartFolder = co_await folder;
    // The request is passed as a copy, since its choices and default extension are needed again
    // once the dialog closes.
    auto shown = backend->PickSaveFile(request);
    const std::optional<PickedSaveFile> picked = co_await shown;
    if (!picked) co_return std::nullopt;
    // The extension is settled before the file is created, so the file on disk and the returned
    // StorageFile have the same name.
    const fs::path target = SavePathWithExtension(*picked, request.FileTypeChoices, request.DefaultFileExtension);
    auto created = detail::RunOnPool<PickedStorageFile>([target] {
        const bool isNew = CreatePickedFile(target);
        return PickedStorageFile{std::make_shared<StorageFile>(target), isNew};
    });
    auto file = co_await created;
    co_return file;
}

core::IAsyncOperation<std::shared_ptr<StorageFile>> FileOf(core::IAsyncOperation<std::optional<PickedStorageFile>> pick) {
    auto picked = co_await pick;
    co_return picked ? picked->File : nullptr;
}

}  // namespace

fs::path PickerLocationFolder(PickerLocationId location) {
    switch (location) {
        case PickerLocationId::DocumentsLibrary: return DefaultLibraryFolder(KnownLibraryId::Documents);
        case PickerLocationId::MusicLibrary: return DefaultLibraryFolder(KnownLibraryId::Music);
        case PickerLocationId::PicturesLibrary: return DefaultLibraryFolder(KnownLibraryId::Pictures);
        case PickerLocationId::VideosLibrary: return DefaultLibraryFolder(KnownLibraryId::Videos);
        case PickerLocationId::Downloads: return DefaultDownloadsFolder();
        case PickerLocationId::Desktop: return DefaultUserFolder("XDG_DESKTOP_DIR", "Desktop");
        case PickerLocationId::ComputerFolder: return fs::path("/");
        case PickerLocationId::HomeGroup:
        case PickerLocationId::Objects3D:
        case PickerLocationId::Unspecified: break;
    }
    // Locations without a folder of their own leave the switch and end here, in the home folder.
    return DefaultUserFolder({}, {});
}

void CheckFileExtension(std::string_view extension) {
    const auto bad = [&](const char* why) {
        throw core::HResultError(core::E_InvalidArg, "file extension \"" + std::string(extension) + "\" " + why);
    };
    if (!extension.starts_with('.')) bad("does not begin with a dot");
    if (extension.size() > MaxNameBytes) bad("is too long");
    for (const char c : extension) {
        // Without the unsigned cast, bytes of non-ASCII characters could be negative where char is
        // signed and would be rejected as control characters.
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7f || c == '/' || c == '\\' || c == '*' || c == '?')
            bad("holds a character no extension may hold");
    }
}

bool FileTypeChoiceMap::Insert(std::string name, std::vector<std::string> extensions) {
    if (name.empty()) throw core::HResultError(core::E_InvalidArg, "a file type choice needs a name");
    if (extensions.empty())
        throw core::HResultError(core::E_InvalidArg, "file type choice \"" + name + "\" has no extension");
    // The whole list is checked before choices_ is touched, so a bad extension leaves the map as
    // it was.
    for (const auto& extension : extensions) CheckFileExtension(extension);
    if (auto found = FindChoice(choices_, name); found != choices_.end()) {
        found->Extensions = std::move(extensions);
        return true;
    }
    choices_.push_back({std::move(name), std::move(extensions)});
    return false;
}

bool FileTypeChoiceMap::HasKey(std::string_view name) const noexcept {
    return FindChoice(choices_, name) != choices_.end();
}

// The reference points into the map's own vector, so it must not be kept across Insert, Remove or
// Clear.
const std::vector<std::string>& FileTypeChoiceMap::Lookup(std::string_view name) const {
    const auto found = FindChoice(choices_, name);
    if (found == choices_.end())
        throw core::HResultError(core::E_InvalidArg, "no file type choice \"" + std::string(name) + "\"");
    return found->Extensions;
}

bool FileTypeChoiceMap::Remove(std::string_view name) {
    const auto found = FindChoice(choices_, name);
    if (found == choices_.end()) return false;
    choices_.erase(found);
    return true;
}

void InstallPickerBackend(std::shared_ptr<PickerBackend> backend) noexcept { installed.Install(std::move(backend)); }

void UninstallPickerBackend(const std::shared_ptr<PickerBackend>& expected) noexcept { installed.Uninstall(expected); }

std::string SafeSuggestedFileName(std::string_view name) {
    std::string safe(name);
    for (char& c : safe) {
        const auto byte = static_cast<unsigned char>(c);
        // Replacing single bytes cannot damage a multi-byte UTF-8 character, whose bytes are all
        // 0x80 or above.
        if (byte < 0x20 || byte == 0x7f || c == '/' || c == '\\') c = '_';
    }
    if (safe.size() > MaxNameBytes) {
        // Steps back while the first byte to be dropped is a continuation byte. In a 256-byte name
        // ending in a two-byte character, byte 255 is a continuation and byte 254 its lead, so the
        // cut lands at 254 and the whole character goes.
        std::size_t cut = MaxNameBytes;
        while (cut > 0 && (static_cast<unsigned char>(safe[cut]) & 0xC0) == 0x80) --cut;
        safe.resize(cut);
    }
    // "." and ".." would name folders. An empty name stays empty, meaning no suggestion.
    if (!safe.empty() && safe.find_first_not_of('.') == std::string::npos) safe = "_";
    return safe;
}

fs::path SavePathWithExtension(const PickedSaveFile& picked, const std::vector<FileTypeChoice>& choices,
                               std::string_view defaultExtension) {
    fs::path path = picked.Path;
    if (!path.has_filename() || path.has_extension()) return path;
    std::string_view extension = defaultExtension;
    // The index comes from the backend, so one that is out of range falls back to the default
    // extension instead of reading past the choices.
    if (picked.ChoiceIndex && *picked.ChoiceIndex < choices.size() && !choices[*picked.ChoiceIndex].Extensions.empty())
        extension = choices[*picked.ChoiceIndex].Extensions.front();
    // A selected choice whose first extension is "." ends here too; the default extension is not
    // tried after it.
    if (extension.empty() || extension == ".") return path;
    // += joins text without a separator: "report" and ".pdf" give "report.pdf", where /= would
    // make a folder of "report".
    path += std::string(extension);
    return path;
}

void FileSavePicker::DefaultFileExtension(std::string extension) {
    if (!extension.empty()) CheckFileExtension(extension);
    defaultExtension_ = std::move(extension);
}

// Leaves View and StartFolder unset: PickSaveFileTellingAsync adds the first and Pick the second.
FileSavePickerRequest FileSavePicker::Request() const {
    FileSavePickerRequest request;
    request.SuggestedStartLocation = location_;
    request.SuggestedFileName = SafeSuggestedFileName(suggestedName_);
    request.FileTypeChoices = choices_.Choices();
    request.DefaultFileExtension = defaultExtension_;
    request.CommitButtonText = commitText_;
    request.SettingsIdentifier = settingsId_;
    return request;
}

core::IAsyncOperation<std::shared_ptr<StorageFile>> FileSavePicker::PickSaveFileAsync() const {
    return FileOf(PickSaveFileTellingAsync());
}

core::IAsyncOperation<std::optional<PickedStorageFile>> FileSavePicker::PickSaveFileTellingAsync() const {
    // Checked before the backend is looked up, so forgetting the choices fails even where no
    // dialog could be shown.
    if (choices_.Size() == 0)
        return detail::FailedWith<std::optional<PickedStorageFile>>(core::E_IllegalMethodCall,
                                                                    "FileSavePicker: no file type choice is set");
    auto backend = installed.Get();
    if (!backend) return core::MakeCompletedOperation<std::optional<PickedStorageFile>>(std::nullopt);
    FileSavePickerRequest request = Request();
    // The view is read during the caller's own call, before Pick can suspend and resume elsewhere.
    request.View = core::CurrentViewKey();
    return Pick(std::move(request), std::move(backend));
}

}  // namespace platform::storage
