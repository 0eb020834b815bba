// SPDX-License-Identifier: MIT
#include "view/WendrelView.h"

#include "platform/CommandIds.h"
#include "platform/MessageBox.h"
#include "store/ProfileKeys.h"
#include "ui/AccessibleNames.h"
#include "ui/ModalDialog.h"
#include "view/FindDialog.h"
#include "view/FontDialogStyle.h"
#include "view/PrintPlainText.h"
#include "view/ProfileFont.h"
#include "view/TabStops.h"
#include "view/TextFile.h"
#include "view/TranscriptDecoder.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFontDialog>
#include <QFontInfo>
#include <QGroupBox>
#include <QLineEdit>
#include <QMimeData>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocumentFragment>
#include <QToolBar>

const char* const STARTUP_TEXT =
    "\r\n"
    " Quick Tips:\r\n"
    "\r\n"
    "  * A blank entry for 'Query' fingers an entire machine.\r\n"
    "  * Right mouse button activates popup edit menu (Windows 95).\r\n"
    "  * Look both ways before crossing a street.\r\n"
    "  * You can do specialized Ph queries (ie ph name=joe phone=911 ...)\r\n"
    "    by enabling the \"command\" radio button.\r\n"
    "\r\n"
    "\r\n";

const char* const FONT_SECTION = profile_keys::FONT_SECTION;

namespace {
const CmdMapEntry<CWendrelView> VIEW_COMMANDS[] = {
    ON_COMMAND_ENTRY(ID_EDIT_COPY, CWendrelView, OnEditCopy),
    ON_COMMAND_ENTRY(ID_EDIT_SELECT_ALL, CWendrelView, OnEditSelectAll),
    ON_COMMAND_ENTRY(ID_EDIT_FIND, CWendrelView, OnEditFind),
    ON_COMMAND_ENTRY(ID_EDIT_REPEAT, CWendrelView, OnEditRepeat),
    ON_COMMAND_ENTRY(ID_EDIT_FIND_PREVIOUS, CWendrelView, OnEditFindPrevious),
    ON_COMMAND_ENTRY(ID_CHOOSE_FONT, CWendrelView, OnChooseFont),
    ON_COMMAND_ENTRY(ID_FILE_SAVE_AS_TEXT, CWendrelView, OnSaveAsText),
    ON_COMMAND_ENTRY(ID_FILE_PRINT, CWendrelView, OnFilePrint),
    ON_COMMAND_ENTRY(ID_FILE_PRINT_PREVIEW, CWendrelView, OnFilePrintPreview),
    ON_COMMAND_ENTRY(ID_FILE_PRINT_SETUP, CWendrelView, OnFilePrintSetup),
};
} // namespace

CWendrelView::CWendrelView(QWidget* pParent)
    : QPlainTextEdit(pParent), m_baTranscript(STARTUP_TEXT) {
    m_catchUpTimer.setSingleShot(true);
    connect(&m_catchUpTimer, &QTimer::timeout, this, &CWendrelView::ShowSlices);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, &CWendrelView::OnScrolled);
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setUndoRedoEnabled(false);
    // A screen reader names the pane; its text is the value.
    setAccessibleName(QStringLiteral("Transcript"));
    MakeReadOnly();
}

void CWendrelView::MakeReadOnly() {
    // Making the pane read-only resets its interaction flags to the mouse's; the keyboard's
    // selection and movement (Ctrl+Home, Shift+arrows) come after it.
    setReadOnly(true);
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
}

CWendrelView::~CWendrelView() = default;

void CWendrelView::OnInitialUpdate() {
    ReadProfileFont(FONT_SECTION, &m_lfFont);
    // A stored height of 0 means no font is stored: the pane keeps its default font.
    if (m_lfFont.lfHeight != 0) {
        m_font = FontFromLogFont(m_lfFont);
        setFont(m_font);
    }
    UpdateTabStops();
    MakeReadOnly();
    OnUpdate();
}

void CWendrelView::SaveFontSettings() {
    WriteProfileFont(FONT_SECTION, &m_lfFont);
}

void CWendrelView::UpdateTabStops() {
    setTabStopDistance(TabStopDistance(font()));
}

void CWendrelView::changeEvent(QEvent* pEvent) {
    QPlainTextEdit::changeEvent(pEvent);
    if (pEvent->type() == QEvent::FontChange)
        UpdateTabStops();
}

void CWendrelView::contextMenuEvent(QContextMenuEvent* pEvent) {
    // The menu's Copy and Select All act on the whole text, gathered appends included.
    CatchUp();
    QPlainTextEdit::contextMenuEvent(pEvent);
}

