/*
 * Checks page navigation in a frame by comparing a log of events, in order, with what each
 * navigation should produce. The fixture registers page factories under type names, one for each
 * cache behaviour under test, and counts how often each one runs. Pages and the frame's handlers
 * append to one shared log, which a test empties with Take() between steps. From the log, the
 * counts and the two stacks the tests read which instance is shown, what can be returned to and
 * what a cancelled or failed navigation leaves behind.
 */
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Errors.h"
#include "platform/ui/items/Frame.h"
#include "tests/support/HeadlessTest.h"

using namespace platform::ui;
using brivel::testing::HeadlessTest;
using platform::core::HResultError;

namespace {

using Log = std::vector<std::string>;

const char* ModeName(NavigationMode mode) {
    switch (mode) {
        case NavigationMode::New:
            return "New";
        case NavigationMode::Back:
            return "Back";
        case NavigationMode::Forward:
            return "Forward";
        case NavigationMode::Refresh:
            return "Refresh";
    }
    // Reached for a value outside the four enumerators, which a switch without a default lets
    // through.
    return "?";
}

// Writes every call the frame makes on it, and what it saw, to the test's log.
class LoggedPage : public Page {
public:
    // The parameter type is fully qualified because inside the class NavigationCacheMode names the
    // member function inherited from Page, which the body calls.
    LoggedPage(std::string name, std::shared_ptr<Log> log, platform::ui::NavigationCacheMode mode)
        : name_(std::move(name)), log_(std::move(log)) {
        NavigationCacheMode(mode);
    }
    // Copied into e.Cancel on leaving, so it stays in force until a test resets it.
    bool cancelNext = false;
    bool failArrival = false;
    // Runs after the arrival has been logged and receives the page, so a test can navigate on from
    // inside the arrival.
    std::function<void(LoggedPage&)> onArrival;
    // What the browser's main page keeps to tell a return from the settings page.
    std::string navigatedPageType;

protected:
    void OnNavigatingFrom(NavigatingCancelEventArgs& e) override {
        log_->push_back(name_ + ".NavigatingFrom(" + e.SourcePageType + "," + ModeName(e.NavigationMode) + ")");
        e.Cancel = cancelNext;
    }
    void OnNavigatedFrom(NavigationEventArgs& e) override {
        navigatedPageType = e.SourcePageType;
        log_->push_back(name_ + ".NavigatedFrom(" + e.SourcePageType + "," + ModeName(e.NavigationMode) + ")");
    }
    void OnNavigatedTo(NavigationEventArgs& e) override {
        // The frame must already hold this page when the arrival handler runs. If it does not,
        // ",not shown" ends up in the log line and the exact comparisons in the tests fail.
        const bool shown = Frame() && Frame()->Content().has_value() && Frame()->ContentElement().get() == this;
        log_->push_back(name_ + ".NavigatedTo(" + ModeName(e.NavigationMode) + "," + ValueText(e.Parameter) +
                        (shown ? "" : ",not shown") + ")");
        // Thrown after the log line, so a failing arrival still leaves its trace.
        if (failArrival) throw HResultError(platform::core::E_Fail, "arrival failed");
        if (onArrival) onArrival(*this);
    }

private:
    std::string name_;
    std::shared_ptr<Log> log_;
};

}  // namespace

class FrameTest : public HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        log = std::make_shared<Log>();
        // Two Required types make it possible to go back and forth between kept pages; Disabled
        // and Enabled have one type each for the cache test.
        const std::pair<const char*, NavigationCacheMode> types[] = {{"MainPage", NavigationCacheMode::Required},
                                                                     {"SettingsPage", NavigationCacheMode::Required},
                                                                     {"PlainPage", NavigationCacheMode::Disabled},
                                                                     {"CachedPage", NavigationCacheMode::Enabled}};
        for (const auto& [name, mode] : types) {
            // The init-captures give the factory its own copy of the name and mode, as the loop
            // variables are gone when it runs. It also captures the fixture, for the counter and
            // the log.
            Frame::RegisterPageType(name, [this, name = std::string(name), mode = mode] {
                ++made[name];
                return Make<LoggedPage>(name, log, mode);
            });
        }
        frame = Make<Frame>();
        frame->Navigating += [this](Frame&, NavigatingCancelEventArgs& e) {
            log->push_back("Frame.Navigating(" + e.SourcePageType + "," + ModeName(e.NavigationMode) + ")");
            // Plain assignment, so this handler overwrites whatever an earlier one put into
            // Cancel.
            e.Cancel = cancelInFrame;
        };
        frame->Navigated += [this](Frame&, NavigationEventArgs& e) {
            log->push_back("Frame.Navigated(" + e.SourcePageType + "," + ModeName(e.NavigationMode) + ")");
        };
    }
    void TearDown() override {
        // The registrations are made through a static function and outlive the fixture, while the
        // factories hold its pointer; clearing them keeps a later test from calling into a
        // destroyed object. "Failing" is registered by one test alone, so clearing an unregistered
        // name must be harmless.
        for (const char* name : {"MainPage", "SettingsPage", "PlainPage", "CachedPage", "Failing"})
            Frame::RegisterPageType(name, nullptr);
        HeadlessTest::TearDown();
    }
    // Null when nothing is shown or the page is not a LoggedPage.
    std::shared_ptr<LoggedPage> Current() const { return std::dynamic_pointer_cast<LoggedPage>(frame->CurrentPage()); }
    // Gives the back stack from oldest to newest as "type:parameter", for example
    // "MainPage:launch"; an entry without a parameter ends at the colon.
    std::vector<std::string> BackTypes() const {
        std::vector<std::string> types;
        for (const auto& entry : frame->BackStack())
            types.push_back(entry.SourcePageType + ":" + ValueText(entry.Parameter));
        return types;
    }
    // Empties the shared vector in place instead of replacing it, because the pages hold the same
    // one and would otherwise go on writing to the old log.
    Log Take() { return std::exchange(*log, {}); }

    std::shared_ptr<Log> log;
    std::map<std::string, int> made;
    std::shared_ptr<Frame> frame;
    bool cancelInFrame = false;
};

