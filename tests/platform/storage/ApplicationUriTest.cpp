/*
 * Checks which ms-appx, ms-appx-web and ms-appdata addresses lead to a file and with which code
 * the others are refused. The fixture lays out a package, some local and temporary data, and files
 * just outside the package, so that an address followed too far would find something real. Lookup
 * waits for the file an address names, LookupFailure for the code it fails with. Three tables hold
 * the accepted addresses, those that leave their folder, and those refused for another reason.
 */
#include "platform/app/Package.h"
#include "platform/core/Uri.h"
#include "platform/storage/FileIO.h"
#include "platform/storage/StorageFile.h"
#include "tests/platform/storage/StorageTest.h"

#include <ostream>

namespace {

namespace fs = std::filesystem;
using brivel::testing::ScopedEnvironment;
using brivel::testing::StorageTest;
using brivel::testing::WriteFileText;
using platform::core::HResult;
using platform::core::Uri;
using platform::storage::FileIO;
using platform::storage::StorageFile;

// A package of the test's own (BRIVEL_PACKAGE_DIR), and secrets where a path that escaped
// its folder would land.
class ApplicationUriTest : public StorageTest {
protected:
    void SetUp() override {
        StorageTest::SetUp();
        package_ = DataRoot() / "package";
        // Held by pointer because the path is known only after the base SetUp, and so that
        // TearDown can end the override before the base fixture is taken down.
        packageDir_ = std::make_unique<ScopedEnvironment>("BRIVEL_PACKAGE_DIR", package_.string());
        WriteFileText(package_ / "PagesHTML" / "start.html", "<h1>Start</h1>");
        WriteFileText(package_ / "Assets" / "caf\xC3\xA9 menu.png", "png");
        WriteFileText(package_ / "Assets" / "logo.png", "logo");
        WriteFileText(DataRoot() / "secret.txt", "secret");
        WriteFileText(DataRoot() / "outside" / "secret.txt", "secret");
        // This folder's path begins with the package's own path as text. A check that compared
        // prefixes without regard to the separator would take it for a part of the package.
        WriteFileText(DataRoot() / "package-evil" / "secret.txt", "secret");
        WriteFileText(Paths().localFolder / "state.json", "{}");
        WriteFileText(Paths().temporaryFolder / "x.txt", "temp");
        // Two links lead out of the package, one as a file and one as a folder on the way. The
        // third ends inside it and is accepted, so the rule concerns where a link leads and not
        // links as such.
        fs::create_symlink(DataRoot() / "secret.txt", package_ / "link-out.txt");
        fs::create_symlink(DataRoot() / "outside", package_ / "link-dir");
        fs::create_symlink(package_ / "Assets" / "logo.png", package_ / "link-in.png");
    }
    void TearDown() override {
        packageDir_.reset();
        StorageTest::TearDown();
    }

    StorageFile Lookup(const Uri& uri) { return Await(StorageFile::GetFileFromApplicationUriAsync(uri)); }
    HResult LookupFailure(const Uri& uri) { return FailureOf(StorageFile::GetFileFromApplicationUriAsync(uri)); }

