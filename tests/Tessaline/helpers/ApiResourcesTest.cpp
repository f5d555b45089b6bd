// The update check runs against servers on 127.0.0.1 that each test starts; nothing leaves the machine.
#include <chrono>
#include <cmath>
#include <fstream>
#include <limits>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Tessaline/helpers/ApiResources.h"
#include "platform/app/Package.h"
#include "platform/core/ThreadPool.h"
#include "platform/core/Uri.h"
#include "platform/ui/controls/StackPanel.h"
#include "platform/ui/controls/TextBox.h"
#include "platform/ui/flyouts/ContentDialog.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/LibraryTest.h"

using namespace std::chrono_literals;
using platform::core::AsyncStatus;
using platform::core::TimeSpan;
using platform::storage::KnownLibraryId;
using Tessaline::Classes::ApiResources;
namespace ui = platform::ui;

namespace {

// A loopback server that answers /latest with what the test set.
class VersionServer {
public:
    // The route is registered before Start, so no request can arrive without a handler. The
    // handler captures this and shares the answer and the agent list with the test, which is why
    // every access to them takes the mutex.
    VersionServer() {
        server_.Routes().Get("/latest", [this](const httplib::Request& request, httplib::Response& response) {
            std::lock_guard lock(mutex_);
            userAgents_.push_back(request.get_header_value("User-Agent"));
            response.status = status_;
            response.set_content(body_, "text/plain; charset=utf-8");
        });
        server_.Start();
    }
    // Holds for all later requests until the next call, so one server can serve a whole table of
    // cases. Body and status change under one lock, so a request cannot see the new body with the
    // old status.
    void Answer(std::string body, int status = 200) {
        std::lock_guard lock(mutex_);
        body_ = std::move(body);
        status_ = status;
    }
    std::string Url() const { return server_.At("/latest").AbsoluteUri(); }
    std::vector<std::string> UserAgents() {
        std::lock_guard lock(mutex_);
        return userAgents_;
    }

private:
    std::mutex mutex_;
    std::string body_;
    int status_ = 200;
    std::vector<std::string> userAgents_;
    brivel::testing::LoopbackServer server_;  // last: stopped before the state its handler uses
};

// Gives the running package's version as text, with the last number moved by the step. The cast
// keeps it in 16 bits, so a step of 1 from 65535 would wrap to 0 and no longer be newer.
std::string Installed(int revisionStep = 0) {
    auto version = platform::app::Package::Current().Id().Version();
    version.Revision = static_cast<std::uint16_t>(version.Revision + revisionStep);
    return platform::app::ToString(version);
}

class ApiResourcesTest : public brivel::testing::LibraryTest {
protected:
    static void SetUpTestSuite() {
        // A proxy set in the environment must not take loopback requests elsewhere.
        setenv("NO_PROXY", "127.0.0.1", 1);
        // Both spellings are set because HTTP clients differ in which one they read. The last
        // argument replaces a value that is already there.
        setenv("no_proxy", "127.0.0.1", 1);
    }
    // One list of texts per toast, in the order of the platform's record. The record grows during
    // a test, so callers compare sizes or look at the last entry.
    std::vector<std::vector<std::string>> ToastTexts() {
        std::vector<std::vector<std::string>> texts;
        for (const auto& toast : System().ShownToasts()) texts.push_back(toast.View.Texts);
        return texts;
    }
};

}  // namespace

// The rows fix rules that are looser than those of a usual query parser. A later match replaces an
// earlier one, so tab=a&tab=b gives b. With three parts the second is the value, so section=a=b
// gives a. A variable that is absent and one without a value both give an empty text, so a caller
// cannot tell them apart.
TEST_F(ApiResourcesTest, QueryVariablesAreReadAsTheToastArgumentsWriteThem) {
    struct Case {
        const char* text;
        const char* variable;
        const char* value;
    };
    for (const Case& c : {
             Case{"action=selecttab&tab=My_Site", "tab", "My_Site"},
             Case{"action=selecttab&tab=My_Site", "action", "selecttab"},
             Case{"action=selecttab&tab=My_Site", "section", ""}, Case{"tab=a&tab=b", "tab", "b"},
             Case{"tab=a&tab", "tab", ""},  // the later piece wins although it has no value
             Case{"table=x", "tab", "x"},   // a prefix match
             Case{"section=a=b", "section", "a"}, Case{"tab=tab", "tab", ""}, Case{"", "tab", ""},
             Case{"action=opensettings", "tab", ""}, Case{"&&tab=&", "tab", ""},
             Case{"tab=x=y=z", "tab", "z"},  // the second and the fourth part: the later one
         }) {
        SCOPED_TRACE(std::string(c.text) + " / " + c.variable);
        EXPECT_EQ(ApiResources::GetQueryVariable(c.text, c.variable), c.value);
    }
}

