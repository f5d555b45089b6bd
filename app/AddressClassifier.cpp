#include "app/AddressClassifier.h"

#include <re2/re2.h>

#include <stdexcept>

#include "webview/SearchEngines.h"
#include "platform/core/Text.h"
#include "platform/core/ThreadPool.h"
#include "platform/core/Uri.h"

namespace brivel {

namespace {

using platform::core::Uri;

// The address patterns were written for a backtracking engine whose \w, \d and \s are Unicode
// classes and whose "$" also matches before a final line break. RE2 runs them in linear time,
// so a hostile text cannot stall the window; the classes are spelled out for it:
//   \w  -> \p{L}\p{Mn}\p{Nd}\p{Pc}
//   \d  -> \p{Nd}
//   \s  -> \t\n\v\f\r, U+0085 and \p{Z};  \S -> the complement of that
//   $   -> an optional "\n", then the end of the text
// Inside a class the same members stand in for the escape. Groups are non-capturing, since only
// whether a text matches is asked.
constexpr std::string_view Word = R"(\p{L}\p{Mn}\p{Nd}\p{Pc})";
constexpr std::string_view Digit = R"(\p{Nd})";
constexpr std::string_view Space = R"(\t\n\x0B\f\r\x{85}\p{Z})";
constexpr std::string_view End = R"(\n?$)";

std::string Join(std::initializer_list<std::string_view> parts) {
    std::string out;
    for (std::string_view part : parts) out.append(part);
    return out;
}

class Patterns {
public:
    Patterns()
        // An http, https, ms-appx-web or ms-appdata address, or any about: address.
        : address_(Join({R"(^(?:(?:https?://|(?:ms-appx-web|ms-appdata):?/?//))",
                         "[", Word, R"(#!?+=&%\-\\)", Digit, "]+",
                         R"((?:\.[)", Word, R"(\-)", Digit, "]+)*?",
                         "(?::", Digit, "+)?",
                         "(?:/[", Word, R"(#!?+=:&();%)", Space, R"(\-\\)", Digit, R"(.]*?)*)",
                         "|about:.*)", End}),
                   Options()),
          // localhost, with ports and a path.
          local_(Join({"^localhost(?::[0-9]+)*[", Word, R"(#!:.?+=&%!\-/]*)", End}), Options()),
          // Word, dot, word, then anything but white space ("/" and "+" lie within that already).
          host_(Join({"^[", Word, R"(]*\.[)", Word, "]+?(?::[0-9]+)*[^", Space, "]*", End}), Options()),
          // Schemes of other applications; the colon is required, or every word that begins
          // with "tel" or "data" would leave the browser.
          launch_(Join({"^(?:javascript|data|chrome|mailto|tel|sms|callto|mms|brivel|plumet|ms-settings|",
                        "windowsdefender|magnet):[^", Space, "]+", End}),
                  Options()) {
        for (const RE2* pattern : {&address_, &local_, &host_, &launch_})
            if (!pattern->ok()) throw std::logic_error("bad address pattern: " + pattern->error());
    }

    bool IsAddress(std::string_view text) const { return RE2::PartialMatch(text, address_); }
    bool IsLocalOrHost(std::string_view text) const {
        return RE2::PartialMatch(text, local_) || RE2::PartialMatch(text, host_);
    }
    bool IsForLauncher(std::string_view text) const { return RE2::PartialMatch(text, launch_); }

private:
    static RE2::Options Options() {
        RE2::Options options;
        options.set_case_sensitive(false);
        options.set_log_errors(false);
        return options;
    }

    RE2 address_;
    RE2 local_;
    RE2 host_;
    RE2 launch_;
};

const Patterns& ThePatterns() {
    static const Patterns patterns;
    return patterns;
}

bool IsAsciiDigit(char c) { return c >= '0' && c <= '9'; }

// "localhost:8080/app" and "example.com:8080" parse as a scheme and a path; read them as the
// host and port they are, as a URI builder would otherwise make "localhost:8080" its own scheme.
bool IsHostAndPort(std::string_view text) {
    const std::size_t colon = text.find(':');
    if (colon == std::string_view::npos) return false;
    std::size_t end = colon + 1;
    while (end < text.size() && IsAsciiDigit(text[end])) ++end;
    if (end == colon + 1) return false;
    return end == text.size() || text[end] == '/' || text[end] == '?' || text[end] == '#';
}

bool IsWebScheme(const Uri& uri) { return uri.SchemeName() == "http" || uri.SchemeName() == "https"; }

// The text as an absolute address the way a URI builder makes one: as it stands when it already
// reads as absolute, otherwise with "http://" in front; then in canonical form. Only a web
// address comes of it: a host-like text that names another scheme ("file.x:/etc/passwd") is no
// address to open.
std::optional<std::string> MakeAbsolute(const std::string& text) {
    // Only a text with a colon can name a scheme.
    if (text.find(':') != std::string::npos && !IsHostAndPort(text)) {
        if (auto uri = Uri::TryCreate(text)) {
            if (IsWebScheme(*uri)) return uri->AbsoluteUri();
            return std::nullopt;
        }
    }
    if (auto uri = Uri::TryCreate("http://" + text)) return uri->AbsoluteUri();
    return std::nullopt;
}

// A well-formed http or https address that the address pattern does not know ("~", "@", ",",
// "'", a query without a path) is still an address, not search text to hand to an engine.
bool IsWellFormedWebAddress(const std::string& text) {
    const std::string head = platform::core::ToLower(text.substr(0, 8));
    if (!head.starts_with("http://") && !head.starts_with("https://")) return false;
    if (!Uri::IsWellFormedAbsolute(text)) return false;
    const auto uri = Uri::TryCreate(text);
    return uri && IsWebScheme(*uri) && !uri->Host().empty();
}

// A setting that names no engine (missing, or a value the settings page never writes) searches
// with the default one: the text is never opened as whatever address it may spell.
AddressClassification Search(const std::string& text, const std::optional<std::string>& searchEngine) {
    const webview::SearchEngine* engine = searchEngine ? webview::FindAddressBoxSearchEngine(*searchEngine) : nullptr;
    if (!engine) engine = webview::FindAddressBoxSearchEngine(webview::DefaultSearchEngine.Name);
    return {AddressAction::Navigate, engine->QueryPrefix() + Uri::EscapeComponent(text)};
}

}  // namespace

std::ostream& operator<<(std::ostream& out, const AddressClassification& c) {
    switch (c.Action) {
        case AddressAction::Navigate: out << "Navigate"; break;
        case AddressAction::Launch: out << "Launch"; break;
    }
    return out << " \"" << c.Text << "\"";
}

std::string CleanAddressText(std::string_view typed) {
    return platform::core::ReplaceAll(platform::core::Trim(typed), "\\", "/");
}

void PrepareAddressClassifier() {
    (void)platform::core::ThreadPool::RunAsync([] { (void)ThePatterns(); });
}

AddressClassification ClassifyAddress(std::string_view typed, const std::optional<std::string>& searchEngine) {
    const std::string text = CleanAddressText(typed);
    const Patterns& patterns = ThePatterns();
    if (patterns.IsAddress(text) || IsWellFormedWebAddress(text)) return {AddressAction::Navigate, text};
    if (patterns.IsLocalOrHost(text)) {
        if (auto absolute = MakeAbsolute(text)) return {AddressAction::Navigate, *absolute};
        return Search(text, searchEngine);
    }
    if (patterns.IsForLauncher(text)) return {AddressAction::Launch, text};
    return Search(text, searchEngine);
}

}  // namespace brivel
