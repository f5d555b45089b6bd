#include "app/Item.h"

#include <optional>
#include <utility>

#include "app/WebViewPivotItem.h"
#include "platform/core/Text.h"
#include "platform/core/Uri.h"
#include "platform/web/WebView.h"
#include "webview/WebViewCore.h"

namespace brivel {

namespace core = platform::core;
namespace ui = platform::ui;

namespace {

// Built-in pages as the web view reports them, and the icon that goes with them.
const std::string& BuiltInPagesFolder() {
    static const std::string folder = platform::web::ToIdentityForm(core::Uri("ms-appx-web:///PagesHTML")).AbsoluteUri();
    return folder;
}

const core::Uri& BuiltInIcon() {
    static const core::Uri icon = platform::web::ToIdentityForm(core::Uri("ms-appx-web:///PagesHTML/Assets/favicon.ico"));
    return icon;
}

std::optional<core::Uri> IconFor(const core::Uri& page) {
    const std::string& text = page.AbsoluteUri();
    if (core::StartsWith(text, "http://") || core::StartsWith(text, "https://")) {
        // The page's own scheme: an https page must not fetch its icon in the clear.
        if (page.Host().empty()) return std::nullopt;
        return core::Uri::TryCreate(page.SchemeName() + "://" + page.Host() + "/favicon.ico");
    }
    if (core::StartsWith(text, BuiltInPagesFolder())) return BuiltInIcon();
    return std::nullopt;
}

}  // namespace

Item::Item() = default;

std::string Item::Title() const {
    if (core::Utf16Length(_title) < ListTitleLength) return _title;
    return core::Format("{0}...", {core::Utf16Prefix(_title, ListTitleLength)});
}

void Item::Title(std::string value) {
    _title = std::move(value);
    OnPropertyChanged("Title");
}

std::shared_ptr<ui::Image> Item::Favicon() const {
    auto image = ui::Make<ui::Image>();
    auto bitmap = ui::Make<ui::BitmapImage>();
    std::optional<core::Uri> page;
    if (const auto tab = PivotItem())
        if (const auto& core = tab->WebViewCore())
            if (const auto& view = core->WebView()) page = view->Source();
    if (page) bitmap->UriSource(IconFor(*page));
    image->Source(bitmap);
    return image;
}

void Item::OnPropertyChanged(std::string propertyName) { RaisePropertyChanged(std::move(propertyName)); }

}  // namespace brivel
