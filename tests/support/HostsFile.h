// SPDX-License-Identifier: MIT
#pragma once
// The machine's /etc/hosts, for tests that must ask no name server: which names and addresses
// it holds.

#include <QByteArray>
#include <QList>

// The names the file gives an address written as here, in its order (the first is the one a
// reverse lookup returns).
QList<QByteArray> HostsFileNames(const QByteArray& address);
// Whether the file names the host (without regard to case).
bool HostsFileHasName(const QByteArray& name);
// Whether the file holds the address, in any of its written forms.
bool HostsFileHasAddress(const QByteArray& address);
