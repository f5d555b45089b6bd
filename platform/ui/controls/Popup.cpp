/*
 * Implements the popup's properties and a process-wide table of open popups, grouped by
 * dispatcher. Setting IsOpen leads through OnPropertyChanged to Track, which updates the table and
 * raises OpenPopupsChanged; only then does the popup raise its own Opened or Closed. Readers take
 * a snapshot of strong pointers under the table's mutex and work on it after unlocking. Events are
 * raised outside the lock too, because handlers may come back into the table.
 */
#include "platform/ui/controls/Popup.h"

#include <algorithm>
#include <map>
#include <mutex>

#include "platform/ui/controls/ElementValue.h"

namespace platform::ui {

namespace {
// The raw pointer is for identity only: in the destructor the weak pointer can no longer be
// locked, yet the entry must still be found. Access to the popup goes through the weak pointer.
struct Entry {
    const Popup* raw;
    std::weak_ptr<DependencyObject> popup;
};
struct OpenTable {
    std::mutex mutex;
    std::map<const core::CoreDispatcher*, std::vector<Entry>> byView;
};
OpenTable& Table() {
    // Allocated once and never deleted, so a popup destroyed during static destruction still finds
    // a live table and mutex.
    static OpenTable* table = new OpenTable();
    return *table;
}

std::vector<std::shared_ptr<Popup>> Snapshot(const core::CoreDispatcher* view) {
    auto& table = Table();
    std::lock_guard lock(table.mutex);
    std::vector<std::shared_ptr<Popup>> open;
    const auto found = table.byView.find(view);
    if (found == table.byView.end()) return open;
    for (const auto& entry : found->second)
        if (auto popup = entry.popup.lock()) open.push_back(std::static_pointer_cast<Popup>(popup));
    return open;
}
}  // namespace

const DependencyProperty& Popup::ChildProperty() {
    static const auto& p = DependencyProperty::Register("Child", "Popup", ElementPtr());
    return p;
}
const DependencyProperty& Popup::IsOpenProperty() {
    static const auto& p = DependencyProperty::Register("IsOpen", "Popup", false);
    return p;
}
const DependencyProperty& Popup::IsLightDismissEnabledProperty() {
    static const auto& p = DependencyProperty::Register("IsLightDismissEnabled", "Popup", false);
    return p;
}
const DependencyProperty& Popup::HorizontalOffsetProperty() {
    static const auto& p = DependencyProperty::Register("HorizontalOffset", "Popup", 0.0);
    return p;
}
const DependencyProperty& Popup::VerticalOffsetProperty() {
    static const auto& p = DependencyProperty::Register("VerticalOffset", "Popup", 0.0);
    return p;
}

Popup::~Popup() {
    auto& table = Table();
    std::lock_guard lock(table.mutex);
    const auto found = table.byView.find(Dispatcher().get());
    // The view has no list if no popup of it was ever tracked; find is used so that none is
    // created here.
    if (found == table.byView.end()) return;
    std::erase_if(found->second, [this](const Entry& entry) { return entry.raw == this; });
}

void Popup::Child(ElementPtr child) {
    // Checked before SetValue so that a refused child leaves the property and the old child in
    // place.
    detail::CheckCanAdopt(*this, child);
    SetValue(ChildProperty(), std::move(child));
}

std::vector<ElementPtr> Popup::VisualChildren() const {
    if (auto child = Child()) return {std::move(child)};
    return {};
}

void Popup::OnPropertyChanged(const DependencyProperty& property, const Value& oldValue, const Value& newValue) {
    FrameworkElement::OnPropertyChanged(property, oldValue, newValue);
    if (&property == &ChildProperty()) {
        // The old child is released before the new one is adopted; either may be null, in which
        // case its step is skipped.
        if (auto old = detail::AsElement(oldValue)) Release(old);
        if (auto child = detail::AsElement(newValue)) Adopt(child);
    } else if (&property == &IsOpenProperty()) {
        const bool open = IsOpen();
        // Comes before the events below, so an Opened handler already finds this popup in
        // GetOpenPopups and a Closed handler no longer does.
        PopupRoot::Track(*this, open);
        auto args = detail::RoutedArgsFrom<RoutedEventArgs>(*this);
        if (open)
            Opened.RaiseGuarded("Popup.Opened", *this, args);
        else
            Closed.RaiseGuarded("Popup.Closed", *this, args);
    }
}

void PopupRoot::Track(Popup& popup, bool open) {
    {
        auto& table = Table();
        std::lock_guard lock(table.mutex);
        auto& entries = table.byView[popup.Dispatcher().get()];
        // Drops any earlier entry for this popup, so it is listed at most once and reopening moves
        // it to the end. Expired entries of the view are swept out on the way.
        std::erase_if(entries, [&popup](const Entry& entry) { return entry.raw == &popup || entry.popup.expired(); });
        if (open) entries.push_back({&popup, popup.weak_from_this()});
    }
    // Outside the braces on purpose: std::mutex is not recursive, and a handler that calls
    // GetOpenPopups would lock it again.
    OpenPopupsChanged().RaiseGuarded("PopupRoot.OpenPopupsChanged", popup.Dispatcher());
}

std::vector<std::shared_ptr<Popup>> PopupRoot::GetOpenPopups(const std::shared_ptr<core::CoreDispatcher>& view) {
    return Snapshot(view.get());
}

std::size_t PopupRoot::LightDismiss(const std::shared_ptr<core::CoreDispatcher>& view) {
    // Closing a popup changes the table through Track, so the loop walks a copy. Popups opened by
    // handlers meanwhile are not in it and stay open.
    auto open = Snapshot(view.get());
    std::size_t closed = 0;
    for (auto it = open.rbegin(); it != open.rend(); ++it) {
        // IsOpen is asked again because a handler for an earlier closing may have closed this one.
        // With A, B and C open and only B not light-dismiss, C closes, then A, and the result is
        // 2.
        if (!(*it)->IsLightDismissEnabled() || !(*it)->IsOpen()) continue;
        (*it)->IsOpen(false);
        ++closed;
    }
    return closed;
}

core::Event<const std::shared_ptr<core::CoreDispatcher>&>& PopupRoot::OpenPopupsChanged() {
    static auto* changed = new core::Event<const std::shared_ptr<core::CoreDispatcher>&>();
    return *changed;
}

}  // namespace platform::ui
