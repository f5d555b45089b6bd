#pragma once
// The bridge that page script calls: each call becomes one raise of the matching event on a
// thread-pool work item, so the script never waits for the program's handlers.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/core/Event.h"
#include "platform/web/WebAllowedObject.h"

namespace Tessaline::WinRT {

using platform::core::EventToken;

using ReceivedDataHandler = std::function<void(const std::string& data)>;
using ShowContextMenuEventHandler = std::function<void(std::int32_t x, std::int32_t y)>;
using ShowSelectionMenuEventHandler = std::function<void(std::int32_t x, std::int32_t y)>;

// The class's default interface: three events and three script-callable methods.
class IMurrelHandlerClass {
public:
    virtual ~IMurrelHandlerClass() = default;

    virtual EventToken ReceivedData(ReceivedDataHandler handler) = 0;
    virtual void ReceivedData(EventToken token) = 0;
    virtual EventToken ContextMenuOpening(ShowContextMenuEventHandler handler) = 0;
    virtual void ContextMenuOpening(EventToken token) = 0;
    virtual EventToken SelectionMenuOpening(ShowSelectionMenuEventHandler handler) = 0;
    virtual void SelectionMenuOpening(EventToken token) = 0;

    virtual void sendData(std::string data) = 0;
    virtual void showContextMenu(std::int32_t x, std::int32_t y) = 0;
    virtual void showSelectionMenu(std::int32_t x, std::int32_t y) = 0;
};

// Always owned by a shared_ptr (a call keeps the object alive until its raise is done).
class MurrelHandler final : public IMurrelHandlerClass,
                            public platform::web::IWebAllowedObject,
                            public std::enable_shared_from_this<MurrelHandler> {
public:
    static constexpr const char* RuntimeClassName = "Tessaline.WinRT.MurrelHandler";

    MurrelHandler() = default;

    EventToken ReceivedData(ReceivedDataHandler handler) override;
    void ReceivedData(EventToken token) override;
    EventToken ContextMenuOpening(ShowContextMenuEventHandler handler) override;
    void ContextMenuOpening(EventToken token) override;
    EventToken SelectionMenuOpening(ShowSelectionMenuEventHandler handler) override;
    void SelectionMenuOpening(EventToken token) override;

    void sendData(std::string data) override;
    void showContextMenu(std::int32_t x, std::int32_t y) override;
    void showSelectionMenu(std::int32_t x, std::int32_t y) override;

    // platform::web::IWebAllowedObject
    std::vector<std::string> ScriptMethods() const override;
    bool InvokeFromScript(std::string_view method, const std::vector<platform::web::ScriptValue>& arguments) override;

private:
    void OnReceivedData(const std::string& data);
    void OnShowContextMenu(std::int32_t x, std::int32_t y);
    void OnShowSelectionMenu(std::int32_t x, std::int32_t y);

    platform::core::Event<const std::string&> receivedData_;
    platform::core::Event<std::int32_t, std::int32_t> contextMenuOpening_;
    platform::core::Event<std::int32_t, std::int32_t> selectionMenuOpening_;
};

}  // namespace Tessaline::WinRT
