/*
 * Turns tiles into desktop entries and back. SecondaryTile's requests go through the installed
 * backend; the desktop entry backend hands them to coroutines that check the tile, ask for
 * confirmation and do the file work on the thread pool. The file name is derived from the tile id,
 * so create, delete and lookup find the same file without an index. Writing and reading must stay
 * mirror images: what EntryText escapes, ReadMainGroup unescapes, and ReadTile accepts an entry
 * only if its stored id hashes back to its file name. The folder is the only store; no list of
 * tiles is kept in memory.
 */
#include "platform/system/SecondaryTile.h"

#include <openssl/evp.h>
#include <pwd.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <fstream>
#include <map>
#include <sstream>

#include "platform/core/BackendSlot.h"
#include "platform/core/Errors.h"
#include "platform/core/PackageIdentity.h"
#include "platform/core/Text.h"
#include "platform/core/ThreadPool.h"
#include "platform/storage/FileSystemDetail.h"
#include "platform/storage/StorageFile.h"

namespace platform::system {

namespace fs = std::filesystem;
using core::HResultError;
using core::IAsyncOperation;
using TileList = std::vector<std::shared_ptr<SecondaryTile>>;

namespace {

constinit core::BackendSlot<TileBackend> installed;

// Prefix and suffix are part of each stored file's name, which ReadTile compares in full, so
// changing either one orphans the entries already written.
constexpr std::string_view EntryPrefix = "brivel.browser.tile-";
constexpr std::string_view EntrySuffix = ".desktop";
constexpr std::string_view MainGroup = "[Desktop Entry]";
// The X- keys hold what ReadTile needs to rebuild a tile; Exec is never parsed back. Renaming the
// id key makes existing entries unrecognizable.
constexpr std::string_view KeyTileId = "X-Brivel-TileId";
constexpr std::string_view KeyArguments = "X-Brivel-Arguments";
constexpr std::string_view KeyLogo150 = "X-Brivel-Square150x150Logo";
constexpr std::string_view KeyLogo44 = "X-Brivel-Square44x44Logo";
constexpr std::string_view KeyShowName = "X-Brivel-ShowNameOnSquare150x150Logo";
// Larger files with our prefix are not ours.
constexpr std::uintmax_t MaximumEntrySize = 256 * 1024;

[[noreturn]] void Invalid(const std::string& why) { throw HResultError(core::E_InvalidArg, "SecondaryTile: " + why); }

// The parameter is unsigned because bytes of multibyte UTF-8 characters, 0x80 and up, would be
// negative in a signed char and pass as control characters.
bool IsControl(unsigned char c) { return c < 0x20 || c == 0x7F; }

// A value the entry carries back exactly: tab, line feed and carriage return have escapes, other
// control characters have none in a desktop entry.
void CheckCarriable(std::string_view value, const char* what) {
    if (!core::IsValidUtf8(value)) Invalid(std::string(what) + " is not valid UTF-8");
    for (char c : value) {
        const auto u = static_cast<unsigned char>(c);
        if (IsControl(u) && c != '\t' && c != '\n' && c != '\r')
            Invalid(std::string(what) + " holds a control character a desktop entry cannot carry");
    }
}

// The escapes of a string value. Leading and trailing blanks are escaped because readers trim them.
std::string EscapeValue(std::string_view value) {
    // One past the last character that is not a blank. For " a  " it is 2, so the blanks at 0, 2
    // and 3 become \s and the result is \sa\s\s; a value of blanks alone gives 0 and has each one
    // escaped.
    std::size_t trailing = value.size();
    while (trailing > 0 && value[trailing - 1] == ' ') --trailing;
    std::string out;
    out.reserve(value.size() + 8);
    for (std::size_t i = 0; i < value.size(); ++i) {
        const char c = value[i];
        switch (c) {
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\t': out += "\\t"; break;
            case '\r': out += "\\r"; break;
            case ' ': out += (i == 0 || i >= trailing) ? "\\s" : " "; break;
            default: out += c;
        }
    }
    return out;
}

// Inverse of EscapeValue. It also meets entries edited by others, so it never fails: a backslash
// at the very end stays, and an unknown escape such as \; keeps both characters.
std::string UnescapeValue(std::string_view value) {
    std::string out;
    for (std::size_t i = 0; i < value.size(); ++i) {
        if (value[i] != '\\' || i + 1 == value.size()) {
            out += value[i];
            continue;
        }
        switch (value[++i]) {
            case 's': out += ' '; break;
            case 'n': out += '\n'; break;
            case 't': out += '\t'; break;
            case 'r': out += '\r'; break;
            case '\\': out += '\\'; break;
            default: out += '\\', out += value[i];
        }
    }
    return out;
}

// An Exec argument: always quoted, with the four characters that stay special inside quotes escaped.
std::string QuoteArgument(std::string_view argument) {
    std::string out = "\"";
    for (char c : argument) {
        if (c == '"' || c == '`' || c == '$' || c == '\\') out += '\\';
        out += c;
    }
    return out + "\"";
}

// Three layers, in the reverse of the order a reader undoes them: quoting, then doubling of
// percent signs, then value escaping. A single backslash in the arguments becomes two by quoting
// and four in the file; "50%" becomes "50%%".
std::string ExecValue(const fs::path& program, const SecondaryTile& tile) {
    std::string exec = QuoteArgument(program.string()) + " " +
                       QuoteArgument(std::string(TileIdOption) + tile.TileId()) + " " +
                       QuoteArgument(std::string(TileArgumentsOption) + tile.Arguments());
    // "%" starts a field code anywhere in the line, quoted or not.
    return EscapeValue(core::ReplaceAll(exec, "%", "%%"));
}

// The name is only shown, so what it cannot carry becomes a blank.
std::string DisplayValue(std::string_view name) {
    // Invalid UTF-8 is repaired first, then controls become blanks, and escaping comes last so
    // that blanks created at either end are kept too. A name with a line feed between A and B is
    // stored as "A B", and that is also the name a tile read back has.
    std::string shown = core::SanitizeUtf8(name);
    for (char& c : shown)
        if (IsControl(static_cast<unsigned char>(c))) c = ' ';
    return EscapeValue(shown);
}

std::string LogoText(const std::optional<core::Uri>& logo) { return logo ? logo->AbsoluteUri() : std::string(); }

// Runs before the user is asked, so nobody confirms a tile that cannot be written. The program's
// path is checked because it goes into Exec; the display name only has to be non-empty, since
// DisplayValue adapts the rest.
void CheckTile(const SecondaryTile& tile, const fs::path& program) {
    if (tile.TileId().empty()) Invalid("the tile has no id");
    if (tile.DisplayName().empty()) Invalid("the tile has no display name");
    CheckCarriable(tile.TileId(), "the tile id");
    CheckCarriable(tile.Arguments(), "the arguments");
    CheckCarriable(program.string(), "the program's path");
}

// Each free text value passes through an escaping helper, so a line feed in it cannot end its line
// and start another key. The desired size is not stored; a tile read back has TileSize::Default.
std::string EntryText(const SecondaryTile& tile, const fs::path& program, const std::string& icon) {
    const auto& visual = tile.VisualElements();
    std::ostringstream out;
    out << MainGroup << "\n"
        << "Type=Application\n"
        << "Version=1.5\n"
        << "Name=" << DisplayValue(tile.DisplayName()) << "\n"
        << "Exec=" << ExecValue(program, tile) << "\n"
        << "Icon=" << EscapeValue(icon) << "\n"
        << "Terminal=false\n"
        << "StartupNotify=true\n"
        << KeyTileId << "=" << EscapeValue(tile.TileId()) << "\n"
        << KeyArguments << "=" << EscapeValue(tile.Arguments()) << "\n"
        << KeyLogo150 << "=" << EscapeValue(LogoText(visual.Square150x150Logo())) << "\n"
        << KeyLogo44 << "=" << EscapeValue(LogoText(visual.Square44x44Logo())) << "\n"
        << KeyShowName << "=" << (visual.ShowNameOnSquare150x150Logo() ? "true" : "false") << "\n";
    return out.str();
}

// The keys of the main group, or none for a file that is not a desktop entry.
std::optional<std::map<std::string, std::string>> ReadMainGroup(const fs::path& path) {
    std::error_code error;
    const auto size = fs::file_size(path, error);
    if (error || size > MaximumEntrySize) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::map<std::string, std::string> keys;
    bool inMain = false, seenMain = false;
    std::string line;
    while (std::getline(in, line)) {
        // Tolerates CRLF line ends. A carriage return that belongs to a value is stored as the
        // escape \r, so none of its characters are lost here.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line.front() == '#') continue;
        if (line.front() == '[') {
            // Keys count only while the main group is current; another group, such as one for an
            // action, switches collecting off until the next header.
            inMain = line == MainGroup;
            seenMain = seenMain || inMain;
            continue;
        }
        const auto equals = line.find('=');
        if (!inMain || equals == std::string::npos) continue;
        std::string key = core::Trim(std::string_view(line).substr(0, equals));
        std::string_view value = std::string_view(line).substr(equals + 1);
        while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) value.remove_prefix(1);
        // emplace keeps the first of duplicate keys. Unescaping comes after the leading blanks
        // were dropped, so a blank written as \s survives.
        keys.emplace(std::move(key), UnescapeValue(value));
    }
    if (!seenMain) return std::nullopt;
    return keys;
}

// Our tile behind the entry at `path`, when the entry is one of ours and really names that id.
std::shared_ptr<SecondaryTile> ReadTile(const fs::path& path) {
    const auto keys = ReadMainGroup(path);
    if (!keys) return nullptr;
    const auto id = keys->find(std::string(KeyTileId));
    if (id == keys->end() || id->second.empty()) return nullptr;
    // The name must be the one this id hashes to. A copy of an entry under another name is
    // therefore ignored, and FindEntries cannot list the same id twice from one folder.
    if (path.filename().string() != DesktopEntryTileBackend::EntryFileName(id->second)) return nullptr;
    auto value = [&](std::string_view key) {
        const auto found = keys->find(std::string(key));
        return found == keys->end() ? std::string() : found->second;
    };
    // Only the id is required; a missing key reads as empty text, and a missing name flag as
    // false.
    auto tile = std::make_shared<SecondaryTile>(id->second);
    tile->DisplayName(value("Name"));
    tile->Arguments(value(KeyArguments));
    tile->VisualElements().Square150x150Logo(core::Uri::TryCreate(value(KeyLogo150)));
    tile->VisualElements().Square44x44Logo(core::Uri::TryCreate(value(KeyLogo44)));
    tile->VisualElements().ShowNameOnSquare150x150Logo(value(KeyShowName) == "true");
    return tile;
}

// The logo as a file when it is package or application content, else the program's own icon.
IAsyncOperation<std::string> IconFor(std::optional<core::Uri> logo) {
    if (logo) {
        const std::string& scheme = logo->SchemeName();
        if (scheme == "ms-appx" || scheme == "ms-appx-web" || scheme == "ms-appdata") {
            std::string path;
            try {
                path = (co_await storage::StorageFile::GetFileFromApplicationUriAsync(*logo)).Path();
            } catch (const HResultError&) {
                // A missing logo leaves the entry with the program's icon.
            }
            // The path has not been through CheckCarriable, so it is tested here; an unsuitable
            // one falls back to the program's icon instead of failing the request.
            if (!path.empty() && core::IsValidUtf8(path) &&
                std::ranges::none_of(path, [](char c) { return IsControl(static_cast<unsigned char>(c)); }))
                co_return path;
        }
    }
    co_return std::string(app::PackageIdentityName);
}

// The parameters are taken by value, so they live in the coroutine's frame: the backend may go
// away and the caller may change its tile while the user is still deciding.
IAsyncOperation<bool> CreateEntry(fs::path folder, fs::path program, DesktopEntryTileBackend::Confirmation confirm,
                                  SecondaryTile tile) {
    CheckTile(tile, program);
    if (confirm) {
        auto confirmed = confirm(tile, TileRequestKind::Create);
        if (!co_await confirmed) co_return false;
    }
    const std::string icon = co_await IconFor(tile.VisualElements().Square150x150Logo());
    const std::string text = EntryText(tile, program, icon);
    // The same id gives the same target, so creating a tile again addresses its existing entry
    // instead of adding a second one.
    const fs::path target = folder / DesktopEntryTileBackend::EntryFileName(tile.TileId());
    // Awaited as a named operation: GCC 12 may destroy temporaries of a co_await expression twice.
    auto written = core::ThreadPool::RunAsync([&] {
        std::error_code error;
        fs::create_directories(folder, error);
        if (error) storage::detail::ThrowErrno(error.value(), "creating the applications folder", folder);
        storage::detail::WriteFileAtomically(
            target, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()), 0600);
    });
    // The lambda refers to locals of this frame, which stay alive because the coroutine is
    // suspended here until the write has finished.
    co_await written;
    co_return true;
}

