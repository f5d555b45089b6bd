/*
 * Tests a user agent string that the whole process shares, set and read through two option
 * functions, with a default underneath and an event raised on change. The session is static, so
 * the fixture resets it around each test and removes the handlers a test has added, since many of
 * these capture that test's locals by reference. The tests go from the default, through text
 * conversion and refused calls, to handlers that throw or set again and to threads that set and
 * read at once.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/Text.h"
#include "platform/web/UrlMonikerSession.h"

using namespace platform::web;
using platform::core::E_AccessDenied;
using platform::core::E_InvalidArg;
using platform::core::HResult;
using platform::core::S_Ok;

namespace {

class UrlMonikerSessionTest : public ::testing::Test {
protected:
    void SetUp() override {
        UrlMonikerSession::Reset();
        // The handler test expects an exact number of failures, so the count has to start from
        // zero.
        platform::core::ResetUnhandledFailureCount();
    }
    void TearDown() override {
        // The handlers come off before the reset, so that nothing it does can reach one whose
        // captured locals are gone.
        for (const auto token : tokens_) UrlMonikerSession::Changed().Remove(token);
        UrlMonikerSession::Reset();
    }

    // Keeps the token for TearDown; a handler added directly to the event would outlive its test.
    void OnChanged(std::function<void(const std::string&)> handler) {
        tokens_.push_back(UrlMonikerSession::Changed().Add(std::move(handler)));
    }

    static std::string Agent() {
        std::string agent;
        // EXPECT is used because ASSERT works only in functions that return void.
        EXPECT_EQ(UrlMkGetSessionOption(URLMON_OPTION_USERAGENT, agent), S_Ok);
        return agent;
    }

private:
    std::vector<platform::core::EventToken> tokens_;
};

}  // namespace

TEST_F(UrlMonikerSessionTest, TheEngineDefaultIsInForceUntilTheFirstSet) {
    EXPECT_TRUE(Agent().starts_with("Mozilla/5.0 ")) << Agent();
    EXPECT_EQ(Agent(), UrlMonikerSession::DefaultUserAgent());

    UrlMonikerSession::SetDefaultUserAgent("Engine/2.0");
    EXPECT_EQ(Agent(), "Engine/2.0");

    ASSERT_EQ(UrlMkSetSessionOption(URLMON_OPTION_USERAGENT, "Program/1.0"), S_Ok);
    // With an agent set, a new default no longer shows, unlike the one given before the set.
    UrlMonikerSession::SetDefaultUserAgent("Engine/3.0");
    EXPECT_EQ(Agent(), "Program/1.0");
}

TEST_F(UrlMonikerSessionTest, AgentsAreKeptWholeAsUtf8) {
    // This comes to 314 characters, enough to show an agent cut at 255 or 300.
    const std::string longAscii = "Mozilla/5.0 (" + std::string(300, 'a') + ")";
    const std::string nonAscii = "Mozilla/5.0 (Ünïcødé; 日本語; 🦊) Gecko";
    // The length is counted in UTF-16 units, of which the fox takes two, so the text is longer
    // still in UTF-8 bytes.
    std::string longNonAscii;
    while (platform::core::Utf16Length(longNonAscii) <= 300) longNonAscii += "Zürich 東京 🦊 ";

    for (const std::string& agent : {longAscii, nonAscii, longNonAscii}) {
        ASSERT_EQ(UrlMkSetSessionOption(URLMON_OPTION_USERAGENT, agent), S_Ok);
        EXPECT_EQ(Agent(), agent);
    }

    // The byte 0xFF cannot occur in UTF-8. The set still succeeds, and the byte comes back as EF
    // BF BD, which is the replacement character U+FFFD.
    ASSERT_EQ(UrlMkSetSessionOption(URLMON_OPTION_USERAGENT, "Bad \xFF byte"), S_Ok);
    EXPECT_EQ(Agent(), "Bad \xEF\xBF\xBD byte");
}

TEST_F(UrlMonikerSessionTest, UnknownOptionsAndAnEmptyAgentAreInvalid) {
    ASSERT_EQ(UrlMkSetSessionOption(URLMON_OPTION_USERAGENT, "Kept/1.0"), S_Ok);

    EXPECT_EQ(UrlMkSetSessionOption(URLMON_OPTION_USERAGENT + 1, "Other/1.0"), E_InvalidArg);
    EXPECT_EQ(UrlMkSetSessionOption(URLMON_OPTION_USERAGENT, ""), E_InvalidArg);
    // Filled beforehand to show that a refused read leaves the output alone.
    std::string untouched = "as it was";
    EXPECT_EQ(UrlMkGetSessionOption(0, untouched), E_InvalidArg);
    EXPECT_EQ(untouched, "as it was");
    EXPECT_EQ(Agent(), "Kept/1.0");
}

TEST_F(UrlMonikerSessionTest, AFailedSetStoresNothingAndOnlyTheNextSetFails) {
    int raises = 0;
    OnChanged([&](const std::string&) { ++raises; });
    UrlMonikerSession::FailNextSet(E_AccessDenied);

    EXPECT_EQ(UrlMkSetSessionOption(0, "Ignored/1.0"), E_InvalidArg) << "an unknown option does not use up the failure";
    EXPECT_EQ(UrlMkSetSessionOption(URLMON_OPTION_USERAGENT, "First/1.0"), E_AccessDenied);
    EXPECT_EQ(Agent(), UrlMonikerSession::DefaultUserAgent());
    EXPECT_EQ(raises, 0);

    EXPECT_EQ(UrlMkSetSessionOption(URLMON_OPTION_USERAGENT, "Second/1.0"), S_Ok);
    EXPECT_EQ(Agent(), "Second/1.0");
    EXPECT_EQ(raises, 1);
}

TEST_F(UrlMonikerSessionTest, ChangedIsRaisedAfterEachChangeWithTheNewAgent) {
    std::vector<std::string> seen;
    // The handler reads the agent back while the event is being raised, so raising it under a
    // non-recursive lock that the read also takes would hang here.
    OnChanged([&](const std::string& agent) {
        EXPECT_EQ(Agent(), agent) << "raised after the agent is in force";
        seen.push_back(agent);
    });

    ASSERT_EQ(UrlMkSetSessionOption(URLMON_OPTION_USERAGENT, "A/1.0"), S_Ok);
    ASSERT_EQ(UrlMkSetSessionOption(URLMON_OPTION_USERAGENT, "A/1.0"), S_Ok);
    ASSERT_EQ(UrlMkSetSessionOption(URLMON_OPTION_USERAGENT, "B/1.0"), S_Ok);
    EXPECT_EQ(seen, (std::vector<std::string>{"A/1.0", "B/1.0"})) << "setting the same agent again changes nothing";

    // A failing engine is reported and does not fail the set; a handler may set again.
    OnChanged([](const std::string&) { throw std::runtime_error("engine failed"); });
    // Setting D/1.0 during the raise for C/1.0 leads to a second raise, which sets nothing and so
    // ends the chain. The throwing handler fails once for each of the two, which gives the 2
    // failures counted below.
    OnChanged([](const std::string& agent) {
        if (agent == "C/1.0") {
            EXPECT_EQ(UrlMkSetSessionOption(URLMON_OPTION_USERAGENT, "D/1.0"), S_Ok);
        }
    });
    EXPECT_EQ(UrlMkSetSessionOption(URLMON_OPTION_USERAGENT, "C/1.0"), S_Ok);
    EXPECT_EQ(Agent(), "D/1.0");
    EXPECT_EQ(seen, (std::vector<std::string>{"A/1.0", "B/1.0", "C/1.0", "D/1.0"}));
    EXPECT_EQ(platform::core::UnhandledFailureCount(), 2u);
    platform::core::ResetUnhandledFailureCount();
}

TEST_F(UrlMonikerSessionTest, ConcurrentSetsAndReadsSeeWholeAgentsAndRaisesFollowTheStores) {
    constexpr int Writers = 4, Readers = 4, Rounds = 500;
    // The middle part is 200 to 299 characters long, and the writer and round stand at the two
    // ends, so an agent mixed from two sets would not match the one rebuilt from its own numbers.
    auto agentOf = [](int writer, int round) {
        return "Writer/" + std::to_string(writer) + " (" + std::string(200 + round % 100, 'x') + ") " +
               std::to_string(round);
    };

    std::mutex lastMutex;
    std::string lastRaised;
    // Handlers may run on the writers' threads, so the shared string needs the lock.
    OnChanged([&](const std::string& agent) {
        std::lock_guard lock(lastMutex);
        lastRaised = agent;
    });

    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    for (int w = 0; w < Writers; ++w) {
        // w is captured by value because the loop changes it while the threads run. The rest is
        // shared by reference and outlives the threads, which are joined below.
        threads.emplace_back([&, w] {
            for (int r = 0; r < Rounds; ++r)
                if (UrlMkSetSessionOption(URLMON_OPTION_USERAGENT, agentOf(w, r)) != S_Ok) ++failures;
        });
    }
    for (int i = 0; i < Readers; ++i) {
        threads.emplace_back([&] {
            for (int r = 0; r < Rounds; ++r) {
                std::string agent;
                if (UrlMkGetSessionOption(URLMON_OPTION_USERAGENT, agent) != S_Ok) ++failures;
                // A reader may run before the first write, while the default is still in force.
                if (agent == UrlMonikerSession::DefaultUserAgent()) continue;
                // "Writer/<w> (...) <round>" must be exactly what writer w set in that round.
                const auto space = agent.find(' ');
                const auto last = agent.rfind(' ');
                // Checked before the numbers are parsed: stoi throws on text without digits, and
                // an exception that leaves a thread's function ends the program.
                if (!agent.starts_with("Writer/") || space == std::string::npos) {
                    ++failures;
                    continue;
                }
                // In "Writer/3 (xx) 17" the prefix takes 7 characters, the first space ends the
                // writer 3, and the last one comes before the round 17.
                const int writer = std::stoi(agent.substr(7, space - 7));
                if (agent != agentOf(writer, std::stoi(agent.substr(last + 1)))) ++failures;
            }
        });
    }
    for (auto& thread : threads) thread.join();

    EXPECT_EQ(failures, 0);
    // This holds only if raises come in the order of the stores: were an earlier store raised
    // last, lastRaised would name an agent already replaced. After the joins no set is still under
    // way.
    EXPECT_EQ(lastRaised, Agent()) << "the last raise carries the agent in force";
}
