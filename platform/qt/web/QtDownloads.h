#pragma once
// The engine's downloads. A download that the engine starts by itself (content it cannot show)
// keeps the engine's session (its cookies, a form's post): it is accepted into a private holding
// file and paused at once, and the program's own download of that address adopts it, resumes it
// and moves the file to its target at the end. A held download that nobody adopts is canceled and
// its file removed. Every download of the program runs in the engine.
#include <functional>
#include <memory>

#include "platform/core/Uri.h"

class QWebEngineDownloadRequest;
class QWebEnginePage;

namespace platform::qt::detail {

// Installs the download backend. `anyPage` gives a page of the engine's profile that can start a
// download of an address that no held download is for (null when there is none).
void InstallQtDownloads(std::function<QWebEnginePage*()> anyPage);

// Takes a download the engine asks for, of `uri`. The hold to report with the unviewable
// content; null when the download was the program's own request (adopted at once) or could not be
// held (then it is canceled).
std::shared_ptr<void> HoldDownload(QWebEngineDownloadRequest* download, const core::Uri& uri);

}  // namespace platform::qt::detail
