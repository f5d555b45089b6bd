#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "platform/web/WebView.h"
#include "tests/support/HeadlessTest.h"
#include "webview/WebViewExtensions.h"

using platform::core::Uri;
using platform::headless::HeadlessScriptRule;
using platform::web::WebView;
using webview::WebViewExtensions;

namespace {

class WebViewExtensionsTest : public brivel::testing::HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        WebEngine().AddPage("https://example.com/", {200, "Example", "<p>hello</p>", false});
        view = platform::ui::Make<WebView>();
        view->Navigate(Uri("https://example.com/"));
        RunUntilIdle();
    }
    void TearDown() override {
        view.reset();
        HeadlessTest::TearDown();
    }
    void Answer(std::string script, std::string answer) {
        WebEngine().AddScriptRule({std::move(script), false, std::move(answer)});
    }
    void Fail(std::string script) { WebEngine().AddScriptRule({std::move(script), false, std::nullopt}); }
    std::vector<std::string> Scripts() {
        std::vector<std::string> scripts;
        for (const auto& run : WebEngine().ScriptsRun(*view)) {
            EXPECT_EQ(run.functionName, "eval");
            if (!run.arguments.empty()) scripts.push_back(run.arguments.front());
        }
        return scripts;
    }

    std::shared_ptr<WebView> view;
};

TEST(WebViewExtensionsDomain, KeepsTheLastTwoLabels) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"www.example.com", "example.com"}, {"a.b.c.example.co", "example.co"}, {"example.com", "example.com"},
        {"localhost", "localhost"},          {"192.168.1.20", "1.20"},          {"example.com.", "com."},
        {"", ""},                            {".", "."},
    };
    auto view = platform::ui::Make<WebView>();
    for (const auto& [host, domain] : cases) EXPECT_EQ(WebViewExtensions::Domain(*view, host), domain) << host;
}

TEST_F(WebViewExtensionsTest, ScriptsHaveTheirFixedLayout) {
    EXPECT_EQ(WebViewExtensions::VideoTestScript(),
              "\r\n                if(document.body.getElementsByTagName('video').length > 0) { "
              "\r\n                    var video = document.body.getElementsByTagName('video')[0];"
              "\r\n                    if(video.currentTime > 0 && !video.paused && !video.ended && video.readyState > 2) { 'true' };"
              "\r\n                }"
              "\r\n            ");
    EXPECT_EQ(WebViewExtensions::PageSelectionScript(),
              "\r\n                     window.getSelection().toString();\r\n                ");
    EXPECT_EQ(WebViewExtensions::FieldSelectionScript(),
              "\r\n                    var elem = document.activeElement;"
              "\r\n                    elem.value.substring(elem.selectionStart, elem.selectionEnd);"
              "\r\n                ");
    EXPECT_NE(WebViewExtensions::AudioTestScript().find("length > 0) {\r\n"), std::string::npos)
        << "the audio test has no blank after its brace";
}

TEST_F(WebViewExtensionsTest, TestsPassOnlyOnTheExactAnswerTrue) {
    const std::vector<std::pair<std::string, bool>> answers = {
        {"true", true}, {"True", false}, {"true ", false}, {"", false}, {"1", false}, {"'true'", false}};
    for (const auto& [answer, expected] : answers) {
        WebEngine().ClearScriptRules();
        Answer(WebViewExtensions::VideoTestScript(), answer);
        Answer(WebViewExtensions::AudioTestScript(), answer);
        Answer(WebViewExtensions::EditableTestScript(), answer);
        auto video = WebViewExtensions::IsPlayingVideo(*view);
        auto audio = WebViewExtensions::IsPlayingAudio(*view);
        auto editable = WebViewExtensions::IsFocusedElementEditiable(*view);
        EXPECT_EQ(Finish(video), expected) << answer;
        EXPECT_EQ(Finish(audio), expected) << answer;
        EXPECT_EQ(Finish(editable), expected) << answer;
    }
}

