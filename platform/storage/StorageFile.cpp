/*
 * Finds, copies, renames and deletes single files, with the blocking system calls run on the
 * thread pool and bad arguments reported as failed operations. A file is reached by absolute path
 * or by an ms-appx or ms-appdata address; an address is first resolved as text to a root and a
 * target, then checked again on disk, where symbolic links count. Copying fills a temporary file
 * in the destination folder and renames it into place, so a half-made copy never bears the final
 * name. A StorageFile holds just a path and no open descriptor, so the file may change or vanish
 * between calls.
 */
#include "platform/storage/StorageFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <vector>

#include "platform/core/PackageIdentity.h"
#include "platform/core/Text.h"
#include "platform/storage/ApplicationData.h"
#include "platform/storage/FileSystemDetail.h"
#include "platform/storage/StorageFolder.h"

namespace platform::storage {

namespace fs = std::filesystem;
using core::HResultError;
using core::IAsyncAction;
using core::IAsyncOperation;

namespace {

// For addresses that reach outside what the program owns (E_AccessDenied); Invalid below is for
// those that are malformed or name no file (E_InvalidArg).
[[noreturn]] void Deny(const core::Uri& uri, std::string_view why) {
    throw HResultError(core::E_AccessDenied,
                       "'" + core::SanitizeUtf8(uri.RawUri()) + "' is outside its folder: " + std::string(why));
}

[[noreturn]] void Invalid(const core::Uri& uri, std::string_view why) {
    throw HResultError(core::E_InvalidArg, "'" + core::SanitizeUtf8(uri.RawUri()) +
                                               "' is not an application file address: " + std::string(why));
}

// Keeps empty parts: "/a//b" gives "", "a", "", "b", and empty text gives one empty part.
// ResolveApplicationUri relies on this to notice doubled and trailing slashes.
std::vector<std::string> Split(std::string_view text, char separator) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = text.find(separator, start);
        parts.emplace_back(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos) return parts;
        start = end + 1;
    }
}

// The path of an address's text as it was written (before the parser's normalisation removed
// dot segments), decoded, with "\" taken as "/"; nullopt when the text is a relative reference.
std::optional<std::string> WrittenPath(std::string_view raw) {
    std::size_t i = 0;
    if (raw.empty() || !std::isalpha(static_cast<unsigned char>(raw[0]))) return std::nullopt;
    while (i < raw.size() &&
           (std::isalnum(static_cast<unsigned char>(raw[i])) || raw[i] == '+' || raw[i] == '-' || raw[i] == '.'))
        ++i;
    if (i >= raw.size() || raw[i] != ':') return std::nullopt;
    std::string_view rest = raw.substr(i + 1);
    // The query and fragment are cut before decoding, so an escaped "%3F" stays part of the path.
    rest = rest.substr(0, rest.find_first_of("?#"));
    // Decoding comes before the caller splits the text, so "%2e%2e" and "%2F" count as a real ".."
    // and a real separator.
    std::string decoded = core::Uri::UnescapeComponent(rest);
    for (char& c : decoded)
        if (c == '\\') c = '/';
    if (decoded.starts_with("//")) {
        const std::size_t pathStart = decoded.find('/', 2);
        decoded = pathStart == std::string::npos ? std::string() : decoded.substr(pathStart);
    }
    return decoded;
}

// False when walking `segments` from the root climbs above it.
bool StaysInside(const std::vector<std::string>& segments) {
    // The depth is checked at each step, not just at the end: "a/../../b" goes 1, 0 and then fails
    // at the second "..", although "b" would bring it back up.
    std::size_t depth = 0;
    for (const std::string& segment : segments) {
        if (segment.empty() || segment == ".") continue;
        if (segment == "..") {
            if (depth == 0) return false;
            --depth;
        } else {
            ++depth;
        }
    }
    return true;
}

