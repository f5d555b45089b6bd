#pragma once
// What a later start of the program says to the instance that runs: its command line, as
// "BRIVEL1\n", the payload's length (4 bytes, big-endian), then the number of arguments and each
// argument as a length and its bytes. The running instance answers with one byte: Accepted once
// the activation is on its way, or Refused followed by why, in UTF-8, before it closes.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::app::InstanceMessage {

// A command line is small; anything bigger is not one of ours.
inline constexpr std::size_t MaximumPayload = 1 << 20;
inline constexpr std::uint32_t MaximumArguments = 4096;
inline constexpr std::size_t HeaderSize = 12;
inline constexpr char Accepted = '1';
inline constexpr char Refused = '0';

// Why `arguments` cannot be sent; empty when they can.
std::string WhyNotSendable(const std::vector<std::string>& arguments);
// The message for `arguments` (which must be sendable).
std::string Encode(const std::vector<std::string>& arguments);

// The size of the whole message whose first bytes are `start`: none while fewer than
// HeaderSize bytes are there, or when they begin no message of ours (`problem` says why).
std::optional<std::size_t> MessageSize(std::string_view start, std::string* problem = nullptr);
// The arguments of one whole message; none (and why) for anything else.
std::optional<std::vector<std::string>> Decode(std::string_view bytes, std::string* problem = nullptr);

// The answers.
std::string AcceptedReply();
std::string RefusedReply(std::string_view why);
// The refusal's reason in a reply; none for an acceptance or a reply that is neither.
std::optional<std::string> RefusalOf(std::string_view reply);

}  // namespace platform::app::InstanceMessage
