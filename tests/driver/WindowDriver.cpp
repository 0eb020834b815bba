// SPDX-License-Identifier: MIT
// One window of the program, driven line by line from standard input, for the tests that run
// several windows at once on one settings file, each in a process of its own:
//   wendrel-window-driver FILE
// starts the window on the settings file FILE, prints "ready" once it has loaded them, then
// takes one command a line, answering each with "done":
//   finger TEXT    TEXT into the Query box, 127.0.0.1 into Finger Server, then Finger
//   clear-screen   turns the Clear Screen preference on
//   exit           File > Exit: the window saves its settings and the program ends
// Message boxes are written to standard error instead of waiting for a click.

#include "app/WendrelApp.h"
#include "frame/InputBar.h"
#include "frame/MainFrame.h"
#include "store/AppProfile.h"
#include "support/MessageBoxRecorder.h"
#include "support/WsTestSeam.h"

#include <QComboBox>
#include <QTimer>
#include <cstdio>

namespace {
void Answer(const char* pszLine) {
    std::fputs(pszLine, stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}
} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: wendrel-window-driver FILE\n", stderr);
        return 2;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // As in every test: no question goes to the machine's name server.
    wstest::SetHostsFileOnly(true);
    AfxSetProfilePath(QString::fromLocal8Bit(argv[1]));

    int nArgc = 1;
    CWendrelApp app(nArgc, argv);
    CMessageBoxRecorder recorder;
    if (!app.InitInstance())
        return 3;
    CMainFrame* pFrame = app.MainFrame();
    Answer("ready");

    int nResult = 4; // standard input ended without "exit"
    char szLine[1024];
    while (std::fgets(szLine, sizeof szLine, stdin) != nullptr) {
        const QString strLine = QString::fromLocal8Bit(szLine).trimmed();
        if (strLine.startsWith(QStringLiteral("finger "))) {
            pFrame->InputBar()->Combo(IDC_QUERY)->setEditText(strLine.mid(7));
            pFrame->InputBar()->Combo(IDC_FINGER_SERVER)->setEditText(QStringLiteral("127.0.0.1"));
            pFrame->OnCommand(ID_FINGER);
        } else if (strLine == QStringLiteral("clear-screen")) {
            pFrame->m_bClearScreen = TRUE;
        } else if (strLine == QStringLiteral("exit")) {
            QTimer::singleShot(0, pFrame, [pFrame] { pFrame->OnCommand(ID_APP_EXIT); });
            nResult = app.Run();
            app.ExitInstance();
            break;
        } else {
            std::fprintf(stderr, "unknown command: %s\n", strLine.toLocal8Bit().constData());
        }
        Answer("done");
    }
    for (const RecordedBox& box : recorder.m_boxes)
        std::fprintf(stderr, "message box: %s\n", box.strText.toLocal8Bit().constData());
    return nResult;
}