TEST_F(ApiResourcesTest, VersionsCompareNumberByNumber) {
    struct Case {
        const char* installed;
        const char* latest;
        bool newer;
    };
    for (const Case& c : {
             Case{"1.2.9.0", "1.3.0.0", true},
             Case{"1.2.9.0", "1.2.10.0", true},  // newer as numbers, older as text
             Case{"1.2.9.0", "1.2.9.0", false},
             Case{"1.2.9.0", "1.2.8.99", false},
             Case{"1.2.9.0", "2", true},
             Case{"1.2.9.0", "1.2.9", false},  // missing numbers are 0
             Case{"1.2.9.0", "01.02.09.01", true},
             Case{"1.2.9.0", "99999999999999999999999.0", true},
             Case{"1.2.9.0", "", false},
             Case{"1.2.9.0", "1.2.10.0.1", false},
             Case{"1.2.9.0", "v1.3", false},
             Case{"1.2.9.0", "1..3", false},
             Case{"1.2.9.0", "1.3 beta", false},
             Case{"1.2.9.0", "-1.3", false},
             Case{"not a version", "1.0", false},
         }) {
        SCOPED_TRACE(std::string(c.installed) + " -> " + c.latest);
        EXPECT_EQ(ApiResources::IsNewerVersion(c.installed, c.latest), c.newer);
    }
}

// The rows separate the conditions for a toast. The 404 row sends a newer version, so the status
// alone has to suppress it, and the HTML row has a good status, so the body has to. White space
// around the number is tolerated.
TEST_F(ApiResourcesTest, TheUpdateCheckShowsTheToastExactlyWhenANewerVersionIsPublished) {
    VersionServer server;
    struct Case {
        const char* name;
        std::string body;
        int status;
        bool toast;
    };
    for (const Case& c : {
             Case{"newer", Installed(1), 200, true},
             Case{"newer, with white space", "  " + Installed(1) + "\r\n", 200, true},
             Case{"the same", Installed(), 200, false},
             Case{"no version number", "<html>update</html>", 200, false},
             Case{"not found", Installed(1), 404, false},
             Case{"empty", "", 200, false},
         }) {
        SCOPED_TRACE(c.name);
        server.Answer(c.body, c.status);
        // Toasts from earlier rows stay in the record, so only the growth during this row is
        // compared.
        const auto before = ToastTexts().size();
        ApiResources::NotifyUpdate(server.Url());
        RunUntilIdle();
        const auto texts = ToastTexts();
        // Has to be an ASSERT: with no toast at all, back() below would be called on an empty
        // vector.
        ASSERT_EQ(texts.size(), before + (c.toast ? 1 : 0));
        if (c.toast) {
            EXPECT_EQ(texts.back(),
                      (std::vector<std::string>{"New version", "A new " + Installed(1) + " version is available!"}));
        }
    }
    // The spaces added at both ends let the search find ie as a whole word at the start or end of
    // the agent text too, while a longer word that contains it does not match.
    for (const auto& agent : server.UserAgents())
        EXPECT_NE((" " + agent + " ").find(" ie "), std::string::npos) << agent;
}

TEST_F(ApiResourcesTest, AnUpdateCheckThatGetsNoAnswerShowsNothing) {
    // The server is started only to obtain an address with a real port. It is destroyed at the end
    // of the inner block, so the copied address then has nobody listening.
    std::string unreachable;
    {
        VersionServer gone;
        unreachable = gone.Url();
    }
    for (const std::string& url : {unreachable, std::string("not an address"), std::string()}) {
        SCOPED_TRACE(url);
        ApiResources::NotifyUpdate(url);
        RunUntilIdle();
    }
    // One check after the loop is enough, because a toast from any of the three addresses would
    // still be in the record.
    EXPECT_TRUE(System().ShownToasts().empty());
}

