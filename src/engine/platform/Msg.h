// SPDX-License-Identifier: MIT
#pragma once
// Posted window messages on the Qt event loop. A message is a custom event carrying a message
// number and two parameters; events posted on one thread arrive first in, first out, and an
// object that is destroyed loses the events still queued for it, as a window loses its messages.

#include <QEvent>
#include <QObject>
#include <cstdint>

using UINT = unsigned int;
using WORD = std::uint16_t;
using DWORD = std::uint32_t;
using BOOL = int;
using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;
using LRESULT = std::intptr_t;

#ifndef TRUE
#define TRUE 1
#define FALSE 0
#endif

constexpr UINT WM_USER = 0x0400;
// The socket's events to its owner and the socket layer's notifications to the socket's own
// window share this number; they go to different objects.
constexpr UINT WM_SOCKET_EVENT = WM_USER + 1;
constexpr UINT WM_SOCKET_SELECT = WM_USER + 1;
constexpr UINT WM_DNS_RESULT = WM_USER + 2;
// The ping's host lookup has its answer; the ping's worker has outcomes to take.
constexpr UINT WM_PING_RESOLVED = WM_USER + 3;
constexpr UINT WM_PING_EVENT = WM_USER + 4;

constexpr WORD LOWORD(LPARAM l) {
    return static_cast<WORD>(static_cast<std::uintptr_t>(l) & 0xFFFF);
}
constexpr WORD HIWORD(LPARAM l) {
    return static_cast<WORD>((static_cast<std::uintptr_t>(l) >> 16) & 0xFFFF);
}
constexpr LPARAM MAKELPARAM(WORD lo, WORD hi) {
    return static_cast<LPARAM>(static_cast<DWORD>(lo) | (static_cast<DWORD>(hi) << 16));
}

class CMsgEvent : public QEvent {
public:
    CMsgEvent(UINT nMsg, WPARAM wParam, LPARAM lParam, std::uint64_t nSource);

    static QEvent::Type EventType();

    UINT m_nMsg;
    WPARAM m_wParam;
    LPARAM m_lParam;
    // Serial number of the object that posted the message (0 when anonymous), so that a
    // receiver can tell the messages of an object that no longer exists.
    std::uint64_t m_nSource;
};

// Queues the message for the target; it is delivered by the event loop, never from inside this
// call. Returns FALSE when there is no target.
BOOL PostMessage(QObject* pTarget, UINT nMsg, WPARAM wParam, LPARAM lParam,
                 std::uint64_t nSource = 0);

// Events that are not posted messages return nullptr.
const CMsgEvent* AsMsgEvent(const QEvent* pEvent);

// A fresh serial number, never 0 and never repeated within the process.
std::uint64_t NewMsgSource();
