// SPDX-License-Identifier: MIT
// The Preferences dialog: its template, and the hand-over of the four flags through the
// document with OK and with Cancel.

#include "settings/PreferencesDlg.h"
#include "support/DialogAnswer.h"
#include "support/FrameFixture.h"

#include <QAbstractButton>
#include <QApplication>
#include <QGroupBox>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Drives the Preferences dialog through a frame window, with a callback pressing the buttons in
// place of a user. A test sets flags on the frame, raises the command, and compares the frame's
// members once the dialog has closed; the first test builds the dialog directly and looks only at
// its controls. The frame and the document come from the base fixture and are shared by the
// helpers, so flags have to be set before RunPreferences. The last test carries the choices on
// through saving and a restart.
class PreferencesTest : public FrameTest {
protected:
    // Runs Preferences; the answer sees the open dialog and presses its buttons.
    void RunPreferences(const std::function<void(CPreferencesDlg*)>& answer) {
        // The seam is in place only while this local lives, so it has to exist before the command
        // is raised. Its destructor clears the seam when the helper returns.
        CDialogAnswer dialogs([&](QDialog* pDialog) {
            auto* pDlg = qobject_cast<CPreferencesDlg*>(pDialog);
            EXPECT_NE(pDlg, nullptr);
            // EXPECT_NE records a failure but carries on, so a dialog of another type is turned
            // away here before answer could use the null pointer.
            if (pDlg == nullptr)
                return int(QDialog::Rejected);
            answer(pDlg);
            // The clicks made by answer have already set the result. A dialog that answer left
            // alone would report QDialog's initial 0, which equals Rejected.
            return pDlg->result();
        });
        m_pFrame->OnCommand(ID_PREFERENCES);
        // Without this count a command that opened no dialog would skip every expectation inside
        // answer and still pass.
        EXPECT_EQ(dialogs.m_nDialogs, 1);
    }
    static bool Checked(CPreferencesDlg* pDlg, int nId) { return pDlg->Control(nId)->isChecked(); }
    // Takes BOOL, an integer, rather than bool, so that a test can store a value such as 2.
    void Flags(BOOL bClear, BOOL bToolbar, BOOL bWindow) {
        m_pFrame->m_bClearScreen = bClear;
        m_pFrame->m_bRememberToolbar = bToolbar;
        m_pFrame->m_bRememberWindow = bWindow;
    }
    void ExpectFlags(BOOL bClear, BOOL bToolbar, BOOL bWindow) {
        EXPECT_EQ(m_pFrame->m_bClearScreen, bClear);
        EXPECT_EQ(m_pFrame->m_bRememberToolbar, bToolbar);
        EXPECT_EQ(m_pFrame->m_bRememberWindow, bWindow);
    }
};

TEST_F(PreferencesTest, DialogFollowsTemplate135) {
    CPreferencesDlg dlg(&m_doc);
    EXPECT_EQ(dlg.windowTitle(), "The Wendrel/32 Preferences");
    const struct {
        int nId;
        const char* pszText;
    } aControls[] = {
        {IDC_CLEAR_SCREEN, "Clear screen contents befor each query"},
        {IDC_REMEMBER_TOOLBAR, "Remember toolbar locations"},
        {IDC_REMEMBER_WINDOW, "Remember main window placement"},
        {IDC_FOLLOW_WHOIS_REFERRALS, "Follow Whois referrals"},
        {IDC_RDAP_FALLBACK_TO_WHOIS, "Use Whois where RDAP has no service"},
        {IDOK, "OK"},
        {IDCANCEL, "Cancel"},
        {IDC_PREFERENCES_HELP, "&Help"},
    };
    for (const auto& control : aControls) {
        SCOPED_TRACE(control.nId);
        // Fatal, because the next line dereferences the control.
        ASSERT_NE(dlg.Control(control.nId), nullptr);
        EXPECT_EQ(dlg.Control(control.nId)->text(), QString::fromLatin1(control.pszText));
    }
    // The check boxes stand one above the other inside the group, the buttons in a row below.
    const QRect rcGroup = dlg.findChild<QGroupBox*>()->geometry();
    EXPECT_EQ(dlg.findChild<QGroupBox*>()->title(), "General Behavior");
    // A null rectangle has y 0, so the first check box must already stand below 0 in its parent.
    QRect rcPrevious;
    for (int nId : {IDC_CLEAR_SCREEN, IDC_REMEMBER_TOOLBAR, IDC_REMEMBER_WINDOW,
                    IDC_FOLLOW_WHOIS_REFERRALS, IDC_RDAP_FALLBACK_TO_WHOIS}) {
        const QRect rc = dlg.Control(nId)->geometry();
        // geometry() is relative to the parent, so this holds a meaning only while the check boxes
        // and the group share one parent.
        EXPECT_TRUE(rcGroup.contains(rc.topLeft())) << nId;
        EXPECT_GT(rc.y(), rcPrevious.y());
        rcPrevious = rc;
    }
    EXPECT_EQ(dlg.Control(IDOK)->y(), dlg.Control(IDC_PREFERENCES_HELP)->y());
    EXPECT_GT(dlg.Control(IDOK)->y(), rcGroup.bottom());
    EXPECT_LT(dlg.Control(IDOK)->x(), dlg.Control(IDCANCEL)->x());
    EXPECT_LT(dlg.Control(IDCANCEL)->x(), dlg.Control(IDC_PREFERENCES_HELP)->x());
    EXPECT_GE(dlg.width(), rcGroup.right());
}

