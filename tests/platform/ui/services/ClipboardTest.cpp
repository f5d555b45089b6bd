/*
 * Checks the clipboard and the data packages that travel through it. A DataPackage is filled by
 * setters, GetView gives a readable view of it, and Clipboard stores the content in the headless
 * backend, from where GetContent hands out views again. Reads are asynchronous and are awaited
 * through Finish or a coroutine. The tests also pin down error codes, the threads on which results
 * and change events arrive, and that stored content is independent of the package it came from.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/Text.h"
#include "platform/storage/StorageFile.h"
#include "platform/ui/services/Clipboard.h"
#include "tests/support/UiServicesTest.h"

using namespace platform::core;
using namespace platform::ui;
using brivel::testing::CodeOfCall;

namespace {

class ClipboardTest : public brivel::testing::UiServicesTest {
protected:
    static std::shared_ptr<DataPackage> TextPackage(std::string text) {
        auto package = std::make_shared<DataPackage>();
        package->SetText(std::move(text));
        return package;
    }
};

// Parameters, not lambda captures: the frame must not refer to a closure that is gone.
FireAndForget ReadText(std::string& text, std::thread::id& resumedOn) {
    // The coroutine may suspend here and hand control back to its caller. Both references must
    // then stay valid until it resumes, so the caller has to run the queue before its locals go
    // away.
    text = co_await Clipboard::GetContent().GetTextAsync();
    resumedOn = std::this_thread::get_id();
}

}  // namespace

TEST_F(ClipboardTest, APackageListsItsFormatsInTheOrderFirstSetAndReplacesInPlace) {
    DataPackage package;
    package.SetWebLink(Uri("https://example.com/a"));
    package.SetText("first");
    package.SetData(StandardDataFormats::Bitmap(), {0x89, 'P', 'N', 'G'});
    package.SetText("second");
    const DataPackageView view = package.GetView();
    // Text was set again after Bitmap and still comes second: replacing a value keeps the place
    // the format got when it was first set.
    EXPECT_EQ(view.AvailableFormats(), (std::vector<std::string>{"WebLink", "Text", "Bitmap"}));
    EXPECT_TRUE(view.Contains(StandardDataFormats::Text()));
    EXPECT_FALSE(view.Contains("text")) << "format identifiers are exact";
    EXPECT_FALSE(view.Contains(StandardDataFormats::Html()));
    EXPECT_EQ(Finish(view.GetTextAsync()), "second");
    EXPECT_EQ(Finish(view.GetWebLinkAsync()).AbsoluteUri(), "https://example.com/a");
    EXPECT_EQ(Finish(view.GetDataAsync("Bitmap")), (std::vector<std::uint8_t>{0x89, 'P', 'N', 'G'}));
}

TEST_F(ClipboardTest, EveryReadOfAMissingFormatFailsWithTheFormatError) {
    DataPackage imageOnly;
    imageOnly.SetData(StandardDataFormats::Bitmap(), {1, 2, 3});
    const DataPackageView view = imageOnly.GetView();
    // The reads are wrapped in functions so that each one runs inside the loop, under the trace
    // that names it.
    const std::vector<std::pair<const char*, std::function<HResult()>>> reads = {
        {"text", [&] { return FailureOf(view.GetTextAsync()); }},
        {"web link", [&] { return FailureOf(view.GetWebLinkAsync()); }},
        {"html", [&] { return FailureOf(view.GetHtmlFormatAsync()); }},
        {"storage items", [&] { return FailureOf(view.GetStorageItemsAsync()); }},
        {"private format", [&] { return FailureOf(view.GetDataAsync("Brivel.Tab")); }},
        {"text read as bytes", [&] {
             // Here the format is present. It still fails, because text is reachable only through
             // its own getter and not as raw bytes.
             DataPackage text;
             text.SetText("t");
             return FailureOf(text.GetView().GetDataAsync("Text"));
         }},
    };
    for (const auto& [name, read] : reads) {
        SCOPED_TRACE(name);
        EXPECT_EQ(read(), E_FormatNotAvailable);
    }
    EXPECT_EQ(FailureOf(DataPackageView().GetTextAsync()), E_FormatNotAvailable) << "an empty view";
}

TEST_F(ClipboardTest, SetDataTakesOnlyFormatsWithoutASetterOfTheirOwn) {
    DataPackage package;
    // The empty name and the four formats with typed setters are refused. Accepting raw bytes for
    // them would bypass the form those setters give their data.
    for (const std::string_view format : {std::string_view(), StandardDataFormats::Text(),
                                          StandardDataFormats::WebLink(), StandardDataFormats::Html(),
                                          StandardDataFormats::StorageItems()}) {
        SCOPED_TRACE(std::string(format));
        EXPECT_EQ(CodeOfCall([&] { package.SetData(format, {1}); }), E_InvalidArg);
    }
    // The refused calls must not leave a format behind in the package.
    EXPECT_TRUE(package.GetView().AvailableFormats().empty());
    package.SetData(StandardDataFormats::Rtf(), {'{', '}'});
    EXPECT_TRUE(package.GetView().Contains("Rich Text Format"));
}

TEST_F(ClipboardTest, TextAndHtmlAreKeptAsValidUtf8) {
    // The text literal is split after \xFF because the b that follows is a hex digit and would be
    // read as part of the escape.
    DataPackage package;
    package.SetText(std::string("a\xFF" "b\xC3", 4));
    package.SetHtmlFormat("Version:0.9\r\n<b>\xE2\x82</b>");
    const auto view = package.GetView();
    // 0xFF can never occur in UTF-8, and 0xC3 is a lead byte whose continuation is absent. Each is
    // replaced by U+FFFD, the bytes EF BF BD. The HTML has the same kind of error, two bytes of a
    // three-byte sequence.
    EXPECT_EQ(Finish(view.GetTextAsync()), "a\xEF\xBF\xBD" "b\xEF\xBF\xBD");
    EXPECT_TRUE(IsValidUtf8(Finish(view.GetHtmlFormatAsync())));
}

TEST_F(ClipboardTest, AnAwaitedReadResumesOnTheViewThatAwaitedIt) {
    Clipboard::SetContent(TextPackage("abc"));
    std::thread::id resumedOn;
    std::string text;
    // This can return before the text has arrived, so both results are checked only after
    // RunUntilIdle has let the coroutine resume.
    ReadText(text, resumedOn);
    RunUntilIdle();
    EXPECT_EQ(resumedOn, std::this_thread::get_id());
    EXPECT_EQ(text, "abc");
}

TEST_F(ClipboardTest, TheClipboardKeepsTheContentAsItWasWhenSet) {
    auto package = TextPackage("kept");
    package->Properties().Title("URL Share");
    package->Properties().Description("Share URL from site");
    package->RequestedOperation(DataPackageOperation::Move);
    Clipboard::SetContent(package);
    package->SetText("changed later");
    package->SetHtmlFormat("<p/>");

    const DataPackageView view = Clipboard::GetContent();
    // The HTML added to the package after SetContent must not show up, and neither must the
    // changed text.
    EXPECT_EQ(view.AvailableFormats(), std::vector<std::string>{"Text"});
    EXPECT_EQ(Finish(view.GetTextAsync()), "kept");
    EXPECT_EQ(view.Properties().Title(), "URL Share");
    EXPECT_EQ(view.Properties().Description(), "Share URL from site");
    EXPECT_EQ(view.RequestedOperation(), DataPackageOperation::Move);
    // A new package defaults to Copy, so the Move above was really carried over from the package.
    EXPECT_EQ(DataPackage().RequestedOperation(), DataPackageOperation::Copy);

    Clipboard::SetContent(TextPackage("newer"));
    EXPECT_EQ(Finish(view.GetTextAsync()), "kept") << "a view is a snapshot";
}

TEST_F(ClipboardTest, ANullPackageAndClearBothEmptyTheClipboard) {
    for (const auto& empty : std::vector<std::function<void()>>{[] { Clipboard::SetContent(nullptr); },
                                                                 [] { Clipboard::Clear(); }}) {
        Clipboard::SetContent(TextPackage("x"));
        // Each round fills the clipboard first and confirms it. Otherwise the second way of
        // emptying would pass on a clipboard that the first had already emptied.
        ASSERT_TRUE(Services().ClipboardContent());
        empty();
        EXPECT_FALSE(Services().ClipboardContent());
        EXPECT_TRUE(Clipboard::GetContent().AvailableFormats().empty());
    }
}

TEST_F(ClipboardTest, ChangesByTheProgramAndByOthersAreReportedFromAPoolThread) {
    // The handler runs on pool threads while the test reads from its own, hence the atomics.
    std::atomic<int> changes{0};
    std::atomic<bool> onUiThread{false};
    const auto uiThread = std::this_thread::get_id();
    const EventToken token = Clipboard::ContentChanged.Add([&] {
        ++changes;
        if (std::this_thread::get_id() == uiThread) onUiThread = true;
    });

    Clipboard::SetContent(TextPackage("mine"));
    DataPackage other;
    other.SetData(StandardDataFormats::Bitmap(), {1});
    // This goes to the backend directly and bypasses Clipboard, yet it has to raise the same
    // event.
    Services().SetClipboardContent(other.GetView());  // another program copies an image
    Clipboard::Clear();
    RunUntilIdle();
    // ContentChanged is static and outlives the test, while the handler refers to locals. It has
    // to be removed before they go out of scope.
    Clipboard::ContentChanged.Remove(token);

    // One change each for SetContent, the other program's copy and Clear makes three.
    EXPECT_EQ(changes, 3);
    EXPECT_FALSE(onUiThread);
    // Setting or clearing content does not flush by itself; only the explicit call counts.
    EXPECT_EQ(Services().ClipboardFlushCount(), 0u);
    Clipboard::Flush();
    EXPECT_EQ(Services().ClipboardFlushCount(), 1u);
}

TEST_F(ClipboardTest, StorageItemsTravelAsTheItemsThemselves) {
    DataPackage package;
    auto file = std::make_shared<platform::storage::StorageFile>(DataRoot() / "page.html");
    package.SetStorageItems({file});
    const auto items = Finish(package.GetView().GetStorageItemsAsync());
    ASSERT_EQ(items.size(), 1u);
    // The very same object comes back, not a copy or a new item for the same path.
    EXPECT_EQ(items[0], file);
    EXPECT_TRUE(package.GetView().Contains("Shell IDList Array"));
}

TEST_F(ClipboardTest, WithoutABackendEveryCallIsIllegal) {
    UninstallUiServices();
    // Even Clear and SetContent report the absent backend instead of doing nothing.
    const std::vector<std::function<void()>> calls = {
        [] { Clipboard::SetContent(std::make_shared<DataPackage>()); },
        [] { Clipboard::GetContent(); },
        [] { Clipboard::Flush(); },
        [] { Clipboard::Clear(); },
    };
    for (const auto& call : calls) EXPECT_EQ(CodeOfCall(call), E_IllegalMethodCall);
}
