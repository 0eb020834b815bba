// SPDX-License-Identifier: MIT
// Copy, Select All, Find and the Font command on the transcript.

#include "platform/CommandIds.h"
#include "support/DialogAnswer.h"
#include "support/MessageBoxRecorder.h"
#include "support/TestProfile.h"
#include "view/FindDialog.h"
#include "view/WendrelView.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QFontDatabase>
#include <QFontDialog>
#include <QFontInfo>
#include <QKeyEvent>
#include <QLayout>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QRadioButton>
#include <QStringListModel>
#include <QTextBlock>
#include <QTextCursor>
#include <gtest/gtest.h>

namespace {

// Chooses in the font dialog as a user does: the family, then the style and the size, each
// clicked in its list (an empty text leaves that list as the dialog set it). False when a list
// or an entry is missing.
bool PickInFontDialog(QDialog* pDialog, const QString& strFamily, const QString& strStyle = {},
                      const QString& strSize = {}) {
    const QList<QListView*> lists = pDialog->findChildren<QListView*>();
    if (lists.size() < 3)
        return false;
    const QString astrTexts[] = {strFamily, strStyle, strSize};
    for (int i = 0; i < 3; ++i) {
        if (astrTexts[i].isEmpty())
            continue;
        auto* pModel = qobject_cast<QStringListModel*>(lists[i]->model());
        const int nRow = pModel != nullptr ? pModel->stringList().indexOf(astrTexts[i]) : -1;
        if (nRow < 0)
            return false;
        lists[i]->setCurrentIndex(pModel->index(nRow));
    }
    return true;
}

class TranscriptCommandsTest : public ::testing::Test {
protected:
    void SetUp() override {
        testprofile::Remove();
        m_view.resize(400, 300);
        m_view.show();
        m_view.OnInitialUpdate();
    }
    void TearDown() override { testprofile::Remove(); }

    void Show(const QByteArray& baText) {
        m_view.m_baTranscript = baText;
        m_view.ShowTranscript(false);
    }
    // Runs a view command as the frame's routing does.
    void Command(unsigned nID) { ASSERT_TRUE(m_view.OnCmdMsg(nID, nullptr)) << nID; }
    QString Selected() const { return m_view.textCursor().selectedText(); }
    int SelectionStart() const { return m_view.textCursor().selectionStart(); }

