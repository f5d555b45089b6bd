#pragma once
// The body of a response, held in memory once it has arrived.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Async.h"

namespace platform::net {

class HttpContent {
public:
    HttpContent() = default;
    // `contentType` is the Content-Type header's value, which names the charset.
    HttpContent(std::vector<std::uint8_t> body, std::string contentType);

    // The body as UTF-8 text, decoded by its byte order mark, else by the charset of its
    // Content-Type (UTF-8, UTF-16LE/BE, or ISO-8859-1, US-ASCII and windows-1252 read as
    // windows-1252), else as UTF-8. Bytes not valid in that encoding become U+FFFD, so the text
    // is always valid UTF-8.
    core::IAsyncOperation<std::string> ReadAsStringAsync() const;
    // The bytes as they came.
    core::IAsyncOperation<std::vector<std::uint8_t>> ReadAsBufferAsync() const;

private:
    std::vector<std::uint8_t> body_;
    std::string contentType_;
};

}  // namespace platform::net
