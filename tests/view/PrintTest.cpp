// SPDX-License-Identifier: MIT
// Print, Print Preview and Print Setup: the transcript printed to a real PDF file, read back with
// pdftotext, page by page.

#include "platform/CommandIds.h"
#include "support/DialogAnswer.h"
#include "support/MessageBoxRecorder.h"
#include "view/WendrelView.h"

#include <QFontInfo>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The text of a PDF file, pages separated by form feeds; empty when it cannot be read.
QString PdfText(const QString& strPdf) {
    QProcess process;
    // The "-" sends the text to standard output; -layout keeps the columns of the page, which the
    // tab tests measure.
    process.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), strPdf, "-"});
    // Covers a program that does not start, one that runs past 30 seconds and one that fails, as
    // on a missing file. All give an empty text, which then fails the caller's comparison.
    if (!process.waitForFinished(30000) || process.exitCode() != 0)
        return QString();
    return QString::fromUtf8(process.readAllStandardOutput());
}

class PrintTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A skip in SetUp skips the test's body too, so no test runs against a view that was not
        // initialised.
        if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
            GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
        ASSERT_TRUE(m_dir.isValid());
        m_view.OnInitialUpdate();
    }

    // Runs Print with its dialog answered by printing to a PDF file; returns the file's text.
    QString PrintToPdf(const QString& strName) {
        const QString strPdf = m_dir.filePath(strName);
        // Must exist before the command is sent, since the dialog is answered while the command
        // runs. The references it captures stay valid because it is local to this function.
        CDialogAnswer answer([&](QDialog* pDialog) {
            auto* pPrintDialog = qobject_cast<QPrintDialog*>(pDialog);
            EXPECT_NE(pPrintDialog, nullptr);
            // EXPECT records a failure but goes on, so the null pointer still has to be kept from
            // the lines below.
            if (pPrintDialog == nullptr)
                return int(QDialog::Rejected);
            // The dialog must work on the view's own printer; otherwise the output file set here
            // would not reach the print.
            EXPECT_EQ(pPrintDialog->printer(), m_view.Printer());
            pPrintDialog->printer()->setOutputFormat(QPrinter::PdfFormat);
            pPrintDialog->printer()->setOutputFileName(strPdf);
            return int(QDialog::Accepted);
        });
        EXPECT_TRUE(m_view.OnCmdMsg(ID_FILE_PRINT, nullptr));
        // Exactly one dialog: none would mean the command did nothing, two that it asked again.
        EXPECT_EQ(answer.m_nDialogs, 1);
        return PdfText(strPdf);
    }

    // Replaces the transcript, start-up text included, with numbered lines, so that a lost,
    // repeated or misplaced line shows.
    void FillLines(int nLines) {
        m_view.m_baTranscript.clear();
        for (int i = 0; i < nLines; ++i)
            m_view.m_baTranscript.append(QByteArray("reply line ") + QByteArray::number(i) +
                                         "\r\n");
        m_view.ShowTranscript(false);
    }

    // Members are destroyed in reverse order, so the view goes first, while the recorder and the
    // folder still exist.
    QTemporaryDir m_dir;
    CMessageBoxRecorder m_recorder;
    CWendrelView m_view;
};

// The non-empty lines of a text, without the white space around them.
QStringList Lines(const QString& strText) {
    QStringList astr;
    // Splitting at form feeds too drops the page breaks, so text that runs over several pages
    // compares as one list.
    for (const QString& strLine : strText.split(QRegularExpression("[\n\f]"))) {
        if (!strLine.trimmed().isEmpty())
            astr.append(strLine.trimmed());
    }
    return astr;
}

TEST_F(PrintTest, PrintsTheTranscriptText) {
    m_view.m_baTranscript.append("name\tvalue\r\n");
    m_view.ShowTranscript(false);
    const QString strText = PrintToPdf("startup.pdf");
    const QStringList astrLines = Lines(strText);
    // Six lines of STARTUP_TEXT and the one appended. ASSERT, because astrLines[6] is read below.
    ASSERT_EQ(astrLines.size(), 7) << strText.toStdString();
    EXPECT_EQ(astrLines.mid(0, 6), Lines(QString::fromLatin1(STARTUP_TEXT).remove('\r')));
    // A tab advances to the next stop of eight characters, as on the screen.
    EXPECT_TRUE(QRegularExpression("^name\\s{2,8}value$").match(astrLines[6]).hasMatch())
        << astrLines[6].toStdString();
    // No header, footer or page number of the program's own.
    EXPECT_EQ(strText.count('\f'), 1);
}

