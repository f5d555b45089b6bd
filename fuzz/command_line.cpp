// The command line: any arguments a start may be given.
#include "fuzz/FuzzSupport.h"
#include "platform/app/CommandLine.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto arguments = brivel::fuzz::Split(brivel::fuzz::Text(data, size), 64);
    const auto parsed = platform::app::ParseCommandLine(arguments);
    brivel::fuzz::Check(parsed.ShowUsage != static_cast<bool>(parsed.Activation),
                        "a command line asks for the usage or is an activation");
    return 0;
}
