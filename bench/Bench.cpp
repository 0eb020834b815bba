// SPDX-License-Identifier: MIT
// The benchmark of issue-sized replies: every figure is measured in this one run, each against
// its yardstick, and printed as a table. It asserts nothing.
//
//   wendrel_bench [--quick]         the whole table (--quick: fewer repetitions)
//   wendrel_bench --startup         the start-up row alone
//   wendrel_bench --connect         the row of a late name lookup alone, five times
//   wendrel_bench --rdap            the rows of RDAP and of what Qt Network adds to a start
//   wendrel_bench --window-memory N a child run: one N-line reply in a fresh window, prints the
//                                   resident growth in KiB and the transcript's bytes

#include "BenchProcess.h"
#include "ReplyServer.h"
#include "WindowBench.h"
#include "support/HttpsServer.h"

#include "frame/InputBar.h"
#include "frame/MainFrame.h"
#include "net/WinSock.h"
#include "platform/MessageBox.h"
#include "view/TranscriptDecoder.h"
#include "view/WendrelDoc.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <net/if.h>
#include <sched.h>
#include <string>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// An index into this array also picks the name in SIZE_NAMES and the cell in SRow, so the three
// must keep the same length and order. The values themselves are the keys of the servers in main.
const int SIZES[] = {10000, 100000, 1000000};
const char* const SIZE_NAMES[] = {"10k", "100k", "1M"};

// The helper programs are looked for beside this one. The application object must exist before
// this is called.
QString BenchDir() {
    return QCoreApplication::applicationDirPath();
}
QString QueryExe() {
    return QStringLiteral(WENDREL_QUERY_EXE);
}

// One row of the table. A sized row prints all three cells, in the order of SIZES; a row with
// bSized false prints astrCell[0] alone, and the other two are ignored. Rows are built from braces
// in member order, so moving a member changes what those lists mean.
struct SRow {
    std::string strWhat;
    std::string astrCell[3]; // per size, or only the last for rows without sizes
    std::string strTarget;
    bool bSized = true;
};

// The format must hold exactly one conversion, for a double, which is why cells with several
// figures are joined from several calls. Text beyond 63 characters is cut off.
std::string Format(const char* pszFormat, double d) {
    char sz[64];
    std::snprintf(sz, sizeof sz, pszFormat, d);
    return sz;
}

std::unique_ptr<CMainFrame> MakeFrame(CWendrelDoc* pDoc) {
    auto pFrame = std::make_unique<CMainFrame>(pDoc);
    pFrame->resize(1000, 700);
    pFrame->show();
    pFrame->InputBar()->Combo(IDC_FINGER_SERVER)->setEditText(QStringLiteral("127.0.0.1"));
    QCoreApplication::processEvents();
    return pFrame;
}

// Longer replies get fewer runs: 21, 9 or 5. A quick run takes a third, rounded up: (21 + 2) / 3 =
// 7, (9 + 2) / 3 = 3 and (5 + 2) / 3 = 2, so it never drops to zero.
int Repeats(int nLines, bool bQuick) {
    const int n = nLines <= 10000 ? 21 : nLines <= 100000 ? 9 : 5;
    return bQuick ? (n + 2) / 3 : n;
}

// Median seconds of ours and of theirs, run alternately; negative when one failed.
std::pair<double, double> Compare(const QString& strOurs, const QStringList& astrOurs,
                                  const QString& strTheirs, const QStringList& astrTheirs,
                                  int nRepeats) {
    std::vector<double> ours;
    std::vector<double> theirs;
    // Taking turns spreads a change in the machine's load over both programs. A single failed run
    // of either gives up the whole comparison, as a median over fewer runs on one side would not
    // be a fair match.
    for (int i = 0; i < nRepeats; ++i) {
        const SChildRun a = RunChild(strOurs, astrOurs);
        const SChildRun b = RunChild(strTheirs, astrTheirs);
        if (!a.bOk || !b.bOk)
            return {-1, -1};
        ours.push_back(a.dSeconds);
        theirs.push_back(b.dSeconds);
    }
    return {Median(ours), Median(theirs)};
}

