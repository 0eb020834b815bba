// SPDX-License-Identifier: MIT
// The Ping command: ICMP echoes to the host of the box the user is working in. A name is looked
// up in the background (WM_PING_RESOLVED), the echoes go out on a worker thread (WM_PING_EVENT),
// so the window keeps working and Cancel Action stops the ping at once. The result line says
// whether the host answered: as soon as one reply has come, or once every echo went unanswered.
// Each reply has its line after it; with more than one echo, each unanswered one has its line
// too, and a summary ends the ping.

#include "net/WsHostLookup.h"
#include "query/PingEchoes.h"
#include "query/PingHost.h"
#include "query/PingWorker.h"
#include "query/QueryHandler.h"
#include "query/QueryTypes.h"

#include <QCoreApplication>
#include <algorithm>
#include <vector>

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

// An IPv4 address where the host has one, as the ping always took; IPv6 otherwise.
bool ChooseAddress(const WsHostAnswer& answer, WsAddress* pAddr) {
    if (answer.addrs.empty())
        return false;
    const auto it = std::find_if(answer.addrs.begin(), answer.addrs.end(),
                                 [](const WsAddress& a) { return a.nFamily == AF_INET; });
    *pAddr = it != answer.addrs.end() ? *it : answer.addrs.front();
    return true;
}

class CPing : public CQueryHandler {
public:
    using CQueryHandler::CQueryHandler;

    ~CPing() override {
        // The lookup's answer would be written into this object.
        if (m_hLookup != nullptr)
            WSACancelAsyncRequest(m_hLookup);
    }

    void Start(const QueryRequest& request) override {
        const QByteArray& host = request.baServer;
        if (!CheckLookupHost(host))
            return;
        ReapAbandoned();
        m_host = host;
        m_options = request.ping;
        m_echoes.clear();
        m_nElapsedUs = 0;
        m_bResultWritten = false;
        m_bLineOpen = false;

        m_context.QueryBegun(m_type);
        m_context.WriteRequestHeader(m_type, host);
        // An address is pinged without asking the resolver.
        WsAddress addr;
        if (ParseAddressLiteral(host.constData(), &addr)) {
            StartEchoes(addr);
            return;
        }
        m_answer = WsHostAnswer{};
        m_hLookup = WsAsyncLookUpHost(m_context.EventTarget(), WM_PING_RESOLVED, host.constData(),
                                      &m_answer);
        if (m_hLookup == nullptr)
            End(PING_UNRESOLVED);
    }

    bool TakeMessage(const CMsgEvent& msg) override {
        if (msg.m_nMsg == WM_PING_RESOLVED) {
            if (m_hLookup == nullptr || msg.m_wParam != reinterpret_cast<WPARAM>(m_hLookup))
                return false;
            m_hLookup = nullptr;
            WsAddress addr;
            if (WSAGETASYNCERROR(msg.m_lParam) != 0 || !ChooseAddress(m_answer, &addr))
                End(PING_UNRESOLVED);
            else
                StartEchoes(addr);
            return true;
        }
        if (msg.m_nMsg != WM_PING_EVENT || m_pWorker == nullptr ||
            msg.m_nSource != m_pWorker->Source())
            return false;
        for (const CPingWorker::Event& event : m_pWorker->TakeEvents()) {
            if (m_pWorker == nullptr)
                break;
            switch (event.eKind) {
            case CPingWorker::Event::EKind::Echo:
                TakeEcho(event);
                break;
            case CPingWorker::Event::EKind::Failed:
                End(event.nResult);
                break;
            case CPingWorker::Event::EKind::Done:
                End(m_bResultWritten ? PING_ALIVE : PING_NO_REPLY);
                break;
            }
        }
        return true;
    }

    void Cancel() override {
        if (m_hLookup != nullptr) {
            WSACancelAsyncRequest(m_hLookup);
            m_hLookup = nullptr;
        }
        if (m_pWorker != nullptr) {
            m_pWorker->Abandon();
            m_abandoned.push_back(std::move(m_pWorker));
        }
        QByteArray text;
        if (m_options.nCount > 1 && !m_echoes.empty())
            text.append("\r\n\r\n").append(SummaryLines());
        if (m_bLineOpen || !text.isEmpty())
            text.append("\r\n");
        m_bLineOpen = false;
        text.append(m_type.pszCancelLine);
        m_context.AppendTranscript(text);
        m_context.RefreshTranscript();
        m_context.QueryEnded(m_type);
    }

