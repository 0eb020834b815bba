// SPDX-License-Identifier: MIT
#pragma once
// The main window: the transcript view in the middle; the Actions toolbar, the Query Input bar,
// the Stop bar and the status bar around it; the menu and the accelerator keys; the input boxes
// with their history lists; and the query engine it gives its requests to.

#include "frame/RunningQueries.h"
#include "net/WinSock.h"
#include "platform/CmdTarget.h"
#include "query/QueryEngine.h"
#include "settings/ComboInputBox.h"

#include <QMainWindow>
#include <map>
#include <memory>
#include <vector>

class CControlBar;
class CInputBar;
class CKeyboardIndicators;
class CStatusBar;
class CToolBar;
class CWendrelDoc;
class CWendrelView;
class QAction;
class QLineEdit;
class QToolBar;

constexpr int MAX_HISTORY = 40;

class CMainFrame : public QMainWindow, public CCmdTarget, private CQueryHost {
    Q_OBJECT
public:
    // pApp receives the commands that neither the view nor the frame takes.
    explicit CMainFrame(CWendrelDoc* pDoc, CCmdTarget* pApp = nullptr);
    ~CMainFrame() override;

    CQueryEngine& Engine() { return m_engine; }
    const CQueryEngine& Engine() const { return m_engine; }
    CWendrelView* GetTranscriptView() const { return m_pView; }
    CWendrelDoc* GetActiveDocument() const { return m_pDoc; }
    CInputBar* InputBar() const { return m_pInputBar; }
    // The menu item of a command (the first of its actions), and all of its actions: menu item,
    // toolbar button.
    QAction* Action(unsigned nID) const;
    std::vector<QAction*> Actions(unsigned nID) const;

    CToolBar* ToolBar() const { return m_pToolBar; }
    CToolBar* StopBar() const { return m_pStopBar; }
    CControlBar* QueryInputBar() const { return m_pQueryInputBar; }
    CStatusBar* StatusBar() const { return m_pStatusBar; }

    // Runs a command through the routing: view, frame, application.
    void OnCommand(unsigned nID);
    // Updates the enabled and checked state of every menu item and button, and what the status
    // bar says of the running queries.
    void UpdateCommandUI();
    bool OnCmdMsg(unsigned nID, CCmdUI* pCmdUI) override;

    // ---- the queries (MainFrameQueries.cpp)
    // A query of the row's type from the input boxes: the lists updated, then the request made
    // of the boxes' texts.
    void OnQuery(const QueryType& type);
    void OnCancelAction();
    void OnClearWindow();
    QByteArray& TranscriptText() { return m_engine.TranscriptText(); }
    // Adds the texts of the boxes to their lists, fills an empty server box with its default and
    // copies the lists to the history arrays; with "Clear screen" set, empties the transcript.
    void PrepareQuery();
    void SyncHistoryLists();
    // The text of the input box the user is working in (see GetActiveInputBox); empty when
    // there is none.
    void GetActiveInputText(QString& strText);
    // A history list's array and count, by the id of its input box.
    struct HistoryArray {
        QString* pastr;
        int* pnCount;
    };
    HistoryArray HistoryOf(int nBoxId);

