// SPDX-License-Identifier: MIT
#include "net/StreamSocket.h"

#include "net/IdnName.h"
#include "net/WsHooks.h"
#include "net/WsHostLookup.h"
#include "platform/MsgWindow.h"

#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

namespace {

// Runs one TCP socket, listening or connecting, from messages on hidden windows and reports
// outcomes as events posted to the owner. Open makes the socket and its window; Connect and
// ConnectTo then lead through StartAttempts to TryNextAddress, which replaces both for each
// address tried, while Accept fills another, unopened object. Notifications enter at
// OnSocketSelect, which has ReceiveBlock and SendQueued move blocks between the socket and the two
// queues. m_eConnect and m_nAttempt tell which step of a connection is current, so late messages
// are dropped. Close hands unsent blocks back, after which Open can be called again.
constexpr long CLIENT_EVENTS = FD_READ | FD_WRITE | FD_CONNECT | FD_CLOSE;
constexpr long LISTEN_EVENTS = FD_READ | FD_WRITE | FD_ACCEPT | FD_CLOSE;

// The control window's messages: the answer of the name's lookup, and the move to the next
// address after a failed attempt (lParam the attempt it ends).
constexpr UINT WM_CONNECT_LOOKUP = WM_USER + 10;
constexpr UINT WM_CONNECT_NEXT = WM_USER + 11;

// The slot is connected without a context object, so it lives exactly as long as the timer. The
// callbacks capture the socket, which is why the socket owns its timers and they end with it.
std::unique_ptr<QTimer> MakeTimer(std::function<void()> onTimeout) {
    auto pTimer = std::make_unique<QTimer>();
    pTimer->setSingleShot(true);
    QObject::connect(pTimer.get(), &QTimer::timeout, std::move(onTimeout));
    return pTimer;
}

// The total spans the lookup and all attempts. With the defaults, a lookup of 4 s leaves 26 s: two
// full attempts of 10 s and 6 s of a third.
struct ConnectLimits {
    int nAttemptMs = CONNECT_ATTEMPT_MS;
    int nTotalMs = CONNECT_TOTAL_MS;
};

// The program's time limits of a connection, or those a test has set.
ConnectLimits Limits() {
    ConnectLimits limits;
    WsHooks().ConnectTimeouts(&limits.nAttemptMs, &limits.nTotalMs);
    return limits;
}

} // namespace

// No socket or window exists until Open. The serial is taken once, so it stays the same when the
// object is closed and opened again.
CStreamSocket::CStreamSocket(QObject* pOwner, UINT nOwnerMsg)
    : m_pOwner(pOwner), m_nOwnerMsg(nOwnerMsg), m_nSerial(NewMsgSource()),
      m_pAttemptTimer(MakeTimer([this] { OnAttemptTimeout(); })),
      m_pTotalTimer(MakeTimer([this] { OnTotalTimeout(); })) {}

CStreamSocket::~CStreamSocket() {
    // Owners close first; a socket destroyed open still lets go of its descriptor and blocks.
    if (IsOpen())
        Close();
    // The running lookup holds the address of m_lookupAnswer and the control window, so it is
    // cancelled before either goes away. After Close this finds nothing left to stop.
    StopConnecting();
    delete m_pCtlWnd;
    for (SocketBlock* pBlock : m_writeQueue)
        delete pBlock;
    // Received data is malloc memory of this object until ReadBlock hands it out, so it is freed
    // here; the write queue's data belongs to the caller and only its entries are deleted.
    for (SocketBlock* pBlock : m_readQueue) {
        std::free(pBlock->pData);
        delete pBlock;
    }
    DestroyWindow();
    std::free(m_pSpareBlock);
}

