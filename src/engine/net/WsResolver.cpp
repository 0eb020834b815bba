#include "net/WsResolver.h"

#include "net/WsHostRecord.h"
#include "net/WsInternal.h"
#include "net/WsTestSeam.h"
#include "platform/MsgWindow.h"

#include <QCoreApplication>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <system_error>
#include <thread>

namespace {
// The worker's note to the resolver's window that a task has its answer.
constexpr UINT WM_LOOKUP_DONE = WM_USER + 1;

HANDLE TaskHandle(std::uint64_t nTask) {
    return reinterpret_cast<HANDLE>(static_cast<std::uintptr_t>(nTask));
}
} // namespace

CWsResolver& CWsResolver::Instance() {
    // Never destroyed: a worker may still be looking up a name when the process ends.
    static CWsResolver* pResolver = new CWsResolver;
    return *pResolver;
}

void CWsResolver::CreateWindow() {
    if (m_pWindow != nullptr)
        return;
    auto* pWindow = new CMsgWindow(
        [this](const CMsgEvent& msg) {
            Deliver(msg.m_wParam);
            return LRESULT(0);
        },
        QCoreApplication::instance());
    // When the application goes, answers still to come have nowhere to go.
    QObject::connect(pWindow, &QObject::destroyed, [this] {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_pWindow = nullptr;
        m_tasks.clear();
    });
    std::lock_guard<std::mutex> lock(m_mutex);
    m_pWindow = pWindow;
}

HANDLE CWsResolver::LookupName(QObject* hWnd, UINT wMsg, const char* pszName, char* pBuf,
                               int nBufLen) {
    if (pszName == nullptr) {
        WSASetLastError(WSAEFAULT);
        return nullptr;
    }
    return Start(hWnd, wMsg, false, pszName, in_addr{}, pBuf, nBufLen);
}

HANDLE CWsResolver::LookupAddress(QObject* hWnd, UINT wMsg, in_addr addr, char* pBuf, int nBufLen) {
    return Start(hWnd, wMsg, true, std::string(), addr, pBuf, nBufLen);
}

HANDLE CWsResolver::Start(QObject* hWnd, UINT wMsg, bool bReverse, const std::string& strName,
                          in_addr addr, char* pBuf, int nBufLen) {
    if (!WsCheckStarted())
        return nullptr;
    if (hWnd == nullptr || pBuf == nullptr || nBufLen <= 0) {
        WSASetLastError(WSAEFAULT);
        return nullptr;
    }
    // The window lives on this thread, so answers are delivered here.
    CreateWindow();
    std::uint64_t nTask = 0;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        nTask = m_nNextTask++;
        STask& task = m_tasks[nTask];
        task.pWnd = hWnd;
        task.nMsg = wMsg;
        task.pBuf = pBuf;
        task.nBufLen = nBufLen;
    }
    try {
        std::thread([this, nTask, bReverse, strName, addr] {
            Work(nTask, bReverse, strName, addr);
        }).detach();
    } catch (const std::system_error&) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_tasks.erase(nTask);
        WSASetLastError(WSAENOBUFS);
        return nullptr;
    }
    return TaskHandle(nTask);
}

CWsResolver::SAnswer CWsResolver::LookUpName(const std::string& strName) {
    SAnswer answer;
    const hostent* pEntry = ws::gethostbyname(strName.c_str());
    if (pEntry == nullptr) {
        answer.nError = WSAGetLastError();
        return answer;
    }
    answer.strName = pEntry->h_name;
    for (char** ppAddr = pEntry->h_addr_list; *ppAddr != nullptr; ++ppAddr) {
        in_addr a{};
        std::memcpy(&a, *ppAddr, sizeof a);
        answer.addrs.push_back(a);
    }
    return answer;
}

