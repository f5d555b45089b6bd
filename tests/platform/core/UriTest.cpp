/*
 * Covers how Uri parses, normalises, compares, resolves and escapes addresses. One table of inputs
 * drives a parameterised test over the normalised text and its parts, and plain tests handle
 * refusals, the stricter well-formedness check, ports, equality, relative references and component
 * escaping. The tests share no state, so their order does not matter.
 */
#include <gtest/gtest.h>

#include "platform/core/Errors.h"
#include "platform/core/Uri.h"

using platform::core::HResultError;
using platform::core::Uri;

// The query and fragment keep their leading '?' and '#', and are empty when the address has none.
// The port has no field, so it shows only in the absolute form: ":443" disappears for https, while
// ":8080" stays for http.
struct UriCase {
    const char* text;
    const char* absolute;
    const char* scheme;
    const char* host;
    const char* path;
    const char* query;
    const char* fragment;
};

class UriParse : public ::testing::TestWithParam<UriCase> {};

TEST_P(UriParse, NormalisesToTheAbsoluteForm) {
    const UriCase& c = GetParam();
    const Uri uri(c.text);
    EXPECT_EQ(uri.AbsoluteUri(), c.absolute);
    EXPECT_EQ(uri.SchemeName(), c.scheme);
    EXPECT_EQ(uri.Host(), c.host);
    EXPECT_EQ(uri.Path(), c.path);
    EXPECT_EQ(uri.Query(), c.query);
    EXPECT_EQ(uri.Fragment(), c.fragment);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UriParse,
    ::testing::Values(
        UriCase{"http://Example.COM", "http://example.com/", "http", "example.com", "/", "", ""},
        UriCase{"HTTPS://example.com:443/a/./b/../c?q=1#top", "https://example.com/a/c?q=1#top", "https", "example.com",
                "/a/c", "?q=1", "#top"},
        UriCase{"http://example.com:8080", "http://example.com:8080/", "http", "example.com", "/", "", ""},
        UriCase{"about:home", "about:home", "about", "", "home", "", ""},
        UriCase{"ms-appx-web:///PagesHTML/Home.html", "ms-appx-web:///PagesHTML/Home.html", "ms-appx-web", "",
                "/PagesHTML/Home.html", "", ""},
        UriCase{"ms-appx-web:///PagesHTML/NotFound.html#http://bad.example/x y",
                "ms-appx-web:///PagesHTML/NotFound.html#http://bad.example/x%20y", "ms-appx-web", "",
                "/PagesHTML/NotFound.html", "", "#http://bad.example/x%20y"},
        UriCase{"http://example.com/a b/\xC3\xA9", "http://example.com/a%20b/%C3%A9", "http", "example.com",
                "/a%20b/%C3%A9", "", ""},
        UriCase{"http://example.com/100%", "http://example.com/100%25", "http", "example.com", "/100%25", "", ""},
        UriCase{"brivel:Go=some text", "brivel:Go=some%20text", "brivel", "", "Go=some%20text", "", ""},
        UriCase{"mailto:someone@example.com", "mailto:someone@example.com", "mailto", "", "someone@example.com", "",
                ""},
        UriCase{"http://[::1]:8000/x", "http://[::1]:8000/x", "http", "[::1]", "/x", "", ""}));

TEST(Uri, RejectsWhatIsNotAnAbsoluteAddress) {
    for (const char* text : {"", "example.com", "/relative/path", "//host/only", "http://exa mple.com:99999/",
                             "http://host:port/", "::"}) {
        // Both ways in must agree: whatever makes the constructor throw makes TryCreate return an
        // empty optional.
        EXPECT_THROW(Uri{text}, HResultError) << text;
        EXPECT_FALSE(Uri::TryCreate(text).has_value()) << text;
    }
}

TEST(Uri, WellFormedOnlyWhenNothingNeedsEscaping) {
    for (const char* text : {"https://example.com/a/b?c=d#e", "http://a.example", "mailto:x@example.com",
                             "http://example.com/100%25"})
        EXPECT_TRUE(Uri::IsWellFormedAbsolute(text)) << text;
    for (const char* text : {"", "example.com", "http://example.com/a b", "http://example.com/100%",
                             "http://example.com/\xC3\xA9", "http://example.com/<x>", "just some words"})
        EXPECT_FALSE(Uri::IsWellFormedAbsolute(text)) << text;
}

TEST(Uri, HostsPortsAndEquality) {
    // Host() keeps the brackets of an IPv6 literal; DnsSafeHost() drops them.
    EXPECT_EQ(Uri("http://[::1]:8000/").DnsSafeHost(), "::1");
    // With no port in the text, the scheme's default is reported; a scheme without one gives -1.
    EXPECT_EQ(Uri("http://a.example/").Port(), 80);
    EXPECT_EQ(Uri("https://a.example/").Port(), 443);
    EXPECT_EQ(Uri("http://a.example:81/").Port(), 81);
    EXPECT_EQ(Uri("about:blank").Port(), -1);

    EXPECT_EQ(Uri("HTTP://A.example"), Uri("http://a.example/"));
    EXPECT_EQ(Uri("http://a.example/p#one"), Uri("http://a.example/p#two")) << "fragments do not count";
    EXPECT_FALSE(Uri("http://a.example/p?x") == Uri("http://a.example/p?y"));
}

TEST(Uri, ResolvesRelativeAddresses) {
    // The last segment, "page.html", is dropped before a relative path is joined, so "../up"
    // climbs from /dir/ to /up. A reference with its own scheme ignores the base.
    const Uri base("http://example.com/dir/page.html");
    EXPECT_EQ(Uri(base, "other.html").AbsoluteUri(), "http://example.com/dir/other.html");
    EXPECT_EQ(Uri(base, "../up").AbsoluteUri(), "http://example.com/up");
    EXPECT_EQ(Uri(base, "https://elsewhere.example/").AbsoluteUri(), "https://elsewhere.example/");
}

TEST(Uri, ComponentEscaping) {
    // Separators such as '&' and '/' are escaped too, and each UTF-8 byte gets its own escape.
    EXPECT_EQ(Uri::EscapeComponent("AT&T C# 50% a+b/\xC3\xA9"), "AT%26T%20C%23%2050%25%20a%2Bb%2F%C3%A9");
    // "%zz" is not hexadecimal and "%4" is cut short, so both stay as they are.
    EXPECT_EQ(Uri::UnescapeComponent("a%20b%2Fc%zz%4"), "a b/c%zz%4");
}
