// SPDX-License-Identifier: MIT
// How the pane keeps up with the transcript: appended bytes are shown in slices that each take
// a bounded time, so a fast server never holds the event loop for long, and the pane tells when
// it has fallen far behind so that the reading can wait for it. The scroll rule and where the
// user scrolled to.

#include "view/TranscriptDecoder.h"
#include "view/WendrelView.h"

#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>

namespace {
constexpr qsizetype TAIL_BYTES = 16;
// The unit of one append: large enough that the pane's cost per append is small beside it.
constexpr qsizetype SLICE_BYTES = 256 * 1024;
} // namespace

void CWendrelView::Rebuild() {
    m_bOwnScroll = true;
    setPlainText(DecodeTranscript(m_baTranscript.constData(), m_baTranscript.size()));
    m_bOwnScroll = false;
    m_nShownBytes = m_baTranscript.size();
    m_shownTail = m_baTranscript.right(TAIL_BYTES);
    // A new text is followed from the start.
    m_bScrolledAway = false;
}

qsizetype CWendrelView::NextSliceEnd() const {
    const qsizetype nSize = m_baTranscript.size();
    if (nSize - m_nShownBytes <= SLICE_BYTES)
        return nSize;
    // Slices end at line ends, so no line is decoded in parts.
    const qsizetype nLf = m_baTranscript.lastIndexOf('\n', m_nShownBytes + SLICE_BYTES - 1);
    if (nLf >= m_nShownBytes)
        return nLf + 1;
    const qsizetype nNext = m_baTranscript.indexOf('\n', m_nShownBytes + SLICE_BYTES);
    return nNext < 0 ? nSize : nNext + 1;
}

void CWendrelView::AppendTo(qsizetype nTo) {
    // A shown text that ends inside a line gets that line decoded again as a whole, so that
    // its display does not depend on where the bytes were split.
    const qsizetype nFrom = m_nShownBytes;
    qsizetype nStart = nFrom;
    bool bReplaceLastLine = false;
    if (nFrom > 0 && m_baTranscript.at(nFrom - 1) != '\n') {
        nStart = m_baTranscript.lastIndexOf('\n', nFrom - 1) + 1;
        bReplaceLastLine = true;
    }
    m_bOwnScroll = true;
    QTextCursor cursor(document());
    cursor.movePosition(QTextCursor::End);
    if (bReplaceLastLine) {
        cursor.movePosition(QTextCursor::StartOfBlock, QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
    }
    cursor.insertText(DecodeTranscript(m_baTranscript.constData() + nStart, nTo - nStart));
    m_bOwnScroll = false;
    m_nShownBytes = nTo;
    m_shownTail = m_baTranscript.mid(nTo - qMin(nTo, TAIL_BYTES), qMin(nTo, TAIL_BYTES));
}

void CWendrelView::ShowTranscript(bool bScroll) {
    const qsizetype nSize = m_baTranscript.size();
    const bool bAppended =
        m_nShownBytes > 0 && nSize >= m_nShownBytes &&
        m_baTranscript.mid(m_nShownBytes - m_shownTail.size(), m_shownTail.size()) == m_shownTail;
    if (!bAppended) {
        m_bPending = false;
        m_catchUpTimer.stop();
        Rebuild();
        Scroll(bScroll);
        m_sinceUpdate.start();
        UpdateBacklog();
        return;
    }
    // A long reply arrives block by block; showing each block on its own would cost the pane
    // far more than showing the gathered text a few times a second.
    m_bPending = true;
    m_bPendingScroll = bScroll;
    UpdateBacklog();
    // Far behind, the next slice comes at once; else the appends are gathered a while.
    if (m_bFarBehind) {
        if (!m_catchUpTimer.isActive() || m_catchUpTimer.interval() != 0)
            m_catchUpTimer.start(0);
        return;
    }
    if (m_catchUpTimer.isActive())
        return;
    const qint64 nSince = m_sinceUpdate.isValid() ? m_sinceUpdate.elapsed() : CATCH_UP_MS;
    m_catchUpTimer.start(nSince >= CATCH_UP_MS ? 0 : static_cast<int>(CATCH_UP_MS - nSince));
}

void CWendrelView::ShowSlices() {
    ShowPending(false);
}

void CWendrelView::CatchUp() {
    ShowPending(true);
}

void CWendrelView::ShowPending(bool bAll) {
    if (!m_bPending)
        return;
    QElapsedTimer slice;
    slice.start();
    while (m_nShownBytes < m_baTranscript.size() && (bAll || slice.elapsed() < SLICE_MS))
        AppendTo(NextSliceEnd());
    Scroll(m_bPendingScroll);
    m_sinceUpdate.start();
    if (m_nShownBytes < m_baTranscript.size()) {
        // The rest on the next turn, after the paint and whatever input came meanwhile.
        m_catchUpTimer.start(0);
    } else {
        m_bPending = false;
        m_catchUpTimer.stop();
    }
    UpdateBacklog();
}

void CWendrelView::UpdateBacklog() {
    const qsizetype nBacklog = Backlog();
    const bool bFar = m_bFarBehind ? nBacklog > BACKLOG_MAX / 2 : nBacklog > BACKLOG_MAX;
    if (bFar == m_bFarBehind)
        return;
    m_bFarBehind = bFar;
    emit FarBehind(bFar);
}

int CWendrelView::RuleLine(bool bScroll) const {
    if (!bScroll)
        return 0;
    const int nLines = LineCount();
    return qMin(nLines >= 10 ? nLines - 10 : nLines, verticalScrollBar()->maximum());
}

void CWendrelView::Scroll(bool bScroll) {
    m_bPendingScroll = bScroll;
    // Scrolled up to read, the user keeps their place while more arrives.
    if (!m_bScrolledAway) {
        m_bOwnScroll = true;
        verticalScrollBar()->setValue(RuleLine(bScroll));
        m_bOwnScroll = false;
    }
    document()->setModified(true);
}

void CWendrelView::OnScrolled(int nValue) {
    if (m_bOwnScroll)
        return;
    // Back at the end (or, when the rule shows the first line, at the top), the rule applies.
    m_bScrolledAway = m_bPendingScroll ? nValue < RuleLine(true) : nValue != 0;
}
