/*
 * Decides by scheme, host and path whether a requester may be served an address or navigate to it.
 * RequesterOf sorts the asking document into a kind, which MayServe and MayNavigate weigh against
 * the target. MayNavigate also asks MayServe, so a package address refused there cannot be
 * navigated to either.
 */
#include "platform/web/PageAccess.h"

#include <string>

#include "platform/core/PackageIdentity.h"
#include "platform/core/Text.h"

namespace platform::web {

namespace {

// The program's addresses have no host or the package's identity as host (Qt's form of them).
bool IsOwnHost(const core::Uri& address) {
    return address.Host().empty() || core::EqualsIgnoreCase(address.Host(), app::PackageIdentityName);
}

// "/temp/LocalFiles/NAME": one name, no folder below.
bool IsOpenedFile(const core::Uri& address) {
    const std::string prefix = "/temp/" + std::string(OpenedFilesFolder) + "/";
    const std::string& path = address.Path();
    if (!path.starts_with(prefix) || path.size() == prefix.size()) return false;
    // The search starts behind the prefix: "/temp/LocalFiles/a.html" passes, while
    // "/temp/LocalFiles/sub/a.html" has a further slash and fails.
    return path.find('/', prefix.size()) == std::string::npos;
}

}  // namespace

bool IsProgramScheme(std::string_view scheme) noexcept { return scheme == PackageScheme || scheme == DataScheme; }

Requester RequesterOf(const std::optional<core::Uri>& address) noexcept {
    if (!address) return Requester::Program;
    // A document at an "ms-appdata" address falls through to OtherPage, so an opened file gets no
    // package content.
    if (address->SchemeName() == PackageScheme && IsOwnHost(*address)) return Requester::BuiltInPage;
    return Requester::OtherPage;
}

bool MayServe(const core::Uri& address, Requester requester) {
    const std::string& scheme = address.SchemeName();
    if (!IsProgramScheme(scheme)) return true;
    if (!IsOwnHost(address) || !address.UserInfo().empty()) return false;
    if (scheme == PackageScheme) return requester != Requester::OtherPage;
    return requester == Requester::Program && IsOpenedFile(address);
}

bool MayNavigate(Requester document, const core::Uri& target) {
    const std::string& scheme = target.SchemeName();
    if (!IsProgramScheme(scheme)) return true;
    return scheme == PackageScheme && document == Requester::BuiltInPage && MayServe(target, document);
}

}  // namespace platform::web
