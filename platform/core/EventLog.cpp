#include "platform/core/EventLog.h"

#include <atomic>
#include <cstdio>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>

namespace platform::core {

namespace {

std::mutex sinkMutex;
std::shared_ptr<const EventLog::Sink> currentSink;
std::atomic<bool> enabled{false};

void WriteToStandardOutput(std::string_view line) {
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

}  // namespace

void EventLog::EnableStandardOutput() { Enable(WriteToStandardOutput); }

void EventLog::Enable(Sink sink) {
    std::lock_guard lock(sinkMutex);
    currentSink = std::make_shared<const Sink>(std::move(sink));
    enabled.store(true, std::memory_order_release);
}

void EventLog::Disable() {
    std::lock_guard lock(sinkMutex);
    enabled.store(false, std::memory_order_release);
    currentSink.reset();
}

bool EventLog::Enabled() noexcept { return enabled.load(std::memory_order_acquire); }

std::string EventLog::Format(std::string_view event, std::initializer_list<Field> fields) {
    nlohmann::ordered_json line;
    line["event"] = std::string(event);
    for (const auto& [name, value] : fields) {
        if (name == "event") continue;  // the line's own name is not a field's to change
        auto& slot = line[std::string(name)];
        std::visit([&slot](const auto& v) { slot = v; }, value);
    }
    return line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

void EventLog::Write(std::string_view event, std::initializer_list<Field> fields) noexcept {
    if (!Enabled()) return;
    try {
        const std::string line = Format(event, fields);
        // Held while writing, so that lines from several threads never interleave.
        std::lock_guard lock(sinkMutex);
        if (currentSink && *currentSink) (*currentSink)(line);
    } catch (...) {
        // The log is a by-product; the program goes on without the line.
    }
}

void EventLog::WriteLine(std::string_view jsonObject) noexcept {
    if (!Enabled()) return;
    try {
        // Readers split on line breaks; a carriage return alone ends a line for some of them.
        if (jsonObject.find_first_of("\r\n") != std::string_view::npos) return;
        const auto parsed = nlohmann::json::parse(jsonObject, nullptr, false);
        if (!parsed.is_object() || !parsed.contains("event") || !parsed["event"].is_string()) return;
        std::lock_guard lock(sinkMutex);
        if (currentSink && *currentSink) (*currentSink)(jsonObject);
    } catch (...) {
    }
}

void EventLog::Warning(std::string_view text) noexcept {
    std::fprintf(stderr, "brivel: %.*s\n", static_cast<int>(text.size()), text.data());
    if (Enabled()) {
        try {
            Write("warning", {{"text", std::string(text)}});
        } catch (...) {
        }
    }
}

}  // namespace platform::core
