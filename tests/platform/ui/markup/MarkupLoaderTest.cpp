/*
 * Feeds short markup strings to MarkupLoader and compares the object trees, page fields, event
 * hookups, resources and templates that come out with what the markup says. The fixture registers
 * the probe types before a test body runs, Load turns text into a root object, and Named picks
 * elements out of that root by name. Tests about pages work the other way round: they make the
 * page first and load the markup onto it, with a PageBindings table that ties names in the markup
 * to members of the page.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/ui/Brush.h"
#include "platform/ui/KeyboardAccelerator.h"
#include "platform/ui/Style.h"
#include "platform/ui/markup/MarkupLoader.h"
#include "tests/platform/ui/markup/ProbeTypes.h"
#include "tests/support/HeadlessTest.h"

using namespace platform::ui;
using namespace platform::ui::markup;
using brivel::testing::HeadlessTest;
using brivel::testing::Holder;
using brivel::testing::Label;
using brivel::testing::Mood;
using brivel::testing::Probe;
using brivel::testing::Stack;

namespace {

class MarkupLoaderTest : public HeadlessTest {
protected:
    // The base set-up comes first, then the types. RegisterProbeTypes does its work only once per
    // process, so calling it for each test is harmless.
    void SetUp() override {
        HeadlessTest::SetUp();
        brivel::testing::RegisterProbeTypes();
    }
    // "Test.xaml" is only a name passed along with the text; the markup itself comes from the
    // string. Without bindings the markup can name elements but has no page fields or handlers to
    // tie them to.
    static MarkupObject Load(const std::string& markup, const PageBindings& bindings = {}) {
        return MarkupLoader::LoadFromText(markup, "Test.xaml", bindings);
    }
};

// Gives null both when the name is unknown and when the element is not a T, since
// dynamic_pointer_cast passes null through. Tests that dereference the result at once rely on the
// element being there.
template <class T>
std::shared_ptr<T> Named(const MarkupObject& root, std::string_view name) {
    const auto element = root.Require<FrameworkElement>("the root")->FindName(name);
    return std::dynamic_pointer_cast<T>(element);
}

// A null brush or one that is not a SolidColorBrush gives Color{}, so a missing brush shows up as
// a failed colour comparison and not as a null dereference.
Color ColorOf(const std::shared_ptr<Brush>& brush) {
    const auto solid = std::dynamic_pointer_cast<SolidColorBrush>(brush);
    return solid ? solid->Color() : Color{};
}

// A page as the browser's pages are: its fields and handlers, listed in one table.
class ProbePage : public Holder {
public:
    // These start out null and are filled during the load. The table made by Bindings must
    // therefore refer to the members themselves, and the page has to stay alive while it is in
    // use.
    std::shared_ptr<Probe> First;
    std::shared_ptr<Probe> Second;
    std::shared_ptr<Label> Caption;
    // The handlers append here in the order they run, so one comparison checks which handlers ran,
    // how often and in what order.
    std::vector<std::string> calls;

    // The parameters match Event<Probe&, int>. The sender's text goes into the entry, which lets
    // two probes share this handler and still be told apart.
    void Probe_Pinged(Probe& sender, int times) { calls.push_back(sender.Text() + " pinged " + std::to_string(times)); }
    void Probe_Poked() { calls.push_back("poked"); }
    // The cast is unchecked, so this handler may only be named on Probe elements in the markup. It
    // marks the event handled, and the page test expects RaiseTapped to return true.
    void Probe_Tapped(UIElement& sender, TappedRoutedEventArgs& args) {
        calls.push_back(static_cast<Probe&>(sender).Text() + " tapped");
        args.Handled = true;
    }

    // The table is complete before loading starts, while the fields are still null. Its strings
    // must match the names and handler attributes in the markup exactly; the member names
    // themselves play no part.
    PageBindings Bindings() {
        PageBindings bindings;
        bindings.Field("First", First)
            .Field("Second", Second)
            .Field("Caption", Caption)
            .Handler("Probe_Pinged", this, &ProbePage::Probe_Pinged)
            .Handler("Probe_Poked", this, &ProbePage::Probe_Poked)
            .Handler("Probe_Tapped", this, &ProbePage::Probe_Tapped);
        return bindings;
    }
};

}  // namespace

TEST_F(MarkupLoaderTest, AttributeTextConvertsByThePropertysType) {
    // One element carries a property of each kind, so every conversion below starts from plain
    // attribute text and is chosen by the type of the property it lands in.
    const auto root = Load(R"(<Probe Text="hello" Count="42" Ratio="2.5" Flag="true" Padding="1,2,3,4"
        Tint="#80FF0000" Where="https://example.com/a" Payload="some text" Mood="busy" Width="Auto"
        Height="30" Visibility="Collapsed" Background="White" HorizontalAlignment="Center" Label="{}{literal}"/>)");
    const auto probe = root.Require<Probe>("the test");
    EXPECT_EQ(probe->Text(), "hello");
    EXPECT_EQ(probe->Get<int>(Probe::CountProperty()), 42);
    EXPECT_EQ(probe->Get<double>(Probe::RatioProperty()), 2.5);
    EXPECT_TRUE(probe->Get<bool>(Probe::FlagProperty()));
    EXPECT_EQ(probe->Get<Thickness>(Probe::PaddingProperty()), (Thickness{1, 2, 3, 4}));
    // Eight hex digits are read with alpha first: 80 is alpha, FF is red, and the two 00 pairs are
    // green and blue.
    EXPECT_EQ(probe->Get<Color>(Probe::TintProperty()), Color::FromArgb(0x80, 0xFF, 0, 0));
    // The value form of any_cast throws if another type was stored, so this line also proves that
    // the text became a Uri.
    EXPECT_EQ(std::any_cast<platform::core::Uri>(probe->GetValue(Probe::WhereProperty())).Host(), "example.com");
    // Payload has an empty Value as its default and so no type to convert to; the text stays a
    // std::string.
    EXPECT_EQ(std::any_cast<std::string>(probe->GetValue(Probe::PayloadProperty())), "some text");
    // The enum was registered with the name "Busy", while the markup says "busy": names match
    // without regard to case.
    EXPECT_EQ(probe->Get<Mood>(Probe::MoodProperty()), Mood::Busy);
    // Auto is stored as NaN, which is unequal even to itself, so a comparison with EXPECT_EQ could
    // not check it.
    EXPECT_TRUE(std::isnan(probe->Width()));
    EXPECT_EQ(probe->Height(), 30);
    EXPECT_EQ(probe->Visibility(), Visibility::Collapsed);
    EXPECT_EQ(ColorOf(probe->Background()), Color::FromArgb(0xFF, 0xFF, 0xFF, 0xFF));
    EXPECT_EQ(probe->HorizontalAlignment(), HorizontalAlignment::Center);
    // Without the {} in front, the text would start with a brace and look like a markup extension
    // such as {StaticResource ...}. The prefix itself is dropped from the value.
    EXPECT_EQ(probe->Get<std::string>(Probe::LabelProperty()), "{literal}") << "{} escapes a leading brace";
}

TEST_F(MarkupLoaderTest, ChildElementsAndTextGoWhereTheContentPropertySays) {
    // mc:Ignorable names the prefix d, so both the d:Width attribute and the d:Designer element
    // must be passed over, although neither is a registered name.
    const auto root = Load(R"(<Stack xmlns:x="markup" xmlns:d="design" xmlns:mc="compat" mc:Ignorable="d" d:Width="9">
          <Holder x:Name="ByElement"><Label>inner</Label></Holder>
          <Holder x:Name="ByText">just text</Holder>
          <Label x:Name="Spaced" xml:space="preserve">  two  </Label>
          <d:Designer/>
          <Probe x:Name="Attached" Probe.Slot="3">
            <Probe.Tags><Tag>a</Tag><Tag Value="b"/></Probe.Tags>
            <Probe.Payload><Label Text="as payload"/></Probe.Payload>
            <Probe.KeyboardAccelerators>
              <KeyboardAccelerator Key="T" Modifiers="Control,Shift"/>
            </Probe.KeyboardAccelerators>
          </Probe>
        </Stack>)");
    const auto stack = root.Require<Stack>("the test");
    // Five child elements are written and d:Designer is dropped, which leaves ByElement, ByText,
    // Spaced and Attached.
    ASSERT_EQ(stack->Children().size(), 4u) << "ignorable elements are skipped";
    const auto byElement = Named<Holder>(root, "ByElement");
    ASSERT_TRUE(byElement);
    const auto inner = std::dynamic_pointer_cast<Label>(byElement->ContentElement());
    ASSERT_TRUE(inner);
    EXPECT_EQ(inner->Text(), "inner");
    // Becoming the content must also set the parent link, not just the holder's own pointer.
    EXPECT_EQ(inner->Parent(), byElement);
    // The same content slot takes plain text, which is then read through ContentText in place of
    // ContentElement.
    EXPECT_EQ(Named<Holder>(root, "ByText")->ContentText(), "just text");
    // xml:space="preserve" keeps the two spaces on either side of the word.
    EXPECT_EQ(Named<Label>(root, "Spaced")->Text(), "  two  ");
    const auto attached = Named<Probe>(root, "Attached");
    EXPECT_EQ(attached->Get<int>(Probe::SlotProperty()), 3);
    // The two tags are written differently, one with its value as element text and one as a Value
    // attribute. Both end in the same setter, and the items keep their document order.
    EXPECT_EQ(attached->Tags, (std::vector<std::string>{"a", "b"}));
    const auto payload = attached->GetValue(Probe::PayloadProperty());
    // any_cast matches the stored type exactly, so this holds only if the label was stored as
    // ElementPtr and not as a pointer to Label. The pointer form gives null on a mismatch where
    // the value form would throw.
    ASSERT_TRUE(std::any_cast<ElementPtr>(&payload)) << "elements go into object properties as ElementPtr";
    ASSERT_EQ(attached->KeyboardAccelerators().size(), 1u);
    EXPECT_EQ(attached->KeyboardAccelerators()[0]->Key, VirtualKey::T);
    // A comma-separated list of flag names is combined with a bitwise or.
    EXPECT_EQ(attached->KeyboardAccelerators()[0]->Modifiers,
              VirtualKeyModifiers::Control | VirtualKeyModifiers::Shift);
}

TEST_F(MarkupLoaderTest, PageGetsItsNamedFieldsAndItsHandlersFire) {
    // The page exists before its markup is read; the loader fills this object and does not create
    // a root of its own.
    auto page = Make<ProbePage>();
    MarkupLoader::LoadPageFromText(page, R"(<Holder xmlns:x="markup" x:Class="Tests.ProbePage">
          <Stack>
            <Probe x:Name="First" Text="one" Pinged="Probe_Pinged" Poked="Probe_Poked" Tapped="Probe_Tapped"/>
            <Probe Name="Second" Text="two" Pinged="Probe_Pinged" Tapped="Probe_Tapped"/>
            <Label x:Name="Caption" Text="caption"/>
          </Stack>
        </Holder>)",
                                   "ProbePage.xaml", page->Bindings());
    ASSERT_TRUE(page->First && page->Second && page->Caption);
    EXPECT_EQ(page->First->Name(), "First");
    EXPECT_EQ(page->Second->Name(), "Second") << "Name works as x:Name does";
    EXPECT_EQ(page->Caption->Text(), "caption");
    // The first Parent is the Stack, and the Stack's parent is the page, because the Holder tag at
    // the root stands for the page.
    EXPECT_EQ(page->First->Parent()->Parent(), page) << "the markup's root describes the page itself";

    // The events are raised by hand on the elements, so what is tested is the connection the
    // loader made from element to page method.
    page->First->Pinged.Raise(*page->First, 2);
    page->Second->Pinged.Raise(*page->Second, 1);
    page->First->Poked.Raise();
    EXPECT_TRUE(page->Second->RaiseTapped());
    // Both probes share Probe_Pinged, and the text in front of each entry shows that the right
    // sender arrived. Poked was named on First alone.
    EXPECT_EQ(page->calls, (std::vector<std::string>{"one pinged 2", "two pinged 1", "poked", "two tapped"}));
}

TEST_F(MarkupLoaderTest, LoadPageRefusesAPageOfAnotherType) {
    auto page = Make<ProbePage>();
    try {
        // The page is a Holder, while the root tag is a Stack. If no exception comes, FAIL ends
        // the test; an exception of another type is not caught here and fails it too.
        MarkupLoader::LoadPageFromText(page, "<Stack/>", "Other.xaml", {});
        FAIL() << "loaded a Stack's markup onto a Holder";
    } catch (const MarkupError& error) {
        EXPECT_EQ(error.Line(), 1);
        EXPECT_NE(error.Reason().find("describes a Stack"), std::string::npos) << error.what();
    }
}

TEST_F(MarkupLoaderTest, ResourcesResolveFromTheInnermostDictionaryOutward) {
    // Greeting is defined twice, on the Stack and on the inner Holder, so its value tells which
    // dictionary was used. Bigger builds on Big, and both set Count, which does the same for the
    // styles.
    const auto root = Load(R"(<Stack xmlns:x="markup">
          <Stack.Resources>
            <x:String x:Key="Greeting">outer</x:String>
            <x:Double x:Key="Size">12</x:Double>
            <SolidColorBrush x:Key="Accent" Color="Red"/>
            <Style x:Key="Big" TargetType="Probe">
              <Setter Property="Ratio" Value="{StaticResource Size}"/>
              <Setter Property="Count" Value="7"/>
            </Style>
            <Style x:Key="Bigger" TargetType="Probe" BasedOn="{StaticResource Big}">
              <Setter Property="Count" Value="9"/>
              <Setter Property="Probe.Slot" Value="4"/>
              <Setter Property="Background"><Setter.Value><SolidColorBrush Color="#00FF00"/></Setter.Value></Setter>
            </Style>
          </Stack.Resources>
          <Holder>
            <Holder.Resources><x:String x:Key="Greeting">inner</x:String></Holder.Resources>
            <Probe x:Name="Inner" Text="{StaticResource Greeting}"/>
          </Holder>
          <Probe x:Name="Outer" Text="{StaticResource Greeting}" Foreground="{StaticResource Accent}"
                 Style="{StaticResource Bigger}" Payload="{x:Null}"/>
          <Probe x:Name="Local" Style="{StaticResource Bigger}" Count="1"/>
        </Stack>)");
    // The Holder's own dictionary is nearer to this probe than the Stack's, so its Greeting hides
    // the outer one.
    EXPECT_EQ(Named<Probe>(root, "Inner")->Text(), "inner");
    const auto outer = Named<Probe>(root, "Outer");
    EXPECT_EQ(outer->Text(), "outer");
    EXPECT_EQ(ColorOf(outer->Foreground()), Color::FromArgb(0xFF, 0xFF, 0, 0));
    // Bigger has no setter for Ratio. The 12 comes from Big, whose setter takes it from the Size
    // resource.
    EXPECT_EQ(outer->Get<double>(Probe::RatioProperty()), 12) << "the based-on style's setter";
    EXPECT_EQ(outer->Get<int>(Probe::CountProperty()), 9) << "the derived style wins";
    // The setter names its property as Probe.Slot, so the form with an owner must be understood as
    // well as the bare name.
    EXPECT_EQ(outer->Get<int>(Probe::SlotProperty()), 4);
    // Six hex digits carry no alpha, which then counts as FF. The brush was given as an element
    // inside Setter.Value, not as attribute text.
    EXPECT_EQ(ColorOf(outer->Background()), Color::FromArgb(0xFF, 0, 0xFF, 0));
    // The default of Payload is empty as well, so an empty value alone would not show that x:Null
    // did anything. Only the local value tells an explicit null from a property never set.
    EXPECT_TRUE(outer->HasLocalValue(Probe::PayloadProperty()));
    EXPECT_FALSE(outer->GetValue(Probe::PayloadProperty()).has_value());
    EXPECT_EQ(Named<Probe>(root, "Local")->Get<int>(Probe::CountProperty()), 1) << "a local value beats the style";

    auto& resources = root.Require<Stack>("the test")->Resources();
    const auto accent = resources.Lookup("Accent");
    ASSERT_TRUE(accent);
    // The resource is a SolidColorBrush but must be stored as a pointer to Brush: any_cast does
    // not convert to a base class, so code that asks for a Brush would otherwise find nothing.
    EXPECT_TRUE(std::any_cast<std::shared_ptr<Brush>>(&*accent)) << "brushes are kept as Brush pointers";
    const auto big = resources.Lookup("Big");
    ASSERT_TRUE(big);
    EXPECT_TRUE(std::any_cast<std::shared_ptr<Style>>(&*big));
}

TEST_F(MarkupLoaderTest, ThemeResourcesFollowTheRequestedTheme) {
    // Each theme gives Ink a different colour, so the brush a probe receives shows which
    // dictionary it came from. In the Dark one, Ink refers to Pale, a key that only that
    // dictionary has.
    const auto root = Load(R"(<Stack xmlns:x="markup">
          <Stack.Resources>
            <ResourceDictionary>
              <ResourceDictionary.ThemeDictionaries>
                <ResourceDictionary x:Key="Default"><SolidColorBrush x:Key="Ink" Color="Gray"/></ResourceDictionary>
                <ResourceDictionary x:Key="Light"><SolidColorBrush x:Key="Ink" Color="Black"/></ResourceDictionary>
                <ResourceDictionary x:Key="Dark">
                  <Color x:Key="Pale">#EEE</Color>
                  <SolidColorBrush x:Key="Ink" Color="{StaticResource Pale}"/>
                </ResourceDictionary>
              </ResourceDictionary.ThemeDictionaries>
            </ResourceDictionary>
          </Stack.Resources>
          <Holder RequestedTheme="Dark"><Probe x:Name="OnDark" Foreground="{ThemeResource Ink}"/></Holder>
          <Holder RequestedTheme="Light"><Probe x:Name="OnLight" Foreground="{ThemeResource Ink}"/></Holder>
          <Probe x:Name="OnDefault" Foreground="{ThemeResource Ink}"/>
        </Stack>)");
    // Three hex digits are doubled one by one, so #EEE becomes EE, EE, EE with full alpha.
    EXPECT_EQ(ColorOf(Named<Probe>(root, "OnDark")->Foreground()), Color::FromArgb(0xFF, 0xEE, 0xEE, 0xEE));
    EXPECT_EQ(ColorOf(Named<Probe>(root, "OnLight")->Foreground()), Color::FromArgb(0xFF, 0, 0, 0));
    // With no RequestedTheme on it or around it, this probe gets the Default dictionary's Gray,
    // which is 80 in each channel.
    EXPECT_EQ(ColorOf(Named<Probe>(root, "OnDefault")->Foreground()), Color::FromArgb(0xFF, 0x80, 0x80, 0x80));
}

TEST_F(MarkupLoaderTest, ResourcesOfTheAncestorsOfThePageAreFound) {
    auto host = Make<Stack>();
    auto brush = std::make_shared<SolidColorBrush>(Color::FromArgb(0xFF, 1, 2, 3));
    // The brush is inserted as a pointer to Brush, the form in which the loader keeps brushes too,
    // so that a lookup by that type finds it.
    host->Resources().Insert("HostBrush", std::shared_ptr<Brush>(brush));
    auto page = Make<ProbePage>();
    // The page joins the host before the markup is loaded, so the host is already an ancestor when
    // HostBrush is looked up.
    host->AppendChild(page);
    MarkupLoader::LoadPageFromText(
        page, R"(<Holder xmlns:x="markup"><Probe x:Name="First" Background="{StaticResource HostBrush}"/></Holder>)",
        "Hosted.xaml", PageBindings().Field("First", page->First));
    // This compares pointers: the page must use the very brush the host holds, not an equal copy.
    EXPECT_EQ(page->First->Background(), brush);
}

TEST_F(MarkupLoaderTest, UidSetsPropertiesFromTheStringResources) {
    const auto root = Load(R"(<Stack xmlns:x="markup">
          <Probe x:Name="Back" x:Uid="BackButton" Label="from markup"/>
          <Probe x:Name="Plain" x:Uid="NoSuchResource" Label="kept"/>
        </Stack>)");
    EXPECT_EQ(Named<Probe>(root, "Back")->Get<std::string>(Probe::LabelProperty()), "Back")
        << "the string resource BackButton/Label wins over the attribute";
    // When a Uid has no strings, the attribute's value stays and loading goes on without an error.
    EXPECT_EQ(Named<Probe>(root, "Plain")->Get<std::string>(Probe::LabelProperty()), "kept");
}

TEST_F(MarkupLoaderTest, ControlTemplatesBuildAFreshTreeForEachControl) {
    const auto root = Load(R"(<Stack xmlns:x="markup">
          <Stack.Resources>
            <x:String x:Key="Prefix">caption</x:String>
            <ControlTemplate x:Key="Framed" TargetType="Probe">
              <Holder x:Name="Frame" Tag="{StaticResource Prefix}">
                <Label x:Name="Caption" Text="{TemplateBinding Text}"/>
              </Holder>
            </ControlTemplate>
          </Stack.Resources>
          <Probe x:Name="First" Text="one" Template="{StaticResource Framed}"/>
          <Probe x:Name="Second" Text="two" Template="{StaticResource Framed}"/>
        </Stack>)");
    const auto first = Named<Probe>(root, "First");
    const auto second = Named<Probe>(root, "Second");
    // The template's tree is built here, so GetTemplateChild can only be asked afterwards.
    ASSERT_TRUE(first->ApplyTemplate());
    ASSERT_TRUE(second->ApplyTemplate());
    const auto firstCaption = std::dynamic_pointer_cast<Label>(first->GetTemplateChild("Caption"));
    const auto secondCaption = std::dynamic_pointer_cast<Label>(second->GetTemplateChild("Caption"));
    ASSERT_TRUE(firstCaption && secondCaption);
    // Both probes use the one Framed resource, yet each must own its own Caption, or a change to
    // one control would show in the other.
    EXPECT_NE(firstCaption, secondCaption);
    EXPECT_EQ(firstCaption->Text(), "one");
    EXPECT_EQ(secondCaption->Text(), "two");
    // Only the first control changes. Its caption must follow without the template being applied
    // again, and the second must keep "two".
    first->SetValue(Probe::TextProperty(), std::string("uno"));
    EXPECT_EQ(firstCaption->Text(), "uno") << "a template binding follows the control";
    EXPECT_EQ(secondCaption->Text(), "two");
    const auto frame = std::dynamic_pointer_cast<Holder>(first->GetTemplateChild("Frame"));
    EXPECT_EQ(std::any_cast<std::string>(frame->Tag()), "caption") << "the template sees the resources around it";
    // Both controls contain a Caption by now. If template names reached the page's scope, the two
    // would clash with each other and with names on the page.
    EXPECT_FALSE(root.Require<FrameworkElement>("the test")->FindName("Caption")) << "template names stay inside";
}
