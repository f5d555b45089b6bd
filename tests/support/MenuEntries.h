#pragma once
// The context menu's shown entries as one line of short names ("OpenLink | Cut Copy Paste"),
// separators that are shown as "|", so a test reads the whole menu at once.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/ui/flyouts/MenuFlyoutItem.h"
#include "webview/WebViewMenu.h"

namespace brivel::testing {

inline std::string MenuEntries(const webview::WebViewMenu::WebViewContextFlyout& flyout) {
    namespace ui = platform::ui;
    const std::vector<std::pair<std::shared_ptr<ui::MenuFlyoutItemBase>, const char*>> names = {
        {flyout.OpenLinkNewTabButton, "OpenLink"}, {flyout.CutButton, "Cut"},
        {flyout.CopyButton, "Copy"},               {flyout.PasteButton, "Paste"},
        {flyout.PastenGoButton, "PasteGo"},        {flyout.SelectAllButton, "SelectAll"},
        {flyout.SearchButton, "Search"}};
    std::string shown;
    for (const auto& entry : flyout.Items()) {
        std::string name = "?";
        if (auto* separator = dynamic_cast<ui::MenuFlyoutSeparator*>(entry.get())) {
            if (separator->Visibility() == ui::Visibility::Collapsed) continue;
            name = "|";
        }
        for (const auto& [item, itemName] : names)
            if (item == entry) name = itemName;
        shown += (shown.empty() ? "" : " ") + name;
    }
    return shown;
}

}  // namespace brivel::testing
