/*
 * Reads and writes whole files on the thread pool. Each call copies the path out of the
 * StorageFile before it queues the work, so the caller's object need not live until the work runs.
 * Both reads load the bytes in the same way, and the text read then decodes them. The three writes
 * meet in one template, which first checks that the file is there and then replaces it atomically.
 */
#include "platform/storage/FileIO.h"

#include <sys/stat.h>

#include <cerrno>

#include "platform/core/Text.h"
#include "platform/storage/FileSystemDetail.h"

namespace platform::storage {

namespace fs = std::filesystem;
using core::IAsyncAction;
using core::IAsyncOperation;

namespace {

// The byte order mark picks the decoding. FF FE 41 00 is little-endian, so the pair gives 0x41 |
// (0x00 << 8) = 0x0041, "A"; FE FF 00 41 gives the same. Without a UTF-16 mark the bytes are taken
// as UTF-8.
std::string DecodeText(const std::vector<std::uint8_t>& bytes) {
    const auto starts = [&](std::initializer_list<std::uint8_t> mark) {
        return bytes.size() >= mark.size() && std::equal(mark.begin(), mark.end(), bytes.begin());
    };
    if (starts({0xFF, 0xFE}) || starts({0xFE, 0xFF})) {
        const bool little = bytes[0] == 0xFF;
        std::u16string units;
        units.reserve(bytes.size() / 2);
        // Starts after the mark and stops before an unpaired byte: of 5 bytes only the pair at 2
        // is read, and the byte at 4 becomes U+FFFD below.
        for (std::size_t i = 2; i + 1 < bytes.size(); i += 2)
            units.push_back(
                static_cast<char16_t>(little ? bytes[i] | (bytes[i + 1] << 8) : (bytes[i] << 8) | bytes[i + 1]));
        std::string text = core::ToUtf8(units);
        if (bytes.size() % 2 != 0) text += "\xEF\xBF\xBD";  // a lone last byte
        return text;
    }
    std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    return core::SanitizeUtf8(text);
}

// FileIO writes to an existing file, as the platform's does: a file that is gone stays gone.
void RequireFile(const fs::path& file) {
    struct stat info {};
    if (::stat(file.c_str(), &info) != 0) detail::ThrowErrno(errno, "cannot write", file);
    if (S_ISDIR(info.st_mode)) detail::ThrowErrno(EISDIR, "cannot write", file);
}

// `bytes` is a std::string or a byte vector, moved in: a large text is not copied on its way.
template <class Bytes>
IAsyncAction WriteAsync(const StorageFile& file, Bytes bytes) {
    return detail::RunOnPool<void>([path = file.FileSystemPath(), bytes = std::move(bytes)] {
        RequireFile(path);
        // An existing file keeps its own mode; 0644 counts only when WriteFileAtomically finds
        // none.
        detail::WriteFileAtomically(
            path, std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()), 0644);
    });
}

}  // namespace

IAsyncOperation<std::string> FileIO::ReadTextAsync(const StorageFile& file) {
    return detail::RunOnPool<std::string>(
        [path = file.FileSystemPath()] { return DecodeText(detail::ReadWholeFile(path)); });
}

IAsyncAction FileIO::WriteTextAsync(const StorageFile& file, std::string text) {
    return WriteAsync(file, std::move(text));
}

IAsyncOperation<std::vector<std::uint8_t>> FileIO::ReadBufferAsync(const StorageFile& file) {
    return detail::RunOnPool<std::vector<std::uint8_t>>(
        [path = file.FileSystemPath()] { return detail::ReadWholeFile(path); });
}

IAsyncAction FileIO::WriteBufferAsync(const StorageFile& file, std::vector<std::uint8_t> bytes) {
    return WriteAsync(file, std::move(bytes));
}

IAsyncAction FileIO::WriteBytesAsync(const StorageFile& file, std::span<const std::uint8_t> bytes) {
    return WriteAsync(file, std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
}

}  // namespace platform::storage
