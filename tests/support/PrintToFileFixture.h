// SPDX-License-Identifier: MIT
#pragma once
// Print to a file with what the print dialog proposes, on whatever platform the test program
// runs on; the user's home is the test's own folder. The test programs of each platform name the
// fixture for themselves and say why it cannot run there.

#include "support/DialogAnswer.h"
#include "support/FrameFixture.h"

#include <QFileInfo>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QTemporaryDir>

class PrintToFileFixture : public FrameTest {
protected:
    // Empty when the test can run on this platform.
    virtual QString SkipReason() const = 0;

    void SetUp() override {
        if (!SkipReason().isEmpty())
            GTEST_SKIP() << SkipReason().toStdString();
        ASSERT_TRUE(m_home.isValid());
        m_baOldHome = qgetenv("HOME");
        qputenv("HOME", m_home.path().toLocal8Bit());
        FrameTest::SetUp();
    }
    void TearDown() override {
        if (!m_baOldHome.isNull())
            qputenv("HOME", m_baOldHome);
        FrameTest::TearDown();
    }

    // Runs Print, choosing Print to File with the file name the dialog shows; returns that name.
    QString PrintToProposedFile() {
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
        m_pFrame->GetTranscriptView()->OnFilePrint();
        EXPECT_EQ(answer.m_nDialogs, 1);
        return strProposed;
    }

    // The proposal is a new PDF file in the home folder, and printing writes it.
    void ExpectWritableProposal() {
        EXPECT_FALSE(m_pFrame->GetTranscriptView()->Printer()->docName().contains('/'));
        const QString strProposed = PrintToProposedFile();
        const QFileInfo info(strProposed);
        EXPECT_EQ(info.absolutePath(), m_home.path()) << strProposed.toStdString();
        EXPECT_TRUE(info.fileName().endsWith(QStringLiteral(".pdf"))) << strProposed.toStdString();
        EXPECT_TRUE(m_recorder.m_boxes.empty());
        EXPECT_TRUE(info.isFile()) << strProposed.toStdString();
        EXPECT_GT(info.size(), 0) << strProposed.toStdString();
    }

    QTemporaryDir m_home;
    QByteArray m_baOldHome;
};
