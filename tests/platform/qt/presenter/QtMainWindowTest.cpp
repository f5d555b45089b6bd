// The main window on the desktop presenter, worked by the automation's pointer and keys as a
// person works it: the overflow button and its flyout, the menus at the pointer and by key, the
// address box's menu and a narrow window.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "platform/qt/presenter/Presenter.h"
#include "tests/platform/qt/presenter/AutomationDriver.h"
#include "tests/support/QtTestSupport.h"
#include "tests/support/ShellTest.h"

using nlohmann::json;
using platform::qt::Presenter;

namespace {

// Hosts the presented frame in a 760 by 560 window and works it through the automation driver.
// Each test sends commands with Do, which lets both event loops run before it returns, then reads
// the resulting widgets, popup windows and the shell's own objects. Helpers that look for
// something return null when it is absent, so tests assert on the result before using it.
class QtMainWindowTest : public brivel::testing::ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        brivel::testing::TestApplication();
        automation = std::make_unique<brivel::testing::AutomationDriver>();
        // Web views are shown as plain labels. The provider is in place before Present builds the
        // widgets, and each label is recorded because TearDown deletes it.
        Presenter::SetWebViewWidgetProvider([this](platform::web::WebView&) {
            auto* page = new QLabel(QStringLiteral("page"));
            pages_.push_back(page);
            return page;
        });
        // A failure here ends SetUp with window_ and root_ still null. GoogleTest then skips the
        // test body but still runs TearDown, which copes with both.
        ASSERT_TRUE(Open(std::string("https://example.com/")));
        AdvanceTime(std::chrono::milliseconds(250));  // past the arrival's waits
        window_ = std::make_unique<QWidget>();
        auto* layout = new QVBoxLayout(window_.get());
        layout->setContentsMargins(0, 0, 0, 0);
        root_ = Presenter::Present(frame, window_.get());
        layout->addWidget(root_);
        window_->resize(760, 560);
        window_->show();
        Settle();
    }
    // The order matters: the driver's destructor disables the event log, whose callback writes
    // into the driver, and the provider is cleared because its lambda captures this fixture. The
    // labels are deleted after the window, so closing the window must leave them alive.
    void TearDown() override {
        automation.reset();
        Presenter::SetWebViewWidgetProvider({});
        window_.reset();
        for (QLabel* page : pages_) delete page;
        QApplication::processEvents();
        ShellTest::TearDown();
    }

    // Both loops run dry: Qt's and the window's.
    void Settle() {
        // Work in one loop can queue work in the other, so they take turns. The count is fixed at
        // four rounds, with no check that both are idle.
        for (int i = 0; i < 4; ++i) {
            QApplication::processEvents();
            RunUntilIdle();
        }
    }
    // The driver returns once the command is answered; settling afterwards lets flyouts, layout
    // and navigation catch up before the caller checks them.
    std::string Do(const json& command) {
        const std::string answer = automation->Do(command);
        Settle();
        return answer;
    }
    // Hidden descendants of root_ are found too, so callers also test isVisible. A match on the
    // name with another widget type gives null.
    template <class W = QWidget>
    W* Widget(const char* name) const {
        return root_->findChild<W*>(QLatin1String(name));
    }
    QLineEdit* AddressEditor() const {
        QWidget* box = Widget("AddressAutoSuggestBox");
        return box ? box->findChild<QLineEdit*>() : nullptr;
    }
    // Null when no popup is active, and also when the active popup is something other than a
    // QMenu.
    static QMenu* OpenMenu() { return qobject_cast<QMenu*>(QApplication::activePopupWidget()); }
    static std::vector<std::string> Entries(const QMenu& menu) {
        std::vector<std::string> texts;
        for (QAction* action : menu.actions()) texts.push_back(action->isSeparator() ? "-" : action->text().toStdString());
        return texts;
    }
    // Clicks the menu's entry as the pointer does, at the entry.
    std::string Choose(QMenu& menu, const QString& text) {
        // The click is sent in screen coordinates, hence mapToGlobal. It may close the menu, so
        // the loop returns at once and callers should not use the menu afterwards.
        for (QAction* action : menu.actions())
            if (action->text() == text) {
                const QPoint at = menu.mapToGlobal(menu.actionGeometry(action).center());
                return Do({{"do", "click"}, {"x", at.x()}, {"y", at.y()}});
            }
        return "no entry \"" + text.toStdString() + "\"";
    }
    // A widget of that name in any shown window (flyouts are windows of their own).
    static QWidget* Shown(const char* name) {
        // A visible window can still hold hidden widgets, so both are tested, and a hidden widget
        // of the same name is passed over.
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (!window->isVisible()) continue;
            for (QWidget* found : window->findChildren<QWidget*>(QLatin1String(name)))
                if (found->isVisible()) return found;
        }
        return nullptr;
    }

    std::unique_ptr<brivel::testing::AutomationDriver> automation;
    std::unique_ptr<QWidget> window_;
    QWidget* root_ = nullptr;
    std::vector<QLabel*> pages_;
};

