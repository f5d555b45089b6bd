/*
 * Builds small element trees, presents them as Qt widgets in a test window and checks that each
 * side follows the other. A test mostly names its elements, shows the tree, finds the widgets by
 * those names, then changes an element and reads the widget, or sends Qt input to the widget and
 * reads the element. Work can wait in the program's own queue as well as in Qt's, so steps that
 * depend on it run one or both before looking. Flyouts, popups and dialogs open as windows of
 * their own and are searched for outside the presented tree.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QLayout>
#include <QAbstractItemView>
#include <QComboBox>
#include <QLabel>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextCursor>
#include <QImage>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/qt/presenter/Presenter.h"
#include "platform/ui/Brush.h"
#include "platform/ui/controls/AppBarButton.h"
#include "platform/ui/controls/Border.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/ContentPresenter.h"
#include "platform/storage/ApplicationData.h"
#include "platform/ui/controls/Grid.h"
#include "platform/ui/controls/Image.h"
#include "platform/ui/controls/Popup.h"
#include "platform/ui/controls/ProgressRing.h"
#include "platform/ui/controls/RichEditBox.h"
#include "platform/ui/controls/SplitView.h"
#include "platform/ui/controls/StackPanel.h"
#include "platform/ui/controls/TextBlock.h"
#include "platform/ui/controls/ToggleButton.h"
#include "platform/ui/controls/ToggleSwitch.h"
#include "platform/ui/flyouts/CommandBarFlyout.h"
#include "platform/ui/flyouts/ContentDialog.h"
#include "platform/ui/flyouts/Flyout.h"
#include "platform/ui/flyouts/MenuFlyout.h"
#include "platform/ui/flyouts/MenuFlyoutItem.h"
#include "platform/ui/flyouts/ToolTipService.h"
#include "platform/ui/items/ComboBox.h"
#include "platform/ui/items/Pivot.h"
#include "platform/composition/Compositor.h"
#include "platform/ui/views/Window.h"
#include "platform/ui/views/XamlCompositionBrushBase.h"
#include "platform/ui/visualstates/VisualStateGroup.h"
#include "platform/ui/visualstates/ThemeResources.h"
#include "platform/ui/visualstates/VisualStateManager.h"
#include "platform/web/WebView.h"
#include "tests/support/HeadlessTest.h"
#include "tests/platform/qt/presenter/PresenterWindowTest.h"
#include "tests/support/QtTestSupport.h"

using namespace platform::ui;
using platform::qt::Presenter;

namespace {
using brivel::testing::Named;
using brivel::testing::TestApplication;


// The name matters as much as the text: the tests find the label widget by it after the tree is
// shown.
std::shared_ptr<TextBlock> Text(const char* text, const char* name) {
    auto block = Make<TextBlock>();
    block->Text(text);
    block->Name(name);
    return block;
}

// A composition brush as the acrylic one is: nothing the presenter can draw but its fallback.
class TranslucentBrush : public XamlCompositionBrushBase {
public:
    TranslucentBrush() = default;
};

// QColor takes red, green, blue and then alpha, while Color::FromArgb takes alpha first, so the
// channels are passed by name.
QColor Q(Color color) { return QColor(color.R, color.G, color.B, color.A); }

// Counts the paint events of what it is installed on.
class PaintCounter : public QObject {
public:
    // Keeps a reference to the caller's counter, which therefore has to outlive the filter.
    explicit PaintCounter(int& paints) : paints_(paints) {}

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) ++paints_;
        // False passes the event on, so the watched widget still paints and counting does not
        // change what is measured.
        return false;
    }

private:
    int& paints_;
};

}  // namespace

class QtPresenterMoreTest : public brivel::testing::PresenterWindowTest {};

// Follows one panel's brush through its changes without pumping events in between, so each colour
// must be in the palette as soon as the property is set.
TEST_F(QtPresenterMoreTest, BrushesBecomeColoursThatFollowTheirChanges) {
    auto grid = Make<Grid>();
    grid->Name("Panel");
    auto button = Make<Button>();
    button->Name("Go");
    button->Content(std::string("Go"));
    auto label = Text("text", "Label");
    grid->AppendChild(button);
    grid->AppendChild(label);
    const Color red = Color::FromArgb(255, 200, 10, 10);
    const Color blue = Color::FromArgb(255, 10, 10, 200);
    auto brush = std::make_shared<SolidColorBrush>(red);
    grid->Background(brush);
    label->Foreground(std::make_shared<SolidColorBrush>(blue));

    QWidget* root = Show(grid);
    auto* panel = Named<QWidget>(root, "Panel");
    auto* text = Named<QLabel>(root, "Label");
    auto* push = Named<QPushButton>(root, "Go");
    ASSERT_TRUE(panel && text && push);
    // A plain widget paints its palette's Window colour only when it fills its own background, so
    // the colour alone would not prove that anything shows.
    EXPECT_TRUE(panel->autoFillBackground());
    EXPECT_EQ(panel->palette().color(QPalette::Window), Q(red));
    EXPECT_EQ(text->palette().color(QPalette::WindowText), Q(blue));

    // A change inside the brush, another brush, and none.
    brush->Color(blue);
    EXPECT_EQ(panel->palette().color(QPalette::Window), Q(blue));
    grid->Background(std::make_shared<SolidColorBrush>(red));
    EXPECT_EQ(panel->palette().color(QPalette::Window), Q(red));
    brush->Color(Color::FromArgb(255, 1, 2, 3));  // no longer in use
    // The grid must have let go of the first brush when it got another. A subscription left behind
    // would turn the panel to 1, 2, 3 here.
    EXPECT_EQ(panel->palette().color(QPalette::Window), Q(red));

    // Control brushes: background and text of the button.
    button->Background(std::make_shared<SolidColorBrush>(blue));
    button->Foreground(std::make_shared<SolidColorBrush>(red));
    // Buttons take their colours from the Button and ButtonText roles, not from Window and
    // WindowText as the panel and the label do.
    EXPECT_EQ(push->palette().color(QPalette::Button), Q(blue));
    EXPECT_EQ(push->palette().color(QPalette::ButtonText), Q(red));

    // A composition brush shows its fallback colour, and follows it.
    auto acrylic = std::make_shared<TranslucentBrush>();
    const Color fallback = Color::FromArgb(255, 30, 60, 90);
    acrylic->FallbackColor(fallback);
    grid->Background(acrylic);
    EXPECT_EQ(panel->palette().color(QPalette::Window), Q(fallback));
    acrylic->FallbackColor(red);
    EXPECT_EQ(panel->palette().color(QPalette::Window), Q(red));
    // A backdrop with no fallback colour: a translucent tint, not a clear or solid panel.
    acrylic->FallbackColor(Color{});
    acrylic->CompositionBrush(Window::Current()->Compositor()->CreateBackdropBrush());
    // Only the open range 1 to 254 is checked: the tint has to let something through and still be
    // there, whatever its exact strength.
    const int alpha = panel->palette().color(QPalette::Window).alpha();
    EXPECT_GT(alpha, 0);
    EXPECT_LT(alpha, 255);

    // A border: its background, and its padding and frame as room around the child.
    auto border = Make<Border>();
    border->Name("Framed");
    border->Background(std::make_shared<SolidColorBrush>(blue));
    border->Padding({4, 4, 4, 4});
    border->BorderThickness({1, 2, 1, 2});
    border->Child(Text("child", "Child"));
    // The border joins a tree that is already shown, so its widget has to appear without a second
    // call of Show.
    grid->AppendChild(border);
    auto* framed = Named<QWidget>(root, "Framed");
    ASSERT_TRUE(framed);
    EXPECT_EQ(framed->palette().color(QPalette::Window), Q(blue));
    // Padding and frame add up on each side: 4 + 1 = 5 at the left and right, 4 + 2 = 6 at the top
    // and bottom.
    EXPECT_EQ(framed->contentsMargins(), QMargins(5, 6, 5, 6));
}

// A negative margin pushes what is inside out of sight (the tab headers in full screen), and
// taking it back shows it again: Qt itself would clamp it to nothing.
TEST_F(QtPresenterMoreTest, NegativeMarginsPushTheContentOutOfSight) {
    auto outer = Make<Grid>();
    auto inner = Make<Grid>();
    inner->Name("Inner");
    // The first row is as high as the header, 40, and the second takes what is left, so the body
    // ends at the grid's lower edge.
    inner->RowDefinitions().Append(std::make_shared<RowDefinition>(GridLength::Auto()));
    inner->RowDefinitions().Append(std::make_shared<RowDefinition>(GridLength::Star()));
    auto header = Text("header", "Header");
    header->Height(40);
    auto body = Text("body", "Body");
    Grid::SetRow(body, 1);
    inner->AppendChild(header);
    inner->AppendChild(body);
    outer->AppendChild(inner);

    QWidget* root = Show(outer);
    auto* innerWidget = Named<QWidget>(root, "Inner");
    auto* headerLabel = Named<QLabel>(root, "Header");
    auto* bodyLabel = Named<QLabel>(root, "Body");
    ASSERT_TRUE(innerWidget && headerLabel && bodyLabel);
    // Where each label is within the grid, whatever widgets the text blocks are drawn by.
    const auto top = [&](QWidget* label) { return label->mapTo(innerWidget, QPoint(0, 0)).y(); };
    // The last row of pixels that belongs to the label: with its top at 0 and a height of 40 this
    // is 39, not 40.
    const auto bottom = [&](QWidget* label) { return top(label) + label->height() - 1; };
    EXPECT_EQ(top(headerLabel), 0);
    const int shownHeight = innerWidget->height();

    // The margin is as large as the header is high. The header moves from rows 0 to 39 up to rows
    // -40 to -1, and the body starts at 0.
    inner->Margin({0, -40, 0, 0});
    QApplication::processEvents();
    EXPECT_EQ(bottom(headerLabel), -1);  // wholly above the visible area
    EXPECT_EQ(top(bodyLabel), 0);
    EXPECT_EQ(innerWidget->height(), shownHeight);  // the element keeps its place
    // The shift must not be left in the widget's own contents margins, which stay at zero.
    EXPECT_EQ(innerWidget->contentsMargins(), QMargins());

    // A negative margin at the bottom leaves the top where it is and lets the content run out
    // below instead.
    inner->Margin({0, 0, 0, -40});
    QApplication::processEvents();
    EXPECT_EQ(top(headerLabel), 0);
    EXPECT_GT(bottom(bodyLabel), innerWidget->height() - 1);  // runs past the bottom

    inner->Margin({0, 0, 0, 0});
    QApplication::processEvents();
    EXPECT_EQ(top(headerLabel), 0);
    // With no margin the body ends on the grid's last row again, so neither shift has left
    // anything behind.
    EXPECT_EQ(bottom(bodyLabel), innerWidget->height() - 1);
}

// A collapsed element in a panel that is shown later (a page the frame shows again) stays hidden:
// the Stop button must not appear beside Refresh after the settings page.
TEST_F(QtPresenterMoreTest, ACollapsedElementStaysHiddenWhenItsPanelIsShownLater) {
    auto root = Make<Grid>();
    // The empty root is shown first, so the panel below is added to a window that is already
    // visible.
    Show(root);
    auto stack = Make<StackPanel>();
    stack->Orientation(Orientation::Horizontal);
    auto shown = Make<Button>();
    shown->Name("Shown");
    shown->Content(std::string("Refresh"));
    auto collapsed = Make<Button>();
    collapsed->Name("Collapsed");
    collapsed->Content(std::string("Stop"));
    // Collapsed before it joins the panel. Qt shows the children of a widget along with it unless
    // they were hidden explicitly, so the new widget has to carry that state from the start.
    collapsed->Visibility(Visibility::Collapsed);
    stack->AppendChild(shown);
    stack->AppendChild(collapsed);
    root->AppendChild(stack);
    RunUntilIdle();
    QApplication::processEvents();
    auto* shownWidget = Named<QWidget>(window_.get(), "Shown");
    auto* collapsedWidget = Named<QWidget>(window_.get(), "Collapsed");
    ASSERT_TRUE(shownWidget && collapsedWidget);
    EXPECT_TRUE(shownWidget->isVisible());
    EXPECT_FALSE(collapsedWidget->isVisible());
    collapsed->Visibility(Visibility::Visible);
    // No events run between the change and this check: becoming visible takes effect at once.
    EXPECT_TRUE(collapsedWidget->isVisible());
}

// Walks a theme through a parent and a child: inherited, overridden by the child, and inherited
// again once the child's own request is withdrawn.
TEST_F(QtPresenterMoreTest, RequestedThemesGiveLightOrDarkPalettes) {
    auto outer = Make<Grid>();
    outer->Name("Outer");
    auto inner = Make<Grid>();
    inner->Name("Inner");
    outer->AppendChild(inner);
    outer->RequestedTheme(ElementTheme::Dark);

    QWidget* root = Show(outer);
    auto* innerWidget = Named<QWidget>(root, "Inner");
    ASSERT_TRUE(innerWidget);
    // Lightness runs from 0 to 255, so 128 splits the range in half and the test does not depend
    // on the theme's exact colours.
    const auto isDark = [](QWidget* widget) { return widget->palette().color(QPalette::Window).lightness() < 128; };
    EXPECT_TRUE(isDark(root));
    EXPECT_TRUE(isDark(innerWidget));  // inherited
    // A dark background alone is not enough: the text on it has to be lighter, or it could not be
    // read.
    EXPECT_LT(root->palette().color(QPalette::Window).lightness(),
              root->palette().color(QPalette::WindowText).lightness());

    inner->RequestedTheme(ElementTheme::Light);
    EXPECT_TRUE(isDark(root));
    EXPECT_FALSE(isDark(innerWidget));
    outer->RequestedTheme(ElementTheme::Light);
    EXPECT_FALSE(isDark(root));
    // The child gives up its own theme while the parent is light. Turning the parent dark
    // afterwards shows that the child follows it again and did not just keep a colour.
    inner->RequestedTheme(ElementTheme::Default);
    outer->RequestedTheme(ElementTheme::Dark);
    EXPECT_TRUE(isDark(innerWidget));
}

// The first tip is set before the tree is shown and the others after, so both the initial reading
// and later changes are covered.
TEST_F(QtPresenterMoreTest, ToolTipsFollowTheService) {
    auto stack = Make<StackPanel>();
    auto button = Make<Button>();
    button->Name("Go");
    stack->AppendChild(button);
    ToolTipService::SetToolTip(*button, std::string("Go there"));
    QWidget* root = Show(stack);
    auto* push = Named<QPushButton>(root, "Go");
    ASSERT_TRUE(push);
    EXPECT_EQ(push->toolTip(), "Go there");
    // A Qt tool tip is a string, so an element used as a tip has to be reduced to the text it
    // holds.
    ToolTipService::SetToolTip(*button, ElementPtr(Text("As element", "Tip")));
    EXPECT_EQ(push->toolTip(), "As element");
    // An empty value takes the tip away; the text of the element before it must not linger.
    ToolTipService::SetToolTip(*button, Value());
    EXPECT_TRUE(push->toolTip().isEmpty());
}

// Takes one split view through both of its modes. As an overlay the pane lies on the content and a
// press beside it closes it; inline the two share the width and a press on the content changes
// nothing.
TEST_F(QtPresenterMoreTest, SplitViewShowsItsPaneWhileOpen) {
    auto split = Make<SplitView>();
    auto pane = Text("pane", "PaneText");
    auto content = Make<Grid>();
    content->Name("Content");
    split->Pane(pane);
    split->Content(content);
    split->DisplayMode(SplitViewDisplayMode::Overlay);
    split->PanePlacement(SplitViewPanePlacement::Right);
    split->OpenPaneLength(200);

    QWidget* root = Show(split);
    auto* paneLabel = Named<QLabel>(root, "PaneText");
    auto* contentWidget = Named<QWidget>(root, "Content");
    ASSERT_TRUE(paneLabel && contentWidget);
    EXPECT_FALSE(paneLabel->isVisible());
    EXPECT_TRUE(contentWidget->isVisible());

    split->IsPaneOpen(true);
    QApplication::processEvents();
    ASSERT_TRUE(paneLabel->isVisible());
    // The label is only the pane's content. The widget around it has the pane's length and
    // position, so that one is measured.
    QWidget* holder = paneLabel->parentWidget();
    EXPECT_EQ(holder->width(), 200);
    // Over the content, at the right edge.
    EXPECT_EQ(holder->geometry().right(), root->width() - 1);
    // The overlay takes no width from the content, which still spans the whole root.
    EXPECT_EQ(contentWidget->width(), root->width());

    // Light dismiss: a press on the content closes it; one on the pane does not.
    QTest::mouseClick(paneLabel, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_TRUE(split->IsPaneOpen());
    // The point is near the top left corner, away from the pane at the right edge.
    QTest::mouseClick(contentWidget, Qt::LeftButton, {}, QPoint(10, 10));
    QApplication::processEvents();
    EXPECT_FALSE(split->IsPaneOpen());
    EXPECT_FALSE(paneLabel->isVisible());

    // Inline: beside the content, which gets the rest.
    split->DisplayMode(SplitViewDisplayMode::Inline);
    split->PanePlacement(SplitViewPanePlacement::Left);
    split->IsPaneOpen(true);
    QApplication::processEvents();
    EXPECT_EQ(paneLabel->parentWidget()->geometry().left(), 0);
    // The content starts where the pane of 200 ends, or further right if anything lies between
    // them.
    EXPECT_GE(contentWidget->geometry().left(), 200);
    QTest::mouseClick(contentWidget, Qt::LeftButton, {}, QPoint(10, 10));
    QApplication::processEvents();
    EXPECT_TRUE(split->IsPaneOpen());  // nothing to dismiss inline
}

// Compares two pictures of the ring taken some time apart, so it is judged by what it draws and
// not by how it is driven.
TEST_F(QtPresenterMoreTest, ProgressRingShowsAndTurnsWhileActive) {
    auto stack = Make<StackPanel>();
    auto ring = Make<ProgressRing>();
    ring->Name("Ring");
    stack->AppendChild(ring);
    QWidget* root = Show(stack);
    auto* bar = Named<QWidget>(root, "Ring");
    ASSERT_TRUE(bar);
    // isVisibleTo asks whether the widget would show if the root did, which singles out the ring's
    // own state from that of the window.
    EXPECT_FALSE(bar->isVisibleTo(root));
    ring->IsActive(true);
    EXPECT_TRUE(bar->isVisibleTo(root));
    // It turns: what it draws changes over time, and it is no filled block.
    QApplication::processEvents();
    const QImage first = bar->grab().toImage();
    // Waiting runs the event loop, so the ring's timer can fire between the two pictures.
    QTest::qWait(120);
    const QImage later = bar->grab().toImage();
    EXPECT_NE(first, later) << "the ring stands still";
    // Takes the corner pixel as background and counts the pixels that differ from it. On a 20 by
    // 20 ring fewer than 200 of the 400 may differ, which a filled block in front of a plain
    // corner would exceed.
    int painted = 0;
    for (int y = 0; y < later.height(); ++y)
        for (int x = 0; x < later.width(); ++x) painted += later.pixelColor(x, y) != later.pixelColor(0, 0);
    EXPECT_LT(painted, later.width() * later.height() / 2) << "the ring is a filled block";
    ring->Visibility(Visibility::Collapsed);
    // Being active does not override visibility: a collapsed ring stays hidden although it was
    // never stopped.
    EXPECT_FALSE(bar->isVisibleTo(root));
}

// The ring turns in its own small area: nothing beside it repaints, and it stops when hidden.
TEST_F(QtPresenterMoreTest, ATurningRingRepaintsOnlyItselfAndStopsWhenHidden) {
    auto stack = Make<StackPanel>();
    auto ring = Make<ProgressRing>();
    ring->Name("Ring");
    ring->Width(32);
    ring->Height(32);
    ring->IsActive(true);
    stack->AppendChild(ring);
    stack->AppendChild(Text("beside", "Beside"));
    QWidget* root = Show(stack);
    auto* spinner = Named<QWidget>(root, "Ring");
    auto* beside = Named<QWidget>(root, "Beside");
    ASSERT_TRUE(spinner && beside);
    // The timer is a child of the ring's widget, which lets the test read directly whether the
    // ring is still running.
    auto* timer = spinner->findChild<QTimer*>();
    ASSERT_TRUE(timer);
    EXPECT_TRUE(timer->isActive());
    // The paints that come with first showing the window are used up here, before the counters are
    // installed, so they do not count as turning.
    QApplication::processEvents();

    int spinnerPaints = 0, otherPaints = 0;
    // The counters live on the stack. Qt drops an event filter when its object is destroyed, so
    // the widgets may outlive them.
    PaintCounter spinnerCounter(spinnerPaints), otherCounter(otherPaints);
    spinner->installEventFilter(&spinnerCounter);
    beside->installEventFilter(&otherCounter);
    QTest::qWait(150);
    // At least three paints within 150 ms, which means one about every 50 ms or faster.
    EXPECT_GT(spinnerPaints, 2) << "the ring does not turn";
    EXPECT_EQ(otherPaints, 0) << "the ring repaints what lies beside it";

    ring->IsActive(false);
    EXPECT_FALSE(timer->isActive());
    ring->IsActive(true);
    EXPECT_TRUE(timer->isActive());
    // Only the panel is hidden here and the ring itself stays active, so the timer has to react to
    // whether the widget can be seen and not just to IsActive.
    stack->Visibility(Visibility::Collapsed);
    EXPECT_FALSE(timer->isActive()) << "a ring in a hidden panel still turns";
}

// A content presenter keeps the widget of the content it replaced while that element lives
// elsewhere: the element gets the same widget back, as the element is now, and no other.
TEST_F(QtPresenterMoreTest, ContentThatComesBackGetsItsWidgetBackAsTheElementIsNow) {
    auto stack = Make<StackPanel>();
    auto presenter = Make<ContentPresenter>();
    presenter->Name("Presenter");
    stack->AppendChild(presenter);
    auto ring = Make<ProgressRing>();
    ring->Name("Ring");
    ring->Width(32);
    ring->Height(32);
    ring->IsActive(true);
    auto label = Text("first", "Label");
    // This text block is held by nothing but the presenter's content, unlike the ring and the
    // label, which the test holds as well. That difference decides whose widget is kept.
    presenter->Content(BoxValue(Text("passing", "Passing")));
    QWidget* root = Show(stack);
    const auto settle = [] {
        QApplication::processEvents();
        // Widgets given to deleteLater may stay alive through processEvents when no outer event
        // loop is running, so their deletion is asked for explicitly.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    };
    // A QPointer turns null when its widget is destroyed, so the test can ask whether a widget is
    // gone without touching freed memory.
    const QPointer<QWidget> passing = Named<QWidget>(root, "Passing");
    ASSERT_TRUE(passing);
    presenter->Content(BoxValue(ring));
    settle();
    EXPECT_FALSE(passing) << "content that nobody else holds can never come back, yet its widget waits";
    const QPointer<QWidget> spinner = Named<QWidget>(root, "Ring");
    ASSERT_TRUE(spinner);
    EXPECT_TRUE(spinner->isVisibleTo(root));

    // The ring leaves the presenter while the test still holds it, so its widget has to wait:
    // alive, hidden, and with its timer stopped.
    presenter->Content(BoxValue(label));
    settle();
    const QPointer<QLabel> text = Named<QLabel>(root, "Label");
    ASSERT_TRUE(text);
    EXPECT_EQ(text->text(), "first");
    ASSERT_TRUE(spinner) << "the ring's widget did not wait for it";
    EXPECT_FALSE(spinner->isVisibleTo(root));
    EXPECT_FALSE(spinner->findChild<QTimer*>()->isActive());

    // While away nothing the ring does shows its widget.
    ring->IsActive(false);
    // Switching the ring off and on would normally show it. The steps that follow try other ways a
    // widget could come back into view, down to hiding and showing the whole panel.
    ring->IsActive(true);
    ring->Visibility(Visibility::Visible);
    ring->Width(24);
    Presenter::SetSuppressed(ring, false);
    stack->Visibility(Visibility::Collapsed);
    stack->Visibility(Visibility::Visible);
    settle();
    EXPECT_FALSE(spinner->isVisibleTo(root));

    // Several rounds, since a widget that is lost or doubled on a later exchange would not show in
    // the first one.
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        presenter->Content(BoxValue(ring));
        settle();
        // Counting the widgets by name catches a second one that a search for the first match
        // would miss.
        EXPECT_EQ(root->findChildren<QWidget*>("Ring").size(), 1) << "a new widget for the ring";
        EXPECT_EQ(Named<QWidget>(root, "Ring"), spinner.data());
        EXPECT_TRUE(spinner->isVisibleTo(root));
        EXPECT_TRUE(spinner->findChild<QTimer*>()->isActive());
        // The first round finds the 24 set above and then sets 22, the second finds 22 and sets
        // 20, and the third finds 20.
        EXPECT_EQ(spinner->maximumWidth(), 24 - 2 * round) << "a width set while away";
        ASSERT_TRUE(text);
        EXPECT_FALSE(text->isVisibleTo(root));
        // It follows the ring again.
        ring->IsActive(false);
        EXPECT_FALSE(spinner->isVisibleTo(root));
        ring->IsActive(true);
        // Off and on again while the ring is back in place: its widget is connected to it once
        // more and not merely made visible.
        EXPECT_TRUE(spinner->isVisibleTo(root));

        // The label is away at this point, so its new text can only be seen if the kept widget is
        // brought up to date by the time it returns.
        label->Text("again " + std::to_string(round));
        ring->Width(22 - 2 * round);
        presenter->Content(BoxValue(label));
        settle();
        EXPECT_EQ(Named<QLabel>(root, "Label"), text.data());
        EXPECT_EQ(text->text(), QString::fromStdString("again " + std::to_string(round))) << "a text set while away";
        EXPECT_TRUE(text->isVisibleTo(root));
        EXPECT_FALSE(spinner->isVisibleTo(root));
    }

    // An element that nobody else holds cannot come back: it is let go at the next change.
    const std::weak_ptr<ProgressRing> released = ring;
    // Drops the test's own share of the ring. From here on only what the presenter keeps could
    // hold it.
    ring.reset();
    // The next change of content is when the presenter lets go of what cannot return, so the check
    // has to come after it.
    presenter->Content(BoxValue(std::string("plain")));
    settle();
    EXPECT_TRUE(released.expired()) << "the kept widget keeps its element alive";
    EXPECT_FALSE(spinner);

    // A presenter that goes takes the kept widget with it, and holds no element longer.
    ASSERT_TRUE(text) << "the label that the test still holds was not kept";
    // The presenter now shows the plain string and the label is merely kept, so this removal tests
    // that kept widgets are released too.
    stack->RemoveChild(presenter);
    settle();
    EXPECT_FALSE(text);
    // The one remaining owner is the test's own variable.
    EXPECT_EQ(label.use_count(), 1) << "the presenter that went still holds the label";
}

// Changes each control from both sides, by its property and by a click, and expects the element
// and the widget to agree every time.
TEST_F(QtPresenterMoreTest, SwitchesAndCheckBoxesFollowAndFlip) {
    auto stack = Make<StackPanel>();
    auto toggle = Make<ToggleSwitch>();
    toggle->Name("Switch");
    toggle->Header(std::string("Wi-Fi"));
    auto check = Make<CheckBox>();
    check->Name("Check");
    check->Content(std::string("Remember"));
    stack->AppendChild(toggle);
    stack->AppendChild(check);
    int toggled = 0;
    toggle->Toggled += [&](ToggleSwitch&, RoutedEventArgs&) { ++toggled; };

    QWidget* root = Show(stack);
    auto* switchBox = Named<QCheckBox>(root, "Switch");
    auto* checkBox = Named<QCheckBox>(root, "Check");
    ASSERT_TRUE(switchBox && checkBox);
    // Only the beginning is compared, which leaves room for more text after the header.
    EXPECT_TRUE(switchBox->text().startsWith("Wi-Fi"));
    EXPECT_EQ(checkBox->text(), "Remember");

    toggle->IsOn(true);
    EXPECT_TRUE(switchBox->isChecked());
    // A check box takes clicks on its indicator and its text only, so the click goes 4 pixels from
    // the left at half height. The default point, the centre of a wide widget, could miss both.
    QTest::mouseClick(switchBox, Qt::LeftButton, {}, QPoint(4, switchBox->height() / 2));
    EXPECT_FALSE(toggle->IsOn());
    EXPECT_FALSE(switchBox->isChecked());
    // One event for the change by the program and one for the click: the handler hears of both in
    // the same way, and neither is reported twice.
    EXPECT_EQ(toggled, 2);
    // Disabled, a click changes nothing.
    toggle->IsEnabled(false);
    QTest::mouseClick(switchBox, Qt::LeftButton, {}, QPoint(4, switchBox->height() / 2));
    EXPECT_FALSE(toggle->IsOn());
    EXPECT_FALSE(switchBox->isChecked());

    QTest::mouseClick(checkBox, Qt::LeftButton, {}, QPoint(4, checkBox->height() / 2));
    EXPECT_TRUE(check->IsChecked());
    // Set back from the program, which the widget has to follow after a click as it did before.
    check->IsChecked(false);
    EXPECT_FALSE(checkBox->isChecked());
}

// Selection, items and the open list each pass between the element and the Qt combo box; the
// user's side is played through the box's own calls and signal.
TEST_F(QtPresenterMoreTest, ComboBoxSelectsBothWays) {
    auto combo = Make<ComboBox>();
    combo->Name("Combo");
    combo->Items().Append(std::string("One"));
    combo->Items().Append(std::string("Two"));
    std::vector<int> changes;
    combo->SelectionChanged += [&](Selector& sender, SelectionChangedEventArgs&) {
        // Notes the index at the time of the event, which shows that the selection has already
        // changed when handlers run.
        changes.push_back(sender.SelectedIndex());
    };
    QWidget* root = Show(combo);
    auto* box = Named<QComboBox>(root, "Combo");
    ASSERT_TRUE(box);
    ASSERT_EQ(box->count(), 2);
    EXPECT_EQ(box->itemText(1), "Two");

    combo->SelectedIndex(1);
    EXPECT_EQ(box->currentIndex(), 1);
    combo->Items().Append(std::string("Three"));
    EXPECT_EQ(box->count(), 3);
    // An item added to the list leaves the selection where it was.
    EXPECT_EQ(box->currentIndex(), 1);

    // The user's choice: through the drop-down's activation.
    box->setCurrentIndex(2);
    // Qt emits this signal only for a choice made by the user and not for setCurrentIndex, so the
    // test emits it to complete the choice.
    emit box->activated(2);
    EXPECT_EQ(combo->SelectedIndex(), 2);
    ASSERT_FALSE(changes.empty());
    EXPECT_EQ(changes.back(), 2);

    // The list opens and closes both ways.
    box->showPopup();
    EXPECT_TRUE(combo->IsDropDownOpen());
    box->hidePopup();
    EXPECT_FALSE(combo->IsDropDownOpen());
    combo->IsDropDownOpen(true);
    // Opening from the program may take effect only once events run, so the list is looked at
    // after that.
    QApplication::processEvents();
    ASSERT_TRUE(box->view()->isVisible());
    combo->IsDropDownOpen(false);
    QApplication::processEvents();
    EXPECT_FALSE(box->view()->isVisible());
}

// Moves a button between two states and checks that a setter aimed at an element inside its
// content shows there, and is undone when the state is left.
TEST_F(QtPresenterMoreTest, VisualStateSettersShowOnTheirElements) {
    auto button = Make<Button>();
    auto stack = Make<StackPanel>();
    auto status = Text("narrow", "Status");
    stack->AppendChild(status);
    // The setters name their target, which sits inside the content of the button that owns the
    // states.
    button->Content(ElementPtr(stack));
    auto group = std::make_shared<VisualStateGroup>("Widths");
    auto wide = std::make_shared<VisualState>("Wide");
    wide->Setters().push_back({{"Status", &TextBlock::TextProperty()}, Value(std::string("wide"))});
    wide->Setters().push_back({{"Status", &UIElement::VisibilityProperty()}, Value(Visibility::Collapsed)});
    // This state has no setters of its own. Going to it must therefore bring back the text and
    // visibility that the other state had replaced.
    auto narrow = std::make_shared<VisualState>("Narrow");
    group->States() = {wide, narrow};
    VisualStateManager::SetVisualStateGroups(*button, {group});

    QWidget* root = Show(button);
    auto* label = Named<QLabel>(root, "Status");
    ASSERT_TRUE(label);
    ASSERT_TRUE(VisualStateManager::GoToState(*button, "Wide", false));
    EXPECT_EQ(label->text(), "wide");
    EXPECT_FALSE(label->isVisibleTo(root));
    ASSERT_TRUE(VisualStateManager::GoToState(*button, "Narrow", false));
    // The original value returns from beneath the setter; nothing in the test sets this text a
    // second time.
    EXPECT_EQ(label->text(), "narrow");
    EXPECT_TRUE(label->isVisibleTo(root));
}

// The handlers are on the grid while all the input goes to the label inside it, so each event also
// has to find its way up from the child.
TEST_F(QtPresenterMoreTest, PointerButtonsRightTapsAndHoldsReachTheElement) {
    auto grid = Make<Grid>();
    auto target = Text("target", "Target");
    grid->AppendChild(target);
    std::vector<PointerPointProperties> presses;
    int rightTaps = 0, taps = 0;
    std::vector<HoldingState> holds;
    grid->PointerPressed += [&](UIElement&, PointerRoutedEventArgs& args) { presses.push_back(args.Point.Properties); };
    grid->RightTapped += [&](UIElement&, RightTappedRoutedEventArgs& args) {
        ++rightTaps;
        args.Handled = true;
    };
    grid->Tapped += [&](UIElement&, TappedRoutedEventArgs&) { ++taps; };
    grid->Holding += [&](UIElement&, HoldingRoutedEventArgs& args) { holds.push_back(args.HoldingState); };

    QWidget* root = Show(grid);
    auto* label = Named<QLabel>(root, "Target");
    ASSERT_TRUE(label);
    const QPoint at(5, 5);
    // Pairs each Qt button with the flag it should raise, as a pointer to the member, so that one
    // loop can check them all.
    const struct {
        Qt::MouseButton button;
        bool PointerPointProperties::*pressed;
    } buttons[] = {{Qt::LeftButton, &PointerPointProperties::IsLeftButtonPressed},
                   {Qt::MiddleButton, &PointerPointProperties::IsMiddleButtonPressed},
                   {Qt::BackButton, &PointerPointProperties::IsXButton1Pressed},
                   {Qt::ForwardButton, &PointerPointProperties::IsXButton2Pressed}};
    for (const auto& row : buttons) {
        presses.clear();
        QTest::mousePress(label, row.button, {}, at);
        QTest::mouseRelease(label, row.button, {}, at);
        // Exactly one press for each button: none lost and none reported twice on its way up.
        ASSERT_EQ(presses.size(), 1u) << row.button;
        EXPECT_TRUE(presses[0].*row.pressed) << row.button;
    }
    EXPECT_EQ(taps, 1);  // the left button's

    // A right tap arrives as a context menu event, separate from the mouse buttons, so it is sent
    // to the label directly with its local and its global position.
    QContextMenuEvent menu(QContextMenuEvent::Mouse, at, label->mapToGlobal(at));
    QApplication::sendEvent(label, &menu);
    EXPECT_EQ(rightTaps, 1);

    // Held in place: a hold that starts and completes, and no tap.
    QTest::mousePress(label, Qt::LeftButton, {}, at);
    // Waits for the hold to be reported instead of for a fixed time, so the test does not depend
    // on how long a hold takes to begin.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !holds.empty(); }));
    QTest::mouseRelease(label, Qt::LeftButton, {}, at);
    // The start is reported while the button is down and the completion when it is released.
    EXPECT_EQ(holds, (std::vector<HoldingState>{HoldingState::Started, HoldingState::Completed}));
    EXPECT_EQ(taps, 1);

    // Moved away while held: given up.
    holds.clear();
    QTest::mousePress(label, Qt::LeftButton, {}, at);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !holds.empty(); }));
    // Moves 40 pixels to the right of the press. A move changes no button, hence NoButton, but the
    // left one is still down and has to be listed as held.
    QMouseEvent move(QEvent::MouseMove, QPointF(at + QPoint(40, 0)), label->mapToGlobal(QPointF(at + QPoint(40, 0))),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(label, &move);
    QTest::mouseRelease(label, Qt::LeftButton, {}, at + QPoint(40, 0));
    // The list ends with the cancellation: the release that follows it must not add a completion.
    EXPECT_EQ(holds, (std::vector<HoldingState>{HoldingState::Started, HoldingState::Canceled}));
}

// Sends the keys to the window itself while no widget has the focus, as right after the program
// has started.
TEST_F(QtPresenterMoreTest, AcceleratorsWorkBeforeAnythingHasFocus) {
    auto stack = Make<StackPanel>();
    int clicks = 0;
    // The helper's button counts its clicks in the variable passed to it, so that variable has to
    // live as long as the button.
    auto button = brivel::testing::ControlTButton(clicks);
    button->Content(std::string("New"));
    stack->AppendChild(button);
    Show(stack);
    if (QWidget* focus = QApplication::focusWidget()) focus->clearFocus();
    ASSERT_EQ(QApplication::focusWidget(), nullptr);
    QTest::keyClick(window_.get(), Qt::Key_T, Qt::ControlModifier);
    EXPECT_EQ(clicks, 1);
    // The same key without Ctrl must not count as the shortcut.
    QTest::keyClick(window_.get(), Qt::Key_T);
    EXPECT_EQ(clicks, 1);
}

// The pivot's margin decides the side of the tab bar: room at the top puts it above the pages,
// room at the bottom puts it below.
TEST_F(QtPresenterMoreTest, PivotTabsGoWhereThePivotLeavesRoom) {
    auto pivot = Make<Pivot>();
    pivot->Name("Tabs");
    pivot->Items().Append(std::string("one"));
    pivot->Margin({0, 34, 0, 0});
    QWidget* root = Show(pivot);
    auto* tabs = root->findChild<QTabBar*>();
    auto* pages = root->findChild<QStackedWidget*>();
    ASSERT_TRUE(tabs && pages);
    EXPECT_LT(tabs->geometry().top(), pages->geometry().top());
    // The margin of 34 is the free space above the tabs, so they start at exactly that row.
    EXPECT_EQ(tabs->geometry().top(), 34);
    pivot->Margin({0, 0, 0, 34});
    QApplication::processEvents();
    EXPECT_GT(tabs->geometry().top(), pages->geometry().top());
    // The shape goes with the place: RoundedSouth is Qt's form for tabs that sit below their
    // pages.
    EXPECT_EQ(tabs->shape(), QTabBar::RoundedSouth);
}

// A set size is the element's own, inside its margin: the margin adds to the room it takes,
// and its content keeps the whole size (the site icon's ring beside the address box).
TEST_F(QtPresenterMoreTest, AMarginGoesAroundASetSizeNotIntoIt) {
    auto grid = Make<Grid>();
    // The first column is as wide as the presenter needs and no wider, so the start of the second
    // reveals how much room was taken.
    grid->ColumnDefinitions().Append(std::make_shared<ColumnDefinition>(GridLength::Auto()));
    grid->ColumnDefinitions().Append(std::make_shared<ColumnDefinition>(GridLength::Star()));
    auto presenter = Make<ContentPresenter>();
    presenter->Width(32);
    presenter->Height(32);
    presenter->Margin({4, 2, 6, 0});
    presenter->VerticalAlignment(VerticalAlignment::Top);
    // Aligned to the top left, the presenter is neither stretched nor centred, and its position
    // depends on the margin alone.
    presenter->HorizontalAlignment(HorizontalAlignment::Left);
    auto ring = Make<ProgressRing>();
    ring->Name("Ring");
    ring->Width(32);
    ring->Height(32);
    ring->IsActive(true);
    presenter->Content(BoxValue(ring));
    auto beside = Text("beside", "Beside");
    Grid::SetColumn(beside, 1);
    grid->AppendChild(presenter);
    grid->AppendChild(beside);

    QWidget* root = Show(grid);
    QApplication::processEvents();
    auto* spinner = Named<QWidget>(root, "Ring");
    auto* label = Named<QLabel>(root, "Beside");
    ASSERT_TRUE(spinner && label);
    const QRect shown(spinner->mapTo(root, QPoint(0, 0)), spinner->size());
    // The ring starts at 4, 2 and keeps its full 32 by 32. Were the margin taken out of the size,
    // only 32 - 4 - 6 = 22 would be left for its width.
    EXPECT_EQ(shown, QRect(4, 2, 32, 32));
    EXPECT_EQ(label->mapTo(root, QPoint(0, 0)).x(), 4 + 32 + 6) << "the next column starts inside the margin";
}

// Opens the same popup twice: first to check where it appears, then to check which presses close
// it.
TEST_F(QtPresenterMoreTest, PopupFloatsAtItsPlaceWhileOpen) {
    auto grid = Make<Grid>();
    grid->RowDefinitions().Append(std::make_shared<RowDefinition>(GridLength::Auto()));
    grid->RowDefinitions().Append(std::make_shared<RowDefinition>(GridLength::Auto()));
    // The last row takes the rest of the height, while the popup's own row fits its content and
    // should come to nothing.
    grid->RowDefinitions().Append(std::make_shared<RowDefinition>(GridLength::Star()));
    auto above = Text("above", "Above");
    auto popup = Make<Popup>();
    popup->Child(Text("inside", "Inside"));
    popup->HorizontalOffset(7);
    popup->VerticalOffset(3);
    popup->IsLightDismissEnabled(true);
    Grid::SetRow(popup, 1);
    auto below = Text("below", "Below");
    Grid::SetRow(below, 2);
    grid->AppendChild(above);
    grid->AppendChild(popup);
    grid->AppendChild(below);

    QWidget* root = Show(grid);
    auto* inside = Named<QLabel>(root, "Inside");
    auto* aboveLabel = Named<QLabel>(root, "Above");
    ASSERT_TRUE(inside && aboveLabel);
    EXPECT_FALSE(inside->isVisible());

    popup->IsOpen(true);
    QApplication::processEvents();
    ASSERT_TRUE(inside->isVisible());
    // The popup's content lives in a top-level window of its own, and the position to check is
    // that window's.
    QWidget* floating = inside->window();
    EXPECT_NE(floating, root->window());
    // Right below the text above it (the popup takes no room), moved by the offsets.
    const QPoint expected = aboveLabel->mapToGlobal(QPoint(0, aboveLabel->height())) + QPoint(7, 3);
    // With the text above at 100, 200 on the screen and 20 high, the popup belongs at 100 + 7, 200
    // + 20 + 3, that is 107, 223.
    EXPECT_EQ(floating->pos(), expected);

    popup->IsOpen(false);
    QApplication::processEvents();
    EXPECT_FALSE(inside->isVisible());

    // A press outside closes a light-dismiss popup; one inside does not.
    popup->IsOpen(true);
    QApplication::processEvents();
    QTest::mouseClick(inside, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_TRUE(popup->IsOpen());
    // This label belongs to the main window, so the press lands outside the popup.
    QTest::mouseClick(Named<QLabel>(root, "Below"), Qt::LeftButton, {}, QPoint(2, 2));
    QApplication::processEvents();
    EXPECT_FALSE(popup->IsOpen());
    EXPECT_FALSE(inside->isVisible());
}

// Loads one picture that is allowed, then tries addresses that must fail, and counts the events
// for each.
TEST_F(QtPresenterMoreTest, ImagesLoadFromTheDataFolderOnly) {
    const auto local = platform::storage::ApplicationData::Current().LocalFolder().FileSystemPath();
    // The folder need not exist yet, and saving a picture does not create it.
    std::filesystem::create_directories(local);
    QImage picture(12, 8, QImage::Format_ARGB32);
    picture.fill(Qt::red);
    ASSERT_TRUE(picture.save(QString::fromStdString((local / "icon.png").string()), "PNG"));
    // Outside the data folders: never read, though it exists.
    ASSERT_TRUE(picture.save(QString::fromStdString((local.parent_path() / "outside.png").string()), "PNG"));

    auto stack = Make<StackPanel>();
    auto image = Make<Image>();
    image->Name("Picture");
    auto bitmap = Make<BitmapImage>();
    int opened = 0;
    std::vector<std::string> failures;
    bitmap->ImageOpened += [&](BitmapImage&, RoutedEventArgs&) { ++opened; };
    bitmap->ImageFailed += [&](BitmapImage&, ExceptionRoutedEventArgs& args) { failures.push_back(args.ErrorMessage); };
    image->Source(bitmap);
    stack->AppendChild(image);
    QWidget* root = Show(stack);
    auto* label = Named<QLabel>(root, "Picture");
    ASSERT_TRUE(label);
    // Loading may need the program's queue and Qt's events in turns. The wait runs Qt's events,
    // and each look at the condition first empties the program's queue.
    const auto settle = [&](auto done) {
        return QTest::qWaitFor([&] {
            RunUntilIdle();
            return done();
        });
    };

    bitmap->UriSource(platform::core::Uri("ms-appdata:///local/icon.png"));
    ASSERT_TRUE(settle([&] { return opened == 1; }));
    EXPECT_EQ(bitmap->PixelWidth(), 12);
    EXPECT_EQ(label->pixmap().size(), QSize(12, 8));
    image->Width(24);
    image->Height(24);
    // The smaller of the two factors counts: 24 / 12 = 2 and 24 / 8 = 3, so the picture doubles to
    // 24 by 16 and keeps its proportions.
    EXPECT_EQ(label->pixmap().size(), QSize(24, 16));  // uniform

    // The first address climbs out of the folder to a file that does exist, so its failure comes
    // from where it points. The second names a file that is missing, and the third uses another
    // scheme.
    const char* refused[] = {"ms-appdata:///local/../outside.png", "ms-appdata:///local/missing.png",
                             "file:///etc/hostname"};
    for (const char* address : refused) {
        const std::size_t before = failures.size();
        bitmap->UriSource(platform::core::Uri(address));
        // Exactly one more failure than before: an address that fails must be reported, and only
        // once.
        EXPECT_TRUE(settle([&] { return failures.size() == before + 1; })) << address;
        // The picture shown before has to go as well, or a failed address would seem to have
        // loaded.
        EXPECT_TRUE(label->pixmap().isNull()) << address;
    }
    EXPECT_EQ(opened, 1);
}

// The site icon and the ring take turns at every page load: the icon comes back with its
// picture, read once, also when it went before its picture had arrived.
TEST_F(QtPresenterMoreTest, AnImageThatComesBackShowsItsPictureWithoutLoadingItAgain) {
    const auto local = platform::storage::ApplicationData::Current().LocalFolder().FileSystemPath();
    std::filesystem::create_directories(local);
    QImage picture(12, 8, QImage::Format_ARGB32);
    picture.fill(Qt::blue);
    ASSERT_TRUE(picture.save(QString::fromStdString((local / "kept.png").string()), "PNG"));

    auto stack = Make<StackPanel>();
    auto presenter = Make<ContentPresenter>();
    stack->AppendChild(presenter);
    auto ring = Make<ProgressRing>();
    ring->IsActive(true);
    auto image = Make<Image>();
    image->Name("Icon");
    auto bitmap = Make<BitmapImage>();
    int opened = 0;
    bitmap->ImageOpened += [&](BitmapImage&, RoutedEventArgs&) { ++opened; };
    // The address is set while the image is not in the tree yet; the ring is what the presenter
    // shows first.
    bitmap->UriSource(platform::core::Uri("ms-appdata:///local/kept.png"));
    image->Source(bitmap);
    presenter->Content(BoxValue(ring));
    QWidget* root = Show(stack);
    const auto settle = [&](auto done, int milliseconds = 5000) {
        return QTest::qWaitFor(
            [&] {
                RunUntilIdle();
                // Deletions are carried out too, so a widget that was dropped instead of kept is
                // really gone when its pointer is checked.
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                return done();
            },
            milliseconds);
    };

    // Away before its picture arrived: it loads when it is back.
    presenter->Content(BoxValue(image));
    // Taken away again before any events have run, so the picture cannot have arrived yet.
    presenter->Content(BoxValue(ring));
    RunUntilIdle();
    presenter->Content(BoxValue(image));
    // One opening in all, although the image was put in place twice before its picture came.
    ASSERT_TRUE(settle([&] { return opened == 1; }));
    const QPointer<QLabel> label = Named<QLabel>(root, "Icon");
    ASSERT_TRUE(label);
    EXPECT_EQ(label->pixmap().size(), QSize(12, 8));

    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        presenter->Content(BoxValue(ring));
        RunUntilIdle();
        presenter->Content(BoxValue(image));
        // Here the wait is meant to run out: a second reading gets 300 ms to show itself and must
        // not.
        EXPECT_FALSE(settle([&] { return opened > 1; }, 300)) << "the picture was read again";
        EXPECT_EQ(Named<QLabel>(root, "Icon"), label.data());
        ASSERT_TRUE(label);
        EXPECT_TRUE(label->isVisibleTo(root));
        // The picture is still on the label at its own size, so the kept widget did not come back
        // blank.
        EXPECT_EQ(label->pixmap().size(), QSize(12, 8));
    }
}

// The page's report of going full screen has to reach the program, while the state of the window
// stays as the program set it, in both directions.
TEST_F(QtPresenterMoreTest, APageFullScreenLeavesTheWindowToTheProgram) {
    auto grid = Make<Grid>();
    auto view = Make<platform::web::WebView>();
    grid->AppendChild(view);
    Show(grid);
    int reports = 0;
    view->ContainsFullScreenElementChanged += [&](platform::web::WebView&) { ++reports; };
    // The test plays the web engine's part and reports the change itself.
    WebEngine().SetContainsFullScreenElement(*view, true);
    RunUntilIdle();
    QApplication::processEvents();
    EXPECT_EQ(reports, 1);
    EXPECT_FALSE(window_->isFullScreen()) << "the presenter took the window to full screen itself";

    // The window in full screen stays so when the page leaves its own.
    window_->setWindowState(Qt::WindowFullScreen);
    WebEngine().SetContainsFullScreenElement(*view, false);
    RunUntilIdle();
    QApplication::processEvents();
    EXPECT_EQ(reports, 2);
    // Leaving full screen in the page is reported but must not pull the window out of a state that
    // it did not cause.
    EXPECT_TRUE(window_->isFullScreen());
}

// Opens the flyout twice, once for a command on the bar and once for one in its menu, and expects
// either choice to run its handler and close the flyout.
TEST_F(QtPresenterMoreTest, CommandBarFlyoutShowsItsCommandsWhoseClicksCloseIt) {
    auto stack = Make<StackPanel>();
    auto anchor = Make<Button>();
    anchor->Content(std::string("Anchor"));
    stack->AppendChild(anchor);
    auto flyout = std::make_shared<CommandBarFlyout>();
    auto copy = Make<AppBarButton>();
    copy->Name("CopyCommand");
    copy->Label("Copy");
    auto share = Make<AppBarButton>();
    share->Label("Share");
    flyout->PrimaryCommands().Append(ElementPtr(copy));
    flyout->SecondaryCommands().Append(ElementPtr(share));
    int copies = 0, shares = 0;
    copy->Click += [&](ButtonBase&, RoutedEventArgs&) { ++copies; };
    share->Click += [&](ButtonBase&, RoutedEventArgs&) { ++shares; };
    Show(stack);
    // The flyout opens in its own window, so the command is searched for in the visible top-level
    // windows. Hidden ones are passed over, and null means that none shows it.
    const auto open = [&] {
        flyout->ShowAt(anchor);
        RunUntilIdle();
        QApplication::processEvents();
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->isVisible())
                if (auto* button = top->findChild<QToolButton*>("CopyCommand")) return button;
        // The cast gives both returns the same type, which the lambda needs to have its return
        // type deduced.
        return static_cast<QToolButton*>(nullptr);
    };
    // The click can leave work in the program's queue, and that work can post further Qt events,
    // so Qt's are run on both sides of it.
    const auto settle = [&] {
        QApplication::processEvents();
        RunUntilIdle();
        QApplication::processEvents();
    };

    QToolButton* button = open();
    ASSERT_TRUE(button);
    EXPECT_TRUE(button->text().contains("Copy"));
    QTest::mouseClick(button, Qt::LeftButton);
    settle();
    EXPECT_EQ(copies, 1);
    EXPECT_FALSE(flyout->IsOpen());

    // Fetched again after reopening, as the button from the first time need not exist any more.
    button = open();
    ASSERT_TRUE(button);
    auto* more = button->parentWidget()->findChild<QToolButton*>("MoreButton");
    ASSERT_TRUE(more && more->menu());
    // Lets the menu do what it does on opening without putting it on the screen; its entries are
    // counted only after this.
    emit more->menu()->aboutToShow();
    ASSERT_EQ(more->menu()->actions().size(), 1);
    EXPECT_EQ(more->menu()->actions()[0]->text(), "Share");
    // Triggering the entry has the effect of choosing it in the open menu.
    more->menu()->actions()[0]->trigger();
    settle();
    EXPECT_EQ(shares, 1);
    EXPECT_FALSE(flyout->IsOpen());
}

// Edits one document from both sides: text and selection set by the program show in the widget,
// and typing and selecting in the widget reach the document.
TEST_F(QtPresenterMoreTest, RichEditBoxEditsItsDocument) {
    auto stack = Make<StackPanel>();
    auto rich = Make<RichEditBox>();
    rich->Name("Notes");
    stack->AppendChild(rich);
    int changes = 0;
    rich->TextChanged += [&](RichEditBox&, RoutedEventArgs&) { ++changes; };
    QWidget* root = Show(stack);
    auto* edit = Named<QPlainTextEdit>(root, "Notes");
    ASSERT_TRUE(edit);

    // The program's document, line breaks and all, and its selection.
    rich->Document().SetText("one\rtwo");
    // The document separates lines with a carriage return and Qt's editor with a line feed. Each
    // stands for one character, so positions are the same on both sides.
    EXPECT_EQ(edit->toPlainText(), "one\ntwo");
    // The first line covers positions 0 to 2 and its break is 3, so 4 to 7 selects the second
    // line.
    rich->Document().Selection().SetRange(4, 7);
    EXPECT_EQ(edit->textCursor().selectedText(), "two");

    // The user's typing and selection.
    edit->setFocus();
    // This is a copy of the editor's cursor: moving it changes nothing until it is set back.
    QTextCursor cursor = edit->textCursor();
    cursor.movePosition(QTextCursor::End);
    edit->setTextCursor(cursor);
    QTest::keyClick(edit, Qt::Key_Return);
    QTest::keyClicks(edit, "x");
    RunUntilIdle();
    EXPECT_EQ(rich->Document().GetText(), "one\rtwo\rx");
    // The caret is behind the new text: 3 + 1 + 3 + 1 + 1 = 9.
    EXPECT_EQ(rich->Document().Selection().Start(), 9);
    // Return and the letter are two edits by the user; the program's own change may add to them,
    // so only the minimum is checked.
    EXPECT_GE(changes, 2);
    cursor.setPosition(0);
    // Keeping the anchor at 0 while the position goes to 3 selects the characters between them.
    cursor.setPosition(3, QTextCursor::KeepAnchor);
    edit->setTextCursor(cursor);
    EXPECT_EQ(rich->Document().Selection().Text(), "one");

    // Read-only: typing changes nothing.
    rich->IsReadOnly(true);
    EXPECT_TRUE(edit->isReadOnly());
    QTest::keyClicks(edit, "y");
    // The document is checked along with the widget, so a key that got past either of them would
    // show.
    EXPECT_EQ(rich->Document().GetText(), "one\rtwo\rx");
    EXPECT_EQ(edit->toPlainText(), "one\ntwo\nx");
}

// Menus, flyouts and dialogs are windows of their own: each takes the theme where it opens, and
// a flyout's presenter style says its theme, background and padding.
TEST_F(QtPresenterMoreTest, PopupsAndDialogsFollowTheThemeAndThePresenterStyles) {
    const auto isDark = [](QWidget* widget) { return widget->palette().color(QPalette::Window).lightness() < 128; };
    // Shows a flyout and finds its window. Qt::Popup consists of several bits, one of which
    // ordinary windows have too, so the flags must contain all of them.
    const auto openPopup = [&](FlyoutBase& flyout, const ElementPtr& at) -> QWidget* {
        flyout.ShowAt(at);
        RunUntilIdle();
        QApplication::processEvents();
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->isVisible() && (top->windowFlags() & Qt::Popup) == Qt::Popup) return top;
        return nullptr;
    };
    auto grid = Make<Grid>();
    grid->RequestedTheme(ElementTheme::Dark);
    auto anchor = Make<Button>();
    anchor->Content(std::string("Anchor"));
    grid->AppendChild(anchor);
    Show(grid);

    auto menu = std::make_shared<MenuFlyout>();
    auto item = Make<MenuFlyoutItem>();
    item->Text("Entry");
    menu->Items().Append(item);
    QWidget* shownMenu = openPopup(*menu, anchor);
    ASSERT_TRUE(qobject_cast<QMenu*>(shownMenu));
    EXPECT_TRUE(isDark(shownMenu)) << "a menu in a dark window is dark";
    // Hidden before the next one opens, because the search takes the first visible popup window it
    // meets and could find this menu again.
    menu->Hide();
    RunUntilIdle();
    QApplication::processEvents();

    // The style's theme and background win over the window's; its padding of 0 leaves no margin.
    auto flyout = std::make_shared<Flyout>();
    flyout->Content(Text("Inside", "Inside"));
    auto style = std::make_shared<Style>("FlyoutPresenter");
    style->Setters = {{&Control::PaddingProperty(), Value(Thickness{})},
                      {&FrameworkElement::RequestedThemeProperty(), Value(ElementTheme::Light)},
                      {&Control::BackgroundProperty(),
                       Value(std::static_pointer_cast<Brush>(std::make_shared<SolidColorBrush>(Color::FromArgb(0xFF, 0xC0, 0x10, 0x10))))}};
    flyout->FlyoutPresenterStyle(style);
    QWidget* shownFlyout = openPopup(*flyout, anchor);
    ASSERT_TRUE(shownFlyout);
    EXPECT_EQ(shownFlyout->palette().color(QPalette::Window), QColor(0xC0, 0x10, 0x10));
    // The light theme has dark text, so a text lightness below 128 shows that the style's theme
    // won although the window is dark.
    EXPECT_LT(shownFlyout->palette().color(QPalette::WindowText).lightness(), 128) << "the light theme's text";
    ASSERT_TRUE(shownFlyout->layout());
    EXPECT_EQ(shownFlyout->layout()->contentsMargins(), QMargins(0, 0, 0, 0));
    flyout->Hide();
    RunUntilIdle();
    QApplication::processEvents();

    // A dialog opens in the application's theme.
    UseDesktopDialogs();
    // The dialog is opened without an anchor in the grid, so its theme is set for the whole
    // application.
    ApplicationResources::RequestedTheme(ElementTheme::Dark);
    auto dialog = Make<ContentDialog>();
    dialog->CloseButtonText("Stay");
    auto result = dialog->ShowAsync();
    QDialog* window = ShownDialog();
    // This setting is shared by the whole program. It is put back before the assertion, which
    // leaves the test on failure and would otherwise pass the dark theme on to later tests.
    ApplicationResources::RequestedTheme(ElementTheme::Default);
    ASSERT_TRUE(window);
    EXPECT_TRUE(isDark(window));
    dialog->Hide();
    RunUntilIdle();
}

// A dark page on a black background: its fields keep the theme's colours, so they still show.
TEST_F(QtPresenterMoreTest, ASurfacesBackgroundColoursOnlyTheSurface) {
    auto grid = Make<Grid>();
    grid->RequestedTheme(ElementTheme::Dark);
    grid->Background(std::make_shared<SolidColorBrush>(Color::FromArgb(0xFF, 0, 0, 0)));
    auto box = Make<ToggleSwitch>();
    box->Name("Switch");
    grid->AppendChild(box);
    QWidget* root = Show(grid);
    EXPECT_EQ(root->palette().color(QPalette::Window), QColor(0, 0, 0));
    auto* field = Named<QWidget>(root, "Switch");
    ASSERT_TRUE(field);
    // Qt hands a widget's palette down to its children, so black in any role other than the
    // surface's own would reach the switch and make it vanish into the background.
    EXPECT_NE(field->palette().color(QPalette::Base), QColor(0, 0, 0));
    EXPECT_NE(field->palette().color(QPalette::Button), QColor(0, 0, 0));

    // A caption row of height 0 (the window system draws the caption) takes no room at all.
    auto caption = Make<Grid>();
    caption->Name("Caption");
    caption->Height(0);
    caption->Background(std::make_shared<SolidColorBrush>(Color::FromArgb(0xFF, 0, 0, 0)));
    grid->AppendChild(caption);
    QApplication::processEvents();
    auto* row = Named<QWidget>(root, "Caption");
    ASSERT_TRUE(row);
    // A maximum of 0 keeps the layout from giving the row any height, even though it has a
    // background to paint.
    EXPECT_EQ(row->maximumHeight(), 0);
}
