#pragma once
// Access to the device's position: whether the system lets the program have it.
#include <memory>

#include "platform/core/Async.h"

namespace platform::system {

// Unspecified: the system could not say (no location service).
enum class GeolocationAccessStatus { Unspecified = 0, Allowed = 1, Denied = 2 };

class GeolocatorBackend {
public:
    virtual ~GeolocatorBackend() = default;
    // Asks the system; completes from any thread.
    virtual core::IAsyncOperation<GeolocationAccessStatus> RequestAccess() = 0;
};

void InstallGeolocatorBackend(std::shared_ptr<GeolocatorBackend> backend) noexcept;
void UninstallGeolocatorBackend(const std::shared_ptr<GeolocatorBackend>& expected) noexcept;

class Geolocator {
public:
    Geolocator() = delete;
    // Without a backend the system has no location service to ask: Unspecified.
    static core::IAsyncOperation<GeolocationAccessStatus> RequestAccessAsync();
};

}  // namespace platform::system