// Testing the first time is enough, because Compare and CompareStartup set both to -1 on failure.
// Otherwise 0.030 s against 0.020 s gives "1.50": below 1 means ours is quicker.
std::string Ratio(std::pair<double, double> times) {
    if (times.first < 0)
        return "failed";
    return Format("%.2f", times.first / times.second);
}

// Seconds from the start to the first frame shown, median over runs alternating with the
// yardstick.
std::pair<double, double> CompareStartup(int nRepeats) {
    const QString strOurs = BenchDir() + QStringLiteral("/wendrel_startup_probe");
    const QString strPlain = BenchDir() + QStringLiteral("/wendrel_plain_window");
    std::vector<double> ours;
    std::vector<double> theirs;
    // One round more than asked for, since round 0 is thrown away: 21 repeats make 22 rounds and
    // 21 kept times for each program.
    for (int i = 0; i < nRepeats + 1; ++i) {
        for (int nWhich = 0; nWhich < 2; ++nWhich) {
            // The calls in this program that read the child's output pass true as the last
            // argument.
            const SChildRun run = RunChild(nWhich == 0 ? strOurs : strPlain, {}, true);
            if (!run.bOk)
                return {-1, -1};
            // The first round only warms the file cache.
            if (i > 0)
                (nWhich == 0 ? ours : theirs)
                    .push_back(run.out.trimmed().toDouble() - run.dStarted);
        }
    }
    return {Median(ours), Median(theirs)};
}

// One RDAP lookup of wendrel-query against a loopback server, and curl fetching the same URL:
// each a fresh process. Over HTTPS both trust the test CA (wendrel-query through
// [RDAP] TrustedCertificates, which has it load the system's certificates beside it); over
// plain HTTP only the programs' own work is left.
SRow RdapRow(bool bQuick, bool bTls) {
    SRow row{bTls ? "`wendrel-query rdap` (one HTTPS lookup on loopback, a CA file trusted beside "
                    "the system's) / `curl -s --cacert` of the same URL"
                  : "`wendrel-query rdap` (one plain HTTP lookup on loopback) / `curl -s` of the "
                    "same URL",
             {},
             bTls ? "-" : "<= 2.0",
             false};
    const QString strCurl = QStandardPaths::findExecutable(QStringLiteral("curl"));
    CHttpsTestServer server(bTls ? CHttpsTestServer::Tls : CHttpsTestServer::Plain);
    QFile fixture(QStringLiteral(WENDREL_RDAP_FIXTURES "/domain-registry.json"));
    QTemporaryDir dir;
    // A port of 0 is taken as a server that isn't listening. A missing curl gets its own text in
    // the cell, so that it isn't mistaken for a failed measurement.
    if (strCurl.isEmpty() || server.Port() == 0 || !fixture.open(QIODevice::ReadOnly) ||
        !dir.isValid()) {
        row.astrCell[0] = strCurl.isEmpty() ? "no curl" : "failed";
        return row;
    }
    HttpRoute route;
    route.body = fixture.readAll().replace("{SERVER}", "127.0.0.1");
    server.SetRoute("/rdap/domain/example.com", route);
    const QString strCa = TestCertFolder() + QStringLiteral("/test-ca.pem");
    const QString strIni = dir.filePath(QStringLiteral("wendrel.ini"));
    QFile ini(strIni);
    // Over plain HTTP the file still exists but holds only the section heading, so --config gets a
    // file in both cases and the command lines differ only in the URL.
    const QByteArray settings =
        bTls ? "[RDAP]\nTrustedCertificates=" + QFile::encodeName(strCa) + "\n" : "[RDAP]\n";
    if (!ini.open(QIODevice::WriteOnly) || ini.write(settings) < 0) {
        row.astrCell[0] = "failed";
        return row;
    }
    // Closing writes out QFile's buffer. Without it the child could read an empty file and miss
    // the certificate, as ini lives until the function returns.
    ini.close();
    QStringList astrCurl{QStringLiteral("-s"), QStringLiteral("-o"), QStringLiteral("/dev/null")};
    if (bTls)
        astrCurl << QStringLiteral("--cacert") << strCa;
    astrCurl << server.Url(QStringLiteral("/rdap/domain/example.com")).toString();
    // curl is given the complete URL, while wendrel-query is given the base /rdap/ and the name,
    // and has to arrive at the route set above by itself. With --no-follow it stops after that one
    // lookup, to match curl's single fetch.
    const auto times =
        Compare(QueryExe(),
                {QStringLiteral("--config"), strIni, QStringLiteral("rdap"),
                 QStringLiteral("example.com"), QStringLiteral("--no-follow"),
                 QStringLiteral("--server"), server.Url(QStringLiteral("/rdap/")).toString()},
                strCurl, astrCurl, bQuick ? 7 : 21);
    row.astrCell[0] = Ratio(times) + Format(" (%.1f ms / ", times.first * 1000) +
                      Format("%.1f ms)", times.second * 1000);
    return row;
}

