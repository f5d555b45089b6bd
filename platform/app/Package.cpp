#include "platform/app/Package.h"

#include <stdlib.h>

namespace platform::app {

const Package& Package::Current() {
    static const Package package;
    return package;
}

storage::StorageFolder Package::InstalledLocation() const { return storage::StorageFolder(InstalledPath()); }

// Set by the build (platform/app/CMakeLists.txt), so that each build says where its updates come from.
#ifndef BRIVEL_UPDATE_VERSION_URL
#error "BRIVEL_UPDATE_VERSION_URL is not defined"
#endif

// The environment variable of the same name overrides it for one run (tests point it at the loopback).
std::string Package::UpdateVersionUrl() const {
    if (const char* override = std::getenv("BRIVEL_UPDATE_VERSION_URL"); override && *override) return override;
    return BRIVEL_UPDATE_VERSION_URL;
}

}  // namespace platform::app
