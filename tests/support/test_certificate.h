#pragma once

#include <string>

namespace testworld {

// PEM files for a throwaway certificate authority and a "localhost" server certificate
// (subjectAltName DNS:localhost, IP:127.0.0.1) signed by it.
struct TestCertificate {
    std::string dir;        // temporary directory holding the three files
    std::string cert_path;  // server certificate
    std::string key_path;   // server private key, unencrypted
    std::string ca_path;    // the authority a client must trust to accept the server
};

// Writes a brand-new authority and server certificate into a fresh temporary directory.
// Throws std::runtime_error when OpenSSL or the file system fails.
TestCertificate create_test_certificate();

// Deletes the directory made by create_test_certificate().
void remove_test_certificate(const TestCertificate& certificate);

// Made on first use and removed when the test executable exits, so every server in one
// executable shares a single key pair and a client can trust it through one CA file.
const TestCertificate& shared_test_certificate();

// Same lifetime, but issued by an unrelated authority: a client that trusts only this
// ca_path must refuse a server that presents shared_test_certificate().
const TestCertificate& untrusted_test_certificate();

}  // namespace testworld
