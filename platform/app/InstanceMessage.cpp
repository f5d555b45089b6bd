/*
 * Packs a start's arguments into one binary message for another instance and reads them back,
 * together with the one-byte replies. A message is the magic, a four-byte payload length, and a
 * payload of an argument count followed by each argument's length and bytes. A sender asks
 * WhyNotSendable before Encode; a receiver can call MessageSize on the bytes it has so far to
 * learn how many to expect, then Decode on the whole. Decode checks every length against the bytes
 * that are left before it reads.
 */
#include "platform/app/InstanceMessage.h"

#include <algorithm>

#include "platform/core/Text.h"

namespace platform::app::InstanceMessage {

namespace {

// The explicit length of 8 covers the seven characters and the line break, without the literal's
// closing zero.
constexpr std::string_view Magic{"BRIVEL1\n", 8};
// A reason is a sentence, never a payload.
constexpr std::size_t MaximumReason = 1024;

// Most significant byte first, whatever the machine's own order: 258 is written as 0, 0, 1, 2.
void PutLength(std::string& out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<char>((value >> shift) & 0xff));
}

// The caller makes sure that four bytes are there. The cast to unsigned char keeps a byte such as
// 0xff from being sign-extended over the bytes already read.
std::uint32_t GetLength(std::string_view in) {
    std::uint32_t value = 0;
    for (int i = 0; i < 4; ++i) value = (value << 8) | static_cast<unsigned char>(in[static_cast<std::size_t>(i)]);
    return value;
}

template <class T>
std::optional<T> Refuse(std::string* problem, std::string why) {
    if (problem) *problem = std::move(why);
    return std::nullopt;
}

}  // namespace

// An empty result means the arguments can be sent. The sum follows Encode's layout: "ab" and "c"
// take 4 + (4 + 2) + (4 + 1) = 15 bytes.
std::string WhyNotSendable(const std::vector<std::string>& arguments) {
    if (arguments.size() > MaximumArguments)
        return std::to_string(arguments.size()) + " arguments are more than the " + std::to_string(MaximumArguments) +
               " a start may hand over";
    std::size_t payload = 4;
    for (const auto& argument : arguments) payload += 4 + argument.size();
    if (payload > MaximumPayload)
        return "the arguments take " + std::to_string(payload) + " bytes, more than the " +
               std::to_string(MaximumPayload) + " a start may hand over";
    return {};
}

// Checks no limits itself: an oversized length would be cut to 32 bits by the casts. The single
// argument "ab" gives a payload of 10 bytes and a message of 8 + 4 + 10 = 22.
std::string Encode(const std::vector<std::string>& arguments) {
    std::string payload;
    PutLength(payload, static_cast<std::uint32_t>(arguments.size()));
    for (const auto& argument : arguments) {
        PutLength(payload, static_cast<std::uint32_t>(argument.size()));
        payload += argument;
    }
    std::string out(Magic);
    PutLength(out, static_cast<std::uint32_t>(payload.size()));
    return out + payload;
}

std::optional<std::size_t> MessageSize(std::string_view start, std::string* problem) {
    // Compares only what has arrived, so a wrong beginning is refused at once: "BRX" fails here,
    // while "BRI" passes on to the size test.
    const std::size_t known = std::min(start.size(), Magic.size());
    if (start.substr(0, known) != Magic.substr(0, known)) return Refuse<std::size_t>(problem, "not a start of the program");
    // An empty problem means that more bytes are needed, which tells a message still arriving from
    // one that is refused.
    if (start.size() < HeaderSize) return Refuse<std::size_t>(problem, {});
    const std::size_t length = GetLength(start.substr(Magic.size(), 4));
    // Tested before the size is returned, so a caller does not wait for or set aside more than the
    // limit on the word of the header.
    if (length > MaximumPayload)
        return Refuse<std::size_t>(problem, "a message of " + std::to_string(length) + " bytes is more than the " +
                                                std::to_string(MaximumPayload) + " a start may hand over");
    return HeaderSize + length;
}

std::optional<std::vector<std::string>> Decode(std::string_view bytes, std::string* problem) {
    using Result = std::vector<std::string>;
    std::string why;
    const auto size = MessageSize(bytes, &why);
    if (!size) return Refuse<Result>(problem, why.empty() ? "a message cut short" : why);
    if (bytes.size() != *size) return Refuse<Result>(problem, "the message's length is not its size");
    std::size_t at = HeaderSize;
    if (bytes.size() - at < 4) return Refuse<Result>(problem, "no number of arguments");
    const std::uint32_t count = GetLength(bytes.substr(at, 4));
    at += 4;
    // Tested before reserve, which would otherwise allocate for whatever count the message claims.
    if (count > MaximumArguments)
        return Refuse<Result>(problem, std::to_string(count) + " arguments are more than the " +
                                           std::to_string(MaximumArguments) + " a start may hand over");
    Result arguments;
    arguments.reserve(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        // at never passes the end, so this subtraction cannot wrap; the length below is likewise
        // compared with what is left.
        if (bytes.size() - at < 4) return Refuse<Result>(problem, "an argument cut short");
        const std::size_t length = GetLength(bytes.substr(at, 4));
        at += 4;
        if (bytes.size() - at < length) return Refuse<Result>(problem, "an argument cut short");
        arguments.emplace_back(bytes.substr(at, length));
        at += length;
    }
    if (at != bytes.size()) return Refuse<Result>(problem, "bytes after the last argument");
    return arguments;
}

std::string AcceptedReply() { return std::string(1, Accepted); }

std::string RefusedReply(std::string_view why) {
    return std::string(1, Refused) + core::SanitizeUtf8(core::Utf16Prefix(why, MaximumReason));
}

// No value means only that this is no refusal: an empty reply gives it too, so it does not prove
// acceptance.
std::optional<std::string> RefusalOf(std::string_view reply) {
    if (reply.empty() || reply.front() != Refused) return std::nullopt;
    // Limited to 4096 bytes, four for each of 1024 characters. The cut may split a character, so
    // the text is sanitized after it.
    return core::SanitizeUtf8(reply.substr(1, MaximumReason * 4));
}

}  // namespace platform::app::InstanceMessage