TEST_F(PrintTest, TabsStopOnTheEightColumnGridOnPaper) {
    // The font whose average width is not its advance (see the screen's test).
    QFont fixed(QStringLiteral("Nimbus Mono PS"));
    fixed.setPixelSize(14);
    // QFontInfo describes the font actually matched, not the one asked for, so a substitute for a
    // missing font is noticed.
    if (!QFontInfo(fixed).fixedPitch() ||
        !QFontInfo(fixed).family().startsWith(QStringLiteral("Nimbus Mono PS")))
        GTEST_SKIP() << "Nimbus Mono PS is not installed";
    m_view.setFont(fixed);
    // In each line the Z lands on a multiple of eight. Eight characters fill columns 0 to 7, so
    // the tab at column 8 goes on to 16; "1" and two tabs go to 8, then 16; the last line has 24
    // characters and no tab, which checks the width of plain text.
    m_view.m_baTranscript = "12345678\tZ\r\n1\t\tZ\r\n0123456789abcdefghijklmnZ\r\n";
    m_view.ShowTranscript(false);
    const QString strText = PrintToPdf("tabs.pdf");
    const QStringList astrLines = strText.split(QLatin1Char(0x0a));
    QList<int> anColumns;
    for (const QString& strLine : astrLines) {
        // Counted from the line's first visible character, since -layout may put the page margin
        // before it as spaces.
        if (strLine.contains('Z'))
            anColumns.append(static_cast<int>(strLine.indexOf('Z') -
                                              strLine.indexOf(QRegularExpression("\\S"))));
    }
    EXPECT_EQ(anColumns, (QList<int>{16, 16, 24})) << strText.toStdString();
}

TEST_F(PrintTest, LongTranscriptRunsOverSeveralPagesInOrder) {
    FillLines(300);
    const QString strText = PrintToPdf("long.pdf");
    // pdftotext ends each page with a form feed, the last one included, so the count is the number
    // of pages.
    EXPECT_GE(strText.count('\f'), 3);
    QStringList astrExpected;
    for (int i = 0; i < 300; ++i)
        astrExpected.append(QStringLiteral("reply line %1").arg(i));
    // Equality of the whole lists shows that no line is lost or printed twice where one page ends
    // and the next begins.
    EXPECT_EQ(Lines(strText), astrExpected);
}

TEST_F(PrintTest, TextStillBeingGatheredIsPrinted) {
    m_view.show();
    m_view.m_baTranscript = "first\r\n";
    m_view.ShowTranscript(true);
    m_view.m_baTranscript.append("gathered\r\n");
    // No ShowTranscript(false) follows, so the print itself has to take in the text appended last.
    m_view.ShowTranscript(true);
    EXPECT_EQ(Lines(PrintToPdf("gathered.pdf")), (QStringList{"first", "gathered"}));
}

TEST_F(PrintTest, SelectionAloneIsPrintedWhenChosen) {
    // The match becomes the selection that is printed below; without one the test could not go on.
    ASSERT_TRUE(m_view.FindText("Look both ways", true, true));
    const QString strPdf = m_dir.filePath("selection.pdf");
    CDialogAnswer answer([&](QDialog* pDialog) {
        auto* pPrintDialog = qobject_cast<QPrintDialog*>(pDialog);
        EXPECT_NE(pPrintDialog, nullptr);
        if (pPrintDialog == nullptr)
            return int(QDialog::Rejected);
        // The choice of printing the selection has to be on offer in the dialog.
        EXPECT_TRUE(pPrintDialog->testOption(QAbstractPrintDialog::PrintSelection));
        pPrintDialog->printer()->setOutputFormat(QPrinter::PdfFormat);
        pPrintDialog->printer()->setOutputFileName(strPdf);
        // Stands for the user's choice in the dialog. It is set on the view's printer, which the
        // next print uses again, hence the second print at the end.
        pPrintDialog->printer()->setPrintRange(QPrinter::Selection);
        return int(QDialog::Accepted);
    });
    m_view.OnFilePrint();
    EXPECT_EQ(Lines(PdfText(strPdf)), QStringList{"Look both ways"});
    // The next print starts again on the whole transcript.
    EXPECT_EQ(Lines(PrintToPdf("whole.pdf")).size(), 6);
}

