// SPDX-License-Identifier: MIT
#include "rdap/RdapTrust.h"

#include <QFile>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QStringList>

// Extends the process-wide default TLS configuration with a PEM file's certificates. The file is
// read and parsed before anything is changed, so a failure leaves the configuration as it was. A
// new default does not reach configurations already copied from the old one, so call this before
// setting up the connections that need it.
bool TrustCertificatesFrom(const QString& strFile, QString* pstrError) {
    static QStringList s_astrTrusted;
    if (s_astrTrusted.contains(strFile))
        return true;
    QFile file(strFile);
    if (!file.open(QIODevice::ReadOnly)) {
        *pstrError = strFile + QStringLiteral(": ") + file.errorString();
        return false;
    }
    const QList<QSslCertificate> certificates =
        QSslCertificate::fromData(file.readAll(), QSsl::Pem);
    if (certificates.isEmpty()) {
        *pstrError = strFile + QStringLiteral(": no PEM certificate");
        return false;
    }
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    // Certificates set by hand end Qt's loading of the system's on demand, so those are
    // listed too.
    if (s_astrTrusted.isEmpty())
        tls.setCaCertificates(QSslConfiguration::systemCaCertificates());
    tls.addCaCertificates(certificates);
    QSslConfiguration::setDefaultConfiguration(tls);
    // Recorded only after success, so a file that failed is tried again on the next call.
    s_astrTrusted.append(strFile);
    return true;
}
