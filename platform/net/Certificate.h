#pragma once
// An X.509 certificate as a server presented it, read from its DER encoding. Only the fields
// the browser shows are decoded; the certificate is not verified here (the transport did that).
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Clock.h"

namespace platform::net {

class Certificate {
public:
    // Null when `der` is not a well-formed certificate.
    static std::shared_ptr<Certificate> FromDer(std::span<const std::uint8_t> der);
    // The first "CERTIFICATE" block of PEM text; null when there is none or it does not parse.
    static std::shared_ptr<Certificate> FromPem(std::string_view pem);

    // The display name: the common name (CN), or failing that the organisational unit, the
    // organisation or the e-mail address. With several, the most specific (last) one.
    const std::string& Subject() const noexcept { return subject_; }
    const std::string& Issuer() const noexcept { return issuer_; }
    // The whole name as RFC 4514 text, most specific part first: "CN=host,O=Maker\, Ltd,C=NZ".
    const std::string& SubjectDistinguishedName() const noexcept { return subjectDn_; }
    const std::string& IssuerDistinguishedName() const noexcept { return issuerDn_; }

    core::DateTime ValidFrom() const noexcept { return validFrom_; }
    core::DateTime ValidTo() const noexcept { return validTo_; }

    // The platform's short name of the signature algorithm: "sha256RSA", "sha384ECDSA",
    // "RSASSA-PSS", "Ed25519"; the dotted object identifier for one it does not know.
    const std::string& SignatureAlgorithmName() const noexcept { return signatureAlgorithm_; }

    // Big-endian, as encoded, without the sign byte that DER adds before a high first byte.
    const std::vector<std::uint8_t>& SerialNumber() const noexcept { return serialNumber_; }

private:
    Certificate() = default;

    std::string subject_;
    std::string issuer_;
    std::string subjectDn_;
    std::string issuerDn_;
    core::DateTime validFrom_{};
    core::DateTime validTo_{};
    std::string signatureAlgorithm_;
    std::vector<std::uint8_t> serialNumber_;
};

}  // namespace platform::net