TEST_F(PreferencesTest, OkHandsTheChoicesBackThroughTheDocument) {
    Flags(TRUE, FALSE, TRUE);
    m_pFrame->TranscriptText() = "shown\r\n";
    RunPreferences([](CPreferencesDlg* pDlg) {
        EXPECT_TRUE(Checked(pDlg, IDC_CLEAR_SCREEN));
        EXPECT_FALSE(Checked(pDlg, IDC_REMEMBER_TOOLBAR));
        EXPECT_TRUE(Checked(pDlg, IDC_REMEMBER_WINDOW));
        // Flags does not set this one; it is the value the frame starts with.
        EXPECT_TRUE(Checked(pDlg, IDC_FOLLOW_WHOIS_REFERRALS));
        // Three boxes are toggled and the window one is left alone, so TRUE, FALSE, TRUE becomes
        // FALSE, TRUE, TRUE.
        pDlg->Control(IDC_CLEAR_SCREEN)->click();
        pDlg->Control(IDC_REMEMBER_TOOLBAR)->click();
        pDlg->Control(IDC_FOLLOW_WHOIS_REFERRALS)->click();
        pDlg->Control(IDOK)->click();
    });
    ExpectFlags(FALSE, TRUE, TRUE);
    EXPECT_EQ(m_pFrame->m_bFollowWhoisReferrals, FALSE);
    EXPECT_EQ(m_doc.m_bRememberToolbar, TRUE);
    // The transcript already shown is not touched.
    EXPECT_EQ(m_pFrame->TranscriptText(), "shown\r\n");

    // Opening again shows the values chosen last time.
    RunPreferences([](CPreferencesDlg* pDlg) {
        EXPECT_FALSE(Checked(pDlg, IDC_CLEAR_SCREEN));
        EXPECT_TRUE(Checked(pDlg, IDC_REMEMBER_TOOLBAR));
        EXPECT_TRUE(Checked(pDlg, IDC_REMEMBER_WINDOW));
        EXPECT_FALSE(Checked(pDlg, IDC_FOLLOW_WHOIS_REFERRALS));
        pDlg->Control(IDOK)->click();
    });
    ExpectFlags(FALSE, TRUE, TRUE);
}

TEST_F(PreferencesTest, CancelLeavesEveryFlagAsItWas) {
    // A stored 2 counts as set and stays 2 when the dialog is cancelled.
    Flags(2, FALSE, TRUE);
    RunPreferences([](CPreferencesDlg* pDlg) {
        EXPECT_TRUE(Checked(pDlg, IDC_CLEAR_SCREEN));
        // All three are toggled, so flags that leaked through Cancel would differ from the stored
        // ones in every place.
        pDlg->Control(IDC_CLEAR_SCREEN)->click();
        pDlg->Control(IDC_REMEMBER_TOOLBAR)->click();
        pDlg->Control(IDC_REMEMBER_WINDOW)->click();
        pDlg->Control(IDCANCEL)->click();
    });
    ExpectFlags(2, FALSE, TRUE);

    // Escape cancels too.
    RunPreferences([](CPreferencesDlg* pDlg) {
        pDlg->Control(IDC_REMEMBER_WINDOW)->click();
        pDlg->reject();
    });
    ExpectFlags(2, FALSE, TRUE);
}

TEST_F(PreferencesTest, ChoicesReachTheNextStartThroughSaveOptions) {
    RunPreferences([](CPreferencesDlg* pDlg) {
        pDlg->Control(IDC_REMEMBER_TOOLBAR)->click();
        pDlg->Control(IDC_REMEMBER_WINDOW)->click();
        pDlg->Control(IDC_FOLLOW_WHOIS_REFERRALS)->click();
        pDlg->Control(IDOK)->click();
    });
    // Saving comes before Restart, so that the flags seen afterwards can come from the stored
    // options.
    m_pFrame->OnCommand(ID_SAVE_OPTIONS);
    Restart();
    ExpectFlags(FALSE, TRUE, TRUE);
    EXPECT_EQ(m_pFrame->m_bFollowWhoisReferrals, FALSE);
}

} // namespace