TEST_F(ApiResourcesTest, ThePackageSaysWhereUpdatesArePublished) {
    // Copied before the variable is removed, since it is needed again to put the environment back.
    const std::string overridden = platform::app::Package::Current().UpdateVersionUrl();
    ::unsetenv("BRIVEL_UPDATE_VERSION_URL");
    const auto address = platform::core::Uri::TryCreate(platform::app::Package::Current().UpdateVersionUrl());
    ::setenv("BRIVEL_UPDATE_VERSION_URL", overridden.c_str(), 1);
    // The assertions come after the environment is restored. A failed ASSERT leaves the test at
    // once, and placed earlier it would let later tests in the process run against the built-in
    // address.
    ASSERT_TRUE(address);
    EXPECT_EQ(address->SchemeName(), "https") << "the built-in address";
    EXPECT_EQ(overridden, "http://127.0.0.1:9/latest-version.txt") << "tests run with the loopback override";
}

// A prompt changes the content from plain text to a vertical panel that holds the message and,
// below it, an empty text box. The second button depends on its own flag, so the prompt row has no
// Cancel.
TEST_F(ApiResourcesTest, TheAlertDialogHasOkAndOptionallyCancelAndAPrompt) {
    struct Case {
        const char* name;
        bool twobutton;
        bool prompt;
        const char* secondary;
    };
    for (const Case& c : {Case{"alert", false, false, ""}, Case{"two buttons", true, false, "Cancel"},
                          Case{"prompt", false, true, ""}}) {
        SCOPED_TRACE(c.name);
        ApiResources::ShowPopUpDialogAsync("Alert", std::string("Page says hello"), c.twobutton, c.prompt);
        // Read without RunUntilIdle, so the dialog has to be open by the time the call returns.
        const auto dialog = Dialogs().OpenContentDialog();
        ASSERT_TRUE(dialog);
        EXPECT_EQ(dialog->TitleText(), "Alert");
        EXPECT_EQ(dialog->PrimaryButtonText(), "OK");
        EXPECT_EQ(dialog->SecondaryButtonText(), c.secondary);
        EXPECT_EQ(dialog->CloseButtonText(), "");
        if (c.prompt) {
            const auto panel = std::dynamic_pointer_cast<ui::StackPanel>(dialog->ContentElement());
            ASSERT_TRUE(panel);
            ASSERT_EQ(panel->Children().size(), 2u);
            const auto holder = std::dynamic_pointer_cast<ui::ContentControl>(panel->Children()[0]);
            ASSERT_TRUE(holder);
            EXPECT_EQ(holder->ContentText(), "Page says hello");
            const auto box = std::dynamic_pointer_cast<ui::TextBox>(panel->Children()[1]);
            ASSERT_TRUE(box);
            EXPECT_EQ(box->Text(), "");
            EXPECT_EQ(panel->Orientation(), ui::Orientation::Vertical);
        } else {
            EXPECT_EQ(dialog->ContentText(), "Page says hello");
        }
        // The dialog has to be closed before the next row, because an alert does not appear while
        // another content dialog is open. Using Cancel where it exists shows that either button
        // closes it.
        if (c.twobutton)
            Dialogs().PressSecondary();
        else
            Dialogs().PressPrimary();
        RunUntilIdle();
        EXPECT_FALSE(Dialogs().OpenContentDialog());
    }
}

TEST_F(ApiResourcesTest, AnAlertWhileAnotherContentDialogIsOpenShowsNothingAndFailsNothing) {
    auto open = ui::Make<ui::ContentDialog>();
    open->PrimaryButtonText("Yes");
    auto shown = open->ShowAsync();
    // The failure to open a second dialog has to stay inside this call: nothing is thrown to the
    // caller and the alert is dropped, not queued.
    ApiResources::ShowPopUpDialogAsync("Alert", std::string("second"), false, false);
    RunUntilIdle();
    EXPECT_EQ(Dialogs().ShownContentDialogs().size(), 1u);
    EXPECT_EQ(Dialogs().OpenContentDialog(), open);
    // The first dialog must still work after the failed attempt, so its own operation has to
    // complete with the button pressed here.
    Dialogs().PressPrimary();
    EXPECT_EQ(shown.GetResults(), ui::ContentDialogResult::Primary);
}

