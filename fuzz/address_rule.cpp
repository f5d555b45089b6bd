// The address rule: any typed text, with each value the search setting may hold.
#include <optional>
#include <string>

#include "app/AddressClassifier.h"
#include "fuzz/FuzzSupport.h"
#include "platform/core/Uri.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    static const std::optional<std::string> engines[] = {std::nullopt, "Bing", "Google", "Yahoo", "Other"};
    const auto& engine = engines[data[0] % 5];
    const auto result = brivel::ClassifyAddress(brivel::fuzz::Text(data + 1, size - 1), engine);
    if (result.Action != brivel::AddressAction::Navigate) return 0;
    // Typed text opens the web, the built-in pages, opened files or about: pages, nothing else.
    if (const auto uri = platform::core::Uri::TryCreate(result.Text)) {
        const std::string& scheme = uri->SchemeName();
        brivel::fuzz::Check(scheme == "http" || scheme == "https" || scheme == "about" || scheme == "ms-appx-web" ||
                                scheme == "ms-appdata",
                            "typed text navigates only to the schemes the rule names");
    }
    return 0;
}
