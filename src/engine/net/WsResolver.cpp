// SPDX-License-Identifier: MIT
#include "net/WsResolver.h"

#include "net/WsHooks.h"
#include "net/WsHostLookup.h"
#include "net/WsHostRecord.h"
#include "net/WsInternal.h"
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

// Task numbers start at 1, so a valid handle is not null and null can mean that the lookup did not
// start.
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
        // Workers test the window and look up their task under this same lock. Once both are
        // cleared, a worker that finishes later finds nothing and drops its answer.
        std::lock_guard<std::mutex> lock(m_mutex);
        m_pWindow = nullptr;
        m_tasks.clear();
    });
    std::lock_guard<std::mutex> lock(m_mutex);
    m_pWindow = pWindow;
}

// Exactly one destination is filled in by the callers: a raw buffer with its length, or an answer
// object. Deliver picks the form of the answer by whether pHostAnswer is null.
CWsResolver::STask CWsResolver::Task(QObject* hWnd, UINT wMsg, char* pBuf, int nBufLen,
                                     WsHostAnswer* pHostAnswer) {
    STask task;
    task.pWnd = hWnd;
    task.nMsg = wMsg;
    task.pBuf = pBuf;
    task.nBufLen = nBufLen;
    task.pHostAnswer = pHostAnswer;
    return task;
}

std::function<CWsResolver::SAnswer()> CWsResolver::ReverseLookup(const WsAddress& addr) {
    // The address is captured by value because the worker may run after the caller's reference has
    // ended.
    return [addr] {
        SAnswer answer;
        answer.nError = WsLookUpAddress(addr, &answer.host);
        return answer;
    };
}

HANDLE CWsResolver::LookupName(QObject* hWnd, UINT wMsg, const char* pszName, char* pBuf,
                               int nBufLen) {
    if (pszName == nullptr) {
        WSASetLastError(WSAEFAULT);
        return nullptr;
    }
    // Copied before the thread starts, since the caller may free or change its string as soon as
    // this call returns.
    const std::string strName(pszName);
    return Start(Task(hWnd, wMsg, pBuf, nBufLen, nullptr),
                 [strName] { return LookUpName(strName); });
}

HANDLE CWsResolver::LookupAddress(QObject* hWnd, UINT wMsg, in_addr addr, char* pBuf, int nBufLen) {
    WsAddress a;
    a.nFamily = AF_INET;
    a.v4 = addr;
    return Start(Task(hWnd, wMsg, pBuf, nBufLen, nullptr), ReverseLookup(a));
}

HANDLE CWsResolver::LookupHost(QObject* hWnd, UINT wMsg, const char* pszName,
                               WsHostAnswer* pAnswer) {
    if (pszName == nullptr || pAnswer == nullptr) {
        WSASetLastError(WSAEFAULT);
        return nullptr;
    }
    const std::string strName(pszName);
    return Start(Task(hWnd, wMsg, nullptr, 0, pAnswer), [strName] {
        SAnswer answer;
        answer.nError = WsLookUpHost(strName.c_str(), &answer.host);
        return answer;
    });
}

HANDLE CWsResolver::LookupHostAddress(QObject* hWnd, UINT wMsg, const WsAddress& addr,
                                      WsHostAnswer* pAnswer) {
    if (pAnswer == nullptr) {
        WSASetLastError(WSAEFAULT);
        return nullptr;
    }
    return Start(Task(hWnd, wMsg, nullptr, 0, pAnswer), ReverseLookup(addr));
}

HANDLE CWsResolver::Start(const STask& task, std::function<SAnswer()> lookUp) {
    if (!WsCheckStarted())
        return nullptr;
    // An answer object needs no length, so the buffer and its size are checked only when there is
    // no such object.
    if (task.pWnd.isNull() ||
        (task.pHostAnswer == nullptr && (task.pBuf == nullptr || task.nBufLen <= 0))) {
        WSASetLastError(WSAEFAULT);
        return nullptr;
    }
    // The window lives on this thread, so answers are delivered here.
    CreateWindow();
    std::uint64_t nTask = 0;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // The task is entered before its thread starts, so even a lookup that finishes at once
        // finds its entry.
        nTask = m_nNextTask++;
        m_tasks[nTask] = task;
    }
    // std::thread throws when the system cannot start another thread. The entry is then taken out
    // again, because no worker will ever answer it and the caller gets no handle to cancel it
    // with.
    try {
        std::thread([this, nTask, lookUp = std::move(lookUp)] { Work(nTask, lookUp); }).detach();
    } catch (const std::system_error&) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_tasks.erase(nTask);
        WSASetLastError(WSAENOBUFS);
        return nullptr;
    }
    return TaskHandle(nTask);
}

