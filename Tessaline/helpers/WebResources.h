#pragma once
// Hands an address or a file to the system launcher. Both calls return at once; the caller
// never learns the outcome and never sees a failure.
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace Tessaline::Classes {

class WebResources {
public:
    WebResources() = delete;

    // A text that is not an absolute address does nothing.
    static void Navigate(std::string Url);
    // No file does nothing; a file that no application opens is reported in a dialog titled
    // "Site" that shows its full path.
    static void Launch(std::optional<std::filesystem::path> htmlFile);

    // Any file object that reports its path, such as a storage file...
    template <class File>
        requires requires(const File& file) { std::filesystem::path(file.Path()); }
    static void Launch(const File& htmlFile) {
        Launch(std::optional<std::filesystem::path>(htmlFile.Path()));
    }
    // ...or a pointer or optional that may hold none.
    template <class Holder>
        requires requires(const Holder& holder) {
            static_cast<bool>(holder);
            std::filesystem::path(holder->Path());
        }
    static void Launch(const Holder& htmlFile) {
        Launch(htmlFile ? std::optional<std::filesystem::path>(htmlFile->Path()) : std::nullopt);
    }
};

}  // namespace Tessaline::Classes
