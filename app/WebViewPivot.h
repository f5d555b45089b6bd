#pragma once
// The window's tab strip. Tabs are made and closed through it; each tab that AddTab made
// declares 16,000,000 bytes of memory pressure for as long as it is in the strip, however it
// leaves (CloseTab, CloseAllTabs, a change of Items, the strip's end), so the total stays exact.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "app/WebViewPivotItem.h"
#include "platform/ui/items/Pivot.h"
#include "platform/web/WebView.h"

namespace brivel {

class WebViewPivot : public platform::ui::Pivot {
public:
    static constexpr std::int64_t TabMemoryPressure = 16'000'000;

    // Follow SelectedItem, so that bindings to SelectedWebView and SelectedWebViewItem update.
    static const platform::ui::DependencyProperty& SelectedWebViewProperty();
    static const platform::ui::DependencyProperty& SelectedWebViewItemProperty();

    WebViewPivot();
    ~WebViewPivot() override;
    std::string_view TypeName() const override { return "WebViewPivot"; }

    // Appends a new tab on "about:blank", selects it and declares its memory pressure.
    std::shared_ptr<WebViewPivotItem> AddTab();
    // False, changing nothing, when the strip holds one tab or none or `tab` is not one of its
    // tabs; otherwise removes it (and its pressure) and returns true.
    bool CloseTab(const std::shared_ptr<WebViewPivotItem>& tab);
    bool CloseCurrentTab();
    // Removes every tab, the last one too, with the pressure of each; returns how many went.
    // The caller adds the tab that the window always keeps.
    std::size_t CloseAllTabs();

    // The first tab on "about:blank" that cannot go both back and forward, or null.
    std::shared_ptr<WebViewPivotItem> GetFreeItem() const;
    bool FindTab(const std::shared_ptr<WebViewPivotItem>& tab) const;
    // The tabs in tab order.
    std::vector<std::shared_ptr<WebViewPivotItem>> Tabs() const;

    // Null when nothing is selected.
    std::shared_ptr<WebViewPivotItem> SelectedWebViewItem() const;
    std::shared_ptr<platform::web::WebView> SelectedWebView() const;

protected:
    void OnItemsChanged(const platform::ui::VectorChangedEventArgs& args) override;
    void OnPropertyChanged(const platform::ui::DependencyProperty& property, const platform::ui::Value& oldValue,
                           const platform::ui::Value& newValue) override;

private:
    struct Held {
        const WebViewPivotItem* Tab = nullptr;
        std::weak_ptr<WebViewPivotItem> Weak;
        bool Accounted = false;
    };
    // Brings `held_` in step with Items and lets go of what the tabs that left declared.
    void FollowItems();
    void FollowSelection();

    // Every tab in Items, in order; only tabs in Items are here, so their addresses are unique.
    std::vector<Held> held_;
};

// Lets markup name WebViewPivot and bindings read the tab model (Item's Title, FullTitle,
// Favicon and PivotItem; a tab's ListViewItem; the strip's SelectedWebView and
// SelectedWebViewItem). Calling it again does nothing.
void RegisterTabModelTypes();

}  // namespace brivel
