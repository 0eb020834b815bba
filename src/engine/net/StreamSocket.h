// SPDX-License-Identifier: MIT
#pragma once
// Asynchronous TCP stream socket. Readiness notifications from the socket layer reach the
// object's own hidden window; the object turns them into event codes posted to its owner, hands
// received data over as whole blocks and sends queued data as fast as the socket takes it.
// Connecting to a name resolves it in the background (every address family) and tries its
// addresses in the resolver's order, each for a limited time, all within a limit.

#include "net/WinSock.h"
#include "net/WsAddress.h"
#include "platform/Msg.h"

#include <QPointer>
#include <cstdint>
#include <list>
#include <memory>
#include <vector>

class CMsgWindow;
class QTimer;

// Result codes of the operations.
constexpr int STREAM_OK = 0;
constexpr int STREAM_NO_RESOURCE = 1;
constexpr int STREAM_WSA_ERROR = 2;
constexpr int STREAM_BAD_STATE = 3;

// Event codes posted to the owner (wParam).
constexpr int SOCKET_WRITE_DONE = 1;
constexpr int SOCKET_WRITE_ERROR = 2;
constexpr int SOCKET_READ_DONE = 3;
constexpr int SOCKET_READ_ERROR = 4;
constexpr int SOCKET_ACCEPT_READY = 5;
constexpr int SOCKET_CONNECTED = 6;
constexpr int SOCKET_CLOSED = 7;
// The connection failed after Connect returned, or was reset: lParam is the WinSock code.
constexpr int SOCKET_CONNECTION_FAILED = 8;
// The host name of Connect did not resolve: lParam is the WinSock code.
constexpr int SOCKET_HOST_NOT_FOUND = 9;

// An attempt to connect to one address moves on to the next after this long; the whole
// connection, the name's resolution included, fails with WSAETIMEDOUT after the second.
constexpr int CONNECT_ATTEMPT_MS = 10000;
constexpr int CONNECT_TOTAL_MS = 30000;

constexpr int STREAM_RECEIVE_SIZE = 64000;
constexpr int STREAM_LISTEN_BACKLOG = 3;

struct SocketBlock {
    char* pData;
    int nLength;
};

class CStreamSocket {
public:
    CStreamSocket(QObject* pOwner, UINT nOwnerMsg);
    ~CStreamSocket();
    CStreamSocket(const CStreamSocket&) = delete;
    CStreamSocket& operator=(const CStreamSocket&) = delete;

    int Open(const char* pszService = nullptr);
    int Listen(int nPort);
    // The host is an IPv4 or IPv6 address (bracketed or not) or a name. STREAM_OK means under
    // way: SOCKET_CONNECTED, SOCKET_CONNECTION_FAILED or SOCKET_HOST_NOT_FOUND follows.
    int Connect(const char* pszHost, int nPort);
    int Connect(const char* pszHost, const char* pszService);
    int ConnectTo(const sockaddr_in& addr);
    int Accept(CStreamSocket* pNew);
    int Write(int nLength, const char* pData);
    char* ReadBlock(int* pnLength);
    // Hands a block from ReadBlock back when the owner is done with it; the socket keeps one for
    // its next receive instead of allocating anew. Freeing it with std::free is as good.
    void ReleaseBlock(char* pData);
    // While held, nothing more is read: the data waits in the system's buffer and the peer
    // waits for room, so nothing is lost. Released, the reading goes on where it stopped.
    void HoldReceive(bool bHold);
    int GetPeerName(sockaddr_in* pAddr);
    int Close();
    void Reset(BOOL bClearError);

    // Every event this object posts carries this serial as its source, so the owner can drop
    // events of a socket that has been closed and destroyed.
    std::uint64_t Serial() const { return m_nSerial; }
    bool IsOpen() const { return m_hSocket != INVALID_SOCKET; }

    int m_nLastError = 0;

private:
    enum class EConnect { None, Resolving, Trying };

    LRESULT OnSocketSelect(WPARAM wParam, LPARAM lParam);
    LRESULT OnControl(const CMsgEvent& msg);
    // Starts the attempts at the first address; false when none could even start.
    bool StartAttempts(const std::vector<WsAddress>& addrs);
    // Starts the next address's attempt on a socket of its own; when none is left, the
    // connection fails (posted unless bFromConnect, where the caller returns the error).
    bool TryNextAddress(bool bFromConnect);
    bool OpenAttemptSocket(int nFamily);
    bool CreateControlWindow();
    void StopConnecting();
    void OnAttemptTimeout();
    void OnTotalTimeout();
    void SendQueued();
    // 1 when a block was queued, 0 when nothing was received, -1 when out of memory (a retry
    // is posted).
    int ReceiveBlock();
    bool CreateWindow();
    void DestroyWindow();
    void PostOwner(int nEvent, LPARAM lParam);
    void PostSelf(LPARAM lParam);
    static int PortFromService(const char* pszService, WORD* pnPortNet);

    QPointer<QObject> m_pOwner;
    UINT m_nOwnerMsg;
    SOCKET m_hSocket = INVALID_SOCKET;
    sockaddr_in m_addrLocal{};
    sockaddr_in m_addrPeer{};
    BOOL m_bListening = FALSE;
    std::list<SocketBlock*> m_writeQueue;
    std::list<SocketBlock*> m_readQueue;
    const char* m_pSendPos = nullptr;
    int m_nSendLeft = 0;
    CMsgWindow* m_pWnd = nullptr;
    // A self-posted FD_WRITE is on its way; one at a time keeps retries from multiplying.
    bool m_bSendPosted = false;
    std::uint64_t m_nSerial;

    // The connection under way: the lookup of its name, the addresses to try, its port and its
    // time limits. The control window takes the lookup's answer and the moves to the next
    // address, so the socket's own window is never replaced while it handles a message.
    EConnect m_eConnect = EConnect::None;
    CMsgWindow* m_pCtlWnd = nullptr;
    HANDLE m_hLookup = nullptr;
    WsHostAnswer m_lookupAnswer;
    std::vector<WsAddress> m_attempts;
    std::size_t m_nNextAttempt = 0;
    WORD m_nPortNet = 0;
    std::uint64_t m_nAttempt = 0;
    std::unique_ptr<QTimer> m_pAttemptTimer;
    std::unique_ptr<QTimer> m_pTotalTimer;
    // A receive buffer handed back, for the next block.
    char* m_pSpareBlock = nullptr;
    bool m_bReceiveHeld = false;
    // Data was announced while the receiving was held.
    bool m_bReadWaiting = false;
};
