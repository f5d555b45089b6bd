/*
 * Copies the requested id into the result, so the caller's view may end after the call; neither
 * the token nor the attestation is read.
 */
#include "platform/system/LimitedAccessFeatures.h"

namespace platform::system {

LimitedAccessFeatureRequestResult LimitedAccessFeatures::TryUnlockFeature(std::string_view featureId,
                                                                          std::string_view /*token*/,
                                                                          std::string_view /*attestation*/) {
    return {std::string(featureId), LimitedAccessFeatureStatus::Unavailable};
}

}  // namespace platform::system
