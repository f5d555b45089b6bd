#pragma once
// Synthesised input, as if the user had typed it. Only a program the system grants input
// injection gets an injector.
#include <cstdint>
#include <memory>
#include <vector>

namespace platform::ui {

enum class InjectedInputKeyOptions : std::uint32_t { None = 0, ExtendedKey = 1, KeyUp = 2, Unicode = 4, ScanCode = 8 };

struct InjectedInputKeyboardInfo {
    std::uint16_t VirtualKey = 0;
    std::uint16_t ScanCode = 0;
    // None: a key press without its release.
    InjectedInputKeyOptions KeyOptions = InjectedInputKeyOptions::None;
    friend constexpr bool operator==(const InjectedInputKeyboardInfo&, const InjectedInputKeyboardInfo&) = default;
};

class InputInjectionBackend {
public:
    virtual ~InputInjectionBackend() = default;
    virtual bool IsInjectionAllowed() = 0;
    virtual void InjectKeyboardInput(const std::vector<InjectedInputKeyboardInfo>& input) = 0;
};

void InstallInputInjectionBackend(std::shared_ptr<InputInjectionBackend> backend) noexcept;
void UninstallInputInjectionBackend(const std::shared_ptr<InputInjectionBackend>& expected) noexcept;

class InputInjector {
public:
    // Null unless the system grants this program input injection (never without a backend).
    static std::shared_ptr<InputInjector> TryCreate();

    void InjectKeyboardInput(const std::vector<InjectedInputKeyboardInfo>& input) const;

    explicit InputInjector(std::shared_ptr<InputInjectionBackend> backend) : backend_(std::move(backend)) {}

private:
    std::shared_ptr<InputInjectionBackend> backend_;
};

}  // namespace platform::ui
