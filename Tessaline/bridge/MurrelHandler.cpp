/*
 * Turns script calls into events raised on the thread pool. InvokeFromScript picks a method by
 * name and converts its arguments; that method gives RaiseOnPool a closure, which raises the event
 * through the matching On method. Handlers therefore run as pool work, possibly after the script
 * call has returned.
 */
#include "Tessaline/bridge/MurrelHandler.h"

#include "platform/core/MemoryManager.h"
#include "platform/core/ThreadPool.h"

namespace Tessaline::WinRT {

using platform::core::FireAndForget;
using platform::core::MemoryManager;
using platform::core::ThreadPool;

namespace {
// Queues the raise and returns to the script at once; gives memory back when the raise is done.
// A handler's failure comes back out of the work item here and is reported by the runtime.
FireAndForget RaiseOnPool(std::function<void()> raise) {
    // A named operation: GCC 12 may destroy temporaries of a co_await expression twice.
    auto work = ThreadPool::RunAsync(std::move(raise));
    // Resumes when the raise has finished. If a handler threw, the exception leaves the coroutine
    // here and the memory call below is skipped.
    co_await work;
    MemoryManager::GiveMemoryBack();
}
}  // namespace

EventToken MurrelHandler::ReceivedData(ReceivedDataHandler handler) { return receivedData_.Add(std::move(handler)); }
void MurrelHandler::ReceivedData(EventToken token) { receivedData_.Remove(token); }

EventToken MurrelHandler::ContextMenuOpening(ShowContextMenuEventHandler handler) {
    return contextMenuOpening_.Add(std::move(handler));
}
void MurrelHandler::ContextMenuOpening(EventToken token) { contextMenuOpening_.Remove(token); }

EventToken MurrelHandler::SelectionMenuOpening(ShowSelectionMenuEventHandler handler) {
    return selectionMenuOpening_.Add(std::move(handler));
}
void MurrelHandler::SelectionMenuOpening(EventToken token) { selectionMenuOpening_.Remove(token); }

void MurrelHandler::sendData(std::string data) {
    // The closure owns the text and a reference to this object, because both must last until the
    // pool runs it. shared_from_this needs an owning shared_ptr to exist already.
    RaiseOnPool([self = shared_from_this(), data = std::move(data)] { self->OnReceivedData(data); });
}

void MurrelHandler::showContextMenu(std::int32_t x, std::int32_t y) {
    RaiseOnPool([self = shared_from_this(), x, y] { self->OnShowContextMenu(x, y); });
}

void MurrelHandler::showSelectionMenu(std::int32_t x, std::int32_t y) {
    RaiseOnPool([self = shared_from_this(), x, y] { self->OnShowSelectionMenu(x, y); });
}

void MurrelHandler::OnReceivedData(const std::string& data) {
    // A true result from Raise leads to a second memory call once RaiseOnPool resumes.
    if (receivedData_.Raise(data)) MemoryManager::GiveMemoryBack();
}

void MurrelHandler::OnShowContextMenu(std::int32_t x, std::int32_t y) {
    if (contextMenuOpening_.Raise(x, y)) MemoryManager::GiveMemoryBack();
}

void MurrelHandler::OnShowSelectionMenu(std::int32_t x, std::int32_t y) {
    if (selectionMenuOpening_.Raise(x, y)) MemoryManager::GiveMemoryBack();
}

std::vector<std::string> MurrelHandler::ScriptMethods() const {
    // Keep these names identical to the ones compared in InvokeFromScript; a name added only here
    // would be answered with false there.
    return {"sendData", "showContextMenu", "showSelectionMenu"};
}

bool MurrelHandler::InvokeFromScript(std::string_view method, const std::vector<platform::web::ScriptValue>& arguments) {
    using platform::web::ScriptToInt32;
    using platform::web::ScriptToString;
    const auto argument = [&](std::size_t index) {
        // A missing argument becomes a default ScriptValue and is converted like a given one, so
        // showContextMenu with one argument still raises its event. Extra arguments are ignored.
        return index < arguments.size() ? arguments[index] : platform::web::ScriptValue{};
    };
    if (method == "sendData") {
        sendData(ScriptToString(argument(0)));
    } else if (method == "showContextMenu") {
        showContextMenu(ScriptToInt32(argument(0)), ScriptToInt32(argument(1)));
    } else if (method == "showSelectionMenu") {
        showSelectionMenu(ScriptToInt32(argument(0)), ScriptToInt32(argument(1)));
    } else {
        return false;
    }
    // True means the name was known and the raise was queued, not that a handler has run.
    return true;
}

}  // namespace Tessaline::WinRT
