// SPDX-License-Identifier: MIT
#pragma once
// The read-only transcript pane. It holds the whole transcript as bytes and shows it; showing
// appends only what was added since the last time, so a long reply costs no more than showing
// its text once. It carries the commands on the transcript as a whole: copy, find, font, save
// as text and printing.

#include "platform/CmdTarget.h"
#include "view/LogFont.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QFont>
#include <QPlainTextEdit>
#include <QTimer>
#include <memory>

class CFindDialog;
class QPrinter;

extern const char* const STARTUP_TEXT;
extern const char* const FONT_SECTION; // "Font"

class CWendrelView : public QPlainTextEdit, public CCmdTarget {
    Q_OBJECT
public:
    explicit CWendrelView(QWidget* pParent = nullptr);
    ~CWendrelView() override;

    // Takes the font from the profile, then shows the transcript.
    void OnInitialUpdate();
    // Shows the whole transcript again.
    void OnUpdate();
    // Brings the pane up to date with m_baTranscript; with bScroll, line n - 10 of n lines
    // becomes the first visible line (as far as the pane can scroll), else the first line,
    // unless the user has scrolled away from there (then the view stays where it is until they
    // come back). While text streams in, appends are gathered for up to CATCH_UP_MS and shown in
    // slices of at most SLICE_MS each, so input and paints get their turn in between; CatchUp
    // shows everything at once.
    void ShowTranscript(bool bScroll);
    void CatchUp();
    bool IsCatchUpPending() const { return m_bPending; }
    // Bytes of the transcript not shown yet.
    qsizetype Backlog() const { return m_baTranscript.size() - m_nShownBytes; }

    static constexpr int CATCH_UP_MS = 100;
    static constexpr int SLICE_MS = 40;
    // Beyond this backlog the pane is far behind (FarBehind(true)); below half of it again it
    // is not (FarBehind(false)). The frame stops reading the socket meanwhile.
    static constexpr qsizetype BACKLOG_MAX = 1024 * 1024;

signals:
    void FarBehind(bool bFarBehind);

public:
    // The view takes the transcript commands before the frame does.
    bool OnCmdMsg(unsigned nID, CCmdUI* pCmdUI) override;

    // Writes m_lfFont to the profile's "Font" section (in memory; the caller saves the file).
    void SaveFontSettings();

    // Commands.
    void OnEditCopy();
    void OnEditSelectAll();
    void OnEditFind();
    // F3 and Shift+F3: the last search of the Find dialog again, in its direction or the other
    // way, without the dialog; before any search they open it.
    void OnEditRepeat();
    void OnEditFindPrevious();
    void OnChooseFont();
    void OnSaveAsText();
    void OnFilePrint();
    void OnFilePrintPreview();
    void OnFilePrintSetup();

    // Selects the next match from the selection on, down or up; false when there is none.
    bool FindText(const QString& strFind, bool bMatchCase, bool bDown);
    // Prints the transcript as it stands (or the selection, when the printer's range says so),
    // page by page, in the transcript's font; false when the printer cannot be opened.
    bool PrintTranscript(QPrinter* pPrinter);
    // The printer that Print, Print Preview and Print Setup share.
    QPrinter* Printer();
    CFindDialog* FindDialog() const { return m_pFindDialog; }

    int FirstVisibleLine() const;
    int LineCount() const;

    QFont m_font;
    LOGFONT m_lfFont;
    QByteArray m_baTranscript;

protected:
    void changeEvent(QEvent* pEvent) override;
    void contextMenuEvent(QContextMenuEvent* pEvent) override;
    // Copy, drag and the selection clipboard all take their text from here.
    QMimeData* createMimeDataFromSelection() const override;

private:
    void MakeReadOnly();
    void Rebuild();
    // Shows the transcript's bytes up to nTo (a line end, or the end of the transcript).
    void AppendTo(qsizetype nTo);
    // Where the next slice from the shown bytes on ends.
    qsizetype NextSliceEnd() const;
    // One slice of appends, then the next one on a later turn of the event loop.
    void ShowSlices();
    // The gathered appends: all of them, or as many as one slice's time allows.
    void ShowPending(bool bAll);
    void UpdateBacklog();
    void Scroll(bool bScroll);
    // The first visible line that the scroll rule asks for.
    int RuleLine(bool bScroll) const;
    void OnScrolled(int nValue);
    void UpdateTabStops();
    // The font at the same size in points on this screen, when it is set in pixels.
    QFont InPoints(QFont font) const;
    void OnFindNext(const QString& strFind, bool bMatchCase, bool bDown);
    // Gives the printer a writable output file to propose for Print to File, when it has none.
    void ProposeOutputFile();
    // The last search again, down or up (bSameWay: in its own direction).
    void RepeatFind(bool bSameWay);
    // Searches for the last search's text; says so when it is not there.
    void FindAndReport(bool bDown);

    // How many bytes of m_baTranscript the pane shows, and the last of them, so that a
    // transcript that was replaced rather than appended to is noticed and shown anew.
    qsizetype m_nShownBytes = 0;
    QByteArray m_shownTail;
    QElapsedTimer m_sinceUpdate;
    QTimer m_catchUpTimer;
    bool m_bPending = false;
    bool m_bPendingScroll = true;
    bool m_bFarBehind = false;
    // The user moved the view away from where the scroll rule put it.
    bool m_bScrolledAway = false;
    // The view's own changes of the scroll bar are not the user's.
    bool m_bOwnScroll = false;

    CFindDialog* m_pFindDialog = nullptr;
    // The last search the Find dialog ran; no text before the first.
    struct SSearch {
        QString strFind;
        bool bMatchCase = false;
        bool bDown = true;
    } m_lastSearch;
    std::unique_ptr<QPrinter> m_pPrinter;
};
