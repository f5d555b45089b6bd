// Content a tab cannot show: offered as a download.
#include "app/DownloadManager.h"
#include "app/MainPage.h"

namespace brivel {

void MainPage::currentWebView_UnviewableContentIdentified(platform::web::WebView&,
                                                          platform::web::WebViewUnviewableContentIdentifiedEventArgs& e) {
    if (!e.Uri) return;
    // Made here, while the engine's hold on the content is current, so that its download adopts it.
    DownloadManager::Create(*e.Uri, e.SuggestedFileName)->ShowContentDialog();
}

}  // namespace brivel
