// SPDX-License-Identifier: MIT
#pragma once
// A real main frame on the offscreen platform over a profile of the test's own (none at the
// start), with message boxes recorded instead of shown.

#include "frame/InputBar.h"
#include "frame/MainFrame.h"
#include "support/MessageBoxRecorder.h"
#include "support/TestProfile.h"
#include "support/WaitFor.h"
#include "support/WsTestSeam.h"
#include "ui/ModalDialog.h"
#include "view/WendrelDoc.h"
#include "view/WendrelView.h"

#include <QAction>
#include <QComboBox>
#include <QStringList>
#include <cstring>
#include <gtest/gtest.h>
#include <memory>

class FrameTest : public ::testing::Test {
protected:
    void SetUp() override {
        wstest::Reset();
        testprofile::Remove();
        m_pFrame = NewFrame();
    }
    void TearDown() override {
        m_pFrame.reset();
        SetModalDialogSeam({});
        wstest::Reset();
        testprofile::Remove();
    }

    // A frame as a new start of the program makes it: the profile read anew. Without bResize it
    // keeps the size it was created with (a stored placement).
    std::unique_ptr<CMainFrame> NewFrame(bool bResize = true) {
        AfxResetProfile();
        auto pFrame = std::make_unique<CMainFrame>(&m_doc);
        if (bResize)
            pFrame->resize(640, 400);
        return pFrame;
    }
    // The same profile read anew, as at the next run.
    CMainFrame* Restart() {
        m_pFrame.reset();
        m_pFrame = NewFrame();
        return m_pFrame.get();
    }
    // A start on this profile; a null one is no profile at all.
    CMainFrame* Start(const QByteArray& baProfile = QByteArray()) {
        m_pFrame.reset();
        if (baProfile.isNull())
            testprofile::Remove();
        else
            EXPECT_TRUE(testprofile::Write(baProfile));
        m_pFrame = NewFrame();
        return m_pFrame.get();
    }
    void ShowFrame() {
        m_pFrame->move(0, 0);
        m_pFrame->show();
        ASSERT_TRUE(WaitFor([this] { return m_pFrame->isVisible(); }));
    }

    // Gives the keyboard focus to a control, activating its window first.
    static void Focus(QWidget* pWidget) {
        pWidget->window()->activateWindow();
        pWidget->setFocus(Qt::OtherFocusReason);
        ASSERT_TRUE(WaitFor([pWidget] { return pWidget->hasFocus(); }));
    }

    QComboBox* Combo(int nId) const { return m_pFrame->InputBar()->Combo(nId); }
    // The history list of a box.
    QStringList Items(int nId) const {
        QStringList astr;
        for (int i = 0; i < Combo(nId)->count(); ++i)
            astr.append(Combo(nId)->itemText(i));
        return astr;
    }
    // Types into a box as a user does: the caret ends after the text.
    void Type(int nId, const QString& strText) { Combo(nId)->setEditText(strText); }
    // The transcript after the start-up text.
    QByteArray Output() const {
        const QByteArray& t = m_pFrame->TranscriptText();
        return t.startsWith(STARTUP_TEXT) ? t.mid(static_cast<qsizetype>(std::strlen(STARTUP_TEXT)))
                                          : t;
    }
    bool Enabled(unsigned nID) const { return Enabled(m_pFrame->Action(nID)); }
    bool Enabled(QAction* pAction) const {
        m_pFrame->UpdateCommandUI();
        return pAction->isEnabled();
    }
    bool Checked(unsigned nID) const {
        m_pFrame->UpdateCommandUI();
        return m_pFrame->Action(nID)->isChecked();
    }

    CMessageBoxRecorder m_recorder;
    CWendrelDoc m_doc;
    std::unique_ptr<CMainFrame> m_pFrame;
};
