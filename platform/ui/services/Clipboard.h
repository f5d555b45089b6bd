#pragma once
// The system clipboard. Writing copies the package as it stands; reading gives a snapshot.
#include <memory>
#include <optional>

#include "platform/core/Event.h"
#include "platform/ui/services/DataPackage.h"

namespace platform::ui {

class ClipboardBackend {
public:
    virtual ~ClipboardBackend() = default;
    // No content empties the clipboard.
    virtual void SetContent(std::optional<DataPackageView> content) = 0;
    virtual DataPackageView GetContent() = 0;
    // The content stays on the clipboard after the program ends.
    virtual void Flush() = 0;
};

void InstallClipboardBackend(std::shared_ptr<ClipboardBackend> backend) noexcept;
void UninstallClipboardBackend(const std::shared_ptr<ClipboardBackend>& expected) noexcept;

class Clipboard {
public:
    Clipboard() = delete;

    // Every member throws HResultError(E_IllegalMethodCall) when no backend is installed.
    // A null package empties the clipboard.
    static void SetContent(const std::shared_ptr<const DataPackage>& content);
    static DataPackageView GetContent();
    static void Flush();
    static void Clear();

    // Raised by the backend, on a thread other than a UI thread, when anyone changes the clipboard.
    static constinit inline core::Event<> ContentChanged;
};

}  // namespace platform::ui
