#pragma once
// A test of the main window on the headless backend: the shell's types registered, the
// settings at their first-start defaults, and a frame in the main view's window that a test
// navigates to the main page with a parameter, as the application does.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <string_view>

#include "app/MainPage.h"
#include "app/Settings.h"
#include "app/WebViewPivotItem.h"
#include "platform/core/ApiInformation.h"
#include "platform/core/Uri.h"
#include "platform/storage/ApplicationData.h"
#include "platform/ui/items/Frame.h"
#include "platform/ui/views/Window.h"
#include "tests/support/HeadlessTest.h"

namespace brivel::testing {

class ShellTest : public ::brivel::testing::HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        RegisterShellTypes();
        settings::WriteMissingDefaults(Settings());
    }
    void TearDown() override {
        // The window's short waits (360 ms at most) finish, so no handler is left suspended.
        AdvanceTime(std::chrono::seconds(1));
        page.reset();
        frame.reset();
        HeadlessTest::TearDown();
    }

    static platform::storage::ApplicationDataContainer& Settings() {
        return platform::storage::ApplicationData::Current().LocalSettings();
    }

    // The main view's frame navigated to the main page with `parameter`; the loop runs dry.
    // A type the platform has, for the pages made from now on (the desktop's keyboard
    // accelerators, a phone's contract).
    static void AddFeatureType(const char* type) {
        auto table = platform::core::ApiInformation::CurrentFeatureTable();
        table.types.emplace(type);
        platform::core::ApiInformation::SetFeatureTable(std::move(table));
    }

    std::shared_ptr<MainPage> Open(platform::ui::Value parameter = {}) {
        if (!frame) {
            frame = platform::ui::Make<platform::ui::Frame>();
            platform::ui::Window::Current()->Content(frame);
            platform::ui::Window::Current()->Activate();
        }
        EXPECT_TRUE(frame->Navigate("MainPage", std::move(parameter)));
        RunUntilIdle();
        page = std::dynamic_pointer_cast<MainPage>(frame->CurrentPage());
        return page;
    }
    std::shared_ptr<MainPage> Open(const std::string& text) { return Open(platform::ui::BoxValue(text)); }

    // The loop runs dry around the window's short waits (a new tab's first selection waits
    // 120 ms for its view).
    void Settle() {
        RunUntilIdle();
        AdvanceTime(std::chrono::milliseconds(200));
        RunUntilIdle();
    }
    std::shared_ptr<WebViewPivotItem> Selected() const { return page->PivotMain->SelectedWebViewItem(); }
    std::shared_ptr<WebViewPivotItem> NewTab() {
        page->AddTab();
        Settle();
        return Selected();
    }
    void Go(const std::shared_ptr<WebViewPivotItem>& tab, const platform::core::Uri& address) {
        tab->WebView()->Navigate(address);
        Settle();
    }
    void Go(const std::shared_ptr<WebViewPivotItem>& tab, std::string_view address) {
        Go(tab, platform::core::Uri(address));
    }

    std::shared_ptr<platform::ui::Frame> frame;
    std::shared_ptr<MainPage> page;
};

}  // namespace brivel::testing
