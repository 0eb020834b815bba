#pragma once
// The main window: the transcript view in the middle, the input bar, the menu; and, through its
// base, the query engine with every query command.

#include "platform/CmdTarget.h"
#include "query/QueryEngine.h"
#include "settings/ComboInputBox.h"

#include <QMainWindow>
#include <map>
#include <memory>

class CInputBar;
class CWendrelDoc;
class CWendrelView;
class QAction;
class QToolBar;

class CMainFrame : public QMainWindow, public CQueryEngine, public CCmdTarget {
    Q_OBJECT
public:
    // pApp receives the commands that neither the view nor the frame takes.
    explicit CMainFrame(CWendrelDoc* pDoc, CCmdTarget* pApp = nullptr);
    ~CMainFrame() override;

    CWendrelView* GetTranscriptView() const { return m_pView; }
    CWendrelDoc* GetActiveDocument() const { return m_pDoc; }
    CInputBar* InputBar() const { return m_pInputBar; }
    QAction* Action(unsigned nID) const;

    // Runs a command through the routing: view, frame, application.
    void OnCommand(unsigned nID);
    // Updates the enabled and checked state of every menu item and button.
    void UpdateCommandUI();
    bool OnCmdMsg(unsigned nID, CCmdUI* pCmdUI) override;

    // ---- window, bars, layout, dialogs (src/frame)
    void OnCreate();
    void OnClose();
    void OnToggleToolbar();
    void OnToggleInputBar();
    void OnToggleCancelButton();
    void OnUpdateToggleToolbar(CCmdUI* pCmdUI);
    void OnUpdateToggleInputBar(CCmdUI* pCmdUI);
    void OnUpdateToggleCancelButton(CCmdUI* pCmdUI);
    void OnRestoreToolbars();
    void OnWinSockInfo();

    // ---- history lists and settings (src/settings)
    void LoadHistoryAndPreferences();
    void SaveHistoryAndPreferences();
    void OnSaveOptions();
    void OnClearHistory();
    void OnRemoveEntry();
    void OnDelete();
    void OnUpdateDelete(CCmdUI* pCmdUI);
    void OnPreferences();

    BOOL m_bTitleSet = FALSE;
    BOOL m_bInPreviewSwitch = FALSE;

protected:
    bool event(QEvent* pEvent) override;

    CInputBox* InputBox(int nId) override;
    QByteArray& Transcript() override;
    void ShowTranscript(bool bScroll) override;
    QObject* EventTarget() override { return this; }
    QWidget* MessageOwner() override { return this; }
    void OnQueryStateChanged() override;

private:
    void BuildMenu();
    bool RouteCommand(unsigned nID, CCmdUI* pCmdUI);

    CWendrelDoc* m_pDoc;
    CCmdTarget* m_pApp;
    CWendrelView* m_pView = nullptr;
    CInputBar* m_pInputBar = nullptr;
    QToolBar* m_pInputBarDock = nullptr;
    std::map<int, std::unique_ptr<CComboInputBox>> m_boxes;
    std::map<unsigned, QAction*> m_actions;
};
