/*
 * Sorts Qt's TLS errors and verifies a certificate chain with OpenSSL against a given list of
 * authorities. The two public functions share no state: one only reads error codes, the other
 * builds a store from the given authorities alone and checks the chain afresh. Certificates cross
 * from Qt to OpenSSL as DER. Any step that cannot be set up counts as a refusal.
 */
#include "net/extra_trust.h"

#include <openssl/x509.h>
#include <openssl/x509_vfy.h>
#include <openssl/x509v3.h>
#include <QHostAddress>
#include <memory>

namespace zorva {
namespace {

struct X509Free {
    void operator()(X509* certificate) const { X509_free(certificate); }
};
struct StoreFree {
    void operator()(X509_STORE* store) const { X509_STORE_free(store); }
};
struct StoreContextFree {
    void operator()(X509_STORE_CTX* context) const { X509_STORE_CTX_free(context); }
};
// Frees the stack together with the certificates in it, so a pushed certificate must have no other
// owner.
struct StackFree {
    void operator()(STACK_OF(X509) * stack) const { sk_X509_pop_free(stack, X509_free); }
};

std::unique_ptr<X509, X509Free> to_x509(const QSslCertificate& certificate) {
    const QByteArray der = certificate.toDer();
    // d2i_X509 advances the pointer it is given, hence a separate variable; bytes that do not
    // parse give null, which the callers test.
    auto data = reinterpret_cast<const unsigned char*>(der.constData());
    return std::unique_ptr<X509, X509Free>(d2i_X509(nullptr, &data, der.size()));
}

bool set_expected_host(X509_VERIFY_PARAM* parameters, const QString& host) {
    const QByteArray name = host.toLatin1();
    if (!QHostAddress(host).isNull()) {
        return X509_VERIFY_PARAM_set1_ip_asc(parameters, name.constData()) == 1;
    }
    // An empty name is refused here because OpenSSL takes one as "check no name" and would accept
    // a certificate issued for any host.
    return !name.isEmpty() && X509_VERIFY_PARAM_set1_host(parameters, name.constData(),
                                                          static_cast<size_t>(name.size())) == 1;
}

}  // namespace

bool only_unknown_authority(const QList<QSslError>& errors) {
    // Without this test an empty list would fall through the loop and return true.
    if (errors.isEmpty()) {
        return false;
    }
    for (const QSslError& error : errors) {
        switch (error.error()) {
            case QSslError::UnableToGetIssuerCertificate:
            case QSslError::UnableToGetLocalIssuerCertificate:
            case QSslError::UnableToVerifyFirstCertificate:
            case QSslError::SelfSignedCertificate:
            case QSslError::SelfSignedCertificateInChain:
                break;
            default:
                return false;
        }
    }
    return true;
}

bool chain_trusted_by(const QList<QSslCertificate>& chain,
                      const QList<QSslCertificate>& authorities, const QString& host) {
    if (chain.isEmpty() || authorities.isEmpty()) {
        return false;
    }
    const std::unique_ptr<X509_STORE, StoreFree> store(X509_STORE_new());
    const std::unique_ptr<X509_STORE_CTX, StoreContextFree> context(X509_STORE_CTX_new());
    const std::unique_ptr<STACK_OF(X509), StackFree> intermediates(sk_X509_new_null());
    const auto peer = to_x509(chain.first());
    if (!store || !context || !intermediates || !peer) {
        return false;
    }
    for (const QSslCertificate& authority : authorities) {
        const auto x509 = to_x509(authority);
        // The store takes its own reference, so x509 may be freed at the end of each round.
        if (!x509 || X509_STORE_add_cert(store.get(), x509.get()) != 1) {
            return false;
        }
    }
    // Index 0 is the peer itself. The rest only help to build the path and stay out of the store,
    // since whatever is in the store is trusted.
    for (qsizetype i = 1; i < chain.size(); ++i) {
        auto x509 = to_x509(chain[i]);
        if (!x509 || sk_X509_push(intermediates.get(), x509.get()) == 0) {
            return false;
        }
        x509.release();  // the stack owns it now
    }
    // Init comes first: the purpose and the host are written into the parameters it sets up.
    if (X509_STORE_CTX_init(context.get(), store.get(), peer.get(), intermediates.get()) != 1 ||
        X509_STORE_CTX_set_purpose(context.get(), X509_PURPOSE_SSL_SERVER) != 1 ||
        !set_expected_host(X509_STORE_CTX_get0_param(context.get()), host)) {
        return false;
    }
    // Failure can be 0 or negative, so only 1 is success.
    return X509_verify_cert(context.get()) == 1;
}

}  // namespace zorva
