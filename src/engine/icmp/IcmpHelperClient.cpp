// SPDX-License-Identifier: MIT
#include "icmp/IcmpHelperClient.h"

#include "icmp/IcmpHelperProtocol.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

// Runs the ICMP helper as a child process and exchanges messages with it over one end of a socket
// pair. Start spawns the child, reads its hello and keeps the connection only if the socket of the
// wanted family opened; SendEcho then sends one request, waits for its answer and builds the reply
// record in the caller's buffer. The descriptor and the process id are set together in Start and
// reset to -1 in Stop, after which SendEcho fails with EBADF until the next Start. Where a failure
// ends in Stop, errno is set after it, because its system calls may change errno.
extern char** environ;

namespace {
// How long the helper may take to start, and to answer beyond the echo's own time-out.
constexpr int START_TIMEOUT_MS = 5000;
// Leaves the helper time to report its own time-out before this side gives up: an echo of 1000 ms
// is waited for up to 3000 ms.
constexpr int ANSWER_GRACE_MS = 2000;
} // namespace

CIcmpHelperClient::~CIcmpHelperClient() {
    Stop();
}

// Asks the loader which file this very function was loaded from and puts the helper's name in that
// file's folder: /opt/x/lib/libecho.so gives /opt/x/lib/ plus ICMP_HELPER_NAME. When the loader
// can't tell, the bare name is returned, which posix_spawn looks up in the current directory and
// not in PATH.
std::string CIcmpHelperClient::DefaultPath() {
    Dl_info info{};
    if (::dladdr(reinterpret_cast<void*>(&CIcmpHelperClient::DefaultPath), &info) == 0 ||
        info.dli_fname == nullptr)
        return ICMP_HELPER_NAME;
    // Symbolic links are resolved, so the folder is that of the real file and not of a link to it.
    char szResolved[PATH_MAX];
    std::string strLibrary =
        ::realpath(info.dli_fname, szResolved) != nullptr ? szResolved : info.dli_fname;
    const std::string::size_type nSlash = strLibrary.rfind('/');
    const std::string strFolder = nSlash == std::string::npos ? "." : strLibrary.substr(0, nSlash);
    return strFolder + "/" + ICMP_HELPER_NAME;
}

bool CIcmpHelperClient::Start(const std::string& strPath, int nFamily) {
    // A helper from an earlier Start is ended first, so an object has one child at most.
    Stop();
    m_nFamily = nFamily;
    int aFds[2];
    // SOCK_SEQPACKET keeps message boundaries, so one recv yields one whole record and no framing
    // is needed.
    if (::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, aFds) != 0)
        return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The helper's end becomes its standard input and output; dup2 clears close-on-exec.
    posix_spawn_file_actions_adddup2(&actions, aFds[1], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, aFds[1], STDOUT_FILENO);
    // Only the program name is passed: the helper exits when it gets any argument. Its environment
    // is empty.
    char* apszArgs[] = {const_cast<char*>(ICMP_HELPER_NAME), nullptr};
    char* apszEnv[] = {nullptr};
    pid_t nPid = -1;
    const int nSpawn = ::posix_spawn(&nPid, strPath.c_str(), &actions, nullptr, apszArgs, apszEnv);
    // The parent's copy of the helper's end is closed as well; while it stayed open, a helper that
    // exits would not show as end of file on aFds[0].
    posix_spawn_file_actions_destroy(&actions);
    ::close(aFds[1]);
    // posix_spawn returns its error number, so errno has to be set from it by hand.
    if (nSpawn != 0) {
        ::close(aFds[0]);
        errno = nSpawn;
        return false;
    }
    // Set before the hello is read, so that Stop can clean up on the failures below.
    m_nFd = aFds[0];
    m_nPid = nPid;

    IcmpHelperHello hello{};
    const long n = Receive(&hello, sizeof hello, START_TIMEOUT_MS);
    if (n != static_cast<long>(sizeof hello)) {
        // A closed connection (0) or a short hello leaves no errno of its own, hence EIO.
        const int nErrno = n < 0 ? errno : EIO;
        Stop();
        errno = nErrno;
        return false;
    }
    // Only the wanted family counts: a helper without an ICMPv6 socket still serves AF_INET.
    const int nError = nFamily == AF_INET6 ? hello.nError6 : hello.nError4;
    if (nError != 0) {
        Stop();
        errno = nError;
        return false;
    }
    return true;
}

long CIcmpHelperClient::Receive(void* pBuffer, std::size_t nSize, int nTimeoutMs) {
    using Clock = std::chrono::steady_clock;
    // The deadline is fixed once, so interrupted waits do not lengthen the total.
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(nTimeoutMs);
    for (;;) {
        const auto nLeft =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        pollfd pfd{m_nFd, POLLIN, 0};
        // Clamped at 0 because poll takes a negative time as waiting without end.
        const int nReady = ::poll(&pfd, 1, static_cast<int>(std::max<long long>(nLeft, 0)));
        if (nReady < 0 && errno == EINTR)
            continue;
        if (nReady < 0)
            return -1;
        if (nReady == 0) {
            errno = ETIMEDOUT;
            return -1;
        }
        // Does not block even if poll reported data that is no longer there; EAGAIN leads back to
        // poll for the time left. A closed connection is returned as 0.
        const ssize_t n = ::recv(m_nFd, pBuffer, nSize, MSG_DONTWAIT);
        if (n < 0 && (errno == EINTR || errno == EAGAIN))
            continue;
        return static_cast<long>(n);
    }
}

