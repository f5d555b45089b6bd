#pragma once
// What travels through the clipboard (and sharing): a package of data in several formats, with
// a title and a description, and the read-only view a reader gets of it.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/core/Async.h"
#include "platform/core/Errors.h"
#include "platform/core/Event.h"
#include "platform/core/Uri.h"
#include "platform/storage/StorageItem.h"

namespace platform::ui {

// What a reader gets for a format the package does not hold (the system's "invalid FORMATETC").
inline constexpr core::HResult E_FormatNotAvailable = static_cast<core::HResult>(0x80040064);

class StandardDataFormats {
public:
    StandardDataFormats() = delete;
    static constexpr std::string_view Text() { return "Text"; }
    static constexpr std::string_view WebLink() { return "WebLink"; }
    static constexpr std::string_view ApplicationLink() { return "ApplicationLink"; }
    static constexpr std::string_view Html() { return "HTML Format"; }
    static constexpr std::string_view Rtf() { return "Rich Text Format"; }
    static constexpr std::string_view Bitmap() { return "Bitmap"; }
    static constexpr std::string_view StorageItems() { return "Shell IDList Array"; }
};

enum class DataPackageOperation : std::uint32_t { None = 0, Copy = 1, Move = 2, Link = 4 };

class DataPackagePropertySet {
public:
    const std::string& Title() const noexcept { return title_; }
    void Title(std::string value) { title_ = std::move(value); }
    const std::string& Description() const noexcept { return description_; }
    void Description(std::string value) { description_ = std::move(value); }

private:
    std::string title_;
    std::string description_;
};

namespace detail {

using StorageItemList = std::vector<std::shared_ptr<storage::IStorageItem>>;
using DataBytes = std::vector<std::uint8_t>;
using DataValue = std::variant<std::string, core::Uri, StorageItemList, DataBytes>;

struct DataEntry {
    std::string format;
    DataValue value;
};

struct DataContent {
    std::vector<DataEntry> entries;  // in the order the formats were first set
    DataPackageOperation operation = DataPackageOperation::Copy;
    DataPackagePropertySet properties;

    const DataEntry* Find(std::string_view format) const noexcept;
    void Put(std::string_view format, DataValue value);
};

}  // namespace detail

// A snapshot: later changes to the package it came from, or to the clipboard, do not reach it.
class DataPackageView {
public:
    // A view of nothing (an empty clipboard).
    DataPackageView();

    // Format identifiers in the order they were set.
    std::vector<std::string> AvailableFormats() const;
    bool Contains(std::string_view formatId) const noexcept;

    // Each completes from a pool thread; fails with HResultError(E_FormatNotAvailable) when the
    // format is missing.
    core::IAsyncOperation<std::string> GetTextAsync() const;
    core::IAsyncOperation<core::Uri> GetWebLinkAsync() const;
    core::IAsyncOperation<std::string> GetHtmlFormatAsync() const;
    core::IAsyncOperation<std::vector<std::shared_ptr<storage::IStorageItem>>> GetStorageItemsAsync() const;
    // The bytes of a format set with SetData.
    core::IAsyncOperation<std::vector<std::uint8_t>> GetDataAsync(std::string formatId) const;

    DataPackageOperation RequestedOperation() const noexcept { return content_->operation; }
    const DataPackagePropertySet& Properties() const noexcept { return content_->properties; }

private:
    friend class DataPackage;
    explicit DataPackageView(std::shared_ptr<const detail::DataContent> content) : content_(std::move(content)) {}
    std::shared_ptr<const detail::DataContent> content_;
};

// How a share of a package ended: the target the user shared it to.
struct ShareCompletedEventArgs {
    std::string ShareTarget;
};

class DataPackage {
public:
    DataPackage();

    // Setting a format again replaces its data and keeps its place. Text is kept as valid UTF-8
    // (invalid sequences become U+FFFD).
    void SetText(std::string value);
    void SetWebLink(core::Uri value);
    // HTML in the clipboard's HTML format (with its header), as the writer made it.
    void SetHtmlFormat(std::string value);
    void SetStorageItems(std::vector<std::shared_ptr<storage::IStorageItem>> value);
    // Data of any other format (an image, a private format). Throws HResultError(E_InvalidArg)
    // for an empty identifier or a standard format that has its own setter.
    void SetData(std::string_view formatId, std::vector<std::uint8_t> value);

    DataPackageOperation RequestedOperation() const noexcept { return content_.operation; }
    void RequestedOperation(DataPackageOperation value) noexcept { content_.operation = value; }
    DataPackagePropertySet& Properties() noexcept { return content_.properties; }
    const DataPackagePropertySet& Properties() const noexcept { return content_.properties; }

    DataPackageView GetView() const;

    // Raised on the sharing view's UI thread when the share UI closes, shared or not.
    core::Event<DataPackage&, const ShareCompletedEventArgs&> ShareCompleted;
    core::Event<DataPackage&> ShareCanceled;

private:
    detail::DataContent content_;
};

}  // namespace platform::ui