// Without a service the socket is a client waiting for Connect; with one it is bound to that port
// on every IPv4 interface and listens. Each failure leaves its WinSock code in m_nLastError and
// the object closed.
int CStreamSocket::Open(const char* pszService) {
    if (m_hSocket != INVALID_SOCKET)
        return STREAM_BAD_STATE;
    Reset(TRUE);
    if (!CreateWindow())
        return STREAM_NO_RESOURCE;

    int nResult = STREAM_OK;
    // For a client the IPv4 family is no restriction: OpenAttemptSocket replaces this socket by
    // one of the family of the address being tried.
    m_hSocket = ws::socket(AF_INET, SOCK_STREAM, 0);
    if (m_hSocket == INVALID_SOCKET) {
        m_nLastError = WSAGetLastError();
        DestroyWindow();
        nResult = STREAM_WSA_ERROR;
    } else {
        bool bOk = true;
        if (pszService != nullptr) {
            m_bListening = TRUE;
            m_addrLocal.sin_family = AF_INET;
            const int nError = PortFromService(pszService, &m_addrLocal.sin_port);
            if (nError != 0) {
                m_nLastError = nError;
                bOk = false;
            } else {
                m_addrLocal.sin_addr.s_addr = ws::htonl(INADDR_ANY);
                if (ws::bind(m_hSocket, reinterpret_cast<const sockaddr*>(&m_addrLocal),
                             sizeof m_addrLocal) != 0) {
                    m_nLastError = WSAGetLastError();
                    bOk = false;
                }
            }
        }
        if (bOk) {
            const long nEvents = m_bListening ? LISTEN_EVENTS : CLIENT_EVENTS;
            // The selection has to exist before listen, because ws::listen tells the socket's
            // selection that it is listening and finds none otherwise.
            if (WSAAsyncSelect(m_hSocket, m_pWnd, WM_SOCKET_SELECT, nEvents) != 0 ||
                (m_bListening && ws::listen(m_hSocket, STREAM_LISTEN_BACKLOG) != 0)) {
                m_nLastError = WSAGetLastError();
                bOk = false;
            }
        }
        if (!bOk) {
            ws::closesocket(m_hSocket);
            DestroyWindow();
            nResult = STREAM_WSA_ERROR;
        }
    }
    // FALSE keeps the error code for the caller while the handle and the listening flag are
    // cleared, so IsOpen is false after a failure.
    if (nResult != STREAM_OK)
        Reset(FALSE);
    return nResult;
}

// Port 0 is refused here because PortFromService would take the text "0" for a service name.
int CStreamSocket::Listen(int nPort) {
    if (nPort <= 0)
        return STREAM_BAD_STATE;
    char szPort[16];
    std::snprintf(szPort, sizeof szPort, "%d", nPort);
    return Open(szPort);
}

int CStreamSocket::Connect(const char* pszHost, int nPort) {
    char szPort[16];
    std::snprintf(szPort, sizeof szPort, "%d", nPort);
    return Connect(pszHost, szPort);
}

// Needs an open client socket with no connection under way. An address literal goes straight to
// the attempts; a name is first looked up, and OnControl continues when the answer arrives. Errors
// found before that are returned here and not posted.
int CStreamSocket::Connect(const char* pszHost, const char* pszService) {
    if (pszHost == nullptr || pszService == nullptr || m_bListening || m_eConnect != EConnect::None)
        return STREAM_BAD_STATE;
    if (!IsOpen()) {
        m_nLastError = WSAENOTSOCK;
        return STREAM_WSA_ERROR;
    }
    WORD nPortNet = 0;
    const int nError = PortFromService(pszService, &nPortNet);
    if (nError != 0) {
        m_nLastError = nError;
        return STREAM_WSA_ERROR;
    }
    m_nPortNet = nPortNet;
    WsAddress addr;
    // A literal skips both the ASCII conversion and the lookup, so a failure to start is known at
    // once and is returned instead of posted.
    if (ParseAddressLiteral(pszHost, &addr))
        return StartAttempts({addr}) ? STREAM_OK : STREAM_WSA_ERROR;

    // A name libidn2 refuses is never asked.
    QByteArray ascii;
    if (!HostNameToAscii(pszHost, &ascii)) {
        m_nLastError = WSAHOST_NOT_FOUND;
        return STREAM_WSA_ERROR;
    }
    if (!CreateControlWindow())
        return STREAM_NO_RESOURCE;
    // The lookup gets a pointer to this member, so it is emptied first and must stay in place
    // until the answer arrives or the lookup is cancelled.
    m_lookupAnswer = WsHostAnswer{};
    m_hLookup = WsAsyncLookUpHost(m_pCtlWnd, WM_CONNECT_LOOKUP, ascii.constData(), &m_lookupAnswer);
    if (m_hLookup == nullptr) {
        m_nLastError = WSAGetLastError();
        return STREAM_WSA_ERROR;
    }
    m_eConnect = EConnect::Resolving;
    // Started already for the lookup, so the time spent resolving counts against the total;
    // StartAttempts finds the timer active and leaves it running.
    m_pTotalTimer->start(Limits().nTotalMs);
    return STREAM_OK;
}