// wendrel-query links Qt Network for RDAP; this is what loading it costs every start.
SRow NetworkStartupRow(int nRepeats) {
    // The program with Qt Network takes the place of ours, so the ratio and the difference both
    // show the added cost: 12 ms against 8 ms prints "1.50 (+4.0 ms)".
    const auto network = Compare(BenchDir() + QStringLiteral("/wendrel_bare_network"), {},
                                 BenchDir() + QStringLiteral("/wendrel_bare_core"), {}, nRepeats);
    return {"start-up with Qt Network loaded / without (bare Qt Core programs)",
            {Ratio(network) + Format(" (+%.1f ms)", (network.first - network.second) * 1000)},
            "-",
            false};
}

// Resident memory per MB of transcript of ours and of a plain pane, from fresh processes.
bool CompareMemory(int nLines, double* pdOurs, double* pdPlain, double* pdOursPaneOnly) {
    // This same program is started again in its --window-memory mode. A process that has already
    // shown other replies may reuse memory it holds, and its growth would then come out too small.
    const SChildRun ours =
        RunChild(QCoreApplication::applicationFilePath(),
                 {QStringLiteral("--window-memory"), QString::number(nLines)}, true);
    // The child prints two numbers with one space between them: growth in KiB, then the
    // transcript's bytes. Anything else counts as a failure, and the results are left unset.
    const QList<QByteArray> fields = ours.out.trimmed().split(' ');
    if (!ours.bOk || fields.size() != 2)
        return false;
    const double dGrowthKb = fields[0].toDouble();
    const double dBytes = fields[1].toDouble();
    QTemporaryDir dir;
    const QString strFile = dir.filePath(QStringLiteral("reply.txt"));
    {
        // The block ends the file's life, and so writes out its buffer, before the plain window is
        // started to read it.
        QFile file(strFile);
        if (!file.open(QIODevice::WriteOnly))
            return false;
        const QByteArray reply = MakeReply(nLines);
        // The plain pane is given the decoded text and not the raw reply, so that both panes are
        // compared on the transcript's characters.
        file.write(DecodeTranscript(reply.constData(), reply.size()).toUtf8());
    }
    const SChildRun plain = RunChild(BenchDir() + QStringLiteral("/wendrel_plain_window"),
                                     {QStringLiteral("--memory"), strFile}, true);
    const QList<QByteArray> plainFields = plain.out.trimmed().split(' ');
    if (!plain.bOk || plainFields.size() != 2)
        return false;
    // The divisor is a million bytes while the growth is turned from KiB into MiB. For 1,000,000
    // bytes and a growth of 3072 KiB, ours is 3.0; less the transcript's own 976.6 KiB, the pane
    // alone is about 2.05.
    const double dMb = dBytes / 1e6;
    // The plain window prints two readings of its memory, before and after, where our child prints
    // the growth already worked out.
    const double dPlainKb = plainFields[1].toDouble() - plainFields[0].toDouble();
    *pdOurs = dGrowthKb / 1024.0 / dMb;
    *pdPlain = dPlainKb / 1024.0 / dMb;
    *pdOursPaneOnly = (dGrowthKb - dBytes / 1024.0) / 1024.0 / dMb;
    return true;
}

