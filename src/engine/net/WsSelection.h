// SPDX-License-Identifier: MIT
#pragma once
// The notifications selected for one socket: a QSocketNotifier pair that turns readiness into
// posted WinSock messages, and the state that decides which event may be posted next. The
// socket calls report to it (recv re-enables FD_READ, a blocked send asks for FD_WRITE, ...).
// Lives on the thread that selected the notifications.

#include "net/WinSock.h"

#include <QObject>
#include <QPointer>

class QSocketNotifier;

class CWsSelection : public QObject {
    Q_OBJECT
public:
    // The selection of a socket, or null.
    static CWsSelection* Find(SOCKET s);
    // Creates the selection when there is none yet; the socket's present state decides what
    // is watched first.
    static CWsSelection* Select(SOCKET s);
    // Stops watching the socket before its descriptor is closed or reused.
    static void Remove(SOCKET s);

    void SetTarget(QObject* pWnd, UINT nMsg, long nEvents);

    // Hooks of the socket calls.
    void ConnectStarted();
    void ConnectFinished(int nError);
    void Listening();
    void Accepted();
    void Received();
    void SendBlocked();

    ~CWsSelection() override;

private:
    explicit CWsSelection(SOCKET s);

    void OnReadable();
    void OnWritable();
    void Post(long nEvent, int nError);
    void UpdateNotifiers();

    SOCKET m_hSocket;
    QPointer<QObject> m_pWnd;
    UINT m_nMsg = 0;
    long m_nEvents = 0;
    std::uint64_t m_nSerial;
    QSocketNotifier* m_pRead = nullptr;
    QSocketNotifier* m_pWrite = nullptr;
    bool m_bListening = false;
    bool m_bConnecting = false;
    bool m_bConnected = false;
    // FD_READ (or FD_ACCEPT) was posted and waits for the recv (accept) that re-enables it.
    bool m_bReadPosted = false;
    bool m_bAcceptPosted = false;
    bool m_bWriteWanted = false;
    bool m_bClosePosted = false;
};