// Takes only the address and the port from addr, the port already in network order, and makes them
// a list of one address.
int CStreamSocket::ConnectTo(const sockaddr_in& addr) {
    if (m_bListening || m_eConnect != EConnect::None)
        return STREAM_BAD_STATE;
    if (!IsOpen()) {
        m_nLastError = WSAENOTSOCK;
        return STREAM_WSA_ERROR;
    }
    WsAddress a;
    a.nFamily = AF_INET;
    a.v4 = addr.sin_addr;
    m_nPortNet = addr.sin_port;
    return StartAttempts({a}) ? STREAM_OK : STREAM_WSA_ERROR;
}

// Made at the first need and kept until the destructor, also across Close and a later Open, so
// repeated connections share it.
bool CStreamSocket::CreateControlWindow() {
    if (m_pCtlWnd != nullptr)
        return true;
    try {
        m_pCtlWnd = new CMsgWindow([this](const CMsgEvent& msg) { return OnControl(msg); });
    } catch (const std::bad_alloc&) {
        m_pCtlWnd = nullptr;
    }
    return m_pCtlWnd != nullptr;
}

bool CStreamSocket::StartAttempts(const std::vector<WsAddress>& addrs) {
    if (!CreateControlWindow()) {
        m_nLastError = WSAENOBUFS;
        return false;
    }
    m_attempts = addrs;
    m_nNextAttempt = 0;
    m_eConnect = EConnect::Trying;
    // Already running when a name was resolved first; only a connection to a given address starts
    // it here. Restarting it would give names more than the total limit.
    if (!m_pTotalTimer->isActive())
        m_pTotalTimer->start(Limits().nTotalMs);
    // With true nothing is posted on failure: Connect and ConnectTo return the error, and
    // OnControl posts it itself.
    return TryNextAddress(true);
}

// Addresses that fail at once are skipped in the loop; the first one under way ends it. For A, B,
// C where A has no usable socket, one call tries A, starts B and leaves m_nNextAttempt at 2, so
// the next call starts C. Raising m_nAttempt first makes a queued WM_CONNECT_NEXT of the previous
// attempt stale.
bool CStreamSocket::TryNextAddress(bool bFromConnect) {
    m_pAttemptTimer->stop();
    ++m_nAttempt;
    while (m_nNextAttempt < m_attempts.size()) {
        const WsAddress addr = m_attempts[m_nNextAttempt++];
        if (!OpenAttemptSocket(addr.nFamily))
            continue;
        // m_addrPeer is a sockaddr_in and can hold IPv4 only, so an IPv6 attempt does not fill it.
        if (addr.nFamily == AF_INET) {
            m_addrPeer = sockaddr_in{};
            m_addrPeer.sin_family = AF_INET;
            m_addrPeer.sin_port = m_nPortNet;
            m_addrPeer.sin_addr = addr.v4;
        }
        sockaddr_storage sa{};
        const socklen_t nLength = MakeSockAddr(addr, m_nPortNet, &sa);
        if (ws::connect(m_hSocket, reinterpret_cast<const sockaddr*>(&sa),
                        static_cast<int>(nLength)) == 0 ||
            WSAGetLastError() == WSAEWOULDBLOCK) {
            // In progress: FD_CONNECT tells how it ends, unless the attempt's time runs out.
            m_pAttemptTimer->start(Limits().nAttemptMs);
            return true;
        }
        m_nLastError = WSAGetLastError();
    }
    StopConnecting();
    // A failure must carry a nonzero code, since OnControl posts it only when m_nLastError is not
    // 0.
    if (m_nLastError == 0)
        m_nLastError = WSAEHOSTUNREACH;
    if (!bFromConnect)
        PostOwner(SOCKET_CONNECTION_FAILED, m_nLastError);
    return false;
}

