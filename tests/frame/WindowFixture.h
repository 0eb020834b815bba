#pragma once
// A real main frame on the offscreen platform over a profile of the test's own, with message
// boxes recorded; and helpers that read and change the bar layout as a user would.

#include "frame/ControlBar.h"
#include "frame/InputBar.h"
#include "frame/MainFrame.h"
#include "frame/StatusBar.h"
#include "frame/ToolBar.h"
#include "net/WsTestSeam.h"
#include "settings/TestProfile.h"
#include "support/WaitFor.h"
#include "view/WendrelDoc.h"
#include "view/WendrelView.h"

#include <QApplication>
#include <QComboBox>
#include <QLayout>
#include <QMouseEvent>
#include <QStyleOptionToolBar>
#include <algorithm>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <vector>

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        wstest::Reset();
        testprofile::Remove();
        m_pMessages = std::make_unique<CMessageRecorder>();
        m_pFrame = NewFrame();
    }
    void TearDown() override {
        m_pFrame.reset();
        m_pMessages.reset();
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
    void Restart() {
        m_pFrame.reset();
        m_pFrame = NewFrame();
    }
    void ShowFrame() {
        m_pFrame->move(0, 0);
        m_pFrame->show();
        ASSERT_TRUE(WaitFor([this] { return m_pFrame->isVisible(); }));
    }

    // The rows of the shown, docked bars on one side, each as its bar ids in order.
    std::vector<std::vector<unsigned>> Rows(Qt::ToolBarArea eArea) const {
        m_pFrame->layout()->activate();
        const bool bHorizontal = eArea == Qt::TopToolBarArea || eArea == Qt::BottomToolBarArea;
        std::map<int, std::vector<const CControlBar*>> rows;
        for (const CControlBar* pBar : m_pFrame->findChildren<CControlBar*>()) {
            if (pBar->isHidden() || pBar->isFloating() || m_pFrame->toolBarArea(pBar) != eArea)
                continue;
            rows[bHorizontal ? pBar->y() : pBar->x()].push_back(pBar);
        }
        std::vector<std::vector<unsigned>> result;
        for (auto& [nAcross, bars] : rows) {
            std::sort(bars.begin(), bars.end(), [bHorizontal](auto* a, auto* b) {
                return bHorizontal ? a->x() < b->x() : a->y() < b->y();
            });
            std::vector<unsigned> row;
            for (const CControlBar* pBar : bars)
                row.push_back(pBar->BarID());
            result.push_back(row);
        }
        return result;
    }

    // Drags a docked bar by its handle out of the window, as a user does to let it float.
    static void DragOut(QToolBar* pBar) {
        QStyleOptionToolBar option;
        option.initFrom(pBar);
        option.features = QStyleOptionToolBar::Movable;
        if (pBar->orientation() == Qt::Horizontal)
            option.state |= QStyle::State_Horizontal;
        const QPoint ptHandle =
            pBar->style()->subElementRect(QStyle::SE_ToolBarHandle, &option, pBar).center();
        const QPoint ptGlobal = pBar->mapToGlobal(ptHandle);
        QMouseEvent press(QEvent::MouseButtonPress, ptHandle, ptGlobal, Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(pBar, &press);
        QPoint ptTo = ptGlobal;
        for (int i = 0; i < 6; ++i) {
            ptTo += QPoint(20, 100);
            QMouseEvent move(QEvent::MouseMove, pBar->mapFromGlobal(ptTo), ptTo, Qt::NoButton,
                             Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(pBar, &move);
        }
        QMouseEvent release(QEvent::MouseButtonRelease, pBar->mapFromGlobal(ptTo), ptTo,
                            Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(pBar, &release);
    }

    QComboBox* Combo(int nId) const { return m_pFrame->InputBar()->Combo(nId); }
    bool Checked(unsigned nID) const {
        m_pFrame->UpdateCommandUI();
        return m_pFrame->Action(nID)->isChecked();
    }
    bool Enabled(QAction* pAction) const {
        m_pFrame->UpdateCommandUI();
        return pAction->isEnabled();
    }

    CWendrelDoc m_doc;
    std::unique_ptr<CMessageRecorder> m_pMessages;
    std::unique_ptr<CMainFrame> m_pFrame;
};

using BarRows = std::vector<std::vector<unsigned>>;