// Runs in the child that CompareMemory starts. Only the two numbers may go to stdout, since the
// parent splits it at the space; the readable line goes to stderr. An incomplete reply prints no
// numbers and exits with 1, so the parent reports a failure and not a size too small.
int WindowMemoryChild(int nLines) {
    CReplyServer server(MakeReply(nLines), 0);
    CWendrelDoc doc;
    auto pFrame = MakeFrame(&doc);
    const SStreamRun run = StreamReply(pFrame.get(), server, true);
    if (!run.bComplete)
        return 1;
    std::fprintf(stderr, "window %d lines: last line %.3f s, setPlainText %.3f s, ratio %.2f\n",
                 nLines, run.dToLastLine, run.dShowOnce, run.dToLastLine / run.dShowOnce);
    std::printf("%ld %lld\n", run.nResidentGrowthKb, static_cast<long long>(run.nTranscriptBytes));
    return 0;
}

// Runs the rest of the process's children in a network of their own, with a loopback that is
// down: a name lookup can then reach no name server, only /etc/hosts.
bool IsolateNetwork() {
    // Needs root, and false means the process stays in the machine's network. There is no way back
    // from here within the program, so whatever needs servers started in the old network has to
    // run first.
    return ::unshare(CLONE_NEWNET) == 0;
}

// Brings up the loopback interface of the network this process is in (a new one has it down).
bool LoopbackUp() {
    // SOCK_CLOEXEC keeps this descriptor out of programs started meanwhile.
    const int nFd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    ifreq req{};
    std::strncpy(req.ifr_name, "lo", IFNAMSIZ - 1);
    // A failed socket or a failed read of the flags ends in the same false. The flags are read
    // before they are written so that IFF_UP is added to those already set; the descriptor is
    // closed in either case.
    bool bUp = nFd >= 0 && ::ioctl(nFd, SIOCGIFFLAGS, &req) == 0;
    if (bUp) {
        req.ifr_flags |= IFF_UP;
        bUp = ::ioctl(nFd, SIOCSIFFLAGS, &req) == 0;
    }
    if (nFd >= 0)
        ::close(nFd);
    return bUp;
}

// `wendrel-query dns --type MX` and `host -t MX` (bind9-host) asking one dnsmasq on loopback for
// the same name: each a fresh process, so start-up counts for both.
SRow DnsRecordsRow(int nRepeats) {
    SRow row{"`wendrel-query dns example.test --type MX` / `host -t MX` of the same name, the same "
             "dnsmasq on loopback",
             {},
             "<= 3.0",
             false};
    const QString strHost = QStandardPaths::findExecutable(QStringLiteral("host"));
    const QString strDnsmasq = QStandardPaths::findExecutable(
        QStringLiteral("dnsmasq"), {QStringLiteral("/usr/sbin"), QStringLiteral("/sbin")});
    if (strHost.isEmpty() || strDnsmasq.isEmpty()) {
        row.astrCell[0] = "no host (bind9-host) or dnsmasq (dnsmasq-base)";
        return row;
    }
    // This changes the network for the rest of the process: in the full run, rows that count on
    // the loopback being down have to come before this one.
    if (!LoopbackUp()) {
        row.astrCell[0] = "loopback not up";
        return row;
    }
    // dnsmasq, the readiness check and both measured clients take the port from this one string,
    // so they can't drift apart.
    const QString strPort = QStringLiteral("53531");
    QProcess dnsmasq;
    // --local=/test/ has dnsmasq answer names under test from its own data and pass none on. The
    // single record it knows is example.test's mail exchanger, mx.example.test with preference 10.
    // Staying in the foreground keeps it our child, so that terminate below reaches it.
    dnsmasq.start(strDnsmasq,
                  {QStringLiteral("--keep-in-foreground"), QStringLiteral("--conf-file=/dev/null"),
                   QStringLiteral("--no-resolv"), QStringLiteral("--no-hosts"),
                   QStringLiteral("--pid-file="), QStringLiteral("--bind-interfaces"),
                   QStringLiteral("--listen-address=127.0.0.1"),
                   QStringLiteral("--port=") + strPort, QStringLiteral("--local=/test/"),
                   QStringLiteral("--mx-host=example.test,mx.example.test,10")});
    if (!dnsmasq.waitForStarted(5000)) {
        row.astrCell[0] = "dnsmasq did not start";
        return row;
    }
    // Ready when it answers.
    for (int i = 0;
         i < 100 &&
         !RunChild(strHost, {QStringLiteral("-t"), QStringLiteral("MX"), QStringLiteral("-p"),
                             strPort, QStringLiteral("example.test"), QStringLiteral("127.0.0.1")})
              .bOk;
         ++i)
        QThread::msleep(20);
    // Both clients are told the server's address and port on the command line, so /etc/resolv.conf
    // doesn't decide whom they ask.
    const auto times =
        Compare(QueryExe(),
                {QStringLiteral("dns"), QStringLiteral("example.test"), QStringLiteral("--type"),
                 QStringLiteral("MX"), QStringLiteral("--dns-server"),
                 QStringLiteral("127.0.0.1:") + strPort},
                strHost,
                {QStringLiteral("-t"), QStringLiteral("MX"), QStringLiteral("-p"), strPort,
                 QStringLiteral("example.test"), QStringLiteral("127.0.0.1")},
                nRepeats);
    row.astrCell[0] = Ratio(times) + Format(" (%.1f ms / ", times.first * 1000) +
                      Format("%.1f ms)", times.second * 1000);
    // Asks dnsmasq to leave and waits for it, as the destructor of a QProcess that is still
    // running kills the program.
    dnsmasq.terminate();
    dnsmasq.waitForFinished(3000);
    return row;
}

