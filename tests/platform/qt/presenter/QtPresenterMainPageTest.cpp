/*
 * Opens the program's main page, presents its frame in a plain window and checks that the
 * resulting widgets follow the page. The fixture sets up the shell before the window and takes
 * them down in reverse. A provider stands in for the web engine and answers each web view with a
 * label, which the fixture records. Those labels link both ends of the test: the body looks for
 * them inside the tab pages, and teardown expects them back without a parent before deleting them.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QStackedWidget>
#include <QLineEdit>
#include <QTabBar>
#include <QTest>
#include <QToolButton>

#include <memory>
#include <vector>

#include "platform/qt/presenter/Presenter.h"
#include "tests/support/ShellTest.h"
#include "tests/support/QtTestSupport.h"

using platform::qt::Presenter;

namespace {
using brivel::testing::TestApplication;


}  // namespace

class QtPresenterMainPageTest : public brivel::testing::ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        TestApplication();
        window_ = std::make_unique<QWidget>();
        window_->resize(1024, 720);
    }
    void TearDown() override {
        // The provider set by the test captures the fixture, so it is replaced by an empty one
        // before the fixture goes.
        Presenter::SetWebViewWidgetProvider({});
        window_.reset();
        // The presenter hands the engine's widgets back instead of deleting them.
        for (QLabel* page : pages_) EXPECT_EQ(page->parent(), nullptr);
        // A label without a parent has no owner left in Qt, so the fixture deletes it here.
        for (QLabel* page : pages_) delete page;
        QApplication::processEvents();
        ShellTest::TearDown();
    }
    std::unique_ptr<QWidget> window_;
    std::vector<QLabel*> pages_;
};

TEST_F(QtPresenterMainPageTest, MainWindowBecomesItsWidgets) {
    Presenter::SetWebViewWidgetProvider([this](platform::web::WebView&) {
        auto* page = new QLabel(QStringLiteral("page"));
        pages_.push_back(page);
        return page;
    });
    ASSERT_TRUE(Open());
    QWidget* root = Presenter::Present(frame, window_.get());
    root->resize(window_->size());
    window_->show();
    QApplication::processEvents();
    RunUntilIdle();

    auto* back = root->findChild<QToolButton*>("BackButton");
    auto* refresh = root->findChild<QToolButton*>("RefreshAppBarButton");
    auto* stop = root->findChild<QToolButton*>("StopAppBarButton");
    ASSERT_TRUE(back && refresh && stop);
    EXPECT_FALSE(back->isEnabled());
    EXPECT_TRUE(refresh->isVisibleTo(root));
    EXPECT_FALSE(stop->isVisibleTo(root));

    auto* address = root->findChild<QWidget*>("AddressAutoSuggestBox");
    ASSERT_TRUE(address);
    EXPECT_TRUE(address->findChild<QLineEdit*>());

    auto* pivot = root->findChild<QWidget*>("PivotMain");
    ASSERT_TRUE(pivot);
    auto* tabs = pivot->findChild<QTabBar*>();
    ASSERT_TRUE(tabs);
    // The count is taken from the page rather than fixed, so the test holds however many items the
    // pivot starts with.
    const auto items = static_cast<int>(page->PivotMain->Items().Size());
    EXPECT_EQ(tabs->count(), items);

    // A new tab: its header and its page (the web view's widget) appear.
    page->PivotMain->AddTab();
    QApplication::processEvents();
    EXPECT_EQ(tabs->count(), items + 1);
    auto* stack = pivot->findChild<QStackedWidget*>();
    ASSERT_TRUE(stack);
    EXPECT_EQ(stack->count(), items + 1);
    EXPECT_EQ(stack->currentIndex(), page->PivotMain->SelectedIndex());
    ASSERT_FALSE(pages_.empty());
    EXPECT_TRUE(stack->currentWidget()->isAncestorOf(pages_.back()));

    // The bookmarks pane stays out of the way until it opens, then lies over the pages.
    auto* bookmarksList = root->findChild<QWidget*>("BookmarksList");
    ASSERT_TRUE(bookmarksList);
    EXPECT_FALSE(bookmarksList->isVisible());
    page->Bookmarks->IsPaneOpen(true);
    QApplication::processEvents();
    EXPECT_TRUE(bookmarksList->isVisible());
    EXPECT_TRUE(stack->currentWidget()->isVisible());
    page->Bookmarks->IsPaneOpen(false);
    QApplication::processEvents();
    EXPECT_FALSE(bookmarksList->isVisible());

    // The tab strip is not covered by the top bar above it.
    auto* topBar = root->findChild<QWidget*>("TopBarGrid");
    ASSERT_TRUE(topBar);
    const QRect strip(tabs->mapTo(root, QPoint(0, 0)), tabs->size());
    const QRect bar(topBar->mapTo(root, QPoint(0, 0)), topBar->size());
    // Both rectangles are in the root's coordinates. With a bar over rows 0 to 47, a strip ending
    // at row 47 or lower passes.
    EXPECT_GE(strip.bottom(), bar.bottom());
}
