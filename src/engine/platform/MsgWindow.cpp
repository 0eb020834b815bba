// SPDX-License-Identifier: MIT
#include "platform/MsgWindow.h"

// Hands posted messages to the handler, whose result is dropped, and leaves other events to
// QObject.
CMsgWindow::CMsgWindow(Handler handler, QObject* pParent)
    : QObject(pParent), m_handler(std::move(handler)) {}

bool CMsgWindow::event(QEvent* pEvent) {
    if (const CMsgEvent* pMsg = AsMsgEvent(pEvent)) {
        if (m_handler)
            m_handler(*pMsg);
        return true;
    }
    return QObject::event(pEvent);
}
