#pragma once
// Machine-readable progress for tools that drive the program (the end-to-end tests, the
// benchmarks): one JSON object per line, {"event": NAME, ...fields}. Off unless enabled; once
// enabled, lines from any thread are written whole and in the order they were made.
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace platform::core {

class EventLog {
public:
    using Value = std::variant<std::nullptr_t, bool, std::int64_t, double, std::string, std::vector<std::string>>;
    using Field = std::pair<std::string_view, Value>;
    using Sink = std::function<void(std::string_view line)>;

    // Lines go to standard output, each flushed at once.
    static void EnableStandardOutput();
    // Lines (without their line break) go to `sink`; for tests.
    static void Enable(Sink sink);
    static void Disable();
    static bool Enabled() noexcept;

    // Never throws; text that is not valid UTF-8 is written with replacement characters.
    static void Write(std::string_view event, std::initializer_list<Field> fields = {}) noexcept;

    // A line made elsewhere: `jsonObject` must be one JSON object on one line with an "event"
    // member (a reply whose shape the fields above cannot hold). Other text is not written.
    static void WriteLine(std::string_view jsonObject) noexcept;

    // "brivel: TEXT" on standard error, and {"event":"warning","text":TEXT} when enabled.
    static void Warning(std::string_view text) noexcept;

    // The line Write makes, for tests of the format.
    static std::string Format(std::string_view event, std::initializer_list<Field> fields);
};

}  // namespace platform::core