void PrintTable(const std::vector<SRow>& rows) {
    std::printf("\n| what | 10k | 100k | 1M | target |\n|---|---|---|---|---|\n");
    for (const SRow& row : rows) {
        // In a row without sizes, "|||" leaves the 100k and 1M columns empty, so the target still
        // lands in the fifth column.
        if (row.bSized)
            std::printf("| %s | %s | %s | %s | %s |\n", row.strWhat.c_str(),
                        row.astrCell[0].c_str(), row.astrCell[1].c_str(), row.astrCell[2].c_str(),
                        row.strTarget.c_str());
        else
            std::printf("| %s | %s ||| %s |\n", row.strWhat.c_str(), row.astrCell[0].c_str(),
                        row.strTarget.c_str());
    }
    // Output to a pipe or a file is held back in a buffer; flushing makes the first table appear
    // before the long command-line part begins.
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv) {
    // Has to be set before the QApplication, whose constructor picks the platform. A value already
    // in the environment wins, so the windows can still be watched on a real screen, and the child
    // programs inherit whichever applies.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir configDir;
    // Also set before the application and inherited by the children, so that settings under the
    // user's own configuration folder don't sway the figures.
    qputenv("XDG_CONFIG_HOME", configDir.path().toLocal8Bit());
    QApplication app(argc, argv);
    const QStringList astrArgs = QCoreApplication::arguments();
    WSADATA wsaData{};
    WSAStartup(WINSOCK_VERSION_1_1, &wsaData);
    // Message boxes become lines on stderr that are answered with OK at once. A real one would
    // wait for a click, and this run has nobody to give it.
    SetMessageBoxSeam([](const QString& strText, unsigned) {
        std::fprintf(stderr, "message: %s\n", strText.toLocal8Bit().constData());
        return IDOK;
    });
    // Tested before the other modes and only with exactly one number after it, because this is the
    // form CompareMemory uses to start its child.
    if (astrArgs.size() == 3 && astrArgs[1] == QStringLiteral("--window-memory"))
        return WindowMemoryChild(astrArgs[2].toInt());
    const bool bQuick = astrArgs.contains(QStringLiteral("--quick"));
    if (astrArgs.contains(QStringLiteral("--startup"))) {
        // Always 21 repeats here; --quick shortens this measurement only in the full run.
        const auto startup = CompareStartup(21);
        std::printf("start-up %.1f ms, minimal window %.1f ms, ratio %.2f\n", startup.first * 1000,
                    startup.second * 1000, startup.first / startup.second);
        return 0;
    }
    if (astrArgs.contains(QStringLiteral("--rdap"))) {
        PrintTable(
            {RdapRow(bQuick, false), RdapRow(bQuick, true), NetworkStartupRow(bQuick ? 11 : 31)});
        return 0;
    }
    if (astrArgs.contains(QStringLiteral("--connect"))) {
        // A reply of 1000 lines keeps the transfer small, so what is left to see is the late name
        // lookup. All five runs share one frame, and each prints the idle loop's own gap to judge
        // the worst gap by.
        CReplyServer server(MakeReply(1000), 0);
        CWendrelDoc doc;
        auto pFrame = MakeFrame(&doc);
        for (int i = 0; i < 5; ++i) {
            const SConnectRun run = ConnectLate(pFrame.get(), server, 500.0);
            std::printf("connect %s: worst gap %.1f ms, idle loop's %.1f ms\n",
                        run.bConnected ? "done" : "failed", run.dWorstGapMs, run.dIdleGapMs);
        }
        return 0;
    }

    std::printf("The Wendrel/32 benchmark: %u cores; replies of N lines of 70 characters from a "
                "loopback server\n",
                std::thread::hardware_concurrency());
    std::vector<SRow> rows;
    // Keyed by line count and kept until main ends: the window part streams from these servers,
    // and the command-line part takes their replies for its servers on ports 43 and 79.
    std::map<int, std::unique_ptr<CReplyServer>> servers;
    for (int nLines : SIZES)
        servers[nLines] = std::make_unique<CReplyServer>(MakeReply(nLines), 0);
    CWendrelDoc doc;
    auto pFrame = MakeFrame(&doc);

    // ---- the window
    {
        SRow stall{
            "window: worst event-loop stall while a 1M-line reply streams (gaps over 100 ms)",
            {},
            "<= 100 ms",
            false};
        SRow updates{"window: longest time without pane progress while a 200k-line reply streams",
                     {},
                     "<= 250 ms",
                     false};
        SRow total{"window: time to last line / one setPlainText of the final text", {}, "<= 1.2"};
        for (int i = 0; i < 3; ++i) {
            std::vector<double> ratios;
            SStreamRun last;
            // Three streams for the two smaller sizes and two for a million lines. last keeps the
            // final run, so after an incomplete reply the loop stops and the cell says so,
            // whatever ratios came before it.
            for (int k = 0; k < (i == 2 ? 2 : 3); ++k) {
                // The calls that go on to read dShowOnce pass true as the last argument; the 200k
                // run below needs only the pane's progress and passes false.
                last = StreamReply(pFrame.get(), *servers[SIZES[i]], true);
                if (!last.bComplete)
                    break;
                // Each run is divided by its own setPlainText time, and the median is taken of the
                // ratios: 1.10 s against 1.00 s counts as 1.10.
                ratios.push_back(last.dToLastLine / last.dShowOnce);
            }
            total.astrCell[i] = last.bComplete ? Format("%.2f", Median(ratios)) : "incomplete";
            std::fprintf(stderr, "window %s: last line %.3f s, setPlainText %.3f s\n",
                         SIZE_NAMES[i], last.dToLastLine, last.dShowOnce);
            // The stall row comes from the last million-line stream alone and shows the worst gap,
            // then in brackets how many gaps passed 100 ms.
            if (i == 2)
                stall.astrCell[0] = Format("%.0f ms", last.dWorstGapMs) + " (" +
                                    std::to_string(last.nGapsOver100) + ")";
        }
        // 200,000 lines is not one of the SIZES, so this run needs a server of its own.
        CReplyServer server200k(MakeReply(200000), 0);
        const SStreamRun run200k = StreamReply(pFrame.get(), server200k, false);
        updates.astrCell[0] = Format("%.0f ms", run200k.dWorstProgressMs);
        rows.push_back(stall);
        rows.push_back(updates);

        SRow cancel{"window: Cancel pressed mid-reply -> request stopped and pane painted "
                    "(median, worst)",
                    {},
                    "<= 100 ms",
                    false};
        std::vector<double> times;
        bool bAllStopped = true;
        for (int k = 0; k < (bQuick ? 4 : 8); ++k) {
            // The last argument steps through 150, 320, 490 and so on, up to 1340, or 660 in a
            // quick run, so that the presses don't all meet the reply at the same point.
            const SCancelRun run = CancelReply(pFrame.get(), *servers[1000000], 150.0 + 170.0 * k);
            // A press counts only if the request stopped, the cancel line appeared and a time was
            // measured. One that doesn't count still adds its time to the list, and the note in
            // the cell then warns that the figures include it.
            bAllStopped = bAllStopped && run.bStopped && run.bCancelLine && run.dMs >= 0;
            times.push_back(run.dMs);
        }
        // There are at least four presses, so max_element has a value to point at.
        cancel.astrCell[0] = Format("%.0f ms", Median(times)) + ", " +
                             Format("%.0f ms", *std::max_element(times.begin(), times.end())) +
                             (bAllStopped ? "" : " (not every press stopped the request)");
        rows.push_back(cancel);
        rows.push_back(total);

        SRow memory{"window: resident memory per MB of transcript / a plain pane (MiB per MB: "
                    "ours, plain, ours less the transcript's bytes)",
                    {},
                    "<= 1.1"};
        // Starts at 1, so the 10k cell is a dash. Each size starts two fresh processes, and the
        // cell puts the ratio first: 3.3 against 3.0 prints 1.10, followed by both figures and the
        // pane's share.
        for (int i = 1; i < 3; ++i) {
            double dOurs = 0, dPlain = 0, dPane = 0;
            memory.astrCell[i] = CompareMemory(SIZES[i], &dOurs, &dPlain, &dPane)
                                     ? Format("%.2f", dOurs / dPlain) + Format(" (%.1f, ", dOurs) +
                                           Format("%.1f, ", dPlain) + Format("%.1f)", dPane)
                                     : "failed";
        }
        memory.astrCell[0] = "-";
        rows.push_back(memory);

        // The old blocking lookup held the window for as long as the resolver took.
        const SConnectRun late = ConnectLate(pFrame.get(), *servers[10000], 500.0);
        // The idle loop's worst gap stands beside the measured one, because the machine alone
        // causes gaps as well; a stall near that figure can't be put down to the lookup.
        rows.push_back({"window: worst event-loop stall while the server name resolves 500 ms "
                        "late and its first address refuses / the idle loop's",
                        {late.bConnected ? Format("%.0f ms", late.dWorstGapMs) +
                                               Format(" / %.0f ms", late.dIdleGapMs)
                                         : "no reply"},
                        "<= 100 ms",
                        false});

        const auto startup = CompareStartup(bQuick ? 7 : 21);
        rows.push_back(
            {"window: start-up until shown / a minimal QMainWindow with a QPlainTextEdit",
             {Ratio(startup) + Format(" (%.1f ms / ", startup.first * 1000) +
              Format("%.1f ms)", startup.second * 1000)},
             "<= 1.2",
             false});
    }
    // The window is done with and goes before the document it points to. The servers stay, as
    // their replies are used below.
    pFrame.reset();
    // The rows are kept after printing, so the table at the end repeats these above the
    // command-line ones.
    PrintTable(rows);

    // ---- the command line
    const QString strWhois = QStandardPaths::findExecutable(QStringLiteral("whois"));
    const QString strNc = QStandardPaths::findExecutable(QStringLiteral("nc"));
    SRow whois{"`wendrel-query whois` to /dev/null / Debian `whois -h`", {}, "<= 1.0"};
    SRow finger{"`wendrel-query finger` / `nc HOST 79 </dev/null`", {}, "<= 2.0"};
    SRow peak{"`wendrel-query` peak memory (finger)", {}, "flat, <= 10 MB"};
    for (int i = 0; i < 3; ++i) {
        // Both servers live for one pass of the loop, which frees ports 43 and 79 for the next
        // size.
        CReplyServer server43(servers[SIZES[i]]->Reply(), 43);
        CReplyServer server79(servers[SIZES[i]]->Reply(), 79);
        // A different port means the wanted one couldn't be had, and the clients below would then
        // ask the wrong server or none. The pass is skipped, which leaves the peak memory cell of
        // this size empty too.
        if (server43.Port() != 43 || server79.Port() != 79) {
            whois.astrCell[i] = finger.astrCell[i] = "ports 43 and 79 need root";
            continue;
        }
        const int nRepeats = Repeats(SIZES[i], bQuick);
        whois.astrCell[i] =
            strWhois.isEmpty()
                ? "no whois client"
                : Ratio(Compare(QueryExe(),
                                {QStringLiteral("whois"), QStringLiteral("example"),
                                 QStringLiteral("--server"), QStringLiteral("127.0.0.1")},
                                strWhois,
                                {QStringLiteral("-h"), QStringLiteral("127.0.0.1"),
                                 QStringLiteral("example")},
                                nRepeats));
        // Without nc, /bin/true takes its place so that our own time is still measured for the
        // line on stderr. The cell then says "no nc" and shows no ratio.
        const auto times = Compare(
            QueryExe(),
            {QStringLiteral("finger"), QStringLiteral("--server"), QStringLiteral("127.0.0.1")},
            strNc.isEmpty() ? QStringLiteral("/bin/true") : strNc,
            {QStringLiteral("127.0.0.1"), QStringLiteral("79")}, nRepeats);
        finger.astrCell[i] = strNc.isEmpty() ? "no nc" : Ratio(times);
        // A small helper runs the finger command and prints its peak memory, which is divided by
        // 1000 to give MB: 8200 prints "8.2 MB".
        const SChildRun peakRun =
            RunChild(BenchDir() + QStringLiteral("/wendrel_peak_memory"),
                     {QueryExe(), QStringLiteral("finger"), QStringLiteral("--server"),
                      QStringLiteral("127.0.0.1")},
                     true);
        peak.astrCell[i] =
            peakRun.bOk ? Format("%.1f MB", peakRun.out.trimmed().toDouble() / 1000.0) : "failed";
        std::fprintf(stderr, "finger %s: %.3f s, nc %.3f s\n", SIZE_NAMES[i], times.first,
                     times.second);
    }
    rows.push_back(whois);
    rows.push_back(finger);
    rows.push_back(RdapRow(bQuick, false));
    rows.push_back(RdapRow(bQuick, true));

    // The last rows run in a network of their own, so that no name server can be asked.
    const bool bIsolated = IsolateNetwork();
    // From here on children start in the new network, if there is one. The servers and the RDAP
    // rows above belong to the old one, which is why they had to be finished first.
    const QString strGetent = QStandardPaths::findExecutable(QStringLiteral("getent"));
    const int nRepeats = bQuick ? 11 : 31;
    const auto dns =
        Compare(QueryExe(), {QStringLiteral("dns"), QStringLiteral("localhost")}, strGetent,
                {QStringLiteral("hosts"), QStringLiteral("localhost")}, nRepeats);
    // Shows how much of the ratio above is Qt Core's own start-up, which wendrel-query can't go
    // below.
    const auto bare = Compare(BenchDir() + QStringLiteral("/wendrel_bare_core"), {}, strGetent,
                              {QStringLiteral("hosts"), QStringLiteral("localhost")}, nRepeats);
    // Without the private network a name server could have been asked, so the label says that this
    // row was measured under other conditions.
    rows.push_back({"`wendrel-query dns localhost` / `getent hosts localhost`" +
                        std::string(bIsolated ? "" : " (network not isolated)"),
                    {Ratio(dns) + Format(" (%.1f ms / ", dns.first * 1000) +
                     Format("%.1f ms)", dns.second * 1000)},
                    "<= 3.0",
                    false});
    rows.push_back({"a bare Qt Core program / `getent hosts localhost` (for comparison)",
                    {Ratio(bare) + Format(" (%.1f ms)", bare.first * 1000)},
                    "-",
                    false});
    rows.push_back(NetworkStartupRow(nRepeats));
    // Must follow the two localhost comparisons, since it brings the loopback up and they are
    // meant to run with it down.
    rows.push_back(DnsRecordsRow(nRepeats));
    // Measured in the loop over the sizes, but added here so that it ends the table.
    rows.push_back(peak);
    PrintTable(rows);
    WSACleanup();
    return 0;
}
