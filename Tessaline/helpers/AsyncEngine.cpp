#include "Tessaline/helpers/AsyncEngine.h"

#include <memory>

#include "platform/core/MemoryManager.h"
#include "platform/core/Snapshot.h"

namespace Tessaline::Classes {

using platform::core::AsyncStatus;
using platform::core::FireAndForget;
using platform::core::IAsyncAction;
using platform::core::IAsyncOperation;
using platform::core::MemoryManager;

namespace {
// Shared by every window and thread; when several finish at once the last write wins.
platform::core::Snapshot<const std::string> _result;

template <class Operation>
bool CloseIfCompleted(Operation& operation) {
    if (operation.Status() != AsyncStatus::Completed) return false;
    operation.Close();
    operation = Operation();
    MemoryManager::GiveMemoryBack();
    return true;
}

FireAndForget Wait(IAsyncAction action) {
    try {
        co_await action;
        CloseIfCompleted(action);
    } catch (...) {
        // The caller does not want the outcome: a failed or canceled action is left as it is.
    }
}

FireAndForget WaitForString(IAsyncOperation<std::string> action) {
    try {
        std::string text = co_await action;
        _result.Store(std::make_shared<const std::string>(std::move(text)));
        CloseIfCompleted(action);
    } catch (...) {
    }
}
}  // namespace

void AsyncEngine::Execute(IAsyncAction action) {
    if (action) Wait(std::move(action));
}

void AsyncEngine::ExecuteString(IAsyncOperation<std::string> action) {
    if (action) WaitForString(std::move(action));
}

std::optional<std::string> AsyncEngine::strResult() {
    const auto value = _result.Load();
    if (!value) return std::nullopt;
    return *value;
}

}  // namespace Tessaline::Classes
