// SPDX-License-Identifier: MIT
// wendrel-icmp-helper: the requests it takes, the real program refusing the rest, and echoes
// of 127.0.0.1 through it, from the library's side and as a user who may open no ICMP socket
// while the helper holds CAP_NET_RAW.

#include "icmp/IcmpHelperClient.h"
#include "icmp/IcmpHelperProtocol.h"
#include "support/SilentListener.h"

#include <QFile>
#include <QTemporaryDir>
#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <linux/capability.h>
#include <net/if.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <vector>

namespace {

// Checks the helper on three levels: the parser of its request record, the real program at the
// other end of a socket pair, and the client through which the library starts it and asks it. The
// program speaks first, with a greeting that carries the error of opening its sockets; then one
// message asks and one answers, until the other end is closed and it exits. CHelperProcess owns
// the socket and the child for the tests that talk to the program directly. The test with file
// capabilities needs root, because it prepares a copy of the helper and runs it as another user.
IcmpHelperRequest Request4(const char* pszAddress, std::uint16_t nPayload = 8,
                           std::uint32_t nTimeoutMs = 2000) {
    // Zeroing matters beyond tidiness: the address bytes behind the four of IPv4 must be 0, or the
    // parser refuses the record.
    IcmpHelperRequest request{};
    request.nFamily = AF_INET;
    request.nPayloadSize = nPayload;
    request.nTimeoutMs = nTimeoutMs;
    // inet_addr gives network byte order, so the bytes are copied as they lie: 127, 0, 0, 1.
    const in_addr_t nAddress = inet_addr(pszAddress);
    std::memcpy(request.aAddress, &nAddress, sizeof nAddress);
    return request;
}

TEST(IcmpHelperRequest, TakesOnlyAWellFormedRecord) {
    IcmpHelperRequest v6{};
    v6.nFamily = AF_INET6;
    v6.nTimeoutMs = 2000;
    std::memcpy(v6.aAddress, &in6addr_loopback, 16);

    struct Case {
        const char* pszWhat;
        IcmpHelperRequest request;
        std::size_t nLength;
        bool bTaken;
    };
    IcmpHelperRequest unknownFamily = Request4("127.0.0.1");
    unknownFamily.nFamily = AF_UNIX;
    IcmpHelperRequest packetFamily = Request4("127.0.0.1");
    packetFamily.nFamily = AF_PACKET;
    IcmpHelperRequest v4Trailing = Request4("127.0.0.1");
    // Only the last byte is set, so a check that stops short of the end of the address would miss
    // it.
    v4Trailing.aAddress[15] = 1;
    const std::size_t nSize = sizeof(IcmpHelperRequest);
    // Each limit is tried at its value, which is taken, and one above, which is not. The cast in
    // the data row works only while the maximum is below 65535; at 65535 the sum would wrap to 0,
    // a size that is taken.
    const Case cases[] = {
        {"IPv4", Request4("127.0.0.1"), nSize, true},
        {"IPv6", v6, nSize, true},
        {"the largest data and time-out",
         Request4("127.0.0.1", ICMP_HELPER_MAX_PAYLOAD, ICMP_HELPER_MAX_TIMEOUT_MS), nSize, true},
        {"no data, no waiting", Request4("127.0.0.1", 0, 0), nSize, true},
        {"empty", Request4("127.0.0.1"), 0, false},
        {"one byte short", Request4("127.0.0.1"), nSize - 1, false},
        {"one byte long", Request4("127.0.0.1"), nSize + 1, false},
        {"unknown family", unknownFamily, nSize, false},
        {"packet family", packetFamily, nSize, false},
        {"no family", IcmpHelperRequest{}, nSize, false},
        {"too much data",
         Request4("127.0.0.1", static_cast<std::uint16_t>(ICMP_HELPER_MAX_PAYLOAD + 1)), nSize,
         false},
        {"too long a time-out", Request4("127.0.0.1", 8, ICMP_HELPER_MAX_TIMEOUT_MS + 1), nSize,
         false},
        {"bytes after an IPv4 address", v4Trailing, nSize, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszWhat);
        // The spare byte gives the empty case a real pointer, so that its length alone is the
        // reason to refuse.
        std::vector<unsigned char> bytes(c.nLength + 1, 0);
        // Never reads past the record: in the case one byte too long the extra byte stays 0.
        std::memcpy(bytes.data(), &c.request, std::min(c.nLength, nSize));
        IcmpHelperRequest parsed{};
        EXPECT_EQ(ParseIcmpHelperRequest(bytes.data(), c.nLength, &parsed), c.bTaken);
        if (c.bTaken) {
            EXPECT_EQ(std::memcmp(&parsed, &c.request, nSize), 0);
        }
    }
    // The length is right here, so the null pointer alone must be refused; v6 only serves as the
    // place for the result.
    EXPECT_FALSE(ParseIcmpHelperRequest(nullptr, nSize, &v6));
}

// The helper started on one end of a socket pair, as the library starts it, optionally in a
// network where no group may open ICMP sockets and as an unprivileged user.
class CHelperProcess {
public:
    // If the socket pair cannot be made, both fields stay -1: Receive then waits out its time and
    // returns nothing, and the destructor has nothing to do.
    CHelperProcess(const std::string& strPath, bool bAsNobody) {
        int aFds[2];
        // SOCK_SEQPACKET keeps message boundaries, so a record that is too short or too long
        // arrives as just that. SOCK_CLOEXEC closes both descriptors at exec while the dup2 copies
        // stay open; the helper thus holds no copy of the test's end and sees the end of its input
        // when that is closed.
        if (::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, aFds) != 0)
            return;
        m_nPid = ::fork();
        if (m_nPid == 0) {
            ::dup2(aFds[1], STDIN_FILENO);
            ::dup2(aFds[1], STDOUT_FILENO);
            // The new network and its loopback need root's privileges, so they come before the
            // change of user. The exit codes 120, 121 and 122 tell a failed network, a failed
            // change of user and a failed exec apart.
            if (bAsNobody) {
                // A network of its own keeps net.ipv4.ping_group_range at "1 0" for this
                // process alone; then no group of the user's, and no capability but the file's.
                if (::unshare(CLONE_NEWNET) != 0 || !BringUpLoopback())
                    ::_exit(120);
                // The groups and the group id go before the user id, because leaving uid 0 drops
                // the capabilities that changing them needs. Real, effective and saved ids are all
                // set, so root cannot be taken back.
                const gid_t nNobody = 65534;
                if (::setgroups(0, nullptr) != 0 || ::setresgid(nNobody, nNobody, nNobody) != 0 ||
                    ::setresuid(nNobody, nNobody, nNobody) != 0)
                    ::_exit(121);
            }
            char* apszArgs[] = {const_cast<char*>(ICMP_HELPER_NAME), nullptr};
            ::execv(strPath.c_str(), apszArgs);
            ::_exit(122);
        }
        ::close(aFds[1]);
        // With the child's end closed in this process, a helper that dies shows as end of file
        // here and not as a wait until the deadline.
        m_nFd = aFds[0];
    }
    ~CHelperProcess() {
        if (m_nFd >= 0)
            ::close(m_nFd);
        // The test for a positive pid is essential: the field is -1 after a failed fork or once
        // ExitStatus has reaped the child, and kill with -1 would signal every process the caller
        // may signal.
        if (m_nPid > 0) {
            ::kill(m_nPid, SIGKILL);
            ::waitpid(m_nPid, nullptr, 0);
        }
    }
    // A copy would close the same descriptor and kill the same process a second time.
    CHelperProcess(const CHelperProcess&) = delete;
    CHelperProcess& operator=(const CHelperProcess&) = delete;

