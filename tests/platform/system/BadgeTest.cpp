/*
 * Tests the XML document first and then the badge calls that take such a document. Nodes returned
 * by SelectSingleNode or DocumentElement are live handles: setting an attribute through one
 * changes what GetXml returns for its document. A badge goes from XML text through
 * BadgeNotification to an updater, and the Services() of the fixture record what arrived, so the
 * tests can read it back.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/system/BadgeUpdateManager.h"
#include "platform/system/XmlDocument.h"
#include "tests/support/UiServicesTest.h"

using namespace platform::core;
using namespace platform::system;
using brivel::testing::CodeOfCall;

namespace {

XmlDocument Load(const std::string& xml) {
    XmlDocument document;
    document.LoadXml(xml);
    return document;
}

class BadgeTest : public brivel::testing::UiServicesTest {};

}  // namespace

TEST(XmlSelection, FindsTheFirstNodeOfAnyKindInDocumentOrder) {
    // InnerText joins the text of all descendants in order, so /badge gives "one" + "two" + "!".
    // The text() step picks a single text node, so //a[2]/text() gives "two" without the "!" from
    // the nested element.
    const XmlDocument document = Load("<badge value=\"7\"><a>one</a><a>two<b>!</b></a></badge>");
    struct Case {
        const char* xpath;
        // Empty means that no node is expected; name and text are then not looked at.
        std::optional<NodeType> type;
        const char* name;
        const char* text;
    };
    const Case cases[] = {
        {"/badge", NodeType::ElementNode, "badge", "onetwo!"},
        {"/badge/@value", NodeType::AttributeNode, "value", "7"},
        {"//a", NodeType::ElementNode, "a", "one"},
        {"//a[2]/text()", NodeType::TextNode, "#text", "two"},
        {"/toast", std::nullopt, "", ""},
        {"/badge/@missing", std::nullopt, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.xpath);
        const auto node = document.SelectSingleNode(c.xpath);
        ASSERT_EQ(node.has_value(), c.type.has_value());
        // Passed only by cases that rightly found nothing, as the line above has already stopped
        // on a mismatch.
        if (!node) continue;
        EXPECT_EQ(node->NodeType(), *c.type);
        EXPECT_EQ(node->NodeName(), c.name);
        EXPECT_EQ(node->InnerText(), c.text);
        EXPECT_EQ(node->AsElement().has_value(), *c.type == NodeType::ElementNode);
    }
    EXPECT_FALSE(XmlDocument().SelectSingleNode("/badge")) << "an empty document";
}

TEST(XmlSelection, RejectsWhatIsNotANodeSelection) {
    const XmlDocument document = Load("<badge/>");
    // Two sorts of input are refused: expressions that do not parse, such as "/badge[", and
    // correct ones whose result is a number or a string, such as "count(/badge)", and so has no
    // node to return.
    for (const char* xpath : {"", "/badge[", "count(/badge)", "'text'", "1 + 1", "//*[@"}) {
        SCOPED_TRACE(xpath);
        EXPECT_EQ(CodeOfCall([&] { document.SelectSingleNode(xpath); }), E_InvalidArg);
    }
    EXPECT_EQ(CodeOfCall([] { XmlDocument().SelectSingleNode("count(/a)"); }), E_InvalidArg)
        << "the expression is checked even on an empty document";
}

TEST(XmlSelection, SetAttributeChangesTheDocumentAndEscapesTheValue) {
    XmlDocument document = Load("<badge value=\"\"/>");
    auto badge = document.SelectSingleNode("/badge")->AsElement();
    ASSERT_TRUE(badge);
    // The value is plain text, not markup, so GetAttribute must return it unchanged; escaping
    // belongs to GetXml alone.
    badge->SetAttribute("value", "a\"b<c>&d'e");
    badge->SetAttribute("extra", "1");
    EXPECT_EQ(badge->GetAttribute("value"), "a\"b<c>&d'e");
    EXPECT_EQ(badge->GetAttribute("missing"), "");
    EXPECT_EQ(badge->TagName(), "badge");

    const std::string xml = document.GetXml();
    // Only what would break a double-quoted attribute is escaped: the double quote, "<" and "&".
    // The ">" and the single quote may stand as they are. The new attribute follows the existing
    // one.
    EXPECT_EQ(xml, "<badge value=\"a&quot;b&lt;c>&amp;d'e\" extra=\"1\"/>");
    EXPECT_EQ(Load(xml).DocumentElement()->GetAttribute("value"), "a\"b<c>&d'e") << "the text reads back";
}

TEST(XmlSelection, SetAttributeRefusesNamesAndValuesXmlCannotHold) {
    XmlDocument document = Load("<badge/>");
    auto badge = *document.DocumentElement();
    // The names include characters that would end the name or the tag early in the written XML,
    // and ones such as "1value" and "-x" that merely start with a character not allowed in first
    // place.
    for (const char* name : {"", "1value", "va lue", "v\"=\"x", "a>b", "a/b", "-x", "a=b"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(CodeOfCall([&] { badge.SetAttribute(name, "v"); }), E_InvalidArg);
    }
    // A control character, DEL, a NUL kept by the explicit length, and the first byte of a
    // two-byte UTF-8 character whose second byte is missing.
    for (const std::string& value : {std::string("a\x01"), std::string("\x7F"), std::string("a\0b", 3),
                                    std::string("\xC3")}) {
        EXPECT_EQ(CodeOfCall([&] { badge.SetAttribute("value", value); }), E_InvalidArg);
    }
    // Not all control characters are refused: tab, line feed and carriage return are accepted in a
    // value.
    badge.SetAttribute("xml:lang", "tab\tline\nreturn\r");
    badge.SetAttribute("_a-b.c", "\xC3\xA9");
    // Only refused calls used a name containing "value", so finding that word would mean one of
    // them had left an attribute behind.
    EXPECT_EQ(document.GetXml().find("value"), std::string::npos) << "refused values leave nothing behind";
    EXPECT_EQ(Load(document.GetXml()).DocumentElement()->GetAttribute("_a-b.c"), "\xC3\xA9");
}

TEST(XmlSelection, NodesKeepTheirDocumentAlive) {
    std::optional<XmlElement> kept;
    {
        XmlDocument document = Load("<badge value=\"old\"/>");
        // Taken before LoadXml replaces the content and before the document itself ends. The
        // element must survive both, so it has to share ownership of its old tree.
        kept = document.DocumentElement();
        document.LoadXml("<other/>");
        EXPECT_EQ(document.GetXml(), "<other/>");
    }
    ASSERT_TRUE(kept);
    kept->SetAttribute("value", "still here");
    EXPECT_EQ(kept->GetAttribute("value"), "still here");

    XmlDocument original = Load("<badge value=\"1\"/>");
    // Copying a document duplicates the tree, in contrast to an element, which refers into it. The
    // "2" written through the copy must not show in the original.
    XmlDocument copy = original;
    copy.DocumentElement()->SetAttribute("value", "2");
    EXPECT_EQ(original.GetXml(), "<badge value=\"1\"/>") << "a copy has nodes of its own";
}

TEST_F(BadgeTest, BothTemplatesAreAnEmptyBadgeAndEachCallGivesANewDocument) {
    for (const auto type : {BadgeTemplateType::BadgeNumber, BadgeTemplateType::BadgeGlyph}) {
        XmlDocument first = BadgeUpdateManager::GetTemplateContent(type);
        EXPECT_EQ(first.GetXml(), "<badge value=\"\"/>");
        // Changes the first document before asking again; a template shared between calls would
        // now come back with "3".
        first.DocumentElement()->SetAttribute("value", "3");
        EXPECT_EQ(BadgeUpdateManager::GetTemplateContent(type).GetXml(), "<badge value=\"\"/>");
    }
    EXPECT_EQ(CodeOfCall([] { BadgeUpdateManager::GetTemplateContent(static_cast<BadgeTemplateType>(5)); }),
              E_InvalidArg);
}

TEST_F(BadgeTest, UpdatesAndClearsAreRecordedAndOnlyBadgesAreTaken) {
    const BadgeUpdater updater = BadgeUpdateManager::CreateBadgeUpdaterForApplication();
    // No value at all means no badge was set, which differs from a badge with an empty value.
    EXPECT_FALSE(Services().BadgeValue());
    updater.Update(BadgeNotification(Load("<badge value=\"12\"/>")));
    EXPECT_EQ(Services().BadgeValue(), "12");
    updater.Update(BadgeNotification(Load("<badge value=\"alert\"/>")));
    EXPECT_EQ(Services().BadgeValue(), "alert");
    updater.Clear();
    EXPECT_FALSE(Services().BadgeValue());

    // The root must be a badge element. A tile or a document without a root makes the call throw,
    // and the list below shows that neither reached the services.
    EXPECT_EQ(CodeOfCall([&] { updater.Update(BadgeNotification(Load("<tile value=\"1\"/>"))); }), E_InvalidArg);
    EXPECT_EQ(CodeOfCall([&] { updater.Update(BadgeNotification(XmlDocument())); }), E_InvalidArg);
    // Three entries for two accepted updates and one Clear, which is recorded as an empty
    // optional.
    EXPECT_EQ(Services().BadgeUpdates(),
              (std::vector<std::optional<std::string>>{"<badge value=\"12\"/>", "<badge value=\"alert\"/>",
                                                       std::nullopt}));

    // Kept for last, since the steps above need the services. Without them, creating an updater
    // already fails, before an update is tried.
    UninstallUiServices();
    EXPECT_EQ(CodeOfCall([] { BadgeUpdateManager::CreateBadgeUpdaterForApplication(); }), E_IllegalMethodCall);
}
