#pragma once
// The application package: its identity, its version and architecture, and the folder its
// content (pages, scripts, assets) is installed in (the facts themselves:
// platform/core/PackageIdentity.h).
#include <string>

#include "platform/core/PackageIdentity.h"
#include "platform/storage/StorageFolder.h"

namespace platform::app {

class PackageId {
public:
    // PackageIdentityName.
    std::string Name() const { return std::string(PackageIdentityName); }
    // PackageFamilyName.
    std::string FamilyName() const { return std::string(PackageFamilyName); }
    PackageVersion Version() const noexcept { return BuiltPackageVersion(); }
    ProcessorArchitecture Architecture() const noexcept { return BuiltProcessorArchitecture(); }
};

class Package {
public:
    static const Package& Current();

    PackageId Id() const noexcept { return {}; }
    std::string DisplayName() const { return std::string(PackageDisplayName); }
    // PackageInstalledPath().
    std::string InstalledPath() const { return PackageInstalledPath(); }
    storage::StorageFolder InstalledLocation() const;
    // Where the text with the latest released version number is published (the build's
    // BRIVEL_UPDATE_VERSION_URL setting).
    std::string UpdateVersionUrl() const;

private:
    Package() = default;
};

}  // namespace platform::app
