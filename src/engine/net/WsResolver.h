// SPDX-License-Identifier: MIT
#pragma once
// The asynchronous resolver behind WSAAsyncGetHostByName, WSAAsyncGetHostByAddr,
// WsAsyncLookUpHost, WsAsyncLookUpAddress and WSACancelAsyncRequest. Each lookup runs on a
// worker thread of its own; the worker hands its answer to a hidden window on the thread that
// started the lookup, and only there, when the answer is delivered, is the caller's buffer (or
// answer object) written and the caller's window told. A cancelled task's answer is dropped
// unread, so it never touches memory the caller has reused.

#include "net/WsAddress.h"

#include <QPointer>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>

class CMsgWindow;

class CWsResolver {
public:
    static CWsResolver& Instance();

    // The WinSock 1.1 form: an IPv4 host record in the caller's buffer.
    HANDLE LookupName(QObject* hWnd, UINT wMsg, const char* pszName, char* pBuf, int nBufLen);
    HANDLE LookupAddress(QObject* hWnd, UINT wMsg, in_addr addr, char* pBuf, int nBufLen);
    // Every family: the answer into the caller's object.
    HANDLE LookupHost(QObject* hWnd, UINT wMsg, const char* pszName, WsHostAnswer* pAnswer);
    HANDLE LookupHostAddress(QObject* hWnd, UINT wMsg, const WsAddress& addr,
                             WsHostAnswer* pAnswer);
    int Cancel(HANDLE hTask);

private:
    struct SAnswer {
        int nError = 0;
        WsHostAnswer host;
    };
    // A pending lookup. The window, the message and the caller's memory are only used on the
    // thread that started it; the worker only fills in the answer.
    struct STask {
        QPointer<QObject> pWnd;
        UINT nMsg = 0;
        char* pBuf = nullptr;
        int nBufLen = 0;
        WsHostAnswer* pHostAnswer = nullptr;
        SAnswer answer;
    };

    CWsResolver() = default;
    static STask Task(QObject* hWnd, UINT wMsg, char* pBuf, int nBufLen, WsHostAnswer* pHostAnswer);
    static std::function<SAnswer()> ReverseLookup(const WsAddress& addr);
    HANDLE Start(const STask& task, std::function<SAnswer()> lookUp);
    void CreateWindow();
    void Work(std::uint64_t nTask, const std::function<SAnswer()>& lookUp);
    void Deliver(std::uint64_t nTask);
    static SAnswer LookUpName(const std::string& strName);

    std::mutex m_mutex;
    std::map<std::uint64_t, STask> m_tasks;
    std::uint64_t m_nNextTask = 1;
    CMsgWindow* m_pWindow = nullptr;
};