struct ResolvedAddress {
    fs::path root;    // the folder the address may not leave
    fs::path target;  // the file it names, under `root`
};

// Checks the address twice, once as written and once as normalised by the parser, before any
// folder is chosen. It works on text alone; links on disk are left to
// GetFileFromApplicationUriAsync.
ResolvedAddress ResolveApplicationUri(const core::Uri& uri) {
    const std::string& scheme = uri.SchemeName();
    const bool package = scheme == "ms-appx" || scheme == "ms-appx-web";
    if (!package && scheme != "ms-appdata") Invalid(uri, "the scheme is not ms-appx or ms-appdata");
    if (!uri.HasAuthority()) Invalid(uri, "it must start with " + scheme + ":///");
    if (!uri.UserInfo().empty() || uri.Port() != -1) Invalid(uri, "it has a user or a port");
    const std::string host = core::Uri::UnescapeComponent(uri.Host());
    // An empty host means this package. The host is decoded first, so an escaped spelling of the
    // package name matches too.
    if (!host.empty() && !core::EqualsIgnoreCase(host, app::PackageIdentityName)) Deny(uri, "it names another package");

    // The path as written: the parser resolves "..", so an escape attempt is only seen here.
    std::vector<std::string> written;
    if (auto text = WrittenPath(uri.RawUri())) written = Split(*text, '/');
    // The slash that begins the path produces an empty first part, which is no segment.
    if (!written.empty() && written.front().empty()) written.erase(written.begin());
    if (!package) {
        // ms-appdata:///local/... : the folder is the first segment; the rest stays in it.
        while (!written.empty() && (written.front().empty() || written.front() == ".")) written.erase(written.begin());
        // Must come before the first segment is dropped as the folder name, or a leading ".."
        // would vanish unnoticed.
        if (!written.empty() && written.front() == "..") Deny(uri, "a \"..\" segment climbs out");
        // With the folder removed, "local/../temp/x" is judged as "../temp/x" and refused. Counted
        // with "local" in front it would seem to stay inside while moving to another folder.
        if (!written.empty()) written.erase(written.begin());
    }
    if (!StaysInside(written)) Deny(uri, "a \"..\" segment climbs out");

    // The normalised path: each segment must be one plain name once decoded.
    const std::string& path = uri.Path();
    if (path.empty() || path.front() != '/') Invalid(uri, "no absolute path");
    std::vector<std::string> segments;
    if (path.size() > 1) {
        // Split before decoding, the opposite order to WrittenPath: an escaped "%2F" then stays
        // inside its segment, where the separator check below catches it.
        for (const std::string& escaped : Split(std::string_view(path).substr(1), '/')) {
            // A trailing slash ends up here as well, since "/a/" splits into "a" and an empty
            // part.
            if (escaped.empty()) Deny(uri, "an empty segment");
            std::string segment = core::Uri::UnescapeComponent(escaped);
            if (segment == "." || segment == "..") Deny(uri, "a dot segment");
            // The explicit length 3 makes the NUL part of the set; taken from the literal alone,
            // the view would end before it.
            if (segment.find_first_of(std::string_view("/\\\0", 3)) != std::string::npos)
                Deny(uri, "an escaped separator or NUL in a segment");
            if (!core::IsValidUtf8(segment)) Invalid(uri, "a segment is not valid UTF-8");
            segments.push_back(std::move(segment));
        }
    }

    ResolvedAddress resolved;
    if (package) {
        resolved.root = app::PackageInstalledPath();
    } else {
        if (segments.empty()) Invalid(uri, "no folder");
        const std::string folder = core::ToLower(segments.front());
        const ApplicationData& data = ApplicationData::Current();
        if (folder == "local")
            resolved.root = data.Paths().localFolder;
        else if (folder == "temp")
            resolved.root = data.Paths().temporaryFolder;
        else
            Invalid(uri, "the folder is not local or temp");
        // The folder name has been turned into the root, so it must not be appended again below.
        segments.erase(segments.begin());
    }
    if (segments.empty()) Invalid(uri, "it names a folder, not a file");
    resolved.target = resolved.root;
    // Each segment is free of separators by now. This matters because /= with an absolute
    // right-hand side discards the root and keeps only that path.
    for (const std::string& segment : segments) resolved.target /= segment;
    return resolved;
}

