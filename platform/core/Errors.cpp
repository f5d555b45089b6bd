/*
 * Turns exceptions into status codes and text, and records failures that nobody handled. Reporting
 * goes through DescribeFailure, then to standard error and, when enabled, to the event log. The
 * count is atomic and is raised before any step that can throw.
 */
#include "platform/core/Errors.h"

#include <atomic>
#include <cstdio>
#include <mutex>
#include <string>

#include "platform/core/EventLog.h"

namespace platform::core {

namespace {
std::atomic<std::size_t> unhandledCount{0};
std::mutex reportMutex;

// The unsigned cast prints the bit pattern of a negative code: E_Fail gives "0x80004005", ten
// characters that fit the buffer with their terminator.
std::string CodeText(HResult code) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "0x%08X", static_cast<unsigned>(code));
    return buffer;
}
}  // namespace

// An empty message leaves the bare code as what(); otherwise "text" with E_Fail reads "text
// (0x80004005)".
HResultError::HResultError(HResult code, std::string message)
    : std::runtime_error(message.empty() ? CodeText(code) : message + " (" + CodeText(code) + ")"),
      code_(code) {}

HResultError::HResultError(HResult code) : HResultError(code, std::string()) {}

HResult CodeOf(const std::exception_ptr& failure) noexcept {
    if (!failure) return S_Ok;
    try {
        // An exception_ptr shows its type only when rethrown, so the catch clauses do the sorting
        // and nothing leaves this noexcept function.
        std::rethrow_exception(failure);
    } catch (const HResultError& e) {
        return e.Code();
    } catch (...) {
        return E_Fail;
    }
}

std::string DescribeFailure(const std::exception_ptr& failure) {
    if (!failure) return "no failure";
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "unknown failure";
    }
}

void ReportUnhandledFailure(std::string_view origin, std::exception_ptr failure) noexcept {
    unhandledCount.fetch_add(1, std::memory_order_relaxed);
    try {
        const std::string text = DescribeFailure(failure);
        {
            // Held for the stderr line only; the log write below runs after its release.
            std::lock_guard lock(reportMutex);
            std::fprintf(stderr, "brivel: unhandled failure in %.*s: %s\n", static_cast<int>(origin.size()),
                         origin.data(), text.c_str());
        }
        // The line above stays as it is (people read it); the log gets the same words.
        if (EventLog::Enabled())
            EventLog::Write("warning", {{"text", "unhandled failure in " + std::string(origin) + ": " + text}});
    } catch (...) {
        // Reporting must never throw; the count above still records the failure.
    }
}

std::size_t UnhandledFailureCount() noexcept { return unhandledCount.load(std::memory_order_relaxed); }
void ResetUnhandledFailureCount() noexcept { unhandledCount.store(0, std::memory_order_relaxed); }

}  // namespace platform::core
