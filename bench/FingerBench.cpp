// How fast a long Finger reply reaches the screen and the terminal.
//
// 1. The window: a Finger query through the real frame on the offscreen platform against a
//    loopback server sending 200,000 lines of 70 characters; the time from the command to the
//    last line shown, against the time the same view takes to show the same final text once.
// 2. The terminal: wendrel-query finger against Debian's finger client on the same reply,
//    both at port 79 (needs the right to bind it; skipped otherwise).

#include "ReplyServer.h"

#include "frame/InputBar.h"
#include "frame/MainFrame.h"
#include "net/WinSock.h"
#include "net/WsTestSeam.h"
#include "platform/MessageBox.h"
#include "view/TranscriptDecoder.h"
#include "view/WendrelDoc.h"
#include "view/WendrelView.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QProcess>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <sys/resource.h>
#include <vector>

namespace {
constexpr int LINES = 200000;
constexpr int LINE_LENGTH = 70;

QByteArray MakeReply() {
    QByteArray reply;
    reply.reserve(static_cast<qsizetype>(LINES) * (LINE_LENGTH + 2));
    for (int i = 0; i < LINES; ++i) {
        QByteArray line = QByteArray::number(i).rightJustified(8, '0');
        line.append(' ');
        while (line.size() < LINE_LENGTH)
            line.append(static_cast<char>('a' + (line.size() + i) % 26));
        reply.append(line).append("\r\n");
    }
    return reply;
}

long PeakKilobytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

double RunFrame(CMainFrame* pFrame) {
    QElapsedTimer timer;
    timer.start();
    pFrame->OnFinger();
    while (pFrame->IsSocketBusy())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    pFrame->GetTranscriptView()->viewport()->repaint();
    return static_cast<double>(timer.nsecsElapsed()) / 1e9;
}

double ShowOnce(CWendrelView* pView, const QByteArray& text) {
    pView->clear();
    QCoreApplication::processEvents();
    QElapsedTimer timer;
    timer.start();
    pView->setPlainText(DecodeTranscript(text.constData(), text.size()));
    pView->verticalScrollBar()->setValue(pView->LineCount() - 10);
    pView->viewport()->repaint();
    return static_cast<double>(timer.nsecsElapsed()) / 1e9;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Seconds for the command with its standard output thrown away; negative when it failed.
double TimeCommand(const QString& strProgram, const QStringList& astrArgs) {
    QProcess process;
    process.setStandardOutputFile(QProcess::nullDevice());
    QElapsedTimer timer;
    timer.start();
    process.start(strProgram, astrArgs);
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0)
        return -1.0;
    return static_cast<double>(timer.nsecsElapsed()) / 1e9;
}

void CompareTerminalClients(const QByteArray& reply) {
    const QString strFinger = QStandardPaths::findExecutable(QStringLiteral("finger"));
    if (strFinger.isEmpty()) {
        std::printf("terminal: skipped, Debian's finger client is not installed\n");
        return;
    }
    CReplyServer server(reply, 79);
    if (server.Port() != 79) {
        std::printf("terminal: skipped, port 79 cannot be bound here (needs root)\n");
        return;
    }
    const QString strQuery = QStringLiteral(WENDREL_QUERY_EXE);
    std::vector<double> ours;
    std::vector<double> theirs;
    for (int i = 0; i < 5; ++i) {
        ours.push_back(TimeCommand(strQuery, {QStringLiteral("finger"), QStringLiteral("--server"),
                                              QStringLiteral("127.0.0.1")}));
        theirs.push_back(TimeCommand(strFinger, {QStringLiteral("@127.0.0.1")}));
    }
    if (*std::min_element(ours.begin(), ours.end()) < 0 ||
        *std::min_element(theirs.begin(), theirs.end()) < 0) {
        std::printf("terminal: a client failed\n");
        return;
    }
    const double dOurs = Median(ours);
    const double dTheirs = Median(theirs);
    std::printf("terminal: wendrel-query %.3f s, finger %.3f s, ratio %.2f (target 2.0 or less)\n",
                dOurs, dTheirs, dOurs / dTheirs);
}
} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir configDir;
    qputenv("XDG_CONFIG_HOME", configDir.path().toLocal8Bit());
    QApplication app(argc, argv);
    WSADATA wsaData{};
    WSAStartup(0x0101, &wsaData);
    SetMessageBoxSeam([](const QString& strText, unsigned) {
        std::fprintf(stderr, "message: %s\n", strText.toLocal8Bit().constData());
        return IDOK;
    });

    const QByteArray reply = MakeReply();
    std::printf("reply: %d lines of %d characters, %lld bytes\n", LINES, LINE_LENGTH,
                static_cast<long long>(reply.size()));

    CReplyServer server(reply, 0);
    wstest::MapService("finger", server.Port());
    CWendrelDoc doc;
    CMainFrame frame(&doc);
    frame.resize(1000, 700);
    frame.show();
    frame.InputBar()->Combo(IDC_FINGER_SERVER)->setEditText(QStringLiteral("127.0.0.1"));
    QCoreApplication::processEvents();
    const long nBaseKb = PeakKilobytes();

    const double dQuery = RunFrame(&frame);
    const long nPeakKb = PeakKilobytes();
    const QByteArray finalText = frame.TranscriptText();
    if (!finalText.endsWith(reply)) {
        std::printf("window: the transcript does not end with the reply\n");
        return 1;
    }
    const double dOnce = ShowOnce(frame.GetTranscriptView(), finalText);
    std::printf("window: query to last line shown %.3f s, setPlainText once %.3f s, ratio %.2f "
                "(target 1.5 or less)\n",
                dQuery, dOnce, dQuery / dOnce);
    std::printf("window: peak memory %.1f MiB (%.1f MiB before the query)\n", nPeakKb / 1024.0,
                nBaseKb / 1024.0);

    CompareTerminalClients(reply);
    WSACleanup();
    return 0;
}
