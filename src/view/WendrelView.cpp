#include "view/WendrelView.h"

#include "view/TranscriptDecoder.h"

#include <QFontDatabase>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>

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

namespace {
constexpr qsizetype TAIL_BYTES = 16;
}

CWendrelView::CWendrelView(QWidget* pParent)
    : QPlainTextEdit(pParent), m_strTranscript(STARTUP_TEXT) {
    m_catchUpTimer.setSingleShot(true);
    connect(&m_catchUpTimer, &QTimer::timeout, this, &CWendrelView::CatchUp);
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setUndoRedoEnabled(false);
    setReadOnly(true);
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
}

void CWendrelView::OnInitialUpdate() {
    setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    setTabStopDistance(8 * fontMetrics().averageCharWidth());
    setReadOnly(true);
    OnUpdate();
}

void CWendrelView::OnUpdate() {
    Rebuild();
}

void CWendrelView::Rebuild() {
    setPlainText(DecodeTranscript(m_strTranscript.constData(), m_strTranscript.size()));
    m_nShownBytes = m_strTranscript.size();
    m_shownTail = m_strTranscript.right(TAIL_BYTES);
}

void CWendrelView::AppendFrom(qsizetype nFrom) {
    // A shown text that ends inside a line gets that line decoded again as a whole, so that
    // its display does not depend on where the bytes were split.
    qsizetype nStart = nFrom;
    bool bReplaceLastLine = false;
    if (nFrom > 0 && m_strTranscript.at(nFrom - 1) != '\n') {
        nStart = m_strTranscript.lastIndexOf('\n', nFrom - 1) + 1;
        bReplaceLastLine = true;
    }
    QTextCursor cursor(document());
    cursor.movePosition(QTextCursor::End);
    if (bReplaceLastLine) {
        cursor.movePosition(QTextCursor::StartOfBlock, QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
    }
    cursor.insertText(
        DecodeTranscript(m_strTranscript.constData() + nStart, m_strTranscript.size() - nStart));
    m_nShownBytes = m_strTranscript.size();
    m_shownTail = m_strTranscript.right(TAIL_BYTES);
}

void CWendrelView::ShowTranscript(bool bScroll) {
    const qsizetype nSize = m_strTranscript.size();
    const bool bAppended =
        m_nShownBytes > 0 && nSize >= m_nShownBytes &&
        m_strTranscript.mid(m_nShownBytes - m_shownTail.size(), m_shownTail.size()) == m_shownTail;
    if (!bAppended) {
        m_bPending = false;
        m_catchUpTimer.stop();
        Rebuild();
        Scroll(bScroll);
        m_sinceUpdate.start();
        return;
    }
    // A long reply arrives block by block; showing each block on its own would cost the pane
    // far more than showing the gathered text a few times a second.
    m_bPending = true;
    m_bPendingScroll = bScroll;
    if (m_sinceUpdate.isValid() && m_sinceUpdate.elapsed() < CATCH_UP_MS) {
        if (!m_catchUpTimer.isActive())
            m_catchUpTimer.start(static_cast<int>(CATCH_UP_MS - m_sinceUpdate.elapsed()));
        return;
    }
    CatchUp();
}

void CWendrelView::CatchUp() {
    if (!m_bPending)
        return;
    m_bPending = false;
    m_catchUpTimer.stop();
    if (m_strTranscript.size() > m_nShownBytes)
        AppendFrom(m_nShownBytes);
    Scroll(m_bPendingScroll);
    m_sinceUpdate.start();
}

void CWendrelView::Scroll(bool bScroll) {
    if (bScroll) {
        const int nLines = LineCount();
        verticalScrollBar()->setValue(nLines >= 10 ? nLines - 10 : nLines);
    } else {
        verticalScrollBar()->setValue(0);
    }
    document()->setModified(true);
}

int CWendrelView::LineCount() const {
    return document()->blockCount();
}

int CWendrelView::FirstVisibleLine() const {
    return verticalScrollBar()->value();
}

bool CWendrelView::OnCmdMsg(unsigned, CCmdUI*) {
    return false;
}
