// SPDX-License-Identifier: MIT
// The DNS Lookup command: a name or an IPv4 or IPv6 address from the box the user is working in,
// looked up in the background; the answer arrives as WM_DNS_RESULT. A name's result is a line
// for each of its addresses.

#include "net/IdnName.h"
#include "net/WsHostLookup.h"
#include "query/QueryHandler.h"
#include "query/QueryTypes.h"

#include <vector>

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

class CDnsLookup : public CQueryHandler {
public:
    using CQueryHandler::CQueryHandler;

    ~CDnsLookup() override {
        // The lookup's answer would be written into this object.
        if (m_hRequest != nullptr)
            WSACancelAsyncRequest(m_hRequest);
    }

    void Start(const QueryRequest& request) override {
        const QByteArray& host = request.baServer;
        if (!CheckLookupHost(host))
            return;
        m_context.WriteRequestHeader(m_type, host);

        // An address of either family is looked up in reverse; a name libidn2 refuses fails in
        // the lookup without asking the resolver.
        WsAddress addr;
        m_answer = WsHostAnswer{};
        if (ParseAddressLiteral(host.constData(), &addr))
            m_hRequest =
                WsAsyncLookUpAddress(m_context.EventTarget(), WM_DNS_RESULT, addr, &m_answer);
        else
            m_hRequest = WsAsyncLookUpHost(m_context.EventTarget(), WM_DNS_RESULT, host.constData(),
                                           &m_answer);
        if (m_hRequest == nullptr) {
            // Refused at once, the lookup would never answer: it fails here instead.
            m_context.AppendTranscript("DNS lookup failure.");
            m_context.RefreshTranscript();
            m_context.QueryEnded(m_type, false);
            return;
        }
        m_context.QueryBegun(m_type);
    }

    bool TakeMessage(const CMsgEvent& msg) override {
        if (msg.m_nMsg != WM_DNS_RESULT)
            return false;
        QByteArray lines;
        if (WSAGETASYNCERROR(msg.m_lParam) == 0)
            lines = DnsResultLines(m_answer);
        const bool bFound = !lines.isEmpty();
        m_hRequest = nullptr;
        m_answer = WsHostAnswer{};
        m_context.AppendTranscript(bFound ? lines : QByteArray("DNS lookup failure."));
        m_context.RefreshTranscript();
        m_context.QueryEnded(m_type, bFound);
        return true;
    }

    void Cancel() override {
        const HANDLE hRequest = m_hRequest;
        m_hRequest = nullptr;
        int nError = 0;
        if (hRequest != nullptr) {
            if (WSACancelAsyncRequest(hRequest) != 0) {
                nError = WSAGetLastError();
            } else {
                m_context.AppendTranscript(m_type.pszCancelLine);
                m_context.RefreshTranscript();
            }
        }
        m_context.QueryEnded(m_type);
        if (nError != 0) {
            const QByteArray text = QByteArray("Cancel DNS lookup failure: WinSock error ") +
                                    QByteArray::number(nError);
            m_context.ReportError(EQueryError::CancelFailed, text);
        }
    }

    bool HoldsOpenRequest() const override { return m_hRequest != nullptr; }

private:
    HANDLE m_hRequest = nullptr;
    // The running lookup's answer: every address of the name, IPv4 and IPv6.
    WsHostAnswer m_answer;
};

} // namespace

std::unique_ptr<CQueryHandler> NewDnsLookup(CQueryContext& context, const QueryType& type) {
    return std::make_unique<CDnsLookup>(context, type);
}
