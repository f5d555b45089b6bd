#pragma once
// The store's feedback launcher, reached by its runtime class name. Linux has no such service:
// it exists only where the feature table names its type (neither backend does), and what it
// opens is outside the program.
#include <memory>
#include <string_view>

#include "platform/core/Async.h"

namespace platform::system {

class StoreServicesFeedbackLauncher {
public:
    static constexpr std::string_view RuntimeClassName =
        "Microsoft.Services.Store.Engagement.StoreServicesFeedbackLauncher";

    // Whether the feedback service is there to launch.
    static bool IsSupported();
    // Throws HResultError(E_NotImpl) where it is not supported.
    static std::shared_ptr<StoreServicesFeedbackLauncher> GetDefault();

    // Opens the feedback service; true when it opened.
    core::IAsyncOperation<bool> LaunchAsync();
};

}  // namespace platform::system
