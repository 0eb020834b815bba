#pragma once
// Asynchronous TCP stream socket. Readiness notifications from the socket layer reach the
// object's own hidden window; the object turns them into event codes posted to its owner, hands
// received data over as whole blocks and sends queued data as fast as the socket takes it.

#include "net/WinSock.h"
#include "platform/Msg.h"

#include <QPointer>
#include <cstdint>
#include <list>

class CMsgWindow;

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
    int Connect(const char* pszHost, int nPort);
    int Connect(const char* pszHost, const char* pszService);
    int ConnectTo(const sockaddr_in& addr);
    int Accept(CStreamSocket* pNew);
    int Write(int nLength, const char* pData);
    char* ReadBlock(int* pnLength);
    int GetPeerName(sockaddr_in* pAddr);
    int Close();
    void Reset(BOOL bClearError);

    // Every event this object posts carries this serial as its source, so the owner can drop
    // events of a socket that has been closed and destroyed.
    std::uint64_t Serial() const { return m_nSerial; }
    bool IsOpen() const { return m_hSocket != INVALID_SOCKET; }

    int m_nLastError = 0;

private:
    LRESULT OnSocketSelect(WPARAM wParam, LPARAM lParam);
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
};