TEST_F(PrintTest, PrinterThatCannotBeOpenedIsReported) {
    // The folder "gone" is never made, so the output file cannot be opened. The returned text is
    // of no interest here.
    PrintToPdf("gone/out.pdf");
    // Exactly one message, and ASSERT because the first is read next.
    ASSERT_EQ(m_recorder.m_boxes.size(), 1u);
    EXPECT_EQ(m_recorder.m_boxes[0].nType, MB_ICONEXCLAMATION);
    EXPECT_TRUE(m_recorder.m_boxes[0].strText.contains(m_dir.filePath("gone/out.pdf")))
        << m_recorder.m_boxes[0].strText.toStdString();
}

TEST_F(PrintTest, CancelPrintsNothing) {
    CDialogAnswer answer([](QDialog*) { return int(QDialog::Rejected); });
    // Set before the dialog, so that a print that went on despite the cancel would leave a file at
    // a known path; without this the check for the file would prove nothing.
    m_view.Printer()->setOutputFormat(QPrinter::PdfFormat);
    m_view.Printer()->setOutputFileName(m_dir.filePath("cancelled.pdf"));
    m_view.OnFilePrint();
    EXPECT_EQ(answer.m_nDialogs, 1);
    EXPECT_FALSE(QFileInfo::exists(m_dir.filePath("cancelled.pdf")));
}

TEST_F(PrintTest, PreviewShowsThePagesOfThePrint) {
    FillLines(300);
    int nPages = 0;
    CDialogAnswer answer([&](QDialog* pDialog) {
        auto* pPreview = qobject_cast<QPrintPreviewDialog*>(pDialog);
        EXPECT_NE(pPreview, nullptr);
        if (pPreview == nullptr)
            return int(QDialog::Rejected);
        EXPECT_EQ(pPreview->printer(), m_view.Printer());
        auto* pWidget = pPreview->findChild<QPrintPreviewWidget*>();
        EXPECT_NE(pWidget, nullptr);
        if (pWidget != nullptr) {
            // Has the pages painted now, as the dialog is answered before the preview may have
            // been drawn by itself, and the page count depends on it.
            pWidget->updatePreview();
            nPages = pWidget->pageCount();
        }
        // The preview is only looked at and then closed; the page count is already in nPages.
        return int(QDialog::Rejected);
    });
    m_view.OnCmdMsg(ID_FILE_PRINT_PREVIEW, nullptr);
    EXPECT_EQ(answer.m_nDialogs, 1);
    const QString strText = PrintToPdf("same.pdf");
    // Keeps the comparison below from passing on two empty results, 0 and 0.
    EXPECT_GE(nPages, 4);
    EXPECT_EQ(nPages, strText.count('\f'));
}

TEST_F(PrintTest, PrintSetupWorksOnThePrinterThatPrints) {
    FillLines(300);
    // Printed before the setup, with the orientation the printer starts with, as the measure for
    // the landscape print.
    const int nPortraitPages = PrintToPdf("portrait.pdf").count('\f');
    CDialogAnswer answer([&](QDialog* pDialog) {
        auto* pSetup = qobject_cast<QPageSetupDialog*>(pDialog);
        EXPECT_NE(pSetup, nullptr);
        if (pSetup == nullptr)
            return int(QDialog::Rejected);
        EXPECT_EQ(pSetup->printer(), m_view.Printer());
        // Changes only the printer object. The later print shows the effect because Print and
        // Print Setup share it; a setup on a copy would leave the page count as it was.
        pSetup->printer()->setPageOrientation(QPageLayout::Landscape);
        return int(QDialog::Accepted);
    });
    m_view.OnCmdMsg(ID_FILE_PRINT_SETUP, nullptr);
    EXPECT_EQ(answer.m_nDialogs, 1);
    // Landscape pages hold fewer lines.
    EXPECT_GT(PrintToPdf("landscape.pdf").count('\f'), nPortraitPages);
}

} // namespace
