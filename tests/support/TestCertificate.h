#pragma once
// Certificates made with OpenSSL for the tests: what the code under test must read back.
#include <openssl/asn1.h>

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

namespace brivel::testing {

struct NameEntry {
    std::string field;  // OpenSSL's short name: "CN", "O", "emailAddress"
    std::string bytes;  // UTF-8 text, or the raw encoding when `type` is a V_ASN1_* string type
    int type = MBSTRING_UTF8;
};

enum class KeyKind { Rsa, Ec, Ed25519 };

struct CertificateFields {
    KeyKind key = KeyKind::Ec;
    std::string digest = "SHA256";  // ignored for Ed25519
    std::vector<NameEntry> subject{{"CN", "Brivel Loopback"}};
    std::vector<NameEntry> issuer;  // empty: the subject (self-signed)
    std::time_t notBefore = 0;
    std::time_t notAfter = 0;
    std::vector<std::uint8_t> serial{0x01};
    std::string subjectAltName = "IP:127.0.0.1";  // empty: none
};

struct TestCertificate {
    std::vector<std::uint8_t> der;
    std::string certificatePem;
    std::string keyPem;
};

// Throws std::runtime_error when OpenSSL refuses.
TestCertificate MakeCertificate(const CertificateFields& fields);

// The certificate and key as "cert.pem" and "key.pem" in `folder`.
struct CertificateFiles {
    std::filesystem::path certificate;
    std::filesystem::path key;
};
CertificateFiles WriteCertificate(const TestCertificate& certificate, const std::filesystem::path& folder);

}  // namespace brivel::testing
