// SPDX-License-Identifier: MIT
#include "support/MsgRecorder.h"

// Stores the fields of each message event delivered to this object, in order, so that a test can
// list or count them afterwards.
CMsgRecorder::CMsgRecorder(QObject* pParent) : QObject(pParent) {}

bool CMsgRecorder::event(QEvent* pEvent) {
    if (const CMsgEvent* pMsg = AsMsgEvent(pEvent)) {
        m_entries.push_back({pMsg->m_nMsg, pMsg->m_wParam, pMsg->m_lParam, pMsg->m_nSource});
        // Reports the message as handled; other events keep QObject's own treatment.
        return true;
    }
    return QObject::event(pEvent);
}

int CMsgRecorder::Count(WPARAM nCode) const {
    int n = 0;
    for (const Entry& e : m_entries)
        n += e.wParam == nCode ? 1 : 0;
    return n;
}

std::vector<WPARAM> CMsgRecorder::Codes() const {
    std::vector<WPARAM> codes;
    codes.reserve(m_entries.size());
    for (const Entry& e : m_entries)
        codes.push_back(e.wParam);
    return codes;
}