IAsyncOperation<bool> DeleteEntry(fs::path folder, DesktopEntryTileBackend::Confirmation confirm, std::string tileId) {
    const fs::path target = folder / DesktopEntryTileBackend::EntryFileName(tileId);
    // Answers false without asking the user when there is no entry of ours for this id; a file
    // that ReadTile rejects is left alone.
    if (tileId.empty() || !ReadTile(target)) co_return false;
    if (confirm) {
        // The confirmation sees a tile that carries the id alone, without the stored name,
        // arguments or logos.
        auto confirmed = confirm(SecondaryTile(tileId), TileRequestKind::Delete);
        if (!co_await confirmed) co_return false;
    }
    bool removed = false;
    auto removal = core::ThreadPool::RunAsync([&] {
        std::error_code error;
        // remove gives false without an error when the file is already gone, for instance deleted
        // while the user was deciding, and the request then answers false.
        removed = fs::remove(target, error);
        if (error) storage::detail::ThrowErrno(error.value(), "removing the tile's entry", target);
    });
    co_await removal;
    co_return removed;
}

TileList FindEntries(const fs::path& folder) {
    TileList tiles;
    std::error_code error;
    // A folder that does not exist yet simply means no tiles, not a failure.
    if (!fs::is_directory(folder, error)) return tiles;
    fs::directory_iterator entries(folder, error);
    if (error) storage::detail::ThrowErrno(error.value(), "listing the applications folder", folder);
    for (const auto& entry : entries) {
        const std::string name = entry.path().filename().string();
        // Filtering by name first avoids opening and parsing the entries of other applications in
        // the shared folder.
        if (!core::StartsWith(name, EntryPrefix) || !core::EndsWith(name, EntrySuffix)) continue;
        if (auto tile = ReadTile(entry.path())) tiles.push_back(std::move(tile));
    }
    // Directory order is unspecified; sorting by id gives callers a repeatable list.
    std::ranges::sort(tiles, {}, [](const auto& tile) { return tile->TileId(); });
    return tiles;
}

