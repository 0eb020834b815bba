// SPDX-License-Identifier: MIT
#pragma once
// The query engine: the query state shared by every query command, the transcript convention,
// the socket request of Finger, Whois and Ph, the DNS lookup, the ping, Cancel Action and the
// enabling of the query commands. The main frame and the command-line front end both derive from
// it, so both run the very same requests and write the very same transcript.

#include "net/WinSock.h"
#include "net/WsAddress.h"
#include "platform/CmdUI.h"
#include "platform/CommandIds.h"
#include "platform/Msg.h"
#include "query/IcmpLibraryLocation.h"
#include "query/QueryTypes.h"
#include "query/WhoisReferral.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <cstddef>

class CInputBox;
class CStreamSocket;
struct QueryType;
class QObject;
class QWidget;

constexpr int MAX_HISTORY = 40;
constexpr int REPLY_LINE_MAX = 200;
constexpr int REQUEST_MAX = 100;
constexpr int SERVER_TEXT_MAX = 100;
constexpr int WHOIS_PORT = 43;

class CQueryEngine {
public:
    CQueryEngine();
    virtual ~CQueryEngine();
    CQueryEngine(const CQueryEngine&) = delete;
    CQueryEngine& operator=(const CQueryEngine&) = delete;

    // Commands.
    void OnFinger();
    void OnWhois();
    void OnPh();
    void OnDnsLookup();
    void OnPing();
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
    LRESULT OnDnsResult(WPARAM wParam, LPARAM lParam);

    // Holds or releases the reading of the running request's socket, as the front end keeps up
    // with the transcript; it holds for the next request too.
    void HoldReading(bool bHold);

    void PrepareQuery();
    void SyncHistoryLists();
    void EndSocketRequest();
    void ProcessReceivedBlock(const char* pData, int nLength);
    // The text of the input box the user is working in (see GetActiveInputBox); empty when
    // there is none.
    void GetActiveInputText(QString& strText);

    QByteArray& TranscriptText() { return Transcript(); }
    void RefreshTranscript();
    static const char* GetTimeStamp();

    bool IsSocketBusy() const;
    bool IsAnyQueryBusy() const;
    bool IsBusy(const QueryType& type) const { return m_abBusy[QueryTypeIndex(type)]; }
    void SetBusy(const QueryType& type, bool bBusy) { m_abBusy[QueryTypeIndex(type)] = bBusy; }
    // The server an empty server box of this type takes.
    const QString& DefaultServer(const QueryType& type) const {
        return m_astrDefaultServer[QueryTypeIndex(type)];
    }
    void SetDefaultServer(const QueryType& type, const QString& strServer) {
        m_astrDefaultServer[QueryTypeIndex(type)] = strServer;
    }

    // A history list's array and count, by the id of its input box.
    struct HistoryArray {
        QString* pastr;
        int* pnCount;
    };
    HistoryArray HistoryOf(int nBoxId);

    // Query state: the running request, the preferences, the history lists and
    // the state of a DNS lookup.
    CStreamSocket* m_pSocket = nullptr;
    char m_szRequest[REQUEST_MAX] = {};
    char m_szReplyLine[REPLY_LINE_MAX + 1] = {};
    BOOL m_bRememberToolbar = FALSE;
    BOOL m_bRememberWindow = FALSE;
    BOOL m_bClearScreen = FALSE;
    // Whois asks the server a reply refers to, as Debian's whois does.
    BOOL m_bFollowWhoisReferrals = TRUE;
    QString m_astrNames[MAX_HISTORY];
    QString m_astrHosts[MAX_HISTORY];
    QString m_astrPhServers[MAX_HISTORY];
    QString m_astrWhoisServers[MAX_HISTORY];
    QString m_strQuery;
    QString m_strFingerHost;
    QString m_strWhoisServer;
    QString m_strPhServer;
    int m_nNames = 0;
    int m_nHosts = 0;
    int m_nPhServers = 0;
    int m_nWhoisServers = 0;
    HANDLE m_hDnsRequest = nullptr;
    // The running lookup's answer: every address of the name, IPv4 and IPv6.
    WsHostAnswer m_dnsAnswer;
    char m_szLookupHost[SERVER_TEXT_MAX] = {};
    // The most bytes the transcript may hold (0: no limit); the window sets it from the profile.
    qint64 m_nTranscriptLimit = 0;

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
    // Whether the input bar's Ph query type button nId (IDC_PH_NAME...) is selected; the bar
    // starts with Name.
    virtual bool IsPhTypeChecked(int nId) { return nId == IDC_PH_NAME; }
    // Where the Ping command finds the echo library; by default as the application profile says.
    virtual CIcmpLibraryLocation IcmpLibraryLocation();
    // A DNS lookup or a ping ended without an answer (the transcript says so).
    virtual void OnQueryFailed() {}
    // The input box that has the keyboard focus (*pbFocused true), else the one that had it
    // last (false); 0 when no input box has had it.
    virtual int FocusInputBox(bool* pbFocused) {
        *pbFocused = false;
        return 0;
    }
    // The bytes a query, host or server text stands for; the command line keeps the exact bytes
    // of its arguments this way.
    virtual QByteArray TextBytes(const QString& strText) const { return strText.toUtf8(); }

