/*
 * Puts the event log under load from several threads. The first test collects all output in one
 * string, then splits and parses it to prove that no line was torn, lost or reordered within its
 * thread. The second switches the sink on and off while writers keep going, and checks that
 * nothing arrives after the last switch-off.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/EventLog.h"

using platform::core::EventLog;

// The standard output sink writes a line in pieces; this one does too, so that a line made while
// another is being written would show up torn.
TEST(EventLogThreadsTest, LinesFromSeveralThreadsArriveWholeAndInEachThreadsOrder) {
    constexpr int threads = 6;
    constexpr int perThread = 300;
    std::string out;  // guarded by the log's own lock: the sink runs under it
    EventLog::Enable([&](std::string_view line) {
        for (const char c : line) out.push_back(c);
        out.push_back('\n');
    });
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t)
        workers.emplace_back([t] {
            for (int i = 0; i < perThread; ++i) {
                // Mixes both ways of writing, ready-made text for every third number and formatted
                // fields for the rest, so that they compete for the same sink.
                if (i % 3 == 0)
                    EventLog::WriteLine(R"({"event":"line","thread":)" + std::to_string(t) + R"(,"n":)" +
                                        std::to_string(i) + "}");
                else
                    EventLog::Write("line", {{"thread", std::int64_t{t}},
                                             {"n", std::int64_t{i}},
                                             {"items", std::vector<std::string>(4, std::string(40, 'x'))}});
            }
        });
    // Joined before disabling, because lines written after that would be lost and the count would
    // fall short.
    for (auto& worker : workers) worker.join();
    EventLog::Disable();

    std::map<std::int64_t, std::int64_t> next;
    std::size_t count = 0;
    std::size_t start = 0;
    for (std::size_t end; (end = out.find('\n', start)) != std::string::npos; start = end + 1, ++count) {
        // With exceptions turned off, a torn line parses to a discarded value, which the next
        // check catches as not being an object.
        const auto line = nlohmann::json::parse(out.substr(start, end - start), nullptr, false);
        ASSERT_TRUE(line.is_object()) << out.substr(start, end - start);
        const auto thread = line["thread"].get<std::int64_t>();
        // Each thread's counter starts at 0 in the map, so a missing, doubled or swapped line
        // breaks the sequence.
        EXPECT_EQ(line["n"].get<std::int64_t>(), next[thread]++) << "thread " << thread;
    }
    // No unfinished text is left after the last line break.
    EXPECT_EQ(start, out.size());
    // 6 threads with 300 lines each give 1800.
    EXPECT_EQ(count, std::size_t{threads * perThread});
}

TEST(EventLogThreadsTest, EnablingAndDisablingWhileOthersWriteIsSafe) {
    std::atomic<bool> stop{false};
    std::vector<std::thread> writers;
    for (int t = 0; t < 3; ++t)
        writers.emplace_back([&] {
            while (!stop.load()) EventLog::Write("tick", {{"x", std::int64_t{1}}});
        });
    std::atomic<std::size_t> seen{0};
    for (int round = 0; round < 50; ++round) {
        EventLog::Enable([&](std::string_view line) {
            EXPECT_EQ(line, R"({"event":"tick","x":1})");
            seen.fetch_add(1);
        });
        std::this_thread::yield();
        EventLog::Disable();
    }
    stop.store(true);
    for (auto& writer : writers) writer.join();
    // Read after the writers have been joined, so a change can come only from the write below.
    const auto after = seen.load();
    EventLog::Write("tick");
    EXPECT_EQ(seen.load(), after) << "nothing reaches a sink once disabled";
}
