/*
 * Drives menus, dialogs, the view title, toasts and the string loader through their public calls
 * and compares the structured events that the log received. The fixture keeps a capture running
 * for the length of a test, and Events(name) hands back the JSON objects recorded under that event
 * name. Most expectations cover the payload as well as the count, so a renamed key fails here just
 * as an event logged twice does.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/system/ToastContent.h"
#include "platform/system/ToastNotification.h"
#include "platform/ui/MessageDialog.h"
#include "platform/ui/flyouts/ContentDialog.h"
#include "platform/ui/flyouts/MenuFlyout.h"
#include "platform/ui/markup/ResourceLoader.h"
#include "platform/ui/views/ApplicationView.h"
#include "tests/support/LogCapture.h"
#include "tests/support/HeadlessTest.h"

using namespace platform::ui;
using nlohmann::json;

namespace {

class Leaf : public Control {
public:
    std::string_view TypeName() const override { return "Leaf"; }
};

class LogHooksTest : public brivel::testing::HeadlessTest {
protected:
    // The capture starts after the base set-up and ends before the base tear-down, so it only
    // lives while the headless environment is up.
    void SetUp() override {
        HeadlessTest::SetUp();
        log = std::make_unique<brivel::testing::LogCapture>();
    }
    void TearDown() override {
        log.reset();
        HeadlessTest::TearDown();
    }
    std::unique_ptr<brivel::testing::LogCapture> log;
};

// Builds a menu entry with its text and visibility set. T has to offer both setters; the separator
// in the menu test is made with Make directly.
template <class T>
std::shared_ptr<T> Entry(std::string text, Visibility visibility = Visibility::Visible) {
    auto entry = Make<T>();
    entry->Text(std::move(text));
    entry->Visibility(visibility);
    return entry;
}

}  // namespace

TEST_F(LogHooksTest, AMenuListsItsVisibleEntriesAsTheOpeningHandlersLeftThem) {
    auto target = Make<Leaf>();
    auto menu = Make<MenuFlyout>();
    menu->Items().Append(Entry<MenuFlyoutItem>("Copy"));
    menu->Items().Append(Entry<MenuFlyoutItem>("Hidden", Visibility::Collapsed));
    menu->Items().Append(Make<MenuFlyoutSeparator>());
    menu->Items().Append(Entry<ToggleMenuFlyoutItem>("Pin"));
    menu->Items().Append(Entry<MenuFlyoutSubItem>("Share"));
    auto late = Entry<MenuFlyoutItem>("Shown late", Visibility::Collapsed);
    menu->Items().Append(late);
    // This entry starts out collapsed and only the handler reveals it, so finding it in the event
    // shows that the list is taken after Opening has run.
    menu->Opening += [&](FlyoutBase&) { late->Visibility(Visibility::Visible); };

    menu->ShowAt(target, Point{3, 4});
    const auto shown = log->Events("menu-shown");
    ASSERT_EQ(shown.size(), 1u);
    // Six entries were appended and five are logged: the collapsed one is left out, the separator
    // becomes "-", and the toggle and sub-menu entries give their plain text.
    EXPECT_EQ(shown[0], (json{{"event", "menu-shown"}, {"items", {"Copy", "-", "Pin", "Share", "Shown late"}}}));

    menu->ShowAt(target, Point{5, 6});  // moves the open menu: not shown again
    EXPECT_EQ(log->Events("menu-shown").size(), 1u);
    menu->Hide();
    auto kept = Make<MenuFlyout>();
    kept->Opening += [](FlyoutBase& f) { f.Hide(); };
    kept->ShowAt(target);
    // The capture is not cleared between the two menus, so the count stays at the 1 that the first
    // menu left.
    EXPECT_EQ(log->Events("menu-shown").size(), 1u) << "a menu an Opening handler kept closed was not shown";
}

TEST_F(LogHooksTest, DialogsLogTheirTextsAndKind) {
    auto dialog = Make<ContentDialog>();
    dialog->Title(std::string("Permissions"));
    dialog->Content(std::string("\"example.org\" wants to access your location."));
    dialog->CloseButtonText("Later");
    auto first = dialog->ShowAsync();
    auto second = dialog->ShowAsync();  // refused while open: not shown
    Dialogs().PressClose();
    auto elements = Make<ContentDialog>();
    // A title or content that is an element has no string to log, so the event carries empty
    // strings and still keeps both keys.
    elements->Title(Make<Leaf>());
    elements->Content(Make<Leaf>());
    elements->CloseButtonText("OK");
    auto third = elements->ShowAsync();
    Dialogs().PressClose();
    // The constructor takes the content first and the title second; the expected event below has
    // them under the matching keys.
    MessageDialog message("Bookmarks could not be saved", "Error");
    auto fourth = message.ShowAsync();
    System().ChooseDialogCommand(0);
    RunUntilIdle();

    // Four ShowAsync calls give three events, in the order in which the dialogs were shown.
    EXPECT_EQ(log->Events("dialog-shown"),
              (std::vector<json>{
                  {{"event", "dialog-shown"},
                   {"kind", "content"},
                   {"title", "Permissions"},
                   {"content", "\"example.org\" wants to access your location."}},
                  {{"event", "dialog-shown"}, {"kind", "content"}, {"title", ""}, {"content", ""}},
                  {{"event", "dialog-shown"}, {"kind", "message"}, {"title", "Error"}, {"content", "Bookmarks could not be saved"}},
              }));
}

TEST_F(LogHooksTest, TheTitleIsLoggedWhenItChanges) {
    const auto view = ApplicationView::GetForCurrentView();
    view->Title("New tab");
    view->Title("New tab");
    // The byte FF cannot occur in UTF-8 and is replaced by U+FFFD, which is EF BF BD when encoded.
    // The next call passes those three bytes itself, so it is no change, and four calls leave two
    // events.
    view->Title(std::string("bad \xFF byte"));
    view->Title(std::string("bad \xEF\xBF\xBD byte"));  // the same once repaired
    std::vector<std::string> titles;
    for (const auto& event : log->Events("title-changed")) titles.push_back(event["title"]);
    EXPECT_EQ(titles, (std::vector<std::string>{"New tab", "bad \xEF\xBF\xBD byte"}));
}

TEST_F(LogHooksTest, AToastLogsItsTexts) {
    platform::system::ToastContent content;
    // The angle brackets have to survive the trip through GetContent and LoadXml and arrive in the
    // log as plain characters.
    content.Visual.BindingGeneric.Children = {{"Download finished"}, {"report <1>.pdf"}};
    platform::system::XmlDocument xml;
    xml.LoadXml(content.GetContent());
    platform::system::ToastNotificationManager::CreateToastNotifier().Show(platform::system::ToastNotification(xml));
    const auto toasts = log->Events("toast-shown");
    ASSERT_EQ(toasts.size(), 1u);
    EXPECT_EQ(toasts[0], (json{{"event", "toast-shown"}, {"texts", {"Download finished", "report <1>.pdf"}}}));
}

TEST_F(LogHooksTest, MissingStringResourcesAreAWarning) {
    const ResourceLoader loader(DataRoot() / "nowhere", "de-DE");
    testing::internal::CaptureStderr();
    EXPECT_EQ(loader.GetString("Title"), "");
    // The captured stderr text is thrown away; the checks below read the structured log instead.
    testing::internal::GetCapturedStderr();
    const auto warnings = log->Events("warning");
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0]["text"], "no string resources in " + (DataRoot() / "nowhere" / "Strings").string() +
                                       " for de-DE or en-US; their texts are empty");
}
