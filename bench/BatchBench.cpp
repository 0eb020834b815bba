// SPDX-License-Identifier: MIT
// The benchmark of many names from one call: wendrel-query given 100 names, against
// `dig +short -f` of the same names and `getent hosts` given all 100, all asking the same
// dnsmasq. It runs in a network and a mount namespace of its own (it needs root): the loopback
// is up for dnsmasq on 127.0.0.1, and /etc/resolv.conf names that dnsmasq alone, so nothing
// leaves the machine and the machine's own name server is never asked. It asserts nothing.
//
//   wendrel_batch_bench [--quick]

#include "BenchProcess.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <cstdio>
#include <net/if.h>
#include <sched.h>
#include <string>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace {

// Sets how many names go into the hosts file, the list for dig and both argument lists. The
// table's labels spell 100 out as text, so a new count needs them changed too.
constexpr int NAMES = 100;

// True only when the file opened and took every byte. The file is closed on return, so a program
// started afterwards reads it from disk.
bool WriteFile(const QString& strPath, const QByteArray& text) {
    QFile file(strPath);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(text) == text.size();
}

// Reads the interface's flags first and writes them back with IFF_UP added, so that the flags
// already set are kept. If the read fails, the write is skipped and the result is false.
bool LoopbackUp() {
    const int nFd = ::socket(AF_INET, SOCK_DGRAM, 0);
    if (nFd < 0)
        return false;
    ifreq req{};
    std::snprintf(req.ifr_name, sizeof req.ifr_name, "lo");
    bool bUp = ::ioctl(nFd, SIOCGIFFLAGS, &req) == 0;
    req.ifr_flags = static_cast<short>(req.ifr_flags | IFF_UP);
    bUp = bUp && ::ioctl(nFd, SIOCSIFFLAGS, &req) == 0;
    ::close(nFd);
    return bUp;
}

// A network with only a loopback that is up, and a resolv.conf of our own over the machine's.
bool Isolate(const QString& strResolvConf, std::string* pstrWhy) {
    // Programs started later inherit both namespaces, so this must come before dnsmasq and the
    // measured programs are started.
    if (::unshare(CLONE_NEWNET | CLONE_NEWNS) != 0) {
        *pstrWhy = "no private network (unshare needs root)";
        return false;
    }
    // Making every mount private first keeps the bind mount that follows inside this namespace.
    // Where the root mount is shared, /etc/resolv.conf would otherwise be covered for the whole
    // machine.
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        ::mount(QFile::encodeName(strResolvConf).constData(), "/etc/resolv.conf", nullptr, MS_BIND,
                nullptr) != 0) {
        *pstrWhy = "/etc/resolv.conf could not be replaced";
        return false;
    }
    if (!LoopbackUp()) {
        *pstrWhy = "the loopback could not be brought up";
        return false;
    }
    return true;
}

// Median seconds of each program, run in turn.
std::vector<double> CompareAll(const std::vector<std::pair<QString, QStringList>>& programs,
                               int nRepeats) {
    std::vector<std::vector<double>> times(programs.size());
    // Each round runs every program once, so a slow spell of the machine falls on all of them and
    // not on one alone.
    for (int i = 0; i < nRepeats; ++i) {
        for (std::size_t n = 0; n < programs.size(); ++n) {
            const SChildRun run = RunChild(programs[n].first, programs[n].second);
            // One failed run discards everything. The caller tells this from the size of the
            // result: empty, not one median per program.
            if (!run.bOk)
                return {};
            times[n].push_back(run.dSeconds);
        }
    }
    std::vector<double> medians;
    for (const auto& values : times)
        medians.push_back(Median(values));
    return medians;
}

