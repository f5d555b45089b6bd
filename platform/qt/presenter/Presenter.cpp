/*
 * Builds the widgets for an element tree and finds the widget or window that belongs to an
 * element. Present first starts the services shared by the whole program (icon themes, theme,
 * flyouts, unfocused keys) and then hands the root to BuildView. Lookups go through
 * ElementView::All(), the table of live views. The suppressed set and the web view provider are
 * plain statics with no lock, so calls belong on the GUI thread.
 */
#include "platform/qt/presenter/Presenter.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QWidget>

#include "platform/qt/presenter/ElementView.h"
#include "platform/qt/presenter/GlyphIcons.h"
#include "platform/qt/presenter/PresenterStyle.h"
#include "platform/qt/presenter/PresenterSupport.h"
#include "platform/qt/presenter/ViewKinds.h"
#include "platform/web/WebView.h"

namespace platform::qt {

using namespace presenter;

namespace {

// Handed out by reference, so that the setter replaces the same object the lookup reads; it is
// empty until a provider is set.
Presenter::WebViewWidgetProvider& Provider() {
    static Presenter::WebViewWidgetProvider provider;
    return provider;
}

// A key pressed while no widget has focus goes to the window itself: the presented tree still
// gets it, so that its accelerators work before anything was focused.
void WatchUnfocusedKeys() {
    // Present comes here on each call: while the watcher lives no second one is added, which would
    // raise a key twice. Once it is deleted the pointer reads null and a later call can install
    // another.
    static QPointer<EventWatcher> watcher;
    if (watcher || !qApp) return;
    watcher = new EventWatcher(qApp, [](QObject* target, QEvent* event) {
        if (event->type() != QEvent::KeyPress || QApplication::focusWidget()) return false;
        auto* window = qobject_cast<QWidget*>(target);
        if (!window || !window->isWindow()) return false;
        auto* key = static_cast<QKeyEvent*>(event);
        const ui::VirtualKey virtualKey = KeyOf(*key);
        if (virtualKey == ui::VirtualKey::None) return false;
        // The first visible root in that window gets the key, and its answer decides whether the
        // event ends here. The element is held by its own pointer and the loop is left at once,
        // since a key handler may change the very views being walked.
        for (const auto& [widget, view] : ElementView::All()) {
            if (!view->IsRoot() || widget->window() != window || !widget->isVisible()) continue;
            const ui::ElementPtr element = view->Element();
            return element->RaiseKeyDown(virtualKey, ModifiersOf(key->modifiers()));
        }
        return false;
    });
    qApp->installEventFilter(watcher);
}

}  // namespace

// Elements are known here by address alone; an entry does not keep its element alive.
std::unordered_set<const ui::UIElement*>& presenter::SuppressedElements() {
    static std::unordered_set<const ui::UIElement*> elements;
    return elements;
}

QWidget* presenter::WebViewWidgetFor(web::WebView& view) { return Provider() ? Provider()(view) : nullptr; }

// An element whose view exists but is hidden counts as not found; PlaceFlyout then falls back to a
// window.
QWidget* presenter::WidgetOf(const ui::ElementPtr& element) {
    if (!element) return nullptr;
    for (const auto& [widget, view] : ElementView::All())
        if (view->Element() == element && widget->isVisible()) return const_cast<QWidget*>(widget);
    return nullptr;
}

QWidget* presenter::AnyWindow() {
    if (QWidget* active = QApplication::activeWindow()) return active;
    for (const auto& [widget, view] : ElementView::All())
        if (widget->isVisible()) return widget->window();
    return nullptr;
}

QWidget* Presenter::Present(const ui::ElementPtr& root, QWidget* parent) {
    UseIconThemes();
    FollowApplicationTheme();
    WatchFlyouts();
    WatchUnfocusedKeys();
    // Without a root the caller still gets an empty widget, so it can be put into a layout without
    // a test.
    if (!root) return new QWidget(parent);
    QWidget* widget = BuildView(root, nullptr, parent);
    // A child hidden explicitly stays hidden when its parent is shown, so a collapsed root does
    // not flash up with the window.
    if (root->Visibility() != ui::Visibility::Visible) widget->hide();
    return widget;
}

void Presenter::SetSuppressed(const ui::ElementPtr& element, bool suppressed) {
    if (!element) return;
    auto& set = SuppressedElements();
    if (suppressed) set.insert(element.get());
    else set.erase(element.get());
    for (const auto& [widget, view] : ElementView::All())
        if (view->Element() == element) view->ApplyVisibility();
}

void Presenter::SetWebViewWidgetProvider(WebViewWidgetProvider provider) { Provider() = std::move(provider); }

std::shared_ptr<ui::ContentDialogBackend> Presenter::MakeContentDialogBackend() { return MakeDialogBackend(); }

}  // namespace platform::qt
