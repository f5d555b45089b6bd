#include "app/BookmarkStore.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <limits>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <system_error>
#include <utility>
#include <vector>

#include "platform/core/Backend.h"
#include "platform/core/Clock.h"
#include "platform/core/Errors.h"
#include "platform/core/EventLog.h"
#include "platform/core/ThreadPool.h"
#include "platform/storage/ApplicationData.h"
#include "platform/storage/FileIO.h"
#include "platform/storage/FileLock.h"
#include "platform/storage/StorageFile.h"

namespace brivel {

namespace fs = std::filesystem;
using platform::core::AsyncSource;
using platform::core::HResultError;
using platform::core::IAsyncAction;
using platform::core::IAsyncOperation;
using platform::storage::FileIO;
using platform::storage::StorageFile;
using platform::storage::StorageFolder;

// The turn of the jobs on one file: the job queued last, which the next one waits for.
struct BookmarkStore::Lane {
    std::mutex mutex;
    IAsyncAction tail;
};

namespace {

constexpr std::string_view kFileName = BookmarkStore::FileName;

// Reads the file's array without building a document: depth 1 is the array, 2 an element,
// deeper levels the value of a member, which only counts as "not a string".
class ListReader final : public nlohmann::json_sax<nlohmann::json> {
public:
    BookmarkList list;

    bool null() override { return Scalar(std::nullopt); }
    bool boolean(bool) override { return Scalar(std::nullopt); }
    bool number_integer(number_integer_t) override { return Scalar(std::nullopt); }
    bool number_unsigned(number_unsigned_t) override { return Scalar(std::nullopt); }
    bool number_float(number_float_t, const string_t&) override { return Scalar(std::nullopt); }
    bool string(string_t& value) override { return Scalar(std::move(value)); }
    bool binary(binary_t&) override { return false; }

    bool start_object(std::size_t) override {
        if (depth_ == 1) {
            current_ = std::make_shared<Bookmark>();
            member_ = nullptr;
            depth_ = 2;
            return true;
        }
        return Nested();
    }
    bool key(string_t& name) override {
        if (depth_ == 2)
            member_ = name == "SiteURL" ? &current_->SiteURL : name == "Title" ? &current_->Title : nullptr;
        return true;
    }
    bool end_object() override {
        if (depth_ == 2) list.push_back(std::move(current_));
        --depth_;
        return true;
    }
    bool start_array(std::size_t) override {
        if (depth_ == 0) {
            depth_ = 1;
            return true;
        }
        return Nested();
    }
    bool end_array() override {
        --depth_;
        return true;
    }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override { return false; }

private:
    bool Scalar(std::optional<std::string> value) {
        if (depth_ < 2) return false;  // the file or an element is not an array or an object
        if (depth_ == 2 && member_) *member_ = std::move(value);
        return true;
    }
    bool Nested() {
        if (depth_ < 2) return false;  // an object as the file, or an element that is not an object
        if (depth_ == 2 && member_) *member_ = std::nullopt;
        ++depth_;
        return true;
    }