// The format must hold exactly one conversion, for a double. Text beyond 63 characters is cut off.
std::string Format(const char* pszFormat, double d) {
    char sz[64];
    std::snprintf(sz, sizeof sz, pszFormat, d);
    return sz;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const bool bQuick = QCoreApplication::arguments().contains(QStringLiteral("--quick"));
    QTemporaryDir dir;
    // The programs started below inherit this, so those that follow XDG_CONFIG_HOME look in an
    // empty folder and not at the user's settings.
    qputenv("XDG_CONFIG_HOME", dir.path().toLocal8Bit());
    // Given folders, findExecutable searches those alone and not PATH, which often lacks the sbin
    // folders for ordinary users.
    const QString strDnsmasq = QStandardPaths::findExecutable(
        QStringLiteral("dnsmasq"), {QStringLiteral("/usr/sbin"), QStringLiteral("/sbin")});
    const QString strDig = QStandardPaths::findExecutable(QStringLiteral("dig"));
    const QString strGetent = QStandardPaths::findExecutable(QStringLiteral("getent"));
    // The heading goes out before the first check, so each way out of main below adds its row to a
    // complete table, and a benchmark that can't run still returns 0.
    std::printf("\n| what | ratio | target |\n|---|---|---|\n");
    if (strDnsmasq.isEmpty() || strDig.isEmpty() || strGetent.isEmpty()) {
        std::printf("| 100 names from one call | not run: dnsmasq, dig or getent missing | - |\n");
        return 0;
    }

    QByteArray hosts;
    QByteArray list;
    QStringList astrNames;
    for (int i = 1; i <= NAMES; ++i) {
        const QByteArray name = "name" + QByteArray::number(i) + ".bench.test";
        hosts += "198.18." + QByteArray::number(i / 256) + '.' + QByteArray::number(i % 256) + ' ' +
                 name + '\n';
        list += name + '\n';
        astrNames.append(QString::fromLatin1(name));
    }
    const QString strHosts = dir.filePath(QStringLiteral("bench.hosts"));
    const QString strList = dir.filePath(QStringLiteral("names.txt"));
    const QString strResolv = dir.filePath(QStringLiteral("resolv.conf"));
    std::string strWhy;
    // The order matters: resolv.conf must exist before Isolate can mount it. When a write fails,
    // Isolate isn't called and strWhy stays empty, which picks the message about temporary files.
    if (!WriteFile(strHosts, hosts) || !WriteFile(strList, list) ||
        !WriteFile(strResolv, "nameserver 127.0.0.1\noptions timeout:2 attempts:1\n") ||
        !Isolate(strResolv, &strWhy)) {
        std::printf("| 100 names from one call | not run: %s | - |\n",
                    strWhy.empty() ? "no temporary files" : strWhy.c_str());
        return 0;
    }

    // dnsmasq answers the names from its hosts file and asks no one else.
    QProcess dnsmasq;
    // dnsmasq's messages go to our stderr, so they don't mix with the table on stdout.
    dnsmasq.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    dnsmasq.start(strDnsmasq,
                  {QStringLiteral("--keep-in-foreground"), QStringLiteral("--conf-file=/dev/null"),
                   QStringLiteral("--no-resolv"), QStringLiteral("--no-hosts"),
                   QStringLiteral("--addn-hosts=") + strHosts,
                   QStringLiteral("--listen-address=127.0.0.1"),
                   QStringLiteral("--bind-interfaces"), QStringLiteral("--user=root"),
                   QStringLiteral("--pid-file=") + dir.filePath("dnsmasq.pid")});
    QElapsedTimer ready;
    ready.start();
    bool bAnswering = false;
    dnsmasq.waitForStarted(5000);
    // Asking through getent tests the replaced resolv.conf as well as dnsmasq. The loop also ends
    // when dnsmasq exits early, for example when it can't bind its port, and doesn't sit out the
    // five seconds.
    while (!bAnswering && ready.elapsed() < 5000 && dnsmasq.state() == QProcess::Running) {
        bAnswering = RunChild(strGetent, {QStringLiteral("hosts"), astrNames.last()}).bOk;
        if (!bAnswering)
            QThread::msleep(50);
    }
    if (!bAnswering) {
        dnsmasq.kill();
        dnsmasq.waitForFinished(5000);
        std::printf("| 100 names from one call | not run: dnsmasq did not answer | - |\n");
        return 0;
    }

    const int nRepeats = bQuick ? 5 : 21;
    // The order of this list fixes the indexes used below: times[0] is ours, times[1] is dig and
    // times[2] is getent.
    const std::vector<double> times = CompareAll(
        {
            {QStringLiteral(WENDREL_QUERY_EXE), QStringList{QStringLiteral("dns")} + astrNames},
            {strDig,
             {QStringLiteral("@127.0.0.1"), QStringLiteral("+short"), QStringLiteral("-f"),
              strList}},
            {strGetent, QStringList{QStringLiteral("hosts")} + astrNames},
        },
        nRepeats);
    // One process a name, as before many names could be given, for comparison.
    std::vector<double> oneEach;
    // Each round is timed as a whole, from before the first process to after the hundredth, so
    // every process start counts.
    for (int i = 0; i < (bQuick ? 1 : 3); ++i) {
        const double dStart = MonotonicSeconds();
        for (const QString& strName : astrNames)
            RunChild(QStringLiteral(WENDREL_QUERY_EXE), {QStringLiteral("dns"), strName});
        oneEach.push_back(MonotonicSeconds() - dStart);
    }
    // dnsmasq had to stay up until here, as the one-process-a-name rounds ask it too.
    dnsmasq.terminate();
    dnsmasq.waitForFinished(5000);
    if (times.size() != 3) {
        std::printf("| 100 names from one call | failed | - |\n");
        return 0;
    }
    // The plain figures go to stderr, which leaves stdout to the table alone.
    std::fprintf(stderr, "100 names: wendrel-query %.1f ms, dig %.1f ms, getent %.1f ms\n",
                 times[0] * 1000, times[1] * 1000, times[2] * 1000);
    std::printf("| `wendrel-query dns` given 100 names / `dig +short -f` of them (same dnsmasq) "
                "| %s (%.1f ms / %.1f ms) | <= 1.5 |\n",
                Format("%.2f", times[0] / times[1]).c_str(), times[0] * 1000, times[1] * 1000);
    std::printf("| `wendrel-query dns` given 100 names / `getent hosts` given all 100 | %s "
                "(%.1f ms) | <= 3.0 |\n",
                Format("%.2f", times[0] / times[2]).c_str(), times[2] * 1000);
    // This ratio is the other way up, with the single call as the divisor: 800 ms for 100 calls
    // against 20 ms for one prints 40.0.
    std::printf("| 100 calls of `wendrel-query dns NAME` / one call given all 100 (for "
                "comparison) | %s (%.1f ms) | - |\n",
                Format("%.1f", Median(oneEach) / times[0]).c_str(), Median(oneEach) * 1000);
    std::fflush(stdout);
    return 0;
}
