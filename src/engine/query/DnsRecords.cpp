// SPDX-License-Identifier: MIT
// The DNS Records command: the records of a name (or the PTR names of an address) from the box
// the user is working in, asked of the system's name servers or the one the settings or the
// command line give, one type at a time. Without a type it reports every type the name has.
// Each answer's lines are shown as it arrives; the last line says whether the resolver
// validated the answers with DNSSEC.

#include "net/DnsMessage.h"
#include "net/DnsResolver.h"
#include "net/IdnName.h"
#include "query/DnsRecordLines.h"
#include "query/QueryHandler.h"
#include "query/QueryTypes.h"

#include <QList>
#include <QSet>

namespace {

// The report asks these in turn; an address has its PTR names only.
const quint16 REPORT_TYPES[] = {DNS_TYPE_A,   DNS_TYPE_AAAA, DNS_TYPE_CNAME, DNS_TYPE_MX,
                                DNS_TYPE_NS,  DNS_TYPE_SOA,  DNS_TYPE_TXT,   DNS_TYPE_CAA,
                                DNS_TYPE_SRV, DNS_TYPE_PTR};

class CDnsRecords : public CQueryHandler {
public:
    using CQueryHandler::CQueryHandler;

    void Start(const QueryRequest& request) override {
        const QByteArray& host = request.baServer;
        if (!CheckLookupHost(host))
            return;
        quint16 nType = 0;
        if (!request.dns.baRecordType.isEmpty()) {
            nType = DnsTypeOf(request.dns.baRecordType);
            if (nType == 0) {
                Refuse("The DNS record type is none of A, AAAA, CNAME, MX, NS, SOA, TXT, CAA, "
                       "SRV and PTR");
                return;
            }
        }
        DnsServerChoice choice{request.dns.strServer, request.dns.bTcp};
        QByteArray csv;
        QByteArray shownServer;
        if (!choice.strServer.isEmpty() && !ParseDnsServer(choice.strServer, &csv, &shownServer)) {
            Refuse("The DNS server is not an IPv4 or IPv6 address (with :PORT after it, an IPv6 "
                   "address in brackets)");
            return;
        }

        QByteArray target = (nType != 0 ? QByteArray(DnsTypeName(nType)) : "all") + ") on " + host;
        if (!shownServer.isEmpty())
            target += " via " + shownServer;
        if (request.dns.bTcp)
            target += " over TCP";
        m_context.WriteRequestHeader(m_type, target);

        m_bWroteLine = false;
        m_abaShown.clear();
        m_bAnySeen = false;
        m_bAnswered = false;
        m_bValidated = true;
        m_anTypes.clear();
        const bool bAddress = DnsReverseName(host, &m_baName);
        if (!bAddress) {
            QByteArray ascii;
            if (!HostNameToAscii(host, &ascii) || BuildDnsQuery(ascii, DNS_TYPE_A, 0).isEmpty()) {
                End(host + " is not a legal name", false);
                return;
            }
            m_baName = ascii;
            if (m_baName.size() > 1 && m_baName.endsWith('.'))
                m_baName.chop(1);
        }
        if (nType != 0)
            m_anTypes.append(nType);
        else if (bAddress)
            m_anTypes.append(DNS_TYPE_PTR);
        else
            m_anTypes.append(QList<quint16>(std::begin(REPORT_TYPES), std::end(REPORT_TYPES)));
        m_bReport = nType == 0 && !bAddress;

        QString strError;
        if (!m_resolver.Open(choice, &strError)) {
            End(";; " + strError.toUtf8(), false);
            return;
        }
        m_context.QueryBegun(m_type);
        AskNext();
    }

    void Cancel() override {
        const bool bOpen = m_resolver.IsOpen();
        m_resolver.Close();
        if (bOpen) {
            if (m_bWroteLine)
                m_context.AppendTranscript("\r\n");
            m_context.AppendTranscript(m_type.pszCancelLine);
            m_context.RefreshTranscript();
        }
        m_context.QueryEnded(m_type);
    }

