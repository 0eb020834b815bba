// SPDX-License-Identifier: MIT
#include "net/WsSelection.h"

#include <QSocketNotifier>
#include <cerrno>
#include <map>
#include <mutex>

namespace {

// Turns socket readiness into WinSock-style event messages, with one selection object per socket
// kept in a map that this mutex guards. A notifier signal sets a flag, posts the event and then
// recomputes which notifiers stay on. The socket calls clear or set the flags through the hook
// methods and recompute too, so an event is not posted again until the program has reacted to it.
// The mutex covers the map only, not the state of a selection.
std::mutex g_mutex;
std::map<SOCKET, CWsSelection*>& Selections() {
    static std::map<SOCKET, CWsSelection*> selections;
    return selections;
}

int Fd(SOCKET s) {
    return static_cast<int>(s);
}

} // namespace

CWsSelection* CWsSelection::Find(SOCKET s) {
    std::lock_guard<std::mutex> lock(g_mutex);
    auto it = Selections().find(s);
    return it == Selections().end() ? nullptr : it->second;
}

// An existing selection comes back as it is, so events already posted stay marked as waiting.
CWsSelection* CWsSelection::Select(SOCKET s) {
    if (CWsSelection* pSel = Find(s))
        return pSel;
    auto* pSel = new CWsSelection(s);
    std::lock_guard<std::mutex> lock(g_mutex);
    Selections()[s] = pSel;
    return pSel;
}

void CWsSelection::Remove(SOCKET s) {
    CWsSelection* pSel = nullptr;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        auto it = Selections().find(s);
        if (it == Selections().end())
            return;
        // Unlinked under the lock first, so Find can no longer return the object once its deletion
        // begins.
        pSel = it->second;
        Selections().erase(it);
    }
    // The notifiers only ever post messages, so this never runs inside one of their signals
    // and can go at once, before the descriptor number is free again.
    delete pSel;
}

CWsSelection::CWsSelection(SOCKET s) : m_hSocket(s), m_nSerial(NewMsgSource()) {
    int nListening = 0;
    socklen_t nLen = sizeof nListening;
    m_bListening =
        ::getsockopt(Fd(s), SOL_SOCKET, SO_ACCEPTCONN, &nListening, &nLen) == 0 && nListening;
    sockaddr_in peer{};
    socklen_t nPeerLen = sizeof peer;
    // While a non-blocking connect is still under way getpeername fails, so such a socket starts
    // as neither listening nor connected.
    m_bConnected =
        !m_bListening && ::getpeername(Fd(s), reinterpret_cast<sockaddr*>(&peer), &nPeerLen) == 0;
    // A connected socket is writable from the start, which WinSock reports once.
    m_bWriteWanted = m_bConnected;

    m_pRead = new QSocketNotifier(Fd(s), QSocketNotifier::Read, this);
    m_pWrite = new QSocketNotifier(Fd(s), QSocketNotifier::Write, this);
    // A QSocketNotifier made for a descriptor starts enabled. Both stay off until SetTarget
    // supplies a window and events.
    m_pRead->setEnabled(false);
    m_pWrite->setEnabled(false);
    connect(m_pRead, &QSocketNotifier::activated, this, &CWsSelection::OnReadable);
    connect(m_pWrite, &QSocketNotifier::activated, this, &CWsSelection::OnWritable);
}

CWsSelection::~CWsSelection() {
    m_pRead->setEnabled(false);
    m_pWrite->setEnabled(false);
}

void CWsSelection::SetTarget(QObject* pWnd, UINT nMsg, long nEvents) {
    m_pWnd = pWnd;
    m_nMsg = nMsg;
    m_nEvents = nEvents;
    UpdateNotifiers();
}

void CWsSelection::ConnectStarted() {
    m_bConnecting = true;
    UpdateNotifiers();
}

