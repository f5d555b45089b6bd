#include "webview/BuiltInPages.h"

#include "platform/core/Uri.h"
#include "platform/web/WebView.h"

namespace webview::BuiltInPages {

std::string IdentityForm(std::string_view hostless) {
    // The trailing "#" of an error page's address is not kept by the address type.
    const bool hash = !hostless.empty() && hostless.back() == '#';
    if (hash) hostless.remove_suffix(1);
    return platform::web::ToIdentityForm(platform::core::Uri(hostless)).AbsoluteUri() + (hash ? "#" : "");
}

const std::string& IdentityStartPage() {
    static const std::string page = IdentityForm(StartPage);
    return page;
}

const std::string& IdentityPagesFolder() {
    static const std::string folder = IdentityForm(PagesFolder);
    return folder;
}

bool IsStartPage(std::string_view address) { return address == StartPage || address == IdentityStartPage(); }

bool IsIdentityErrorPage(std::string_view address) {
    static const std::string notFound = IdentityForm(NotFoundPage);
    static const std::string noInternet = IdentityForm(NoInternetPage);
    return address.starts_with(notFound) || address.starts_with(noInternet);
}

std::optional<std::string> FailedAddressOf(std::string_view address) {
    if (!IsIdentityErrorPage(address)) return std::nullopt;
    const auto first = address.find('#');
    const auto second = address.find('#', first + 1);
    auto failed = address.substr(first + 1, second == std::string_view::npos ? std::string_view::npos : second - first - 1);
    if (failed.empty()) return std::nullopt;
    return std::string(failed);
}

}  // namespace webview::BuiltInPages
