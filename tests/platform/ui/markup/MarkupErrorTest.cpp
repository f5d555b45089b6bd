/*
 * Checks that faulty markup is rejected with an error that names the file, the position and the
 * reason. Each BadMarkup entry is loaded as text on behalf of a fresh Page, whose bindings offer
 * one field and two handlers, and the caught MarkupError is compared with the entry. A separate
 * test covers a file that cannot be read. The probe types have to be registered before loading,
 * since the markup refers to them by name.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/ui/markup/MarkupLoader.h"
#include "tests/platform/ui/markup/ProbeTypes.h"
#include "tests/support/HeadlessTest.h"

using namespace platform::ui;
using namespace platform::ui::markup;
using brivel::testing::HeadlessTest;
using brivel::testing::Holder;
using brivel::testing::Probe;

namespace {

struct BadMarkup {
    // Also becomes the test's name through the generator at the end of the table, so it must be
    // unique and made of letters, digits or underscores.
    const char* name;
    const char* markup;
    int line;
    int column;  // 0: not checked
    // A part of the message, not the whole; the test searches for it inside Reason().
    const char* reason;
};

// Lets GoogleTest print a failing case by its name instead of dumping the bytes of the struct.
std::ostream& operator<<(std::ostream& out, const BadMarkup& bad) { return out << bad.name; }

class MarkupErrorTest : public HeadlessTest, public ::testing::WithParamInterface<BadMarkup> {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        // Without this the loader would not know Probe or Holder, and cases would fail with an
        // unknown type instead of the fault they are about.
        brivel::testing::RegisterProbeTypes();
    }
};

// The page the bad markup is loaded for: one field and two handlers.
struct Page {
    std::shared_ptr<Probe> Box;
    // The two handlers have different signatures on purpose: attaching Probe_Pinged, which takes a
    // Probe and an int, to the Poked event must be refused because that event passes no arguments.
    void Probe_Pinged(Probe&, int) {}
    void Probe_Poked() {}
    // The handlers are bound to this, so the page must outlive the bindings it returns; the test
    // keeps it in a local variable for the whole load.
    PageBindings Bindings() {
        PageBindings bindings;
        bindings.Field("Box", Box)
            .Handler("Probe_Pinged", this, &Page::Probe_Pinged)
            .Handler("Probe_Poked", this, &Page::Probe_Poked);
        return bindings;
    }
};

}  // namespace

TEST_P(MarkupErrorTest, FailsWithTheFileTheLineAndWhatIsWrong) {
    const BadMarkup& bad = GetParam();
    Page page;
    try {
        MarkupLoader::LoadFromText(bad.markup, "Bad.xaml", page.Bindings());
        // Reached only if no exception was thrown; FAIL also returns from the test, so the field
        // check at the end is skipped.
        FAIL() << "the markup loaded";
    } catch (const MarkupError& error) {
        EXPECT_EQ(error.File(), "Bad.xaml");
        EXPECT_EQ(error.Line(), bad.line) << error.what();
        // A column of 0 in the table turns this check off for cases where only the line is fixed.
        if (bad.column) {
            EXPECT_EQ(error.Column(), bad.column) << error.what();
        }
        EXPECT_NE(error.Reason().find(bad.reason), std::string::npos) << error.what();
        const std::string prefix = "Bad.xaml:" + std::to_string(bad.line) + ":";
        // Searching backwards from position 0 can match only at the very start, so this tests that
        // the message begins with file and line, for example "Bad.xaml:3:".
        EXPECT_EQ(std::string(error.what()).rfind(prefix, 0), 0u) << error.what();
    }
    // Most of the markups do contain an element for this field, so a loader that filled fields
    // while still reading would be caught here.
    EXPECT_FALSE(page.Box) << "a failed load leaves the page's fields alone";
}

// Every markup below names the element "Box" (the page's field) unless the fault is about it.
INSTANTIATE_TEST_SUITE_P(
    BadMarkup, MarkupErrorTest,
    ::testing::Values(
        BadMarkup{"MalformedXml", "<Stack>\n  <Probe x:Name=\"Box\">\n</Stack>", 3, 3, "malformed markup"},
        BadMarkup{"EmptyFile", "", 1, 1, "malformed markup"},
        BadMarkup{"UnknownType", "<Stack>\n  <Widget/>\n</Stack>", 2, 4, "unknown element type 'Widget'"},
        BadMarkup{"AbstractType", "<Stack>\n  <Panel/>\n</Stack>", 2, 4, "Panel cannot be created"},
        BadMarkup{"UnknownProperty", "<Probe x:Name=\"Box\"\n  Colour=\"Red\"/>", 2, 3,
                  "Probe has no property or event 'Colour'"},
        BadMarkup{"UnknownAttachedOwner", "<Probe x:Name=\"Box\" Nowhere.Slot=\"1\"/>", 1, 21,
                  "unknown type 'Nowhere'"},
        BadMarkup{"UnknownPropertyElement", "<Probe x:Name=\"Box\">\n  <Probe.Colour>Red</Probe.Colour>\n</Probe>", 2,
                  4, "Probe has no property 'Colour'"},
        BadMarkup{"BadNumber", "<Probe x:Name=\"Box\" Count=\"many\"/>", 1, 21,
                  "Probe.Count: \"many\" is not a whole number"},
        BadMarkup{"BadEnum", "<Probe x:Name=\"Box\"\n Mood=\"angry\"/>", 2, 2,
                  "\"angry\" is not a Mood (one of Calm, Busy)"},
        BadMarkup{"BadColour", "<Probe x:Name=\"Box\" Background=\"#12345\"/>", 1, 0, "is not a colour"},
        BadMarkup{"UnknownHandler", "<Probe x:Name=\"Box\" Pinged=\"Probe_Pong\"/>", 1, 21,
                  "the page has no handler 'Probe_Pong' for Probe.Pinged"},
        BadMarkup{"WrongHandlerSignature", "<Probe x:Name=\"Box\"\n  Poked=\"Probe_Pinged\"/>", 2, 3,
                  "int), but Probe.Poked needs void ()"},
        BadMarkup{"DuplicateName", "<Stack>\n  <Probe x:Name=\"Box\"/>\n  <Probe x:Name=\"Box\"/>\n</Stack>", 3, 10,
                  "the name 'Box' is already used on line 2"},
        BadMarkup{"MissingResource", "<Probe x:Name=\"Box\"\n  Text=\"{StaticResource Missing}\"/>", 2, 3,
                  "the resource 'Missing' is not found"},
        BadMarkup{"ResourceOfAnotherType",
                  "<Stack>\n  <Stack.Resources><SolidColorBrush x:Key=\"Ink\"/></Stack.Resources>\n"
                  "  <Probe x:Name=\"Box\" Count=\"{StaticResource Ink}\"/>\n</Stack>",
                  3, 0, "the resource 'Ink' is a SolidColorBrush, but Probe.Count takes int"},
        BadMarkup{"UnknownExtension", "<Probe x:Name=\"Box\" Text=\"{Bogus Thing}\"/>", 1, 0,
                  "unknown markup extension {Bogus}"},
        BadMarkup{"ResourceWithoutKey",
                  "<Stack>\n  <Stack.Resources>\n    <SolidColorBrush/>\n  </Stack.Resources>\n</Stack>", 3, 6,
                  "a resource needs an x:Key"},
        BadMarkup{"FieldOfAnotherType", "<Stack>\n  <Holder x:Name=\"Box\"/>\n</Stack>", 2, 4,
                  "the page's field Box takes Probe, not Holder"},
        BadMarkup{"FieldWithoutElement", "<Stack>\n  <Probe x:Name=\"Other\"/>\n</Stack>", 1, 0,
                  "the page has a field 'Box', but the markup names no element so"},
        BadMarkup{"UidNamesNoProperty", "<Stack>\n  <Label x:Name=\"Box\" x:Uid=\"BackButton\"/>\n</Stack>", 2, 0,
                  "the string resource 'BackButton.Label' names no property of Label"},
        BadMarkup{"TwoContentElements", "<Holder>\n  <Probe x:Name=\"Box\"/>\n  <Probe/>\n</Holder>", 3, 4,
                  "Holder takes one child element"},
        BadMarkup{"TextInAPanel", "<Stack>\n  words\n  <Probe x:Name=\"Box\"/>\n</Stack>", 1, 0,
                  "Stack mixes text and elements"},
        BadMarkup{"StyleSetterOfUnknownProperty",
                  "<Stack>\n  <Stack.Resources>\n    <Style x:Key=\"S\" TargetType=\"Probe\">\n"
                  "      <Setter Property=\"Colour\" Value=\"Red\"/>\n    </Style>\n  </Stack.Resources>\n</Stack>",
                  4, 0, "Probe has no property 'Colour'"},
        BadMarkup{"FaultInsideATemplate",
                  "<Stack>\n  <Stack.Resources>\n    <ControlTemplate x:Key=\"T\">\n      <Probe Count=\"x\"/>\n"
                  "    </ControlTemplate>\n  </Stack.Resources>\n</Stack>",
                  4, 0, "Probe.Count: \"x\" is not a whole number"},
        BadMarkup{"KeyOutsideADictionary", "<Probe x:Name=\"Box\" x:Key=\"K\"/>", 1, 0, "x:Key belongs only"}),
    [](const ::testing::TestParamInfo<BadMarkup>& info) { return std::string(info.param.name); });

class MarkupFileTest : public HeadlessTest {};

TEST_F(MarkupFileTest, AMissingFileIsReportedWithItsName) {
    try {
        MarkupLoader::Load("ms-appx:///Pages/NoSuchPage.xaml");
        FAIL() << "loaded a missing file";
    } catch (const MarkupError& error) {
        // The name is reported exactly as it was passed to Load, scheme included.
        EXPECT_EQ(error.File(), "ms-appx:///Pages/NoSuchPage.xaml");
        // Nothing was read, so there is no position to report and the line is 0, a value that no
        // fault inside a markup text has in the table above.
        EXPECT_EQ(error.Line(), 0);
        EXPECT_NE(error.Reason().find("cannot be read"), std::string::npos) << error.what();
    }
}