TEST_F(QtMainWindowTest, TheOverflowButtonOpensTheSecondaryCommandsBelowItselfAndTheirCommandsWork) {
    QWidget* more = Widget("MoreButton");
    ASSERT_TRUE(more && more->isVisible());
    ASSERT_EQ(Do({{"do", "click"}, {"name", "MoreButton"}}), "done");
    QWidget* newTab = Shown("AddTabButton2");
    ASSERT_TRUE(newTab) << "the flyout of secondary commands did not open";
    EXPECT_TRUE(page->SecondaryCommands->IsOpen());
    // Below the button, its right edge at the button's (unless the screen ends first), within
    // the frame a window system may add.
    const QRect button(more->mapToGlobal(QPoint(0, 0)), more->size());
    const QRect flyout = newTab->window()->geometry();
    // QRect's bottom() is the last row inside the rectangle, so the row below is bottom() + 1. A
    // button at y 10 with height 30 has bottom 39; the flyout should start at 40, and 37 to 43
    // passes.
    EXPECT_LE(std::abs(flyout.top() - (button.bottom() + 1)), 3) << "flyout " << flyout.top() << ", button " << button.bottom();
    const int right = std::min(button.right(), newTab->screen()->availableGeometry().right());
    EXPECT_LE(std::abs(flyout.right() - right), 3) << "flyout " << flyout.right() << ", button " << button.right();

    // The button again closes it.
    ASSERT_EQ(Do({{"do", "click"}, {"name", "MoreButton"}}), "done");
    EXPECT_FALSE(Shown("AddTabButton2"));
    EXPECT_FALSE(page->SecondaryCommands->IsOpen());
    EXPECT_FALSE(page->MainCommandBar->IsOpen());

    // A command in it works by pointer.
    const auto tabs = page->PivotMain->Items().Size();
    ASSERT_EQ(Do({{"do", "click"}, {"name", "MoreButton"}}), "done");
    ASSERT_EQ(Do({{"do", "click"}, {"name", "AddTabButton2"}}), "done");
    AdvanceTime(std::chrono::milliseconds(250));
    Settle();
    EXPECT_EQ(page->PivotMain->Items().Size(), tabs + 1);
}

TEST_F(QtMainWindowTest, TheAddressBoxMenuOpensAtThePointerWithWorkingEntries) {
    QLineEdit* editor = AddressEditor();
    ASSERT_TRUE(editor);
    page->AddressAutoSuggestBox->Text("https://example.org/second");
    ASSERT_EQ(Do({{"do", "focus"}, {"name", "AddressAutoSuggestBox"}}), "done");
    // Selecting the whole address is what makes Cut and Copy appear in the first menu.
    ASSERT_EQ(Do({{"do", "key"}, {"key", "A"}, {"modifiers", {"Control"}}}), "done");

    const QPoint at = editor->mapToGlobal(QPoint(40, editor->height() / 2));
    ASSERT_EQ(Do({{"do", "right-click"}, {"x", at.x()}, {"y", at.y()}}), "done");
    QMenu* menu = OpenMenu();
    ASSERT_TRUE(menu) << "the right click opened no menu";
    // manhattanLength adds the horizontal and vertical distances: 2 right and 2 down gives 4 and
    // passes, 3 and 2 gives 5 and fails.
    EXPECT_LE((menu->geometry().topLeft() - at).manhattanLength(), 4)
        << "the menu's corner is not at the pointer: " << menu->geometry().x() << "," << menu->geometry().y();
    EXPECT_EQ(Entries(*menu), (std::vector<std::string>{"Cut", "Copy", "-", "Select all"}));
    ASSERT_EQ(Choose(*menu, QStringLiteral("Copy")), "done");
    EXPECT_FALSE(OpenMenu());
    const auto clipboard = UiServices().ClipboardContent();
    ASSERT_TRUE(clipboard);
    EXPECT_EQ(Finish(clipboard->GetTextAsync()), "https://example.org/second");

    // With text on the clipboard the menu offers to paste it, and to paste it and go there.
    page->AddressAutoSuggestBox->Text("typed");
    ASSERT_EQ(Do({{"do", "right-click"}, {"x", at.x()}, {"y", at.y()}}), "done");
    menu = OpenMenu();
    ASSERT_TRUE(menu);
    // Setting the text left nothing selected, so Cut and Copy are gone; the earlier Copy filled
    // the clipboard, so the paste entries are there.
    EXPECT_EQ(Entries(*menu), (std::vector<std::string>{"Paste", "Paste and go", "-", "Select all"}));
    ASSERT_EQ(Choose(*menu, QStringLiteral("Paste and go")), "done");
    AdvanceTime(std::chrono::milliseconds(250));
    Settle();
    ASSERT_TRUE(page->currentWebView->Source());
    // The exact address also shows that pasting replaced "typed" instead of joining it.
    EXPECT_EQ(page->currentWebView->Source()->AbsoluteUri(), "https://example.org/second");
}