CWsResolver::SAnswer CWsResolver::LookUpAddress(in_addr addr) {
    SAnswer answer;
    answer.addrs.push_back(addr);
    std::string strMapped;
    if (wstest::hooks::AddressHost(addr.s_addr, &strMapped)) {
        if (strMapped.empty())
            answer.nError = WSAHOST_NOT_FOUND;
        answer.strName = strMapped;
        return answer;
    }
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_addr = addr;
    char szHost[NI_MAXHOST];
    const int nGai = ::getnameinfo(reinterpret_cast<const sockaddr*>(&sa), sizeof sa, szHost,
                                   sizeof szHost, nullptr, 0, NI_NAMEREQD);
    if (nGai != 0)
        answer.nError = WsErrorFromGai(nGai, errno);
    else
        answer.strName = szHost;
    return answer;
}

void CWsResolver::Work(std::uint64_t nTask, bool bReverse, const std::string& strName,
                       in_addr addr) {
    wstest::hooks::WaitWhileLookupsHeld();
    SAnswer answer = bReverse ? LookUpAddress(addr) : LookUpName(strName);
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        const auto it = m_tasks.find(nTask);
        if (it != m_tasks.end() && m_pWindow != nullptr) {
            it->second.answer = std::move(answer);
            PostMessage(m_pWindow, WM_LOOKUP_DONE, nTask, 0);
        }
    }
    wstest::hooks::CountLookupFinished();
}

void CWsResolver::Deliver(std::uint64_t nTask) {
    STask task;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        const auto it = m_tasks.find(nTask);
        if (it == m_tasks.end())
            return; // cancelled after the worker had answered
        task = std::move(it->second);
        m_tasks.erase(it);
    }
    // A window that is gone may have taken the buffer with it.
    if (task.pWnd.isNull())
        return;
    int nError = task.answer.nError;
    int nLength = 0;
    if (nError == 0 && task.answer.addrs.empty())
        nError = WSANO_DATA;
    if (nError == 0) {
        nLength = HostRecordSize(task.answer.strName, task.answer.addrs);
        nError = WriteHostRecord(task.answer.strName, task.answer.addrs, task.pBuf, task.nBufLen);
    }
    CMsgEvent msg(
        task.nMsg, reinterpret_cast<WPARAM>(TaskHandle(nTask)),
        WSAMAKEASYNCREPLY(static_cast<WORD>(std::min(nLength, 0xFFFF)), static_cast<WORD>(nError)),
        0);
    // The record is read as the message is handled, before anything else can reuse the buffer.
    QCoreApplication::sendEvent(task.pWnd.data(), &msg);
}

int CWsResolver::Cancel(HANDLE hTask) {
    const auto nTask = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(hTask));
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_tasks.erase(nTask) == 1)
        return 0;
    WSASetLastError(nTask != 0 && nTask < m_nNextTask ? WSAEALREADY : WSAEINVAL);
    return SOCKET_ERROR;
}

HANDLE WSAAsyncGetHostByName(QObject* hWnd, UINT wMsg, const char* name, char* buf, int buflen) {
    return CWsResolver::Instance().LookupName(hWnd, wMsg, name, buf, buflen);
}

HANDLE WSAAsyncGetHostByAddr(QObject* hWnd, UINT wMsg, const char* addr, int len, int type,
                             char* buf, int buflen) {
    if (!WsCheckStarted())
        return nullptr;
    if (addr == nullptr) {
        WSASetLastError(WSAEFAULT);
        return nullptr;
    }
    if (type != AF_INET) {
        WSASetLastError(WSAEAFNOSUPPORT);
        return nullptr;
    }
    if (len != static_cast<int>(sizeof(in_addr))) {
        WSASetLastError(WSAEINVAL);
        return nullptr;
    }
    in_addr a{};
    std::memcpy(&a, addr, sizeof a);
    return CWsResolver::Instance().LookupAddress(hWnd, wMsg, a, buf, buflen);
}

int WSACancelAsyncRequest(HANDLE hAsyncTaskHandle) {
    if (!WsCheckStarted())
        return SOCKET_ERROR;
    return CWsResolver::Instance().Cancel(hAsyncTaskHandle);
}