fs::path HomeFolder() {
    // Only an absolute HOME is taken; otherwise the user database decides.
    if (const char* home = std::getenv("HOME"); home && *home == '/') return home;
    std::array<char, 4096> buffer{};
    passwd entry{};
    passwd* found = nullptr;
    // getpwuid_r returns 0 with a null result when the user has no record, hence the test of
    // found. pw_dir points into the local buffer, and the returned path copies it before the
    // buffer ends.
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir)
        return found->pw_dir;
    throw HResultError(core::E_Fail, "the user has no home folder");
}

}  // namespace

SecondaryTile::SecondaryTile(std::string tileId, std::string displayName, std::string arguments,
                             core::Uri square150x150Logo, TileSize desiredSize)
    : tileId_(std::move(tileId)),
      displayName_(std::move(displayName)),
      arguments_(std::move(arguments)),
      desiredSize_(desiredSize) {
    visualElements_.Square150x150Logo(std::move(square150x150Logo));
}

// Reports failure in two ways: a missing backend throws at the call itself, while an empty id or
// name comes back as a failed operation that surfaces when awaited.
IAsyncOperation<bool> SecondaryTile::RequestCreateAsync() const {
    auto backend = installed.Require("SecondaryTile");
    if (tileId_.empty() || displayName_.empty())
        return core::MakeFailedOperation<bool>(std::make_exception_ptr(
            HResultError(core::E_InvalidArg, "SecondaryTile: an id and a display name are required")));
    return backend->RequestCreate(*this);
}