    // One message within the deadline; empty when none came.
    std::vector<unsigned char> Receive(int nTimeoutMs = 5000) {
        pollfd pfd{m_nFd, POLLIN, 0};
        if (::poll(&pfd, 1, nTimeoutMs) != 1)
            return {};
        // Room for the largest reply; a sequenced-packet socket drops the part of a message that
        // does not fit.
        std::vector<unsigned char> message(sizeof(IcmpHelperReply) + ICMP_HELPER_MAX_PAYLOAD);
        const ssize_t n = ::recv(m_nFd, message.data(), message.size(), 0);
        // End of file and a failed read both give an empty message, just as the deadline does.
        message.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
        return message;
    }
    bool Send(const void* pData, std::size_t nLength) {
        // MSG_NOSIGNAL turns a helper that has gone into a false result; without it SIGPIPE would
        // end the test program.
        return ::send(m_nFd, pData, nLength, MSG_NOSIGNAL) == static_cast<ssize_t>(nLength);
    }
    IcmpHelperReply Ask(const void* pData, std::size_t nLength,
                        std::vector<unsigned char>* pData_ = nullptr) {
        IcmpHelperReply reply{};
        // Marks the case where no full reply came. Error numbers are positive, so -1 cannot be
        // mistaken for one the helper sent.
        reply.nError = -1;
        if (!Send(pData, nLength))
            return reply;
        const std::vector<unsigned char> message = Receive();
        if (message.size() < sizeof reply)
            return reply;
        std::memcpy(&reply, message.data(), sizeof reply);
        if (pData_ != nullptr)
            pData_->assign(message.begin() + sizeof reply, message.end());
        return reply;
    }
    pid_t Pid() const { return m_nPid; }
    void CloseInput() {
        ::close(m_nFd);
        // Keeps the destructor from closing the descriptor number again, which could belong to
        // something else by then. Send and Receive are of no use afterwards.
        m_nFd = -1;
    }
    // The exit status once it has ended by itself, else -1.
    int ExitStatus(int nTimeoutMs) {
        // Looks every 10 ms, first without waiting: 5000 gives 501 looks.
        for (int nWaited = 0; nWaited <= nTimeoutMs; nWaited += 10) {
            int nStatus = 0;
            if (::waitpid(m_nPid, &nStatus, WNOHANG) == m_nPid) {
                // The pid is free for reuse once reaped, so the destructor must no longer signal
                // it.
                m_nPid = -1;
                // A death by signal is told as 128 plus its number, 137 for SIGKILL, so a crash
                // never looks like exit status 0.
                return WIFEXITED(nStatus) ? WEXITSTATUS(nStatus) : 128 + WTERMSIG(nStatus);
            }
            ::usleep(10000);
        }
        return -1;
    }

private:
    static bool BringUpLoopback() {
        const int nFd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        ifreq req{};
        std::strncpy(req.ifr_name, "lo", IFNAMSIZ - 1);
        // The flags are read, IFF_UP is added and the result is written back, so the other flags
        // survive. The comma sets the bit before the second ioctl runs, and a failed step stops
        // the chain.
        const bool bUp = nFd >= 0 && ::ioctl(nFd, SIOCGIFFLAGS, &req) == 0 &&
                         (req.ifr_flags |= IFF_UP, ::ioctl(nFd, SIOCSIFFLAGS, &req) == 0);
        if (nFd >= 0)
            ::close(nFd);
        return bUp;
    }

