// SPDX-License-Identifier: MIT
#include "support/HostsFile.h"

#include "net/WsAddress.h"

#include <QFile>

namespace {

// Answers lookups by name or address from /etc/hosts, which is read afresh on each call.
// ReadHostsFile turns the lines into addresses with their names, and the three lookups scan that
// list from the top. A file that cannot be opened gives an empty list, so nothing is found.
struct HostsLine {
    QByteArray address;
    QList<QByteArray> names;
};

QList<HostsLine> ReadHostsFile() {
    QList<HostsLine> lines;
    QFile file(QStringLiteral("/etc/hosts"));
    if (!file.open(QIODevice::ReadOnly))
        return lines;
    for (QByteArray line : file.readAll().split('\n')) {
        if (line.contains('#'))
            line.truncate(line.indexOf('#'));
        // Tabs and runs of blanks become one space. A blank or comment-only line still splits into
        // one empty field, hence the second test below.
        QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.isEmpty() || fields.first().isEmpty())
            continue;
        const QByteArray address = fields.takeFirst();
        lines.append({address, fields});
    }
    return lines;
}

} // namespace

QList<QByteArray> HostsFileNames(const QByteArray& address) {
    QList<QByteArray> names;
    for (const HostsLine& line : ReadHostsFile()) {
        // Compared byte by byte, so another spelling of the same address does not match; several
        // lines with this address add up.
        if (line.address == address)
            names.append(line.names);
    }
    return names;
}

bool HostsFileHasName(const QByteArray& name) {
    for (const HostsLine& line : ReadHostsFile()) {
        for (const QByteArray& host : line.names) {
            if (host.compare(name, Qt::CaseInsensitive) == 0)
                return true;
        }
    }
    return false;
}

bool HostsFileHasAddress(const QByteArray& address) {
    WsAddress wanted;
    if (!ParseAddressLiteral(address.constData(), &wanted))
        return false;
    for (const HostsLine& line : ReadHostsFile()) {
        WsAddress addr;
        // Both sides are parsed and written out again, so different spellings of one address
        // compare equal. Lines whose address does not parse are passed over.
        if (ParseAddressLiteral(line.address.constData(), &addr) &&
            AddressText(addr) == AddressText(wanted))
            return true;
    }
    return false;
}
