#pragma once
// A modal message with up to a few command buttons; the answer is the command the user chose.
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/Async.h"

namespace platform::ui {

class UICommand;

// Runs when the user chose the command, on the thread that showed the dialog, before the
// dialog's operation completes.
using UICommandInvokedHandler = std::function<void(const std::shared_ptr<UICommand>& command)>;

class UICommand {
public:
    explicit UICommand(std::string label = {}, std::optional<std::int32_t> id = std::nullopt)
        : label_(std::move(label)), id_(id) {}
    UICommand(std::string label, UICommandInvokedHandler invoked, std::optional<std::int32_t> id = std::nullopt)
        : label_(std::move(label)), invoked_(std::move(invoked)), id_(id) {}

    const std::string& Label() const noexcept { return label_; }
    void Label(std::string value) { label_ = std::move(value); }
    // What the program tells the commands apart by.
    const std::optional<std::int32_t>& Id() const noexcept { return id_; }
    void Id(std::optional<std::int32_t> value) { id_ = value; }
    // Empty for a command without a handler.
    const UICommandInvokedHandler& Invoked() const noexcept { return invoked_; }
    void Invoked(UICommandInvokedHandler handler) { invoked_ = std::move(handler); }

private:
    std::string label_;
    UICommandInvokedHandler invoked_;
    std::optional<std::int32_t> id_;
};

// What a backend shows. The commands are never empty: a dialog without commands of its own gets
// the platform's close button.
struct MessageDialogRequest {
    std::string Title;
    std::string Content;
    std::vector<std::shared_ptr<UICommand>> Commands;
    std::uint32_t DefaultCommandIndex = 0;
    std::uint32_t CancelCommandIndex = std::numeric_limits<std::uint32_t>::max();
};

class MessageDialogBackend {
public:
    virtual ~MessageDialogBackend() = default;
    // Completes with the chosen command once the user closes the dialog; with null when the
    // dialog is dismissed and has no cancel command.
    virtual core::IAsyncOperation<std::shared_ptr<UICommand>> Show(MessageDialogRequest request) = 0;
};

void InstallMessageDialogBackend(std::shared_ptr<MessageDialogBackend> backend) noexcept;
void UninstallMessageDialogBackend(const std::shared_ptr<MessageDialogBackend>& expected) noexcept;

class MessageDialog {
public:
    // The label of the button the platform shows on a dialog without commands.
    static constexpr const char* CloseLabel = "Close";
    static constexpr std::uint32_t NoCommand = std::numeric_limits<std::uint32_t>::max();

    explicit MessageDialog(std::string content, std::string title = {})
        : content_(std::move(content)), title_(std::move(title)) {}

    const std::string& Title() const noexcept { return title_; }
    void Title(std::string value) { title_ = std::move(value); }
    const std::string& Content() const noexcept { return content_; }
    void Content(std::string value) { content_ = std::move(value); }

    std::vector<std::shared_ptr<UICommand>>& Commands() noexcept { return commands_; }
    const std::vector<std::shared_ptr<UICommand>>& Commands() const noexcept { return commands_; }

    // The command that Enter chooses.
    std::uint32_t DefaultCommandIndex() const noexcept { return defaultCommandIndex_; }
    void DefaultCommandIndex(std::uint32_t value) noexcept { defaultCommandIndex_ = value; }
    // The command that Escape or closing the dialog chooses; NoCommand gives a null answer.
    std::uint32_t CancelCommandIndex() const noexcept { return cancelCommandIndex_; }
    void CancelCommandIndex(std::uint32_t value) noexcept { cancelCommandIndex_ = value; }

    // The dialog as it stands now is shown; later changes do not reach it. The chosen command's
    // Invoked handler runs before the operation completes (its failure is reported as unhandled
    // and the operation still completes with the command). Throws
    // HResultError(E_IllegalMethodCall) when no backend is installed, E_InvalidArg for a null command.
    core::IAsyncOperation<std::shared_ptr<UICommand>> ShowAsync() const;

private:
    std::string content_;
    std::string title_;
    std::vector<std::shared_ptr<UICommand>> commands_;
    std::uint32_t defaultCommandIndex_ = 0;
    std::uint32_t cancelCommandIndex_ = NoCommand;
};

}  // namespace platform::ui
