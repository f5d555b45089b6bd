#include "platform/ui/services/InputInjector.h"

#include "platform/core/BackendSlot.h"

namespace platform::ui {

namespace {
constinit core::BackendSlot<InputInjectionBackend> installed;
}

void InstallInputInjectionBackend(std::shared_ptr<InputInjectionBackend> backend) noexcept {
    installed.Install(std::move(backend));
}

void UninstallInputInjectionBackend(const std::shared_ptr<InputInjectionBackend>& expected) noexcept {
    installed.Uninstall(expected);
}

std::shared_ptr<InputInjector> InputInjector::TryCreate() {
    auto backend = installed.Get();
    if (!backend || !backend->IsInjectionAllowed()) return nullptr;
    return std::make_shared<InputInjector>(std::move(backend));
}

void InputInjector::InjectKeyboardInput(const std::vector<InjectedInputKeyboardInfo>& input) const {
    if (!input.empty()) backend_->InjectKeyboardInput(input);
}

}  // namespace platform::ui