// A full navigation logs five lines: the old page and then the frame are asked, the old page is
// told it was left, the new one that it arrived, and the frame reports the end. The first
// navigation has no old page and logs three.
TEST_F(FrameTest, ARequiredPageIsOneInstanceAndEachNavigationRunsInOrder) {
    ASSERT_TRUE(frame->Navigate("MainPage", "launch"));
    const auto main = Current();
    EXPECT_EQ(Take(), (Log{"Frame.Navigating(MainPage,New)", "MainPage.NavigatedTo(New,launch)",
                           "Frame.Navigated(MainPage,New)"}));
    EXPECT_EQ(main->Frame(), frame);
    EXPECT_EQ(main->Parent(), frame);

    ASSERT_TRUE(frame->Navigate("SettingsPage", Value(), std::make_shared<DrillInNavigationTransitionInfo>()));
    EXPECT_EQ(Take(), (Log{"MainPage.NavigatingFrom(SettingsPage,New)", "Frame.Navigating(SettingsPage,New)",
                           "MainPage.NavigatedFrom(SettingsPage,New)", "SettingsPage.NavigatedTo(New,)",
                           "Frame.Navigated(SettingsPage,New)"}));
    EXPECT_EQ(main->navigatedPageType, "SettingsPage");
    EXPECT_EQ(BackTypes(), (std::vector<std::string>{"MainPage:launch"}));
    EXPECT_TRUE(frame->CanGoBack());
    EXPECT_FALSE(frame->CanGoForward());
    EXPECT_EQ(frame->BackStackDepth(), 1);
    EXPECT_EQ(frame->CurrentSourcePageType(), "SettingsPage");
    EXPECT_EQ(main->Parent(), nullptr) << "a page that is not shown is out of the tree";

    NavigationEventArgs arrival;
    // The handler writes to a local of this test, so it is removed right after the one navigation
    // it should record.
    auto token = frame->Navigated += [&](Frame&, NavigationEventArgs& e) { arrival = e; };
    frame->GoBack(std::make_shared<SuppressNavigationTransitionInfo>());
    frame->Navigated -= token;
    EXPECT_EQ(Take(), (Log{"SettingsPage.NavigatingFrom(MainPage,Back)", "Frame.Navigating(MainPage,Back)",
                           "SettingsPage.NavigatedFrom(MainPage,Back)", "MainPage.NavigatedTo(Back,launch)",
                           "Frame.Navigated(MainPage,Back)"}));
    EXPECT_EQ(Current(), main) << "the same instance, not constructed again";
    EXPECT_EQ(arrival.Content, main);
    ASSERT_NE(arrival.NavigationTransitionInfo, nullptr);
    EXPECT_EQ(arrival.NavigationTransitionInfo->TypeName(), "SuppressNavigationTransitionInfo");
    EXPECT_TRUE(frame->BackStack().empty());
    ASSERT_EQ(frame->ForwardStack().size(), 1u);
    EXPECT_EQ(frame->ForwardStack()[0].SourcePageType, "SettingsPage");
    // The entry keeps the transition it was first reached with, not the suppressed one used for
    // going back.
    EXPECT_EQ(frame->ForwardStack()[0].NavigationTransitionInfo->TypeName(), "DrillInNavigationTransitionInfo");

    // Navigating to the type already shown is a full navigation: the same instance is left and
    // entered, and the visit with "launch" moves to the back stack. The page must still be
    // attached to the frame afterwards, although it was also the one removed.
    ASSERT_TRUE(frame->Navigate("MainPage", "again"));
    EXPECT_EQ(Take(), (Log{"MainPage.NavigatingFrom(MainPage,New)", "Frame.Navigating(MainPage,New)",
                           "MainPage.NavigatedFrom(MainPage,New)", "MainPage.NavigatedTo(New,again)",
                           "Frame.Navigated(MainPage,New)"}));
    EXPECT_EQ(Current(), main);
    EXPECT_EQ(main->Parent(), frame);
    EXPECT_EQ(BackTypes(), (std::vector<std::string>{"MainPage:launch"}));
    EXPECT_TRUE(frame->ForwardStack().empty()) << "a new navigation drops the forward stack";
    EXPECT_EQ(made["MainPage"], 1);
    EXPECT_EQ(made["SettingsPage"], 1);

    frame->GoForward();
    EXPECT_TRUE(Take().empty()) << "nowhere to go forward";
}