// On success a socket of the given family is selected for the client events; on failure m_hSocket
// is invalid and TryNextAddress goes on. It deletes m_pWnd, so it must not run inside that
// window's handler: it is reached from Connect, the timers or the control window.
bool CStreamSocket::OpenAttemptSocket(int nFamily) {
    // Each attempt has a fresh socket and a fresh window, so nothing the layer still has queued
    // for an earlier attempt is taken for this one.
    if (m_hSocket != INVALID_SOCKET) {
        ws::closesocket(m_hSocket);
        m_hSocket = INVALID_SOCKET;
    }
    DestroyWindow();
    if (!CreateWindow()) {
        m_nLastError = WSAENOBUFS;
        return false;
    }
    m_hSocket = ws::socket(nFamily, SOCK_STREAM, 0);
    if (m_hSocket == INVALID_SOCKET) {
        m_nLastError = WSAGetLastError();
        return false;
    }
    if (WSAAsyncSelect(m_hSocket, m_pWnd, WM_SOCKET_SELECT, CLIENT_EVENTS) != 0) {
        m_nLastError = WSAGetLastError();
        ws::closesocket(m_hSocket);
        m_hSocket = INVALID_SOCKET;
        return false;
    }
    return true;
}

// Ends the connecting state but leaves the socket and m_nLastError alone, so it serves success and
// failure alike. It may be called with nothing under way. The raised m_nAttempt disarms a
// WM_CONNECT_NEXT that is already queued.
void CStreamSocket::StopConnecting() {
    if (m_hLookup != nullptr) {
        WSACancelAsyncRequest(m_hLookup);
        m_hLookup = nullptr;
    }
    m_eConnect = EConnect::None;
    m_attempts.clear();
    m_nNextAttempt = 0;
    ++m_nAttempt;
    if (m_pAttemptTimer)
        m_pAttemptTimer->stop();
    if (m_pTotalTimer)
        m_pTotalTimer->stop();
}

// Runs from the timer and not from the socket's window, so the move to the next address can
// replace that window directly. If no address is left, the owner gets the failure with
// WSAETIMEDOUT.
void CStreamSocket::OnAttemptTimeout() {
    if (m_eConnect != EConnect::Trying)
        return;
    m_nLastError = WSAETIMEDOUT;
    TryNextAddress(false);
}

// Covers the lookup as well as the attempts. The socket is gone afterwards, so the owner has to
// call Open before it can connect again.
void CStreamSocket::OnTotalTimeout() {
    if (m_eConnect == EConnect::None)
        return;
    StopConnecting();
    // The attempt still under way must not report a connection after the failure.
    if (m_hSocket != INVALID_SOCKET) {
        ws::closesocket(m_hSocket);
        m_hSocket = INVALID_SOCKET;
    }
    DestroyWindow();
    m_nLastError = WSAETIMEDOUT;
    PostOwner(SOCKET_CONNECTION_FAILED, WSAETIMEDOUT);
}