TEST_F(WebViewExtensionsTest, AThrowingPageAnswersAsAPageWithNothingToReport) {
    for (const auto& script : {WebViewExtensions::VideoTestScript(), WebViewExtensions::EditableTestScript(),
                               WebViewExtensions::PageSelectionScript(), std::string(WebViewExtensions::TagNameScript)})
        Fail(script);
    auto video = WebViewExtensions::IsPlayingVideo(*view);
    auto editable = WebViewExtensions::IsFocusedElementEditiable(*view);
    auto selection = WebViewExtensions::SelectionText(*view);
    auto link = WebViewExtensions::ActiveElementLink(*view);
    auto tag = WebViewExtensions::ActiveElementTagName(*view);
    EXPECT_FALSE(Finish(video));
    EXPECT_FALSE(Finish(editable));
    EXPECT_EQ(Finish(selection), "");
    EXPECT_EQ(Finish(link), std::nullopt);
    EXPECT_EQ(Finish(tag), "");

    // A view with no page at all answers the same way.
    auto blank = platform::ui::Make<WebView>();
    auto blankSelection = WebViewExtensions::SelectionText(*blank);
    EXPECT_EQ(Finish(blankSelection), "");
}

TEST_F(WebViewExtensionsTest, SelectionComesFromTheFocusedFieldOnlyWhenItIsEditable) {
    Answer(WebViewExtensions::FieldSelectionScript(), "field part");
    Answer(WebViewExtensions::PageSelectionScript(), "page part");

    auto fromPage = WebViewExtensions::SelectionText(*view);
    EXPECT_EQ(Finish(fromPage), "page part");
    EXPECT_EQ(Scripts(), (std::vector<std::string>{WebViewExtensions::EditableTestScript(),
                                                   WebViewExtensions::PageSelectionScript()}));

    Answer(WebViewExtensions::EditableTestScript(), "true");
    auto fromField = WebViewExtensions::SelectionText(*view);
    EXPECT_EQ(Finish(fromField), "field part");
    EXPECT_EQ(Scripts().back(), WebViewExtensions::FieldSelectionScript());
}

TEST_F(WebViewExtensionsTest, SelectionTextIsMadeValidText) {
    Answer(WebViewExtensions::PageSelectionScript(), "caf\xC3\xA9 \xFF\xFE end");
    auto selection = WebViewExtensions::SelectionText(*view);
    const std::string text = Finish(selection);
    EXPECT_EQ(text.rfind("caf\xC3\xA9 ", 0), 0u);
    EXPECT_EQ(text.find('\xFF'), std::string::npos);
    EXPECT_NE(text.find(" end"), std::string::npos);
}

TEST_F(WebViewExtensionsTest, LinkOnlyForAFocusedAnchorWithAnAddress) {
    struct Case {
        std::string tag;
        std::optional<std::string> href;
        std::optional<std::string> link;
    };
    const std::vector<Case> cases = {
        {"A", "https://example.com/next", "https://example.com/next"},
        {"A", "", std::nullopt},
        {"a", "https://example.com/next", std::nullopt},
        {"BUTTON", "https://example.com/next", std::nullopt},
        {"A", std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        WebEngine().ClearScriptRules();
        Answer(std::string(WebViewExtensions::TagNameScript), c.tag);
        if (c.href)
            Answer(std::string(WebViewExtensions::LinkScript), *c.href);
        else
            Fail(std::string(WebViewExtensions::LinkScript));
        auto link = WebViewExtensions::ActiveElementLink(*view);
        EXPECT_EQ(Finish(link), c.link) << c.tag << " " << c.href.value_or("(throws)");
    }
    const auto scripts = Scripts();
    EXPECT_EQ(std::count(scripts.begin(), scripts.end(), std::string(WebViewExtensions::LinkScript)), 3)
        << "the address is asked for only when an anchor has focus";
}

TEST_F(WebViewExtensionsTest, MediaAndPointerCommandsReturnAtOnceAndIgnoreFailures) {
    Fail(WebViewExtensions::PlayScript());
    WebViewExtensions::PlayMedia(*view);
    WebViewExtensions::PauseMedia(*view);
    WebViewExtensions::FocusOnPointer(*view, -3, 1200);
    RunUntilIdle();
    EXPECT_EQ(Scripts(), (std::vector<std::string>{WebViewExtensions::PlayScript(), WebViewExtensions::PauseScript(),
                                                   " document.elementFromPoint(-3, 1200).focus(); "}));
    EXPECT_NE(WebViewExtensions::PauseScript().find("\r\n                        document.body.getElementsByTagName('video')[0].pause();"),
              std::string::npos);
    EXPECT_NE(WebViewExtensions::PlayScript().find("else if(document.body.getElementsByTagName('audio').length > 0)"),
              std::string::npos);
}

}  // namespace
