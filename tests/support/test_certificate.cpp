#include "test_certificate.h"

#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>
#include <stdlib.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <system_error>

namespace testworld {
namespace {

namespace fs = std::filesystem;

struct KeyFree {
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct CertFree {
    void operator()(X509* cert) const { X509_free(cert); }
};
using KeyPtr = std::unique_ptr<EVP_PKEY, KeyFree>;
using CertPtr = std::unique_ptr<X509, CertFree>;

[[noreturn]] void fail(const std::string& what) {
    std::string message = "test certificate: " + what;
    while (const unsigned long code = ERR_get_error()) {
        char text[256];
        ERR_error_string_n(code, text, sizeof text);
        message += std::string("; ") + text;
    }
    throw std::runtime_error(message);
}

void check(bool ok, const std::string& what) {
    if (!ok)
        fail(what);
}

std::uint64_t random_number() {
    std::uint64_t value = 0;
    check(RAND_bytes(reinterpret_cast<unsigned char*>(&value), sizeof value) == 1, "RAND_bytes");
    return value;
}

KeyPtr make_key() {
    // P-256 keys take microseconds to make, where RSA would slow down every test executable.
    KeyPtr key(EVP_EC_gen("P-256"));
    check(key != nullptr, "key generation");
    return key;
}

void add_extension(X509* cert, X509* issuer, int nid, const char* value) {
    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    X509V3_set_ctx(&context, issuer, cert, nullptr, nullptr, 0);
    X509_EXTENSION* extension = X509V3_EXT_nconf_nid(nullptr, &context, nid, value);
    const bool added = extension != nullptr && X509_add_ext(cert, extension, -1) == 1;
    X509_EXTENSION_free(extension);
    check(added, std::string("extension ") + value);
}

// A null issuer makes the certificate self-signed.
CertPtr make_cert(const std::string& common_name, EVP_PKEY* key, X509* issuer,
                  EVP_PKEY* issuer_key) {
    CertPtr cert(X509_new());
    check(cert != nullptr, "X509_new");
    X509* raw = cert.get();
    if (issuer == nullptr) {
        issuer = raw;
        issuer_key = key;
    }

    // Version 3 is required for the extensions; random serials keep every run distinct.
    check(X509_set_version(raw, 2) == 1, "version");
    check(ASN1_INTEGER_set_uint64(X509_get_serialNumber(raw), random_number() >> 1) == 1, "serial");
    // Backdated an hour so that clock skew between OpenSSL and the client never matters.
    check(X509_gmtime_adj(X509_getm_notBefore(raw), -60 * 60) != nullptr, "notBefore");
    check(X509_gmtime_adj(X509_getm_notAfter(raw), 7 * 24 * 60 * 60) != nullptr, "notAfter");

    X509_NAME* subject = X509_get_subject_name(raw);
    check(X509_NAME_add_entry_by_txt(subject, "O", MBSTRING_ASC,
                                     reinterpret_cast<const unsigned char*>("testworld"), -1, -1,
                                     0) == 1 &&
              X509_NAME_add_entry_by_txt(
                  subject, "CN", MBSTRING_ASC,
                  reinterpret_cast<const unsigned char*>(common_name.c_str()), -1, -1, 0) == 1,
          "subject");
    check(X509_set_issuer_name(raw, X509_get_subject_name(issuer)) == 1, "issuer");
    check(X509_set_pubkey(raw, key) == 1, "public key");

    if (issuer == raw) {
        add_extension(raw, issuer, NID_basic_constraints, "critical,CA:TRUE,pathlen:0");
        add_extension(raw, issuer, NID_key_usage, "critical,keyCertSign,cRLSign");
    } else {
        add_extension(raw, issuer, NID_basic_constraints, "critical,CA:FALSE");
        add_extension(raw, issuer, NID_key_usage, "critical,digitalSignature");
        add_extension(raw, issuer, NID_ext_key_usage, "serverAuth");
        add_extension(raw, issuer, NID_subject_alt_name, "DNS:localhost,IP:127.0.0.1");
    }
    // The key identifier must exist before a self-signed certificate can refer to it.
    add_extension(raw, issuer, NID_subject_key_identifier, "hash");
    add_extension(raw, issuer, NID_authority_key_identifier, "keyid:always");

    check(X509_sign(raw, issuer_key, EVP_sha256()) > 0, "signing");
    return cert;
}

template <typename WritePem>
void write_file(const std::string& path, WritePem write_pem) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    check(file != nullptr, "cannot create " + path);
    const bool written = write_pem(file) == 1;
    const bool closed = std::fclose(file) == 0;
    check(written && closed, "cannot write " + path);
}

void write_files(const TestCertificate& files) {
    // Random names keep two authorities apart even in messages that show only the subject.
    const std::string tag = std::to_string(random_number() % 1000000);
    const KeyPtr ca_key = make_key();
    const CertPtr ca = make_cert("testworld CA " + tag, ca_key.get(), nullptr, nullptr);
    const KeyPtr key = make_key();
    const CertPtr cert = make_cert("localhost", key.get(), ca.get(), ca_key.get());

    write_file(files.ca_path, [&](std::FILE* file) { return PEM_write_X509(file, ca.get()); });
    write_file(files.cert_path, [&](std::FILE* file) { return PEM_write_X509(file, cert.get()); });
    write_file(files.key_path, [&](std::FILE* file) {
        return PEM_write_PrivateKey(file, key.get(), nullptr, nullptr, 0, nullptr, nullptr);
    });
}

struct OwnedCertificate {
    TestCertificate files = create_test_certificate();
    OwnedCertificate() = default;
    OwnedCertificate(const OwnedCertificate&) = delete;
    OwnedCertificate& operator=(const OwnedCertificate&) = delete;
    ~OwnedCertificate() { remove_test_certificate(files); }
};

}  // namespace

TestCertificate create_test_certificate() {
    std::string dir = (fs::temp_directory_path() / "testworld-tls-XXXXXX").string();
    if (mkdtemp(dir.data()) == nullptr) {
        throw std::system_error(errno, std::generic_category(), "test certificate: mkdtemp");
    }

    TestCertificate files;
    files.dir = dir;
    files.cert_path = (fs::path(dir) / "server.pem").string();
    files.key_path = (fs::path(dir) / "server.key").string();
    files.ca_path = (fs::path(dir) / "ca.pem").string();
    try {
        write_files(files);
    } catch (...) {
        remove_test_certificate(files);
        throw;
    }
    return files;
}

void remove_test_certificate(const TestCertificate& certificate) {
    if (certificate.dir.empty())
        return;
    std::error_code ignored;
    fs::remove_all(certificate.dir, ignored);
}

const TestCertificate& shared_test_certificate() {
    static const OwnedCertificate owned;
    return owned.files;
}

const TestCertificate& untrusted_test_certificate() {
    static const OwnedCertificate owned;
    return owned.files;
}

}  // namespace testworld
