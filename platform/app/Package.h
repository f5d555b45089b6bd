#pragma once
// The application package: its identity, its version and architecture, and the folder its
// content (pages, scripts, assets) is installed in.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/storage/StorageFolder.h"

namespace platform::app {

// The package's identity name. Also the host of the package's own addresses:
// "ms-appx://brivel.browser/...", "ms-appx-web://brivel.browser/PagesHTML/...".
inline constexpr std::string_view PackageIdentityName = "brivel.browser";
inline constexpr std::string_view PackageDisplayName = "Brivel";
// The address scheme the package declares: its addresses activate the program ("brivel:...").
inline constexpr std::string_view PackageProtocolScheme = "brivel";

struct PackageVersion {
    std::uint16_t Major = 0;
    std::uint16_t Minor = 0;
    std::uint16_t Build = 0;
    std::uint16_t Revision = 0;
    friend constexpr bool operator==(const PackageVersion&, const PackageVersion&) = default;
};

// "Major.Minor.Build.Revision".
std::string ToString(const PackageVersion& version);

enum class ProcessorArchitecture {
    X86 = 0,
    Arm = 5,
    X64 = 9,
    Neutral = 11,
    Arm64 = 12,
    Unknown = 65535,
};

// The enumerator's name: "X86", "Arm", "X64", "Neutral", "Arm64", "Unknown" (also for a value
// that is none of them).
std::string_view ProcessorArchitectureName(ProcessorArchitecture architecture) noexcept;

namespace detail {

// A version component from the text of a compile definition: "" (an empty definition) is 0,
// and so is text that is not a number of at most 65535.
constexpr std::uint16_t ParseVersionPart(std::string_view text) noexcept {
    if (text.empty() || text.size() > 5) return 0;
    std::uint32_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return 0;
        value = value * 10 + static_cast<std::uint32_t>(c - '0');
    }
    return value > 65535 ? 0 : static_cast<std::uint16_t>(value);
}

}  // namespace detail

class PackageId {
public:
    // PackageIdentityName.
    std::string Name() const { return std::string(PackageIdentityName); }
    // From BRIVEL_VERSION_MAJOR / MINOR / PATCH / TWEAK (the build's project version).
    PackageVersion Version() const noexcept;
    // What the program was built for.
    ProcessorArchitecture Architecture() const noexcept;
};

class Package {
public:
    static const Package& Current();

    PackageId Id() const noexcept { return {}; }
    std::string DisplayName() const { return std::string(PackageDisplayName); }
    // The package content folder, absolute: $BRIVEL_PACKAGE_DIR when set (a relative value is
    // taken from the working folder), else the folder "package" beside the executable when
    // there is one, else "../share/brivel" from the executable's folder. Looked up on each call.
    std::string InstalledPath() const;
    storage::StorageFolder InstalledLocation() const;
    // Where the text with the latest released version number is published (the build's
    // BRIVEL_UPDATE_VERSION_URL setting).
    std::string UpdateVersionUrl() const;

private:
    Package() = default;
};

}  // namespace platform::app