// True when `path` is `root` or lies under it (both canonical).
bool IsWithin(const fs::path& path, const fs::path& root) {
    // Compares whole path elements, not characters, so "/data/app2" is not taken to lie within
    // "/data/app".
    auto p = path.begin();
    for (auto r = root.begin(); r != root.end(); ++r, ++p) {
        // A path such as "/data/app/" iterates with an empty last element, which would otherwise
        // have to match a real name.
        if (r->empty() && std::next(r) == root.end()) break;  // a trailing separator
        if (p == path.end() || *p != *r) return false;
    }
    return true;
}

}  // namespace

StorageFile::StorageFile(fs::path path) : path_(core::NormalizedAbsolute(path)) {}

std::string StorageFile::Name() const { return path_.filename().string(); }
std::string StorageFile::Path() const { return path_.string(); }
std::string StorageFile::DisplayName() const { return path_.stem().string(); }
std::string StorageFile::FileType() const { return path_.extension().string(); }

IAsyncOperation<StorageFile> StorageFile::GetFileFromPathAsync(std::string path) {
    const fs::path file(path);
    if (path.empty() || !file.is_absolute())
        return detail::FailedWith<StorageFile>(core::E_InvalidArg,
                                               "'" + core::SanitizeUtf8(path) + "' is not an absolute path");
    return detail::RunOnPool<StorageFile>([file] {
        struct stat info {};
        // stat follows symbolic links, so a link to a regular file is accepted; the result keeps
        // the path as given, not the link's destination.
        if (::stat(file.c_str(), &info) != 0) detail::ThrowErrno(errno, "cannot find the file", file);
        if (S_ISDIR(info.st_mode)) detail::ThrowError(core::E_InvalidArg, "a folder, not a file", file);
        if (!S_ISREG(info.st_mode)) detail::ThrowError(core::E_InvalidArg, "not a regular file", file);
        return StorageFile(file);
    });
}

IAsyncOperation<StorageFile> StorageFile::GetFileFromApplicationUriAsync(const core::Uri& uri) {
    ResolvedAddress resolved;
    try {
        // Resolved during the call, because `uri` is a reference that may be gone when the pool
        // runs the work. The lambda holds copies of the result and of the address text.
        resolved = ResolveApplicationUri(uri);
    } catch (...) {
        return detail::FailedWithCurrent<StorageFile>();
    }
    return detail::RunOnPool<StorageFile>([resolved, address = uri.AbsoluteUri()] {
        std::error_code ec;
        // Both sides are made canonical, since a root that itself contains a link would not match
        // the real path of its own files. canonical also requires the item to exist, so a missing
        // file fails here.
        const fs::path root = fs::canonical(resolved.root, ec);
        if (ec) detail::ThrowErrno(ec.value(), "cannot find the folder of", resolved.root);
        const fs::path real = fs::canonical(resolved.target, ec);
        if (ec) detail::ThrowErrno(ec.value(), "cannot find the file", resolved.target);
        // A symbolic link inside the folder may not lead out of it.
        if (!IsWithin(real, root))
            throw HResultError(core::E_AccessDenied, "'" + address + "' leads outside its folder");
        struct stat info {};
        if (::stat(real.c_str(), &info) != 0) detail::ThrowErrno(errno, "cannot find the file", resolved.target);
        if (!S_ISREG(info.st_mode)) detail::ThrowError(core::E_InvalidArg, "not a file", resolved.target);
        // Returns the path as addressed, not the resolved one, so Name and Path match what the
        // caller asked for.
        return StorageFile(resolved.target);
    });
}