IAsyncOperation<bool> SecondaryTile::RequestDeleteAsync() const {
    return installed.Require("SecondaryTile")->RequestDelete(tileId_);
}

bool SecondaryTile::Exists(std::string_view tileId) { return installed.Require("SecondaryTile")->Exists(tileId); }

IAsyncOperation<TileList> SecondaryTile::FindAllAsync() { return installed.Require("SecondaryTile")->FindAll(); }

void InstallTileBackend(std::shared_ptr<TileBackend> backend) noexcept { installed.Install(std::move(backend)); }

void UninstallTileBackend(const std::shared_ptr<TileBackend>& expected) noexcept { installed.Uninstall(expected); }

// The two options may come in either order among unrelated arguments, and the last of a repeated
// option wins. Only the prefix is cut off, so "--tile-arguments=x=1" yields "x=1". Arguments
// without an id give no activation.
std::optional<TileActivation> ParseTileActivation(std::span<const std::string> arguments) {
    std::optional<TileActivation> activation;
    std::string tileArguments;
    for (const std::string& argument : arguments) {
        if (core::StartsWith(argument, TileIdOption))
            activation = TileActivation{argument.substr(TileIdOption.size()), {}};
        else if (core::StartsWith(argument, TileArgumentsOption))
            tileArguments = argument.substr(TileArgumentsOption.size());
    }
    // Filled in after the loop because the arguments may have been seen before the id, when no
    // activation existed to hold them.
    if (activation) activation->Arguments = std::move(tileArguments);
    return activation;
}

