/*
 * Pins down the text of event log lines and the rules for what reaches the sink. Formatting is
 * tested directly as a function from a name and fields to one JSON object, while writing is tested
 * through a sink that collects lines. The log is static state shared by the whole process, so
 * tests either switch it on and off themselves or hold a capture object while they write. Warnings
 * and unhandled failures are checked in two places, on standard error and in the log.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <exception>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/core/Errors.h"
#include "platform/core/EventLog.h"
#include "tests/support/LogCapture.h"

using platform::core::EventLog;
using brivel::testing::LogCapture;

TEST(EventLogTest, FieldsFollowTheEventNameInTheOrderGiven) {
    // A bare literal such as the status must come out as quoted text, not as true, which a
    // pointer's conversion to bool would give.
    const auto line = EventLog::Format("navigation-completed", {{"view", std::int64_t{3}},
                                                                {"uri", std::string("https://example.com/")},
                                                                {"success", false},
                                                                {"status", "NotFound"},
                                                                {"ratio", 0.5},
                                                                {"nothing", nullptr}});
    EXPECT_EQ(line,
              R"({"event":"navigation-completed","view":3,"uri":"https://example.com/","success":false,)"
              R"("status":"NotFound","ratio":0.5,"nothing":null})");
    EXPECT_EQ(EventLog::Format("ready", {}), R"({"event":"ready"})");
}

TEST(EventLogTest, ValuesAreEscapedAndListsNest) {
    struct Case {
        const char* name;
        EventLog::Value value;
        std::string written;
    };
    // Each invalid byte becomes one replacement character, so two bad bytes give two marks. Some
    // literals are split before the letter c because a hex escape would otherwise take it in as
    // another digit.
    const Case cases[] = {
        {"list", std::vector<std::string>{"Copy", "-", "Paste"}, R"(["Copy","-","Paste"])"},
        {"empty list", std::vector<std::string>{}, "[]"},
        {"quotes and breaks", std::string("say \"hi\"\nnext\r"), R"("say \"hi\"\nnext\r")"},
        {"control character", std::string("a\x01z"), R"("a\u0001z")"},
        {"invalid UTF-8", std::string("ab\xff\xfe" "c"), "\"ab\xEF\xBF\xBD\xEF\xBF\xBD" "c\""},
        {"valid UTF-8 stays", std::string("caf\xC3\xA9"), "\"caf\xC3\xA9\""},
        {"invalid UTF-8 in a list", std::vector<std::string>{"\xC3"}, "[\"\xEF\xBF\xBD\"]"},
        {"negative number", std::int64_t{-7}, "-7"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(EventLog::Format("e", {{"v", c.value}}), R"({"event":"e","v":)" + c.written + "}");
    }
}

TEST(EventLogTest, AFieldCannotRenameTheEventAndBadNamesAreRepaired) {
    // The field that reuses the reserved key is dropped, and the fields after it are kept.
    EXPECT_EQ(EventLog::Format("tab-added", {{"event", "other"}, {"count", std::int64_t{1}}}),
              R"({"event":"tab-added","count":1})");
    EXPECT_EQ(EventLog::Format("bad\xff", {}), "{\"event\":\"bad\xEF\xBF\xBD\"}");
}

TEST(EventLogTest, NothingIsWrittenUntilEnabledOrAfterDisabled) {
    // Starts from a known state, whatever ran before in this process.
    EventLog::Disable();
    EXPECT_FALSE(EventLog::Enabled());
    EventLog::Write("early");
    std::vector<std::string> lines;
    // The sink receives a view, so the text is copied into a string to keep it beyond the call.
    EventLog::Enable([&](std::string_view line) { lines.emplace_back(line); });
    EXPECT_TRUE(EventLog::Enabled());
    EventLog::Write("ready");
    EventLog::Disable();
    EventLog::Write("late");
    EventLog::WriteLine(R"({"event":"late"})");
    EXPECT_EQ(lines, std::vector<std::string>{R"({"event":"ready"})"});
}

TEST(EventLogTest, WriteLineTakesOnlyOneObjectWithAnEventOnOneLine) {
    struct Case {
        const char* text;
        bool written;
    };
    // An accepted line needs to be valid UTF-8, hold exactly one object with a string as its
    // event, and contain no raw line break, even where JSON would allow one as white space.
    const Case cases[] = {
        {R"({"event":"state","tabs":["a","b"],"texts":{"x":"y"}})", true},
        {R"(  {"event":"done","do":"focus"}  )", true},
        {R"({"do":"focus"})", false},                  // no event
        {R"({"event":3})", false},                     // an event that is no name
        {R"(["event","x"])", false},                   // not an object
        {R"("event")", false},
        {"{\"event\":\"a\",\n\"b\":1}", false},        // two lines
        {"{\"event\":\"a\",\r\"b\":1}", false},
        {R"({"event":"a"} {"event":"b"})", false},     // two objects
        {R"({"event":"a")", false},                    // cut short
        {"{\"event\":\"\xff\"}", false},               // not UTF-8
        {"", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // A fresh capture for each case, so the count covers this one line.
        LogCapture log;
        EventLog::WriteLine(c.text);
        EXPECT_EQ(log.Lines().size(), c.written ? 1u : 0u);
        // A failed EXPECT does not stop the test, so this guard keeps front() from being called
        // for rejected text. Accepted text arrives unchanged, including its outer spaces.
        if (c.written) {
            EXPECT_EQ(log.Lines().front(), c.text);
        }
    }
}

TEST(EventLogTest, AWarningIsAWarningEvent) {
    LogCapture log;
    // Captured separately because the prefix appears on standard error but not in the logged text.
    testing::internal::CaptureStderr();
    EventLog::Warning("settings file 'x' is damaged");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "brivel: settings file 'x' is damaged\n");
    EXPECT_EQ(log.Lines(), std::vector<std::string>{R"({"event":"warning","text":"settings file 'x' is damaged"})"});
}

TEST(EventLogTest, AnUnhandledFailureKeepsItsLineAndIsAWarning) {
    LogCapture log;
    testing::internal::CaptureStderr();
    platform::core::ReportUnhandledFailure("Tab.Closed", std::make_exception_ptr(std::runtime_error("boom")));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "brivel: unhandled failure in Tab.Closed: boom\n");
    EXPECT_EQ(log.Lines(), std::vector<std::string>{R"({"event":"warning","text":"unhandled failure in Tab.Closed: boom"})"});
    // The count outlives this test, so the deliberate failure is cleared here.
    platform::core::ResetUnhandledFailureCount();
}
