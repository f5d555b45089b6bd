#pragma once
// A window with a page in a web view and an address box, the window's menu, and helpers to
// script what the page answers and what the clipboard holds.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/ApiInformation.h"
#include "platform/core/Uri.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/Grid.h"
#include "platform/storage/ApplicationData.h"
#include "platform/ui/services/DataPackage.h"
#include "platform/ui/views/Window.h"
#include "platform/web/WebView.h"
#include "tests/support/HeadlessTest.h"
#include "webview/AddressTextBox.h"
#include "webview/WebViewExtensions.h"
#include "webview/WebViewMenu.h"

namespace brivel::testing {

class MenuFixture : public HeadlessTest {
protected:
    using WebView = platform::web::WebView;
    using Menu = webview::WebViewMenu;
    using Selection = webview::WebViewSelection;

    void SetUp() override {
        HeadlessTest::SetUp();
        // Made once the platform is there, so that they belong to its view.
        page = platform::ui::Make<platform::ui::Grid>();
        elsewhere = platform::ui::Make<platform::ui::Button>();
        WebEngine().AddPage("https://example.com/", {200, "Example", "<p>hello</p>", false});
        page->AppendChild(elsewhere);
        platform::ui::Window::Current()->Content(page);
        platform::ui::Window::Current()->Activate();
        view = platform::ui::Make<WebView>();
        page->AppendChild(view);
        view->Navigate(platform::core::Uri("https://example.com/"));
        RunUntilIdle();
    }
    void TearDown() override {
        // The menus' waits end before the platform goes.
        AdvanceTime(std::chrono::seconds(1));
        menu.reset();
        HeadlessTest::TearDown();
    }

    // The universal API contract up to `version`, and the accelerator type when asked for.
    static void UseContract(std::uint16_t version, bool accelerators = false) {
        platform::core::FeatureTable table;
        table.contracts.emplace(std::string(platform::core::UniversalApiContract), version);
        if (accelerators) table.types.emplace("Windows.UI.Xaml.Input.KeyboardAccelerator");
        platform::core::ApiInformation::SetFeatureTable(table);
    }

    void Answer(std::string script, std::string answer) {
        WebEngine().AddScriptRule({std::move(script), false, std::move(answer)});
    }
    void FailScript(std::string script) { WebEngine().AddScriptRule({std::move(script), false, std::nullopt}); }
    // What the page has selected, in a focused text field or in its text.
    void PageSelects(std::string text, bool inField = false) {
        Answer(webview::WebViewExtensions::EditableTestScript(), inField ? "true" : "");
        Answer(inField ? webview::WebViewExtensions::FieldSelectionScript() : webview::WebViewExtensions::PageSelectionScript(),
               std::move(text));
    }
    void PageFocusesLink(std::string address) {
        Answer(std::string(webview::WebViewExtensions::TagNameScript), "A");
        Answer(std::string(webview::WebViewExtensions::LinkScript), std::move(address));
    }
    std::vector<std::string> Scripts() {
        std::vector<std::string> scripts;
        for (const auto& run : WebEngine().ScriptsRun(*view))
            if (run.functionName == "eval" && !run.arguments.empty()) scripts.push_back(run.arguments.front());
        return scripts;
    }

    void ClipboardHolds(std::string text) {
        platform::ui::DataPackage package;
        package.SetText(std::move(text));
        UiServices().SetClipboardContent(package.GetView());
    }
    void ClipboardHoldsImage() {
        platform::ui::DataPackage package;
        package.SetData(platform::ui::StandardDataFormats::Bitmap(), {0x42, 0x4D, 0, 0});
        UiServices().SetClipboardContent(package.GetView());
    }
    std::string ClipboardText() {
        const auto content = UiServices().ClipboardContent();
        if (!content || !content->Contains(platform::ui::StandardDataFormats::Text())) return "<no text>";
        return Finish(content->GetTextAsync());
    }

    // An address box on the page, loaded, holding `text`.
    std::shared_ptr<webview::AddressTextBox> AddressBox(std::string text = "") {
        auto box = platform::ui::Make<webview::AddressTextBox>();
        page->AppendChild(box);
        RunUntilIdle();
        EXPECT_NE(box->TextBox, nullptr) << "the box's template did not load";
        box->Text(std::move(text));
        RunUntilIdle();
        return box;
    }

    std::shared_ptr<platform::ui::Grid> page;
    // Something else on the page that can hold the focus.
    std::shared_ptr<platform::ui::Button> elsewhere;
    std::shared_ptr<WebView> view;
    std::unique_ptr<Menu> menu;
};

}  // namespace brivel::testing
