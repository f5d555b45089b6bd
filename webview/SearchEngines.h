#pragma once
// The web search engines that the "SearchEngine" setting names, and where each one searches.
// Everything that turns text into a web search takes its address from here. The page menus'
// search and the address box's search differ only in their Google host: the address box uses
// one country's.
#include <string>
#include <string_view>

#include "Tessaline/helpers/LocalSettings.h"

namespace webview {

struct SearchEngine {
    // The setting's value for this engine.
    std::string_view Name;
    std::string_view Host;
    // The query variable that carries the search text.
    std::string_view QueryKey;

    // A search address up to its query text: "https://<host>/search?<key>=".
    std::string QueryPrefix() const {
        return std::string("https://").append(Host).append("/search?").append(QueryKey).append("=");
    }
};

inline constexpr SearchEngine Bing{brivel::settings::values::SearchBing, "www.bing.com", "q"};
inline constexpr SearchEngine Google{brivel::settings::values::SearchGoogle, "www.google.com", "q"};
inline constexpr SearchEngine Yahoo{brivel::settings::values::SearchYahoo, "search.yahoo.com", "p"};
inline constexpr SearchEngine AddressBoxGoogle{brivel::settings::values::SearchGoogle, "www.google.co.uk", "q"};
// The setting's default, and what the address box searches with when the setting names no engine.
inline constexpr const SearchEngine& DefaultSearchEngine = Bing;

// The engine a "SearchEngine" value names for a search from a page's menu, compared exactly;
// null for any other value.
constexpr const SearchEngine* FindSearchEngine(std::string_view settingValue) {
    for (const SearchEngine* engine : {&Bing, &Google, &Yahoo})
        if (engine->Name == settingValue) return engine;
    return nullptr;
}

// The same for a search typed into the address box.
constexpr const SearchEngine* FindAddressBoxSearchEngine(std::string_view settingValue) {
    for (const SearchEngine* engine : {&Bing, &AddressBoxGoogle, &Yahoo})
        if (engine->Name == settingValue) return engine;
    return nullptr;
}

}  // namespace webview
