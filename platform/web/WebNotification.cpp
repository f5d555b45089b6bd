/*
 * Turns a page's notification into a toast and routes a click on it back to the page. The click
 * handler holds the view only weakly, so a toast left on screen doesn't keep a closed page alive.
 * While the view lives, both the selection and the page's handler are queued through
 * RunOnViewThread.
 */
#include "platform/web/WebNotification.h"

#include <utility>

#include "platform/core/Errors.h"
#include "platform/system/ToastContent.h"
#include "platform/system/ToastNotification.h"
#include "platform/system/XmlDocument.h"
#include "platform/ui/items/Selector.h"

namespace platform::web {

namespace {

// Every selector above the element selects the container that holds it.
void BringIntoView(const std::shared_ptr<ui::UIElement>& element) {
    auto child = element;
    // `child` trails `parent` by one step, so each selector is asked about the element directly
    // below it on the path, not about the view itself. A negative index leaves that selector's
    // choice alone.
    for (auto parent = child->Parent(); parent; child = parent, parent = parent->Parent()) {
        auto* selector = dynamic_cast<ui::Selector*>(parent.get());
        if (!selector) continue;
        const int index = selector->IndexFromContainer(child);
        if (index >= 0) selector->SelectedIndex(index);
    }
}

}  // namespace

void ShowWebNotification(const std::shared_ptr<WebView>& view, const WebNotification& notification,
                         std::function<void()> clicked) {
    system::ToastContent content;
    content.Visual.BindingGeneric.Children = {{notification.Title}, {notification.Body}};
    system::XmlDocument document;
    document.LoadXml(content.GetContent());
    system::ToastNotification toast(std::move(document));
    // The origin serves as the group, so equal tags from two origins stay apart.
    if (!notification.Tag.empty()) {
        toast.Tag(notification.Tag);
        toast.Group(notification.Origin.AbsoluteUri());
    }
    toast.Activated() += [weak = std::weak_ptr<WebView>(view), clicked = std::move(clicked)] {
        const auto shown = weak.lock();
        if (!shown) {
            if (clicked) clicked();
            return;
        }
        shown->RunOnViewThread([clicked](WebView& page) {
            BringIntoView(std::static_pointer_cast<ui::UIElement>(page.shared_from_this()));
            if (clicked) clicked();
        });
    };
    try {
        system::ToastNotificationManager::CreateToastNotifier().Show(toast);
    } catch (const core::HResultError& failure) {
        // This code means there is nothing to show toasts on; other failures reach the caller.
        if (failure.Code() != core::E_IllegalMethodCall) throw;
    }
}

}  // namespace platform::web
