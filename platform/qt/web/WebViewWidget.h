#pragma once
// The widget that shows a web view's page, made by the desktop web engine with the view.
namespace platform::web {
class WebView;
}
class QWidget;

namespace platform::qt {

// Null when the view has no desktop engine (made before the engine was installed).
QWidget* WebViewWidget(web::WebView& view);

}  // namespace platform::qt