    int m_nFd = -1;
    pid_t m_nPid = -1;
};

// Must be the first read from a new helper, or Ask would take the greeting for its reply. Without
// a greeting of the exact size both errors stay -1, which is neither success nor an error number.
IcmpHelperHello Hello(CHelperProcess* pHelper) {
    IcmpHelperHello hello{-1, -1};
    const std::vector<unsigned char> message = pHelper->Receive();
    if (message.size() == sizeof hello)
        std::memcpy(&hello, message.data(), sizeof hello);
    return hello;
}

// A copy of the helper in a folder an unprivileged user may enter, with CAP_NET_RAW in its
// file capabilities as the package's postinst gives it, or without.
bool CopyHelper(const QTemporaryDir& dir, const QString& strName, bool bCapability,
                std::string* pstrPath, std::string* pstrReason) {
    // QTemporaryDir makes a folder that only its owner may enter, so the folder needs the wider
    // mode as well as the file, or the other user could not reach the helper.
    const QString strCopy = dir.filePath(strName);
    if (!QFile::copy(QStringLiteral(WENDREL_ICMP_HELPER), strCopy) ||
        ::chmod(dir.path().toLocal8Bit().constData(), 0755) != 0 ||
        ::chmod(strCopy.toLocal8Bit().constData(), 0755) != 0) {
        *pstrReason = "cannot copy the helper";
        return false;
    }
    *pstrPath = strCopy.toStdString();
    if (!bCapability)
        return true;
    struct statvfs fs {};
    if (::statvfs(pstrPath->c_str(), &fs) == 0 && (fs.f_flag & ST_NOSUID) != 0) {
        *pstrReason = "the temporary folder is mounted nosuid, which ignores file capabilities";
        return false;
    }
    // The permitted set is one bit per capability: CAP_NET_RAW is 13, so the low word becomes
    // 0x2000. The effective flag makes it active at exec, without the program having to raise it.
    vfs_cap_data caps{};
    caps.magic_etc = VFS_CAP_REVISION_2 | VFS_CAP_FLAGS_EFFECTIVE;
    caps.data[0].permitted = 1U << CAP_NET_RAW;
    // Comes last, because the kernel drops this attribute when the file is written to or changes
    // owner.
    if (::setxattr(pstrPath->c_str(), "security.capability", &caps, XATTR_CAPS_SZ_2, 0) != 0) {
        *pstrReason = std::string("cannot give the helper CAP_NET_RAW: ") + std::strerror(errno);
        return false;
    }
    return true;
}

