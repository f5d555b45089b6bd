#pragma once
// String resources by key, read from the package's Strings/<language>/<name>.resw:
// GetString("CutButton/Text") gives the value of the entry named "CutButton.Text".
// The language comes from LANG ("de_DE.UTF-8" is de-DE); a language without its folder falls
// back to its bare language ("de"), then to en-US, which also fills keys a language lacks.
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform::ui {

class ResourceLoader {
public:
    // Loaders of the package's "Resources" files (or of another file name); one per name for the process.
    static std::shared_ptr<ResourceLoader> GetForCurrentView();
    static std::shared_ptr<ResourceLoader> GetForCurrentView(std::string_view name);
    static std::shared_ptr<ResourceLoader> GetForViewIndependentUse();
    static std::shared_ptr<ResourceLoader> GetForViewIndependentUse(std::string_view name);

    // A loader over any package folder and language; the files are read on first use.
    ResourceLoader(std::filesystem::path packageFolder, std::string language, std::string name = "Resources");

    // Empty when the key is missing or the file cannot be read.
    std::string GetString(std::string_view key) const;
    // The entries "<uid>.<property>" as (property, text) pairs, for markup's x:Uid.
    std::vector<std::pair<std::string, std::string>> PropertiesFor(std::string_view uid) const;
    // The language folder actually read ("en-US" when the asked one is missing).
    std::string Language() const;

    // The language LANG asks for, as a language tag; en-US when unset, "C" or "POSIX".
    static std::string LanguageFromEnvironment();

private:
    void EnsureLoaded() const;

    std::filesystem::path packageFolder_;
    std::string requestedLanguage_;
    std::string name_;
    mutable std::once_flag loaded_;
    mutable std::string language_;
    mutable std::map<std::string, std::string, std::less<>> strings_;
};

}  // namespace platform::ui
