// SPDX-License-Identifier: MIT
// The DNS Lookup command: a name or an IPv4 or IPv6 address from the box the user is working in,
// looked up in the background; the answer arrives as WM_DNS_RESULT. A name's result is a line
// for each of its addresses.

#include "net/IdnName.h"
#include "net/WsHostLookup.h"
#include "platform/MessageBox.h"
#include "query/InputBox.h"
#include "query/QueryEngine.h"

#include <cstring>
#include <vector>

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
    if (!CheckOneLine(*pHost, "Host name or IP address"))
        return false;
    std::memcpy(m_szLookupHost, pHost->constData(), static_cast<std::size_t>(pHost->size()) + 1);
    return true;
}

bool CQueryEngine::PrepareHostQuery(QByteArray* pHost) {
    // Updating the lists can move a box's caret, so the box in use is seen first.
    const int nActiveBox = GetActiveInputBox();
    PrepareQuery();
    return TakeLookupHost(nActiveBox, pHost);
}

void CQueryEngine::OnDnsLookup() {
    if (IsBusy(QueryTypeOf(EQueryKind::DnsLookup)))
        return;
    QByteArray host;
    if (!PrepareHostQuery(&host))
        return;

    WriteRequestHeader(QueryTypeOf(EQueryKind::DnsLookup), host);

    // An address of either family is looked up in reverse; a name libidn2 refuses fails in the
    // lookup without asking the resolver.
    WsAddress addr;
    m_dnsAnswer = WsHostAnswer{};
    if (ParseAddressLiteral(m_szLookupHost, &addr))
        m_hDnsRequest = WsAsyncLookUpAddress(EventTarget(), WM_DNS_RESULT, addr, &m_dnsAnswer);
    else
        m_hDnsRequest =
            WsAsyncLookUpHost(EventTarget(), WM_DNS_RESULT, m_szLookupHost, &m_dnsAnswer);
    if (m_hDnsRequest == nullptr) {
        // Refused at once, the lookup would never answer: it fails here instead.
        AppendTranscript("DNS lookup failure.");
        RefreshTranscript();
        OnQueryFailed();
        return;
    }
    SetBusy(QueryTypeOf(EQueryKind::DnsLookup), true);
    OnQueryStateChanged();
}

namespace {

// The result lines of an answer; empty when it has no name or no address.
QByteArray DnsResultLines(const WsHostAnswer& answer) {
    if (answer.strName.empty() || answer.addrs.empty())
        return QByteArray();
    QByteArray name(answer.strName.c_str());
    const QByteArray unicode = HostNameToUnicode(name);
    if (!unicode.isEmpty())
        name.append(" (").append(unicode).append(')');
    // The first IPv4 address leads, as it always has; the rest follow in the resolver's order.
    std::vector<const WsAddress*> order;
    for (const WsAddress& addr : answer.addrs) {
        if (addr.nFamily == AF_INET) {
            order.push_back(&addr);
            break;
        }
    }
    for (const WsAddress& addr : answer.addrs) {
        if (order.empty() || &addr != order.front())
            order.push_back(&addr);
    }
    QByteArray lines;
    for (const WsAddress* pAddr : order) {
        if (!lines.isEmpty())
            lines.append("\r\n");
        lines.append("Host ").append(name);
        lines.append(pAddr->nFamily == AF_INET ? " has IP address " : " has IPv6 address ");
        lines.append(AddressText(*pAddr).c_str());
    }
    return lines;
}

} // namespace

LRESULT CQueryEngine::OnDnsResult(WPARAM, LPARAM lParam) {
    QByteArray lines;
    if (WSAGETASYNCERROR(lParam) == 0)
        lines = DnsResultLines(m_dnsAnswer);
    const bool bFound = !lines.isEmpty();
    m_hDnsRequest = nullptr;
    m_dnsAnswer = WsHostAnswer{};
    AppendTranscript(bFound ? lines : QByteArray("DNS lookup failure."));
    RefreshTranscript();
    SetBusy(QueryTypeOf(EQueryKind::DnsLookup), false);
    OnQueryStateChanged();
    if (!bFound)
        OnQueryFailed();
    return 0;
}

void CQueryEngine::CancelDnsLookup() {
    const HANDLE hRequest = m_hDnsRequest;
    m_hDnsRequest = nullptr;
    SetBusy(QueryTypeOf(EQueryKind::DnsLookup), false);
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
