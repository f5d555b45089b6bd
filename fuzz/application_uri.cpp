// Application addresses: what the web engines may serve of any address, and which file the
// storage resolver finds for it, never one outside the package or the data folders.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <future>

#include "fuzz/FuzzSupport.h"
#include "platform/core/Uri.h"
#include "platform/storage/ApplicationData.h"
#include "platform/storage/StorageFile.h"
#include "platform/web/PageAccess.h"

namespace fs = std::filesystem;

namespace {

// Filled once by the initializer and then read for every input; the canonical forms of the three
// folders a file may lie in.
std::vector<fs::path>& Roots() {
    static std::vector<fs::path> roots;
    return roots;
}

// Compares path text without touching the disk, so both arguments must be canonical already.
// Against /b/local, /b/local/x gives "x" and passes, while /b/secret gives "../secret" and fails
// on its first part.
bool Within(const fs::path& path, const fs::path& root) {
    const auto relative = path.lexically_relative(root);
    return !relative.empty() && *relative.begin() != "..";
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    std::string pattern = (fs::temp_directory_path() / "brivel-fuzz-uri-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) return 1;
    const fs::path base = pattern;
    // Something in each folder, a secret beside them and a link that leads to it.
    for (const char* folder : {"package/PagesHTML", "local", "temp/LocalFiles"}) fs::create_directories(base / folder);
    for (const char* file : {"package/PagesHTML/Home.html", "local/favorites.json", "temp/LocalFiles/a.html", "secret"})
        std::ofstream(base / file) << "x";
    // The link lies in an allowed folder, but its canonical path is base/secret, outside all three
    // roots. Handing it out therefore fails the check, although its own name looks inside.
    fs::create_symlink(base / "secret", base / "temp" / "LocalFiles" / "link.html");
    ::setenv("BRIVEL_PACKAGE_DIR", (base / "package").c_str(), 1);
    platform::storage::ApplicationData::Configure({base / "local", base / "temp", base / "local" / "settings.json"});
    // Taken only after the folders exist, because canonical throws for a missing path. It is
    // needed as the temporary directory may itself be reached through a link, and resolved file
    // paths would then not begin with the plain base.
    Roots() = {fs::canonical(base / "package"), fs::canonical(base / "local"), fs::canonical(base / "temp")};
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto uri = platform::core::Uri::TryCreate(brivel::fuzz::Text(data, size));
    if (!uri) return 0;
    using platform::web::Requester;
    for (const Requester requester : {Requester::Program, Requester::BuiltInPage, Requester::OtherPage})
        (void)platform::web::MayServe(*uri, requester);
    (void)platform::web::MayNavigate(Requester::OtherPage, *uri);
    // The handler sets the promise exactly once on either branch, and the get() below waits for
    // that, so the reference it captures stays valid even if it runs on another thread.
    std::promise<std::optional<fs::path>> found;
    platform::storage::StorageFile::GetFileFromApplicationUriAsync(*uri).Completed(
        [&found](const auto& operation, platform::core::AsyncStatus status) {
            if (status == platform::core::AsyncStatus::Completed)
                found.set_value(operation.GetResults().FileSystemPath());
            else
                found.set_value(std::nullopt);
        });
    // No path means the address was refused, which is a fine outcome; only a file that was handed
    // out is checked.
    if (const auto path = found.get_future().get()) {
        std::error_code ec;
        // With an error code this does not throw. A path that can't be resolved, such as one to a
        // missing file, leaves inside false and so breaks the promise too.
        const fs::path real = fs::canonical(*path, ec);
        bool inside = false;
        for (const auto& root : Roots()) inside = inside || (!ec && Within(real, root));
        brivel::fuzz::Check(inside, "an application address names a file inside its folder");
    }
    return 0;
}