IAsyncOperation<StorageFile> StorageFile::CopyAsync(const StorageFolder& folder) const {
    return CopyAsync(folder, Name(), NameCollisionOption::FailIfExists);
}

IAsyncOperation<StorageFile> StorageFile::CopyAsync(const StorageFolder& folder, std::string newName,
                                                    NameCollisionOption option) const {
    try {
        detail::CheckItemName(newName);
    } catch (...) {
        return detail::FailedWithCurrent<StorageFile>();
    }
    // Captures only values, so the copy can finish after this object and `folder` are destroyed.
    return detail::RunOnPool<StorageFile>([source = path_, destination = folder.FileSystemPath(), newName, option] {
        const fs::path target = destination / newName;
        const auto opened = detail::OpenRegularFile(source);
        const int in = opened.first;
        const struct stat& info = opened.second;

        // The copy is made in full beside its destination, then renamed into place.
        std::pair<int, fs::path> created;
        // The descriptors are plain integers without an owner, so each way out from here on must
        // close them by hand.
        try {
            created = detail::CreateTemporaryFile(destination, target);
        } catch (...) {
            ::close(in);
            throw;
        }
        const int out = created.first;
        const fs::path temp = created.second;
        // Takes the error by value, so errno is read before close and unlink can overwrite it.
        // Pass false for `outOpen` once close has been called on `out`: the number may already
        // belong to a file opened by another thread.
        const auto fail = [&](int error, std::string_view what, const fs::path& path, bool outOpen) {
            if (outOpen) ::close(out);
            ::unlink(temp.c_str());
            detail::ThrowErrno(error, what, path);
        };
        std::vector<std::uint8_t> buffer(256 * 1024);
        for (;;) {
            const ssize_t got = ::read(in, buffer.data(), buffer.size());
            if (got < 0) {
                // A signal interrupted the read before any data came; this is no failure, so it is
                // tried again.
                if (errno == EINTR) continue;
                const int error = errno;
                ::close(in);
                fail(error, "cannot read", source, true);
            }
            if (got == 0) break;
            if (int error = detail::WriteAll(out, std::span(buffer.data(), static_cast<std::size_t>(got)))) {
                ::close(in);
                fail(error, "cannot write", target, true);
            }
        }
        ::close(in);
        // The temporary file starts as 0600, so the source's mode is applied explicitly. The mask
        // drops the file type bits: 0100644 becomes 0644.
        if (::fchmod(out, info.st_mode & 07777) != 0) fail(errno, "cannot set the mode of", target, true);
        // Flushed before the rename, or a crash could leave the final name on a file whose data
        // never reached the disk.
        if (::fsync(out) != 0) fail(errno, "cannot flush", target, true);
        // Some file systems report a failed write only at close, so the result counts.
        if (::close(out) != 0) fail(errno, "cannot write", target, false);

        // Until a rename succeeds the temporary file still exists, so a failure in any branch must
        // remove it.
        try {
            switch (option) {
                case NameCollisionOption::ReplaceExisting: {
                    struct stat existing {};
                    // Checked first because rename would fail with EISDIR, which maps to
                    // E_AccessDenied rather than E_AlreadyExists. A link to a folder is refused
                    // too, as stat follows it.
                    if (::stat(target.c_str(), &existing) == 0 && S_ISDIR(existing.st_mode))
                        detail::ThrowError(core::E_AlreadyExists, "a folder holds the name of the copy", target);
                    if (::rename(temp.c_str(), target.c_str()) != 0)
                        detail::ThrowErrno(errno, "cannot replace", target);
                    detail::SyncFolder(destination);
                    return StorageFile(target);
                }
                case NameCollisionOption::GenerateUniqueName:
                    // For "photo.jpg" this tries the plain name, then "photo (2).jpg", up to
                    // "photo (10000).jpg". The rename itself tells whether a name is taken.
                    for (unsigned n = 1; n <= 10000; ++n) {
                        const fs::path candidate =
                            n == 1 ? target : destination / detail::NumberedName(newName, n, true);
                        if (detail::RenameNoReplace(temp, candidate)) {
                            detail::SyncFolder(destination);
                            return StorageFile(candidate);
                        }
                    }
                    detail::ThrowError(core::E_AlreadyExists, "no unique name is left for the copy", target);
                case NameCollisionOption::FailIfExists:
                // An unknown option value is treated as FailIfExists, the choice that cannot
                // overwrite anything.
                default:
                    if (!detail::RenameNoReplace(temp, target))
                        detail::ThrowError(core::E_AlreadyExists, "the name of the copy is taken", target);
                    detail::SyncFolder(destination);
                    return StorageFile(target);
            }
        } catch (...) {
            ::unlink(temp.c_str());
            throw;
        }
    });
}

