#pragma once
// The asynchronous resolver behind WSAAsyncGetHostByName, WSAAsyncGetHostByAddr and
// WSACancelAsyncRequest. Each lookup runs on a worker thread of its own; the worker hands its
// answer to a hidden window on the thread that started the lookup, and only there, when the
// answer is delivered, is the caller's buffer written and the caller's window told. A cancelled
// task's answer is dropped unread, so it never touches memory the caller has reused.

#include "net/WinSock.h"

#include <QPointer>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <vector>

class CMsgWindow;

class CWsResolver {
public:
    static CWsResolver& Instance();

    HANDLE LookupName(QObject* hWnd, UINT wMsg, const char* pszName, char* pBuf, int nBufLen);
    HANDLE LookupAddress(QObject* hWnd, UINT wMsg, in_addr addr, char* pBuf, int nBufLen);
    int Cancel(HANDLE hTask);

private:
    struct SAnswer {
        int nError = 0;
        std::string strName;
        std::vector<in_addr> addrs;
    };
    // A pending lookup. The window, the message and the buffer are only used on the thread that
    // started it; the worker only fills in the answer.
    struct STask {
        QPointer<QObject> pWnd;
        UINT nMsg = 0;
        char* pBuf = nullptr;
        int nBufLen = 0;
        SAnswer answer;
    };

    CWsResolver() = default;
    HANDLE Start(QObject* hWnd, UINT wMsg, bool bReverse, const std::string& strName, in_addr addr,
                 char* pBuf, int nBufLen);
    void CreateWindow();
    void Work(std::uint64_t nTask, bool bReverse, const std::string& strName, in_addr addr);
    void Deliver(std::uint64_t nTask);
    static SAnswer LookUpName(const std::string& strName);
    static SAnswer LookUpAddress(in_addr addr);

    std::mutex m_mutex;
    std::map<std::uint64_t, STask> m_tasks;
    std::uint64_t m_nNextTask = 1;
    CMsgWindow* m_pWindow = nullptr;
};