void CIcmpHelperClient::Stop() {
    if (m_nFd >= 0) {
        ::close(m_nFd);
        m_nFd = -1;
    }
    // The check also guards kill, for which a process id of -1 means every process it may signal.
    if (m_nPid > 0) {
        // It holds no state worth a goodbye; waiting for it keeps no zombie behind.
        ::kill(m_nPid, SIGKILL);
        while (::waitpid(m_nPid, nullptr, 0) < 0 && errno == EINTR) {
        }
        m_nPid = -1;
    }
}

std::uint32_t CIcmpHelperClient::SendEcho(const void* pAddress, const void* pData,
                                          std::uint16_t nSize, const IcmpEchoOptions* pOptions,
                                          void* pReply, std::uint32_t nReplySize,
                                          std::uint32_t nTimeoutMs) {
    const bool bV6 = m_nFamily == AF_INET6;
    const std::size_t nRecord = bV6 ? sizeof(Icmp6EchoReply) : sizeof(IcmpEchoReply);
    if (m_nFd < 0) {
        errno = EBADF;
        return 0;
    }
    // The limits are those ParseIcmpHelperRequest applies, so the helper does not refuse what
    // passes here. The time-out limit also keeps the later sum with the grace time within int.
    if (pReply == nullptr || nReplySize < nRecord + nSize || (pData == nullptr && nSize != 0) ||
        nSize > ICMP_HELPER_MAX_PAYLOAD || nTimeoutMs > ICMP_HELPER_MAX_TIMEOUT_MS) {
        errno = EINVAL;
        return 0;
    }
    const auto* pBytes = static_cast<const unsigned char*>(pData);
    // The request carries only the size of the data, so a non-zero byte or an option could not
    // reach the helper.
    if ((pOptions != nullptr && (pOptions->nTtl != 0 || pOptions->nTos != 0)) ||
        (nSize != 0 &&
         std::any_of(pBytes, pBytes + nSize, [](unsigned char b) { return b != 0; }))) {
        errno = ENOTSUP;
        return 0;
    }

    // Zeroed, because the helper refuses an IPv4 request whose last twelve address bytes are not
    // zero.
    IcmpHelperRequest request{};
    request.nFamily = static_cast<std::uint16_t>(m_nFamily);
    request.nPayloadSize = nSize;
    request.nTimeoutMs = nTimeoutMs;
    std::memcpy(request.aAddress, pAddress, bV6 ? 16 : 4);
    // MSG_NOSIGNAL turns a helper that has gone into an error here instead of a SIGPIPE for the
    // whole process.
    if (::send(m_nFd, &request, sizeof request, MSG_NOSIGNAL) != sizeof request) {
        Stop();
        errno = EIO;
        return 0;
    }
    std::vector<unsigned char> message(sizeof(IcmpHelperReply) + nSize);
    const long n =
        Receive(message.data(), message.size(), static_cast<int>(nTimeoutMs) + ANSWER_GRACE_MS);
    IcmpHelperReply reply{};
    if (n >= static_cast<long>(sizeof reply))
        std::memcpy(&reply, message.data(), sizeof reply);
    // An error answer is the bare 28-byte record; a success has its data behind it, so 32 echoed
    // bytes make 60. The last test keeps the copy below within the caller's buffer. Stopping the
    // helper also prevents a late answer from being taken for that of the next request, as replies
    // carry no number.
    if (n < static_cast<long>(sizeof reply) ||
        static_cast<std::size_t>(n) != sizeof reply + (reply.nError == 0 ? reply.nDataSize : 0) ||
        reply.nDataSize > nSize) {
        // A helper that does not answer as it should is not asked again.
        Stop();
        errno = EIO;
        return 0;
    }
    // An echo that failed is a normal answer, so the helper keeps running.
    if (reply.nError != 0) {
        errno = reply.nError;
        return 0;
    }

    auto* pOut = static_cast<unsigned char*>(pReply);
    if (bV6) {
        Icmp6EchoReply record{};
        std::memcpy(record.aAddress, reply.aAddress, sizeof record.aAddress);
        record.nStatus = ICMP_ECHO_SUCCESS;
        // Whole milliseconds, rounded down: 1999 microseconds give 1.
        record.nRoundTripMs = reply.nRoundTripUs / 1000;
        record.nRoundTripUs = reply.nRoundTripUs;
        record.nDataSize = reply.nDataSize;
        record.nHopLimit = reply.nTtl;
        // Points into the caller's own buffer, just behind the record, so it holds only while that
        // buffer stays in place.
        record.pData = pOut + sizeof record;
        std::memcpy(pOut, &record, sizeof record);
    } else {
        IcmpEchoReply record{};
        std::memcpy(&record.nAddress, reply.aAddress, sizeof record.nAddress);
        record.nStatus = ICMP_ECHO_SUCCESS;
        record.nRoundTripMs = reply.nRoundTripUs / 1000;
        record.nRoundTripUs = reply.nRoundTripUs;
        record.nDataSize = reply.nDataSize;
        record.nTtl = reply.nTtl;
        record.pData = pOut + sizeof record;
        std::memcpy(pOut, &record, sizeof record);
    }
    std::memcpy(pOut + nRecord, message.data() + sizeof reply, reply.nDataSize);
    return 1;
}
