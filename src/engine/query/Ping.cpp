// SPDX-License-Identifier: MIT
// The Ping command: one ICMP echo to the host of the box the user is working in. It runs to its
// end inside the command, blocking the window for the resolution and up to the echo's time-out.

#include "platform/MessageBox.h"
#include "query/PingHost.h"
#include "query/QueryEngine.h"

#include <QCoreApplication>

namespace {
// The library is sound; the system does not let this program send echoes. Says how to allow it.
QByteArray NoIcmpRightsText() {
    const QString strProgram = QCoreApplication::instance() != nullptr
                                   ? QCoreApplication::applicationFilePath()
                                   : QStringLiteral("PROGRAM");
    return QStringLiteral(
               "Ping may not send ICMP echoes here: the system lets this user's group open no "
               "ICMP socket, and this program no raw one.\n\n"
               "To allow it, add the group to net.ipv4.ping_group_range (for every group: "
               "sysctl -w net.ipv4.ping_group_range=\"0 2147483647\"), or give the program "
               "CAP_NET_RAW (setcap cap_net_raw+ep %1).")
        .arg(strProgram)
        .toUtf8();
}
} // namespace

void CQueryEngine::OnPing() {
    if (IsBusy(QueryTypeOf(EQueryKind::Ping)))
        return;
    QByteArray host;
    if (!PrepareHostQuery(&host))
        return;

    SetBusy(QueryTypeOf(EQueryKind::Ping), true);
    OnQueryStateChanged();
    WriteRequestHeader(QueryTypeOf(EQueryKind::Ping), host);

    const int nResult = PingHost(m_szLookupHost, IcmpLibraryLocation());
    SetBusy(QueryTypeOf(EQueryKind::Ping), false);
    OnQueryStateChanged();

    QByteArray line;
    switch (nResult) {
    case PING_ALIVE:
        line = host + " is ALIVE.";
        break;
    case PING_NO_REPLY:
        line = host + " is not responding to ICMP ping.";
        break;
    case PING_UNRESOLVED:
        line = host + " - Unable to resolve host.";
        break;
    case PING_NO_ICMP_DLL:
        Message("Unable to locate ICMP.DLL - make sure it is in your path", MB_OK);
        line = "LOCAL FAILURE.";
        break;
    case PING_NO_RIGHTS:
        Message(NoIcmpRightsText().constData(), MB_OK);
        line = "LOCAL FAILURE.";
        break;
    default:
        Message("Internal error using ICMP.DLL - check file integrity", MB_OK);
        line = "LOCAL FAILURE.";
        break;
    }
    AppendTranscript(line);
    RefreshTranscript();
    if (nResult != PING_ALIVE)
        OnQueryFailed();
}
