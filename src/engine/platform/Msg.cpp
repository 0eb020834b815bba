// SPDX-License-Identifier: MIT
#include "platform/Msg.h"

#include <QCoreApplication>
#include <atomic>

// Carries window messages through Qt's event queue: PostMessage wraps one in a CMsgEvent, and the
// receiver gets it back with AsMsgEvent, which tells it by its registered event type.
CMsgEvent::CMsgEvent(UINT nMsg, WPARAM wParam, LPARAM lParam, std::uint64_t nSource)
    : QEvent(EventType()), m_nMsg(nMsg), m_wParam(wParam), m_lParam(lParam), m_nSource(nSource) {}

QEvent::Type CMsgEvent::EventType() {
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

BOOL PostMessage(QObject* pTarget, UINT nMsg, WPARAM wParam, LPARAM lParam, std::uint64_t nSource) {
    if (pTarget == nullptr)
        return FALSE;
    // The queue owns the event from here and deletes it, so it must come from the heap.
    QCoreApplication::postEvent(pTarget, new CMsgEvent(nMsg, wParam, lParam, nSource));
    return TRUE;
}

const CMsgEvent* AsMsgEvent(const QEvent* pEvent) {
    if (pEvent == nullptr || pEvent->type() != CMsgEvent::EventType())
        return nullptr;
    return static_cast<const CMsgEvent*>(pEvent);
}

std::uint64_t NewMsgSource() {
    // Starts at 1 because 0 marks an anonymous message.
    static std::atomic<std::uint64_t> next{1};
    return next++;
}