QMimeData* CWendrelView::createMimeDataFromSelection() const {
    // A server's escape sequences are shown in the pane as they came; on the clipboard they
    // are spelt out, as a terminal would never obey them there.
    auto* pData = new QMimeData;
    pData->setText(EscapeControls(textCursor().selection().toPlainText()));
    return pData;
}

void CWendrelView::OnUpdate() {
    Rebuild();
}

int CWendrelView::LineCount() const {
    return document()->blockCount();
}

int CWendrelView::FirstVisibleLine() const {
    return verticalScrollBar()->value();
}

bool CWendrelView::OnCmdMsg(unsigned nID, CCmdUI* pCmdUI) {
    return DispatchCmdMap(this, VIEW_COMMANDS, nID, pCmdUI);
}

// ---- copy and find

void CWendrelView::OnEditCopy() {
    CatchUp();
    copy();
}

void CWendrelView::OnEditSelectAll() {
    CatchUp();
    selectAll();
}

void CWendrelView::OnEditFind() {
    CatchUp();
    if (m_pFindDialog == nullptr) {
        m_pFindDialog = new CFindDialog(this);
        connect(m_pFindDialog, &CFindDialog::FindNext, this, &CWendrelView::OnFindNext);
    }
    // A selection within one line is what the user most likely wants to find.
    const QString strSelected = textCursor().selectedText();
    m_pFindDialog->Open(strSelected.contains(QChar::ParagraphSeparator) ? QString() : strSelected);
}

bool CWendrelView::FindText(const QString& strFind, bool bMatchCase, bool bDown) {
    CatchUp();
    QTextDocument::FindFlags flags;
    if (bMatchCase)
        flags |= QTextDocument::FindCaseSensitively;
    if (!bDown)
        flags |= QTextDocument::FindBackward;
    return find(strFind, flags);
}

void CWendrelView::OnFindNext(const QString& strFind, bool bMatchCase, bool bDown) {
    m_lastSearch = {strFind, bMatchCase, bDown};
    FindAndReport(bDown);
}

void CWendrelView::OnEditRepeat() {
    RepeatFind(true);
}

void CWendrelView::OnEditFindPrevious() {
    RepeatFind(false);
}

void CWendrelView::RepeatFind(bool bSameWay) {
    if (m_lastSearch.strFind.isEmpty()) {
        OnEditFind();
        return;
    }
    FindAndReport(m_lastSearch.bDown == bSameWay);
}

void CWendrelView::FindAndReport(bool bDown) {
    if (FindText(m_lastSearch.strFind, m_lastSearch.bMatchCase, bDown))
        return;
    // The message belongs to the dialog while it is open, else to the window.
    QWidget* pOwner = m_pFindDialog != nullptr && m_pFindDialog->isVisible()
                          ? static_cast<QWidget*>(m_pFindDialog)
                          : window();
    AfxMessageBox(pOwner, QStringLiteral("Cannot find \"%1\"").arg(m_lastSearch.strFind),
                  MB_ICONINFORMATION);
}

// ---- font

QFont CWendrelView::InPoints(QFont font) const {
    if (font.pixelSize() > 0)
        font.setPointSizeF(font.pixelSize() * 72.0 / logicalDpiY());
    return font;
}

void CWendrelView::OnChooseFont() {
    // The pane's font (the one made from m_lfFont, or its default font when none was made) as
    // the dialog can show it: the family really shown, the size in points.
    const QFontInfo shown(font());
    QFont start = InPoints(font());
    start.setFamily(shown.family());
    // The dialog finds a style by its name ("Book", "Oblique"), not by weight and slant.
    if (!shown.styleName().isEmpty())
        start.setStyleName(shown.styleName());
    QFontDialog dlg(start, this);
    dlg.setOption(QFontDialog::DontUseNativeDialog);
    KeepStyleAcrossFamilies(&dlg);
    // No effects: underline and strike-out are not offered, they stay as they were. Their box
    // keeps its room, which the sample beside it shares: without it the sample has no height.
    for (QCheckBox* pEffect : dlg.findChildren<QCheckBox*>()) {
        if (auto* pGroup = qobject_cast<QGroupBox*>(pEffect->parentWidget())) {
            QSizePolicy policy = pGroup->sizePolicy();
            policy.setRetainSizeWhenHidden(true);
            pGroup->setSizePolicy(policy);
            pGroup->hide();
        }
    }
    // Qt names the family and style lists' lines after nothing; a screen reader hears them by
    // their labels.
    NameControlsByLabels(&dlg);
    if (RunModalDialog(&dlg) != QDialog::Accepted)
        return;
    const LOGFONT lf = LogFontFromFont(dlg.currentFont(), logicalDpiY());
    m_font = FontFromLogFont(lf);
    setFont(m_font);
    m_lfFont = lf;
}

// ---- save as text

