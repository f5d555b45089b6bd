/*
 * Builds certificates with chosen fields, reads them back through Certificate and compares names,
 * dates, serial number and algorithm name with what went in. Tests start from a common set of
 * fields, override what they are about, and encode and parse the result in one step. The last test
 * feeds in truncated, extended and corrupted data, where a null result is the expected way to
 * fail.
 */
#include <gtest/gtest.h>

#include <chrono>

#include "platform/net/Certificate.h"
#include "tests/support/TestCertificate.h"

using brivel::testing::CertificateFields;
using brivel::testing::KeyKind;
using brivel::testing::MakeCertificate;
using brivel::testing::NameEntry;
using platform::net::Certificate;

namespace {

std::time_t Utc(int year, unsigned month, unsigned day, int hour, int minute, int second) {
    using namespace std::chrono;
    // The sum has a resolution of whole seconds, so count() is the number of seconds since 1970 in
    // UTC, whatever the machine's time zone.
    const auto time = sys_days(std::chrono::year{year} / month / day) + hours(hour) + minutes(minute) + seconds(second);
    return static_cast<std::time_t>(time.time_since_epoch().count());
}

platform::core::DateTime AsDateTime(std::time_t time) {
    return platform::core::DateTime(std::chrono::sys_seconds(std::chrono::seconds(time)));
}

// The dates are fixed rather than taken from the clock, so the encoded validity is the same on
// each run.
CertificateFields Fields() {
    CertificateFields fields;
    fields.notBefore = Utc(2026, 1, 1, 0, 0, 0);
    fields.notAfter = Utc(2027, 1, 1, 0, 0, 0);
    return fields;
}

// The result is null when the bytes are refused, so tests assert the pointer before they read from
// it.
std::shared_ptr<Certificate> Parse(const CertificateFields& fields) {
    return Certificate::FromDer(MakeCertificate(fields).der);
}

}  // namespace

TEST(Certificate, ReadsNamesDatesAndSerial) {
    CertificateFields fields = Fields();
    // The distinguished name is written in the reverse of this order, so CN, listed last, comes
    // first. The comma inside the organisation gets a backslash, since a bare one would separate
    // two entries.
    fields.subject = {{"C", "NZ"}, {"O", "Smith, Jones & Co"}, {"OU", "Web"}, {"CN", "Z\xC3\xBCrich Test"}};
    fields.issuer = {{"C", "NZ"}, {"O", "Issuer Org"}, {"CN", "Brivel Test Root"}};
    fields.notBefore = Utc(1999, 12, 31, 23, 59, 59);  // encoded as UTCTime
    fields.notAfter = Utc(2051, 3, 4, 5, 6, 7);        // as GeneralizedTime, from 2050 on
    fields.serial = {0x80, 0x01, 0x02};                // DER puts a sign byte before it

    const auto certificate = Parse(fields);
    ASSERT_TRUE(certificate);
    EXPECT_EQ(certificate->Subject(), "Z\xC3\xBCrich Test");
    EXPECT_EQ(certificate->Issuer(), "Brivel Test Root");
    EXPECT_EQ(certificate->SubjectDistinguishedName(), "CN=Z\xC3\xBCrich Test,OU=Web,O=Smith\\, Jones & Co,C=NZ");
    EXPECT_EQ(certificate->IssuerDistinguishedName(), "CN=Brivel Test Root,O=Issuer Org,C=NZ");
    EXPECT_EQ(certificate->ValidFrom(), AsDateTime(fields.notBefore));
    EXPECT_EQ(certificate->ValidTo(), AsDateTime(fields.notAfter));
    // The sign byte is not part of the number reported: 0x80 has its top bit set, so DER stores 00
    // 80 01 02, and three bytes come back.
    EXPECT_EQ(certificate->SerialNumber(), (std::vector<std::uint8_t>{0x80, 0x01, 0x02}));
    // The key and digest were left at their defaults here, so this also pins those down as an
    // elliptic curve key with SHA-256.
    EXPECT_EQ(certificate->SignatureAlgorithmName(), "sha256ECDSA");
}

// The expected name joins digest and key type, as SHA384 and Ec give "sha384ECDSA". Ed25519 takes
// no separate digest, so its digest is empty and its name stands alone.
struct AlgorithmCase {
    KeyKind key;
    const char* digest;
    const char* name;
};

class CertificateAlgorithm : public ::testing::TestWithParam<AlgorithmCase> {};

TEST_P(CertificateAlgorithm, HasThePlatformName) {
    CertificateFields fields = Fields();
    fields.key = GetParam().key;
    fields.digest = GetParam().digest;
    const auto certificate = Parse(fields);
    ASSERT_TRUE(certificate);
    EXPECT_EQ(certificate->SignatureAlgorithmName(), GetParam().name);
}

INSTANTIATE_TEST_SUITE_P(Cases, CertificateAlgorithm,
                         ::testing::Values(AlgorithmCase{KeyKind::Rsa, "SHA1", "sha1RSA"},
                                           AlgorithmCase{KeyKind::Rsa, "SHA256", "sha256RSA"},
                                           AlgorithmCase{KeyKind::Rsa, "SHA512", "sha512RSA"},
                                           AlgorithmCase{KeyKind::Ec, "SHA384", "sha384ECDSA"},
                                           AlgorithmCase{KeyKind::Ed25519, "", "Ed25519"}));

