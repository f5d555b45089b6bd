/*
 * Makes support and creation hang on one lookup of the runtime class name: GetDefault throws
 * exactly when IsSupported answers false. A launch opens nothing and comes back already completed
 * with false, so the caller has nothing to wait for.
 */
#include "platform/system/StoreServicesFeedbackLauncher.h"

#include "platform/core/ApiInformation.h"
#include "platform/core/Errors.h"

namespace platform::system {

bool StoreServicesFeedbackLauncher::IsSupported() { return core::ApiInformation::IsTypePresent(RuntimeClassName); }

std::shared_ptr<StoreServicesFeedbackLauncher> StoreServicesFeedbackLauncher::GetDefault() {
    if (!IsSupported()) throw core::HResultError(core::E_NotImpl, "StoreServicesFeedbackLauncher: no feedback service");
    return std::make_shared<StoreServicesFeedbackLauncher>();
}

// No service of the kind is installed to open.
core::IAsyncOperation<bool> StoreServicesFeedbackLauncher::LaunchAsync() { return core::MakeCompletedOperation(false); }

}  // namespace platform::system