// Covers the same question on both kinds of device. A desktop gets a third command, Cancel, which
// is also the cancel index; a phone gets only Yes and No. In the two-button form No takes the
// cancel role, at index 1.
TEST_F(ApiResourcesTest, MessageBoxesOfferYesNoAndOffAPhoneCancel) {
    int yes = 0;
    int no = 0;
    auto onYes = [&](const auto&) { ++yes; };
    auto onNo = [&](const auto&) { ++no; };

    ApiResources::ShowMessageBox("Delete", "Delete all?", onYes, onNo);
    auto shown = System().ShownDialogs().back();
    EXPECT_EQ(shown.Title, "Delete");
    EXPECT_EQ(shown.Content, "Delete all?");
    EXPECT_EQ(shown.Commands, (std::vector<std::string>{"Yes", "No", "Cancel"}));
    EXPECT_EQ(shown.DefaultCommandIndex, 0u);
    EXPECT_EQ(shown.CancelCommandIndex, 2u);
    System().DismissDialog();
    RunUntilIdle();
    // The sum catches either handler being run by the dismissal.
    EXPECT_EQ(yes + no, 0) << "Cancel has no handler";

    UsePhone(7);
    ApiResources::ShowMessageBox("Delete", "Delete all?", onYes, onNo);
    shown = System().ShownDialogs().back();
    EXPECT_EQ(shown.Commands, (std::vector<std::string>{"Yes", "No"}));
    // The phone's commands have the indexes 0 and 1, so this value points at neither of them.
    EXPECT_EQ(shown.CancelCommandIndex, 4294967295u);
    System().ChooseDialogCommand(1);
    RunUntilIdle();
    EXPECT_EQ(no, 1);

    // Only Yes gets a handler here; No has nothing to call.
    ApiResources::ShowMessageBoxTwoButton("Pin", "Pin this site?", onYes);
    shown = System().ShownDialogs().back();
    EXPECT_EQ(shown.Commands, (std::vector<std::string>{"Yes", "No"}));
    EXPECT_EQ(shown.DefaultCommandIndex, 0u);
    EXPECT_EQ(shown.CancelCommandIndex, 1u);
    System().ChooseDialogCommand(0);
    RunUntilIdle();
    EXPECT_EQ(yes, 1);
    // All three boxes were answered or dismissed, so none may be left open.
    EXPECT_EQ(System().OpenDialogCount(), 0u);
}