TEST_F(QtMainWindowTest, TypingWhileTheSuggestionsShowKeepsTheKeysInTheAddressBox) {
    // The suggestions float in a window of their own that takes no focus: Enter still submits.
    ASSERT_EQ(Do({{"do", "focus"}, {"name", "AddressAutoSuggestBox"}}), "done");
    // With everything selected, the typing replaces the current address.
    ASSERT_EQ(Do({{"do", "key"}, {"key", "A"}, {"modifiers", {"Control"}}}), "done");
    ASSERT_EQ(Do({{"do", "type"}, {"text", "wiki"}}), "done");
    ASSERT_TRUE(Widget("PopupWindow") && Widget("PopupWindow")->isVisible()) << "no suggestions showed";
    // Typed once the suggestions are up: had they taken the focus, the box would still read
    // "wiki".
    ASSERT_EQ(Do({{"do", "type"}, {"text", "pedia.org"}}), "done");
    EXPECT_EQ(AddressEditor()->text(), QStringLiteral("wikipedia.org"));
    ASSERT_EQ(Do({{"do", "key"}, {"key", "Enter"}}), "done");
    AdvanceTime(std::chrono::milliseconds(250));
    Settle();
    ASSERT_TRUE(page->currentWebView->Source());
    EXPECT_EQ(page->currentWebView->Source()->AbsoluteUri(), "http://wikipedia.org/");
}

TEST_F(QtMainWindowTest, TheMenuKeyAndShiftF10OpenTheFocusedElementsMenuAtIt) {
    QLineEdit* editor = AddressEditor();
    ASSERT_TRUE(editor);
    const json keys[] = {{{"do", "key"}, {"key", "Menu"}}, {{"do", "key"}, {"key", "F10"}, {"modifiers", {"Shift"}}}};
    for (const json& key : keys) {
        SCOPED_TRACE(key.dump());
        ASSERT_EQ(Do({{"do", "focus"}, {"name", "AddressAutoSuggestBox"}}), "done");
        ASSERT_EQ(Do(key), "done");
        QMenu* menu = OpenMenu();
        ASSERT_TRUE(menu) << "the key opened no menu";
        const std::vector<std::string> entries = Entries(*menu);
        // Only this entry is checked, since the others vary with the selection and the clipboard.
        EXPECT_NE(std::find(entries.begin(), entries.end(), "Select all"), entries.end());
        // Beside the box, above or below it.
        const QRect box(editor->mapToGlobal(QPoint(0, 0)), editor->size());
        const QRect shown = menu->geometry();
        // One difference is positive when the menu lies wholly above or below the box. With the
        // box's bottom at 140 and the menu's top at 141 the gap is 1 - 1 = 0; an overlap gives a
        // negative gap.
        const int gap = std::max(shown.top() - box.bottom(), box.top() - shown.bottom()) - 1;
        EXPECT_LE(gap, 3) << "the menu is not at the address box";
        EXPECT_TRUE(shown.left() <= box.right() && shown.right() >= box.left()) << "the menu is not at the address box";
        // Closes the menu so that the next key has to open its own.
        ASSERT_EQ(Do({{"do", "key"}, {"key", "Escape"}}), "done");
        EXPECT_FALSE(OpenMenu());
    }
}

TEST_F(QtMainWindowTest, ANarrowWindowKeepsTheAddressBoxUsableAndOverflowsCommandsFirst) {
    QLineEdit* editor = AddressEditor();
    ASSERT_TRUE(editor);
    const char* commands[] = {"AllTabsButton", "AddTabButton", "CloseTabButton"};
    // A command whose widget is missing counts as not shown.
    const auto shownCommands = [&] {
        int shown = 0;
        for (const char* name : commands) shown += Widget(name) && Widget(name)->isVisible();
        return shown;
    };
    window_->resize(1280, 600);
    Settle();
    EXPECT_EQ(shownCommands(), 3);
    const int wide = editor->width();

    window_->resize(480, 600);
    Settle();
    // Room for about thirty characters in the editor's own font: at an average of 7 pixels, 210.
    const int usable = editor->fontMetrics().averageCharWidth() * 30;
    EXPECT_GE(editor->width(), usable) << "the address box gave up its room";
    EXPECT_LT(editor->width(), wide);
    EXPECT_LT(shownCommands(), 3) << "the commands kept their room";
    QWidget* more = Widget("MoreButton");
    ASSERT_TRUE(more);
    EXPECT_TRUE(more->isVisible());
    // Maps the point just past the button's right edge into the window. A button 40 wide at x 440
    // gives 480, which still fits.
    EXPECT_LE(more->mapTo(window_.get(), QPoint(more->width(), 0)).x(), window_->width()) << "the bar runs past the window";
}

}  // namespace
