// SPDX-License-Identifier: MIT
#pragma once
// The query engine without a window: input boxes in memory, the transcript written to standard
// output as it grows, message-box texts written to standard error.

#include "cli/CliOptions.h"
#include "cli/OutputFilter.h"
#include "query/MemoryInputBox.h"
#include "query/QueryEngine.h"

#include <QObject>
#include <cstdio>
#include <map>

class CProfile;

// Exit codes.
constexpr int CLI_DONE = 0;
constexpr int CLI_FAILED = 1;
constexpr int CLI_REFUSED = 2;
constexpr int CLI_TIMED_OUT = 3;

class CQueryConsole : public QObject, public CQueryEngine {
    Q_OBJECT
public:
    // bEscape: standard output is a terminal; bUtf8Terminal: its locale's character set is UTF-8.
    CQueryConsole(const CCliOptions& options, std::FILE* pOut, std::FILE* pErr, bool bEscape,
                  bool bUtf8Terminal = true);
    ~CQueryConsole() override;

    // Fills the input boxes and defaults as the window would from the profile: the first Finger
    // server, the default Whois and Ph servers, where the echo library is.
    void LoadDefaults(const CProfile& profile);
    // Runs the query to its end (or its timeout) and returns the exit code.
    int Run();

    bool event(QEvent* pEvent) override;

protected:
    CInputBox* InputBox(int nId) override { return &m_boxes[nId]; }
    QByteArray& Transcript() override { return m_strTranscript; }
    void ShowTranscript(bool bScroll) override;
    QObject* EventTarget() override { return this; }
    void OnQueryStateChanged() override;
    bool IsPhTypeChecked(int nId) override { return nId == m_options.nPhType; }
    CIcmpLibraryLocation IcmpLibraryLocation() override { return m_icmpLocation; }
    void OnQueryFailed() override;
    // Arguments are sent as the bytes given.
    QByteArray TextBytes(const QString& strText) const override;

private:
    int OnMessageBox(const QString& strText, unsigned nType);
    // Writes to standard output; the first failure is told once, cancels the query and makes
    // the exit code 1.
    void WriteOut(const QByteArray& out);
    void StartQuery();

    CCliOptions m_options;
    std::FILE* m_pOut;
    std::FILE* m_pErr;
    COutputFilter m_filter;
    std::map<int, CMemoryInputBox> m_boxes;
    QByteArray m_strTranscript;
    // What the filter made of the transcript, written in one go.
    QByteArray m_out;
    CIcmpLibraryLocation m_icmpLocation;
    int m_nExitCode = CLI_DONE;
    bool m_bRunning = false;
    bool m_bOutputFailed = false;
    // The last byte written to standard output, so the output can end with a line end.
    char m_cLastOut = '\n';
};