// Entries are listed outermost first. The display form is a single value picked from them, while
// the distinguished form holds them all, reversed and escaped.
struct NameCase {
    std::vector<NameEntry> subject;
    const char* display;
    const char* distinguished;
};

class CertificateName : public ::testing::TestWithParam<NameCase> {};

TEST_P(CertificateName, DisplayAndDistinguishedForms) {
    CertificateFields fields = Fields();
    fields.subject = GetParam().subject;
    const auto certificate = Parse(fields);
    ASSERT_TRUE(certificate);
    EXPECT_EQ(certificate->Subject(), GetParam().display);
    EXPECT_EQ(certificate->SubjectDistinguishedName(), GetParam().distinguished);
}

// With two common names the last one listed is displayed. In the "title" case 0c is the tag of a
// UTF8String, 04 its length, and 426f7373 the letters of "Boss". The two-byte and four-byte
// strings need an explicit length because their zero bytes would otherwise end them early.
INSTANTIATE_TEST_SUITE_P(
    Cases, CertificateName,
    ::testing::Values(
        // Without a common name the display name falls back to the unit, the organisation, the e-mail.
        NameCase{{{"O", "Org"}, {"OU", "Unit"}}, "Unit", "OU=Unit,O=Org"},
        NameCase{{{"C", "NZ"}, {"O", "Org"}}, "Org", "O=Org,C=NZ"},
        NameCase{{{"emailAddress", "a@b.example"}}, "a@b.example", "E=a@b.example"},
        NameCase{{{"CN", "outer"}, {"CN", "inner"}}, "inner", "CN=inner,CN=outer"},
        NameCase{{}, "", ""},
        // RFC 4514 escapes: specials anywhere, '#' and a space at the start, a space at the end.
        NameCase{{{"CN", "#a+b;c<d>\"e\\ "}}, "#a+b;c<d>\"e\\ ", "CN=\\#a\\+b\\;c\\<d\\>\\\"e\\\\\\ "},
        // A type without a short name is written as its identifier and encoded value.
        NameCase{{{"title", "Boss"}}, "", "2.5.4.12=#0c04426f7373"},
        // String encodings other than UTF-8.
        NameCase{{{"CN", std::string("\0Z\0\xFC", 4), V_ASN1_BMPSTRING}}, "Z\xC3\xBC", "CN=Z\xC3\xBC"},
        NameCase{{{"CN", "Z\xFC", V_ASN1_T61STRING}}, "Z\xC3\xBC", "CN=Z\xC3\xBC"},
        NameCase{{{"CN", std::string("\0\0\0Z\0\x01\xF6\x00", 8), V_ASN1_UNIVERSALSTRING}}, "Z\xF0\x9F\x98\x80",
                 "CN=Z\xF0\x9F\x98\x80"}));

TEST(Certificate, MalformedInputYieldsNullNotACrash) {
    const auto valid = MakeCertificate(Fields()).der;
    ASSERT_TRUE(Certificate::FromDer(valid));

    // Each proper prefix, starting with empty input, has to be refused: the outermost DER length
    // covers the whole certificate, so a cut leaves it short.
    for (std::size_t length = 0; length < valid.size(); ++length)
        EXPECT_FALSE(Certificate::FromDer(std::span(valid.data(), length))) << "cut at " << length;

    // A complete certificate followed by one more byte is refused, so the parser has to use up its
    // input exactly.
    auto longer = valid;
    longer.push_back(0);
    EXPECT_FALSE(Certificate::FromDer(longer)) << "trailing bytes";

    // Corrupted bytes may or may not still parse; they must only never read out of bounds.
    for (std::size_t at = 0; at < valid.size(); ++at) {
        // The result is dropped because either outcome is allowed; the loop fails only if a parse
        // crashes or throws.
        for (const std::uint8_t value : {0x00, 0x7F, 0x80, 0x84, 0xFF}) {
            auto corrupt = valid;
            corrupt[at] = value;
            (void)Certificate::FromDer(corrupt);
        }
    }

    const std::string pem = MakeCertificate(Fields()).certificatePem;
    EXPECT_TRUE(Certificate::FromPem(pem));
    // Text ahead of the BEGIN line is skipped rather than refused.
    EXPECT_TRUE(Certificate::FromPem("leading text\n" + pem));
    // In order: nothing at all, a block without an END line, a body that is not base64, base64
    // that decodes to three zero bytes and no certificate, and a real certificate with four
    // characters taken from its middle.
    for (const std::string& bad : {std::string(), std::string("-----BEGIN CERTIFICATE-----\nMIIB"),
                                  std::string("-----BEGIN CERTIFICATE-----\n!!!!\n-----END CERTIFICATE-----\n"),
                                  std::string("-----BEGIN CERTIFICATE-----\nAAAA\n-----END CERTIFICATE-----\n"),
                                  pem.substr(0, pem.size() / 2) + pem.substr(pem.size() / 2 + 4)})
        EXPECT_FALSE(Certificate::FromPem(bad)) << bad;
}
