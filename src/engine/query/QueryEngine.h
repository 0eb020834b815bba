// SPDX-License-Identifier: MIT
#pragma once
// The query engine: one handler per row of the query types, the busy state of each row, the
// transcript convention, Cancel Action and the enabling of the query commands. It knows no query
// type by name: it hands a request to the row's handler and keeps what the handler reports. The
// main frame and the command-line front end both derive from it, so both run the very same
// requests and write the very same transcript.

#include "platform/CmdUI.h"
#include "platform/CommandIds.h"
#include "platform/Msg.h"
#include "query/IcmpLibraryLocation.h"
#include "query/QueryHandler.h"
#include "query/QueryTypes.h"

#include <QByteArray>
#include <QString>
#include <memory>

class CInputBox;
class QObject;
class QWidget;

constexpr int MAX_HISTORY = 40;

class CQueryEngine : private CQueryContext {
public:
    CQueryEngine();
    virtual ~CQueryEngine();
    CQueryEngine(const CQueryEngine&) = delete;
    CQueryEngine& operator=(const CQueryEngine&) = delete;

    // Commands: a query of the row's type from the input boxes, Cancel Action, Clear Window.
    void OnQuery(const QueryType& type);
    void OnCancelAction();
    void OnClearWindow();
    // Hands the request to the row's handler, when a query of that type may start now.
    void Start(const QueryType& type, const QueryRequest& request);

    // Whether a query of this type may start now: the socket queries share the one socket, the
    // others run beside it, one of each at a time.
    bool CanStart(const QueryType& type) const;
    void EnableQueryCommand(const QueryType& type, CCmdUI* pCmdUI);

    // Posted messages of the running queries; false when the message is no handler's.
    bool HandleQueryMessage(const CMsgEvent& msg);

    // Holds or releases the reading of the running request's socket, as the front end keeps up
    // with the transcript; it holds for the next request too.
    void HoldReading(bool bHold);

    void PrepareQuery();
    void SyncHistoryLists();
    // The text of the input box the user is working in (see GetActiveInputBox); empty when
    // there is none.
    void GetActiveInputText(QString& strText);

    QByteArray& TranscriptText() override { return Transcript(); }
    void RefreshTranscript() override;
    static const char* GetTimeStamp();

    bool IsBusy(const QueryType& type) const override { return m_abBusy[QueryTypeIndex(type)]; }
    bool IsSocketBusy() const;
    bool IsAnyQueryBusy() const;
    // Whether the row's handler still holds a socket or a lookup open.
    bool HoldsOpenRequest(const QueryType& type) const;
    // The request a query of this type was last started with.
    const QueryRequest& LastRequest(const QueryType& type) const {
        return m_aLastRequest[QueryTypeIndex(type)];
    }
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

    // The preferences, the history lists and the texts the last query took from the boxes.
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
    // The most bytes the transcript may hold (0: no limit); the window sets it from the profile.
    qint64 m_nTranscriptLimit = 0;

protected:
    // What the front end provides.
    virtual CInputBox* InputBox(int nId) = 0;
    virtual QByteArray& Transcript() = 0;
    // Makes the front end show the transcript; bScroll asks for the last ten lines at the top.
    virtual void ShowTranscript(bool bScroll) = 0;
    // The object that receives the handlers' events; its handler calls HandleQueryMessage.
    QObject* EventTarget() override = 0;
    virtual QWidget* MessageOwner() { return nullptr; }
    // Called after every change of the busy state, so the front end can refresh its commands.
    virtual void OnQueryStateChanged() {}
    // Whether the input bar's Ph query type button nId (IDC_PH_NAME...) is selected; the bar
    // starts with Name.
    virtual bool IsPhTypeChecked(int nId) { return nId == IDC_PH_NAME; }
    // Where the Ping command finds the echo library; by default as the application profile says.
    CIcmpLibraryLocation IcmpLibraryLocation() override;
    // A query ended without an answer (the transcript says so).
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

private:
    // The context the handlers see.
    void AppendTranscript(const QByteArray& data) override;
    void WriteRequestHeader(const QueryType& type, const QByteArray& target) override;
    void Message(const QByteArray& text, unsigned nType) override;
    void QueryBegun(const QueryType& type) override;
    void QueryEnded(const QueryType& type, bool bAnswered) override;
    qint64 TranscriptLimit() const override { return m_nTranscriptLimit; }
    bool IsReadingHeld() const override { return m_bReadingHeld; }

    CQueryHandler& HandlerOf(const QueryType& type);
    // The text of a box as the last query took it.
    QString& BoxText(int nBoxId);
    void CopyToHistory(int nId);
    void AddToList(int nId, const QString& strText);

    std::unique_ptr<CQueryHandler> m_apHandlers[QUERY_TYPE_COUNT];
    // Whether a query of each type runs, by its row.
    bool m_abBusy[QUERY_TYPE_COUNT] = {};
    QString m_astrDefaultServer[QUERY_TYPE_COUNT];
    QueryRequest m_aLastRequest[QUERY_TYPE_COUNT];
    bool m_bReadingHeld = false;
};
