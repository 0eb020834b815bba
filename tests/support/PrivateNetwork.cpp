// SPDX-License-Identifier: MIT
#include "support/PrivateNetwork.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

// Gives the calling thread a network namespace of its own. The constructor keeps a descriptor of
// the old one, unshares, raises loopback and writes two kernel settings, stopping with a stored
// reason at the first step that fails. The destructor goes back through the kept descriptor, so it
// must run on the same thread. A separate function tests whether this process can open an ICMP
// socket.
CPrivateNetwork::CPrivateNetwork(Settings settings) {
    m_nOldNetwork = ::open("/proc/thread-self/ns/net", O_RDONLY | O_CLOEXEC);
    if (m_nOldNetwork < 0) {
        Fail("open /proc/thread-self/ns/net");
        return;
    }
    if (::unshare(CLONE_NEWNET) != 0) {
        Fail("unshare(CLONE_NEWNET), which needs CAP_SYS_ADMIN");
        return;
    }
    // Set before the remaining steps, so the destructor moves the thread back even when one of
    // them fails.
    m_bEntered = true;

    const int nFd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    ifreq req{};
    std::strncpy(req.ifr_name, "lo", IFNAMSIZ - 1);
    bool bUp = nFd >= 0 && ::ioctl(nFd, SIOCGIFFLAGS, &req) == 0;
    if (bUp) {
        req.ifr_flags |= IFF_UP;
        bUp = ::ioctl(nFd, SIOCSIFFLAGS, &req) == 0;
    }
    // close may overwrite errno, and Fail builds its message from it.
    const int nErrno = errno;
    if (nFd >= 0)
        ::close(nFd);
    if (!bUp) {
        errno = nErrno;
        Fail("bring up the loopback interface");
        return;
    }
    // These settings belong to the network of the thread that opens their files.
    if (!WriteSetting("/proc/sys/net/ipv4/icmp_echo_ignore_all", settings.bIgnoreEcho ? "1" : "0"))
        return;
    // The range runs from lowest to highest group id: 0 to 2147483647 takes in every group, while
    // 1 to 0 is empty and takes in none.
    if (!WriteSetting("/proc/sys/net/ipv4/ping_group_range",
                      settings.bPingSockets ? "0 2147483647" : "1 0"))
        return;
    m_bReady = true;
}

CPrivateNetwork::~CPrivateNetwork() {
    if (m_bEntered)
        ::setns(m_nOldNetwork, CLONE_NEWNET);
    if (m_nOldNetwork >= 0)
        ::close(m_nOldNetwork);
}

bool CPrivateNetwork::WriteSetting(const char* pszPath, const char* pszValue) {
    const int nFd = ::open(pszPath, O_WRONLY | O_CLOEXEC);
    const auto nLength = static_cast<ssize_t>(std::strlen(pszValue));
    const bool bWritten = nFd >= 0 && ::write(nFd, pszValue, std::strlen(pszValue)) == nLength;
    const int nErrno = errno;
    if (nFd >= 0)
        ::close(nFd);
    if (!bWritten) {
        errno = nErrno;
        Fail(pszPath);
    }
    return bWritten;
}

void CPrivateNetwork::Fail(const char* pszStep) {
    m_strReason =
        std::string("cannot make a private network (") + pszStep + "): " + std::strerror(errno);
}

// The datagram type is tried first; when both fail, the reason carries the raw socket's error.
bool CanSendIcmpEcho(std::string* pstrReason) {
    for (int nType : {SOCK_DGRAM, SOCK_RAW}) {
        const int nFd = ::socket(AF_INET, nType | SOCK_CLOEXEC, IPPROTO_ICMP);
        if (nFd >= 0) {
            ::close(nFd);
            return true;
        }
    }
    *pstrReason = std::string("no ICMP socket may be opened here (net.ipv4.ping_group_range "
                              "leaves out this group and there is no CAP_NET_RAW): ") +
                  std::strerror(errno);
    return false;
}
