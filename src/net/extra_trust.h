#pragma once

#include <QList>
#include <QSslCertificate>
#include <QSslError>
#include <QString>

namespace zorva {

// True when every error only says that the peer's chain ends at an authority
// the system store does not hold: nothing about names, dates or signatures.
bool only_unknown_authority(const QList<QSslError>& errors);

// True when `chain` (the peer's certificate first) leads to one of
// `authorities`, and the peer's certificate is valid now, for a TLS server,
// under the name `host`.
bool chain_trusted_by(const QList<QSslCertificate>& chain,
                      const QList<QSslCertificate>& authorities, const QString& host);

}  // namespace zorva
