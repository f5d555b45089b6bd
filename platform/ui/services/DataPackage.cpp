#include "platform/ui/services/DataPackage.h"

#include <algorithm>
#include <exception>

#include "platform/core/Text.h"
#include "platform/core/ThreadPool.h"

namespace platform::ui {

namespace detail {

const DataEntry* DataContent::Find(std::string_view format) const noexcept {
    const auto found = std::ranges::find(entries, format, &DataEntry::format);
    return found == entries.end() ? nullptr : &*found;
}

void DataContent::Put(std::string_view format, DataValue value) {
    const auto found = std::ranges::find(entries, format, &DataEntry::format);
    if (found != entries.end())
        found->value = std::move(value);
    else
        entries.push_back({std::string(format), std::move(value)});
}

}  // namespace detail

namespace {

[[noreturn]] void Missing(std::string_view format) {
    throw core::HResultError(E_FormatNotAvailable, "the data holds no " + std::string(format));
}

// Reads the value of `format` as a T, on a pool thread as the system hands data over.
template <class T>
core::IAsyncOperation<T> Read(const std::shared_ptr<const detail::DataContent>& content, std::string_view format) {
    const detail::DataEntry* entry = content->Find(format);
    const T* value = entry ? std::get_if<T>(&entry->value) : nullptr;
    if (!value) {
        try {
            Missing(format);
        } catch (...) {
            return core::MakeFailedOperation<T>(std::current_exception());
        }
    }
    core::AsyncSource<T> source;
    // The content is immutable and kept alive by the capture, so the pointer stays valid.
    core::ThreadPool::RunAsync([source, content, value] { source.SetResult(*value); });
    return source.Operation();
}

bool HasOwnSetter(std::string_view format) {
    return format == StandardDataFormats::Text() || format == StandardDataFormats::WebLink() ||
           format == StandardDataFormats::Html() || format == StandardDataFormats::StorageItems();
}

}  // namespace

DataPackageView::DataPackageView() : content_(std::make_shared<const detail::DataContent>()) {}

std::vector<std::string> DataPackageView::AvailableFormats() const {
    std::vector<std::string> formats;
    for (const auto& entry : content_->entries) formats.push_back(entry.format);
    return formats;
}

bool DataPackageView::Contains(std::string_view formatId) const noexcept { return content_->Find(formatId) != nullptr; }

core::IAsyncOperation<std::string> DataPackageView::GetTextAsync() const {
    return Read<std::string>(content_, StandardDataFormats::Text());
}

core::IAsyncOperation<core::Uri> DataPackageView::GetWebLinkAsync() const {
    return Read<core::Uri>(content_, StandardDataFormats::WebLink());
}

core::IAsyncOperation<std::string> DataPackageView::GetHtmlFormatAsync() const {
    return Read<std::string>(content_, StandardDataFormats::Html());
}

core::IAsyncOperation<detail::StorageItemList> DataPackageView::GetStorageItemsAsync() const {
    return Read<detail::StorageItemList>(content_, StandardDataFormats::StorageItems());
}

core::IAsyncOperation<detail::DataBytes> DataPackageView::GetDataAsync(std::string formatId) const {
    return Read<detail::DataBytes>(content_, formatId);
}

DataPackage::DataPackage() = default;

void DataPackage::SetText(std::string value) {
    content_.Put(StandardDataFormats::Text(), core::SanitizeUtf8(value));
}

void DataPackage::SetWebLink(core::Uri value) { content_.Put(StandardDataFormats::WebLink(), std::move(value)); }

void DataPackage::SetHtmlFormat(std::string value) {
    content_.Put(StandardDataFormats::Html(), core::SanitizeUtf8(value));
}

void DataPackage::SetStorageItems(detail::StorageItemList value) {
    content_.Put(StandardDataFormats::StorageItems(), std::move(value));
}

void DataPackage::SetData(std::string_view formatId, detail::DataBytes value) {
    if (formatId.empty()) throw core::HResultError(core::E_InvalidArg, "SetData: an empty format identifier");
    if (HasOwnSetter(formatId))
        throw core::HResultError(core::E_InvalidArg, "SetData: " + std::string(formatId) + " has its own setter");
    content_.Put(formatId, std::move(value));
}

DataPackageView DataPackage::GetView() const {
    return DataPackageView(std::make_shared<const detail::DataContent>(content_));
}

}  // namespace platform::ui
