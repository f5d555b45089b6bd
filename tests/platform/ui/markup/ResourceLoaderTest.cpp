/*
 * Checks how ResourceLoader finds strings: by key, by language with its fallbacks, and from the
 * environment. One test reads the process-wide loader; the others write small .resw files into a
 * package folder under the test's data root and build a loader on that folder with a language of
 * their choice. A key or package that cannot be found must give an empty string and not an error.
 * The last test changes LANG for the whole process and puts it back at the end.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "platform/app/Package.h"
#include "platform/ui/markup/ResourceLoader.h"
#include "tests/support/HeadlessTest.h"

using brivel::testing::HeadlessTest;
using platform::ui::ResourceLoader;

namespace {

class ResourceLoaderTest : public HeadlessTest {
protected:
    // A package folder of the test's own with the given .resw files ("en-US" -> content).
    std::filesystem::path PackageWith(std::initializer_list<std::pair<const char*, const char*>> files) {
        const auto root = DataRoot() / "package";
        for (const auto& [language, content] : files) {
            // The folders must exist first, as ofstream does not create them; folders already
            // there are no error.
            std::filesystem::create_directories(root / "Strings" / language);
            // The stream is a temporary, so the file is flushed and closed at the end of this
            // statement, before a loader opens it.
            std::ofstream(root / "Strings" / language / "Resources.resw") << content;
        }
        return root;
    }
};

// Besides two dotted keys this holds a header entry, which also has a name and a value but must
// not count as a string, and a value with spaces at both ends.
constexpr const char* English = R"(<?xml version="1.0" encoding="utf-8"?>
<root>
  <resheader name="resmimetype"><value>text/microsoft-resx</value></resheader>
  <data name="CutButton.Text" xml:space="preserve"><value>Cut</value></data>
  <data name="Only.English" xml:space="preserve"><value>English only</value></data>
  <data name="Spaced" xml:space="preserve"><value>  padded  </value></data>
</root>)";

// Has only one of the English keys, so the other ones show the fallback to en-US.
constexpr const char* German = R"(<root>
  <data name="CutButton.Text" xml:space="preserve"><value>Ausschneiden</value></data>
</root>)";

}  // namespace

TEST_F(ResourceLoaderTest, ThePackagesStringsAreReadByKey) {
    const auto loader = ResourceLoader::GetForCurrentView();
    EXPECT_EQ(loader, ResourceLoader::GetForViewIndependentUse()) << "one loader for the process";
    EXPECT_EQ(loader->GetString("BackButton/Label"), "Back");
    EXPECT_EQ(loader->GetString("RefreshButton/Label"), "Refresh");
    EXPECT_EQ(loader->GetString("NoSuchButton/Label"), "");
}

TEST_F(ResourceLoaderTest, KeysMapSlashesToDotsAndKeepTheTextAsWritten) {
    const ResourceLoader loader(PackageWith({{"en-US", English}}), "en-US");
    // The file says CutButton.Text; callers ask for CutButton/Text.
    EXPECT_EQ(loader.GetString("CutButton/Text"), "Cut");
    EXPECT_EQ(loader.GetString("Spaced"), "  padded  ");
    EXPECT_EQ(loader.GetString("CutButton/Label"), "");
    EXPECT_EQ(loader.GetString("resmimetype"), "") << "headers are not strings";
    // Gathers the keys that start with CutButton and returns the rest of each name with its value.
    // The other keys of the file must not appear, hence the single pair.
    const auto properties = loader.PropertiesFor("CutButton");
    ASSERT_EQ(properties.size(), 1u);
    EXPECT_EQ(properties[0], (std::pair<std::string, std::string>{"Text", "Cut"}));
}

TEST_F(ResourceLoaderTest, ALanguageFallsBackToItsBareNameThenToEnglish) {
    const auto both = PackageWith({{"en-US", English}, {"de", German}});
    // There is no de-AT folder, so the region is dropped and de is used. Language() reports the
    // one found, not the one asked for.
    const ResourceLoader austrian(both, "de-AT");
    EXPECT_EQ(austrian.Language(), "de");
    EXPECT_EQ(austrian.GetString("CutButton/Text"), "Ausschneiden");
    EXPECT_EQ(austrian.GetString("Only/English"), "English only") << "keys the language lacks come from en-US";
    // Neither fr-FR nor fr exists, so the search ends at en-US.
    const ResourceLoader french(both, "fr-FR");
    EXPECT_EQ(french.Language(), "en-US");
    EXPECT_EQ(french.GetString("CutButton/Text"), "Cut");
}

TEST_F(ResourceLoaderTest, ADamagedOrMissingFileGivesEmptyStringsAndOneMessage) {
    struct Case {
        const char* name;
        std::filesystem::path folder;
    };
    const Case cases[] = {
        {"damaged", PackageWith({{"en-US", "<root><data name=\"A\"><value>x</value></data>"}})},
        {"not resources", PackageWith({{"en-US", "<html><body/></html>"}})},
        {"missing", DataRoot() / "nowhere"},
    };
    for (const auto& c : cases) {
        ::testing::internal::CaptureStderr();
        // Capturing starts before the loader is built, so a message counts whether it comes from
        // the constructor or from a lookup.
        const ResourceLoader loader(c.folder, "en-US");
        EXPECT_EQ(loader.GetString("A"), "") << c.name;
        EXPECT_EQ(loader.GetString("CutButton/Text"), "") << c.name;
        const std::string messages = ::testing::internal::GetCapturedStderr();
        EXPECT_NE(messages.find("string resources"), std::string::npos) << c.name << ": " << messages;
        // The second search starts one character past the first hit and must find nothing,
        // although two strings were asked for.
        EXPECT_EQ(messages.find("string resources", messages.find("string resources") + 1), std::string::npos)
            << c.name << ": one message, however often strings are asked for: " << messages;
        std::filesystem::remove_all(DataRoot() / "package");
    }
}

TEST_F(ResourceLoaderTest, LanguageComesFromLang) {
    const char* saved = std::getenv("LANG");
    // Copied because setenv may overwrite or free the text getenv pointed to. After this, saved is
    // only tested for null.
    const std::string keep = saved ? saved : "";
    // The encoding after the dot and the modifier after the @ are dropped, and the underscore
    // becomes a hyphen: sr_RS@latin gives sr-RS. C, POSIX and an empty value name no language and
    // give en-US.
    const std::pair<const char*, const char*> cases[] = {
        {"de_DE.UTF-8", "de-DE"}, {"pt_BR", "pt-BR"}, {"C", "en-US"},
        {"POSIX", "en-US"},       {"", "en-US"},      {"sr_RS@latin", "sr-RS"}};
    for (const auto& [lang, expected] : cases) {
        setenv("LANG", lang, 1);
        EXPECT_EQ(ResourceLoader::LanguageFromEnvironment(), expected) << lang;
    }
    // An unset LANG differs from an empty one, so it is removed again and not set to "". Without
    // this step, later tests in the process would see the last case's value.
    if (saved) {
        setenv("LANG", keep.c_str(), 1);
    } else {
        unsetenv("LANG");
    }
}
