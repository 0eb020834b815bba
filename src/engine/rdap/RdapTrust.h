// SPDX-License-Identifier: MIT
#pragma once
// The certificates RDAP's HTTPS exchanges trust: the system's, which Qt's default TLS
// configuration loads, and those of a PEM file the user names for a private CA (the profile's
// [RDAP] TrustedCertificates). Never fewer than the system's, and verification always on.

#include <QString>

// Adds the CA certificates of a PEM file to the trust store of Qt's default TLS configuration,
// beside the system's; once per file. False with the reason when the file holds none.
bool TrustCertificatesFrom(const QString& strFile, QString* pstrError);
