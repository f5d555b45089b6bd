#pragma once
// Collects the event log of a test: enabled on construction, disabled when it goes.
#include <gtest/gtest.h>

#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/EventLog.h"

namespace brivel::testing {

class LogCapture {
public:
    LogCapture() {
        platform::core::EventLog::Enable([this](std::string_view line) {
            std::lock_guard lock(mutex_);
            lines_.emplace_back(line);
        });
    }
    ~LogCapture() { platform::core::EventLog::Disable(); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<std::string> Lines() const {
        std::lock_guard lock(mutex_);
        return lines_;
    }
    // The lines of `event`, parsed (a line that is not JSON fails the test).
    std::vector<nlohmann::json> Events(std::string_view event) const {
        std::vector<nlohmann::json> found;
        for (const auto& line : Lines()) {
            auto parsed = nlohmann::json::parse(line, nullptr, false);
            EXPECT_FALSE(parsed.is_discarded()) << line;
            if (parsed.is_object() && parsed.value("event", "") == event) found.push_back(std::move(parsed));
        }
        return found;
    }
    // The event names in order.
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const auto& line : Lines()) {
            const auto parsed = nlohmann::json::parse(line, nullptr, false);
            names.push_back(parsed.is_object() ? parsed.value("event", "?") : "?");
        }
        return names;
    }
    void Clear() {
        std::lock_guard lock(mutex_);
        lines_.clear();
    }

private:
    mutable std::mutex mutex_;
    std::vector<std::string> lines_;
};

}  // namespace brivel::testing
