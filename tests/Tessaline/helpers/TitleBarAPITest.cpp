/*
 * Checks how TitleBarAPI turns a page title into a window title for different screens. Each case
 * sets the feature table and the display facts first and then asks for the title, since both are
 * inputs the call reads from shared state. Long titles lose their middle, and small or dense
 * screens get the package name alone. The second half opens another view with a phone-sized
 * display to show that the display of the first view still decides.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "Tessaline/helpers/TitleBarAPI.h"
#include "platform/core/ApiInformation.h"
#include "platform/core/Dispatcher.h"
#include "platform/ui/views/DisplayInformation.h"
#include "tests/support/ViewsFixture.h"

using namespace platform::ui;
using Tessaline::Classes::TitleBarAPI;

// The shortener keeps the display of the view it was first used on for the whole process, so
// every case runs in this one test, on that display.
class TitleBarAPITest : public brivel::testing::ViewsTest {};

TEST_F(TitleBarAPITest, ShortensForTheScreenAndAppendsThePackageName) {
    // Nineteen units is the shortest length that is cut: the first 13 and the last 3 stay, giving
    // "abcdefghijklm", " ... " and "qrs". Eighteen units pass whole.
    const std::string nineteen = "abcdefghijklmnopqrs";
    const std::string eighteen = "abcdefghijklmnopqr";
    // The last three UTF-16 units are "q" and the two halves of the emoji, so the pair survives.
    // Counting UTF-8 bytes instead would give 21 and cut in another place.
    const std::string emoji = "abcdefghijklmnopq\xF0\x9F\x98\x80";  // 17 units and a pair: 19 units
    struct Case {
        const char* what;
        // 4.0 inches counts as small and 4.5 does not; an empty diagonal is treated like a large
        // screen, not like size zero.
        std::optional<double> diagonal;
        // The limit lies just above 350: the cast value 351 already gives the bare package name,
        // so the check compares the number and does not list known scales.
        ResolutionScale scale;
        bool contract2;
        std::string title;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"19 units on a desktop", 24.0, ResolutionScale::Scale100Percent, true, nineteen,
         "abcdefghijklm ... qrs \u2013 Brivel"},
        {"18 units on a desktop", 24.0, ResolutionScale::Scale100Percent, true, eighteen,
         eighteen + " \u2013 Brivel"},
        {"a pair is never cut", 24.0, ResolutionScale::Scale100Percent, true, emoji,
         "abcdefghijklm ... q\xF0\x9F\x98\x80 \u2013 Brivel"},
        {"an empty title", 24.0, ResolutionScale::Scale100Percent, true, "", " \u2013 Brivel"},
        {"a 4-inch phone", 4.0, ResolutionScale::Scale100Percent, true, nineteen, "Brivel"},
        {"4.5 inches is not small", 4.5, ResolutionScale::Scale100Percent, true, eighteen,
         eighteen + " \u2013 Brivel"},
        {"no diagonal known", std::nullopt, ResolutionScale::Scale100Percent, true, eighteen,
         eighteen + " \u2013 Brivel"},
        {"a small screen without contract 2", 4.0, ResolutionScale::Scale100Percent, false, eighteen,
         eighteen + " \u2013 Brivel"},
        {"350 % is not dense", 24.0, ResolutionScale::Scale350Percent, true, eighteen, eighteen + " \u2013 Brivel"},
        {"400 %", 24.0, ResolutionScale::Scale400Percent, true, eighteen, "Brivel"},
        {"500 %", 24.0, ResolutionScale::Scale500Percent, true, eighteen, "Brivel"},
        {"a scale outside the list", 24.0, static_cast<ResolutionScale>(351), true, eighteen, "Brivel"},
    };
    const auto features = platform::core::ApiInformation::CurrentFeatureTable();
    for (const auto& c : cases) {
        auto table = features;
        // Lowering the contract to version 1 makes version 2 look absent, and the 4-inch screen
        // then no longer counts as small. The change is made on a fresh copy, so the next case has
        // the full table again.
        if (!c.contract2) table.contracts[std::string(platform::core::UniversalApiContract)] = 1;
        platform::core::ApiInformation::SetFeatureTable(table);
        auto facts = Views().Display();
        facts.DiagonalSizeInInches = c.diagonal;
        facts.ResolutionScale = c.scale;
        // Changes the facts of the display already in use, which the shortener does notice; what
        // it keeps is the choice of display, not the values.
        Views().SetDisplay(facts);
        EXPECT_EQ(TitleBarAPI::UserFriendlyTitle(c.title), c.expected) << c.what;
    }
    platform::core::ApiInformation::SetFeatureTable(features);

    // Taken once: a window on a phone-sized display still gets the first view's answer.
    auto desktop = Views().Display();
    // The last case left the scale at 351, so the first view must be made an ordinary desktop
    // again before its answer can differ from the phone's.
    desktop.DiagonalSizeInInches = 24.0;
    desktop.ResolutionScale = ResolutionScale::Scale100Percent;
    Views().SetDisplay(desktop);
    const auto other = CoreApplication::CreateNewView();
    auto phone = desktop;
    phone.DiagonalSizeInInches = 4.0;
    other->DisplayInformation()->NotifyChanged(phone);
    std::string title;
    // Runs on the other view's dispatcher so that this view is the current one. The lambda writes
    // to a local by reference, so RunUntilIdle has to run it before the test returns. Using the
    // phone's own display would give just "Brivel".
    other->Dispatcher()->RunAsync(platform::core::CoreDispatcherPriority::Normal,
                                  [&] { title = TitleBarAPI::UserFriendlyTitle(eighteen); });
    RunUntilIdle();
    EXPECT_EQ(title, eighteen + " \u2013 Brivel");
}
