// The main frame's history lists and settings: loading them from the profile, saving them, and
// the commands that edit them.

#include "frame/MainFrame.h"

void CMainFrame::LoadHistoryAndPreferences() {}
void CMainFrame::SaveHistoryAndPreferences() {}
void CMainFrame::OnSaveOptions() {}
void CMainFrame::OnClearHistory() {}
void CMainFrame::OnRemoveEntry() {}
void CMainFrame::OnDelete() {}
void CMainFrame::OnUpdateDelete(CCmdUI* pCmdUI) {
    pCmdUI->Enable(true);
}
void CMainFrame::OnPreferences() {}