// The page is asked before the frame, so a refusal by the page means the frame's event is not
// raised at all, as the shorter expected log shows.
TEST_F(FrameTest, ACancelledNavigationChangesNothing) {
    for (const bool byFrame : {false, true}) {
        SCOPED_TRACE(byFrame ? "by the frame" : "by the page");
        // This frame replaces the one from the fixture and has none of its handlers, which is why
        // the loop adds its own, and only after the first page is in place.
        frame = Make<Frame>();
        ASSERT_TRUE(frame->Navigate("MainPage"));
        Take();
        const auto main = Current();
        main->cancelNext = !byFrame;
        cancelInFrame = byFrame;
        frame->Navigating += [this](Frame&, NavigatingCancelEventArgs& e) {
            log->push_back("Frame.Navigating(" + e.SourcePageType + ")");
            e.Cancel = cancelInFrame;
        };
        EXPECT_FALSE(frame->Navigate("PlainPage"));
        const Log expected = byFrame ? Log{"MainPage.NavigatingFrom(PlainPage,New)", "Frame.Navigating(PlainPage)"}
                                     : Log{"MainPage.NavigatingFrom(PlainPage,New)"};
        EXPECT_EQ(Take(), expected);
        EXPECT_EQ(Current(), main);
        EXPECT_EQ(frame->ContentElement(), main);
        EXPECT_TRUE(frame->BackStack().empty());
        EXPECT_EQ(frame->CurrentSourcePageType(), "MainPage");
        // Together with the failure test this fixes the order: the page is made after the
        // Navigating events and before the old page gets NavigatedFrom.
        EXPECT_EQ(made["PlainPage"], 0) << "no page is made for a cancelled navigation";
        main->cancelNext = false;
        cancelInFrame = false;
    }
}

TEST_F(FrameTest, TheCacheModeDecidesWhichInstanceComesBack) {
    ASSERT_TRUE(frame->Navigate("MainPage"));
    ASSERT_TRUE(frame->Navigate("PlainPage"));
    // Holding the old page also keeps its address in use, so a new page cannot compare equal to it
    // by chance.
    const auto plain = Current();
    frame->GoBack();
    frame->GoForward();
    EXPECT_NE(Current(), plain) << "Disabled: a new page every time";
    EXPECT_EQ(made["PlainPage"], 2);

    frame->GoBack();
    ASSERT_TRUE(frame->Navigate("CachedPage"));
    const auto cached = Current();
    frame->GoBack();
    frame->GoForward();
    EXPECT_EQ(Current(), cached) << "Enabled: kept while a stack holds it";
    // Going back leaves the cached page in the forward stack alone; the next new navigation clears
    // that stack and so ends its stay.
    frame->GoBack();
    ASSERT_TRUE(frame->Navigate("SettingsPage"));  // drops the forward stack, and with it the cached page
    ASSERT_TRUE(frame->Navigate("CachedPage"));
    EXPECT_NE(Current(), cached);
    EXPECT_EQ(made["CachedPage"], 2);
    EXPECT_EQ(made["MainPage"], 1);
}