// FD_CONNECT is posted before FD_WRITE, so the window learns of the connection before it is told
// to send. The write flag is cleared because that first FD_WRITE is posted right here.
void CWsSelection::ConnectFinished(int nError) {
    m_bConnecting = false;
    if (nError == 0) {
        m_bConnected = true;
        m_bWriteWanted = false;
        Post(FD_CONNECT, 0);
        Post(FD_WRITE, 0);
    } else {
        Post(FD_CONNECT, nError);
    }
    UpdateNotifiers();
}

void CWsSelection::Listening() {
    m_bListening = true;
    UpdateNotifiers();
}

void CWsSelection::Accepted() {
    m_bAcceptPosted = false;
    UpdateNotifiers();
}

void CWsSelection::Received() {
    m_bReadPosted = false;
    UpdateNotifiers();
}

void CWsSelection::SendBlocked() {
    m_bWriteWanted = true;
    UpdateNotifiers();
}

void CWsSelection::OnReadable() {
    if (m_bListening) {
        m_bAcceptPosted = true;
        Post(FD_ACCEPT, 0);
    } else if (m_bConnected) {
        // Peeking tells data (FD_READ) from the end of the stream or an error (FD_CLOSE), so
        // FD_CLOSE comes only after every byte has been read.
        char c;
        const ssize_t n = ::recv(Fd(m_hSocket), &c, 1, MSG_PEEK | MSG_DONTWAIT);
        if (n > 0) {
            m_bReadPosted = true;
            Post(FD_READ, 0);
        } else if (n == 0) {
            // The end of a stream stays readable for good. This flag is never reset, which keeps
            // the read notifier off and FD_CLOSE from repeating.
            m_bClosePosted = true;
            Post(FD_CLOSE, 0);
        } else if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
            m_bClosePosted = true;
            Post(FD_CLOSE, WsErrorFromErrno(errno));
        }
    }
    UpdateNotifiers();
}

void CWsSelection::OnWritable() {
    if (m_bConnecting) {
        int nSoError = 0;
        socklen_t nLen = sizeof nSoError;
        // SO_ERROR holds the outcome of the non-blocking connect; becoming writable alone says
        // only that the attempt has ended.
        if (::getsockopt(Fd(m_hSocket), SOL_SOCKET, SO_ERROR, &nSoError, &nLen) != 0)
            nSoError = errno;
        ConnectFinished(WsErrorFromErrno(nSoError));
        return;
    }
    if (m_bWriteWanted) {
        // FD_WRITE is posted once, then not again until a send blocks and SendBlocked sets the
        // flag.
        m_bWriteWanted = false;
        Post(FD_WRITE, 0);
    }
    UpdateNotifiers();
}

// An event outside the selected mask is dropped, not kept for a later SetTarget.
void CWsSelection::Post(long nEvent, int nError) {
    if ((m_nEvents & nEvent) == 0 || m_pWnd.isNull())
        return;
    PostMessage(m_pWnd.data(), m_nMsg, m_hSocket, WSAMAKESELECTREPLY(nEvent, nError), m_nSerial);
}

// Notifiers keep firing while the condition lasts, so each must be off once its event is posted.
// With FD_READ selected, arriving data posts one message and switches reading off until Received.
// A pending connect watches for writability whatever the mask holds, because the move to the
// connected state depends on it.
void CWsSelection::UpdateNotifiers() {
    const bool bWatching = m_nEvents != 0 && !m_pWnd.isNull();
    bool bRead = false;
    if (m_bListening)
        bRead = !m_bAcceptPosted && (m_nEvents & FD_ACCEPT) != 0;
    else if (m_bConnected)
        bRead = !m_bReadPosted && !m_bClosePosted && (m_nEvents & (FD_READ | FD_CLOSE)) != 0;
    const bool bWrite =
        m_bConnecting || (m_bConnected && m_bWriteWanted && (m_nEvents & FD_WRITE) != 0);
    if (m_pRead->isEnabled() != (bWatching && bRead))
        m_pRead->setEnabled(bWatching && bRead);
    if (m_pWrite->isEnabled() != (bWatching && bWrite))
        m_pWrite->setEnabled(bWatching && bWrite);
}