DesktopEntryTileBackend::DesktopEntryTileBackend(fs::path applicationsFolder, fs::path program, Confirmation confirm)
    : folder_(std::move(applicationsFolder)), program_(std::move(program)), confirm_(std::move(confirm)) {}

std::shared_ptr<DesktopEntryTileBackend> DesktopEntryTileBackend::ForCurrentUser(Confirmation confirm) {
    // A relative XDG variable is ignored, as the base directory rules say.
    fs::path data;
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg == '/')
        data = xdg;
    else
        data = HomeFolder() / ".local" / "share";
    std::error_code error;
    // On Linux this link leads to the running executable, so the entries do not depend on how the
    // program was called or on its working directory.
    fs::path program = fs::read_symlink("/proc/self/exe", error);
    if (error) throw HResultError(core::E_Fail, "the program's own path is unknown");
    return std::make_shared<DesktopEntryTileBackend>(data / "applications", std::move(program), std::move(confirm));
}

// SHA-256 gives 32 bytes, written as 64 lowercase hex digits, so an id of any length, with slashes
// or not, yields a name of 92 characters. The byte 0x3F becomes "3f". An empty id hashes as well,
// which is why callers reject it themselves.
std::string DesktopEntryTileBackend::EntryFileName(std::string_view tileId) {
    std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
    unsigned int length = 0;
    if (EVP_Digest(tileId.data(), tileId.size(), digest.data(), &length, EVP_sha256(), nullptr) != 1)
        throw HResultError(core::E_Fail, "SecondaryTile: hashing the tile id failed");
    std::string name(EntryPrefix);
    for (unsigned int i = 0; i < length; ++i) {
        static constexpr char Hex[] = "0123456789abcdef";
        name += Hex[digest[i] >> 4];
        name += Hex[digest[i] & 0x0F];
    }
    return name + std::string(EntrySuffix);
}

IAsyncOperation<bool> DesktopEntryTileBackend::RequestCreate(const SecondaryTile& tile) {
    return CreateEntry(folder_, program_, confirm_, tile);
}

IAsyncOperation<bool> DesktopEntryTileBackend::RequestDelete(const std::string& tileId) {
    return DeleteEntry(folder_, confirm_, tileId);
}

bool DesktopEntryTileBackend::Exists(std::string_view tileId) {
    // Reads and parses the entry on the calling thread, so a file that merely has the right name
    // does not count as a tile.
    return !tileId.empty() && ReadTile(folder_ / EntryFileName(tileId)) != nullptr;
}

IAsyncOperation<TileList> DesktopEntryTileBackend::FindAll() {
    // The lambda owns a copy of the folder, so the listing does not need this backend to stay
    // alive.
    return storage::detail::RunOnPool<TileList>([folder = folder_] { return FindEntries(folder); });
}

}  // namespace platform::system