// Both messages can arrive late and are matched first. If attempt 3 fails and posts 3, but its
// timer has moved on to attempt 4 by then, the message no longer equals m_nAttempt and is dropped.
// A lookup's answer must carry the handle still held in m_hLookup.
LRESULT CStreamSocket::OnControl(const CMsgEvent& msg) {
    if (msg.m_nMsg == WM_CONNECT_NEXT) {
        if (m_eConnect == EConnect::Trying &&
            static_cast<std::uint64_t>(msg.m_lParam) == m_nAttempt)
            TryNextAddress(false);
        return 0;
    }
    if (msg.m_nMsg != WM_CONNECT_LOOKUP || m_eConnect != EConnect::Resolving ||
        reinterpret_cast<HANDLE>(msg.m_wParam) != m_hLookup)
        return 0;
    // The lookup is finished, so its handle is forgotten before StopConnecting could cancel it.
    m_hLookup = nullptr;
    const int nError = WSAGETASYNCERROR(msg.m_lParam);
    if (nError != 0 || m_lookupAnswer.addrs.empty()) {
        StopConnecting();
        m_nLastError = nError != 0 ? nError : WSANO_DATA;
        PostOwner(SOCKET_HOST_NOT_FOUND, m_nLastError);
        return 0;
    }
    const std::vector<WsAddress> addrs = std::move(m_lookupAnswer.addrs);
    m_lookupAnswer = WsHostAnswer{};
    StartAttempts(addrs);
    // No caller is waiting for a result here, so a list of addresses of which none could start is
    // reported as an event.
    if (m_eConnect == EConnect::None && m_nLastError != 0)
        PostOwner(SOCKET_CONNECTION_FAILED, m_nLastError);
    return 0;
}

// pNew must not be open; it gets its own window and posts SOCKET_CONNECTED to its own owner. Error
// codes go to the listening socket's m_nLastError, not to pNew's.
int CStreamSocket::Accept(CStreamSocket* pNew) {
    if (pNew == nullptr || !m_bListening || pNew->m_hSocket != INVALID_SOCKET)
        return STREAM_BAD_STATE;
    pNew->Reset(TRUE);
    if (!pNew->CreateWindow())
        return STREAM_NO_RESOURCE;

    int nResult = STREAM_OK;
    pNew->m_hSocket = ws::accept(m_hSocket, nullptr, nullptr);
    if (pNew->m_hSocket == INVALID_SOCKET) {
        m_nLastError = WSAGetLastError();
        pNew->DestroyWindow();
        nResult = STREAM_WSA_ERROR;
    } else if (WSAAsyncSelect(pNew->m_hSocket, pNew->m_pWnd, WM_SOCKET_SELECT, CLIENT_EVENTS) !=
               0) {
        m_nLastError = WSAGetLastError();
        ws::closesocket(pNew->m_hSocket);
        pNew->DestroyWindow();
        nResult = STREAM_WSA_ERROR;
    }
    if (nResult != STREAM_OK)
        pNew->Reset(FALSE);
    else
        pNew->PostOwner(SOCKET_CONNECTED, 0);
    return nResult;
}

// Blocks are sent in the order of the calls. The caller keeps pData valid and unchanged until
// SOCKET_WRITE_DONE or SOCKET_WRITE_ERROR brings the same pointer back in lParam. When
// STREAM_NO_RESOURCE is returned, nothing was queued.
int CStreamSocket::Write(int nLength, const char* pData) {
    // The bytes stay the caller's; only the queue entry is the socket's.
    auto* pBlock = new (std::nothrow) SocketBlock{const_cast<char*>(pData), nLength};
    if (pBlock == nullptr)
        return STREAM_NO_RESOURCE;
    try {
        m_writeQueue.push_back(pBlock);
    } catch (const std::bad_alloc&) {
        delete pBlock;
        return STREAM_NO_RESOURCE;
    }
    // Sending starts on the next turn of the event loop, never inside Write.
    if (!m_bSendPosted)
        PostSelf(FD_WRITE);
    return STREAM_OK;
}

// The oldest block passes to the caller, who gives it to ReleaseBlock or std::free. With nothing
// queued the result is null and *pnLength stays unchanged.
char* CStreamSocket::ReadBlock(int* pnLength) {
    if (m_readQueue.empty())
        return nullptr;
    SocketBlock* pBlock = m_readQueue.front();
    m_readQueue.pop_front();
    char* pData = pBlock->pData;
    if (pnLength != nullptr)
        *pnLength = pBlock->nLength;
    delete pBlock;
    return pData;
}

