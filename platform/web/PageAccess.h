#pragma once
// What pages may reach of the program's own schemes. Package content ("ms-appx-web:") holds the
// built-in pages. Of the application data ("ms-appdata:") only the files the user opened are
// ever served, and only to the program's own navigations: settings, bookmarks and whatever else
// the program keeps for itself never are. Every web engine serves and navigates by these rules.
#include <optional>
#include <string_view>

#include "platform/core/Uri.h"

namespace platform::web {

inline constexpr std::string_view PackageScheme = "ms-appx-web";
inline constexpr std::string_view DataScheme = "ms-appdata";
// The files the user opens are copied into this folder of the temporary folder and shown from
// "ms-appdata:///temp/LocalFiles/NAME".
inline constexpr std::string_view OpenedFilesFolder = "LocalFiles";

bool IsProgramScheme(std::string_view scheme) noexcept;

// Who asks for an address.
enum class Requester {
    Program,      // a navigation the program issues (never a page's own)
    BuiltInPage,  // a page of the package's content
    OtherPage,    // anything else: a web page, an opened file, an opaque or unknown origin
};

// The requester a document (or origin) at `address` is; none is the program.
Requester RequesterOf(const std::optional<core::Uri>& address) noexcept;

// Whether `address` may be served to `requester`. Addresses outside the program's schemes are
// not this rule's business (true). Package content goes to the program and the built-in pages;
// an opened file to the program alone; no other application data to anyone.
bool MayServe(const core::Uri& address, Requester requester);

// Whether a document may itself take a frame or a new window to `target` (a link, a script, a
// form, a redirect). Only a built-in page may go to package content; no document may go to
// application data.
bool MayNavigate(Requester document, const core::Uri& target);

}  // namespace platform::web
