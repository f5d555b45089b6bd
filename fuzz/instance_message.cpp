// What a later start sends to the running instance, as the listener reads it.
#include "fuzz/FuzzSupport.h"
#include "platform/app/InstanceMessage.h"

namespace message = platform::app::InstanceMessage;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using brivel::fuzz::Check;
    const std::string_view bytes = brivel::fuzz::Text(data, size);
    std::string problem;
    const auto arguments = message::Decode(bytes, &problem);
    // This holds one way only: a refusal needs a reason, but nothing is asked of the text after a
    // success.
    Check(arguments.has_value() || !problem.empty(), "a refused message says why");
    if (arguments) {
        Check(message::WhyNotSendable(*arguments).empty(), "what was received could have been sent");
        // Encoding again must give the very same bytes, so Decode may not accept trailing bytes or
        // a second spelling of the same arguments; either would come back different here.
        Check(message::Encode(*arguments) == bytes, "a message is its arguments' only encoding");
        Check(message::MessageSize(bytes) == bytes.size(), "the header gives the message's size");
    }
    (void)message::RefusalOf(bytes);
    return 0;
}