void CWendrelView::OnSaveAsText() {
    CatchUp();
    QFileDialog dlg(this, QStringLiteral("Save As Text"));
    dlg.setAcceptMode(QFileDialog::AcceptSave);
    dlg.setFileMode(QFileDialog::AnyFile);
    dlg.setNameFilter(QStringLiteral("Text Files (*.TXT)"));
    dlg.setDefaultSuffix(QStringLiteral("txt"));
    dlg.selectFile(QStringLiteral("Untitled"));
    if (RunModalDialog(&dlg) != QDialog::Accepted)
        return;
    const QStringList astrFiles = dlg.selectedFiles();
    if (astrFiles.isEmpty() || astrFiles.first().isEmpty())
        return;
    const QString strPath = astrFiles.first();
    QString strReason;
    if (!WriteTextFile(strPath, m_baTranscript, &strReason))
        AfxMessageBox(this,
                      QStringLiteral("The transcript could not be saved to %1.\n\n%2")
                          .arg(QDir::toNativeSeparators(strPath), strReason),
                      MB_ICONEXCLAMATION);
}

// ---- printing

QPrinter* CWendrelView::Printer() {
    if (!m_pPrinter) {
        m_pPrinter = std::make_unique<QPrinter>(QPrinter::HighResolution);
        // The proposed output file is made from the document's name, in the user's home: a
        // '/' in it would name a folder that does not exist.
        m_pPrinter->setDocName(
            QString::fromLatin1(PRODUCT_TITLE).replace(QLatin1Char('/'), QLatin1Char('-')));
    }
    return m_pPrinter.get();
}

bool CWendrelView::PrintTranscript(QPrinter* pPrinter) {
    CatchUp();
    QString strText = toPlainText();
    if (pPrinter->printRange() == QPrinter::Selection && textCursor().hasSelection())
        strText = textCursor().selection().toPlainText();

    // The screen font at the same physical size: a pixel size would shrink to nothing on a
    // printer's fine raster.
    return PrintPlainText(pPrinter, strText, InPoints(font()));
}

void CWendrelView::ProposeOutputFile() {
    // Only the dialog of the X11 platform makes up a file for Print to File; under Wayland and
    // elsewhere it proposes the home folder itself, which cannot be printed to. A real printer
    // chosen in the dialog clears the name again, so it is proposed anew each time.
    QPrinter* pPrinter = Printer();
    if (!pPrinter->outputFileName().isEmpty())
        return;
    // Naming a PDF file switches the printer to PDF; a real printer stays the one proposed.
    const QPrinter::OutputFormat format = pPrinter->outputFormat();
    pPrinter->setOutputFileName(QDir(QDir::homePath()).filePath(pPrinter->docName() + ".pdf"));
    pPrinter->setOutputFormat(format);
}

void CWendrelView::OnFilePrint() {
    CatchUp();
    // Each print starts on the whole transcript, whatever range the last one chose.
    Printer()->setPrintRange(QPrinter::AllPages);
    ProposeOutputFile();
    QPrintDialog dlg(Printer(), this);
    dlg.setOption(QAbstractPrintDialog::PrintSelection, textCursor().hasSelection());
    if (RunModalDialog(&dlg) != QDialog::Accepted)
        return;
    if (!PrintTranscript(Printer())) {
        const QString strFile = Printer()->outputFileName();
        AfxMessageBox(this,
                      strFile.isEmpty()
                          ? QStringLiteral("The transcript could not be printed.")
                          : QStringLiteral("The transcript could not be printed to %1.")
                                .arg(QDir::toNativeSeparators(strFile)),
                      MB_ICONEXCLAMATION);
    }
}

void CWendrelView::OnFilePrintPreview() {
    CatchUp();
    Printer()->setPrintRange(QPrinter::AllPages);
    ProposeOutputFile();
    QPrintPreviewDialog dlg(Printer(), this);
    // Qt names neither the preview's tool bar nor its two lines: the zoom factor (the line of a
    // box) and the page number.
    for (QToolBar* pBar : dlg.findChildren<QToolBar*>())
        NameToolBar(pBar, QStringLiteral("Print Preview"));
    for (QLineEdit* pLine : dlg.findChildren<QLineEdit*>()) {
        if (pLine->accessibleName().isEmpty())
            pLine->setAccessibleName(qobject_cast<QComboBox*>(pLine->parentWidget()) != nullptr
                                         ? QStringLiteral("Zoom")
                                         : QStringLiteral("Page"));
    }
    connect(&dlg, &QPrintPreviewDialog::paintRequested, this,
            [this](QPrinter* pPrinter) { PrintTranscript(pPrinter); });
    RunModalDialog(&dlg);
}

void CWendrelView::OnFilePrintSetup() {
    QPageSetupDialog dlg(Printer(), this);
    RunModalDialog(&dlg);
}
