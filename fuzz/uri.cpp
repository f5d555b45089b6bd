// Addresses: parsing, normalisation (idempotent), resolution and escaping.
#include "fuzz/FuzzSupport.h"
#include "platform/core/Errors.h"
#include "platform/core/Uri.h"

using platform::core::Uri;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using brivel::fuzz::Check;
    const auto pieces = brivel::fuzz::Split(brivel::fuzz::Text(data, size), 2);
    if (const auto uri = Uri::TryCreate(pieces[0])) {
        const auto again = Uri::TryCreate(uri->AbsoluteUri());
        Check(again.has_value(), "the normalised text parses");
        // Check aborts on failure, so again holds a value from here on.
        Check(again->AbsoluteUri() == uri->AbsoluteUri(), "normalising twice changes nothing");
        // Equal text alone would not show that a boundary had moved, say from path to query,
        // between the first parse and the second, so the parts are compared as well.
        Check(again->Host() == uri->Host() && again->Path() == uri->Path() && again->Query() == uri->Query() &&
                  again->Fragment() == uri->Fragment() && again->UserInfo() == uri->UserInfo() &&
                  again->Port() == uri->Port() && again->HasAuthority() == uri->HasAuthority(),
              "the normalised text has the same parts");
        (void)uri->DnsSafeHost();
        if (pieces.size() > 1) {
            // An HResultError is an accepted refusal of the reference; an exception of another
            // type escapes and counts as a crash.
            try {
                const Uri resolved(*uri, pieces[1]);
                Check(Uri::TryCreate(resolved.AbsoluteUri()).has_value(), "a resolved address parses");
            } catch (const platform::core::HResultError&) {
            }
        }
    }
    (void)Uri::IsWellFormedAbsolute(pieces[0]);
    // Runs on the raw text, whether or not it parsed as an address, so escaping must bring back
    // arbitrary bytes.
    Check(Uri::UnescapeComponent(Uri::EscapeComponent(pieces[0])) == pieces[0], "escaping is undone by unescaping");
    return 0;
}