    std::size_t depth_ = 0;
    std::shared_ptr<Bookmark> current_;
    std::optional<std::string>* member_ = nullptr;
};

std::string Describe(const std::exception_ptr& failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception& error) {
        return error.what();
    } catch (...) {
        return "unknown failure";
    }
}

bool SameTexts(const Bookmark& a, const Bookmark& b) { return a.SiteURL == b.SiteURL && a.Title == b.Title; }

// The entries as the text of a JSON array, as the JSON library writes it (an invalid UTF-8
// sequence becomes U+FFFD).
std::string ArrayText(BookmarkList::const_iterator begin, BookmarkList::const_iterator end) {
    using Json = nlohmann::ordered_json;
    const auto text = [](const std::optional<std::string>& value) { return value ? Json(*value) : Json(nullptr); };
    Json array = Json::array();
    for (auto entry = begin; entry != end; ++entry) {
        if (!*entry) continue;
        Json object = Json::object();
        object["SiteURL"] = text((*entry)->SiteURL);
        object["Title"] = text((*entry)->Title);
        array.push_back(std::move(object));
    }
    return array.dump(-1, ' ', false, Json::error_handler_t::replace);
}

// The last text of the file that this process read or wrote, and its list. A change finds the
// file as it left it almost always: then the text needs no parsing, and entries added at the
// end of a text of its own writing are only appended to it. Entries are never changed once
// made, so sharing them with the lists handed out is safe.
struct KnownText {
    std::mutex mutex;
    std::string text;
    BookmarkList list;
    bool written = false;  // the text is what Serialize(list) writes
};

KnownText& Known() {
    static auto* known = new KnownText();  // outlives every job still on the pool at exit
    return *known;
}

void Remember(std::string text, BookmarkList list, bool written) {
    auto& known = Known();
    std::lock_guard lock(known.mutex);
    known.text = std::move(text);
    known.list = std::move(list);
    known.written = written;
}

// What a file's text holds, parsed only when it is not the text last seen.
std::optional<BookmarkList> ParseFile(std::string_view text) {
    {
        auto& known = Known();
        std::lock_guard lock(known.mutex);
        if (text == known.text && !known.text.empty()) return known.list;
    }
    auto list = BookmarkStore::Parse(text);
    if (list) Remember(std::string(text), *list, false);
    return list;
}

// The text to write for `list`: only the new entries serialised when it extends the text last
// written by this process.
std::string TextToWrite(const BookmarkList& list) {
    auto& known = Known();
    std::unique_lock lock(known.mutex);
    const std::size_t kept = known.list.size();
    if (!known.written || list.size() < kept || !std::equal(known.list.begin(), known.list.end(), list.begin())) {
        lock.unlock();
        return BookmarkStore::Serialize(list);
    }
    std::string text = known.text;
    lock.unlock();
    const std::string added = ArrayText(list.begin() + static_cast<std::ptrdiff_t>(kept), list.end());
    if (added.size() <= 2) return text;  // "[]": nothing new
    text.pop_back();  // the closing bracket
    if (text.size() > 1) text += ',';
    text.append(added, 1);
    return text;
}

IAsyncAction WriteList(StorageFolder folder, const BookmarkList& list) {
    // Opened, not created: a missing file here means someone removed it under us.
    const StorageFile file(folder.FileSystemPath() / kFileName);
    std::string text = TextToWrite(list);
    auto write = FileIO::WriteTextAsync(file, text);
    co_await write;
    Remember(std::move(text), list, true);
}

IAsyncAction CreateEmpty(StorageFolder folder) {
    auto create =
        folder.CreateFileAsync(std::string(kFileName), platform::storage::CreationCollisionOption::OpenIfExists);
    const StorageFile file = co_await create;
    auto write = FileIO::WriteTextAsync(file, "[]");
    co_await write;
}

// Moves a damaged file out of the way under a name no earlier one has.
IAsyncOperation<StorageFile> KeepAside(StorageFile file) {
    const std::string base = std::string(kFileName) + ".damaged-" + platform::core::UtcStampText();
    for (unsigned n = 1; n <= 10000; ++n) {
        auto rename = file.RenameAsync(n == 1 ? base : base + "-" + std::to_string(n));
        try {
            co_return co_await rename;
        } catch (const HResultError& error) {
            if (error.Code() != platform::core::E_AlreadyExists) throw;
        }
    }
    throw HResultError(platform::core::E_AlreadyExists, "no name is left to keep the damaged file aside");
}

// The file's lock between processes, with what killed writes of the file left swept away.
IAsyncOperation<std::shared_ptr<platform::storage::FileLock>> LockFile(StorageFolder folder) {
    auto acquire = platform::storage::FileLock::AcquireAsync(folder.FileSystemPath() / kFileName);
    auto lock = co_await acquire;
    lock->RemoveStaleTemporaries();
    co_return lock;
}

// What the file holds now, mending a missing or damaged file on the way.
IAsyncOperation<BookmarkList> ReadCurrent(StorageFolder folder) {
    const fs::path path = folder.FileSystemPath() / kFileName;
    // A pipe or a device would never answer or never end: not a file to read or to replace.
    std::error_code ec;
    const auto status = fs::status(path, ec);
    if (fs::exists(status) && !fs::is_regular_file(status))
        throw HResultError(platform::core::E_AccessDenied, "'" + path.string() + "' is not a regular file");
    auto find = folder.TryGetItemAsync(std::string(kFileName));
    const auto item = co_await find;
    if (!item) {
        auto create = CreateEmpty(folder);
        co_await create;
        co_return BookmarkList{};
    }
    if (!item->IsOfType(platform::storage::StorageItemTypes::File))
        throw HResultError(platform::core::E_AccessDenied,
                           "something that is not a file holds '" + path.string() + "'");

    const StorageFile file(path);
    std::string problem;
    bool wasRead = false;
    std::vector<std::uint8_t> bytes;
    try {
        auto read = FileIO::ReadBufferAsync(file);
        bytes = co_await read;
        wasRead = true;
    } catch (const std::exception& error) {
        problem = std::string("unreadable: ") + error.what();
    }
    if (wasRead) {
        // Left by a crash between creating the file and writing "[]": there is nothing to keep.
        if (bytes.empty()) {
            auto create = CreateEmpty(folder);
            co_await create;
            co_return BookmarkList{};
        }
        auto list = ParseFile(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
        if (list) co_return std::move(*list);
        problem = "not a JSON array of objects";
    }

    std::exception_ptr keepFailure;
    std::optional<StorageFile> kept;
    try {
        auto keep = KeepAside(file);
        kept = co_await keep;
    } catch (...) {
        keepFailure = std::current_exception();
    }
    if (keepFailure) {
        platform::core::EventLog::Warning("bookmarks file '" + path.string() + "' is damaged (" + problem +
                                          ") and could not be kept aside (" + Describe(keepFailure) +
                                          "); it is left as it is");
        std::rethrow_exception(keepFailure);
    }
    platform::core::EventLog::Warning("bookmarks file '" + path.string() + "' is damaged (" + problem + "); kept as '" +
                                      kept->Path() + "', starting with no bookmarks");
    auto create = CreateEmpty(folder);
    co_await create;
    co_return BookmarkList{};
}

IAsyncOperation<BookmarkList> LoadJob(StorageFolder folder) {
    std::shared_ptr<platform::storage::FileLock> lock;
    std::exception_ptr failure;
    try {
        auto locking = LockFile(folder);
        lock = co_await locking;
    } catch (...) {
        failure = std::current_exception();
    }
    // Showing what the file holds needs no lock; only a change does.
    if (failure)
        platform::core::EventLog::Warning("bookmarks file '" + (folder.FileSystemPath() / kFileName).string() +
                                          "' is read without its lock (" + Describe(failure) + ")");
    failure = nullptr;
    try {
        auto read = ReadCurrent(folder);
        co_return co_await read;
    } catch (...) {
        failure = std::current_exception();
    }
    platform::core::EventLog::Warning("bookmarks file '" + (folder.FileSystemPath() / kFileName).string() +
                                      "' cannot be used (" + Describe(failure) + "); showing no bookmarks");
    co_return BookmarkList{};
}

// Applies `change` to the file's current list; writes only when it reports a change.
using Change = std::function<bool(BookmarkList&)>;
IAsyncOperation<BookmarkList> ChangeJob(StorageFolder folder, Change change) {
    // Held from the read to the write: another process's change is read, never written over.
    auto locking = LockFile(folder);
    const auto lock = co_await locking;
    auto read = ReadCurrent(folder);
    BookmarkList list = co_await read;
    if (change(list)) {
        auto write = WriteList(folder, list);
        co_await write;
    }
    co_return list;
}

}  // namespace

std::shared_ptr<BookmarkStore::Lane> BookmarkStore::LaneFor(const fs::path& file) {
    static std::mutex mutex;
    static std::map<std::string, std::weak_ptr<Lane>> lanes;
    std::error_code ec;
    fs::path key = fs::weakly_canonical(file, ec);
    if (ec) key = file;
    std::lock_guard lock(mutex);
    std::erase_if(lanes, [](const auto& entry) { return entry.second.expired(); });
    auto& slot = lanes[key.string()];
    auto lane = slot.lock();
    if (!lane) {
        lane = std::make_shared<Lane>();
        slot = lane;
    }
    return lane;
}

BookmarkStore::BookmarkStore() : BookmarkStore(platform::storage::ApplicationData::Current().LocalFolder()) {}

BookmarkStore::BookmarkStore(StorageFolder folder)
    : folder_(std::move(folder)), lane_(LaneFor(folder_.FileSystemPath() / kFileName)) {}

fs::path BookmarkStore::File() const { return folder_.FileSystemPath() / kFileName; }

IAsyncOperation<BookmarkList> BookmarkStore::Enqueue(Job job) const {
    AsyncSource<BookmarkList> result;
    AsyncSource<void> done;
    IAsyncAction previous;
    {
        std::lock_guard lock(lane_->mutex);
        previous = std::exchange(lane_->tail, done.Operation());
    }
    // Started on a pool thread, the job resumes on the pool after each step, never on a window's thread.
    platform::core::ThreadPool::RunAsync(
        [lane = lane_, previous, done, result, folder = folder_, job = std::move(job)] {
            RunInTurn(lane, previous, done, result, folder, job);
        });
    return result.Operation();
}

IAsyncAction BookmarkStore::RunInTurn(std::shared_ptr<Lane> lane, IAsyncAction previous, AsyncSource<void> done,
                                      AsyncSource<BookmarkList> result, StorageFolder folder, Job job) {
    if (previous) {
        try {
            co_await previous;
        } catch (...) {  // a turn always ends well; nothing to learn from it
        }
    }
    try {
        auto run = job(folder);
        BookmarkList list = co_await run;
        result.SetResult(std::move(list));
    } catch (...) {
        result.SetFailure(std::current_exception());
    }
    // After the result, so that one caller's results arrive in the order it asked.
    done.SetResult();
    {
        // The lane forgets a finished tail, so a long-lived store holds nothing of old jobs.
        std::lock_guard lock(lane->mutex);
        if (lane->tail.StatePointer() == done.Operation().StatePointer()) lane->tail = IAsyncAction();
    }
}

IAsyncOperation<BookmarkList> BookmarkStore::LoadAsync() const { return Enqueue(LoadJob); }

IAsyncOperation<BookmarkList> BookmarkStore::AddAsync(Bookmark bookmark) const {
    return Enqueue([bookmark = std::move(bookmark)](StorageFolder folder) {
        return ChangeJob(std::move(folder), [bookmark](BookmarkList& list) {
            list.push_back(std::make_shared<Bookmark>(bookmark));
            return true;
        });
    });
}

IAsyncOperation<BookmarkList> BookmarkStore::RemoveAsync(std::string siteURL) const {
    return Enqueue([siteURL = std::move(siteURL)](StorageFolder folder) {
        return ChangeJob(std::move(folder), [siteURL](BookmarkList& list) {
            return std::erase_if(list, [&](const auto& entry) { return entry->SiteURL == siteURL; }) != 0;
        });
    });
}

IAsyncOperation<BookmarkList> BookmarkStore::RemoveEntryAsync(std::size_t index, Bookmark entry) const {
    return Enqueue([index, entry = std::move(entry)](StorageFolder folder) {
        return ChangeJob(std::move(folder), [index, entry](BookmarkList& list) {
            std::size_t best = list.size();
            std::size_t bestDistance = std::numeric_limits<std::size_t>::max();
            for (std::size_t i = 0; i < list.size(); ++i) {
                if (!SameTexts(*list[i], entry)) continue;
                const std::size_t distance = i < index ? index - i : i - index;
                if (distance < bestDistance) {
                    best = i;
                    bestDistance = distance;
                }
            }
            if (best == list.size()) return false;
            list.erase(list.begin() + static_cast<std::ptrdiff_t>(best));
            return true;
        });
    });
}

std::string BookmarkStore::Serialize(const BookmarkList& list) { return ArrayText(list.begin(), list.end()); }

std::optional<BookmarkList> BookmarkStore::Parse(std::string_view text) {
    ListReader reader;
    try {
        if (!nlohmann::json::sax_parse(text.begin(), text.end(), &reader)) return std::nullopt;
    } catch (const std::exception&) {
        return std::nullopt;
    }
    return std::move(reader.list);
}

bool IsBookmarked(const BookmarkList& list, std::string_view address) {
    for (const auto& entry : list)
        if (entry && entry->SiteURL == address) return true;
    return false;
}

}  // namespace brivel