    // The input box the user is working in: the one with the keyboard focus; else the one that
    // had it last, when it holds text; else the first of Query, Finger Server, Whois Server and
    // Ph Server whose caret or selection is not at the very start. 0 when there is none.
    int GetActiveInputBox();

    int Message(const char* pszText, unsigned nType);
    // Shows a reply line that the server left without its line end, so nothing received is lost.
    void FlushReplyLine();
    // A new reply starts with an empty line that is the start of a server line.
    void ResetReplyLine();
    void AppendTranscript(const QByteArray& data);
    // "<*>  Attempting " with the type's header words, the target, the time stamp, and shown.
    void WriteRequestHeader(const QueryType& type, const QByteArray& target);
    // The line sent once connected: the text and its CR LF (checked to fit before).
    void SetRequestLine(const QByteArray& text);
    void EnableQueryCommand(const QueryType& type, CCmdUI* pCmdUI);
    // False, with the user told "<what> contains a line break or NUL character", when the text
    // holds CR, LF or NUL: sent, it would end the request line early and start another.
    bool CheckOneLine(const QByteArray& text, const char* pszWhat);
    void ClearSocketBusy();

private:
    // The host text of DNS Lookup and Ping from the box the user was working in; false, with the
    // user told, when there is none or it is too long.
    bool TakeLookupHost(int nActiveBox, QByteArray* pHost);
    // The common start of DNS Lookup and Ping: the lists updated and the host taken from the box
    // the user was working in; false, with the user told, when there is none.
    bool PrepareHostQuery(QByteArray* pHost);
    void CancelDnsLookup();
    // Cancels the socket request when the block just received took the transcript past its
    // limit, keeping what fits (and all that was there before the block).
    void StopAtTranscriptLimit(qsizetype nSizeBefore);
    const char* PhTypePrefix();
    void CopyToHistory(int nId);
    void AddToList(int nId, const QString& strText);
    bool StartSocketRequest(const QueryType& type, const QByteArray& host, const char* pszService,
                            int nPort, const char* pszConnectFailed);

    // Looks at a completed reply line of a Whois request for the server it refers to.
    void NoteWhoisLine(const char* pLine, qsizetype nLength);
    // The same for a run of whole lines as received.
    void NoteWhoisLines(const char* p, const char* pEnd);
    // Starts the request to the server the ended reply referred to; false when the chain ends.
    bool FollowWhoisReferral();

    // The Whois chain: the query as typed (for the headers) and as sent, the servers asked so
    // far, and the referral found in the running reply.
    QByteArray m_whoisQuery;
    QByteArray m_whoisRequest;
    QList<QByteArray> m_whoisAsked;
    WhoisServer m_whoisReferral;
    bool m_bWhoisReferral = false;
    // The message of the running socket request when its server name does not resolve.
    const char* m_pszConnectFailed = "";
    // Appends a piece of a reply line to the transcript; true when it ends a Ph reply.
    bool EmitReplyLine(const char* pLine, std::size_t nLength, bool bLineEnded);
    // Adds n plain bytes to the line of *pnLine bytes, showing each piece that fills up; true
    // when one ended a Ph reply.
    bool AddToReplyLine(std::size_t* pnLine, const char* p, std::size_t n);

    // The last piece shown ended at the length limit, so the server line goes on.
    bool m_bReplyLineContinues = false;
    // Whether a query of each type runs, by its row.
    bool m_abBusy[QUERY_TYPE_COUNT] = {};
    QString m_astrDefaultServer[QUERY_TYPE_COUNT];
    bool m_bReadingHeld = false;
    int m_nRefreshHold = 0;
    bool m_bRefreshPending = false;
    friend class CRefreshHold;
};
