#pragma once
// Failures as the browser code sees them: errors that carry a status code, and the runtime's
// record of failures that escaped a handler.
#include <cstdint>
#include <exception>
#include <stdexcept>
#include <string>
#include <string_view>

namespace platform::core {

using HResult = std::int32_t;

inline constexpr HResult S_Ok = 0;
inline constexpr HResult E_Fail = static_cast<HResult>(0x80004005);
inline constexpr HResult E_InvalidArg = static_cast<HResult>(0x80070057);
inline constexpr HResult E_NotImpl = static_cast<HResult>(0x80004001);
inline constexpr HResult E_Abort = static_cast<HResult>(0x80004004);
inline constexpr HResult E_IllegalMethodCall = static_cast<HResult>(0x8000000E);
inline constexpr HResult E_IllegalStateChange = static_cast<HResult>(0x8000000D);
inline constexpr HResult E_FileNotFound = static_cast<HResult>(0x80070002);
inline constexpr HResult E_AccessDenied = static_cast<HResult>(0x80070005);
inline constexpr HResult E_AlreadyExists = static_cast<HResult>(0x800700B7);
inline constexpr HResult E_Canceled = static_cast<HResult>(0x800704C7);

constexpr bool Failed(HResult hr) { return hr < 0; }

// An error with a status code, as platform operations report them.
class HResultError : public std::runtime_error {
public:
    HResultError(HResult code, std::string message);
    explicit HResultError(HResult code);
    HResult Code() const noexcept { return code_; }

private:
    HResult code_;
};

// The status code of any failure: the code of an HResultError, E_Fail for anything else.
HResult CodeOf(const std::exception_ptr& failure) noexcept;
std::string DescribeFailure(const std::exception_ptr& failure);

// Failures that escape an event handler, a dispatched callback or a fire-and-forget coroutine
// end up here: written to standard error with their origin and counted. The program goes on.
void ReportUnhandledFailure(std::string_view origin, std::exception_ptr failure) noexcept;
std::size_t UnhandledFailureCount() noexcept;
void ResetUnhandledFailureCount() noexcept;

}  // namespace platform::core
