/*
 * These tests check what the running program reports about its own package: identity, version,
 * processor architecture and the folder it is installed in. Version and architecture are compared
 * with the macros of the same build, so the expectations follow the build configuration. The
 * folder comes from BRIVEL_PACKAGE_DIR or, failing that, from the executable's place, and
 * PackageDirGuard changes that variable for one scope at a time.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>

#include "platform/app/Package.h"
#include "tests/support/HeadlessTest.h"

namespace {

namespace fs = std::filesystem;
using platform::app::Package;
using platform::app::PackageVersion;
using platform::app::ProcessorArchitecture;
using platform::app::ProcessorArchitectureName;

// Sets (or unsets) BRIVEL_PACKAGE_DIR until the guard ends.
class PackageDirGuard {
public:
    // The old value is copied into a string at once, because the pointer from getenv may no longer
    // be valid after setenv or unsetenv. A nullopt removes the variable, while an empty string
    // sets it to empty; the tests need both.
    explicit PackageDirGuard(std::optional<std::string> value) {
        if (const char* old = ::getenv("BRIVEL_PACKAGE_DIR")) previous_ = old;
        if (value)
            ::setenv("BRIVEL_PACKAGE_DIR", value->c_str(), 1);
        else
            ::unsetenv("BRIVEL_PACKAGE_DIR");
    }
    // Puts back exactly the earlier state, including "not set". Guards may be nested as long as
    // they end in reverse order, which scopes ensure.
    ~PackageDirGuard() {
        if (previous_)
            ::setenv("BRIVEL_PACKAGE_DIR", previous_->c_str(), 1);
        else
            ::unsetenv("BRIVEL_PACKAGE_DIR");
    }

private:
    std::optional<std::string> previous_;
};

using PackageTest = brivel::testing::HeadlessTest;

TEST_F(PackageTest, Identity) {
    const Package& package = Package::Current();
    // Compares addresses, so Current() must return the same object on each call and not an equal
    // copy.
    EXPECT_EQ(&package, &Package::Current());
    EXPECT_EQ(platform::app::PackageIdentityName, "brivel.browser");
    EXPECT_EQ(package.Id().Name(), "brivel.browser");
    EXPECT_EQ(package.DisplayName(), "Brivel");
}

// Two steps are needed because # does not expand its argument. With BRIVEL_VERSION_MAJOR defined
// as 1, the outer macro expands it first and yields "1"; the inner one used directly would yield
// "BRIVEL_VERSION_MAJOR".
#define BRIVEL_TEST_TEXT2(x) #x
#define BRIVEL_TEST_TEXT(x) BRIVEL_TEST_TEXT2(x)

TEST_F(PackageTest, VersionFromTheBuild) {
    const PackageVersion version = Package::Current().Id().Version();
    using platform::app::detail::ParseVersionPart;
    EXPECT_EQ(version.Major, ParseVersionPart(BRIVEL_TEST_TEXT(BRIVEL_VERSION_MAJOR)));
    EXPECT_EQ(version.Minor, ParseVersionPart(BRIVEL_TEST_TEXT(BRIVEL_VERSION_MINOR)));
    EXPECT_EQ(version.Build, ParseVersionPart(BRIVEL_TEST_TEXT(BRIVEL_VERSION_PATCH)));
    EXPECT_EQ(version.Revision, ParseVersionPart(BRIVEL_TEST_TEXT(BRIVEL_VERSION_TWEAK)));
    // The project is at least version 0.1: not all zeros.
    EXPECT_NE(version, (PackageVersion{0, 0, 0, 0}));
    const std::string text = platform::app::ToString(version);
    // Three dots mean four components, so zeros at the end are written out and not dropped.
    EXPECT_EQ(std::count(text.begin(), text.end(), '.'), 3) << text;
    EXPECT_EQ(text.find_first_not_of("0123456789."), std::string::npos) << text;
    EXPECT_EQ(platform::app::ToString(PackageVersion{1, 22, 333, 4444}), "1.22.333.4444");
}

TEST(PackageVersionTest, ComponentsFromDefinitionText) {
    using platform::app::detail::ParseVersionPart;
    // These run at compile time, so a wrong result stops the build. A component must fit 16 bits,
    // and anything else becomes 0 instead of being cut down: 123456 would wrap to 57920, but has
    // to give 0.
    static_assert(ParseVersionPart("") == 0, "an empty definition is 0");
    static_assert(ParseVersionPart("0") == 0);
    static_assert(ParseVersionPart("7") == 7);
    static_assert(ParseVersionPart("65535") == 65535);
    static_assert(ParseVersionPart("65536") == 0);
    static_assert(ParseVersionPart("123456") == 0);
    static_assert(ParseVersionPart("1a") == 0);
    static_assert(ParseVersionPart("-1") == 0);
    SUCCEED();
}

TEST_F(PackageTest, ArchitectureOfTheBuild) {
    // The branches follow the macros the compiler sets for its target, so just one expectation is
    // compiled into a given build.
    const ProcessorArchitecture architecture = Package::Current().Id().Architecture();
#if defined(__x86_64__)
    EXPECT_EQ(architecture, ProcessorArchitecture::X64);
    EXPECT_EQ(ProcessorArchitectureName(architecture), "X64");
#elif defined(__aarch64__)
    EXPECT_EQ(architecture, ProcessorArchitecture::Arm64);
#elif defined(__i386__)
    EXPECT_EQ(architecture, ProcessorArchitecture::X86);
#elif defined(__arm__)
    EXPECT_EQ(architecture, ProcessorArchitecture::Arm);
#else
    EXPECT_EQ(architecture, ProcessorArchitecture::Unknown);
#endif
    EXPECT_NE(architecture, ProcessorArchitecture::Neutral) << "a native build is never neutral";
}

TEST(ProcessorArchitectureTest, NamesAndValues) {
    // The numbers are pinned along with the names and are not consecutive, so inserting or
    // reordering enumerators without explicit values would break them. The value 3 has no name and
    // must read as "Unknown".
    EXPECT_EQ(static_cast<int>(ProcessorArchitecture::X86), 0);
    EXPECT_EQ(static_cast<int>(ProcessorArchitecture::Arm), 5);
    EXPECT_EQ(static_cast<int>(ProcessorArchitecture::X64), 9);
    EXPECT_EQ(static_cast<int>(ProcessorArchitecture::Neutral), 11);
    EXPECT_EQ(static_cast<int>(ProcessorArchitecture::Arm64), 12);
    EXPECT_EQ(static_cast<int>(ProcessorArchitecture::Unknown), 65535);
    EXPECT_EQ(ProcessorArchitectureName(ProcessorArchitecture::X86), "X86");
    EXPECT_EQ(ProcessorArchitectureName(ProcessorArchitecture::Arm), "Arm");
    EXPECT_EQ(ProcessorArchitectureName(ProcessorArchitecture::X64), "X64");
    EXPECT_EQ(ProcessorArchitectureName(ProcessorArchitecture::Neutral), "Neutral");
    EXPECT_EQ(ProcessorArchitectureName(ProcessorArchitecture::Arm64), "Arm64");
    EXPECT_EQ(ProcessorArchitectureName(ProcessorArchitecture::Unknown), "Unknown");
    EXPECT_EQ(ProcessorArchitectureName(static_cast<ProcessorArchitecture>(3)), "Unknown");
}

TEST_F(PackageTest, InstalledPathFromTheEnvironment) {
    const fs::path package = DataRoot() / "pkg";
    fs::create_directories(package);
    PackageDirGuard guard(package.string());
    EXPECT_EQ(Package::Current().InstalledPath(), package.string());
    EXPECT_EQ(Package::Current().InstalledLocation().Path(), package.string());
    EXPECT_EQ(Package::Current().InstalledLocation().Name(), "pkg");
    {
        // The trailing slash must not reach InstalledPath. When this inner guard ends, the
        // variable returns to the outer guard's value.
        PackageDirGuard trailing(package.string() + "/");
        EXPECT_EQ(Package::Current().InstalledPath(), package.string());
    }
}

TEST_F(PackageTest, InstalledPathBesideTheExecutable) {
    PackageDirGuard unset(std::nullopt);
    // On Linux this link names the running executable, so the result does not depend on the
    // working folder or on how the test was started.
    const fs::path exeFolder = fs::read_symlink("/proc/self/exe").parent_path();
    // A "package" folder beside the executable comes first. Otherwise the path goes up one level
    // and is tidied as text only: an executable in /opt/x/bin gives /opt/x/share/brivel, whether
    // or not that folder exists.
    const fs::path expected = fs::is_directory(exeFolder / "package")
                                  ? exeFolder / "package"
                                  : (exeFolder / ".." / "share" / "brivel").lexically_normal();
    EXPECT_EQ(Package::Current().InstalledPath(), expected.string());
    PackageDirGuard empty(std::string{});
    EXPECT_EQ(Package::Current().InstalledPath(), expected.string()) << "an empty variable counts as unset";
}

TEST_F(PackageTest, TheBuildPointsTestsAtItsPackageFolder) {
    // ctest gives every test BRIVEL_PACKAGE_DIR (the build's package folder); run by hand it may be unset.
    if (const char* configured = ::getenv("BRIVEL_PACKAGE_DIR"); configured && *configured)
        EXPECT_EQ(Package::Current().InstalledPath(), fs::path(configured).lexically_normal().string());
    else
        GTEST_SKIP() << "BRIVEL_PACKAGE_DIR is not set";
}

}  // namespace