    CMessageBoxRecorder m_recorder;
    CWendrelView m_view;
};

TEST_F(TranscriptCommandsTest, SelectAllAndCopyTakeTextStillBeingGathered) {
    Show("first\r\n");
    m_view.m_baTranscript.append("gathered\r\n");
    m_view.ShowTranscript(true);
    Command(ID_EDIT_SELECT_ALL);
    Command(ID_EDIT_COPY);
    EXPECT_EQ(QApplication::clipboard()->text(), "first\ngathered\n");
}

TEST_F(TranscriptCommandsTest, CopyPutsNoControlCharacterOnTheClipboard) {
    // ESC and BEL in a UTF-8 line, an encoded C1 CSI, and a Latin-1 line whose bytes 0x9B and
    // 0x9D are C1 controls as the pane shows them.
    Show("\x1b]0;owned\x07 \x1b[31mred\r\n"
         "\xc2\x9b"
         "2J caf\xc3\xa9\tok\r\n"
         "\x9b"
         "1m\x9d"
         "0;t\x9c caf\xe9 \x7f\x01\r\n");
    Command(ID_EDIT_SELECT_ALL);
    Command(ID_EDIT_COPY);
    const QString strCopied = QApplication::clipboard()->text();
    EXPECT_EQ(strCopied, QString::fromUtf8("^[]0;owned^G ^[[31mred\n"
                                           "M-^[2J caf\u00e9\tok\n"
                                           "M-^[1mM-^]0;tM-^\\ caf\u00e9 ^?^A\n"));
    // The pane itself still shows what came.
    EXPECT_TRUE(m_view.toPlainText().contains(QChar(0x1b)));
}

TEST_F(TranscriptCommandsTest, TypingChangesNothing) {
    Show("read only\r\n");
    m_view.setFocus();
    Command(ID_EDIT_SELECT_ALL);
    for (const auto& key : {std::pair{Qt::Key_X, Qt::NoModifier},
                            {Qt::Key_Backspace, Qt::NoModifier},
                            {Qt::Key_Delete, Qt::NoModifier},
                            {Qt::Key_Return, Qt::NoModifier},
                            {Qt::Key_V, Qt::ControlModifier},
                            {Qt::Key_X, Qt::ControlModifier}}) {
        QKeyEvent press(QEvent::KeyPress, key.first, key.second, "x");
        QApplication::sendEvent(m_view.viewport(), &press);
        QApplication::sendEvent(&m_view, &press);
    }
    EXPECT_EQ(m_view.toPlainText(), "read only\n");
    EXPECT_EQ(m_view.m_baTranscript, "read only\r\n");
}

TEST_F(TranscriptCommandsTest, TabsStopOnTheEightColumnGridOfAFixedPitchFont) {
    // Nimbus Mono PS (the system's Courier) has an average width of 8 pixels at this size and
    // an advance of 8.39: stops of eight average widths drift off the grid.
    const struct {
        const char* pszFamily;
        int nPixels;
    } fonts[] = {{"Nimbus Mono PS", 14}, {"DejaVu Sans Mono", 13}, {"DejaVu Sans Mono", 40}};
    m_view.m_baTranscript = "\tZ\r\n1234567\tZ\r\n12345678\tZ\r\n123456789012345\tZ\r\n"
                            "12345678\t\tZ\r\n"
                            "01234567890123456789012345678901Z\r\n";
    m_view.ShowTranscript(false);
    // Where Z stands in each line, and the column it should stand at.
    const int anColumns[] = {8, 8, 16, 16, 24};
    for (const auto& font : fonts) {
        if (!QFontDatabase::families().join('\n').contains(QString::fromLatin1(font.pszFamily)))
            continue;
        SCOPED_TRACE(testing::Message() << font.pszFamily << " " << font.nPixels);
        QFont fixed(QString::fromLatin1(font.pszFamily));
        fixed.setPixelSize(font.nPixels);
        m_view.setFont(fixed);
        ASSERT_TRUE(QFontInfo(m_view.font()).fixedPitch());
        const QTextBlock ruler = m_view.document()->findBlockByNumber(5);
        auto xOf = [this](const QTextBlock& block, int nIndex) {
            QTextCursor cursor(block);
            cursor.setPosition(block.position() + nIndex);
            return m_view.cursorRect(cursor).x();
        };
        for (int i = 0; i < 5; ++i) {
            const QTextBlock block = m_view.document()->findBlockByNumber(i);
            EXPECT_EQ(xOf(block, block.text().indexOf('Z')), xOf(ruler, anColumns[i])) << i;
        }
    }
}

TEST_F(TranscriptCommandsTest, FindSearchesFromTheSelectionEitherWay) {
    Show("Alpha beta\r\nalpha gamma\r\nALPHA\r\n");
    struct SStep {
        const char* pszFind;
        bool bMatchCase;
        bool bDown;
        bool bFound;
        int nStart; // of the selection after the step
    };
    const SStep aSteps[] = {
        {"alpha", false, true, true, 0},   {"alpha", false, true, true, 11},
        {"alpha", false, true, true, 23},  {"alpha", false, true, false, 23},
        {"alpha", false, false, true, 11}, {"alpha", true, false, false, 11},
        {"Alpha", true, false, true, 0},   {"gamma", true, true, true, 17},
    };
    for (const SStep& step : aSteps) {
        SCOPED_TRACE(std::string(step.pszFind) + (step.bDown ? " down" : " up"));
        EXPECT_EQ(m_view.FindText(step.pszFind, step.bMatchCase, step.bDown), step.bFound);
        EXPECT_EQ(SelectionStart(), step.nStart);
    }
}

TEST_F(TranscriptCommandsTest, FindDialogIsModelessAndSaysWhenThereIsNoMore) {
    Show("one two\r\ntwo three\r\n");
    m_view.FindText("two", false, true);
    Command(ID_EDIT_FIND);
    CFindDialog* pDlg = m_view.FindDialog();
    ASSERT_NE(pDlg, nullptr);
    EXPECT_FALSE(pDlg->isModal());
    EXPECT_TRUE(pDlg->isVisible());
    // It starts on the selected text, searching down.
    EXPECT_EQ(pDlg->m_pFindWhat->text(), "two");
    EXPECT_TRUE(pDlg->m_pDown->isChecked());

    pDlg->m_pFindNext->click();
    EXPECT_EQ(SelectionStart(), 8);
    pDlg->m_pFindNext->click();
    ASSERT_EQ(m_recorder.m_boxes.size(), 1u);
    EXPECT_EQ(m_recorder.m_boxes[0].strText, "Cannot find \"two\"");
    EXPECT_EQ(m_recorder.m_boxes[0].nType, MB_ICONINFORMATION);

    pDlg->m_pUp->setChecked(true);
    pDlg->m_pMatchCase->setChecked(true);
    pDlg->m_pFindWhat->setText("ONE");
    pDlg->m_pFindNext->click();
    EXPECT_EQ(m_recorder.m_boxes.size(), 2u);
    pDlg->m_pFindWhat->setText("one");
    pDlg->m_pFindNext->click();
    EXPECT_EQ(SelectionStart(), 0);
    EXPECT_EQ(Selected(), "one");

    // Nothing to find: Find Next is not offered.
    pDlg->m_pFindWhat->clear();
    EXPECT_FALSE(pDlg->m_pFindNext->isEnabled());

    // The command again brings back the same dialog.
    pDlg->reject();
    EXPECT_FALSE(pDlg->isVisible());
    Command(ID_EDIT_FIND);
    EXPECT_EQ(m_view.FindDialog(), pDlg);
    EXPECT_TRUE(pDlg->isVisible());
}

TEST_F(TranscriptCommandsTest, AStylePickedInTheFontDialogComesBackAsPicked) {
    // The families of this machine: DejaVu Sans Mono lists "Oblique" first and has no
    // "Regular", so picking it would start on its first style.
    const QString strFamily = QStringLiteral("DejaVu Sans Mono");
    if (!QFontDatabase::families().contains(strFamily))
        GTEST_SKIP() << "DejaVu Sans Mono is not installed";
    struct Case {
        const char* pszPicked; // a style clicked after the family, or nullptr
        const char* pszShown;
        bool bItalic;
        int nWeight;
    };
    const Case cases[] = {
        {nullptr, "Book", false, 400},
        {"Oblique", "Oblique", true, 400},
        {"Bold", "Bold", false, 700},
        {"Bold Oblique", "Bold Oblique", true, 700},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszPicked != nullptr ? c.pszPicked : "family only");
        {
            // From a font of another family, upright and of normal weight.
            CDialogAnswer other([](QDialog* pDialog) {
                EXPECT_TRUE(PickInFontDialog(pDialog, QStringLiteral("DejaVu Serif"),
                                             QStringLiteral("Book")));
                return int(QDialog::Accepted);
            });
            Command(ID_CHOOSE_FONT);
            ASSERT_EQ(QFontInfo(m_view.font()).family(), QStringLiteral("DejaVu Serif"));
        }
        CDialogAnswer answer([&](QDialog* pDialog) {
            // The family, then perhaps a style.
            EXPECT_TRUE(PickInFontDialog(pDialog, strFamily,
                                         c.pszPicked != nullptr ? QString::fromLatin1(c.pszPicked)
                                                                : QString()));
            return int(QDialog::Accepted);
        });
        Command(ID_CHOOSE_FONT);
        ASSERT_EQ(answer.m_nDialogs, 1);
        const QFontInfo shown(m_view.font());
        EXPECT_EQ(shown.family(), strFamily);
        EXPECT_EQ(shown.styleName(), QString::fromLatin1(c.pszShown));
        EXPECT_EQ(m_view.font().italic(), c.bItalic);
        EXPECT_EQ(m_view.m_lfFont.lfItalic, c.bItalic ? 1 : 0);
        EXPECT_EQ(m_view.m_lfFont.lfWeight, c.nWeight);
    }
}

