#pragma once
// The query engine: the query state shared by every query command, the transcript convention,
// the socket request of Finger, Whois and Ph, Cancel Action and the enabling of the query
// commands. The main frame and the command-line front end both derive from it, so both run
// the very same requests and write the very same transcript.

#include "platform/CmdUI.h"
#include "platform/Msg.h"
#include "resources/CommandIds.h"

#include <QByteArray>
#include <QString>

class CInputBox;
class CStreamSocket;
class QObject;
class QWidget;

constexpr int MAX_HISTORY = 40;
constexpr int REPLY_LINE_MAX = 200;
constexpr int REQUEST_MAX = 100;
constexpr int SERVER_TEXT_MAX = 100;

class CQueryEngine {
public:
    CQueryEngine();
    virtual ~CQueryEngine();
    CQueryEngine(const CQueryEngine&) = delete;
    CQueryEngine& operator=(const CQueryEngine&) = delete;

    // Commands.
    void OnFinger();
    void OnCancelAction();
    void OnClearWindow();

    // Enabling.
    void OnUpdateFinger(CCmdUI* pCmdUI);
    void OnUpdateWhois(CCmdUI* pCmdUI);
    void OnUpdatePh(CCmdUI* pCmdUI);
    void OnUpdateDnsLookup(CCmdUI* pCmdUI);
    void OnUpdatePing(CCmdUI* pCmdUI);

    // Posted messages of the running queries; false when the message is not the engine's.
    bool HandleQueryMessage(const CMsgEvent& msg);
    LRESULT OnSocketEvent(WPARAM wParam, LPARAM lParam);

    void PrepareQuery();
    void SyncHistoryLists();
    void EndSocketRequest();
    void ProcessReceivedBlock(const char* pData, int nLength);

    QByteArray& TranscriptText() { return Transcript(); }
    void RefreshTranscript();
    static const char* GetTimeStamp();

    bool IsSocketBusy() const { return m_bFingerBusy || m_bWhoisBusy || m_bPhBusy; }
    bool IsAnyQueryBusy() const { return IsSocketBusy() || m_bDnsBusy || m_bPingBusy; }

    // Query state, in the order of the data model.
    CStreamSocket* m_pSocket = nullptr;
    char m_szRequest[REQUEST_MAX] = {};
    char m_szReplyLine[REPLY_LINE_MAX + 1] = {};
    BOOL m_bFingerBusy = FALSE;
    BOOL m_bPingBusy = FALSE;
    BOOL m_bDnsBusy = FALSE;
    BOOL m_bWhoisBusy = FALSE;
    BOOL m_bPhBusy = FALSE;
    BOOL m_bRememberToolbar = FALSE;
    BOOL m_bRememberWindow = FALSE;
    BOOL m_bClearScreen = FALSE;
    QString m_astrNames[MAX_HISTORY];
    QString m_astrHosts[MAX_HISTORY];
    QString m_astrPhServers[MAX_HISTORY];
    QString m_astrWhoisServers[MAX_HISTORY];
    QString m_strDefaultWhoisServer;
    QString m_strDefaultPhServer;
    QString m_strQuery;
    QString m_strFingerHost;
    QString m_strWhoisServer;
    QString m_strPhServer;
    int m_nNames = 0;
    int m_nHosts = 0;
    int m_nPhServers = 0;
    int m_nWhoisServers = 0;

protected:
    // What the front end provides.
    virtual CInputBox* InputBox(int nId) = 0;
    virtual QByteArray& Transcript() = 0;
    // Makes the front end show the transcript; bScroll asks for the last ten lines at the top.
    virtual void ShowTranscript(bool bScroll) = 0;
    // The object that receives the socket's events; its handler calls HandleQueryMessage.
    virtual QObject* EventTarget() = 0;
    virtual QWidget* MessageOwner() { return nullptr; }
    // Called after every change of the busy flags, so the front end can refresh its commands.
    virtual void OnQueryStateChanged() {}

    int Message(const char* pszText, unsigned nType);
    // Shows a reply line that the server left without its line end, so nothing received is lost.
    void FlushReplyLine();
    void AppendTranscript(const QByteArray& data);
    void ClearSocketBusy();

private:
    void CopyToHistory(int nId, QString* pastr, int* pnCount);
    void AddToList(int nId, const QString& strText);
    bool StartSocketRequest(const QByteArray& host, const char* pszService, int nPort, BOOL* pbBusy,
                            const char* pszConnectFailed);

    int m_nRefreshHold = 0;
    bool m_bRefreshPending = false;
    bool m_bPendingScroll = false;
    friend class CRefreshHold;
};