    // ---- window, bars, layout, dialogs (MainFrameBars.cpp, MainFrameWindow.cpp)
    // Builds the bars, loads the lists and preferences, docks the bars or restores their stored
    // layout, applies the stored placement, checks "Name" and starts the animation timer. -1
    // when a bar cannot be built.
    int OnCreate();
    // Saves everything as Save Options does and ends the message loop; nobody is asked anything
    // and the window is not destroyed before the loop has ended.
    void OnClose();
    void OnShowWindow(BOOL bShow, UINT nStatus);
    void OnTimer(UINT nIDEvent);
    void OnToggleToolbar();
    void OnToggleInputBar();
    void OnToggleCancelButton();
    void OnToggleStatusBar();
    void OnUpdateToggleToolbar(CCmdUI* pCmdUI);
    void OnUpdateToggleInputBar(CCmdUI* pCmdUI);
    void OnUpdateToggleCancelButton(CCmdUI* pCmdUI);
    void OnUpdateToggleStatusBar(CCmdUI* pCmdUI);
    void OnRestoreToolbars();
    // Docks pBar in the row of pLeftBar, directly after it.
    void DockBarNextTo(QToolBar* pBar, QToolBar* pLeftBar);
    void OnWinSockInfo();
    void OnAbout();
    void OnAppExit();
    void OnHelpIndex();
    void OnHelpUsing();
    // F1: the page of the highlighted menu item, or of the part of the window with the focus.
    void OnHelp();
    // Shift+F1: the next click on a control shows what it does.
    void OnContextHelp();
    QString CurrentHelpTopic() const;

    bool eventFilter(QObject* pObject, QEvent* pEvent) override;

    // ---- history lists and settings (MainFrameSettings.cpp)
    void LoadHistoryAndPreferences();
    void SaveHistoryAndPreferences();
    // Transcript font, history and preferences, window placement and bar layout, then writes the
    // profile file and reports a failure; the close sequence runs it as it is.
    void OnSaveOptions();
    void OnClearHistory();
    void OnRemoveEntry();
    void OnDelete();
    void OnUpdateDelete(CCmdUI* pCmdUI);
    void OnPreferences();

    // The socket layer's start-up record that WinSock Information shows; the application sets
    // it, and a frame of its own (in a test) shows an all-zero record.
    void SetWinSockData(const WSADATA* pWsaData) { m_pWsaData = pWsaData; }

    // The preferences, the history lists and the texts the last query took from the boxes.
    BOOL m_bRememberToolbar = FALSE;
    BOOL m_bRememberWindow = FALSE;
    BOOL m_bClearScreen = FALSE;
    // Whois asks the server a reply refers to, as Debian's whois does.
    BOOL m_bFollowWhoisReferrals = TRUE;
    // The name server DNS Records asks ([DNS] Server, set by hand); the system's when empty.
    QString m_strDnsServer;
    // RDAP: Whois runs where it has no service; the bootstrap files' place and a PEM file of
    // CA certificates trusted beside the system's, read from the profile and not written back.
    BOOL m_bRdapFallbackToWhois = TRUE;
    QString m_strRdapBootstrapUrl;
    QString m_strRdapTrustedCertificates;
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

    BOOL m_bTitleSet = FALSE;
    BOOL m_bInPreviewSwitch = FALSE;
    UINT m_nAnimTimer = 0;

protected:
    bool event(QEvent* pEvent) override;
    void closeEvent(QCloseEvent* pEvent) override;
    void showEvent(QShowEvent* pEvent) override;
    void hideEvent(QHideEvent* pEvent) override;
    void timerEvent(QTimerEvent* pEvent) override;

    CInputBox* InputBox(int nId);
    // The input box that has the keyboard focus (*pbFocused true), else the one that had it
    // last (false); 0 when no input box has had it.
    int FocusInputBox(bool* pbFocused);
    // The input box the user is working in: the one with the keyboard focus; else the one that
    // had it last, when it holds text; else the first of Query, Finger Server, Whois Server and
    // Ph Server whose caret or selection is not at the very start. 0 when there is none.
    int GetActiveInputBox();

private:
    // What the engine asks of the window.
    QByteArray& Transcript() override;
    void ShowTranscript() override;
    QObject* EventTarget() override { return this; }
    void OnQueryStateChanged() override;
    void OnQueryError(const QueryError& error) override;
    CIcmpLibraryLocation IcmpLibraryLocation() override;
    void OnQueryNotice(const QByteArray& line) override;
    QueryRequest RequestFor(const QueryType& type, const QByteArray& baQuery) override;
    // What every request carries from the preferences.
    void FillPreferences(QueryRequest* pRequest) const;

