/*
 * Builds small trees of UI elements, shows them through the Qt presenter and checks the link in
 * both directions: a change to an element must appear in its widget, and a click, key press or tab
 * change on the widget must reach the element. The usual path is to build the tree, pass it to
 * Show, find widgets under the returned root by element name or Qt class, then act on one side and
 * read the other. Where a result may be queued, RunUntilIdle and QApplication::processEvents drain
 * the work before it is read; a check with no drain before it demands an immediate update. Tests
 * with web views supply the page widget through a provider set on Presenter itself, not on an
 * instance, and clear it again at their end.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QDialog>
#include <QMenu>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QTest>
#include <QToolButton>

#include <algorithm>
#include <map>
#include <memory>
#include <vector>

#include "platform/qt/presenter/Presenter.h"
#include "platform/ui/controls/AppBarButton.h"
#include "platform/ui/controls/AutoSuggestBox.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/ContentPresenter.h"
#include "platform/ui/controls/Grid.h"
#include "platform/ui/controls/StackPanel.h"
#include "platform/ui/controls/TextBlock.h"
#include "platform/ui/controls/TextBox.h"
#include "platform/ui/flyouts/ContentDialog.h"
#include "platform/ui/flyouts/MenuFlyout.h"
#include "platform/ui/flyouts/MenuFlyoutItem.h"
#include "platform/ui/items/ListView.h"
#include "platform/ui/items/Pivot.h"
#include "platform/web/WebView.h"
#include "tests/support/HeadlessTest.h"
#include "tests/platform/qt/presenter/PresenterWindowTest.h"
#include "tests/support/QtTestSupport.h"

using namespace platform::ui;
using platform::qt::Presenter;

namespace {
using brivel::testing::Named;
using brivel::testing::TestApplication;


std::shared_ptr<TextBlock> Text(const char* text) {
    auto block = Make<TextBlock>();
    block->Text(text);
    return block;
}

}  // namespace

// Adds nothing to its base; it only gives these tests a suite name of their own.
class QtPresenterTest : public brivel::testing::PresenterWindowTest {};

TEST_F(QtPresenterTest, TreeBecomesWidgetsThatFollowTheirElements) {
    auto grid = Make<Grid>();
    grid->RowDefinitions().Append(std::make_shared<RowDefinition>(GridLength::Auto()));
    grid->RowDefinitions().Append(std::make_shared<RowDefinition>(GridLength::Star()));
    auto title = Text("Hello");
    title->Name("Title");
    auto button = Make<Button>();
    button->Name("Go");
    button->Content(std::string("Go there"));
    auto box = Make<TextBox>();
    box->Name("Box");
    box->Text("typed");
    auto stack = Make<StackPanel>();
    stack->Name("Stack");
    auto inner = Text("Inside");
    inner->Name("Inner");
    stack->AppendChild(inner);
    Grid::SetRow(stack, 1);
    grid->AppendChild(title);
    grid->AppendChild(button);
    grid->AppendChild(box);
    grid->AppendChild(stack);

    QWidget* root = Show(grid);
    auto* label = Named<QLabel>(root, "Title");
    auto* push = Named<QPushButton>(root, "Go");
    auto* edit = Named<QLineEdit>(root, "Box");
    auto* innerLabel = Named<QLabel>(root, "Inner");
    // ASSERT_TRUE returns from the test when it fails, so a widget that was not found is never
    // dereferenced in the checks below.
    ASSERT_TRUE(label && push && edit && innerLabel);
    EXPECT_EQ(label->text(), "Hello");
    EXPECT_EQ(push->text(), "Go there");
    EXPECT_EQ(edit->text(), "typed");
    EXPECT_EQ(innerLabel->text(), "Inside");
    // isVisibleTo(root) depends on what is hidden between the label and root, not on whether the
    // window itself is on screen, so it isolates the effect of the element's Visibility.
    EXPECT_TRUE(innerLabel->isVisibleTo(root));
    // The widget tree mirrors the element tree: the inner label must sit directly in the stack's
    // widget, with no extra widget between them.
    EXPECT_EQ(innerLabel->parentWidget(), Named<QWidget>(root, "Stack"));

    title->Text("Changed");
    // No events are processed between the setter and this check, so the label has to follow the
    // element at once; a queued update would fail here.
    EXPECT_EQ(label->text(), "Changed");
    inner->Visibility(Visibility::Collapsed);
    EXPECT_FALSE(innerLabel->isVisibleTo(root));
    inner->Visibility(Visibility::Visible);
    EXPECT_TRUE(innerLabel->isVisibleTo(root));
    button->IsEnabled(false);
    EXPECT_FALSE(push->isEnabled());
    button->IsEnabled(true);
    button->Content(std::string("Again"));
    EXPECT_EQ(push->text(), "Again");

    // A content presenter shows text content, and an element in its place later.
    auto presenter = Make<ContentPresenter>();
    presenter->Name("Presenter");
    presenter->Content(std::string("plain"));
    stack->AppendChild(presenter);
    auto* presenterWidget = Named<QWidget>(root, "Presenter");
    ASSERT_TRUE(presenterWidget);
    // The label made for plain text has no element of its own and so no name to look up; it is
    // found by its class inside the presenter's widget.
    auto* plain = presenterWidget->findChild<QLabel*>();
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->text(), "plain");
    auto shown = Text("element");
    shown->Name("Shown");
    presenter->Content(ElementPtr(shown));
    ASSERT_TRUE(Named<QLabel>(presenterWidget, "Shown"));
    // No events run between the swap and this check, so the old text label must be hidden as part
    // of setting the new content. Leaving it to a deferred deletion would not be enough.
    EXPECT_FALSE(plain->isVisibleTo(root));
    stack->RemoveChild(presenter);

    // Children added and removed later get and lose their widgets.
    auto added = Text("Added");
    added->Name("Added");
    stack->AppendChild(added);
    auto* addedLabel = Named<QLabel>(root, "Added");
    ASSERT_TRUE(addedLabel);
    EXPECT_TRUE(addedLabel->isVisibleTo(root));
    stack->RemoveChild(added);
    QApplication::processEvents();
    // deleteLater only posts a DeferredDelete event, and processEvents called outside a running
    // event loop leaves such events queued. Sending them explicitly, with a null receiver for all
    // objects, makes a widget deleted that way really gone before the lookup below.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(Named<QLabel>(root, "Added"), nullptr);
}

TEST_F(QtPresenterTest, ClicksAndTypingReachTheElements) {
    auto stack = Make<StackPanel>();
    auto button = Make<Button>();
    button->Name("Go");
    button->Content(std::string("Go"));
    int clicks = 0;
    button->Click += [&](ButtonBase&, RoutedEventArgs&) { ++clicks; };
    auto box = Make<TextBox>();
    box->Name("Box");
    int changes = 0;
    box->TextChanged += [&](TextBox&, TextChangedEventArgs&) { ++changes; };
    stack->AppendChild(button);
    stack->AppendChild(box);

    QWidget* root = Show(stack);
    auto* push = Named<QPushButton>(root, "Go");
    auto* edit = Named<QLineEdit>(root, "Box");
    ASSERT_TRUE(push && edit);
    QTest::mouseClick(push, Qt::LeftButton);
    EXPECT_EQ(clicks, 1);

    QTest::keyClicks(edit, "ab");
    // Runs whatever the typing queued before the element's text, caret and change count are read.
    RunUntilIdle();
    EXPECT_EQ(box->Text(), "ab");
    // After two typed characters the caret stands behind the second one, so the widget's cursor
    // position must have reached the element as well as its text.
    EXPECT_EQ(box->SelectionStart(), 2);
    // Only a lower bound is checked: two keystrokes may be reported as one change or as several.
    EXPECT_GE(changes, 1);
    // The program's text shows in the widget.
    box->Text("from code");
    EXPECT_EQ(edit->text(), "from code");
}

TEST_F(QtPresenterTest, TypingInAnAutoSuggestBoxIsUserInput) {
    auto suggest = Make<AutoSuggestBox>();
    std::vector<AutoSuggestionBoxTextChangeReason> reasons;
    suggest->TextChanged += [&](AutoSuggestBox&, AutoSuggestBoxTextChangedEventArgs& args) {
        reasons.push_back(args.Reason);
    };
    QWidget* root = Show(suggest);
    auto* edit = root->findChild<QLineEdit*>();
    ASSERT_TRUE(edit);
    QTest::keyClicks(edit, "x");
    RunUntilIdle();
    EXPECT_EQ(suggest->Text(), "x");
    // Guards the call to back() below, which is undefined on an empty vector.
    ASSERT_FALSE(reasons.empty());
    EXPECT_EQ(reasons.back(), AutoSuggestionBoxTextChangeReason::UserInput);
    suggest->Text("set");
    RunUntilIdle();
    EXPECT_EQ(edit->text(), "set");
    // The vector still ends in UserInput from the typing, so this fails both when the setter
    // reports the wrong reason and when it raises no event at all.
    EXPECT_EQ(reasons.back(), AutoSuggestionBoxTextChangeReason::ProgrammaticChange);
}

TEST_F(QtPresenterTest, KeysWithModifiersReachTheFocusedElement) {
    auto stack = Make<StackPanel>();
    auto box = Make<TextBox>();
    box->Name("Box");
    stack->AppendChild(box);
    std::vector<std::pair<VirtualKey, VirtualKeyModifiers>> keys;
    // The handler sits on the panel, not on the text box, so a key is recorded only if it is
    // routed up from the focused element to its parent.
    stack->KeyDown += [&](UIElement&, KeyRoutedEventArgs& args) {
        // The modifier keys come as keys of their own too.
        if (args.Key == VirtualKey::Control) return;
        keys.emplace_back(args.Key, args.Modifiers);
        // Only L is marked as handled. Q is left alone, so one run shows both outcomes: a key kept
        // from the editor and a key that goes on to type.
        if (args.Key == VirtualKey::L) args.Handled = true;
    };
    QWidget* root = Show(stack);
    auto* edit = Named<QLineEdit>(root, "Box");
    ASSERT_TRUE(edit);
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_L, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_Q);
    // Two key clicks must give exactly two entries, (L, Control) and then Q. The size is asserted
    // first because the lines below index into the vector.
    ASSERT_EQ(keys.size(), 2u);
    EXPECT_EQ(keys[0].first, VirtualKey::L);
    EXPECT_EQ(keys[0].second, VirtualKeyModifiers::Control);
    EXPECT_EQ(keys[1].first, VirtualKey::Q);
    // The handled key did not reach the editor; the other one typed.
    EXPECT_EQ(box->Text(), "q");
}

TEST_F(QtPresenterTest, PivotShowsTabsAndSelectingOneSelectsItsItem) {
    auto pivot = Make<Pivot>();
    auto first = Make<PivotItem>();
    first->Header(std::string("One"));
    first->Content(ElementPtr(Text("first page")));
    auto second = Make<PivotItem>();
    second->Header(std::string("Two"));
    second->Content(ElementPtr(Text("second page")));
    pivot->Items().Append(ElementPtr(first));
    pivot->Items().Append(ElementPtr(second));

    QWidget* root = Show(pivot);
    auto* tabs = root->findChild<QTabBar*>();
    auto* pages = root->findChild<QStackedWidget*>();
    ASSERT_TRUE(tabs && pages);
    ASSERT_EQ(tabs->count(), 2);
    EXPECT_EQ(tabs->tabText(0), "One");
    EXPECT_EQ(tabs->tabText(1), "Two");
    EXPECT_EQ(pages->count(), 2);
    // Nothing has selected an item so far; the pivot must start on its first one by itself.
    EXPECT_EQ(pivot->SelectedIndex(), 0);

    // The selection is driven from the tab bar here and from the element a few lines below. Each
    // time the other side and the page stack must follow, with the same index meaning the same tab
    // in all three.
    tabs->setCurrentIndex(1);
    EXPECT_EQ(pivot->SelectedIndex(), 1);
    EXPECT_EQ(pages->currentIndex(), 1);
    pivot->SelectedIndex(0);
    EXPECT_EQ(tabs->currentIndex(), 0);
    EXPECT_EQ(pages->currentIndex(), 0);

    auto third = Make<PivotItem>();
    // This item gets a header but no content, and must still get a page. Without one, tab indexes
    // and page indexes would stop matching.
    third->Header(std::string("Three"));
    pivot->Items().Append(ElementPtr(third));
    QApplication::processEvents();
    EXPECT_EQ(tabs->count(), 3);
    EXPECT_EQ(pages->count(), 3);
}

// Tabs opened, inserted and closed around the selected one never show another page, not even for
// a moment (the engine draws a frame for each page shown), and the pages keep the tabs' order.
TEST_F(QtPresenterTest, PivotChangesShowNoPageButTheSelectedOne) {
    // Counts the Show events of the widget it is installed on. Returning false passes each event
    // on, so the counting does not change how the page behaves.
    struct ShowCounter : QObject {
        int shown = 0;
        bool eventFilter(QObject*, QEvent* event) override {
            if (event->type() == QEvent::Show) ++shown;
            return false;
        }
    };
    auto pivot = Make<Pivot>();
    std::vector<std::shared_ptr<PivotItem>> items;
    const auto make = [&](const char* name) {
        auto item = Make<PivotItem>();
        item->Header(std::string(name));
        item->Content(ElementPtr(Text(name)));
        // Holding a second reference keeps an item alive after it is removed from the pivot.
        items.push_back(item);
        return item;
    };
    pivot->Items().Append(ElementPtr(make("a")));
    pivot->Items().Append(ElementPtr(make("b")));
    pivot->Items().Append(ElementPtr(make("c")));
    // Selected before the window is shown, so "a" and "b" are not the current pages when the
    // counters are installed.
    pivot->SelectedIndex(2);
    QWidget* root = Show(pivot);
    auto* pages = root->findChild<QStackedWidget*>();
    ASSERT_TRUE(pages);
    ASSERT_EQ(pages->count(), 3);
    // Names a page by the text of its label, since its index moves as tabs come and go. A page
    // without a label gives an empty string, which shows up as a mismatch in the order check.
    const auto labelOf = [&](int index) {
        auto* label = pages->widget(index)->findChild<QLabel*>();
        return label ? label->text() : QString();
    };
    // Only what is not selected is watched: the selected page shows again as the tabs change.
    ShowCounter a, b;
    // The filters go on after Show, so the first showing of the window is not counted. They belong
    // to the page widgets, not to the indexes, and stay with "a" and "b" when a tab is inserted
    // before them.
    pages->widget(0)->installEventFilter(&a);
    pages->widget(1)->installEventFilter(&b);

    // The tabs go from a b c to a b c d, with "c" still selected at index 2.
    pivot->Items().Append(ElementPtr(make("d")));
    pivot->SelectedIndex(2);
    QApplication::processEvents();
    // The tabs become a e b c d, which moves "c" from index 2 to 3 and puts "b" at index 2. A page
    // stack that held on to index 2 until the next line would show "b" for a moment, and b.shown
    // would count it.
    pivot->Items().InsertAt(1, ElementPtr(make("e")));
    pivot->SelectedIndex(3);
    QApplication::processEvents();
    // Closes "d", the tab behind the selected one, which leaves a e b c with "c" still at index 3.
    pivot->Items().RemoveAt(4);
    QApplication::processEvents();

    EXPECT_EQ(a.shown, 0) << "the first page showed while the tabs changed";
    EXPECT_EQ(b.shown, 0);
    ASSERT_EQ(pages->count(), 4);
    EXPECT_EQ((std::vector<QString>{labelOf(0), labelOf(1), labelOf(2), labelOf(3)}),
              (std::vector<QString>{"a", "e", "b", "c"}));
    EXPECT_EQ(labelOf(pages->currentIndex()), "c");
}

// A page in full screen keeps to what the window shows of its web view: with the headers above
// pushed out of sight, its top is not cut off; out of full screen the view is whole again.
TEST_F(QtPresenterTest, APageInFullScreenKeepsToTheVisiblePartOfItsView) {
    QWidget page;
    Presenter::SetWebViewWidgetProvider([&](platform::web::WebView&) { return &page; });
    auto grid = Make<Grid>();
    grid->RowDefinitions().Append(std::make_shared<RowDefinition>(GridLength::Auto()));
    grid->RowDefinitions().Append(std::make_shared<RowDefinition>(GridLength::Star()));
    auto header = Make<TextBlock>();
    header->Text("Tabs");
    header->Height(20);
    auto view = Make<platform::web::WebView>();
    Grid::SetRow(view, 1);
    grid->AppendChild(header);
    grid->AppendChild(view);
    Show(grid);
    // Gives the top of the page in window coordinates, whatever widgets lie between the two. It
    // drains pending work first, because a changed margin or full screen state may reach the
    // widget only after several layout passes.
    const auto pageTop = [&] {
        RunUntilIdle();
        for (int i = 0; i < 3; ++i) QApplication::processEvents();  // layouts answer layouts
        return page.mapTo(window_.get(), QPoint(0, 0)).y();
    };
    // The Auto row takes the header's fixed height of 20, so the star row with the view starts at
    // 20.
    EXPECT_EQ(pageTop(), 20);

    WebEngine().SetContainsFullScreenElement(*view, true);
    grid->Margin({0, -30, 0, 0});  // what the window does for a page in full screen
    // The margin lifts the grid by 30, so the view's row would start at 20 - 30 = -10 and the page
    // would lose its top 10 pixels. In full screen the page must start at 0 instead and fill
    // exactly the window's height.
    EXPECT_EQ(pageTop(), 0);
    EXPECT_EQ(page.height(), window_->height());

    // Full screen ends and the margin goes back before pageTop drains anything, so the checks see
    // only the final state: 20 pixels of header, and the rest of the window for the page.
    WebEngine().SetContainsFullScreenElement(*view, false);
    grid->Margin({0, 0, 0, 0});
    EXPECT_EQ(pageTop(), 20);
    EXPECT_EQ(page.height(), window_->height() - 20);
    Presenter::SetWebViewWidgetProvider({});
    // The page is a local object but has been given a parent in the window. A parent deletes its
    // children when it is destroyed, so the page is detached before that can happen.
    page.setParent(nullptr);
}

TEST_F(QtPresenterTest, KeysGoToTheFocusedPageWhileTheTabsAroundItChange) {
    // Each web view's page is a widget of its own; a line edit stands in for it here.
    std::map<platform::web::WebView*, std::unique_ptr<QLineEdit>> pages;
    Presenter::SetWebViewWidgetProvider([&](platform::web::WebView& view) {
        // Looking up a new view inserts an empty pointer, which is filled on the next line. Later
        // calls for the same view get the same line edit, and the map stays its owner.
        auto& page = pages[&view];
        if (!page) page = std::make_unique<QLineEdit>();
        return page.get();
    });
    auto pivot = Make<Pivot>();
    std::vector<std::shared_ptr<platform::web::WebView>> views;
    const auto addTab = [&] {
        auto item = Make<PivotItem>();
        item->Header(std::string("Tab"));
        views.push_back(Make<platform::web::WebView>());
        item->Content(ElementPtr(views.back()));
        pivot->Items().Append(ElementPtr(item));
        QApplication::processEvents();
        return item;
    };
    addTab();
    const auto second = addTab();
    Show(pivot);
    // QApplication::focusWidget is null unless a window of the application is active, so the
    // window is activated before any focus is set.
    window_->activateWindow();
    QApplication::processEvents();
    // Types into whatever widget holds the focus instead of naming a page. That is how a tab
    // change that moves the focus is noticed: the letters would end up somewhere else. The
    // assertion returns from this lambda only, not from the test.
    const auto typeIntoFocus = [](const char* text) {
        ASSERT_TRUE(QApplication::focusWidget());
        QTest::keyClicks(QApplication::focusWidget(), QString::fromLatin1(text));
    };

    // The element's focus is its page's.
    ASSERT_TRUE(views[0]->Focus(FocusState::Programmatic));
    QApplication::processEvents();
    typeIntoFocus("ab");
    EXPECT_EQ(pages[views[0].get()]->text(), "ab");

    // Tabs opened and closed beside it leave the keys with it.
    addTab();
    typeIntoFocus("c");
    // Removes the middle tab from the pivot only. Its view stays in views, so views[1] now means
    // the closed tab and views[2] the one opened last.
    pivot->Items().Remove(ElementPtr(second));
    QApplication::processEvents();
    typeIntoFocus("d");
    // The text is gathered over three steps: "ab" at first, "c" after a tab was opened and "d"
    // after one was closed. A missing letter tells which step lost the focus.
    EXPECT_EQ(pages[views[0].get()]->text(), "abcd");
    EXPECT_TRUE(pages[views[1].get()]->text().isEmpty());

    // With the middle tab gone, index 1 is the tab of views[2].
    pivot->SelectedIndex(1);
    ASSERT_TRUE(views[2]->Focus(FocusState::Programmatic));
    QApplication::processEvents();
    typeIntoFocus("e");
    EXPECT_EQ(pages[views[2].get()]->text(), "e");
    // The provider captures the local map by reference, so it is dropped before the map goes out
    // of scope.
    Presenter::SetWebViewWidgetProvider({});
}

TEST_F(QtPresenterTest, TheWindowsAcceleratorsActAtThePressBeforeThePageSeesIt) {
    // An engine's view holds the widget that takes the page's keys.
    QWidget engineView;
    // The presenter is handed only the outer widget, while the keys arrive at this child of it.
    // Key handling therefore has to reach widgets nested inside the one the provider returns.
    auto* page = new QLineEdit(&engineView);
    // What the page itself is given (watched before anything else watches it).
    struct Seen : QObject {
        std::vector<int> keys;
        bool eventFilter(QObject*, QEvent* event) override {
            // Only key presses are recorded. The release of a key and Qt's ShortcutOverride event
            // are separate event types and do not count as the page seeing the key.
            if (event->type() == QEvent::KeyPress) keys.push_back(static_cast<QKeyEvent*>(event)->key());
            return false;
        }
    } seen;
    // Qt runs an object's event filters newest first. Installed before Show, this one comes after
    // any filter added to the page later, and so records only the presses that those let through.
    page->installEventFilter(&seen);
    Presenter::SetWebViewWidgetProvider([&](platform::web::WebView&) { return &engineView; });
    auto stack = Make<StackPanel>();
    int clicks = 0;
    auto button = brivel::testing::ControlTButton(clicks);
    auto view = Make<platform::web::WebView>();
    stack->AppendChild(button);
    stack->AppendChild(view);
    std::vector<VirtualKey> routed;
    stack->KeyDown += [&](UIElement&, KeyRoutedEventArgs& args) {
        if (args.Key != VirtualKey::Control) routed.push_back(args.Key);
    };
    Show(stack);

    QTest::keyClick(page, Qt::Key_T, Qt::ControlModifier);
    EXPECT_EQ(clicks, 1);
    // This has to be checked before the typing below, since a plain "t" reports the same Qt::Key_T
    // and would be recorded too. The same goes for the routed keys.
    EXPECT_EQ(std::count(seen.keys.begin(), seen.keys.end(), Qt::Key_T), 0) << "the page saw the window's key";
    EXPECT_EQ(routed, std::vector<VirtualKey>{VirtualKey::T}) << "routed from the web view as any key, once";
    QTest::keyClicks(page, QStringLiteral("tx"));
    EXPECT_EQ(page->text(), "tx") << "other keys are the page's";
    // The "t" typed without Control must not press the button again.
    EXPECT_EQ(clicks, 1);
    Presenter::SetWebViewWidgetProvider({});
    page->removeEventFilter(&seen);
    // Taken out of engineView, the line edit has no parent left to delete it, hence the explicit
    // delete that follows.
    page->setParent(nullptr);
    delete page;
}

TEST_F(QtPresenterTest, AppBarButtonShowsItsLabelAndClicks) {
    auto stack = Make<StackPanel>();
    auto command = Make<AppBarButton>();
    command->Name("Refresh");
    command->Label("Refresh");
    int clicks = 0;
    command->Click += [&](ButtonBase&, RoutedEventArgs&) { ++clicks; };
    stack->AppendChild(command);
    QWidget* root = Show(stack);
    auto* tool = Named<QToolButton>(root, "Refresh");
    ASSERT_TRUE(tool);
    EXPECT_EQ(tool->text(), "Refresh");
    QTest::mouseClick(tool, Qt::LeftButton);
    EXPECT_EQ(clicks, 1);
    command->Label("Reload");
    // Only the label changes; the widget is still the one found earlier, updated in place and at
    // once.
    EXPECT_EQ(tool->text(), "Reload");
}

TEST_F(QtPresenterTest, OpenMenuFlyoutShowsAMenuWhoseEntriesInvokeTheItems) {
    auto stack = Make<StackPanel>();
    auto button = Make<Button>();
    button->Content(std::string("Menu"));
    stack->AppendChild(button);
    auto menu = std::make_shared<MenuFlyout>();
    auto first = Make<MenuFlyoutItem>();
    first->Text("First");
    int clicks = 0;
    first->Click += [&](MenuFlyoutItem&, RoutedEventArgs&) { ++clicks; };
    auto second = Make<MenuFlyoutItem>();
    second->Text("Second");
    menu->Items().Append(first);
    // The separator takes up an action of its own, so the three entries have the indexes 0, 1 and
    // 2, and the second item is found at index 2.
    menu->Items().Append(std::make_shared<MenuFlyoutSeparator>());
    menu->Items().Append(second);
    Show(stack);

    menu->ShowAt(button);
    // Both queues are drained, the platform's own and Qt's, because the menu need not be on screen
    // when ShowAt returns.
    RunUntilIdle();
    QApplication::processEvents();
    auto* qmenu = window_->findChild<QMenu*>();
    ASSERT_TRUE(qmenu);
    EXPECT_TRUE(qmenu->isVisible());
    ASSERT_EQ(qmenu->actions().size(), 3);
    EXPECT_EQ(qmenu->actions()[0]->text(), "First");
    EXPECT_TRUE(qmenu->actions()[1]->isSeparator());
    // Relabelled while shown, as the search entry is once the page has answered.
    second->Text("Second, relabelled");
    EXPECT_EQ(qmenu->actions()[2]->text(), "Second, relabelled");

    // trigger() activates the entry as choosing it would. The one call must raise the item's Click
    // and also close both the flyout and its menu, with no Hide from the test.
    qmenu->actions()[0]->trigger();
    RunUntilIdle();
    QApplication::processEvents();
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(menu->IsOpen());
    EXPECT_FALSE(qmenu->isVisible());

    // The user dismissing the menu closes the flyout.
    menu->ShowAt(button);
    RunUntilIdle();
    QApplication::processEvents();
    // The menu from the first opening may still exist, hidden, as a child of the window. The
    // visible one is looked for, since findChild could return the old one.
    QMenu* again = nullptr;
    for (auto* candidate : window_->findChildren<QMenu*>())
        if (candidate->isVisible()) again = candidate;
    ASSERT_TRUE(again);
    // Here the closing starts in Qt, so Qt's events are drained first and the platform's queue
    // after them.
    again->hide();
    QApplication::processEvents();
    RunUntilIdle();
    EXPECT_FALSE(menu->IsOpen());
}

// A menu asked to open above a button at the window's top edge opens below it, and one asked to
// open below a button at the bottom edge opens above it, never over the caption or past the frame.
TEST_F(QtPresenterTest, MenuFlyoutsWithoutRoomOnTheirSideOpenOnTheOther) {
    auto grid = Make<Grid>();
    auto top = Make<Button>();
    top->Content(std::string("Top"));
    top->VerticalAlignment(VerticalAlignment::Top);
    auto bottom = Make<Button>();
    bottom->Content(std::string("Bottom"));
    bottom->VerticalAlignment(VerticalAlignment::Bottom);
    grid->AppendChild(top);
    grid->AppendChild(bottom);
    Show(grid);
    // Away from the screen's corner, window and global coordinates differ, so the comparisons
    // below hold only if the button and the menu are both measured in global ones.
    window_->move(40, 60);
    QApplication::processEvents();

    // Opens a one-item menu at the button, notes where it appeared and closes it again. The
    // draining after Hide matters: the next call picks a menu by visibility alone, so an earlier
    // one must be gone by then. The result is a null rectangle if no menu was visible, which the
    // callers test for.
    const auto shownMenu = [&](const std::shared_ptr<Button>& button, FlyoutPlacementMode placement) {
        auto menu = std::make_shared<MenuFlyout>();
        auto item = Make<MenuFlyoutItem>();
        item->Text("Item");
        menu->Items().Append(item);
        menu->Placement(placement);
        menu->ShowAt(button);
        RunUntilIdle();
        QApplication::processEvents();
        QRect shown;
        for (auto* candidate : window_->findChildren<QMenu*>())
            if (candidate->isVisible()) shown = QRect(candidate->pos(), candidate->size());
        menu->Hide();
        RunUntilIdle();
        QApplication::processEvents();
        return shown;
    };
    // The buttons were given no names, so they are found by their text. No match gives a null
    // rectangle.
    const auto globalRect = [&](const char* text) {
        for (auto* widget : window_->findChildren<QAbstractButton*>())
            if (widget->text() == text) return QRect(widget->mapToGlobal(QPoint(0, 0)), widget->size());
        return QRect();
    };
    const QRect topButton = globalRect("Top"), bottomButton = globalRect("Bottom");
    ASSERT_FALSE(topButton.isNull());
    ASSERT_FALSE(bottomButton.isNull());

    const QRect underTop = shownMenu(top, FlyoutPlacementMode::Top);
    ASSERT_FALSE(underTop.isNull());
    // QRect::bottom() is the last row inside the rectangle: top 100 and height 30 give 129.
    // Strictly greater therefore means that the menu starts below the button without sharing a row
    // with it.
    EXPECT_GT(underTop.top(), topButton.bottom());
    const QRect overBottom = shownMenu(bottom, FlyoutPlacementMode::Bottom);
    ASSERT_FALSE(overBottom.isNull());
    EXPECT_LT(overBottom.bottom(), bottomButton.top());
    // With room, the placement holds.
    const QRect overTopOfBottom = shownMenu(bottom, FlyoutPlacementMode::Top);
    EXPECT_LT(overTopOfBottom.bottom(), bottomButton.top());
}

TEST_F(QtPresenterTest, ContentDialogIsAModalDialogWhoseButtonsCloseIt) {
    UseDesktopDialogs();
    Show(Make<StackPanel>());
    auto dialog = Make<ContentDialog>();
    dialog->Title(std::string("Leave?"));
    dialog->Content(std::string("Unsaved changes"));
    dialog->PrimaryButtonText("Leave");
    dialog->CloseButtonText("Stay");
    // The call returns while the dialog is still open; the result is settled only once a button
    // has closed it.
    auto result = dialog->ShowAsync();
    auto* window = ShownDialog();
    ASSERT_TRUE(window);
    EXPECT_TRUE(window->isVisible());
    // The button is found by its fixed object name, which does not depend on the text the dialog
    // gave it.
    auto* leave = window->findChild<QPushButton*>("PrimaryButton");
    ASSERT_TRUE(leave);
    EXPECT_EQ(leave->text(), "Leave");
    QTest::mouseClick(leave, Qt::LeftButton);
    EXPECT_EQ(Finish(result), ContentDialogResult::Primary);
    QApplication::processEvents();
    EXPECT_FALSE(window->isVisible());
}

TEST_F(QtPresenterTest, TextFromPagesShowsAsItIsNeverAsMarkup) {
    UninstallDialogs();
    auto backend = Presenter::MakeContentDialogBackend();
    // The backend is kept in a variable because the same one is passed again to uninstall it at
    // the end of the test.
    InstallContentDialogBackend(backend);
    // Holds tags, an entity sign and a link, so a QLabel left in its default AutoText format would
    // take it for rich text and render it.
    const std::string hostile = "<b>Time: 10:30</b> & <img src=\"x\"> <a href=\"https://example.com/\">here</a>";
    auto pivot = Make<Pivot>();
    auto tab = Make<PivotItem>();
    tab->Header(std::string("R&D <i>notes</i>"));
    tab->Content(ElementPtr(Text(hostile.c_str())));
    pivot->Items().Append(ElementPtr(tab));
    QWidget* root = Show(pivot);
    auto* tabs = root->findChild<QTabBar*>();
    ASSERT_TRUE(tabs);
    EXPECT_EQ(tabs->tabText(0), "R&&D <i>notes</i>") << "a single & would mark a shortcut key";
    // Counts the labels with exactly this text and checks the format of each. Both are needed:
    // text() returns the source string even when the label renders it as markup, and a count of 1
    // rules out text that was escaped, changed or not shown.
    const auto shownPlain = [](QWidget* within, const std::string& text) {
        int found = 0;
        for (QLabel* label : within->findChildren<QLabel*>())
            if (label->text() == QString::fromStdString(text)) {
                ++found;
                EXPECT_EQ(label->textFormat(), Qt::PlainText);
            }
        return found;
    };
    EXPECT_EQ(shownPlain(root, hostile), 1);

    auto dialog = Make<ContentDialog>();
    dialog->Title(std::string("<h1>Alert</h1>"));
    dialog->Content(hostile);
    dialog->PrimaryButtonText("OK");
    auto result = dialog->ShowAsync();
    RunUntilIdle();
    QApplication::processEvents();
    auto* window = window_->findChild<QDialog*>();
    ASSERT_TRUE(window);
    EXPECT_EQ(shownPlain(window, hostile), 1);
    EXPECT_EQ(shownPlain(window, "<h1>Alert</h1>"), 1);
    QTest::mouseClick(window->findChild<QPushButton*>("PrimaryButton"), Qt::LeftButton);
    EXPECT_EQ(Finish(result), ContentDialogResult::Primary);
    UninstallContentDialogBackend(backend);
}

TEST_F(QtPresenterTest, ListViewShowsItsItemsInOrder) {
    auto list = Make<ListView>();
    list->Items().Append(std::string("alpha"));
    list->Items().Append(std::string("beta"));
    QWidget* root = Show(list);
    QStringList texts;
    // The labels are gathered in the order of the object tree, not by their place on the screen,
    // and hidden ones are left out.
    for (auto* label : root->findChildren<QLabel*>())
        if (label->isVisibleTo(root)) texts << label->text();
    EXPECT_EQ(texts, (QStringList{"alpha", "beta"}));
    list->Items().Append(std::string("gamma"));
    // The widget for the new row may be created or shown only when events run, so they are
    // processed before the labels are gathered afresh.
    QApplication::processEvents();
    texts.clear();
    for (auto* label : root->findChildren<QLabel*>())
        if (label->isVisibleTo(root)) texts << label->text();
    EXPECT_EQ(texts, (QStringList{"alpha", "beta", "gamma"}));
}
