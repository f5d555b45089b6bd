#pragma once
// The file save picker: the system's dialog that lets the user choose where a file goes. The
// dialog itself is the backend's; the picker's settings, their checks and what the chosen path
// becomes are here.
#include <cstddef>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/Async.h"
#include "platform/core/CurrentView.h"
#include "platform/storage/StorageFile.h"

namespace platform::storage {

enum class PickerLocationId {
    DocumentsLibrary = 0,
    ComputerFolder = 1,
    Desktop = 2,
    Downloads = 3,
    HomeGroup = 4,
    MusicLibrary = 5,
    PicturesLibrary = 6,
    VideosLibrary = 7,
    Objects3D = 8,
    Unspecified = 9,
};

// The folder a location stands for on this desktop: the XDG user folders, "/" for the
// computer, the home folder for the rest. Blocking; E_Fail when the user has no home.
std::filesystem::path PickerLocationFolder(PickerLocationId location);

// Throws HResultError(E_InvalidArg) unless `extension` is "." (any file) or a dot followed by
// up to 254 bytes with no separator, wildcard, NUL or control character.
void CheckFileExtension(std::string_view extension);

struct FileTypeChoice {
    std::string Name;
    std::vector<std::string> Extensions;
    friend bool operator==(const FileTypeChoice&, const FileTypeChoice&) = default;
};

// The picker's file types by name, in the order they were first inserted (the first is the
// dialog's first choice).
class FileTypeChoiceMap {
public:
    // Adds a choice or replaces the extensions of the one of that name, which keeps its place;
    // true when it replaced one. E_InvalidArg for an empty name, no extensions or a bad one.
    bool Insert(std::string name, std::vector<std::string> extensions);
    bool HasKey(std::string_view name) const noexcept;
    // E_InvalidArg (HResultError) when absent.
    const std::vector<std::string>& Lookup(std::string_view name) const;
    bool Remove(std::string_view name);
    void Clear() noexcept { choices_.clear(); }
    std::size_t Size() const noexcept { return choices_.size(); }
    auto begin() const noexcept { return choices_.begin(); }
    auto end() const noexcept { return choices_.end(); }
    const std::vector<FileTypeChoice>& Choices() const noexcept { return choices_; }

private:
    std::vector<FileTypeChoice> choices_;
};

// What the backend shows.
struct FileSavePickerRequest {
    // The view whose window the dialog is modal to; null when the picker was used off a view.
    std::shared_ptr<core::ViewKey> View;
    PickerLocationId SuggestedStartLocation = PickerLocationId::DocumentsLibrary;
    // The location's folder; empty when it could not be found.
    std::filesystem::path StartFolder;
    // One file name: separators and control characters made harmless (SafeSuggestedFileName).
    std::string SuggestedFileName;
    std::vector<FileTypeChoice> FileTypeChoices;
    std::string DefaultFileExtension;
    std::string CommitButtonText;
    std::string SettingsIdentifier;
};

// What the user chose: the path and which file type choice was selected (none when the dialog
// has no such notion).
struct PickedSaveFile {
    std::filesystem::path Path;
    std::optional<std::size_t> ChoiceIndex;
};

class PickerBackend {
public:
    virtual ~PickerBackend() = default;
    // Shows the dialog (from any thread); completes with the choice, or none when the user
    // cancelled. Cancelling the operation closes the dialog.
    virtual core::IAsyncOperation<std::optional<PickedSaveFile>> PickSaveFile(FileSavePickerRequest request) = 0;
};

// Without a backend no dialog can be shown and every pick ends as cancelled.
void InstallPickerBackend(std::shared_ptr<PickerBackend> backend) noexcept;
void UninstallPickerBackend(const std::shared_ptr<PickerBackend>& expected) noexcept;

// A suggested name as one file name: "/", "\" and control characters become "_", a name of
// only dots becomes "_", and it is cut to 255 bytes without splitting a character.
std::string SafeSuggestedFileName(std::string_view name);
// The chosen path with an extension when the user typed none: the selected choice's first
// extension, else the default extension ("." adds nothing).
std::filesystem::path SavePathWithExtension(const PickedSaveFile& picked, const std::vector<FileTypeChoice>& choices,
                                            std::string_view defaultExtension);

// A file a pick gave, and whether the pick made it (there was no file of that name before).
struct PickedStorageFile {
    std::shared_ptr<StorageFile> File;
    bool IsNew = false;
};

class FileSavePicker {
public:
    PickerLocationId SuggestedStartLocation() const noexcept { return location_; }
    void SuggestedStartLocation(PickerLocationId location) noexcept { location_ = location; }
    const std::string& SuggestedFileName() const noexcept { return suggestedName_; }
    void SuggestedFileName(std::string name) { suggestedName_ = std::move(name); }
    FileTypeChoiceMap& FileTypeChoices() noexcept { return choices_; }
    const FileTypeChoiceMap& FileTypeChoices() const noexcept { return choices_; }
    const std::string& DefaultFileExtension() const noexcept { return defaultExtension_; }
    // Empty, or an extension as CheckFileExtension wants (E_InvalidArg otherwise).
    void DefaultFileExtension(std::string extension);
    const std::string& CommitButtonText() const noexcept { return commitText_; }
    void CommitButtonText(std::string text) { commitText_ = std::move(text); }
    const std::string& SettingsIdentifier() const noexcept { return settingsId_; }
    void SettingsIdentifier(std::string id) { settingsId_ = std::move(id); }

    // The file the user chose, created empty when new (an existing one is left as it is until
    // written); null when the user cancelled. Fails with E_IllegalMethodCall when there is no
    // file type choice, and with the file system's failure when the file cannot be created.
    core::IAsyncOperation<std::shared_ptr<StorageFile>> PickSaveFileAsync() const;
    // As PickSaveFileAsync, also telling whether the file is new: a caller whose write fails can
    // then take away a file that only the pick made, and leave one that was there.
    core::IAsyncOperation<std::optional<PickedStorageFile>> PickSaveFileTellingAsync() const;

    // The request PickSaveFileAsync hands the backend, apart from the view and start folder.
    FileSavePickerRequest Request() const;

private:
    PickerLocationId location_ = PickerLocationId::DocumentsLibrary;
    std::string suggestedName_;
    FileTypeChoiceMap choices_;
    std::string defaultExtension_;
    std::string commitText_;
    std::string settingsId_;
};

}  // namespace platform::storage
