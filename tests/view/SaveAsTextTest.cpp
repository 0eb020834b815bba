// SPDX-License-Identifier: MIT
// Save As Text: the dialog it opens, the exact bytes it writes, and what a failure leaves.

#include "platform/CommandIds.h"
#include "support/DialogAnswer.h"
#include "support/MessageBoxRecorder.h"
#include "view/WendrelView.h"

#include <QFileDialog>
#include <QTemporaryDir>
#include <csignal>
#include <cstring>
#include <gtest/gtest.h>
#include <sys/resource.h>

namespace {

// Runs the view's Save As Text command and compares the file on disk with the transcript, byte for
// byte. A test sets m_baTranscript, calls ShowTranscript, and then SaveAs answers the file dialog
// and ReadFile fetches the result. The recorder holds the message boxes, which stay absent on
// success or Cancel and give the reason on failure.
QByteArray ReadFile(const QString& strPath) {
    QFile file(strPath);
    // The marker tells a file that cannot be opened from one of 0 bytes, which is a valid result
    // here.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// WriteOnly empties an existing file, and the QFile closes itself on return, so the content is on
// disk before the save under test starts.
void WriteFile(const QString& strPath, const QByteArray& baContent) {
    QFile file(strPath);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(baContent);
}

class SaveAsTextTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        // Puts the start-up text into the transcript; tests that save without setting a text
        // expect exactly that.
        m_view.OnInitialUpdate();
    }

    // Runs Save As Text with the dialog answered by choosing strName (empty: Cancel).
    void SaveAs(const QString& strName) {
        // The answer has to be in place before the command opens its dialog.
        CDialogAnswer answer([&](QDialog* pDialog) {
            auto* pFileDialog = qobject_cast<QFileDialog*>(pDialog);
            EXPECT_NE(pFileDialog, nullptr);
            if (pFileDialog == nullptr || strName.isEmpty())
                return int(QDialog::Rejected);
            pFileDialog->selectFile(strName);
            return int(QDialog::Accepted);
        });
        ASSERT_TRUE(m_view.OnCmdMsg(ID_FILE_SAVE_AS_TEXT, nullptr));
        // Also holds for a save that fails: it must not ask for a name a second time.
        EXPECT_EQ(answer.m_nDialogs, 1);
    }

    // Members are destroyed in reverse order, so the directory and the recorder outlive the view.
    QTemporaryDir m_dir;
    CMessageBoxRecorder m_recorder;
    CWendrelView m_view;
};

TEST_F(SaveAsTextTest, DialogIsSetUpAsForATextFile) {
    CDialogAnswer answer([](QDialog* pDialog) {
        auto* pDlg = qobject_cast<QFileDialog*>(pDialog);
        EXPECT_NE(pDlg, nullptr);
        if (pDlg == nullptr)
            return int(QDialog::Rejected);
        EXPECT_EQ(pDlg->windowTitle(), "Save As Text");
        EXPECT_EQ(pDlg->acceptMode(), QFileDialog::AcceptSave);
        EXPECT_EQ(pDlg->nameFilters(), QStringList{"Text Files (*.TXT)"});
        EXPECT_EQ(pDlg->defaultSuffix(), "txt");
        EXPECT_FALSE(pDlg->testOption(QFileDialog::DontConfirmOverwrite));
        // The dialog gives a full path; only its last part is compared.
        EXPECT_EQ(pDlg->selectedFiles().value(0).section('/', -1), "Untitled.txt");
        return int(QDialog::Rejected);
    });
    m_view.OnSaveAsText();
    EXPECT_EQ(answer.m_nDialogs, 1);
    EXPECT_TRUE(m_recorder.m_boxes.empty());
}

TEST_F(SaveAsTextTest, WritesExactlyTheTranscriptBytes) {
    const QString strPath = m_dir.filePath("out.txt");
    SaveAs(strPath);
    EXPECT_EQ(ReadFile(strPath), QByteArray(STARTUP_TEXT));
    // Pins the length as well, since the comparison above would follow a change of STARTUP_TEXT.
    EXPECT_EQ(ReadFile(strPath).size(), 305);

    // Bytes as received: no line end added, none translated, odd bytes and NULs kept, and the
    // characters the pane shows as marks kept as they came.
    const QByteArray baOdd("line\r\nbare\nlatin \xe9 \xff\0 end", 26);
    // The literal is split because the hex escape would otherwise swallow the digits 56 that
    // follow it.
    const QByteArray baBidi("\xe2\x80\xae"
                            "56.0.0.721\xe2\x81\xa9\r\n");
    for (const QByteArray& bytes : {baOdd, baBidi}) {
        m_view.m_baTranscript = bytes;
        m_view.ShowTranscript(true);
        SaveAs(strPath);
        EXPECT_EQ(ReadFile(strPath), bytes);
    }
    // The pane still shows baBidi, the last text of the loop: marks on the screen, the original
    // bytes in the file.
    EXPECT_TRUE(m_view.toPlainText().startsWith(QStringLiteral("<U+202E>56.0.0.721<U+2069>")));

    // After Clear Window: an empty file of 0 bytes; a longer old file is replaced whole.
    WriteFile(strPath, QByteArray(100000, 'x'));
    m_view.m_baTranscript.clear();
    m_view.ShowTranscript(true);
    SaveAs(strPath);
    EXPECT_TRUE(QFileInfo::exists(strPath));
    EXPECT_EQ(ReadFile(strPath), QByteArray());
    EXPECT_TRUE(m_recorder.m_boxes.empty());
    EXPECT_EQ(m_view.m_baTranscript, QByteArray());
}

