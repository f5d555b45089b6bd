#pragma once
// The addresses of the built-in pages, for the whole program. They come in two forms: the
// host-less form ("ms-appx-web:///PagesHTML/…") that the program opens, and the identity form
// ("ms-appx-web://<package identity>/PagesHTML/…") that a web view reports. Error pages carry
// the failed address after "#".
#include <optional>
#include <string>
#include <string_view>

namespace webview::BuiltInPages {

inline constexpr std::string_view StartPage = "ms-appx-web:///PagesHTML/Home.html";
inline constexpr std::string_view NotFoundPage = "ms-appx-web:///PagesHTML/NotFound.html#";
inline constexpr std::string_view NoInternetPage = "ms-appx-web:///PagesHTML/NoInternet.html#";
inline constexpr std::string_view PagesFolder = "ms-appx-web:///PagesHTML";
inline constexpr std::string_view SiteIcon = "ms-appx-web:///PagesHTML/Assets/favicon.ico";
inline constexpr std::string_view ExtensionUIScript = "ms-appx:///ClassesJS/ExtensionUI.js";
inline constexpr std::string_view ContextMenuScript = "ms-appx:///ClassesJS/ContextMenu.js";

// A host-less built-in address in the identity form, as text.
std::string IdentityForm(std::string_view hostless);
const std::string& IdentityStartPage();
// The beginning every built-in page has in the identity form.
const std::string& IdentityPagesFolder();

// The start page in either form.
bool IsStartPage(std::string_view address);
// An error page in the identity form (with or without a failed address).
bool IsIdentityErrorPage(std::string_view address);
// The failed address an identity-form error page shows: the text between its first and second
// "#"; none for any other page and for an error page with nothing there.
std::optional<std::string> FailedAddressOf(std::string_view address);

}  // namespace webview::BuiltInPages