// This object keeps its old path after a successful rename; the caller must go on with the
// returned StorageFile.
IAsyncOperation<StorageFile> StorageFile::RenameAsync(std::string desiredName, NameCollisionOption option) const {
    try {
        detail::CheckItemName(desiredName);
    } catch (...) {
        return detail::FailedWithCurrent<StorageFile>();
    }
    return detail::RunOnPool<StorageFile>([source = path_, desiredName, option] {
        struct stat info {};
        // lstat does not follow links, so a symbolic link is itself renamed, even when what it
        // points to is missing.
        if (::lstat(source.c_str(), &info) != 0) detail::ThrowErrno(errno, "cannot rename", source);
        if (S_ISDIR(info.st_mode)) detail::ThrowError(core::E_InvalidArg, "a folder, not a file", source);
        const fs::path folder = source.parent_path();
        const fs::path target = folder / desiredName;
        // Without this early return, FailIfExists would find the file's own name taken and
        // GenerateUniqueName would needlessly number it.
        if (target == source) return StorageFile(source);
        switch (option) {
            case NameCollisionOption::ReplaceExisting: {
                struct stat existing {};
                if (::stat(target.c_str(), &existing) == 0 && S_ISDIR(existing.st_mode))
                    detail::ThrowError(core::E_AlreadyExists, "a folder holds the new name", target);
                if (::rename(source.c_str(), target.c_str()) != 0) detail::ThrowErrno(errno, "cannot rename", source);
                detail::SyncFolder(folder);
                return StorageFile(target);
            }
            case NameCollisionOption::GenerateUniqueName:
                for (unsigned n = 1; n <= 10000; ++n) {
                    const fs::path candidate = n == 1 ? target : folder / detail::NumberedName(desiredName, n, true);
                    if (detail::RenameNoReplace(source, candidate)) {
                        detail::SyncFolder(folder);
                        return StorageFile(candidate);
                    }
                }
                // ThrowError does not return, so control cannot run on into the next case.
                detail::ThrowError(core::E_AlreadyExists, "no unique name is left for the file", target);
            case NameCollisionOption::FailIfExists:
            default:
                if (!detail::RenameNoReplace(source, target))
                    detail::ThrowError(core::E_AlreadyExists, "the new name is taken", target);
                detail::SyncFolder(folder);
                return StorageFile(target);
        }
    });
}

IAsyncAction StorageFile::DeleteAsync() const {
    return detail::RunOnPool<void>([file = path_] {
        struct stat info {};
        // As in RenameAsync, a symbolic link is handled as itself: unlink removes the link and
        // leaves the file it points to.
        if (::lstat(file.c_str(), &info) != 0) detail::ThrowErrno(errno, "cannot delete the file", file);
        if (S_ISDIR(info.st_mode)) detail::ThrowError(core::E_InvalidArg, "a folder, not a file", file);
        if (::unlink(file.c_str()) != 0) detail::ThrowErrno(errno, "cannot delete the file", file);
    });
}

}  // namespace platform::storage
