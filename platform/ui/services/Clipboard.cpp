#include "platform/ui/services/Clipboard.h"

#include "platform/core/BackendSlot.h"

namespace platform::ui {

namespace {
constinit core::BackendSlot<ClipboardBackend> installed;
}

void InstallClipboardBackend(std::shared_ptr<ClipboardBackend> backend) noexcept {
    installed.Install(std::move(backend));
}

void UninstallClipboardBackend(const std::shared_ptr<ClipboardBackend>& expected) noexcept {
    installed.Uninstall(expected);
}

void Clipboard::SetContent(const std::shared_ptr<const DataPackage>& content) {
    auto backend = installed.Require("Clipboard");
    backend->SetContent(content ? std::optional(content->GetView()) : std::nullopt);
}

DataPackageView Clipboard::GetContent() { return installed.Require("Clipboard")->GetContent(); }

void Clipboard::Flush() { installed.Require("Clipboard")->Flush(); }

void Clipboard::Clear() { installed.Require("Clipboard")->SetContent(std::nullopt); }

}  // namespace platform::ui