    bool HoldsOpenRequest() const override { return m_hLookup != nullptr || m_pWorker != nullptr; }

private:
    void StartEchoes(const WsAddress& addr) {
        m_pWorker = std::make_unique<CPingWorker>(m_context.EventTarget(), WM_PING_EVENT, addr,
                                                  m_options, m_context.IcmpLibraryLocation());
        if (!m_pWorker->Start())
            End(PING_ICMP_ERROR);
    }

    // A line after what the ping has written so far.
    void WriteLine(const QByteArray& line) {
        QByteArray text;
        if (m_bLineOpen)
            text.append("\r\n");
        text.append(line);
        m_bLineOpen = true;
        m_context.AppendTranscript(text);
        m_context.RefreshTranscript();
    }

    void TakeEcho(const CPingWorker::Event& event) {
        m_echoes.push_back(event.echo);
        m_nElapsedUs = event.nElapsedUs;
        if (event.echo.bAnswered && !m_bResultWritten) {
            m_bResultWritten = true;
            WriteLine(m_host + " is ALIVE.");
        }
        // A single echo that went unanswered is told by the result line alone.
        if (event.echo.bAnswered || m_options.nCount > 1)
            WriteLine(PingEchoLine(event.echo));
    }

    QByteArray SummaryLines() const {
        return PingSummaryLines(SummarizePing(m_echoes, m_nElapsedUs));
    }

    // Writes what is left of the result and ends the ping.
    void End(int nResult) {
        m_pWorker.reset();
        QByteArray line;
        switch (nResult) {
        case PING_ALIVE:
            break;
        case PING_NO_REPLY:
            line = m_host + " is not responding to ICMP ping.";
            break;
        case PING_UNRESOLVED:
            line = m_host + " - Unable to resolve host.";
            break;
        case PING_NO_ICMP_DLL:
            m_context.ReportError(EQueryError::LocalFailure,
                                  "Unable to locate ICMP.DLL - make sure it is in your path");
            line = "LOCAL FAILURE.";
            break;
        case PING_NO_RIGHTS:
            m_context.ReportError(EQueryError::LocalFailure, NoIcmpRightsText());
            line = "LOCAL FAILURE.";
            break;
        default:
            m_context.ReportError(EQueryError::LocalFailure,
                                  "Internal error using ICMP.DLL - check file integrity");
            line = "LOCAL FAILURE.";
            break;
        }
        if (!line.isEmpty())
            WriteLine(line);
        if (m_options.nCount > 1 && !m_echoes.empty()) {
            m_context.AppendTranscript(QByteArray("\r\n\r\n") + SummaryLines());
            m_context.RefreshTranscript();
        }
        m_bLineOpen = false;
        const bool bAnswered = std::any_of(m_echoes.begin(), m_echoes.end(),
                                           [](const PingEcho& echo) { return echo.bAnswered; });
        m_context.QueryEnded(m_type, bAnswered);
    }

    // Abandoned workers whose last echo has ended.
    void ReapAbandoned() {
        m_abandoned.erase(std::remove_if(m_abandoned.begin(), m_abandoned.end(),
                                         [](const std::unique_ptr<CPingWorker>& pWorker) {
                                             return pWorker->IsFinished();
                                         }),
                          m_abandoned.end());
    }

    QByteArray m_host;
    PingOptions m_options;
    HANDLE m_hLookup = nullptr;
    WsHostAnswer m_answer;
    std::unique_ptr<CPingWorker> m_pWorker;
    // Cancelled pings whose echo under way has not ended yet.
    std::vector<std::unique_ptr<CPingWorker>> m_abandoned;
    std::vector<PingEcho> m_echoes;
    std::int64_t m_nElapsedUs = 0;
    bool m_bResultWritten = false;
    // Whether the last thing written is a line of this ping, with no line end after it yet.
    bool m_bLineOpen = false;
};

} // namespace

std::unique_ptr<CQueryHandler> NewPing(CQueryContext& context, const QueryType& type) {
    return std::make_unique<CPing>(context, type);
}
