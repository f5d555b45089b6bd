/*
 * Finds UI texts by key in XML string files, reading them lazily and once per loader. The static
 * getters hand out loaders from a locked table keyed by file name; building a loader only stores
 * its folder, language and name. The first lookup goes through EnsureLoaded, which picks a
 * language folder and merges its texts with those of en-US into one sorted map. Nothing changes
 * the map afterwards, so lookups read it without a lock.
 */
#include "platform/ui/markup/ResourceLoader.h"

#include <pugixml.hpp>

#include <cstdlib>
#include <string>

#include "platform/core/EventLog.h"
#include "platform/core/PackageIdentity.h"

namespace platform::ui {

namespace {

// Reads one .resw file into `into`, keeping entries already there (the chosen language wins over en-US).
void ReadFile(const std::filesystem::path& file, std::map<std::string, std::string, std::less<>>& into) {
    pugi::xml_document document;
    // The extra flag keeps an element's text when it is whitespace alone, so a value of one space
    // does not load as empty.
    const auto result = document.load_file(file.c_str(), pugi::parse_default | pugi::parse_ws_pcdata_single);
    if (!result) {
        core::EventLog::Warning("string resources " + file.string() + " cannot be read: " + result.description() +
                                " (at byte " + std::to_string(result.offset) + "); their texts are empty");
        return;
    }
    const auto root = document.child("root");
    if (!root) {
        core::EventLog::Warning("string resources " + file.string() + " have no <root> element; their texts are empty");
        return;
    }
    for (const auto data : root.children("data")) {
        const std::string name = data.attribute("name").value();
        if (name.empty()) continue;
        // emplace does not overwrite, so the first of two equal names in a file wins. An entry
        // without a value element is stored as empty text, which also stops en-US from filling
        // that name.
        into.emplace(name, data.child("value").text().get());
    }
}

std::string KeyToName(std::string_view key) {
    std::string name(key);
    for (char& c : name)
        if (c == '/') c = '.';
    return name;
}

std::shared_ptr<ResourceLoader> Shared(std::string_view name) {
    static std::mutex mutex;
    // Never deleted, so the table is not torn down while other statics are destroyed at exit.
    static auto* loaders = new std::map<std::string, std::shared_ptr<ResourceLoader>, std::less<>>();
    std::lock_guard lock(mutex);
    if (const auto found = loaders->find(name); found != loaders->end()) return found->second;
    // LANG is read when a name is first asked for; a later change does not reach the loader kept
    // for that name.
    auto loader = std::make_shared<ResourceLoader>(app::PackageInstalledPath(),
                                                   ResourceLoader::LanguageFromEnvironment(), std::string(name));
    loaders->emplace(std::string(name), loader);
    return loader;
}

constexpr std::string_view DefaultLanguage = "en-US";

}  // namespace

std::shared_ptr<ResourceLoader> ResourceLoader::GetForCurrentView() { return Shared("Resources"); }
std::shared_ptr<ResourceLoader> ResourceLoader::GetForCurrentView(std::string_view name) { return Shared(name); }
// Strings do not differ between views here, so both kinds share one loader.
std::shared_ptr<ResourceLoader> ResourceLoader::GetForViewIndependentUse() { return Shared("Resources"); }
std::shared_ptr<ResourceLoader> ResourceLoader::GetForViewIndependentUse(std::string_view name) { return Shared(name); }

ResourceLoader::ResourceLoader(std::filesystem::path packageFolder, std::string language, std::string name)
    : packageFolder_(std::move(packageFolder)), requestedLanguage_(std::move(language)), name_(std::move(name)) {}

std::string ResourceLoader::LanguageFromEnvironment() {
    const char* lang = std::getenv("LANG");
    std::string tag = lang ? lang : "";
    // Cutting the suffix first lets "C.UTF-8" match "C" below and end as en-US; "sr_RS@latin"
    // becomes "sr-RS".
    tag = tag.substr(0, tag.find_first_of(".@"));
    if (tag.empty() || tag == "C" || tag == "POSIX") return std::string(DefaultLanguage);
    for (char& c : tag)
        if (c == '_') c = '-';
    return tag;
}

void ResourceLoader::EnsureLoaded() const {
    // Concurrent first lookups wait here until one has filled the map. If loading throws, the flag
    // stays unset and the next lookup tries again.
    std::call_once(loaded_, [this] {
        const auto strings = packageFolder_ / "Strings";
        // "de-AT" tries "de-AT", "de", then "en-US". The cut is at the first dash, so "zh-Hant-TW"
        // goes on to "zh", not "zh-Hant".
        std::vector<std::string> candidates{requestedLanguage_};
        if (const auto dash = requestedLanguage_.find('-'); dash != std::string::npos)
            candidates.push_back(requestedLanguage_.substr(0, dash));
        candidates.emplace_back(DefaultLanguage);
        std::error_code error;
        for (const auto& candidate : candidates) {
            // An empty name would resolve to the Strings folder itself and pass the directory
            // test.
            if (!candidate.empty() && std::filesystem::is_directory(strings / candidate, error)) {
                language_ = candidate;
                break;
            }
        }
        if (language_.empty()) {
            core::EventLog::Warning("no string resources in " + strings.string() + " for " + requestedLanguage_ +
                                    " or " + std::string(DefaultLanguage) + "; their texts are empty");
            return;
        }
        const auto file = strings / language_ / (name_ + ".resw");
        // The folder alone decides the language: with this file missing, language_ stays as chosen
        // while en-US may supply the texts.
        if (!std::filesystem::is_regular_file(file, error)) {
            core::EventLog::Warning("string resources " + file.string() + " are missing; their texts are empty");
        } else {
            ReadFile(file, strings_);
        }
        if (language_ != DefaultLanguage) {
            const auto fallback = strings / DefaultLanguage / (name_ + ".resw");
            if (std::filesystem::is_regular_file(fallback, error)) ReadFile(fallback, strings_);
        }
    });
}

std::string ResourceLoader::GetString(std::string_view key) const {
    EnsureLoaded();
    const auto found = strings_.find(KeyToName(key));
    return found == strings_.end() ? std::string() : found->second;
}

std::vector<std::pair<std::string, std::string>> ResourceLoader::PropertiesFor(std::string_view uid) const {
    EnsureLoaded();
    std::vector<std::pair<std::string, std::string>> properties;
    const std::string prefix = std::string(uid) + ".";
    // Names sharing the prefix are adjacent in the sorted map. The dot in the prefix keeps uid
    // "Cut" from matching "CutButton.Text", which uid "CutButton" returns as property "Text".
    for (auto it = strings_.lower_bound(prefix); it != strings_.end() && it->first.starts_with(prefix); ++it)
        properties.emplace_back(it->first.substr(prefix.size()), it->second);
    return properties;
}

std::string ResourceLoader::Language() const {
    EnsureLoaded();
    return language_;
}

}  // namespace platform::ui