TEST_F(TranscriptCommandsTest, FontDialogStartsOnTheCurrentFontAndChangesOnlyOnOk) {
    const QFont before = m_view.font();
    EXPECT_EQ(FaceName(m_view.m_lfFont), "Courier New");
    // scripts/dev installs fonts-dejavu-extra, which holds this style.
    ASSERT_TRUE(QFontDatabase::styles(QStringLiteral("DejaVu Serif"))
                    .contains(QStringLiteral("Bold Italic")))
        << "DejaVu Serif Bold Italic is not installed";
    for (bool bOk : {false, true}) {
        SCOPED_TRACE(bOk ? "OK" : "Cancel");
        CDialogAnswer answer([&](QDialog* pDialog) {
            auto* pDlg = qobject_cast<QFontDialog*>(pDialog);
            EXPECT_NE(pDlg, nullptr);
            if (pDlg == nullptr)
                return int(QDialog::Rejected);
            EXPECT_EQ(QFontInfo(pDlg->currentFont()).family(), QFontInfo(before).family());
            EXPECT_EQ(QFontInfo(pDlg->currentFont()).pixelSize(), QFontInfo(before).pixelSize());
            EXPECT_EQ(pDlg->currentFont().italic(), before.italic());
            EXPECT_EQ(pDlg->currentFont().weight(), QFont::Normal);
            // No effects are offered, and the sample keeps the room to show itself.
            for (QCheckBox* pBox : pDlg->findChildren<QCheckBox*>())
                EXPECT_FALSE(pBox->isVisibleTo(pDlg));
            pDlg->show();
            for (QLineEdit* pSample : pDlg->findChildren<QLineEdit*>()) {
                if (pSample->text() == QStringLiteral("AaBbYyZz")) {
                    EXPECT_GE(pSample->height(), QFontMetrics(pSample->font()).height() + 4);
                }
            }
            pDlg->hide();
            EXPECT_TRUE(PickInFontDialog(pDlg, QStringLiteral("DejaVu Serif"),
                                         QStringLiteral("Bold Italic"), QStringLiteral("16")));
            return int(bOk ? QDialog::Accepted : QDialog::Rejected);
        });
        Command(ID_CHOOSE_FONT);
        EXPECT_EQ(answer.m_nDialogs, 1);
        if (!bOk) {
            EXPECT_EQ(m_view.font(), before);
            EXPECT_EQ(m_view.m_lfFont.lfHeight, 14);
        }
    }
    EXPECT_EQ(QFontInfo(m_view.font()).family(), QStringLiteral("DejaVu Serif"));
    EXPECT_TRUE(m_view.font().bold());
    EXPECT_TRUE(m_view.font().italic());
    const int nPixels = (16 * m_view.logicalDpiY() + 36) / 72;
    EXPECT_EQ(m_view.font().pixelSize(), nPixels);
    EXPECT_EQ(m_view.m_lfFont.lfHeight, -nPixels);
    EXPECT_EQ(m_view.m_lfFont.lfWeight, 700);
    EXPECT_EQ(m_view.m_lfFont.lfItalic, 1);
    // Effects are not offered: they stay as they were.
    EXPECT_EQ(m_view.m_lfFont.lfStrikeOut, 0);
    EXPECT_EQ(FaceName(m_view.m_lfFont), "DejaVu Serif");

    // The profile changes only when the font settings are saved, and then by the six keys.
    EXPECT_EQ(testprofile::Read(), "<no profile>");
    m_view.SaveFontSettings();
    ASSERT_TRUE(AfxGetProfile().Save());
    EXPECT_EQ(testprofile::SectionLines("Font"),
              (QList<QByteArray>{
                  "Height=" + QByteArray::number(-nPixels), "Weight=700", "Italic=1", "Underline=0",
                  "PitchAndFamily=" + QByteArray::number(m_view.m_lfFont.lfPitchAndFamily),
                  "FaceName=DejaVu Serif"}));

    // And the next start shows it.
    AfxResetProfile();
    CWendrelView next;
    next.OnInitialUpdate();
    EXPECT_EQ(next.font().family(), "DejaVu Serif");
    EXPECT_EQ(next.font().pixelSize(), nPixels);
}

