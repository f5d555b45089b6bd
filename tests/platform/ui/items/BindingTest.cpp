/*
 * Checks data binding between an observable source object and text properties of UI elements.
 * Entry raises PropertyChanged from its setters and counts its handlers, so a test can see both
 * that a label follows a change and that a binding let go of an object it left. The fixture
 * registers Entry's accessors by name before the test body runs, because binding paths such as
 * Child.Title are plain strings. The tests then send values through SetBinding by data context,
 * explicit source, element name and converter, and finally check when a binding ends.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/FrameworkElement.h"
#include "platform/ui/items/Binding.h"
#include "tests/support/HeadlessTest.h"

using namespace platform::ui;
using brivel::testing::HeadlessTest;

namespace {

// A source object the way the browser's list entries are written.
class Entry : public INotifyPropertyChanged {
public:
    explicit Entry(std::string title = {}) : title_(std::move(title)) {}
    std::string Title() const { return title_; }
    // The value is stored before the event is raised, so a handler that reads Title() back gets
    // the new text. An equal value is not filtered out: setting the same title again still raises,
    // and a two-way binding has to end that round trip itself.
    void Title(std::string value) {
        title_ = std::move(value);
        RaisePropertyChanged("Title");
    }
    int Count() const { return count_; }
    void Count(int value) {
        count_ = value;
        RaisePropertyChanged("Count");
    }
    std::shared_ptr<Entry> Child() const { return child_; }
    // Null is accepted and raises like any other value; the path tests use it to cut Child.Title
    // off in the middle.
    void Child(std::shared_ptr<Entry> value) {
        child_ = std::move(value);
        RaisePropertyChanged("Child");
    }
    // Zero here shows that a binding removed its handler, which an unchanged label alone would not
    // prove.
    std::size_t Listeners() const { return PropertyChanged.Count(); }

private:
    std::string title_;
    // The start value is the one the text conversion test expects to read as "3".
    int count_ = 3;
    std::shared_ptr<Entry> child_;
};

// A minimal binding target. Both Text accessors go through the dependency property, so a value set
// by a binding and one set by a test land in the same place.
class Label : public FrameworkElement {
public:
    static const DependencyProperty& TextProperty() {
        // The local static registers the property on the first call; later calls return the same
        // object, which identifies the target in SetBinding, GetBindingExpression and
        // ClearBinding.
        static const auto& p = DependencyProperty::Register("Text", "Label", std::string());
        return p;
    }
    Label() = default;
    std::string_view TypeName() const override { return "Label"; }
    std::string Text() const { return Get<std::string>(TextProperty()); }
    void Text(std::string value) { SetValue(TextProperty(), std::move(value)); }
};

// A concrete panel that gives the labels a parent, for inherited data contexts and lookups by
// element name.
class Box : public Panel {
public:
    Box() = default;
};

class Upper : public IValueConverter {
public:
    // Puts the parameter in front of the uppercased text: "typed" with "> " becomes "> TYPED". The
    // two-way test passes no parameter and expects plain "MIXED", so it relies on an empty Value
    // unboxing to an empty string.
    Value Convert(const Value& value, std::type_index, const Value& parameter, const std::string&) override {
        std::string text = UnboxValue<std::string>(value);
        // The lambda takes unsigned char because toupper is undefined for most negative values,
        // which a plain char can hold for non-ASCII bytes.
        std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::toupper(c); });
        return Value(UnboxValue<std::string>(parameter) + text);
    }
    Value ConvertBack(const Value& value, std::type_index, const Value&, const std::string&) override {
        std::string text = UnboxValue<std::string>(value);
        std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
        return Value(text);
    }
};

// Getter and setter share a name, so the parameter types of Register pick the overload. This runs
// before each test, so registering a name again must be harmless.
void RegisterEntry() {
    BindableProperties<Entry>::Register("Title", &Entry::Title, &Entry::Title);
    BindableProperties<Entry>::Register("Count", &Entry::Count, &Entry::Count);
    BindableProperties<Entry>::Register("Child", &Entry::Child, &Entry::Child);
}

Value Of(const std::shared_ptr<Entry>& entry) { return BoxValue(entry); }

}  // namespace

class BindingTest : public HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        RegisterEntry();
    }
};

TEST_F(BindingTest, FollowsTheSourceAndTheInheritedDataContext) {
    auto page = Make<Box>();
    auto label = Make<Label>();
    page->AppendChild(label);
    // Bound before any data context exists, so the context set on the page later has to reach a
    // binding that is already waiting.
    BindingOperations::SetBinding(label, Label::TextProperty(), Binding{.Path = "Title"});
    EXPECT_EQ(label->Text(), "") << "no data context yet";

    auto first = std::make_shared<Entry>("first");
    auto second = std::make_shared<Entry>("second");
    page->DataContext(Of(first));
    EXPECT_EQ(label->Text(), "first");
    first->Title("renamed");
    EXPECT_EQ(label->Text(), "renamed");

    page->DataContext(Of(second));
    EXPECT_EQ(label->Text(), "second");
    first->Title("stale");
    EXPECT_EQ(label->Text(), "second") << "the old source is no longer followed";
    EXPECT_EQ(first->Listeners(), 0u);

    // The label still inherits second from the page here; its own context must replace that and
    // read the title as it is now, "stale".
    label->DataContext(Of(first));
    EXPECT_EQ(label->Text(), "stale") << "a data context of its own wins over the inherited one";
}

TEST_F(BindingTest, DottedPathsFollowEveryStep) {
    auto parent = std::make_shared<Entry>("parent");
    auto label = Make<Label>();
    BindingOperations::SetBinding(label, Label::TextProperty(), Binding{.Path = "Child.Title", .Source = Of(parent)});
    EXPECT_EQ(label->Text(), "");

    auto child = std::make_shared<Entry>("child");
    parent->Child(child);
    EXPECT_EQ(label->Text(), "child");
    child->Title("grown");
    EXPECT_EQ(label->Text(), "grown");

    // Replacing the middle object must move the handler for the last step from the old child to
    // the new one, otherwise "ignored" would show up below.
    parent->Child(std::make_shared<Entry>("other"));
    EXPECT_EQ(label->Text(), "other");
    child->Title("ignored");
    EXPECT_EQ(label->Text(), "other");
    EXPECT_EQ(child->Listeners(), 0u);

    parent->Child(nullptr);
    EXPECT_EQ(label->Text(), "");
}

TEST_F(BindingTest, ModesDecideWhatFlowsWhere) {
    struct Case {
        BindingMode mode;
        bool followsSource;
        bool writesBack;
    };
    for (const Case& c : {Case{BindingMode::OneTime, false, false}, Case{BindingMode::OneWay, true, false},
                          Case{BindingMode::TwoWay, true, true}}) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        auto entry = std::make_shared<Entry>("start");
        auto label = Make<Label>();
        label->DataContext(Of(entry));
        BindingOperations::SetBinding(label, Label::TextProperty(), Binding{.Path = "Title", .Mode = c.mode});
        EXPECT_EQ(label->Text(), "start");

        entry->Title("from source");
        EXPECT_EQ(label->Text(), c.followsSource ? "from source" : "start");

        // With OneTime and OneWay the entry keeps "from source", the title set just above, so a
        // write in the wrong direction is visible.
        label->Text("from target");
        EXPECT_EQ(entry->Title(), c.writesBack ? "from target" : "from source");
    }
}

// The first half goes through the converter in both directions: "mixed" shows as "MIXED", and
// "LOUD" is written back as "loud". The second half has no converter and relies on the built-in
// conversion between int and text.
TEST_F(BindingTest, TwoWayConvertsBothWaysAndSkipsValuesThatDoNotFit) {
    auto entry = std::make_shared<Entry>("mixed");
    auto label = Make<Label>();
    BindingOperations::SetBinding(
        label, Label::TextProperty(),
        Binding{
            .Path = "Title", .Mode = BindingMode::TwoWay, .Source = Of(entry), .Converter = std::make_shared<Upper>()});
    EXPECT_EQ(label->Text(), "MIXED");
    label->Text("LOUD");
    EXPECT_EQ(entry->Title(), "loud");

    auto counted = Make<Label>();
    BindingOperations::SetBinding(counted, Label::TextProperty(),
                                  Binding{.Path = "Count", .Mode = BindingMode::TwoWay, .Source = Of(entry)});
    EXPECT_EQ(counted->Text(), "3") << "numbers show as text";
    counted->Text("12");
    EXPECT_EQ(entry->Count(), 12);
    counted->Text("twelve");
    EXPECT_EQ(entry->Count(), 12) << "text that is no number is not written";
}

TEST_F(BindingTest, PathsThatDoNotResolveGiveTheDefaultOrTheFallback) {
    struct Case {
        const char* path;
        bool withChild;
        const char* expected;
    };
    // An empty step, an indexer and a member of a plain string do not yield text, while blanks
    // around a name are ignored. Child.Title appears with and without a child, as the same path
    // depends on the data.
    const Case cases[] = {
        {"Title", false, "entry"},   {"Missing", false, ""},
        {"Child.Title", false, ""},  {"Child.Title", true, "child"},
        {"Title.Length", false, ""}, {"Child..Title", true, ""},
        {"Child[0]", true, ""},      {"", false, ""},
        {" Title ", false, "entry"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        auto entry = std::make_shared<Entry>("entry");
        if (c.withChild) entry->Child(std::make_shared<Entry>("child"));
        auto label = Make<Label>();
        label->DataContext(Of(entry));
        auto expression = BindingOperations::SetBinding(label, Label::TextProperty(), Binding{.Path = c.path});
        EXPECT_EQ(label->Text(), c.expected);

        auto fallback = Make<Label>();
        fallback->DataContext(Of(entry));
        BindingOperations::SetBinding(fallback, Label::TextProperty(),
                                      Binding{.Path = c.path, .FallbackValue = Value(std::string("n/a"))});
        // The first label's expression decides what to expect: an unresolved path must show the
        // fallback, a resolved one its ordinary value. Both labels use the same entry and path, so
        // they must agree.
        EXPECT_EQ(fallback->Text(), expression->IsResolved() ? c.expected : "n/a");
    }

    auto label = Make<Label>();
    BindingOperations::SetBinding(label, Label::TextProperty(), Binding{.Path = "Title", .Source = Value()});
    EXPECT_EQ(label->Text(), "") << "a null source";
    label->DataContext(Value(42));
    BindingOperations::SetBinding(label, Label::TextProperty(), Binding{.Path = "Title"});
    EXPECT_EQ(label->Text(), "") << "a data context of a type without properties";
}

TEST_F(BindingTest, ElementsAreSourcesByNameAndThroughTheirProperties) {
    auto page = Make<Box>();
    auto source = Make<Label>();
    source->Name("Source");
    auto mirror = Make<Label>();
    auto width = Make<Label>();
    page->AppendChild(source);
    page->AppendChild(mirror);
    page->AppendChild(width);
    source->Text("typed");
    source->Width(120);

    // The name lookup relies on mirror and source being in the same tree, which is why all three
    // labels were appended to the page first.
    BindingOperations::SetBinding(mirror, Label::TextProperty(),
                                  Binding{.Path = "Text",
                                          .ElementName = "Source",
                                          .Converter = std::make_shared<Upper>(),
                                          .ConverterParameter = Value(std::string("> "))});
    BindingOperations::SetBinding(width, Label::TextProperty(),
                                  Binding{.Path = "Width", .Source = Value(ElementPtr(source))});
    EXPECT_EQ(mirror->Text(), "> TYPED");
    EXPECT_EQ(width->Text(), "120");

    source->Text("again");
    source->Width(80);
    EXPECT_EQ(mirror->Text(), "> AGAIN");
    EXPECT_EQ(width->Text(), "80");
}

TEST_F(BindingTest, ABindingEndsWithItsTargetOrWhenCleared) {
    auto entry = std::make_shared<Entry>("kept");
    {
        auto label = Make<Label>();
        // Child is null, so the path stops at its first step and the entry carries exactly one
        // handler.
        BindingOperations::SetBinding(label, Label::TextProperty(),
                                      Binding{.Path = "Child.Title", .Source = Of(entry)});
        EXPECT_EQ(entry->Listeners(), 1u);
    }
    EXPECT_EQ(entry->Listeners(), 0u) << "a dropped element leaves no handler on its source";

    auto label = Make<Label>();
    BindingOperations::SetBinding(label, Label::TextProperty(), Binding{.Path = "Title", .Source = Of(entry)});
    // Binding the same property twice must detach the first handler, or the count below would be
    // 2.
    BindingOperations::SetBinding(label, Label::TextProperty(), Binding{.Path = "Title", .Source = Of(entry)});
    EXPECT_EQ(entry->Listeners(), 1u) << "a second binding of the property replaces the first";
    ASSERT_NE(BindingOperations::GetBindingExpression(*label, Label::TextProperty()), nullptr);

    BindingOperations::ClearBinding(*label, Label::TextProperty());
    EXPECT_EQ(label->Text(), "");
    EXPECT_EQ(entry->Listeners(), 0u);
    EXPECT_EQ(BindingOperations::GetBindingExpression(*label, Label::TextProperty()), nullptr);
    entry->Title("later");
    EXPECT_EQ(label->Text(), "");
}

// Source and target are one object here. A binding that owned its source would make the label keep
// itself alive, which the weak pointer would reveal.
TEST_F(BindingTest, ABindingToItsOwnElementNeitherLoopsNorLeaks) {
    std::weak_ptr<Label> gone;
    {
        auto label = Make<Label>();
        gone = label;
        label->Width(10);
        BindingOperations::SetBinding(
            label, Label::TextProperty(),
            Binding{.Path = "Width", .Mode = BindingMode::TwoWay, .Source = Value(ElementPtr(label))});
        EXPECT_EQ(label->Text(), "10");
        // Writing "25" sets Width to 25, and that change comes back to Text as the source's new
        // value; the binding has to stop there instead of writing again.
        label->Text("25");
        EXPECT_EQ(label->Width(), 25);
    }
    EXPECT_TRUE(gone.expired()) << "an element that is its own source is still freed";
}
