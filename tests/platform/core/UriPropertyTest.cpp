// Normalisation is idempotent: the normalised text parses back to the same parts, so the host a
// check reads is the host that the address then goes to.
#include <gtest/gtest.h>

#include <array>
#include <random>
#include <string>
#include <string_view>

#include "platform/core/Uri.h"

namespace {

using platform::core::Uri;

// Schemes (first), separators, dot segments and escapes that normalisation rewrites, mixed at
// random.
constexpr std::array<std::string_view, 58> Pieces = {
    "http:", "https:", "ms-appdata:", "ms-appx-web:", "about:", "a:", "/", "//", "/.", "./", "..", "/..", ".",
    "%2e",   "%2E",    "%2f",         "%2F",          "%25",    "%",  "%41", "@", ":", "?", "#", "[", "]", "::1",
    "a",     "B",      "1",           "80",           "x.example", " ", "\\", "%00", "~", "+", "=", "&", "\xC3\xA9",
    "%zz",   ";",      "!",           "'",            "(",      "$",  ",",   "*", "%5B", "%3A", "%40", "%2F%2F",
    "[::1]", "[v1.x]", "%3F",         "%23",          "\n",     "\xff"};

void ExpectSameParts(const Uri& first, const std::string& text) {
    const auto again = Uri::TryCreate(first.AbsoluteUri());
    ASSERT_TRUE(again) << "'" << text << "' normalised to '" << first.AbsoluteUri() << "', which does not parse";
    EXPECT_EQ(again->AbsoluteUri(), first.AbsoluteUri()) << text;
    EXPECT_EQ(again->SchemeName(), first.SchemeName()) << text;
    EXPECT_EQ(again->HasAuthority(), first.HasAuthority()) << text;
    EXPECT_EQ(again->UserInfo(), first.UserInfo()) << text;
    EXPECT_EQ(again->Host(), first.Host()) << text;
    EXPECT_EQ(again->Port(), first.Port()) << text;
    EXPECT_EQ(again->Path(), first.Path()) << text;
    EXPECT_EQ(again->Query(), first.Query()) << text;
    EXPECT_EQ(again->Fragment(), first.Fragment()) << text;
}

TEST(UriPropertyTest, NormalisedTextParsesBackToTheSameParts) {
    std::mt19937 random(20261101);  // fixed: a failure is found again
    int parsed = 0;
    for (int i = 0; i < 60'000 && !HasFailure(); ++i) {
        // Most texts start with a scheme, or few would parse at all.
        std::string text(random() % 4 != 0 ? Pieces[random() % 6] : "");
        const int length = 1 + static_cast<int>(random() % 8);
        for (int j = 0; j < length; ++j) text += Pieces[random() % Pieces.size()];
        if (const auto uri = Uri::TryCreate(text)) {
            ++parsed;
            ExpectSameParts(*uri, text);
        }
    }
    // The generator must reach the parser's interesting paths, not only its refusals.
    EXPECT_GT(parsed, 30'000);
}

TEST(UriPropertyTest, AHostlessPathThatBeginsWithTwoSlashesStaysAPath) {
    const Uri uri("http:/.//evil.example/x");
    EXPECT_EQ(uri.Host(), "");
    EXPECT_EQ(uri.Path(), "//evil.example/x");
    EXPECT_EQ(uri.AbsoluteUri(), "http:/.//evil.example/x");
    EXPECT_EQ(Uri(uri.AbsoluteUri()).Host(), "");
    for (const char* text : {"about:/.//a", "ms-appdata:.////", "a:%2e///b"}) ExpectSameParts(Uri(text), text);
}

}  // namespace
