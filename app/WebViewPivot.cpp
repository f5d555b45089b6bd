/*
 * Keeps the tab strip's own record of its tabs, held_, in step with the base class's items and
 * selection. AddTab, CloseTab and CloseAllTabs change Items; the change notification leads to
 * FollowItems, which rebuilds the record, logs arrivals and departures and releases memory
 * pressure. A change of the selected item leads to FollowSelection, which copies it into the two
 * bindable properties. Pressure is added in AddTab alone, and the Accounted flag carries that fact
 * to the release.
 */
#include "app/WebViewPivot.h"

#include <algorithm>
#include <mutex>
#include <utility>

#include "app/Item.h"
#include "platform/core/EventLog.h"
#include "platform/core/MemoryManager.h"
#include "platform/ui/items/BindableProperties.h"
#include "platform/ui/items/ValueBox.h"
#include "platform/ui/markup/TypeRegistry.h"
#include "webview/WebViewCore.h"

namespace brivel {

namespace ui = platform::ui;
using platform::core::MemoryManager;

const ui::DependencyProperty& WebViewPivot::SelectedWebViewProperty() {
    // Registration happens once, at the first call; later calls return the same object.
    static const auto& p =
        ui::DependencyProperty::Register("SelectedWebView", "WebViewPivot", std::shared_ptr<platform::web::WebView>());
    return p;
}

const ui::DependencyProperty& WebViewPivot::SelectedWebViewItemProperty() {
    static const auto& p =
        ui::DependencyProperty::Register("SelectedWebViewItem", "WebViewPivot", std::shared_ptr<WebViewPivotItem>());
    return p;
}

WebViewPivot::WebViewPivot() = default;

WebViewPivot::~WebViewPivot() {
    // The tabs end with the strip, and what they declared with them.
    const auto accounted = std::count_if(held_.begin(), held_.end(), [](const Held& held) { return held.Accounted; });
    if (accounted == 0) return;
    MemoryManager::GiveMemoryBack();
    // Entries without the flag never added pressure and so are not subtracted; three flagged ones
    // give back 48,000,000 bytes.
    MemoryManager::RemoveMemoryPressure(accounted * TabMemoryPressure);
}

std::shared_ptr<WebViewPivotItem> WebViewPivot::AddTab() {
    auto tab = WebViewPivotItem::Create(std::make_shared<Item>(), webview::WebViewCore::Create());
    Items().Append(tab);
    SelectedItem(tab);
    MemoryManager::GiveMemoryBack();
    MemoryManager::AddMemoryPressure(TabMemoryPressure);
    // Append must already have run FollowItems, which put the new tab in held_ unflagged; marked
    // here, it has its pressure removed when it leaves.
    for (auto& held : held_)
        if (held.Tab == tab.get()) held.Accounted = true;
    return tab;
}

bool WebViewPivot::CloseTab(const std::shared_ptr<WebViewPivotItem>& tab) {
    if (Items().Size() <= 1 || !FindTab(tab)) return false;
    // FollowItems gives memory back and removes the tab's pressure.
    Items().Remove(tab);
    return true;
}

// With nothing selected this passes null, which FindTab refuses, so the result is false.
bool WebViewPivot::CloseCurrentTab() { return CloseTab(SelectedWebViewItem()); }

std::size_t WebViewPivot::CloseAllTabs() {
    const std::size_t count = Items().Size();
    if (count != 0) Items().Clear();
    return count;
}

std::shared_ptr<WebViewPivotItem> WebViewPivot::GetFreeItem() const {
    for (const auto& tab : Tabs()) {
        const auto& view = tab->WebViewCore()->WebView();
        if (!view) continue;
        // A blank page with history in just one direction, or none, still counts as free.
        if (view->CanGoBack() && view->CanGoForward()) continue;
        const auto source = view->Source();
        if (source && source->AbsoluteUri() == "about:blank") return tab;
    }
    return nullptr;
}

bool WebViewPivot::FindTab(const std::shared_ptr<WebViewPivotItem>& tab) const {
    if (!tab) return false;
    // Compares addresses only, against held_ rather than Items, so the answer is as fresh as the
    // last FollowItems.
    return std::any_of(held_.begin(), held_.end(), [&](const Held& held) { return held.Tab == tab.get(); });
}

std::vector<std::shared_ptr<WebViewPivotItem>> WebViewPivot::Tabs() const {
    std::vector<std::shared_ptr<WebViewPivotItem>> tabs;
    tabs.reserve(Items().Size());
    // Items that are not tabs are left out, so a position here can differ from the one in Items.
    for (const auto& item : Items())
        if (auto tab = ui::UnboxValue<std::shared_ptr<WebViewPivotItem>>(item)) tabs.push_back(std::move(tab));
    return tabs;
}

std::shared_ptr<WebViewPivotItem> WebViewPivot::SelectedWebViewItem() const {
    return ui::UnboxValue<std::shared_ptr<WebViewPivotItem>>(SelectedItem());
}

std::shared_ptr<platform::web::WebView> WebViewPivot::SelectedWebView() const {
    const auto tab = SelectedWebViewItem();
    return tab ? tab->WebViewCore()->WebView() : nullptr;
}

void WebViewPivot::OnItemsChanged(const ui::VectorChangedEventArgs& args) {
    Pivot::OnItemsChanged(args);
    FollowItems();
}

void WebViewPivot::OnPropertyChanged(const ui::DependencyProperty& property, const ui::Value& oldValue,
                                     const ui::Value& newValue) {
    Pivot::OnPropertyChanged(property, oldValue, newValue);
    // The property is recognised by its address, not its name.
    if (&property == &SelectedItemProperty()) FollowSelection();
}

// Compares held_ with Items to work out what came and what left, so it needs no details of the
// change and copes with several at once.
void WebViewPivot::FollowItems() {
    using platform::core::EventLog;
    std::vector<Held> next;
    std::vector<std::int64_t> added;  // positions in `next`
    next.reserve(Items().Size());
    for (const auto& item : Items()) {
        auto tab = ui::UnboxValue<std::shared_ptr<WebViewPivotItem>>(item);
        if (!tab) continue;
        const auto before = std::find_if(held_.begin(), held_.end(), [&](const Held& h) { return h.Tab == tab.get(); });
        const bool accounted = before != held_.end() && before->Accounted;
        // Clearing Tab marks an old entry as matched; those still non-null after this loop have
        // left the strip.
        if (before != held_.end())
            before->Tab = nullptr;  // still here
        else
            added.push_back(static_cast<std::int64_t>(next.size()));
        // The flag moves with a tab that stays; one that is new starts unflagged until AddTab
        // marks it.
        next.push_back({tab.get(), tab, accounted});
    }
    // Every way a tab comes or goes passes here; the counts step as if one change came at a time.
    auto count = static_cast<std::int64_t>(held_.size());
    std::int64_t released = 0;
    for (const auto& gone : held_) {
        if (!gone.Tab) continue;
        // From three held tabs, two leaving and one arriving log counts 2, 1 and then 2.
        --count;
        if (EventLog::Enabled()) EventLog::Write("tab-closed", {{"count", count}});
        if (gone.Accounted) ++released;
        // A tab tagged with itself (as the window tags its tabs) would otherwise never end.
        if (const auto tab = gone.Weak.lock()) {
            // A tag that holds anything other than the tab itself is left alone.
            const auto self = ui::UnboxValue<std::shared_ptr<WebViewPivotItem>>(tab->Tag());
            if (self == tab) tab->ClearValue(ui::FrameworkElement::TagProperty());
        }
    }
    held_ = std::move(next);
    if (EventLog::Enabled())
        for (const auto index : added) EventLog::Write("tab-added", {{"count", ++count}, {"index", index}});
    if (released == 0) return;
    MemoryManager::GiveMemoryBack();
    MemoryManager::RemoveMemoryPressure(released * TabMemoryPressure);
}

void WebViewPivot::FollowSelection() {
    const auto tab = SelectedWebViewItem();
    // With no tab selected both properties become null, so bindings don't keep showing the
    // previous one.
    SetValue(SelectedWebViewItemProperty(), tab);
    SetValue(SelectedWebViewProperty(), tab ? tab->WebViewCore()->WebView() : nullptr);
}

void RegisterTabModelTypes() {
    static std::once_flag once;
    // Callers on other threads wait here until the first has finished registering.
    std::call_once(once, [] {
        using ui::markup::TypeRegistry;
        TypeRegistry::Register<WebViewPivot>("WebViewPivot", {.Base = "Pivot"});
        ui::BindableProperties<WebViewPivot>::Register("SelectedWebView", &WebViewPivot::SelectedWebView);
        ui::BindableProperties<WebViewPivot>::Register("SelectedWebViewItem", &WebViewPivot::SelectedWebViewItem);
        ui::BindableProperties<WebViewPivotItem>::Register("ListViewItem", &WebViewPivotItem::ListViewItem);
        ui::BindableProperties<Item>::Register("Title", &Item::Title, &Item::Title);
        ui::BindableProperties<Item>::Register("FullTitle", &Item::FullTitle);
        ui::BindableProperties<Item>::Register("Favicon", &Item::Favicon);
        ui::BindableProperties<Item>::Register("PivotItem", &Item::PivotItem);
    });
}

}  // namespace brivel
