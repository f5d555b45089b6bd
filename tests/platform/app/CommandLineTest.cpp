/*
 * These tests turn argument lists into activations and compare each result with a one-line text.
 * Rows go through Check, which parses them with ParseCommandLine and has Describe flatten the
 * activation, so a mismatch shows up as two readable strings. The share tests do the same with a
 * fixture that also waits for the asynchronous contents of the shared data. Relative file names
 * depend on the process's working folder, which WorkingFolder switches for the length of a test
 * and then puts back.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/app/CommandLine.h"
#include "platform/storage/StorageFile.h"
#include "platform/ui/services/DataPackage.h"
#include "tests/support/HeadlessTest.h"

using namespace platform::app;
using brivel::testing::TempFolder;
namespace fs = std::filesystem;

namespace {

// One line per activation, so a table row states all that matters of it.
std::string Describe(const CommandLineActivation& parsed) {
    // Asking for usage must come without an activation. The longer text matches no expected
    // string, so a row saying "usage" also checks that Activation is null.
    if (parsed.ShowUsage) return parsed.Activation ? "usage with an activation" : "usage";
    const auto& args = parsed.Activation;
    if (!args) return "nothing";
    // This is looked at before the kind, so each row that expects an activation also requires the
    // NotRunning state without having to say so.
    if (args->PreviousExecutionState() != ApplicationExecutionState::NotRunning) return "already running";
    // The brackets make empty text and trailing spaces visible: "launch []" for no text, "launch
    // [one two ]" for a list whose last argument is empty.
    if (auto launch = std::dynamic_pointer_cast<LaunchActivatedEventArgs>(args))
        return "launch [" + launch->Arguments() + "] tile " + launch->TileId() +
               (launch->PrelaunchActivated() ? " prelaunch" : "");
    if (auto protocol = std::dynamic_pointer_cast<ProtocolActivatedEventArgs>(args))
        return "protocol " + protocol->Uri().AbsoluteUri() + (protocol->Data() ? " with data" : "");
    if (auto toast = std::dynamic_pointer_cast<ToastNotificationActivatedEventArgs>(args))
        return "toast [" + toast->Argument() + "]";
    if (auto file = std::dynamic_pointer_cast<FileActivatedEventArgs>(args)) {
        std::string text = "file";
        for (const auto& item : file->Files()) {
            // Files() hands out items through a more general type, so the cast checks that the
            // object behind each one really is a StorageFile. If not, the marker replaces the path
            // and the row fails.
            const bool isFile = std::dynamic_pointer_cast<platform::storage::StorageFile>(item) != nullptr;
            text += isFile ? " " + item->Path() : " (not a StorageFile)";
        }
        return text;
    }
    return "other";
}

// One table line: the arguments as separate strings, without the program's name, and the exact
// text Describe must give for them.
struct Row {
    std::vector<std::string> arguments;
    std::string expected;
};

// EXPECT rather than ASSERT lets the remaining rows run after a failure. The trace puts each
// argument in angle brackets, so {"a b"} and {"a", "b"} can be told apart in the output.
void Check(const std::vector<Row>& rows) {
    for (const Row& row : rows) {
        std::string shown;
        for (const auto& argument : row.arguments) shown += "<" + argument + "> ";
        SCOPED_TRACE(shown);
        EXPECT_EQ(Describe(ParseCommandLine(row.arguments)), row.expected);
    }
}

// The working folder belongs to the whole process, so it must be restored even when a test leaves
// early. The initializer saves the old folder before the constructor's body changes it.
class WorkingFolder {
public:
    explicit WorkingFolder(const fs::path& folder) : previous_(fs::current_path()) { fs::current_path(folder); }
    ~WorkingFolder() { fs::current_path(previous_); }

private:
    fs::path previous_;
};

}  // namespace

TEST(CommandLine, AddressesOptionsAndAnyOtherTextMapToTheirActivations) {
    Check({
        {{}, "launch [] tile App"},
        {{""}, "launch [] tile App"},
        {{"https://example.com/"}, "launch [https://example.com/] tile App"},
        {{"about:blank"}, "launch [about:blank] tile App"},
        {{"https://example.com/a b"}, "launch [https://example.com/a b] tile App"},
        {{"example.com"}, "launch [example.com] tile App"},
        {{"relative/missing.html"}, "launch [relative/missing.html] tile App"},
        {{"http://[::1"}, "launch [http://[::1] tile App"},
        {{"\xff\xfe", "\x01"}, "launch [\xff\xfe \x01] tile App"},
        {{"--unknown"}, "launch [--unknown] tile App"},
        {{"one", "two", ""}, "launch [one two ] tile App"},
        {{"brivel:Go=https://example.com/"}, "protocol brivel:Go=https://example.com/"},
        {{"BRIVEL:"}, "protocol brivel:"},
        {{"brivel:", "more"}, "launch [brivel: more] tile App"},
        {{"--tile-id=Site", "--tile-arguments=https://example.com/"}, "launch [https://example.com/] tile Site"},
        {{"--tile-arguments=https://example.com/", "--tile-id=Site"}, "launch [https://example.com/] tile Site"},
        {{"--tile-id=Site"}, "launch [] tile Site"},
        {{"--tile-arguments=x"}, "launch [--tile-arguments=x] tile App"},
        {{"--toast-argument=action=selecttab&tab=A_b"}, "toast [action=selecttab&tab=A_b]"},
        {{"--toast-argument="}, "toast []"},
        {{"--toast-argument=a", "--tile-id=Site", "--toast-argument=b"}, "toast [b]"},
        {{"--help"}, "usage"},
        {{"https://example.com/", "--help"}, "usage"},
        {{"--help=no"}, "launch [--help=no] tile App"},
    });
}

TEST(CommandLine, ExistingFilesOpenAsAFileActivationInTheirOrder) {
    TempFolder temp;
    // Expected paths are compared as text, and the system reports the working folder with its
    // symbolic links resolved. Without canonical, a temporary folder reached through a link would
    // make the relative rows differ.
    const fs::path folder = fs::canonical(temp.Path());
    const auto write = [&](const char* name) {
        // The stream is a temporary, so the file is closed and its text written out by the end of
        // this statement, before any row looks for it.
        std::ofstream(folder / name) << "<p>" << name << "</p>";
        return (folder / name).string();
    };
    const std::string first = write("first.html");
    const std::string second = write("second page.html");
    const std::string colon = write("a:b");
    fs::create_symlink(folder / "first.html", folder / "link.html");
    fs::create_directory(folder / "sub");
    const std::string link = (folder / "link.html").string();
    const std::string sub = (folder / "sub").string();
    const std::string missing = (folder / "missing.html").string();

    // Declared after temp, so it is destroyed first and the process has left the folder before
    // temp goes.
    WorkingFolder inside(folder);
    // One argument that is no file turns the whole list into launch text, as with first and
    // missing, and a directory is no file either. A link keeps its own path instead of its
    // target's. The file "a:b" exists, yet the bare name reads as an address with scheme "a"; only
    // "./a:b" opens it.
    Check({
        {{first}, "file " + first},
        {{second, first}, "file " + second + " " + first},
        {{"first.html"}, "file " + first},
        {{"./sub/../second page.html"}, "file " + second},
        {{link}, "file " + link},
        {{first, missing}, "launch [" + first + " " + missing + "] tile App"},
        {{sub}, "launch [" + sub + "] tile App"},
        {{"a:b"}, "launch [a:b] tile App"},
        {{"./a:b"}, "file " + colon},
        {{first, "--toast-argument=x"}, "toast [x]"},
    });
}

TEST(CommandLine, TheUsageNamesEveryForm) {
    const std::string usage = CommandLineUsage();
    for (const char* form : {"ADDRESS", "brivel:", "FILE...", "--tile-id=", "--tile-arguments=", "--toast-argument=",
                             "--help"})
        EXPECT_NE(usage.find(form), std::string::npos) << form;
    EXPECT_EQ(usage.back(), '\n');
}

TEST(CommandLine, OnlyTheActivationsOwnOptionsAreKnown) {
    // Options that take a value are known by their name up to and including "=", even when the
    // value is empty or holds another "=". Without the "=" they are unknown, and --help must match
    // as a whole, so "--helpme" is not taken for it.
    for (const char* known : {"--help", "--toast-argument=", "--toast-argument=a=1", "--tile-id=x", "--tile-arguments="})
        EXPECT_TRUE(IsActivationOption(known)) << known;
    for (const char* unknown : {"--helpme", "--tile-id", "--toast-argument", "--headless", "--", "-h", "help", ""})
        EXPECT_FALSE(IsActivationOption(unknown)) << unknown;
}

class CommandLineShare : public brivel::testing::HeadlessTest {
protected:
    // What a share from the command line holds: its link or text, and its files.
    std::string DescribeShare(const std::vector<std::string>& arguments) {
        // Casting a null pointer gives null again, so "no share" covers both a missing activation
        // and one of another kind.
        const auto share = std::dynamic_pointer_cast<ShareTargetActivatedEventArgs>(ParseCommandLine(arguments).Activation);
        if (!share) return "no share";
        const auto& data = share->ShareOperation()->Data();
        std::string text = "share";
        if (data.Contains(platform::ui::StandardDataFormats::WebLink()))
            text += " link " + Finish(data.GetWebLinkAsync()).AbsoluteUri();
        if (data.Contains(platform::ui::StandardDataFormats::Text())) text += " text " + Finish(data.GetTextAsync());
        if (data.Contains(platform::ui::StandardDataFormats::StorageItems()))
            for (const auto& item : Finish(data.GetStorageItemsAsync())) text += " file " + item->Path();
        return text;
    }
};

TEST_F(CommandLineShare, ALinkOrFilesFromTheCommandLineAreAShare) {
    const fs::path folder = fs::canonical(DataRoot());
    WorkingFolder inside(folder);
    const std::string a = (folder / "a.html").string();
    struct Case {
        std::vector<std::string> arguments;
        std::string expected;
    };
    // The last link wins, and a link that does not parse is shared as text. Files add up in order,
    // relative ones made absolute against the working folder; the test writes neither file, so a
    // shared path need not exist. An empty file name shares nothing.
    const Case cases[] = {
        {{"--share-link=https://example.com/x"}, "share link https://example.com/x"},
        {{"--share-link=https://example.com/1", "--share-link=https://example.com/2"}, "share link https://example.com/2"},
        {{"--share-link=not an address"}, "share text not an address"},
        {{"--share-file=a.html", "--share-file=/tmp/b.html"}, "share file " + a + " file /tmp/b.html"},
        {{"--share-link=https://example.com/", "--share-file=a.html"}, "share link https://example.com/ file " + a},
        {{"https://example.com/other", "--share-link=https://example.com/x"}, "share link https://example.com/x"},
        {{"--share-file="}, "no share"},
        {{"--share-link=https://example.com/", "--help"}, "no share"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(DescribeShare(c.arguments), c.expected);
    }
    // A later start hands them over as they mean here.
    EXPECT_EQ(WithAbsolutePaths(std::vector<std::string>{"--share-file=a.html", "--share-link=x"}),
              (std::vector<std::string>{"--share-file=" + a, "--share-link=x"}));
    EXPECT_TRUE(IsActivationOption("--share-link=") && IsActivationOption("--share-file=x"));
    const std::string usage = CommandLineUsage();
    EXPECT_NE(usage.find("--share-link="), std::string::npos);
    EXPECT_NE(usage.find("--share-file="), std::string::npos);
}
