// SPDX-License-Identifier: MIT
#include "query/QueryHandler.h"

#include "query/StreamQuery.h"

// Checks input for the handlers before a query begins: a failed check reports its reason through
// Refuse, and its false result tells the caller to stop.
void CQueryHandler::Refuse(const char* pszText) {
    m_context.ReportError(EQueryError::Refused, pszText);
}

bool CQueryHandler::CheckOneLine(const QByteArray& text, const char* pszWhat) {
    if (!text.contains('\r') && !text.contains('\n') && !text.contains('\0'))
        return true;
    Refuse(QByteArray(pszWhat).append(" contains a line break or NUL character").constData());
    return false;
}

bool CQueryHandler::CheckLookupHost(const QByteArray& host) {
    if (host.isEmpty()) {
        Refuse("You must first select a host name or IP address");
        return false;
    }
    // The length must stay below SERVER_TEXT_MAX, so a host of exactly that many bytes is refused.
    if (host.size() >= SERVER_TEXT_MAX) {
        Refuse("Host name or IP address is too long");
        return false;
    }
    return CheckOneLine(host, "Host name or IP address");
}