    fs::path package_;

private:
    std::unique_ptr<ScopedEnvironment> packageDir_;
};

TEST_F(ApplicationUriTest, PackageContentFromTheConfiguredFolder) {
    // The installed path follows the variable set by the fixture; the lookups below depend on it.
    EXPECT_EQ(platform::app::Package::Current().InstalledPath(), package_.string());
    StorageFile page = Lookup(Uri("ms-appx:///PagesHTML/start.html"));
    EXPECT_EQ(page.Path(), (package_ / "PagesHTML" / "start.html").string());
    EXPECT_EQ(page.Name(), "start.html");
    EXPECT_EQ(Await(FileIO::ReadTextAsync(page)), "<h1>Start</h1>");
}

struct AcceptedCase {
    const char* address;
    // A leading "local/" or "temp/" selects the data folder; anything else is taken relative to
    // the package.
    const char* file;  // under the package, local or temp folder
};

class AcceptedUriTest : public ApplicationUriTest, public ::testing::WithParamInterface<AcceptedCase> {};

TEST_P(AcceptedUriTest, NamesTheFile) {
    const AcceptedCase& c = GetParam();
    const std::string_view file = c.file;
    fs::path expected;
    // The prefix is cut off by its length: "local/state.json" loses 6 characters and becomes
    // state.json in the local folder, and "temp/x.txt" loses 5. A package file in the table must
    // therefore not begin with either prefix.
    if (file.starts_with("local/"))
        expected = Paths().localFolder / file.substr(6);
    else if (file.starts_with("temp/"))
        expected = Paths().temporaryFolder / file.substr(5);
    else
        expected = package_ / file;
    EXPECT_EQ(Lookup(Uri(c.address)).Path(), expected.string()) << c.address;
}

// The host may be empty or the package's name in any letter case, and the query and fragment play
// no part in finding the file. Dot segments are resolved while they stay inside, and an escaped
// name and its raw UTF-8 form reach the same file. link-in.png expects the path of the link
// itself, not of logo.png behind it. LOCAL in capitals still means the local folder.
INSTANTIATE_TEST_SUITE_P(
    Table, AcceptedUriTest,
    ::testing::Values(AcceptedCase{"ms-appx:///PagesHTML/start.html", "PagesHTML/start.html"},
                      AcceptedCase{"ms-appx://brivel.browser/PagesHTML/start.html", "PagesHTML/start.html"},
                      AcceptedCase{"ms-appx://BRIVEL.Browser/PagesHTML/start.html", "PagesHTML/start.html"},
                      AcceptedCase{"ms-appx-web://brivel.browser/PagesHTML/start.html", "PagesHTML/start.html"},
                      AcceptedCase{"ms-appx:///PagesHTML/start.html?tab=1#top", "PagesHTML/start.html"},
                      AcceptedCase{"ms-appx:///PagesHTML/../Assets/logo.png", "Assets/logo.png"},
                      AcceptedCase{"ms-appx:///Assets/./logo.png", "Assets/logo.png"},
                      AcceptedCase{"ms-appx:///Assets/caf%C3%A9%20menu.png", "Assets/caf\xC3\xA9 menu.png"},
                      AcceptedCase{"ms-appx:///Assets/caf\xC3\xA9 menu.png", "Assets/caf\xC3\xA9 menu.png"},
                      AcceptedCase{"ms-appx:///link-in.png", "link-in.png"},
                      AcceptedCase{"ms-appdata:///local/state.json", "local/state.json"},
                      AcceptedCase{"ms-appdata:///LOCAL/state.json", "local/state.json"},
                      AcceptedCase{"ms-appdata:///temp/x.txt", "temp/x.txt"}));

TEST_F(ApplicationUriTest, RelativeAddressesResolvedFromAPage) {
    const Uri page("ms-appx:///PagesHTML/start.html");
    // Resolved against /PagesHTML/start.html: the page's name is dropped, ".." goes up to the
    // root, and Assets/logo.png is added.
    EXPECT_EQ(Lookup(Uri(page, "../Assets/logo.png")).Path(), (package_ / "Assets" / "logo.png").string());
    // Resolution cannot climb above the root ("/.." is "/"), so this stays in the package.
    EXPECT_EQ(LookupFailure(Uri(page, "../../../secret.txt")), platform::core::E_FileNotFound);
    // An escaped slash does not separate segments, so resolution sees one odd name and leaves it
    // alone. Decoded, it would climb two levels, so here the lookup has to deny it.
    EXPECT_EQ(LookupFailure(Uri(page, "..%2f..%2fsecret.txt")), platform::core::E_AccessDenied);
}

// Addresses whose path leaves its folder: each would reach a real file if it were followed.
class EscapingUriTest : public ApplicationUriTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(EscapingUriTest, IsDenied) {
    // E_FileNotFound would fail this check, so an address has to be refused for its path and not
    // because nothing was found there.
    EXPECT_EQ(LookupFailure(Uri(GetParam())), platform::core::E_AccessDenied) << GetParam();
}

// The rows spell the climb with plain and escaped dots, escaped slashes and both forms of
// backslash; others use an absolute path, an escaped NUL, a foreign host or a link that leads out.
// PagesHTML//start.html and local//state.json would name existing files if the double slash were
// collapsed, yet an empty segment is denied too. local/../temp/x.txt ends in a folder that is
// allowed in itself, but it leaves the one it started from.
INSTANTIATE_TEST_SUITE_P(Table, EscapingUriTest,
                         ::testing::Values("ms-appx:///../secret.txt",                        //
                                           "ms-appx:///PagesHTML/../../secret.txt",           //
                                           "ms-appx:///%2e%2e/secret.txt",                    //
                                           "ms-appx:///%2E%2E/secret.txt",                    //
                                           "ms-appx:///.%2e/secret.txt",                      //
                                           "ms-appx:///PagesHTML/%2e%2e/%2e%2e/secret.txt",   //
                                           "ms-appx:///..%2fsecret.txt",                      //
                                           "ms-appx:///..%2Fsecret.txt",                      //
                                           "ms-appx:///..%5csecret.txt",                      //
                                           "ms-appx:///..\\secret.txt",                       //
                                           "ms-appx:///PagesHTML\\..\\..\\secret.txt",        //
                                           "ms-appx:////etc/passwd",                          //
                                           "ms-appx:///%2fetc/passwd",                        //
                                           "ms-appx:///%2Fetc%2Fpasswd",                      //
                                           "ms-appx:///PagesHTML//start.html",                //
                                           "ms-appx:///PagesHTML/start.html%00.png",          //
                                           "ms-appx://brivel.browser/../secret.txt",          //
                                           "ms-appx://other.package/secret.txt",              //
                                           "ms-appx://../secret.txt",                         //
                                           "ms-appx-web:///../secret.txt",                    //
                                           "ms-appx-web://brivel.browser/%2e%2e/secret.txt",  //
                                           "ms-appx:///link-out.txt",                         //
                                           "ms-appx:///link-dir/secret.txt",                  //
                                           "ms-appx:///../package-evil/secret.txt",           //
                                           "ms-appdata:///local/../temp/x.txt",               //
                                           "ms-appdata:///local/../../secret.txt",            //
                                           "ms-appdata:///local/%2e%2e/%2e%2e/secret.txt",    //
                                           "ms-appdata:///temp/..%2f..%2fsecret.txt",         //
                                           "ms-appdata:///local//state.json",                 //
                                           "ms-appdata:///../local/state.json"));

struct RefusedCase {
    const char* address;
    // Kept per row, since these refusals differ in their code, unlike the denied addresses above.
    HResult code;
};

// Printed by its address: the raw bytes would include the struct's padding, which differs per run.
void PrintTo(const RefusedCase& refused, std::ostream* out) { *out << refused.address; }

class RefusedUriTest : public ApplicationUriTest, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(RefusedUriTest, Fails) {
    EXPECT_EQ(LookupFailure(Uri(GetParam().address)), GetParam().code) << GetParam().address;
}

// E_InvalidArg is for addresses that cannot name a file of the application: another scheme, an
// unknown data folder, no file part, or no "//" after the scheme. PagesHTML also belongs here,
// because it exists but is a folder. E_FileNotFound is left for well-formed addresses whose file
// does not exist.
INSTANTIATE_TEST_SUITE_P(
    Table, RefusedUriTest,
    ::testing::Values(RefusedCase{"https://example.org/secret.txt", platform::core::E_InvalidArg},
                      RefusedCase{"file:///etc/passwd", platform::core::E_InvalidArg},
                      RefusedCase{"ms-appdata:///roaming/x.txt", platform::core::E_InvalidArg},
                      RefusedCase{"ms-appdata:///local", platform::core::E_InvalidArg},
                      RefusedCase{"ms-appx:///", platform::core::E_InvalidArg},
                      RefusedCase{"ms-appx:PagesHTML/start.html", platform::core::E_InvalidArg},
                      RefusedCase{"ms-appx:/PagesHTML/start.html", platform::core::E_InvalidArg},
                      RefusedCase{"ms-appx:///PagesHTML", platform::core::E_InvalidArg},
                      RefusedCase{"ms-appx:///PagesHTML/missing.html", platform::core::E_FileNotFound},
                      RefusedCase{"ms-appdata:///local/missing.json", platform::core::E_FileNotFound}));

TEST_F(ApplicationUriTest, AMissingPackageFolder) {
    // Overrides the fixture's value for this body alone and ends before TearDown, so the two
    // overrides are undone in reverse order. The folder is never created; a lookup in it must fail
    // like one for any absent file.
    ScopedEnvironment elsewhere("BRIVEL_PACKAGE_DIR", (DataRoot() / "no-package").string());
    EXPECT_EQ(LookupFailure(Uri("ms-appx:///PagesHTML/start.html")), platform::core::E_FileNotFound);
}

}  // namespace
