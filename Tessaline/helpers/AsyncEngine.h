#pragma once
// Starts the wait for an operation whose outcome the caller does not need, ignores its
// failures, and releases it once it has completed.
#include <optional>
#include <string>

#include "platform/core/Async.h"

namespace Tessaline::Classes {

class AsyncEngine {
public:
    static void Execute(platform::core::IAsyncAction action);
    // As Execute, and keeps the result text of the operation in `strResult`.
    static void ExecuteString(platform::core::IAsyncOperation<std::string> action);
    // The result of the last operation that completed through ExecuteString; empty until one has.
    static std::optional<std::string> strResult();
};

}  // namespace Tessaline::Classes