TEST_F(SaveAsTextTest, TextStillBeingGatheredIsSaved) {
    m_view.show();
    m_view.m_baTranscript.append("first\r\n");
    m_view.ShowTranscript(true);
    m_view.m_baTranscript.append("second\r\n");
    m_view.ShowTranscript(true);
    const QString strPath = m_dir.filePath("gathered.txt");
    SaveAs(strPath);
    // Only the end is compared, because the start-up text comes first.
    EXPECT_TRUE(ReadFile(strPath).endsWith("first\r\nsecond\r\n"));
    EXPECT_FALSE(m_view.IsCatchUpPending());
}

TEST_F(SaveAsTextTest, NameWithoutExtensionGetsTxt) {
    SaveAs(m_dir.filePath("report"));
    EXPECT_EQ(ReadFile(m_dir.filePath("report.txt")), QByteArray(STARTUP_TEXT));
    EXPECT_FALSE(QFileInfo::exists(m_dir.filePath("report")));
    // The default suffix goes only to a name that has none, so notes.log keeps its own.
    SaveAs(m_dir.filePath("notes.log"));
    EXPECT_TRUE(QFileInfo::exists(m_dir.filePath("notes.log")));
}

TEST_F(SaveAsTextTest, CancelWritesNothing) {
    SaveAs(QString());
    // The directory is new for each test, so an entry could only come from the cancelled save.
    EXPECT_TRUE(QDir(m_dir.path()).isEmpty());
    EXPECT_TRUE(m_recorder.m_boxes.empty());
}

TEST_F(SaveAsTextTest, FailureKeepsTheOldFileAndSaysWhy) {
    // A folder that is gone.
    const QString strGone = m_dir.filePath("gone/out.txt");
    SaveAs(strGone);
    ASSERT_EQ(m_recorder.m_boxes.size(), 1u);
    EXPECT_EQ(m_recorder.m_boxes[0].nType, MB_ICONEXCLAMATION);
    EXPECT_TRUE(m_recorder.m_boxes[0].strText.contains(strGone));
    EXPECT_TRUE(m_recorder.m_boxes[0].strText.contains("No such file or directory"))
        << m_recorder.m_boxes[0].strText.toStdString();

    // A write that fails half-way (here: past the process's file size limit, as a full disk
    // would): the old file stays whole and nothing is left beside it.
    const QString strPath = m_dir.filePath("old.txt");
    WriteFile(strPath, "the old contents\r\n");
    // 1 << 20 is 1048576 bytes, far beyond the limit of 4096 set below; the start-up text would
    // fit under it.
    m_view.m_baTranscript = QByteArray(1 << 20, 'y');
    m_view.ShowTranscript(true);
    rlimit oldLimit{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &oldLimit), 0);
    rlimit small = oldLimit;
    // Only the soft limit is lowered. The hard limit stays, so the process may raise the soft one
    // again afterwards.
    small.rlim_cur = 4096;
    // By default SIGXFSZ ends the process; when it is ignored, the write fails with an error that
    // the view can report.
    void (*pOldHandler)(int) = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    SaveAs(strPath);
    // The limit and the handler apply to the whole process, so both are restored before an ASSERT
    // can leave the test.
    setrlimit(RLIMIT_FSIZE, &oldLimit);
    std::signal(SIGXFSZ, pOldHandler);

    // Two, because the recorder still holds the box for the missing folder.
    ASSERT_EQ(m_recorder.m_boxes.size(), 2u);
    EXPECT_TRUE(m_recorder.m_boxes[1].strText.contains(strPath));
    EXPECT_TRUE(m_recorder.m_boxes[1].strText.contains("File too large"))
        << m_recorder.m_boxes[1].strText.toStdString();
    EXPECT_EQ(ReadFile(strPath), QByteArray("the old contents\r\n"));
    // Hidden files are listed too, so a leftover temporary file with a leading dot would be
    // noticed.
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"old.txt"});
    EXPECT_EQ(m_view.m_baTranscript.size(), 1 << 20);
}

} // namespace
