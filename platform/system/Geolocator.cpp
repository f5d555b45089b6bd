#include "platform/system/Geolocator.h"

#include "platform/core/BackendSlot.h"

namespace platform::system {

namespace {
constinit core::BackendSlot<GeolocatorBackend> installed;
}

void InstallGeolocatorBackend(std::shared_ptr<GeolocatorBackend> backend) noexcept {
    installed.Install(std::move(backend));
}

void UninstallGeolocatorBackend(const std::shared_ptr<GeolocatorBackend>& expected) noexcept {
    installed.Uninstall(expected);
}

core::IAsyncOperation<GeolocationAccessStatus> Geolocator::RequestAccessAsync() {
    const auto backend = installed.Get();
    if (!backend) return core::MakeCompletedOperation(GeolocationAccessStatus::Unspecified);
    return backend->RequestAccess();
}

}  // namespace platform::system
