// Pointer input on presented element trees, through the automation's pointer: what a pointer at
// a point reaches, what covers an element, and the icons the markup's glyphs stand for.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QWidget>

#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "platform/qt/presenter/GlyphIcons.h"
#include "platform/ui/Brush.h"
#include "platform/ui/controls/Border.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/Grid.h"
#include "platform/ui/controls/SplitView.h"
#include "platform/ui/controls/StackPanel.h"
#include "platform/ui/controls/TextBlock.h"
#include "tests/platform/qt/presenter/AutomationDriver.h"
#include "tests/platform/qt/presenter/PresenterWindowTest.h"

using namespace platform::ui;
using nlohmann::json;

namespace {

std::shared_ptr<SolidColorBrush> Paint() { return std::make_shared<SolidColorBrush>(Color::FromArgb(255, 200, 40, 40)); }

class QtPointerTest : public brivel::testing::PresenterWindowTest {
protected:
    void SetUp() override {
        PresenterWindowTest::SetUp();
        automation = std::make_unique<brivel::testing::AutomationDriver>();
        window_->setObjectName("Window");
        grid = Make<Grid>();
        button = Make<Button>();
        button->Name("Under");
        button->Content(std::string("Press me"));
        button->Click += [this](ButtonBase&, RoutedEventArgs&) { ++clicks; };
        grid->AppendChild(button);
    }
    void TearDown() override {
        automation.reset();
        PresenterWindowTest::TearDown();
    }

    std::string Do(const json& command) { return automation->Do(command); }
    std::string ClickUnder() { return Do({{"do", "click"}, {"name", "Under"}}); }

    std::unique_ptr<brivel::testing::AutomationDriver> automation;
    std::shared_ptr<Grid> grid;
    std::shared_ptr<Button> button;
    int clicks = 0;
};

TEST_F(QtPointerTest, ElementsThatShowNothingLetThePointerThrough) {
    // Over the button in the same cell: a panel without a background, a closed overlay pane,
    // and a painted border that is not hit-test visible.
    auto empty = Make<StackPanel>();
    empty->AppendChild(Make<TextBlock>());  // a child elsewhere than at the button's centre
    empty->VerticalAlignment(VerticalAlignment::Stretch);
    auto split = Make<SplitView>();
    split->DisplayMode(SplitViewDisplayMode::Overlay);
    split->OpenPaneLength(400);
    auto pane = Make<Border>();
    pane->Background(Paint());
    split->Pane(pane);
    auto ghost = Make<Border>();
    ghost->Background(Paint());
    ghost->SetValue(UIElement::IsHitTestVisibleProperty(), false);
    for (const ElementPtr& over : std::vector<ElementPtr>{empty, split, ghost}) grid->AppendChild(over);
    Show(grid);

    EXPECT_EQ(ClickUnder(), "done");
    EXPECT_EQ(clicks, 1) << "the click did not reach the button under the empty elements";

    // The open pane lies over the button: the pointer reaches the pane, never the button.
    split->IsPaneOpen(true);
    QApplication::processEvents();
    const std::string refused = ClickUnder();
    EXPECT_NE(refused.find("covered"), std::string::npos) << refused;
    EXPECT_EQ(clicks, 1);

    // Closed again, the pane lets the pointer through once more.
    split->IsPaneOpen(false);
    QApplication::processEvents();
    EXPECT_EQ(ClickUnder(), "done");
    EXPECT_EQ(clicks, 2);
}

TEST_F(QtPointerTest, APaintedElementOnTopCoversAndIsNamed) {
    auto cover = Make<Border>();
    cover->Name("Cover");
    cover->Background(Paint());
    grid->AppendChild(cover);
    Show(grid);
    const std::string refused = ClickUnder();
    EXPECT_NE(refused.find("\"Cover\""), std::string::npos) << refused;
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(Do({{"do", "right-click"}, {"name", "Under"}}).find("\"Cover\"") != std::string::npos, true);
    EXPECT_NE(Do({{"do", "wheel"}, {"name", "Under"}, {"steps", 2}}).find("\"Cover\""), std::string::npos);

    // A point on the screen reaches whatever is there: the cover takes it, the button does not click.
    const QPoint centre = window_->mapToGlobal(window_->rect().center());
    EXPECT_EQ(Do({{"do", "click"}, {"x", centre.x()}, {"y", centre.y()}}), "done");
    EXPECT_EQ(clicks, 0);
    cover->Visibility(Visibility::Collapsed);
    QApplication::processEvents();
    EXPECT_EQ(Do({{"do", "click"}, {"x", centre.x()}, {"y", centre.y()}}), "done");
    EXPECT_EQ(clicks, 1);
}

// Every glyph the package markup uses, and the star's two states the program sets, is drawn
// from the icon theme.
TEST(GlyphIconsTest, EveryGlyphOfTheMarkupHasAnIcon) {
    brivel::testing::TestApplication();
    std::set<char32_t> glyphs = {0xE734, 0xE735};
    const QDir pages(QStringLiteral(BRIVEL_SOURCE_DIR "/Pages"));
    const QStringList files = pages.entryList({QStringLiteral("*.xaml")}, QDir::Files);
    ASSERT_FALSE(files.isEmpty());
    const QRegularExpression glyph(QStringLiteral("Glyph=\"&#x([0-9A-Fa-f]+);"));
    for (const QString& name : files) {
        QFile file(pages.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
        const QString text = QString::fromUtf8(file.readAll());
        for (auto match = glyph.globalMatch(text); match.hasNext();)
            glyphs.insert(static_cast<char32_t>(match.next().captured(1).toUInt(nullptr, 16)));
    }
    EXPECT_GE(glyphs.size(), 10u);
    for (const char32_t code : glyphs) {
        const QString character = QString::fromUcs4(&code, 1);
        const std::string text = character.toStdString() + ";";  // the program adds a ";" to some
        SCOPED_TRACE(QString::number(code, 16).toStdString());
        EXPECT_FALSE(platform::qt::presenter::IconNamesOfGlyph(text).empty()) << "no entry in the table";
        const QIcon icon = platform::qt::presenter::IconOfGlyph(text);
        ASSERT_FALSE(icon.isNull()) << "no theme has any of its icons";
        EXPECT_FALSE(icon.pixmap(20, 20).isNull());
    }
    EXPECT_FALSE(platform::qt::presenter::OverflowIcon().isNull());
}

}  // namespace
