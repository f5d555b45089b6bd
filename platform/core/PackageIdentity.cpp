/*
 * Answers what the program was built as and where its content lies. Version and architecture are
 * fixed at compile time from build definitions and compiler macros, while the content folder is
 * worked out from the environment and the file system on each call. Each folder result passes
 * through NormalizedAbsolute.
 */
#include "platform/core/PackageIdentity.h"

#include <stdlib.h>

#include <filesystem>
#include <system_error>

#include "platform/core/Paths.h"

namespace platform::app {

namespace fs = std::filesystem;

namespace {

// Two steps are needed because # does not expand its argument: the outer macro expands the
// definition first, and the inner one quotes the result. With one step the macro's own name would
// be quoted, and ParseVersionPart would make it 0.
#define BRIVEL_PACKAGE_TEXT2(x) #x
#define BRIVEL_PACKAGE_TEXT(x) BRIVEL_PACKAGE_TEXT2(x)

#ifndef BRIVEL_VERSION_MAJOR
#define BRIVEL_VERSION_MAJOR
#endif
#ifndef BRIVEL_VERSION_MINOR
#define BRIVEL_VERSION_MINOR
#endif
#ifndef BRIVEL_VERSION_PATCH
#define BRIVEL_VERSION_PATCH
#endif
#ifndef BRIVEL_VERSION_TWEAK
#define BRIVEL_VERSION_TWEAK
#endif

// The definitions may be empty (CMake leaves TWEAK empty for a three-part version), so they
// are read as text.
constexpr PackageVersion kVersion{
    detail::ParseVersionPart(BRIVEL_PACKAGE_TEXT(BRIVEL_VERSION_MAJOR)),
    detail::ParseVersionPart(BRIVEL_PACKAGE_TEXT(BRIVEL_VERSION_MINOR)),
    detail::ParseVersionPart(BRIVEL_PACKAGE_TEXT(BRIVEL_VERSION_PATCH)),
    detail::ParseVersionPart(BRIVEL_PACKAGE_TEXT(BRIVEL_VERSION_TWEAK)),
};

constexpr ProcessorArchitecture kArchitecture =
#if defined(__x86_64__) || defined(_M_X64)
    ProcessorArchitecture::X64;
#elif defined(__i386__) || defined(_M_IX86)
    ProcessorArchitecture::X86;
#elif defined(__aarch64__) || defined(_M_ARM64)
    ProcessorArchitecture::Arm64;
#elif defined(__arm__) || defined(_M_ARM)
    ProcessorArchitecture::Arm;
#else
    ProcessorArchitecture::Unknown;
#endif

}  // namespace

std::string ToString(const PackageVersion& version) {
    return std::to_string(version.Major) + "." + std::to_string(version.Minor) + "." + std::to_string(version.Build) +
           "." + std::to_string(version.Revision);
}

std::string_view ProcessorArchitectureName(ProcessorArchitecture architecture) noexcept {
    switch (architecture) {
        case ProcessorArchitecture::X86:
            return "X86";
        case ProcessorArchitecture::Arm:
            return "Arm";
        case ProcessorArchitecture::X64:
            return "X64";
        case ProcessorArchitecture::Neutral:
            return "Neutral";
        case ProcessorArchitecture::Arm64:
            return "Arm64";
        // Leaves the switch for the shared return, which also serves values outside the
        // enumeration.
        case ProcessorArchitecture::Unknown:
            break;
    }
    return "Unknown";
}

PackageVersion BuiltPackageVersion() noexcept { return kVersion; }
ProcessorArchitecture BuiltProcessorArchitecture() noexcept { return kArchitecture; }

std::string PackageInstalledPath() {
    std::error_code ec;
    // A variable that is set but empty counts as unset.
    if (const char* configured = ::getenv("BRIVEL_PACKAGE_DIR"); configured && *configured) {
        fs::path folder = fs::absolute(configured, ec);
        if (ec) folder = configured;
        return core::NormalizedAbsolute(folder).string();
    }
    const fs::path executable = fs::read_symlink("/proc/self/exe", ec);
    // If the link cannot be read, the working folder stands in for the executable's folder.
    const fs::path beside = ec ? fs::current_path(ec) : executable.parent_path();
    if (fs::is_directory(beside / "package", ec)) return core::NormalizedAbsolute(beside / "package").string();
    // The fallback is not checked for existence; from "/usr/bin" it gives "/usr/share/brivel".
    return core::NormalizedAbsolute(beside / ".." / "share" / "brivel").string();
}

}  // namespace platform::app
