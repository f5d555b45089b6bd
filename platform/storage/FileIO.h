#pragma once
// Whole-file reads and writes. Writes are atomic: the file holds its old or its new content,
// never a part of either. Every operation runs on the thread pool; failures are failed
// operations carrying HResultError (E_FileNotFound when the file is gone, E_AccessDenied,
// E_Fail for a full disk or an I/O error).
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/core/Async.h"
#include "platform/storage/StorageFile.h"

namespace platform::storage {

class FileIO {
public:
    // The file's text as UTF-8. A UTF-8 byte order mark is dropped; a UTF-16 one (LE or BE)
    // makes the text be decoded from UTF-16. Invalid sequences become U+FFFD.
    static core::IAsyncOperation<std::string> ReadTextAsync(const StorageFile& file);
    // Replaces the file's content with `text`, as UTF-8 without a byte order mark.
    static core::IAsyncAction WriteTextAsync(const StorageFile& file, std::string text);

    static core::IAsyncOperation<std::vector<std::uint8_t>> ReadBufferAsync(const StorageFile& file);
    // Replaces the file's content with `bytes`.
    static core::IAsyncAction WriteBufferAsync(const StorageFile& file, std::vector<std::uint8_t> bytes);
    // As WriteBufferAsync; the bytes are copied before the call returns.
    static core::IAsyncAction WriteBytesAsync(const StorageFile& file, std::span<const std::uint8_t> bytes);
};

}  // namespace platform::storage