TEST_F(FrameTest, UnknownTypesAndFailingFactoriesFailTheNavigation) {
    ASSERT_TRUE(frame->Navigate("MainPage"));
    Take();
    std::vector<std::string> failed;
    bool handle = false;
    // The handler reads handle by reference, so each case can run the same failure first unhandled
    // and then handled.
    frame->NavigationFailed += [&](Frame&, NavigationFailedEventArgs& e) {
        failed.push_back(e.SourcePageType);
        e.Handled = handle;
    };
    struct Case {
        const char* type;
        PageFactory factory;
        platform::core::HResult code;
    };
    // A null factory counts as an unknown type, an error thrown by the factory keeps its own code,
    // and a factory that returns no page gives E_Fail.
    const Case cases[] = {
        {"Nowhere", nullptr, platform::core::E_InvalidArg},
        {"Failing", []() -> std::shared_ptr<Page> { throw HResultError(platform::core::E_AccessDenied, "no"); },
         platform::core::E_AccessDenied},
        {"Failing", [] { return std::shared_ptr<Page>(); }, platform::core::E_Fail},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        Frame::RegisterPageType(c.type, c.factory);
        handle = false;
        try {
            frame->Navigate(c.type);
            ADD_FAILURE() << "no failure";
        } catch (const HResultError& error) {
            EXPECT_EQ(error.Code(), c.code);
            EXPECT_NE(std::string(error.what()).find(c.type), std::string::npos) << error.what();
        }
        handle = true;
        EXPECT_FALSE(frame->Navigate(c.type)) << "a handled failure is a false result";
        // Two entries, because the event is raised for the attempt that throws and again for the
        // one that returns false.
        EXPECT_EQ(failed, (std::vector<std::string>{c.type, c.type}));
        failed.clear();
        EXPECT_EQ(frame->CurrentSourcePageType(), "MainPage");
        EXPECT_TRUE(frame->BackStack().empty());
        // The old page may be asked whether it can be left, but must not be told that it was,
        // since it stays on screen.
        for (const auto& line : Take()) EXPECT_EQ(line.find("NavigatedFrom"), std::string::npos) << line;
    }
    EXPECT_TRUE(frame->Navigate("SettingsPage")) << "the frame still navigates after failures";
}

TEST_F(FrameTest, AFailingPageHandlerIsReportedAndTheNavigationCompletes) {
    ExpectUnhandledFailures(1);
    ASSERT_TRUE(frame->Navigate("MainPage"));
    ASSERT_TRUE(frame->Navigate("SettingsPage"));
    // Set after the first arrival, so that one succeeds. SettingsPage is Required, so the same
    // instance returns below and throws once, matching the single expected failure.
    std::dynamic_pointer_cast<LoggedPage>(frame->CurrentPage())->failArrival = true;
    frame->GoBack();
    ASSERT_TRUE(frame->Navigate("SettingsPage"));
    EXPECT_EQ(frame->CurrentSourcePageType(), "SettingsPage");
    EXPECT_EQ(Take().back(), "Frame.Navigated(SettingsPage,New)");
}

TEST_F(FrameTest, APageMayNavigateOnFromItsArrival) {
    ASSERT_TRUE(frame->Navigate("MainPage"));
    ASSERT_TRUE(frame->Navigate("PlainPage"));
    frame->GoBack();
    // The hook clears itself first, because MainPage is one kept instance and would redirect again
    // on its next arrival.
    Current()->onArrival = [](LoggedPage& page) {
        page.onArrival = nullptr;
        EXPECT_TRUE(page.Frame()->Navigate("SettingsPage"));
    };
    ASSERT_TRUE(frame->Navigate("MainPage", "redirect"));
    EXPECT_EQ(frame->CurrentSourcePageType(), "SettingsPage");
    // The outer navigation pushes the visit without a parameter. The one started during the
    // arrival then pushes "MainPage:redirect", so the page that redirected is itself a place to go
    // back to.
    EXPECT_EQ(BackTypes(), (std::vector<std::string>{"MainPage:", "MainPage:redirect"}));
}

TEST_F(FrameTest, APageTakesEntriesOffTheBackStack) {
    frame->Navigate("CachedPage", std::string("a"));
    frame->Navigate("MainPage", std::string("b"));
    frame->Navigate("SettingsPage", std::string("c"));
    frame->Navigate("MainPage", std::string("d"));
    ASSERT_EQ(BackTypes(), (std::vector<std::string>{"CachedPage:a", "MainPage:b", "SettingsPage:c"}));

    frame->RemoveBackStackEntry(1);
    EXPECT_EQ(BackTypes(), (std::vector<std::string>{"CachedPage:a", "SettingsPage:c"}));
    EXPECT_EQ(frame->BackStackDepth(), 2);
    frame->RemoveBackStackEntry(7);
    EXPECT_EQ(frame->BackStackDepth(), 2) << "an index past the end takes nothing";

    // Index 0 is the oldest entry and the rest move down, so removing it twice takes CachedPage
    // and then SettingsPage.
    frame->RemoveBackStackEntry(0);
    frame->RemoveBackStackEntry(0);
    EXPECT_TRUE(frame->BackStack().empty());
    EXPECT_FALSE(frame->CanGoBack());
    // A page no stack can bring back is no longer kept; the page shown stays.
    frame->GoBack();
    EXPECT_EQ(frame->CurrentSourcePageType(), "MainPage");
    EXPECT_EQ(made["CachedPage"], 1);
    // The removed entry was the last thing holding the Enabled page, so it is constructed a second
    // time.
    frame->Navigate("CachedPage");
    EXPECT_EQ(made["CachedPage"], 2);
}
