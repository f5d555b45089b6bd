/*
 * Builds X.509 certificates in memory from a set of fields and returns each as DER and PEM,
 * together with its private key. MakeCertificate fills in the X509 object step by step and signs
 * last, because the signature covers what was set before it. Certificates, names and BIOs sit in
 * owning pointers, so a step that throws through Check still frees them. Keys are different: KeyOf
 * keeps them and lends out raw pointers.
 */
#include "tests/support/TestCertificate.h"

#include <openssl/bio.h>
#include <openssl/bn.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <stdexcept>

namespace brivel::testing {

namespace {

// The free function is a template argument, so the deleter carries no state.
template <class T, void (*Free)(T*)>
struct Deleter {
    void operator()(T* p) const noexcept { Free(p); }
};
using KeyPtr = std::unique_ptr<EVP_PKEY, Deleter<EVP_PKEY, EVP_PKEY_free>>;
using X509Ptr = std::unique_ptr<X509, Deleter<X509, X509_free>>;
using NamePtr = std::unique_ptr<X509_NAME, Deleter<X509_NAME, X509_NAME_free>>;
using BioPtr = std::unique_ptr<BIO, Deleter<BIO, BIO_free_all>>;
using BignumPtr = std::unique_ptr<BIGNUM, Deleter<BIGNUM, BN_free>>;
using ExtensionPtr = std::unique_ptr<X509_EXTENSION, Deleter<X509_EXTENSION, X509_EXTENSION_free>>;

void Check(bool ok, const char* step) {
    if (!ok) throw std::runtime_error(std::string("OpenSSL failed: ") + step);
}

// Key generation is the slow part; one key of each kind serves every certificate.
EVP_PKEY* KeyOf(KeyKind kind) {
    static std::mutex mutex;
    static std::map<KeyKind, KeyPtr> keys;
    // The lock also covers generation, so two threads cannot make the same kind twice. The map
    // stays the owner; callers must not free the key.
    std::lock_guard lock(mutex);
    auto& key = keys[kind];
    // A failed generation leaves a null entry behind, so the next call tries again.
    if (!key) {
        switch (kind) {
            case KeyKind::Rsa: key.reset(EVP_RSA_gen(2048)); break;
            case KeyKind::Ec: key.reset(EVP_EC_gen("P-256")); break;
            case KeyKind::Ed25519: key.reset(EVP_PKEY_Q_keygen(nullptr, nullptr, "ED25519")); break;
        }
        Check(key != nullptr, "key generation");
    }
    return key.get();
}

void AddEntries(X509_NAME* name, const std::vector<NameEntry>& entries) {
    // -1 and 0 append each entry as a separate name component, so the list's order is the name's
    // order.
    for (const NameEntry& entry : entries)
        Check(X509_NAME_add_entry_by_txt(name, entry.field.c_str(), entry.type,
                                         reinterpret_cast<const unsigned char*>(entry.bytes.data()),
                                         static_cast<int>(entry.bytes.size()), -1, 0) == 1,
              "name entry");
}

std::string Drain(BIO* bio) {
    char* data = nullptr;
    // The pointer leads into the BIO's own buffer, so the bytes are copied while the BIO lives.
    const long size = BIO_get_mem_data(bio, &data);
    return std::string(data, static_cast<std::size_t>(size));
}

}  // namespace

TestCertificate MakeCertificate(const CertificateFields& fields) {
    EVP_PKEY* key = KeyOf(fields.key);
    X509Ptr x509(X509_new());
    Check(x509 != nullptr, "X509_new");
    X509* x = x509.get();
    // Versions count from zero: 2 means version 3, the one that allows extensions.
    Check(X509_set_version(x, 2) == 1, "version");

    // The bytes are read as a big-endian number: {0x01, 0x00} gives 256.
    BignumPtr serial(BN_bin2bn(fields.serial.data(), static_cast<int>(fields.serial.size()), nullptr));
    Check(serial && BN_to_ASN1_INTEGER(serial.get(), X509_get_serialNumber(x)), "serial");
    Check(ASN1_TIME_set(X509_getm_notBefore(x), fields.notBefore) != nullptr, "not before");
    Check(ASN1_TIME_set(X509_getm_notAfter(x), fields.notAfter) != nullptr, "not after");
    Check(X509_set_pubkey(x, key) == 1, "public key");

    AddEntries(X509_get_subject_name(x), fields.subject);
    // The subject must be complete by now, since a self-signed certificate copies it as its
    // issuer.
    if (fields.issuer.empty()) {
        Check(X509_set_issuer_name(x, X509_get_subject_name(x)) == 1, "issuer");
    } else {
        NamePtr issuer(X509_NAME_new());
        AddEntries(issuer.get(), fields.issuer);
        Check(X509_set_issuer_name(x, issuer.get()) == 1, "issuer");
    }
    if (!fields.subjectAltName.empty()) {
        X509V3_CTX context;
        X509V3_set_ctx_nodb(&context);
        X509V3_set_ctx(&context, x, x, nullptr, nullptr, 0);
        ExtensionPtr extension(
            X509V3_EXT_conf_nid(nullptr, &context, NID_subject_alt_name, fields.subjectAltName.c_str()));
        Check(extension && X509_add_ext(x, extension.get(), -1) == 1, "subject alternative name");
    }
    // Ed25519 takes no separate digest and OpenSSL wants null for it, so null is an error only for
    // the other kinds.
    const EVP_MD* digest = fields.key == KeyKind::Ed25519 ? nullptr : EVP_get_digestbyname(fields.digest.c_str());
    Check(fields.key == KeyKind::Ed25519 || digest != nullptr, "digest");
    Check(X509_sign(x, key, digest) > 0, "sign");

    TestCertificate result;
    unsigned char* der = nullptr;
    // Given a null pointer, i2d_X509 allocates the buffer itself, which is why OPENSSL_free
    // releases it after the copy.
    const int length = i2d_X509(x, &der);
    Check(length > 0, "DER");
    result.der.assign(der, der + length);
    OPENSSL_free(der);

    BioPtr certificatePem(BIO_new(BIO_s_mem()));
    Check(PEM_write_bio_X509(certificatePem.get(), x) == 1, "certificate PEM");
    result.certificatePem = Drain(certificatePem.get());
    BioPtr keyPem(BIO_new(BIO_s_mem()));
    // No cipher is passed, so the key is written unencrypted and loads without a password.
    Check(PEM_write_bio_PrivateKey(keyPem.get(), key, nullptr, nullptr, 0, nullptr, nullptr) == 1, "key PEM");
    result.keyPem = Drain(keyPem.get());
    return result;
}

CertificateFiles WriteCertificate(const TestCertificate& certificate, const std::filesystem::path& folder) {
    CertificateFiles files{folder / "cert.pem", folder / "key.pem"};
    // Each temporary stream closes at the end of its statement, before the paths are returned.
    std::ofstream(files.certificate, std::ios::binary) << certificate.certificatePem;
    std::ofstream(files.key, std::ios::binary) << certificate.keyPem;
    return files;
}

}  // namespace brivel::testing
