// SPDX-License-Identifier: MIT
// The Ping command: one ICMP echo to the host of the box the user is working in. It runs to its
// end inside the command, blocking the window for the resolution and up to the echo's time-out.

#include "query/PingHost.h"
#include "query/QueryHandler.h"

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

class CPing : public CQueryHandler {
public:
    using CQueryHandler::CQueryHandler;

    void Start(const QueryRequest& request) override {
        const QByteArray& host = request.baServer;
        if (!CheckLookupHost(host))
            return;

        m_context.QueryBegun(m_type);
        m_context.WriteRequestHeader(m_type, host);
        const int nResult = PingHost(host.constData(), m_context.IcmpLibraryLocation());
        m_context.QueryEnded(m_type, nResult == PING_ALIVE);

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
        m_context.AppendTranscript(line);
        m_context.RefreshTranscript();
    }

    // The echo has ended before the command returns; a cancel only clears the state.
    void Cancel() override { m_context.QueryEnded(m_type); }
};

} // namespace

std::unique_ptr<CQueryHandler> NewPing(CQueryContext& context, const QueryType& type) {
    return std::make_unique<CPing>(context, type);
}