TEST(IcmpHelper, AnUnprivilegedUserPingsThroughTheHelperAlone) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "giving the helper CAP_NET_RAW and becoming another user needs root";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    std::string strWith;
    std::string strWithout;
    std::string strReason;
    ASSERT_TRUE(CopyHelper(dir, QStringLiteral("without"), false, &strWithout, &strReason))
        << strReason;
    // A skip and not a failure as for the plain copy: the file system or the mount may not support
    // file capabilities.
    if (!CopyHelper(dir, QStringLiteral("with"), true, &strWith, &strReason))
        GTEST_SKIP() << strReason;

    // Without the capability the user may open no ICMP socket, and the helper says so.
    {
        CHelperProcess helper(strWithout, true);
        const IcmpHelperHello hello = Hello(&helper);
        EXPECT_TRUE(hello.nError4 == EPERM || hello.nError4 == EACCES) << hello.nError4;
        const IcmpHelperRequest request = Request4("127.0.0.1");
        // A helper without a socket goes on answering, and its reply repeats the error of the
        // greeting.
        EXPECT_EQ(helper.Ask(&request, sizeof request).nError, hello.nError4);
    }

    CHelperProcess helper(strWith, true);
    // The greeting has to be awaited before the status file is read; earlier the child might still
    // hold its capabilities or not have reached exec.
    ASSERT_EQ(Hello(&helper).nError4, 0);
    // Once its sockets are open it holds no capability at all, CAP_NET_RAW included.
    QFile status(QStringLiteral("/proc/%1/status").arg(helper.Pid()));
    ASSERT_TRUE(status.open(QIODevice::ReadOnly));
    const QByteArray statusText = status.readAll();
    for (const char* pszSet : {"CapPrm:", "CapEff:", "CapAmb:"})
        EXPECT_TRUE(statusText.contains(QByteArray(pszSet) + "\t0000000000000000")) << pszSet;
    // With this flag a later exec cannot win privileges back through file capabilities or
    // set-user-ID bits.
    EXPECT_TRUE(statusText.contains("NoNewPrivs:\t1"));
    const IcmpHelperRequest request = Request4("127.0.0.1", 24);
    std::vector<unsigned char> data;
    const IcmpHelperReply reply = helper.Ask(&request, sizeof request, &data);
    ASSERT_EQ(reply.nError, 0) << std::strerror(reply.nError);
    EXPECT_EQ(std::memcmp(reply.aAddress, request.aAddress, 4), 0);
    EXPECT_NE(reply.nTtl, 0) << "the raw socket sees the reply's IP header";
    // The request names a size and carries no data; what comes back is that many zeros.
    EXPECT_EQ(data, std::vector<unsigned char>(24, 0));

    // Whatever else arrives is refused, and the helper goes on taking requests.
    const unsigned char aShort[3] = {2, 0, 8};
    // A good record with 40 zero bytes behind it, so that only the length is wrong.
    std::vector<unsigned char> aLong(sizeof request + 40, 0);
    std::memcpy(aLong.data(), &request, sizeof request);
    IcmpHelperRequest badFamily = request;
    badFamily.nFamily = AF_PACKET;
    EXPECT_EQ(helper.Ask(aShort, sizeof aShort).nError, EINVAL);
    EXPECT_EQ(helper.Ask(aLong.data(), aLong.size()).nError, EINVAL);
    EXPECT_EQ(helper.Ask(&badFamily, sizeof badFamily).nError, EINVAL);
    EXPECT_EQ(helper.Ask(&request, sizeof request).nError, 0);
}