// Takes only blocks from ReadBlock: ReceiveBlock reads up to STREAM_RECEIVE_SIZE bytes into the
// spare one, so a smaller buffer would be overrun.
void CStreamSocket::ReleaseBlock(char* pData) {
    if (m_pSpareBlock == nullptr)
        m_pSpareBlock = pData;
    else
        std::free(pData);
}

// A release posts one FD_READ only if data was announced meanwhile; the flag is cleared before, so
// a second release posts nothing.
void CStreamSocket::HoldReceive(bool bHold) {
    m_bReceiveHeld = bHold;
    if (!bHold && m_bReadWaiting) {
        m_bReadWaiting = false;
        PostSelf(FD_READ);
    }
}

int CStreamSocket::GetPeerName(sockaddr_in* pAddr) {
    if (m_bListening)
        return STREAM_BAD_STATE;
    int nLength = sizeof(sockaddr_in);
    if (ws::getpeername(m_hSocket, reinterpret_cast<sockaddr*>(pAddr), &nLength) != 0) {
        m_nLastError = WSAGetLastError();
        return STREAM_WSA_ERROR;
    }
    return STREAM_OK;
}

// Unsent blocks come back to the owner as SOCKET_WRITE_ERROR, while received blocks not yet
// fetched are freed. The events are queued for the owner and so outlast the socket's window.
int CStreamSocket::Close() {
    // A connection under way stops with its lookup and its timers.
    StopConnecting();
    if (m_hSocket == INVALID_SOCKET) {
        DestroyWindow();
        return STREAM_BAD_STATE;
    }
    // Every block still queued goes back to its owner, a partly sent one too.
    while (!m_writeQueue.empty()) {
        SocketBlock* pBlock = m_writeQueue.front();
        m_writeQueue.pop_front();
        PostOwner(SOCKET_WRITE_ERROR, reinterpret_cast<LPARAM>(pBlock->pData));
        delete pBlock;
    }
    while (!m_readQueue.empty()) {
        SocketBlock* pBlock = m_readQueue.front();
        m_readQueue.pop_front();
        std::free(pBlock->pData);
        delete pBlock;
    }
    ws::closesocket(m_hSocket);
    Reset(TRUE);
    DestroyWindow();
    return STREAM_OK;
}

// Forgets the handle without closing it, so closesocket has to come first. The queues, the windows
// and the connecting state are not touched.
void CStreamSocket::Reset(BOOL bClearError) {
    if (bClearError)
        m_nLastError = 0;
    m_hSocket = INVALID_SOCKET;
    m_addrLocal = sockaddr_in{};
    m_addrPeer = sockaddr_in{};
    m_bListening = FALSE;
    m_pSendPos = nullptr;
    m_nSendLeft = 0;
}