// Each refusal lacks just one condition: first the phone with the setting on, then the setting on
// a phone, once as 0 and once removed. An absent setting therefore counts as off.
TEST_F(ApiResourcesTest, VibrationNeedsAPhoneAndTheSetting) {
    platform::storage::ApplicationData::Current().LocalSettings().Insert("vibrate", "1");
    ApiResources::Vibrate(50);
    EXPECT_TRUE(UiServices().Vibrations().empty()) << "a desktop";

    UsePhone(7, "0");
    ApiResources::Vibrate(50);
    EXPECT_TRUE(UiServices().Vibrations().empty()) << "switched off";
    platform::storage::ApplicationData::Current().LocalSettings().Remove("vibrate");
    ApiResources::Vibrate(50);
    EXPECT_TRUE(UiServices().Vibrations().empty()) << "no setting";

    UsePhone(7, "1");
    // Values out of range are still sent, so four calls give four entries: 50 stays 50 ms, -10
    // becomes 0 and 60000 ms is cut to 5 s. NaN needs its own care, because every ordering
    // comparison with it is false and a plain range check would let it through.
    for (double ms : {50.0, -10.0, std::numeric_limits<double>::quiet_NaN(), 60'000.0}) ApiResources::Vibrate(ms);
    EXPECT_EQ(UiServices().Vibrations(), (std::vector<TimeSpan>{std::chrono::milliseconds(50), TimeSpan::zero(),
                                                              TimeSpan::zero(), std::chrono::seconds(5)}))
        << "durations the motor cannot take are brought into its range";
}

// The operation can end in three ways: with the library, with null once the user has closed the
// explanation, or in error. Callers have to test the result for null and also be ready for the
// failure.
TEST_F(ApiResourcesTest, ALibraryIsGivenOrTheUserIsToldWhereToAllowIt) {
    UiServices().SetLibraryFolder(KnownLibraryId::Pictures, DataRoot() / "Pictures");
    auto granted = ApiResources::TryAccessLibraryAsync(KnownLibraryId::Pictures);
    RunUntilIdle();
    ASSERT_EQ(granted.Status(), AsyncStatus::Completed);
    ASSERT_TRUE(granted.GetResults());
    EXPECT_EQ(granted.GetResults()->LibraryId(), KnownLibraryId::Pictures);

    UiServices().SetLibraryAccess(KnownLibraryId::Music, false);
    auto refused = ApiResources::TryAccessLibraryAsync(KnownLibraryId::Music);
    RunUntilIdle();
    const auto dialog = Dialogs().OpenContentDialog();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->TitleText(), "Unauthorized Access");
    EXPECT_EQ(dialog->ContentText(),
              "\r\nTo access the Music library, go to Settings and enable access. \r\nMake sure that changes has been "
              "saved.");
    EXPECT_EQ(refused.Status(), AsyncStatus::Started) << "the answer waits for the dialog";
    Dialogs().PressPrimary();
    RunUntilIdle();
    ASSERT_EQ(refused.Status(), AsyncStatus::Completed);
    EXPECT_EQ(refused.GetResults(), nullptr);

    // The cast makes an id that names no library. This failure is not turned into a null result as
    // the refused access is.
    auto invalid = ApiResources::TryAccessLibraryAsync(static_cast<KnownLibraryId>(42));
    RunUntilIdle();
    EXPECT_EQ(invalid.Status(), AsyncStatus::Error) << "other failures reach the caller";
}

TEST_F(ApiResourcesTest, KeysAreInjectedOnlyWhereThatIsAllowed) {
    ApiResources::InvokeKey(ui::VirtualKey::F5);
    EXPECT_TRUE(UiServices().InjectedKeys().empty());
    UiServices().SetInputInjectionAllowed(true);
    ApiResources::InvokeKey(ui::VirtualKey::F5);
    // Exactly one entry after two calls: the key sent while injection was not allowed is dropped,
    // not kept for later.
    EXPECT_EQ(UiServices().InjectedKeys(),
              (std::vector<ui::InjectedInputKeyboardInfo>{
                  {static_cast<std::uint16_t>(ui::VirtualKey::F5), 0, ui::InjectedInputKeyOptions::None}}))
        << "a press without its release";
}

// The result is only the suffix, not the full name. Numbers are tried upwards from 1 and the first
// gap wins, so with 1 and 3 taken the answer is 2.
TEST_F(ApiResourcesTest, AUniqueNameGetsTheFirstFreeNumber) {
    const auto folder = DataRoot() / "saved";
    std::filesystem::create_directories(folder);
    // The temporary stream closes at the end of the statement, so the file is complete before the
    // next lookup.
    auto touch = [&](const std::string& name) { std::ofstream(folder / name) << "x"; };
    auto suffix = [&] {
        auto operation = ApiResources::GetUniqueName("Page.html", platform::storage::StorageFolder(folder));
        RunUntilIdle();
        return operation.GetResults();
    };
    EXPECT_EQ(suffix(), "") << "the name itself is free";
    touch("Page.html");
    EXPECT_EQ(suffix(), "(1)");
    // On disk the number follows the extension after a space, while the returned suffix has no
    // space. A file named in another way would not count as taken.
    touch("Page.html (1)");
    touch("Page.html (3)");
    EXPECT_EQ(suffix(), "(2)");
    // Together with the file made above, the numbers 1 to 98 are now taken. 99 is the end of the
    // search and is returned even if such a file exists, so a caller cannot rely on it being free.
    for (int n = 2; n < 99; ++n) touch("Page.html (" + std::to_string(n) + ")");
    EXPECT_EQ(suffix(), "(99)") << "the last one is given without looking";
}

TEST_F(ApiResourcesTest, TheCurrentViewIsTheCallingThreadsWindow) {
    EXPECT_TRUE(ApiResources::CurrentView());
    EXPECT_EQ(ApiResources::CurrentView(), ui::CoreWindow::GetForCurrentThread());
    // Starts with a view, so the null at the end proves that the pool's task ran and found no
    // window on its thread. The task writes to this local by reference, so RunUntilIdle has to
    // wait for it.
    std::shared_ptr<ui::CoreWindow> fromPool = ApiResources::CurrentView();
    platform::core::ThreadPool::RunAsync([&] { fromPool = ApiResources::CurrentView(); });
    RunUntilIdle();
    EXPECT_EQ(fromPool, nullptr);
}