TEST(IcmpHelper, TakesNoArgumentsAndEndsWithItsInput) {
    int aFds[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, aFds), 0);
    const pid_t nPid = ::fork();
    if (nPid == 0) {
        ::dup2(aFds[1], STDIN_FILENO);
        ::dup2(aFds[1], STDOUT_FILENO);
        // Whatever the helper writes to its standard error goes to /dev/null; its standard output
        // stays on the socket, where the check below would see it.
        const int nNull = ::open("/dev/null", O_WRONLY);
        ::dup2(nNull, STDERR_FILENO);
        char* apszArgs[] = {const_cast<char*>(ICMP_HELPER_NAME), const_cast<char*>("--help"),
                            nullptr};
        ::execv(WENDREL_ICMP_HELPER, apszArgs);
        ::_exit(122);
    }
    ::close(aFds[1]);
    int nStatus = 0;
    ASSERT_EQ(::waitpid(nPid, &nStatus, 0), nPid);
    // Status 2 is the helper's own refusal; 122 would mean that exec failed.
    EXPECT_TRUE(WIFEXITED(nStatus) && WEXITSTATUS(nStatus) == 2);
    char c = 0;
    // A result of 0 is end of file, possible only because the child has ended and this process has
    // closed its copy of that end. A message would give 1, and an end still open -1.
    EXPECT_EQ(::recv(aFds[0], &c, 1, MSG_DONTWAIT), 0) << "it said nothing";
    ::close(aFds[0]);

    // Started as the library starts it, it ends when the library closes its end.
    CHelperProcess helper(WENDREL_ICMP_HELPER, false);
    const IcmpHelperHello hello = Hello(&helper);
    // Any real error number will do, as ending with its input does not depend on the right to open
    // sockets.
    EXPECT_NE(hello.nError4, -1) << "no greeting";
    helper.CloseInput();
    EXPECT_EQ(helper.ExitStatus(5000), 0);
}

