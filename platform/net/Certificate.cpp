/*
 * Turns the DER or PEM bytes of an X.509 certificate into a plain object of strings, dates and
 * serial number bytes. PEM text is unwrapped to DER and then takes the DER path, where OpenSSL
 * parses the bytes and small readers pull out the names, the validity period, the signature
 * algorithm and the serial number. The OpenSSL object lives only during that call, so the result
 * holds copies and no pointers into it. Input that does not parse gives a null pointer, and the
 * errors OpenSSL queues meanwhile are dropped.
 */
#include "platform/net/Certificate.h"

#include <algorithm>
#include <openssl/asn1.h>
#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/objects.h>
#include <openssl/pem.h>
#include <openssl/x509.h>

#include <array>
#include <chrono>
#include <climits>
#include <ctime>
#include <optional>
#include <utility>

#include "platform/core/Text.h"

namespace platform::net {

namespace {

// The free function is a template argument, so the deleter carries no state of its own.
template <auto Free>
struct Deleter {
    template <class T>
    void operator()(T* object) const noexcept {
        Free(object);
    }
};
using X509Ptr = std::unique_ptr<X509, Deleter<X509_free>>;
using BioPtr = std::unique_ptr<BIO, Deleter<BIO_free>>;

// OPENSSL_free is a macro and has no address, so it needs a real function around it to serve as a
// template argument.
void FreeOpenSslMemory(void* memory) noexcept { OPENSSL_free(memory); }
using OpenSslText = std::unique_ptr<char, Deleter<FreeOpenSslMemory>>;
using OpenSslBytes = std::unique_ptr<unsigned char, Deleter<FreeOpenSslMemory>>;

// Bad input is an expected outcome here, so its errors must not linger on the thread's
// queue where the transport would later mistake them for its own.
class ErrorScope {
public:
    // Marks nest, so FromPem can hold one scope while FromDer opens another. Each destructor
    // removes the errors raised since its own mark and leaves older ones in the queue.
    ErrorScope() { ERR_set_mark(); }
    ~ErrorScope() { ERR_pop_to_mark(); }
    // A copy would pop the queue a second time without having set a mark.
    ErrorScope(const ErrorScope&) = delete;
    ErrorScope& operator=(const ErrorScope&) = delete;
};

std::string ObjectIdText(const ASN1_OBJECT* object) {
    // With no buffer the call only measures; the last argument asks for the dotted number even
    // where OpenSSL knows a name.
    const int length = OBJ_obj2txt(nullptr, 0, object, 1);
    if (length <= 0) return {};
    // One byte more for the terminator OpenSSL writes: "1.2.840" has length 7, is written into 8
    // bytes and is cut back to 7 below.
    std::string text(static_cast<std::size_t>(length) + 1, '\0');
    OBJ_obj2txt(text.data(), length + 1, object, 1);
    text.resize(static_cast<std::size_t>(length));
    return text;
}

std::string SignatureAlgorithmOf(const X509* certificate) {
    // The array size must match the rows. A spare row would be zero-filled, and since 0 is
    // NID_undef, an unknown algorithm would match it and get an empty name.
    static constexpr std::array<std::pair<int, std::string_view>, 16> names{{
        {NID_md5WithRSAEncryption, "md5RSA"},
        {NID_sha1WithRSAEncryption, "sha1RSA"},
        {NID_sha224WithRSAEncryption, "sha224RSA"},
        {NID_sha256WithRSAEncryption, "sha256RSA"},
        {NID_sha384WithRSAEncryption, "sha384RSA"},
        {NID_sha512WithRSAEncryption, "sha512RSA"},
        {NID_rsassaPss, "RSASSA-PSS"},
        {NID_ecdsa_with_SHA1, "sha1ECDSA"},
        {NID_ecdsa_with_SHA224, "sha224ECDSA"},
        {NID_ecdsa_with_SHA256, "sha256ECDSA"},
        {NID_ecdsa_with_SHA384, "sha384ECDSA"},
        {NID_ecdsa_with_SHA512, "sha512ECDSA"},
        {NID_dsaWithSHA1, "sha1DSA"},
        {NID_dsa_with_SHA256, "sha256DSA"},
        {NID_ED25519, "Ed25519"},
        {NID_ED448, "Ed448"},
    }};
    const X509_ALGOR* algorithm = nullptr;
    // The signature bits are not wanted, hence the null. The algorithm returned still belongs to
    // the certificate and must not be freed.
    X509_get0_signature(nullptr, &algorithm, certificate);
    const ASN1_OBJECT* object = nullptr;
    X509_ALGOR_get0(&object, nullptr, nullptr, algorithm);
    const int nid = OBJ_obj2nid(object);
    // An identifier OpenSSL does not know comes back as NID_undef, matches no row and ends as
    // dotted text.
    for (const auto& [id, name] : names)
        if (id == nid) return std::string(name);
    return ObjectIdText(object);
}

// The short names RFC 4514 lists, and the e-mail attribute as the platform shows it.
std::string_view AttributeName(int nid) {
    static constexpr std::array<std::pair<int, std::string_view>, 11> names{{
        {NID_commonName, "CN"},
        {NID_serialNumber, "SERIALNUMBER"},
        {NID_countryName, "C"},
        {NID_localityName, "L"},
        {NID_stateOrProvinceName, "ST"},
        {NID_streetAddress, "STREET"},
        {NID_organizationName, "O"},
        {NID_organizationalUnitName, "OU"},
        {NID_userId, "UID"},
        {NID_domainComponent, "DC"},
        {NID_pkcs9_emailAddress, "E"},
    }};
    for (const auto& [id, name] : names)
        if (id == nid) return name;
    // The empty result makes ReadName write the dotted identifier and the encoded value instead.
    return {};
}

// A directory string as UTF-8; nothing for a value of another type or a broken encoding.
std::optional<std::string> StringValue(const ASN1_STRING* value) {
    const auto* data = reinterpret_cast<const char*>(ASN1_STRING_get0_data(value));
    // The length comes from the string object and not from a terminator, because a value may
    // contain zero bytes.
    const auto length = static_cast<std::size_t>(ASN1_STRING_length(value));
    switch (ASN1_STRING_type(value)) {
        case V_ASN1_UTF8STRING:
        case V_ASN1_NUMERICSTRING:
        case V_ASN1_PRINTABLESTRING:
        case V_ASN1_IA5STRING:
        case V_ASN1_VISIBLESTRING:
            // Taken as UTF-8, which mislabelled certificates often hold.
            return core::SanitizeUtf8(std::string_view(data, length));
        case V_ASN1_T61STRING:  // OpenSSL reads it as Latin-1, as it is used in practice
        case V_ASN1_BMPSTRING:
        case V_ASN1_UNIVERSALSTRING: {
            unsigned char* converted = nullptr;
            const int size = ASN1_STRING_to_UTF8(&converted, value);
            // Takes ownership before the size is checked, so the buffer is freed on both paths;
            // after a failure the pointer is still null and there is nothing to free.
            const OpenSslBytes owner(converted);
            if (size < 0) return std::nullopt;
            return std::string(reinterpret_cast<const char*>(converted), static_cast<std::size_t>(size));
        }
        default:
            return std::nullopt;
    }
}

// The value's own DER encoding, tag and length included, in lower-case hex.
std::string EncodedHex(const ASN1_STRING* value) {
    unsigned char* der = nullptr;
    // A null output pointer makes OpenSSL allocate the buffer. On failure the length is not
    // positive, the loop does not run and the text stays empty.
    const int length = i2d_ASN1_PRINTABLE(value, &der);
    const OpenSslBytes owner(der);
    static constexpr char digits[] = "0123456789abcdef";
    std::string out;
    for (int i = 0; i < length; ++i) {
        // High half first: the byte 0x4E becomes "4e".
        out.push_back(digits[der[i] >> 4]);
        out.push_back(digits[der[i] & 0x0F]);
    }
    return out;
}

std::string EscapeDnValue(std::string_view value) {
    std::string out;
    for (std::size_t i = 0; i < value.size(); ++i) {
        const char ch = value[i];
        if (ch == '\0') {
            out += "\\00";
            continue;
        }
        const bool special = std::string_view("\"+,;<>\\").find(ch) != std::string_view::npos;
        const bool atBoundary = (i == 0 && (ch == ' ' || ch == '#')) || (i + 1 == value.size() && ch == ' ');
        if (special || atBoundary) out.push_back('\\');
        out.push_back(ch);
    }
    return out;
}

// Both forms come from one pass over the entries. The display form stays empty when no ranked
// attribute has a readable value, even if the distinguished form has text.
struct Names {
    std::string display;
    std::string distinguished;
};

Names ReadName(const X509_NAME* name) {
    struct Attribute {
        // Neighbouring entries with the same number belong to one relative name and are joined
        // with '+'.
        int set;
        std::string text;
    };
    std::vector<Attribute> attributes;
    std::string display;
    int displayRank = 0;  // how good `display` is: CN 4, OU 3, O 2, E 1
    const int count = X509_NAME_entry_count(name);
    for (int i = 0; i < count; ++i) {
        const X509_NAME_ENTRY* entry = X509_NAME_get_entry(name, i);
        const ASN1_OBJECT* type = X509_NAME_ENTRY_get_object(entry);
        const ASN1_STRING* value = X509_NAME_ENTRY_get_data(entry);
        const int nid = OBJ_obj2nid(type);
        const std::string_view shortName = AttributeName(nid);
        const auto text = StringValue(value);

        // A type without a short name is written as its identifier with the encoded value.
        std::string rendered = shortName.empty() ? ObjectIdText(type) : std::string(shortName);
        // A known type whose value cannot be read as text also takes the hex branch, so no
        // attribute is dropped from the name.
        if (!shortName.empty() && text)
            rendered.append("=").append(EscapeDnValue(*text));
        else
            rendered.append("=#").append(EncodedHex(value));
        attributes.push_back({X509_NAME_ENTRY_set(entry), std::move(rendered)});

        // With several of a kind the last, most specific, one wins.
        const int rank = nid == NID_commonName               ? 4
                         : nid == NID_organizationalUnitName ? 3
                         : nid == NID_organizationName       ? 2
                         : nid == NID_pkcs9_emailAddress     ? 1
                                                             : 0;
        // Equality lets a later attribute of the same rank replace an earlier one: CN=a, OU=b,
        // CN=c shows "a", keeps it past the OU, and ends as "c". An unreadable value cannot
        // displace a readable one.
        if (text && rank > 0 && rank >= displayRank) {
            display = *text;
            displayRank = rank;
        }
    }

    // Most specific relative name first; the values of one keep their encoded order.
    std::string distinguished;
    // Walks backwards one group at a time. Entries C=NZ (set 0), O=Maker and OU=Web (both set 1),
    // CN=host (set 2) give "CN=host,O=Maker+OU=Web,C=NZ".
    for (std::size_t end = attributes.size(); end > 0;) {
        std::size_t begin = end - 1;
        while (begin > 0 && attributes[begin - 1].set == attributes[end - 1].set) --begin;
        if (!distinguished.empty()) distinguished.push_back(',');
        for (std::size_t i = begin; i < end; ++i) {
            if (i != begin) distinguished.push_back('+');
            distinguished.append(attributes[i].text);
        }
        end = begin;
    }
    return {std::move(display), std::move(distinguished)};
}

std::optional<core::DateTime> ReadTime(const ASN1_TIME* time) {
    std::tm fields{};
    // The null test must come first, because ASN1_TIME_to_tm takes a null time to mean the current
    // time.
    if (!time || ASN1_TIME_to_tm(time, &fields) != 1) return std::nullopt;
    // A tm counts years from 1900 and months from 0, so 125 and 0 stand for January 2025.
    const std::chrono::year_month_day date{std::chrono::year{fields.tm_year + 1900},
                                           std::chrono::month{static_cast<unsigned>(fields.tm_mon + 1)},
                                           std::chrono::day{static_cast<unsigned>(fields.tm_mday)}};
    if (!date.ok()) return std::nullopt;
    // The fields are in UTC, so they are added to the day directly with no time zone conversion.
    return core::DateTime(std::chrono::sys_days(date)) + std::chrono::hours(fields.tm_hour) +
           std::chrono::minutes(fields.tm_min) + std::chrono::seconds(fields.tm_sec);
}

// OpenSSL keeps the magnitude and a sign; a negative serial goes back to the two's
// complement it was encoded as.
std::vector<std::uint8_t> SerialBytes(const ASN1_INTEGER* serial) {
    const unsigned char* data = ASN1_STRING_get0_data(serial);
    const auto length = static_cast<std::size_t>(std::max(0, ASN1_STRING_length(serial)));
    const bool negative = ASN1_STRING_type(serial) == V_ASN1_NEG_INTEGER;
    std::vector<std::uint8_t> bytes;
    bytes.reserve(length + 2);
    if (negative) bytes.push_back(0);  // room for the sign of the two's complement
    bytes.insert(bytes.end(), data, data + length);
    // An empty magnitude still yields one zero byte, so the serial number is never empty.
    if (length == 0) bytes.push_back(0);
    if (!negative) return bytes;
    // Inverts every byte and adds one from the last byte upwards; the carry goes on only while a
    // byte wraps to zero. Magnitude 80 is padded to 00 80, becomes FF 80, and the redundant
    // leading FF is then removed, leaving 80.
    bool carry = true;
    for (auto byte = bytes.rbegin(); byte != bytes.rend(); ++byte) {
        *byte = static_cast<std::uint8_t>(~*byte + (carry ? 1 : 0));
        carry = carry && *byte == 0;
    }
    while (bytes.size() > 1 && bytes[0] == 0xFF && (bytes[1] & 0x80)) bytes.erase(bytes.begin());
    return bytes;
}

}  // namespace

std::shared_ptr<Certificate> Certificate::FromDer(std::span<const std::uint8_t> der) {
    // d2i_X509 takes its length as a long, so a larger size would not survive the cast.
    if (der.empty() || der.size() > static_cast<std::size_t>(LONG_MAX)) return nullptr;
    const ErrorScope errors;
    const unsigned char* cursor = der.data();
    const X509Ptr certificate(d2i_X509(nullptr, &cursor, static_cast<long>(der.size())));
    // The parser moves the cursor past what it read; bytes left over after the certificate make
    // the whole input invalid.
    if (!certificate || cursor != der.data() + der.size()) return nullptr;

    const auto from = ReadTime(X509_get0_notBefore(certificate.get()));
    const auto to = ReadTime(X509_get0_notAfter(certificate.get()));
    if (!from || !to) return nullptr;

    // The constructor is private, which std::make_shared could not reach.
    auto result = std::shared_ptr<Certificate>(new Certificate());
    auto subject = ReadName(X509_get_subject_name(certificate.get()));
    auto issuer = ReadName(X509_get_issuer_name(certificate.get()));
    result->subject_ = std::move(subject.display);
    result->subjectDn_ = std::move(subject.distinguished);
    result->issuer_ = std::move(issuer.display);
    result->issuerDn_ = std::move(issuer.distinguished);
    result->validFrom_ = *from;
    result->validTo_ = *to;
    result->signatureAlgorithm_ = SignatureAlgorithmOf(certificate.get());
    result->serialNumber_ = SerialBytes(X509_get0_serialNumber(certificate.get()));
    return result;
}

std::shared_ptr<Certificate> Certificate::FromPem(std::string_view pem) {
    // The memory BIO takes its length as an int.
    if (pem.size() > static_cast<std::size_t>(INT_MAX)) return nullptr;
    const ErrorScope errors;
    // The BIO reads the caller's text in place, so `pem` has to stay valid until the block has
    // been read.
    const BioPtr bio(BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size())));
    if (!bio) return nullptr;
    char* name = nullptr;
    unsigned char* der = nullptr;
    long length = 0;
    // No password source: an encrypted block fails instead of prompting on the terminal.
    pem_password_cb* noPassword = [](char*, int, int, void*) { return -1; };
    const int read = PEM_bytes_read_bio(&der, &length, &name, PEM_STRING_X509, bio.get(), noPassword, nullptr);
    // Both buffers get owners before the result is checked, so every return frees them, and the
    // DER bytes last until FromDer is done.
    const OpenSslText nameOwner(name);
    const OpenSslBytes derOwner(der);
    if (read != 1 || !der || length < 0) return nullptr;
    // The block's bytes go through FromDer so that both forms are held to the same rules.
    return FromDer(std::span(der, static_cast<std::size_t>(length)));
}

}  // namespace platform::net
