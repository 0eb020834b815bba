// SPDX-License-Identifier: MIT
// IP networks (range, CIDR, name, type, country, parent) and AS number blocks (range, name,
// type, country).

#include "rdap/RdapRenderer.h"

#include <QHostAddress>

namespace {

using Bits = unsigned __int128;

// Turns address ranges and AS number blocks of an RDAP object into labelled lines through Add.
// CIDR lines come from the answer's own cidr0_cidrs list, or are worked out by CidrsOf from the
// first and last address when that list is missing or empty. For this, addresses of both families
// become one 128-bit integer with the first byte highest, so that comparing and masking work alike
// for both, and AddressOf turns the results back.
Bits BitsOf(const QHostAddress& address) {
    if (address.protocol() == QAbstractSocket::IPv4Protocol)
        return address.toIPv4Address();
    const Q_IPV6ADDR bytes = address.toIPv6Address();
    Bits value = 0;
    for (const quint8 by : bytes.c)
        value = (value << 8) | by;
    return value;
}

QHostAddress AddressOf(Bits value, bool bIpv4) {
    if (bIpv4)
        return QHostAddress(static_cast<quint32>(value));
    Q_IPV6ADDR bytes{};
    // The lowest byte belongs in the last place, so the array is filled from its end.
    for (int i = 15; i >= 0; --i) {
        bytes.c[i] = static_cast<quint8>(value & 0xFF);
        value >>= 8;
    }
    return QHostAddress(bytes);
}

// The fewest prefixes that cover the range start..end exactly.
QStringList CidrsOf(const QHostAddress& start, const QHostAddress& end) {
    QStringList astr;
    // Mixed families or text that is no address give an empty list, and so no CIDR line. A start
    // above the end does the same, as the loop below then never runs.
    if (start.protocol() != end.protocol() ||
        start.protocol() == QAbstractSocket::UnknownNetworkLayerProtocol)
        return astr;
    const bool bIpv4 = start.protocol() == QAbstractSocket::IPv4Protocol;
    const int nBits = bIpv4 ? 32 : 128;
    const Bits nMax = bIpv4 ? Bits(0xFFFFFFFFu) : ~Bits(0);
    Bits nFirst = BitsOf(start);
    const Bits nLast = BitsOf(end);
    while (nFirst <= nLast) {
        // The largest block that starts at nFirst and ends by nLast.
        int nHost = nBits;
        Bits nMask = nMax;
        while ((nFirst & nMask) != 0 || (nFirst | nMask) > nLast) {
            --nHost;
            nMask >>= 1;
        }
        astr.append(AddressOf(nFirst, bIpv4).toString() + QLatin1Char('/') +
                    QString::number(nBits - nHost));
        // After a block that ends at the highest IPv6 address, the step below would wrap to 0 and
        // the loop would start over without end.
        if ((nFirst | nMask) == nMax)
            break;
        nFirst = (nFirst | nMask) + 1;
    }
    return astr;
}

} // namespace

void CRdapRenderer::AddNetwork(const QJsonObject& object) {
    const QString strStart = object.value(QLatin1String("startAddress")).toString();
    const QString strEnd = object.value(QLatin1String("endAddress")).toString();
    // One address is enough for the line; the missing side is then left blank.
    if (!strStart.isEmpty() || !strEnd.isEmpty())
        Add(QStringLiteral("Range"), strStart + QStringLiteral(" - ") + strEnd);
    const QJsonArray cidrs = object.value(QLatin1String("cidr0_cidrs")).toArray();
    if (!cidrs.isEmpty()) {
        for (const QJsonValue& item : cidrs) {
            const QJsonObject cidr = item.toObject();
            QString strPrefix = cidr.value(QLatin1String("v4prefix")).toString();
            // An entry holds its prefix under a key for its family, so the IPv6 key is read when
            // the IPv4 one is missing or empty.
            if (strPrefix.isEmpty())
                strPrefix = cidr.value(QLatin1String("v6prefix")).toString();
            Add(QStringLiteral("CIDR"),
                strPrefix + QLatin1Char('/') + StringOf(cidr.value(QLatin1String("length"))));
        }
    } else {
        const QHostAddress start(strStart);
        const QHostAddress end(strEnd);
        for (const QString& strCidr : CidrsOf(start, end))
            Add(QStringLiteral("CIDR"), strCidr);
    }
    Add(QStringLiteral("Name"), object.value(QLatin1String("name")).toString());
    Add(QStringLiteral("Type"), object.value(QLatin1String("type")).toString());
    Add(QStringLiteral("Country"), object.value(QLatin1String("country")).toString());
    Add(QStringLiteral("Parent"), object.value(QLatin1String("parentHandle")).toString());
}

void CRdapRenderer::AddAutnum(const QJsonObject& object) {
    const QString strStart = StringOf(object.value(QLatin1String("startAutnum")));
    const QString strEnd = StringOf(object.value(QLatin1String("endAutnum")));
    if (!strStart.isEmpty()) {
        QString strRange = QStringLiteral("AS") + strStart;
        // An end equal to the start is left out: 64496 to 64496 reads "AS64496", while 64496 to
        // 64511 reads "AS64496 - AS64511".
        if (!strEnd.isEmpty() && strEnd != strStart)
            strRange += QStringLiteral(" - AS") + strEnd;
        Add(QStringLiteral("Range"), strRange);
    }
    Add(QStringLiteral("Name"), object.value(QLatin1String("name")).toString());
    Add(QStringLiteral("Type"), object.value(QLatin1String("type")).toString());
    Add(QStringLiteral("Country"), object.value(QLatin1String("country")).toString());
}