TEST(IcmpHelper, TheLibrarySideGivesTheRecordsOfTheSocketPath) {
    CIcmpHelperClient client;
    if (!client.Start(WENDREL_ICMP_HELPER, AF_INET))
        GTEST_SKIP() << "the helper may open no ICMP socket here: " << std::strerror(errno);
    const in_addr_t nLoopback = inet_addr("127.0.0.1");
    const unsigned char aZeros[16] = {};
    // Filled with 'x', so the zeros found behind the record must have been written by the call.
    std::vector<char> reply(sizeof(IcmpEchoReply) + sizeof aZeros, 'x');
    const auto nSize = static_cast<std::uint32_t>(reply.size());
    ASSERT_EQ(
        client.SendEcho(&nLoopback, aZeros, sizeof aZeros, nullptr, reply.data(), nSize, 2000), 1u);
    IcmpEchoReply record{};
    std::memcpy(&record, reply.data(), sizeof record);
    EXPECT_EQ(record.nAddress, nLoopback);
    EXPECT_EQ(record.nStatus, static_cast<std::uint32_t>(ICMP_ECHO_SUCCESS));
    ASSERT_EQ(record.nDataSize, sizeof aZeros);
    EXPECT_EQ(record.pData, reply.data() + sizeof record);
    EXPECT_EQ(std::memcmp(reply.data() + sizeof record, aZeros, sizeof aZeros), 0);
    EXPECT_EQ(record.nTtl, 64);
    EXPECT_GT(record.nRoundTripUs, 0u);
    EXPECT_EQ(record.nRoundTripMs, record.nRoundTripUs / 1000);

    // What the helper cannot send is refused before it is asked; the helper is still there.
    const char aText[] = "data";
    const IcmpEchoOptions ttl{8, 0};
    struct Case {
        const char* pszWhat;
        const void* pData;
        std::uint16_t nSize;
        const IcmpEchoOptions* pOptions;
        std::uint32_t nReplySize;
        std::uint32_t nTimeoutMs;
        int nErrno;
    };
    // ENOTSUP marks an echo the helper has no way to send, EINVAL arguments that are out of range.
    // Each row spoils one thing and keeps the rest good.
    const Case cases[] = {
        {"data other than zeros", aText, sizeof aText, nullptr, nSize, 2000, ENOTSUP},
        {"options", nullptr, 0, &ttl, nSize, 2000, ENOTSUP},
        {"a reply buffer too small", aZeros, sizeof aZeros, nullptr, sizeof(IcmpEchoReply), 2000,
         EINVAL},
        {"too long a time-out", nullptr, 0, nullptr, nSize, ICMP_HELPER_MAX_TIMEOUT_MS + 1, EINVAL},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszWhat);
        // Cleared, so that a value left by the row before cannot pass for this one.
        errno = 0;
        EXPECT_EQ(client.SendEcho(&nLoopback, c.pData, c.nSize, c.pOptions, reply.data(),
                                  c.nReplySize, c.nTimeoutMs),
                  0u);
        EXPECT_EQ(errno, c.nErrno);
    }
    // An echo that succeeds after the refusals shows that they left no request or reply behind in
    // the connection.
    EXPECT_EQ(client.SendEcho(&nLoopback, nullptr, 0, nullptr, reply.data(), nSize, 2000), 1u);

    // The address family is fixed at the start, so IPv6 takes a client of its own.
    CIcmpHelperClient client6;
    std::string strReason;
    // Where IPv6 is not to be had, the test ends here and its IPv4 results stand.
    if (!HasIpv6Loopback(&strReason) || !client6.Start(WENDREL_ICMP_HELPER, AF_INET6))
        return;
    std::vector<char> reply6(sizeof(Icmp6EchoReply) + sizeof aZeros);
    ASSERT_EQ(client6.SendEcho(&in6addr_loopback, aZeros, sizeof aZeros, nullptr, reply6.data(),
                               static_cast<std::uint32_t>(reply6.size()), 2000),
              1u);
    Icmp6EchoReply record6{};
    std::memcpy(&record6, reply6.data(), sizeof record6);
    EXPECT_EQ(std::memcmp(record6.aAddress, &in6addr_loopback, 16), 0);
    EXPECT_EQ(record6.nDataSize, sizeof aZeros);
}

TEST(IcmpHelper, AHelperThatIsNotThereLeavesTheReasonOfTheStart) {
    CIcmpHelperClient client;
    EXPECT_FALSE(client.Start("/nonexistent/wendrel-icmp-helper", AF_INET));
    // Read before the echo below, which replaces errno with its own error.
    EXPECT_EQ(errno, ENOENT);
    const in_addr_t nLoopback = inet_addr("127.0.0.1");
    std::vector<char> reply(sizeof(IcmpEchoReply));
    EXPECT_EQ(client.SendEcho(&nLoopback, nullptr, 0, nullptr, reply.data(),
                              static_cast<std::uint32_t>(reply.size()), 100),
              0u);
    // A client that never started has no connection, so the echo fails with EBADF and not with a
    // time-out.
    EXPECT_EQ(errno, EBADF);
}

} // namespace