    // The text of a box as the last query took it.
    QString& BoxText(int nBoxId);
    void CopyToHistory(int nId);
    void AddToList(int nId, const QString& strText);
    // The Ph query type button that is checked, 0 when none is.
    int CheckedPhType() const;

private:
    void BuildMenu();
    bool RouteCommand(unsigned nID, CCmdUI* pCmdUI);
    void AddCommandAction(QAction* pAction, unsigned nID);
    // A toolbar button's action: its tip, its prompt and its command.
    void AddButtonAction(QAction* pAction, unsigned nID);
    bool CreateActionsToolBar();
    bool CreateStopBar();
    bool CreateInputBar();
    bool CreateStatusBar();
    void DockDefaultLayout();
    // Docks the bar on that side in a new row after the others.
    void DockControlBar(QToolBar* pBar, Qt::ToolBarArea eArea);
    void ShowControlBar(QWidget* pBar, bool bShow);
    // Makes the window lay its bars out again after a bar was dropped floating (see there).
    void SettleBarLayout();
    // A key event for this window or one of its floating bars, not for a dialog of its own.
    bool IsOwnKeyTarget(const QWidget* pWidget) const;
    bool TranslateAccelerator(QObject* pObject, QEvent* pEvent);
    // The input box that holds the widget, 0 when none does.
    int InputBoxOf(const QWidget* pWidget) const;
    void TrackInputBoxFocus();
    // The edit field of the input box with the keyboard focus, or nullptr.
    QLineEdit* FocusedInputEdit() const;
    // What the edit commands act on: the edit field of the input box with the focus, or of the
    // box of a floating bar that a click on this window took the focus from; nullptr for the
    // transcript.
    QLineEdit* EditTargetEdit() const;
    // An input box or the transcript, or a part of either.
    bool IsWorkArea(const QWidget* pWidget) const;
    // Ends the floating bar's box being the edit target once the user clicks into a work area.
    void NoteWorkAreaClick(QObject* pObject, QEvent* pEvent);
    // Delivers the focus the menu bar takes from an input box as a menu's, which leaves the
    // box's selection as it is; true when the event was replaced.
    bool KeepBoxSelection(QObject* pObject, QEvent* pEvent);
    // A key for the control with the focus, when that is an input box or the transcript.
    bool IsWorkAreaKey(const QObject* pObject) const;
    // Enter in an input box and Esc while a query runs.
    bool TranslateActionKey(QObject* pObject, QEvent* pEvent);
    // The query that Enter runs in this input box's edit field, 0 for any other object.
    unsigned EnterCommand(const QObject* pObject) const;

    CWendrelDoc* m_pDoc;
    CCmdTarget* m_pApp;
    const WSADATA* m_pWsaData = nullptr;
    CWendrelView* m_pView = nullptr;
    CInputBar* m_pInputBar = nullptr;
    std::map<int, std::unique_ptr<CComboInputBox>> m_boxes;
    std::multimap<unsigned, QAction*> m_actions;
    std::unique_ptr<CKeyboardIndicators> m_pIndicators;
    CRunningQueries m_runningQueries;
    CQueryEngine m_engine;
    // The input box that last had the keyboard focus, 0 before any had it.
    int m_nLastFocusBox = 0;
    // A bar was dropped floating since the bar layout was last settled.
    bool m_bBarDropped = false;
    // The box of a floating bar that had the focus before this window took it, until the focus
    // moves on within this window or the user clicks into a work area; 0 otherwise.
    int m_nBoxLeftForWindow = 0;
    // Ended first when the window goes: its children change the focus while they are destroyed.
    QMetaObject::Connection m_focusTracking;

    // The bars, owned by the window.
    CStatusBar* m_pStatusBar = nullptr;
    CToolBar* m_pToolBar = nullptr;
    CToolBar* m_pStopBar = nullptr;
    CControlBar* m_pQueryInputBar = nullptr;
};
