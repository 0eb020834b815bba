// SPDX-License-Identifier: MIT
// How the dialogs and the input bar are laid out in fonts of the default size and half as big
// again and twice as big (as QT_SCALE_FACTOR 1.5 and 2 make them): every control inside its
// window with a margin, no two controls over each other, the Ph query types inside their frame,
// and a message box wide enough for its caption.

#include "frame/AboutDlg.h"
#include "frame/InputBar.h"
#include "frame/WinSockInfoDlg.h"
#include "platform/CommandIds.h"
#include "settings/PreferencesDlg.h"
#include "ui/WindowMessageBox.h"
#include "view/WendrelDoc.h"

#include <QApplication>
#include <QGroupBox>
#include <QMessageBox>
#include <QRadioButton>
#include <QStyle>
#include <functional>
#include <gtest/gtest.h>
#include <vector>

namespace {

class LooksTest : public ::testing::TestWithParam<double> {
protected:
    void SetUp() override {
        m_oldFont = QApplication::font();
        QFont font = m_oldFont;
        font.setPointSizeF(font.pointSizeF() * GetParam());
        QApplication::setFont(font);
    }
    void TearDown() override { QApplication::setFont(m_oldFont); }

    // The controls of a window, in its own coordinates; the controls of a group box are
    // checked against the box, not against each other's boxes.
    static void ExpectTidy(QWidget* pWindow, int nMargin) {
        SCOPED_TRACE(pWindow->metaObject()->className());
        pWindow->ensurePolished();
        const QRect rcInside = pWindow->rect().marginsRemoved(QMargins(nMargin, 0, nMargin, 0));
        std::vector<QWidget*> controls;
        for (QWidget* pChild : pWindow->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (pChild->isHidden() || qobject_cast<QGroupBox*>(pChild) != nullptr)
                continue;
            controls.push_back(pChild);
            EXPECT_TRUE(rcInside.contains(pChild->geometry()))
                << pChild->objectName().toStdString() << " at " << pChild->x() << "," << pChild->y()
                << " " << pChild->width() << "x" << pChild->height() << " in a window "
                << pWindow->width() << " wide";
        }
        for (std::size_t i = 0; i < controls.size(); ++i) {
            for (std::size_t j = i + 1; j < controls.size(); ++j)
                EXPECT_FALSE(controls[i]->geometry().intersects(controls[j]->geometry()))
                    << controls[i]->objectName().toStdString() << " and "
                    << controls[j]->objectName().toStdString();
        }
    }

    QFont m_oldFont;
};

TEST_P(LooksTest, DialogsKeepTheirControlsApartAndInside) {
    CAboutDlg about;
    ExpectTidy(&about, 3);
    WSADATA wsaData{};
    CWinSockInfoDlg winsock(wsaData);
    ExpectTidy(&winsock, 3);
    CWendrelDoc doc;
    CPreferencesDlg preferences(&doc);
    ExpectTidy(&preferences, 3);
}

TEST_P(LooksTest, PhQueryTypesStandInRowsInsideTheirFrame) {
    CInputBar bar;
    bar.ensurePolished();
    ExpectTidy(&bar, 0);
    auto* pGroup = bar.findChild<QGroupBox*>();
    ASSERT_NE(pGroup, nullptr);
    // Below the title, within the frame.
    const QRect rcFrame = pGroup->contentsRect().translated(pGroup->pos());
    int nBottom = rcFrame.top();
    for (int nId : {IDC_PH_NAME, IDC_PH_EMAIL, IDC_PH_PHONE, IDC_PH_COMMAND}) {
        SCOPED_TRACE(nId);
        QRadioButton* pRadio = bar.Radio(nId);
        EXPECT_TRUE(rcFrame.contains(pRadio->geometry()));
        EXPECT_GE(pRadio->y(), nBottom);
        // The row holds the indicator.
        EXPECT_GE(pRadio->height(), pRadio->style()->pixelMetric(
                                        QStyle::PM_ExclusiveIndicatorHeight, nullptr, pRadio));
        nBottom = pRadio->geometry().bottom() + 1;
    }
    EXPECT_LE(pGroup->geometry().bottom(), bar.sizeHint().height());
}

TEST_P(LooksTest, AMessageBoxIsWideEnoughForItsCaption) {
    QMessageBox box(QMessageBox::Information, QStringLiteral("The Wendrel/32"),
                    QStringLiteral("Cannot find \"zzzq\""), QMessageBox::Ok);
    FitCaption(&box);
    QFont title = box.font();
    title.setBold(true);
    EXPECT_GT(box.sizeHint().width(), QFontMetrics(title).horizontalAdvance(box.windowTitle()) +
                                          3 * QFontMetrics(title).height());
}

INSTANTIATE_TEST_SUITE_P(Scales, LooksTest, ::testing::Values(1.0, 1.5, 2.0));

} // namespace