TEST_F(TranscriptCommandsTest, WithoutAStoredFontThePaneKeepsItsDefault) {
    testprofile::Write("[Font]\nHeight=0\nFaceName=DejaVu Serif\n");
    CWendrelView view;
    view.OnInitialUpdate();
    EXPECT_EQ(view.font(), QApplication::font(&view));
    EXPECT_EQ(view.m_lfFont.lfHeight, 0);
    // The other keys are read all the same, so that a save writes them back unchanged.
    EXPECT_EQ(FaceName(view.m_lfFont), "DejaVu Serif");

    // The font dialog then starts on that default font.
    CDialogAnswer answer([&](QDialog* pDialog) {
        auto* pDlg = qobject_cast<QFontDialog*>(pDialog);
        EXPECT_NE(pDlg, nullptr);
        if (pDlg != nullptr) {
            EXPECT_EQ(QFontInfo(pDlg->currentFont()).family(),
                      QFontInfo(QApplication::font(&view)).family());
        }
        return int(QDialog::Rejected);
    });
    view.OnChooseFont();
    EXPECT_EQ(answer.m_nDialogs, 1);

    // A later save writes the height of 0 again.
    view.SaveFontSettings();
    ASSERT_TRUE(AfxGetProfile().Save());
    EXPECT_TRUE(testprofile::SectionLines("Font").contains("Height=0"));
}

} // namespace
