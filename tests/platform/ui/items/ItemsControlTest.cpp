/*
 * Checks how an items control turns its items into containers in the element tree. Items enter
 * either through Items directly or through ItemsSource, the item template builds a Caption bound
 * to a Row's title, and the helpers read the text back through container, template root and
 * caption. Comparing the whole list of texts after a change therefore checks order, container
 * creation and data binding at once. The fixture has to register Row's Title property before a
 * template binds to it.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Errors.h"
#include "platform/ui/items/Binding.h"
#include "platform/ui/items/ItemsControl.h"
#include "platform/ui/items/ListView.h"
#include "tests/support/HeadlessTest.h"

using namespace platform::ui;
using brivel::testing::HeadlessTest;
using platform::core::HResultError;

namespace {

class Row : public INotifyPropertyChanged {
public:
    explicit Row(std::string title) : title_(std::move(title)) {}
    std::string Title() const { return title_; }
    // The new title is stored before the change is raised, so a binding that reads Title() in
    // response gets the new value.
    void Title(std::string value) {
        title_ = std::move(value);
        RaisePropertyChanged("Title");
    }

private:
    std::string title_;
};

class Caption : public FrameworkElement {
public:
    static const DependencyProperty& TextProperty() {
        // The function-local static registers the property once, on first use, and later calls
        // return the same reference.
        static const auto& p = DependencyProperty::Register("Text", "Caption", std::string());
        return p;
    }
    Caption() = default;
    std::string_view TypeName() const override { return "Caption"; }
    std::string Text() const { return Get<std::string>(TextProperty()); }
};

class Box : public Panel {
public:
    Box() = default;
};

using Rows = ObservableVector<std::shared_ptr<Row>>;

// A row template as markup would make it: a caption bound to the row's title.
std::shared_ptr<DataTemplate> TitleTemplate(std::string path = "Title") {
    // The path is captured by value because the template runs its factory later, once for a row at
    // a time, after this function has returned.
    return std::make_shared<DataTemplate>([path] {
        auto caption = Make<Caption>();
        BindingOperations::SetBinding(caption, Caption::TextProperty(), Binding{.Path = path});
        return ElementPtr(caption);
    });
}

// Two different placeholders keep the failures apart: "<no container>" means nothing of type
// ItemContainer stands at the index, "<no row>" means the container is there but its template made
// no Caption.
std::string RowText(const ItemsControl& list, int index) {
    auto container = std::dynamic_pointer_cast<ItemContainer>(list.ContainerFromIndex(index));
    if (!container) return "<no container>";
    auto caption = std::dynamic_pointer_cast<Caption>(container->ContentTemplateRoot());
    return caption ? caption->Text() : "<no row>";
}

std::vector<std::string> Texts(const ItemsControl& list) {
    std::vector<std::string> texts;
    for (std::uint32_t i = 0; i < list.Items().Size(); ++i) texts.push_back(RowText(list, static_cast<int>(i)));
    return texts;
}

}  // namespace

class ItemsControlTest : public HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        // The binding finds the property by the string "Title", so the getter and setter must be
        // known under that name before the first row is built.
        BindableProperties<Row>::Register("Title", &Row::Title, &Row::Title);
    }
};

TEST_F(ItemsControlTest, ContainersFollowAnObservableSourceAndShowTheirItem) {
    auto rows = std::make_shared<Rows>();
    auto a = std::make_shared<Row>("a"), b = std::make_shared<Row>("b"), c = std::make_shared<Row>("c");
    rows->Append(a);
    auto list = Make<ListView>();
    list->ItemTemplate(TitleTemplate());
    list->ItemsSource(rows);
    EXPECT_EQ(Texts(*list), (std::vector<std::string>{"a"}));

    rows->Append(c);
    // c goes in before b, so this insert lands between two existing rows: [a, c] becomes [a, b,
    // c], and the containers must follow item order and not creation order.
    rows->InsertAt(1, b);
    EXPECT_EQ(Texts(*list), (std::vector<std::string>{"a", "b", "c"}));
    // This pointer is kept to the end of the test, where it shows that b's container has lost its
    // parent after ReplaceAll drops b.
    auto container = std::dynamic_pointer_cast<ItemContainer>(list->ContainerFromItem(b));
    ASSERT_NE(container, nullptr);
    EXPECT_EQ(container->Parent(), list);
    EXPECT_EQ(UnboxValue<std::shared_ptr<Row>>(
                  container->ContentTemplateRoot()->GetValue(FrameworkElement::DataContextProperty())),
              b)
        << "the template's root has the item as its data context";
    EXPECT_EQ(list->IndexFromContainer(container), 1);
    EXPECT_EQ(UnboxValue<std::shared_ptr<Row>>(list->ItemFromContainer(container)), b);

    b->Title("b2");
    EXPECT_EQ(RowText(*list, 1), "b2") << "a row follows its item";

    // Removing a moves b from index 1 to 0, so the SetAt(1) further down replaces c and leaves b2
    // alone.
    rows->RemoveAt(0);
    EXPECT_EQ(Texts(*list), (std::vector<std::string>{"b2", "c"}));
    EXPECT_EQ(list->ContainerFromItem(a), nullptr);
    rows->SetAt(1, std::make_shared<Row>("d"));
    EXPECT_EQ(Texts(*list), (std::vector<std::string>{"b2", "d"}));
    rows->ReplaceAll({c, a});
    EXPECT_EQ(Texts(*list), (std::vector<std::string>{"c", "a"}));
    EXPECT_EQ(container->Parent(), nullptr) << "containers of removed items leave the tree";

    EXPECT_THROW(list->Items().Append(std::string("direct")), HResultError) << "Items mirrors the source";
    rows->Clear();
    EXPECT_EQ(list->Items().Size(), 0u);
    EXPECT_TRUE(list->VisualChildren().empty());

    // An empty Value detaches the source, after which Items can be written directly again.
    list->ItemsSource(Value());
    EXPECT_FALSE(list->Items().IsReadOnly());
    // A plain vector works as a source too; it has no change events, so only its contents at this
    // moment are checked.
    list->ItemsSource(std::vector<std::string>{"x", "y"});
    EXPECT_EQ(list->Items().Size(), 2u);
    EXPECT_EQ(UnboxValue<std::string>(list->Items().GetAt(1)), "y");
}

TEST_F(ItemsControlTest, TemplatesAndStylesReachEveryGeneratedContainer) {
    auto list = Make<ItemsControl>();
    list->Items().Append(std::make_shared<Row>("one"));
    list->Items().Append(std::make_shared<Row>("two"));
    EXPECT_EQ(Texts(*list), (std::vector<std::string>{"<no row>", "<no row>"})) << "no template: no row tree";

    list->ItemTemplate(TitleTemplate());
    EXPECT_EQ(Texts(*list), (std::vector<std::string>{"one", "two"}));
    // Changing the template rebuilds rows that already exist. The unknown path leaves the caption
    // at its default empty text, and getting "" instead of "<no row>" proves that the row tree was
    // still built.
    list->ItemTemplate(TitleTemplate("Missing"));
    EXPECT_EQ(Texts(*list), (std::vector<std::string>{"", ""}));

    auto style = std::make_shared<Style>("ItemContainer");
    style->Setters.push_back({&FrameworkElement::MarginProperty(), Thickness{1, 2, 3, 4}});
    list->ItemContainerStyle(style);
    // The third item arrives after the style was set, so the loop covers both existing containers
    // (0 and 1) and a newly made one (2).
    list->Items().Append(std::make_shared<Row>("three"));
    for (int i = 0; i < 3; ++i) {
        auto container = std::dynamic_pointer_cast<FrameworkElement>(list->ContainerFromIndex(i));
        ASSERT_NE(container, nullptr);
        EXPECT_EQ(container->Margin(), (Thickness{1, 2, 3, 4})) << i;
    }
}

TEST_F(ItemsControlTest, ElementItemsAreTheirOwnContainers) {
    auto page = Make<Box>();
    auto list = Make<ItemsControl>();
    // The list is placed inside page so that appending page to the list later would close a loop:
    // page, list, page.
    page->AppendChild(list);
    auto caption = Make<Caption>();
    list->Items().Append(caption);
    // A string is no element, so it gets a generated ItemContainer, while the caption before it
    // serves as its own.
    list->Items().Append(std::string("text"));
    EXPECT_EQ(list->ContainerFromIndex(0), caption);
    EXPECT_EQ(caption->Parent(), list);
    EXPECT_NE(std::dynamic_pointer_cast<ItemContainer>(list->ContainerFromIndex(1)), nullptr);
    EXPECT_EQ(list->ContainerFromItem(caption), caption) << "found through any pointer type of the element";

    auto elsewhere = Make<Caption>();
    auto other = Make<Box>();
    other->AppendChild(elsewhere);
    EXPECT_THROW(list->Items().Append(elsewhere), HResultError) << "an element with another parent";
    EXPECT_THROW(list->Items().Append(page), HResultError) << "an ancestor would make a loop";
    EXPECT_THROW(list->Items().RemoveAt(5), HResultError);
    // The two refused appends and the out-of-range removal must leave the list as it was, with the
    // caption and the text.
    EXPECT_EQ(list->Items().Size(), 2u);

    EXPECT_TRUE(list->Items().Remove(caption));
    EXPECT_EQ(caption->Parent(), nullptr);
    EXPECT_EQ(list->IndexFromContainer(caption), -1);
    EXPECT_FALSE(list->ItemFromContainer(caption).has_value());
}

TEST_F(ItemsControlTest, AFailingTemplateLeavesTheRowEmpty) {
    // The failure has to be announced before the row is made; the template's exception is reported
    // as unhandled and does not come out of Append.
    ExpectUnhandledFailures(1);
    auto list = Make<ItemsControl>();
    list->ItemTemplate(std::make_shared<DataTemplate>(
        []() -> ElementPtr { throw HResultError(platform::core::E_Fail, "bad markup"); }));
    list->Items().Append(std::make_shared<Row>("r"));
    EXPECT_EQ(Texts(*list), (std::vector<std::string>{"<no row>"}));
}