    bool HoldsOpenRequest() const override { return m_resolver.IsOpen(); }

private:
    void AskNext() {
        const quint16 nType = m_anTypes.first();
        m_resolver.Ask(BuildDnsQuery(m_baName, nType, 0),
                       [this, nType](const DnsReply& reply) { OnReply(nType, reply); });
    }

    void OnReply(quint16 nType, const DnsReply& reply) {
        switch (reply.eStatus) {
        case EDnsReplyStatus::Answered:
            break;
        case EDnsReplyStatus::TimedOut:
        case EDnsReplyStatus::Refused: {
            const char* pszCause =
                reply.eStatus == EDnsReplyStatus::TimedOut ? "timed out" : "connection refused";
            for (const QByteArray& server : m_resolver.ServersShown().split(','))
                WriteLine(DnsServerErrorLine(server.trimmed(), pszCause));
            End(DnsNoServerLine(), false);
            return;
        }
        case EDnsReplyStatus::Failed:
            End(";; " + reply.message, false);
            return;
        }

        DnsAnswer answer;
        if (!ParseDnsAnswer(reply.message, &answer)) {
            End(";; Got bad packet: the answer from " + m_resolver.ServersShown() +
                    " could not be read",
                false);
            return;
        }
        if (answer.nRcode != DNS_RCODE_NOERROR) {
            // A name that does not exist has no record of any type: the report ends here too.
            const bool bDenied = answer.nRcode == DNS_RCODE_NXDOMAIN;
            if (bDenied)
                Seen(answer);
            End(DnsRcodeLine(m_baName, answer.nRcode), false);
            return;
        }
        Seen(answer);
        m_bAnswered = true;
        const QList<DnsRecord> records = DnsChainRecords(m_baName, nType, answer.records);
        bool bHasType = false;
        for (const DnsRecord& record : records) {
            bHasType = bHasType || record.nType == nType;
            const QByteArray line = DnsRecordLine(record);
            // The report shows an alias once, not again for every type asked after it.
            if (m_abaShown.contains(line))
                continue;
            m_abaShown.insert(line);
            m_aRecords.append(record);
            WriteLine(line);
        }
        if (!bHasType && !m_bReport)
            WriteLine(DnsNoRecordLine(DnsChainEnd(m_baName, answer.records), nType));

        m_anTypes.removeFirst();
        if (!m_anTypes.isEmpty()) {
            AskNext();
            return;
        }
        if (m_bReport && m_abaShown.isEmpty())
            WriteLine(m_baName + " has no record of the types asked");
        End(QByteArray(), true);
    }

    void Seen(const DnsAnswer& answer) {
        m_bAnySeen = true;
        m_bValidated = m_bValidated && answer.bAuthenticated;
    }

    void WriteLine(const QByteArray& line) {
        if (m_bWroteLine)
            m_context.AppendTranscript("\r\n");
        m_context.AppendTranscript(line);
        m_bWroteLine = true;
        m_context.RefreshTranscript();
    }

    // The last line (if any), the DNSSEC line after an answer, and the query's end.
    void End(const QByteArray& line, bool bAnswered) {
        m_resolver.Close();
        if (!line.isEmpty())
            WriteLine(line);
        if (m_bAnySeen)
            WriteLine(DnsValidationLine(m_bValidated));
        m_context.RefreshTranscript();
        m_context.QueryEnded(m_type, bAnswered && m_bAnswered);
    }

    CDnsResolver m_resolver;
    // The name asked (ASCII form, or an address's reverse name) and the types still to ask.
    QByteArray m_baName;
    QList<quint16> m_anTypes;
    bool m_bReport = false;
    // What the query has shown so far: its lines and the records they came from.
    QSet<QByteArray> m_abaShown;
    QList<DnsRecord> m_aRecords;
    bool m_bWroteLine = false;
    // Whether any answer came back, whether one said NOERROR, and whether each had AD set.
    bool m_bAnySeen = false;
    bool m_bAnswered = false;
    bool m_bValidated = true;
};

} // namespace

std::unique_ptr<CQueryHandler> NewDnsRecords(CQueryContext& context, const QueryType& type) {
    return std::make_unique<CDnsRecords>(context, type);
}
