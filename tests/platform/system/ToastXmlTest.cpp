/*
 * Checks toast XML in both directions: ToastContent writes it, XmlDocument parses and keeps it,
 * and ToastView reads it back into values. Two tests of the writer pin the exact text, while the
 * others send it through Load and ToastView::Read and compare what a reader gets. That round trip
 * is what shows that escaping and defaults on the two sides agree.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Errors.h"
#include "platform/system/ToastContent.h"
#include "platform/system/ToastView.h"
#include "platform/system/XmlDocument.h"

using namespace platform::system;
using platform::core::HResultError;

namespace {

XmlDocument Load(const std::string& xml) {
    XmlDocument document;
    document.LoadXml(xml);
    return document;
}

// Fills in the two texts and nothing else, so launch, duration, audio and actions start out unset.
ToastContent TwoLines(std::string title, std::string text) {
    ToastContent content;
    content.Visual.BindingGeneric.Children = {AdaptiveText{std::move(title)}, AdaptiveText{std::move(text)}};
    return content;
}

}  // namespace

TEST(XmlDocument, KeepsTheDocumentAndRejectsMalformedText) {
    XmlDocument document = Load("<toast a=\"1\"><x>t &amp; u</x></toast>");
    EXPECT_EQ(document.GetXml(), "<toast a=\"1\"><x>t &amp; u</x></toast>");

    // Covers a document with no element, an unclosed tag, a mismatched tag, a second root, text
    // outside the root and an attribute value without quotes.
    for (const char* malformed : {"", "   ", "<toast>", "<a></b>", "<a/><b/>", "text<a/>", "<a x=1/>"}) {
        SCOPED_TRACE(malformed);
        try {
            // The same document is reused for each sample, so every failed load has to leave the
            // first content in place for the next pass.
            document.LoadXml(malformed);
            ADD_FAILURE() << "loaded";
        } catch (const HResultError& e) {
            EXPECT_EQ(e.Code(), platform::core::E_InvalidArg);
        }
        EXPECT_EQ(document.GetXml(), "<toast a=\"1\"><x>t &amp; u</x></toast>") << "a failed load keeps the document";
    }

    XmlDocument copy = document;
    copy.LoadXml("<other/>");
    EXPECT_EQ(document.GetXml(), "<toast a=\"1\"><x>t &amp; u</x></toast>") << "copies are independent";
}

TEST(ToastContent, WritesEveryPartThatIsSetInTheToastSchema) {
    ToastContent content = TwoLines("Download finished", "report.pdf");
    // The ampersand has to come out as "&amp;" in the attribute below.
    content.Launch = "action=open&id=3";
    content.Duration = ToastDuration::Long;
    // The values are source, loop and silent. Loop is written because it is true; silent is false
    // and leaves no attribute.
    content.Audio = ToastAudio{platform::core::Uri("ms-winsoundevent:Notification.Looping.Alarm"), true, false};
    content.Actions.emplace().Buttons = {ToastButton("Open", "action=open"), ToastButton("Folder", "action=folder")};

    // Compares the whole text, so the order of elements and attributes is fixed as well as their
    // values.
    EXPECT_EQ(content.GetContent(),
              "<toast launch=\"action=open&amp;id=3\" duration=\"long\">"
              "<visual><binding template=\"ToastGeneric\"><text>Download finished</text><text>report.pdf</text>"
              "</binding></visual>"
              "<audio src=\"ms-winsoundevent:Notification.Looping.Alarm\" loop=\"true\"/>"
              "<actions>"
              "<action content=\"Open\" arguments=\"action=open\" activationType=\"foreground\"/>"
              "<action content=\"Folder\" arguments=\"action=folder\" activationType=\"foreground\"/>"
              "</actions></toast>");
}

TEST(ToastContent, LeavesOutWhatIsNotSetButKeepsAnEmptyActionsElement) {
    ToastContent content = TwoLines("Title", "Text");
    EXPECT_EQ(content.GetContent(),
              "<toast><visual><binding template=\"ToastGeneric\"><text>Title</text><text>Text</text>"
              "</binding></visual></toast>");

    // Creates the actions part without buttons. That differs from leaving it unset: the element is
    // now written, though empty.
    content.Actions.emplace();
    content.Audio = ToastAudio{std::nullopt, false, true};
    content.Duration = ToastDuration::Short;
    const ToastView view = ToastView::Read(Load(content.GetContent()));
    EXPECT_TRUE(view.HasActions);
    EXPECT_TRUE(view.Buttons.empty());
    EXPECT_EQ(view.Duration, ToastDuration::Short) << "a set duration is written even when it is the default";
    ASSERT_TRUE(view.Audio);
    EXPECT_FALSE(view.Audio->Src);
    EXPECT_FALSE(view.Audio->Loop);
    EXPECT_TRUE(view.Audio->Silent);
    EXPECT_FALSE(view.Launch);
}

TEST(ToastContent, TextsAndArgumentsNeverBecomeMarkup) {
    // Each sample would alter the document if it were written raw, by opening or closing elements,
    // ending an attribute or starting a comment or CDATA section. The third already contains
    // "&amp;", which must come back as those five characters and not as a single ampersand.
    const std::vector<std::string> hostile = {
        "<b>&\"",
        "</text></binding><binding template=\"ToastGeneric\"><text>injected",
        "a=\"1\" b='2' &amp; <!-- c -->",
        "<![CDATA[x]]>",
    };
    for (const std::string& text : hostile) {
        SCOPED_TRACE(text);
        // The same text is placed in element content, in the launch attribute and in both button
        // attributes, since quotes matter in attributes and angle brackets in content. The prefix
        // keeps the two texts apart when they are compared.
        ToastContent content = TwoLines(text, "second " + text);
        content.Launch = text;
        content.Actions.emplace().Buttons = {ToastButton(text, text)};

        const ToastView view = ToastView::Read(Load(content.GetContent()));
        EXPECT_EQ(view.Texts, (std::vector<std::string>{text, "second " + text}));
        EXPECT_EQ(view.Launch, text);
        ASSERT_EQ(view.Buttons.size(), 1u);
        EXPECT_EQ(view.Buttons[0].Content, text);
        EXPECT_EQ(view.Buttons[0].Arguments, text);
    }
}

TEST(ToastView, ReadsOnlyToastsAndFallsBackToThePlatformDefaults) {
    EXPECT_THROW(ToastView::Read(Load("<tile/>")), HResultError);

    // Each odd part has its own fallback: an unknown duration reads as Short, a binding with
    // another template is skipped, a source that is no address leaves the audio without one, and
    // an unknown activation type reads as Foreground. The valid "protocol" beside it shows that
    // known values are still honoured.
    const ToastView view = ToastView::Read(Load(
        "<toast duration=\"odd\"><visual><binding template=\"Other\"><text>skipped</text></binding>"
        "<binding template=\"ToastGeneric\"><text>Title</text></binding></visual>"
        "<audio src=\"not an address\"/>"
        "<actions><action content=\"Go\" arguments=\"go\" activationType=\"sideways\"/>"
        "<action content=\"Web\" arguments=\"https://example.com/\" activationType=\"protocol\"/></actions></toast>"));
    EXPECT_EQ(view.Title(), "Title");
    EXPECT_EQ(view.Texts.size(), 1u);
    EXPECT_EQ(view.Duration, ToastDuration::Short);
    ASSERT_TRUE(view.Audio);
    EXPECT_FALSE(view.Audio->Src);
    ASSERT_EQ(view.Buttons.size(), 2u);
    EXPECT_EQ(view.Buttons[0].ActivationType, ToastActivationType::Foreground);
    EXPECT_EQ(view.Buttons[1].ActivationType, ToastActivationType::Protocol);
}
