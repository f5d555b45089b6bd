#pragma once
// The bookmarks file "favorites.json" in the local folder, shared by every window. Every
// change is applied to what the file holds at that moment and written back atomically, changes
// to one file run one at a time in the process, and each holds the file's lock between
// processes (FileLock) from its read to its write, so windows and instances never undo each
// other's changes and a crash never leaves the file half written. What a killed write left
// beside the file is removed by the next operation. Each operation completes with the list the
// file then holds, for the window to show.
#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "app/Bookmark.h"
#include "platform/core/Async.h"
#include "platform/storage/StorageFolder.h"

namespace brivel {

class BookmarkStore {
public:
    static constexpr std::string_view FileName = "favorites.json";

    // The file in the application's local folder (ApplicationData must be configured).
    BookmarkStore();
    // The file in `folder`.
    explicit BookmarkStore(platform::storage::StorageFolder folder);

    // What the file holds. A missing (or empty) file is created as "[]"; a good one is read,
    // not rewritten. A damaged or unreadable one is renamed aside to
    // "favorites.json.damaged-<UTC time>" (with "-2", "-3", ... when that name is taken),
    // reported on standard error and replaced by "[]". Never fails: a file that cannot be read
    // nor kept aside, or a name held by something that is not a regular file, is reported, left
    // alone, and the list is empty.
    platform::core::IAsyncOperation<BookmarkList> LoadAsync() const;

    // The changes below fail with HResultError when the file cannot be written, its lock cannot
    // be had, or something that is not a regular file (a folder, a pipe) holds its name; the file
    // then holds what it held before. A change that changes nothing does not write.

    // Appends `bookmark` at the end.
    platform::core::IAsyncOperation<BookmarkList> AddAsync(Bookmark bookmark) const;
    // Removes every entry whose address is exactly `siteURL`.
    platform::core::IAsyncOperation<BookmarkList> RemoveAsync(std::string siteURL) const;
    // Removes one entry: `entry` as the caller shows it at `index`. When another window has
    // changed the file since, the entry with the same texts nearest to that place goes (the
    // earlier one on a tie), and nothing when no entry has those texts any more.
    platform::core::IAsyncOperation<BookmarkList> RemoveEntryAsync(std::size_t index, Bookmark entry) const;

    std::filesystem::path File() const;

    // The file's text: a JSON array, without whitespace, of {"SiteURL":...,"Title":...} in list
    // order, null for a missing text; "[]" for none. Invalid UTF-8 in a text is written as U+FFFD;
    // an empty slot (a null pointer) is no entry.
    static std::string Serialize(const BookmarkList& list);
    // The list a file's text holds; nullopt unless it is a JSON array of objects. Members may come
    // in any order; unknown ones are ignored and a value that is not a string reads as none.
    static std::optional<BookmarkList> Parse(std::string_view text);

private:
    struct Lane;
    // One lane per file in the process, so that stores of different windows take turns.
    static std::shared_ptr<Lane> LaneFor(const std::filesystem::path& file);
    using Job = std::function<platform::core::IAsyncOperation<BookmarkList>(platform::storage::StorageFolder)>;
    // Runs `job` on the thread pool once every job queued before it on this file has ended.
    platform::core::IAsyncOperation<BookmarkList> Enqueue(Job job) const;
    static platform::core::IAsyncAction RunInTurn(std::shared_ptr<Lane> lane, platform::core::IAsyncAction previous,
                                                  platform::core::AsyncSource<void> done,
                                                  platform::core::AsyncSource<BookmarkList> result,
                                                  platform::storage::StorageFolder folder, Job job);

    platform::storage::StorageFolder folder_;
    std::shared_ptr<Lane> lane_;
};

// True when at least one entry has exactly this address.
bool IsBookmarked(const BookmarkList& list, std::string_view address);

}  // namespace brivel
