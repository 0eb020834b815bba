// The DNS Lookup command: a name or a dotted address from the box the user is working in,
// looked up in the background; the answer arrives as WM_DNS_RESULT.

#include "net/IdnName.h"
#include "platform/MessageBox.h"
#include "query/InputBox.h"
#include "query/QueryEngine.h"

#include <cstring>

bool CQueryEngine::TakeLookupHost(int nActiveBox, QByteArray* pHost) {
    m_strFingerHost = nActiveBox != 0 ? InputBox(nActiveBox)->GetText().trimmed() : QString();
    *pHost = TextBytes(m_strFingerHost);
    if (pHost->isEmpty()) {
        Message("You must first select a host name or IP address", MB_ICONINFORMATION);
        return false;
    }
    if (pHost->size() >= SERVER_TEXT_MAX) {
        Message("Host name or IP address is too long", MB_ICONINFORMATION);
        return false;
    }
    std::memcpy(m_szLookupHost, pHost->constData(), static_cast<std::size_t>(pHost->size()) + 1);
    return true;
}

void CQueryEngine::OnDnsLookup() {
    if (m_bDnsBusy)
        return;
    // Updating the lists can move a box's caret, so the box in use is seen first.
    const int nActiveBox = GetActiveInputBox();
    PrepareQuery();
    QByteArray host;
    if (!TakeLookupHost(nActiveBox, &host))
        return;

    WriteRequestHeader(QueryTypeOf(EQueryKind::DnsLookup), host);

    m_nLookupAddr = ws::inet_addr(m_szLookupHost);
    QByteArray ascii;
    if (m_nLookupAddr == INADDR_NONE) {
        // A name libidn2 refuses is not asked at all; it fails like an unknown one.
        m_hDnsRequest = HostNameToAscii(host, &ascii)
                            ? WSAAsyncGetHostByName(EventTarget(), WM_DNS_RESULT, ascii.constData(),
                                                    m_hostentBuf, MAXGETHOSTSTRUCT)
                            : nullptr;
    } else {
        m_hDnsRequest = WSAAsyncGetHostByAddr(
            EventTarget(), WM_DNS_RESULT, reinterpret_cast<const char*>(&m_nLookupAddr),
            sizeof m_nLookupAddr, AF_INET, m_hostentBuf, MAXGETHOSTSTRUCT);
    }
    if (m_hDnsRequest == nullptr) {
        // Refused at once, the lookup would never answer: it fails here instead.
        AppendTranscript("DNS lookup failure.");
        RefreshTranscript();
        OnQueryFailed();
        return;
    }
    m_bDnsBusy = TRUE;
    OnQueryStateChanged();
}

LRESULT CQueryEngine::OnDnsResult(WPARAM, LPARAM lParam) {
    QByteArray line("DNS lookup failure.");
    bool bFound = false;
    if (WSAGETASYNCERROR(lParam) == 0) {
        hostent entry{};
        std::memcpy(&entry, m_hostentBuf, sizeof entry);
        if (entry.h_name != nullptr && entry.h_addr_list != nullptr &&
            entry.h_addr_list[0] != nullptr) {
            in_addr addr{};
            std::memcpy(&addr, entry.h_addr_list[0], sizeof addr);
            line = QByteArray("Host ").append(entry.h_name);
            const QByteArray unicode = HostNameToUnicode(entry.h_name);
            if (!unicode.isEmpty())
                line.append(" (").append(unicode).append(')');
            line.append(" has IP address ");
            line.append(ws::inet_ntoa(addr));
            bFound = true;
        }
    }
    m_hDnsRequest = nullptr;
    AppendTranscript(line);
    RefreshTranscript();
    m_bDnsBusy = FALSE;
    OnQueryStateChanged();
    if (!bFound)
        OnQueryFailed();
    return 0;
}

void CQueryEngine::CancelDnsLookup() {
    const HANDLE hRequest = m_hDnsRequest;
    m_hDnsRequest = nullptr;
    m_bDnsBusy = FALSE;
    int nError = 0;
    if (hRequest != nullptr) {
        if (WSACancelAsyncRequest(hRequest) != 0) {
            nError = WSAGetLastError();
        } else {
            AppendTranscript(QueryTypeOf(EQueryKind::DnsLookup).pszCancelLine);
            RefreshTranscript();
        }
    }
    OnQueryStateChanged();
    if (nError != 0) {
        const QByteArray text =
            QByteArray("Cancel DNS lookup failure: WinSock error ") + QByteArray::number(nError);
        Message(text.constData(), MB_ICONEXCLAMATION);
    }
}
