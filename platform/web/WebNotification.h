#pragma once
// Pages' web notifications, shown through the desktop notification service that the program's
// own toasts use. A click on one brings its page into view.
#include <functional>
#include <memory>
#include <string>

#include "platform/core/Uri.h"
#include "platform/web/WebView.h"

namespace platform::web {

struct WebNotification {
    core::Uri Origin;
    std::string Title;
    std::string Body;
    // A later notification of the same origin and tag replaces one still shown; none when empty.
    std::string Tag;
};

// Shows a notification of the page `view` shows, as a toast of the program. A click on it
// selects, in every selector above the view (the tab strip), the item that holds it, then runs
// `clicked` (the page's own handler), both on the view's thread; without a view (its page is no
// longer shown) only `clicked` runs, on the system's thread. Shows nothing without a toast
// backend.
void ShowWebNotification(const std::shared_ptr<WebView>& view, const WebNotification& notification,
                         std::function<void()> clicked = {});

}  // namespace platform::web
