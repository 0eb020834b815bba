#pragma once
// The read-only transcript pane. It holds the whole transcript as bytes and shows it; showing
// appends only what was added since the last time, so a long reply costs no more than showing
// its text once.

#include "platform/CmdTarget.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QTimer>

extern const char* const STARTUP_TEXT;

class CWendrelView : public QPlainTextEdit, public CCmdTarget {
    Q_OBJECT
public:
    explicit CWendrelView(QWidget* pParent = nullptr);

    void OnInitialUpdate();
    // Shows the whole transcript again.
    void OnUpdate();
    // Brings the pane up to date with m_strTranscript; with bScroll, line n - 10 of n lines
    // becomes the first visible line (as far as the pane can scroll). While text streams in,
    // appends are gathered and shown at most every CATCH_UP_MS; CatchUp shows them at once.
    void ShowTranscript(bool bScroll);
    void CatchUp();
    bool IsCatchUpPending() const { return m_bPending; }

    static constexpr int CATCH_UP_MS = 100;

    // The view takes the transcript commands before the frame does.
    bool OnCmdMsg(unsigned nID, CCmdUI* pCmdUI) override;

    int FirstVisibleLine() const;
    int LineCount() const;

    QByteArray m_strTranscript;

private:
    void Rebuild();
    void AppendFrom(qsizetype nFrom);
    void Scroll(bool bScroll);

    // How many bytes of m_strTranscript the pane shows, and the last of them, so that a
    // transcript that was replaced rather than appended to is noticed and shown anew.
    qsizetype m_nShownBytes = 0;
    QByteArray m_shownTail;
    QElapsedTimer m_sinceUpdate;
    QTimer m_catchUpTimer;
    bool m_bPending = false;
    bool m_bPendingScroll = false;
};
