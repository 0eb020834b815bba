// SPDX-License-Identifier: MIT
// Print to a file with what the print dialog proposes, on the xcb platform, where the dialog
// proposes an output file made from the document's name.

#include "DesktopFixture.h"
#include "support/DialogAnswer.h"
#include "support/FrameFixture.h"

#include <QFileInfo>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QTemporaryDir>

namespace {

class PrintToFileTest : public FrameTest {
protected:
    void SetUp() override {
        if (!DesktopSkipReason().isEmpty())
            GTEST_SKIP() << "needs an X display: " << DesktopSkipReason().toStdString();
        ASSERT_TRUE(m_home.isValid());
        // The dialog proposes the user's home; this one is the test's own.
        m_strOldHome = qgetenv("HOME");
        qputenv("HOME", m_home.path().toLocal8Bit());
        FrameTest::SetUp();
    }
    void TearDown() override {
        if (!m_strOldHome.isNull())
            qputenv("HOME", m_strOldHome);
        FrameTest::TearDown();
    }
    QTemporaryDir m_home;
    QByteArray m_strOldHome;
};

TEST_F(PrintToFileTest, TheProposedOutputFileIsWritable) {
    CWendrelView* pView = m_pFrame->GetTranscriptView();
    EXPECT_FALSE(pView->Printer()->docName().contains('/'));
    QString strProposed;
    CDialogAnswer answer([&strProposed](QDialog* pDialog) {
        auto* pPrint = qobject_cast<QPrintDialog*>(pDialog);
        EXPECT_NE(pPrint, nullptr);
        if (pPrint == nullptr)
            return int(QDialog::Rejected);
        // The dialog fills in its file name when it is shown; nothing else is changed.
        pPrint->show();
        auto* pFileName = pPrint->findChild<QLineEdit*>(QStringLiteral("filename"));
        EXPECT_NE(pFileName, nullptr);
        if (pFileName == nullptr)
            return int(QDialog::Rejected);
        strProposed = pFileName->text();
        pPrint->printer()->setOutputFormat(QPrinter::PdfFormat);
        pPrint->printer()->setOutputFileName(strProposed);
        pPrint->hide();
        return int(QDialog::Accepted);
    });
    pView->OnFilePrint();
    ASSERT_EQ(answer.m_nDialogs, 1);
    EXPECT_EQ(QFileInfo(strProposed).absolutePath(), m_home.path());
    EXPECT_TRUE(m_recorder.m_boxes.empty());
    EXPECT_GT(QFileInfo(strProposed).size(), 0) << strProposed.toStdString();
}

} // namespace
