#pragma once
// The package's identity: its name and display name, its version and architecture, and the folder
// its content is installed in. The application model's facts (app::Package answers with them),
// kept in core so that every layer that resolves package addresses or names the program can use
// them.
#include <cstdint>
#include <string>
#include <string_view>

namespace platform::app {

// The package's identity name. Also the host of the package's own addresses:
// "ms-appx://brivel.browser/...", "ms-appx-web://brivel.browser/PagesHTML/...".
inline constexpr std::string_view PackageIdentityName = "brivel.browser";
inline constexpr std::string_view PackageDisplayName = "Brivel";
// The family a launch names to reach this package and no other. Without a publisher on Linux it
// is the identity name.
inline constexpr std::string_view PackageFamilyName = PackageIdentityName;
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

// From BRIVEL_VERSION_MAJOR / MINOR / PATCH / TWEAK (the build's project version).
PackageVersion BuiltPackageVersion() noexcept;
// What the program was built for.
ProcessorArchitecture BuiltProcessorArchitecture() noexcept;

// The package content folder, absolute: $BRIVEL_PACKAGE_DIR when set (a relative value is taken
// from the working folder), else the folder "package" beside the executable when there is one,
// else "../share/brivel" from the executable's folder. Looked up on each call.
std::string PackageInstalledPath();

}  // namespace platform::app
