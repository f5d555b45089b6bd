#pragma once
// Shows an element tree with widgets: every element is mirrored by a widget that follows its
// properties as they change and sends input back to the element.
#include <functional>
#include <memory>

#include "platform/ui/UIElement.h"

class QWidget;

namespace platform::web {
class WebView;
}
namespace platform::ui {
class ContentDialogBackend;
}

namespace platform::qt {

class Presenter {
public:
    // The widget that shows `root` and everything below it, owned by `parent`. Called on the
    // GUI thread, which is every view's UI thread.
    static QWidget* Present(const ui::ElementPtr& root, QWidget* parent);

    // Gives the widget of a web view's page (null: the presenter shows a blank placeholder).
    // The presenter puts that widget into its tree but never deletes it: when the view leaves
    // the tree the widget is handed back without a parent.
    using WebViewWidgetProvider = std::function<QWidget*(web::WebView&)>;
    static void SetWebViewWidgetProvider(WebViewWidgetProvider provider);

    // Keeps an element's widget hidden whatever its visibility (the caption row a window draws
    // for itself, where the window manager already shows the title). Call on the GUI thread.
    static void SetSuppressed(const ui::ElementPtr& element, bool suppressed);

    // Shows content dialogs as window-modal dialogs (for ui::InstallContentDialogBackend).
    static std::shared_ptr<ui::ContentDialogBackend> MakeContentDialogBackend();
};

}  // namespace platform::qt