// Runs on the worker thread. The record from gethostbyname belongs to that thread and is gone when
// the thread ends, so the name and addresses are copied into the answer here, and the error code
// is read on the same thread.
CWsResolver::SAnswer CWsResolver::LookUpName(const std::string& strName) {
    SAnswer answer;
    const hostent* pEntry = ws::gethostbyname(strName.c_str());
    if (pEntry == nullptr) {
        answer.nError = WSAGetLastError();
        return answer;
    }
    answer.host.strName = pEntry->h_name;
    for (char** ppAddr = pEntry->h_addr_list; *ppAddr != nullptr; ++ppAddr) {
        WsAddress a;
        a.nFamily = AF_INET;
        std::memcpy(&a.v4, *ppAddr, sizeof a.v4);
        answer.host.addrs.push_back(a);
    }
    return answer;
}

// The lookup itself runs without the lock, so a slow name holds up neither other lookups nor
// Cancel. The lock is taken only to store the answer and post the note.
void CWsResolver::Work(std::uint64_t nTask, const std::function<SAnswer()>& lookUp) {
    WsHooks().BeforeLookup();
    SAnswer answer = lookUp();
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        const auto it = m_tasks.find(nTask);
        // A missing entry means that the task was cancelled or the window went away. Holding the
        // lock from this test to the post keeps the window pointer from being cleared in between.
        if (it != m_tasks.end() && m_pWindow != nullptr) {
            it->second.answer = std::move(answer);
            PostMessage(m_pWindow, WM_LOOKUP_DONE, nTask, 0);
        }
    }
    WsHooks().Called(EWsCall::LookupFinished);
}

// The task is moved out and erased under the lock, which is released before the caller's window is
// told. The handler can therefore start or cancel another lookup without blocking on the mutex,
// and cancelling this same task from there gives WSAEALREADY.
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
    // The object is overwritten on failure too; the error code travels only in the message.
    if (task.pHostAnswer != nullptr) {
        *task.pHostAnswer = std::move(task.answer.host);
    } else {
        // The WinSock 1.1 record holds the IPv4 addresses only.
        std::vector<in_addr> addrs;
        for (const WsAddress& a : task.answer.host.addrs) {
            if (a.nFamily == AF_INET)
                addrs.push_back(a.v4);
        }
        // A successful answer that has only IPv6 addresses cannot be expressed in this record, so
        // it turns into an error.
        if (nError == 0 && addrs.empty())
            nError = WSANO_DATA;
        if (nError == 0) {
            // The length is set before the write is tried, so a buffer that is too small is
            // answered with WSAENOBUFS and the size needed. A 77-byte record for a 64-byte buffer
            // reports 77.
            nLength = HostRecordSize(task.answer.host.strName, addrs);
            nError = WriteHostRecord(task.answer.host.strName, addrs, task.pBuf, task.nBufLen);
        }
    }
    // The length shares one 32-bit value with the error and has 16 bits, so it is capped at 65535;
    // a plain cast would wrap 65536 to 0.
    CMsgEvent msg(
        task.nMsg, reinterpret_cast<WPARAM>(TaskHandle(nTask)),
        WSAMAKEASYNCREPLY(static_cast<WORD>(std::min(nLength, 0xFFFF)), static_cast<WORD>(nError)),
        0);
    // The record is read as the message is handled, before anything else can reuse the buffer.
    QCoreApplication::sendEvent(task.pWnd.data(), &msg);
}

// Erasing the entry is the whole cancellation. The worker is not stopped; it, or a note already
// posted, just finds no task.
int CWsResolver::Cancel(HANDLE hTask) {
    const auto nTask = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(hTask));
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_tasks.erase(nTask) == 1)
        return 0;
    // A number already handed out but no longer pending was delivered or cancelled. With tasks 1
    // and 2 started, the next number is 3, so a finished 2 gives WSAEALREADY, while 0 or 3 gives
    // WSAEINVAL.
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
    // Copied bytewise because the caller's char pointer need not be aligned for in_addr.
    std::memcpy(&a, addr, sizeof a);
    return CWsResolver::Instance().LookupAddress(hWnd, wMsg, a, buf, buflen);
}

HANDLE WsAsyncLookUpHost(QObject* hWnd, UINT wMsg, const char* pszName, WsHostAnswer* pAnswer) {
    return CWsResolver::Instance().LookupHost(hWnd, wMsg, pszName, pAnswer);
}

HANDLE WsAsyncLookUpAddress(QObject* hWnd, UINT wMsg, const WsAddress& addr,
                            WsHostAnswer* pAnswer) {
    return CWsResolver::Instance().LookupHostAddress(hWnd, wMsg, addr, pAnswer);
}

int WSACancelAsyncRequest(HANDLE hAsyncTaskHandle) {
    if (!WsCheckStarted())
        return SOCKET_ERROR;
    return CWsResolver::Instance().Cancel(hAsyncTaskHandle);
}
