#pragma once
// Platform features that only publishers with a token from the platform's maker may use. No such
// feature exists on Linux, so no unlock ever succeeds.
#include <optional>
#include <string>
#include <string_view>

#include "platform/core/Clock.h"

namespace platform::system {

enum class LimitedAccessFeatureStatus { Available = 0, AvailableWithoutToken = 1, Unavailable = 2, Unknown = 3 };

class LimitedAccessFeatureRequestResult {
public:
    LimitedAccessFeatureRequestResult(std::string featureId, LimitedAccessFeatureStatus status)
        : featureId_(std::move(featureId)), status_(status) {}

    const std::string& FeatureId() const noexcept { return featureId_; }
    LimitedAccessFeatureStatus Status() const noexcept { return status_; }
    // When an available feature stops being so; never set here.
    const std::optional<core::DateTime>& EstimatedRemovalDate() const noexcept { return removal_; }

private:
    std::string featureId_;
    LimitedAccessFeatureStatus status_;
    std::optional<core::DateTime> removal_;
};

class LimitedAccessFeatures {
public:
    LimitedAccessFeatures() = delete;
    // Unavailable for every feature, token and attestation.
    static LimitedAccessFeatureRequestResult TryUnlockFeature(std::string_view featureId, std::string_view token,
                                                              std::string_view attestation);
};

}  // namespace platform::system