// Handles the layer's notifications and those of PostSelf alike: wParam is the socket, lParam
// packs the event and an error code.
LRESULT CStreamSocket::OnSocketSelect(WPARAM wParam, LPARAM lParam) {
    // A notification for an earlier socket of this object is of no concern any more.
    if (wParam != m_hSocket)
        return 0;
    const WORD nEvent = WSAGETSELECTEVENT(lParam);
    if (const WORD nError = WSAGETSELECTERROR(lParam)) {
        // A connection that failed or was reset would otherwise leave the owner waiting for
        // good; other failures show up on the next call.
        if (nEvent == FD_CONNECT && m_eConnect == EConnect::Trying) {
            // The next address is tried from the control window, never from inside this one.
            m_nLastError = nError;
            // lParam names the attempt that failed, so OnControl can ignore the message if the
            // attempt's timer has moved on in the meantime.
            PostMessage(m_pCtlWnd, WM_CONNECT_NEXT, 0, static_cast<LPARAM>(m_nAttempt), m_nSerial);
        } else if (nEvent == FD_CONNECT || nEvent == FD_CLOSE) {
            m_nLastError = nError;
            PostOwner(SOCKET_CONNECTION_FAILED, nError);
        }
        return 0;
    }
    switch (nEvent) {
    case FD_READ:
        // Not read, the socket announces nothing more until it is: the one waiting FD_READ
        // is posted again on release.
        if (m_bReceiveHeld)
            m_bReadWaiting = true;
        else
            ReceiveBlock();
        break;
    case FD_WRITE:
        SendQueued();
        break;
    case FD_ACCEPT:
        PostOwner(SOCKET_ACCEPT_READY, 0);
        break;
    case FD_CONNECT:
        // Stops both timers and drops the remaining addresses; the connected socket itself is
        // kept.
        StopConnecting();
        PostOwner(SOCKET_CONNECTED, 0);
        break;
    // If 150000 bytes are left and each read fills its buffer, the steps take 64000, 64000 and
    // 22000 bytes, each with its SOCKET_READ_DONE; the fourth receives nothing and posts
    // SOCKET_CLOSED.
    case FD_CLOSE:
        // One block per step; the next step is queued behind this block's event, so the
        // owner sees every SOCKET_READ_DONE before SOCKET_CLOSED.
        if (ReceiveBlock() != 0)
            PostSelf(lParam);
        else
            PostOwner(SOCKET_CLOSED, 0);
        break;
    default:
        break;
    }
    return 0;
}

// Makes one send call for the head block per turn. If 4000 of 10000 bytes are taken, m_pSendPos
// moves on by 4000, m_nSendLeft becomes 6000 and the block stays at the head. A null m_pSendPos
// means the head block has not been started.
void CStreamSocket::SendQueued() {
    if (m_writeQueue.empty())
        return;
    SocketBlock* pHead = m_writeQueue.front();
    if (m_pSendPos == nullptr) {
        m_pSendPos = pHead->pData;
        m_nSendLeft = pHead->nLength;
    }
    bool bFinished = false;
    const int n = ws::send(m_hSocket, m_pSendPos, m_nSendLeft, 0);
    if (n == SOCKET_ERROR) {
        m_nLastError = WSAGetLastError();
        // A full send buffer is no failure: the code is cleared and the block keeps its position
        // for the retry.
        if (m_nLastError == WSAEWOULDBLOCK) {
            m_nLastError = 0;
        } else {
            PostOwner(SOCKET_WRITE_ERROR, reinterpret_cast<LPARAM>(pHead->pData));
            bFinished = true;
        }
    } else if (n == m_nSendLeft) {
        PostOwner(SOCKET_WRITE_DONE, reinterpret_cast<LPARAM>(pHead->pData));
        bFinished = true;
    } else {
        m_pSendPos += n;
        m_nSendLeft -= n;
    }
    if (bFinished) {
        m_writeQueue.pop_front();
        delete pHead;
        m_pSendPos = nullptr;
        m_nSendLeft = 0;
    }
    // Retries go through the own queue rather than waiting for the layer's next FD_WRITE.
    if (!m_writeQueue.empty() && !m_bSendPosted)
        PostSelf(FD_WRITE);
}

