// The Ping command: one ICMP echo to the host of the box the user is working in. It runs to its
// end inside the command, blocking the window for the resolution and up to the echo's time-out.

#include "platform/MessageBox.h"
#include "query/PingHost.h"
#include "query/QueryEngine.h"

void CQueryEngine::OnPing() {
    if (m_bPingBusy)
        return;
    // Updating the lists can move a box's caret, so the box in use is seen first.
    const int nActiveBox = GetActiveInputBox();
    PrepareQuery();
    QByteArray host;
    if (!TakeLookupHost(nActiveBox, &host))
        return;

    m_bPingBusy = TRUE;
    OnQueryStateChanged();
    WriteRequestHeader(QueryTypeOf(EQueryKind::Ping), host);

    const int nResult = PingHost(m_szLookupHost, IcmpLibraryLocation());
    m_bPingBusy = FALSE;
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