// Reads at most one block. The spare buffer is used before a new one is allocated, and
// m_pSpareBlock is emptied at once so the buffer has a single owner.
int CStreamSocket::ReceiveBlock() {
    char* pBuffer = m_pSpareBlock != nullptr ? m_pSpareBlock
                                             : static_cast<char*>(std::malloc(STREAM_RECEIVE_SIZE));
    m_pSpareBlock = nullptr;
    SocketBlock* pBlock = pBuffer != nullptr ? new (std::nothrow) SocketBlock{} : nullptr;
    if (pBlock == nullptr) {
        std::free(pBuffer);
        PostOwner(SOCKET_READ_ERROR, 0);
        PostSelf(FD_READ);
        return -1;
    }
    const int n = ws::recv(m_hSocket, pBuffer, STREAM_RECEIVE_SIZE, 0);
    // Both the peer's end of data (0) and an error end here. The unused buffer becomes the spare
    // again, and the returned 0 lets the FD_CLOSE step finish.
    if (n <= 0) {
        m_pSpareBlock = pBuffer;
        delete pBlock;
        if (n == SOCKET_ERROR) {
            m_nLastError = WSAGetLastError();
            if (m_nLastError == WSAEWOULDBLOCK)
                m_nLastError = 0;
            else
                PostOwner(SOCKET_READ_ERROR, 0);
        }
        return 0;
    }
    pBlock->pData = pBuffer;
    pBlock->nLength = n;
    try {
        m_readQueue.push_back(pBlock);
    } catch (const std::bad_alloc&) {
        std::free(pBuffer);
        delete pBlock;
        PostOwner(SOCKET_READ_ERROR, 0);
        return 0;
    }
    // lParam is the number of blocks waiting, this one included. Each block has its own event.
    PostOwner(SOCKET_READ_DONE, static_cast<LPARAM>(m_readQueue.size()));
    return 1;
}

bool CStreamSocket::CreateWindow() {
    // The window is the socket's alone (no Qt parent), so an owner that goes first cannot
    // take it along.
    try {
        m_pWnd = new CMsgWindow([this](const CMsgEvent& msg) -> LRESULT {
            if (msg.m_nMsg != WM_SOCKET_SELECT)
                return 0;
            // Only messages from PostSelf carry this object's serial; an FD_WRITE of the layer
            // must not clear the flag while a posted one is still queued. It is cleared before the
            // handling, so SendQueued can post the next retry.
            if (msg.m_nSource == m_nSerial && WSAGETSELECTEVENT(msg.m_lParam) == FD_WRITE)
                m_bSendPosted = false;
            return OnSocketSelect(msg.m_wParam, msg.m_lParam);
        });
    } catch (const std::bad_alloc&) {
        m_pWnd = nullptr;
    }
    m_bSendPosted = false;
    return m_pWnd != nullptr;
}

void CStreamSocket::DestroyWindow() {
    // Notifications still queued for the window go with it.
    delete m_pWnd;
    m_pWnd = nullptr;
    m_bSendPosted = false;
}

// m_pOwner is a QPointer, so an owner already destroyed is passed as null and not as a dangling
// pointer.
void CStreamSocket::PostOwner(int nEvent, LPARAM lParam) {
    PostMessage(m_pOwner.data(), m_nOwnerMsg, static_cast<WPARAM>(nEvent), lParam, m_nSerial);
}

void CStreamSocket::PostSelf(LPARAM lParam) {
    const BOOL bPosted = PostMessage(m_pWnd, WM_SOCKET_SELECT, m_hSocket, lParam, m_nSerial);
    // Set only when the message was really queued; otherwise Write would wait for an FD_WRITE that
    // never comes.
    if (bPosted && WSAGETSELECTEVENT(lParam) == FD_WRITE)
        m_bSendPosted = true;
}

// Returns 0 or a WinSock code, and writes *pnPortNet only on success. "80" gives 80, "65616" also
// gives 80 (65616 - 65536), and "http" parses as 0 and is looked up as a tcp service.
int CStreamSocket::PortFromService(const char* pszService, WORD* pnPortNet) {
    // Like atoi, with the number taken modulo 65536; 0 means "look the name up".
    const long nNumber = std::strtol(pszService, nullptr, 10);
    WORD nPort = ws::htons(static_cast<std::uint16_t>(static_cast<unsigned long>(nNumber)));
    if (nPort == 0) {
        const servent* pEntry = ws::getservbyname(pszService, "tcp");
        if (pEntry == nullptr) {
            const int nError = WSAGetLastError();
            return nError != 0 ? nError : WSANO_DATA;
        }
        // s_port is in network order already, so it is not converted again.
        nPort = static_cast<WORD>(pEntry->s_port);
    }
    *pnPortNet = nPort;
    return 0;
}
