// SPDX-License-Identifier: MIT
// The ICMP echo library, loaded as the Ping command loads it: its entry points against this
// machine, and how a missing or damaged library is told apart.

#include "query/IcmpLibrary.h"
#include "support/PrivateNetwork.h"
#include "support/SilentListener.h"

#include <QFile>
#include <QTemporaryDir>
#include <arpa/inet.h>
#include <cstring>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace {

// Drives the ICMP echo library through its resolved function pointers and checks the reply records
// it writes. The fixture loads the library and resolves its IPv4 entry points before each test; a
// test then opens a handle, sends echoes to the loopback address and closes the handle, in that
// order. Tests that expect an answer first ask whether an echo can be sent here and skip when not,
// and some choose the network's ICMP socket setting before that. The last test does without the
// fixture and loads from a table of locations, to tell a file that will not load from one that
// lacks entry points.
CIcmpLibraryLocation At(const QString& strPath) {
    CIcmpLibraryLocation location;
    location.m_strFileName = strPath;
    return location;
}

class IcmpEchoTest : public ::testing::Test {
protected:
    // A fatal failure here keeps the test body from running, so the bodies call the function
    // pointers without testing them for null. The ICMPv6 entry points are resolved separately, by
    // the test that uses them.
    void SetUp() override {
        ASSERT_TRUE(m_library.Load(At(QStringLiteral(WENDREL_ICMP_LIBRARY))));
        ASSERT_TRUE(m_library.ResolveEntryPoints());
    }
    // Gives null where no echo can be sent and drops the reason, so a caller can end quietly
    // instead of skipping. The caller closes the handle.
    void* Open() {
        std::string strReason;
        if (!CanSendIcmpEcho(&strReason))
            return nullptr;
        return m_library.m_pfnCreateFile();
    }
    CIcmpLibrary m_library;
};

TEST_F(IcmpEchoTest, LoopbackAnswersEachEchoWithItsData) {
    std::string strReason;
    if (!CanSendIcmpEcho(&strReason))
        GTEST_SKIP() << strReason;
    void* hIcmp = m_library.m_pfnCreateFile();
    ASSERT_NE(hIcmp, nullptr);
    const char payload[] = "wendrel echo payload";
    // Two echoes over one handle show that it stays usable after an answer.
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        // Exactly the room needed: the record and 21 bytes of data, 20 characters and the closing
        // NUL.
        std::vector<char> reply(sizeof(IcmpEchoReply) + sizeof payload, '\0');
        ASSERT_EQ(m_library.m_pfnSendEcho(hIcmp, inet_addr("127.0.0.1"), payload, sizeof payload,
                                          nullptr, reply.data(),
                                          static_cast<uint32_t>(reply.size()), 2000),
                  1u);
        IcmpEchoReply record{};
        // Copying the record out avoids reading the char buffer through a pointer to another type.
        std::memcpy(&record, reply.data(), sizeof record);
        EXPECT_EQ(record.nAddress, inet_addr("127.0.0.1"));
        EXPECT_EQ(record.nStatus, static_cast<uint32_t>(ICMP_ECHO_SUCCESS));
        // Fatal, because the comparison of the data below relies on this size.
        ASSERT_EQ(record.nDataSize, sizeof payload);
        // The data pointer leads into the caller's own buffer, right behind the record, so it is
        // good only as long as that buffer is.
        EXPECT_EQ(record.pData, reply.data() + sizeof record);
        EXPECT_EQ(std::memcmp(reply.data() + sizeof record, payload, sizeof payload), 0);
    }
    // Options are taken; the echo without data is the Ping command's own.
    const IcmpEchoOptions options{32, 0};
    std::vector<char> reply(2000);
    EXPECT_EQ(m_library.m_pfnSendEcho(hIcmp, inet_addr("127.0.0.1"), nullptr, 0, &options,
                                      reply.data(), 2000, 2000),
              1u);
    EXPECT_EQ(m_library.m_pfnCloseHandle(hIcmp), 1);
}

TEST_F(IcmpEchoTest, AHostThatDoesNotAnswerGivesNoReply) {
    std::string strReason;
    // Asked before the private network is set up, unlike in the test of both socket kinds, where
    // the answer depends on the network's setting.
    if (!CanSendIcmpEcho(&strReason))
        GTEST_SKIP() << strReason;
    CPrivateNetwork network({true, true});
    if (!network.IsReady())
        GTEST_SKIP() << network.Reason();
    void* hIcmp = m_library.m_pfnCreateFile();
    ASSERT_NE(hIcmp, nullptr);
    std::vector<char> reply(2000);
    EXPECT_EQ(m_library.m_pfnSendEcho(hIcmp, inet_addr("127.0.0.1"), nullptr, 0, nullptr,
                                      reply.data(), 2000, 500),
              0u);
    m_library.m_pfnCloseHandle(hIcmp);
}

TEST_F(IcmpEchoTest, BothKindsOfIcmpSocketCarryTheEcho) {
    // Where unprivileged ICMP sockets are not allowed, the library falls back to a raw socket.
    for (const bool bPingSockets : {true, false}) {
        SCOPED_TRACE(bPingSockets ? "unprivileged ICMP socket" : "raw socket");
        // The second flag decides whether unprivileged ICMP sockets are allowed. The network must
        // be in place before the check and the opening below, so that both meet this setting.
        CPrivateNetwork network({false, bPingSockets});
        if (!network.IsReady())
            GTEST_SKIP() << network.Reason();
        std::string strReason;
        if (!CanSendIcmpEcho(&strReason)) {
            // With unprivileged sockets allowed an echo must be possible, so a refusal in the
            // first pass is a failure. The raw socket of the second pass needs a privilege the
            // test may lack, so there it is a skip.
            ASSERT_FALSE(bPingSockets) << strReason;
            GTEST_SKIP() << "the raw socket: " << strReason;
        }
        void* hIcmp = m_library.m_pfnCreateFile();
        ASSERT_NE(hIcmp, nullptr);
        const char payload[] = "kind";
        std::vector<char> reply(2000);
        EXPECT_EQ(m_library.m_pfnSendEcho(hIcmp, inet_addr("127.0.0.1"), payload, sizeof payload,
                                          nullptr, reply.data(), 2000, 2000),
                  1u);
        IcmpEchoReply record{};
        std::memcpy(&record, reply.data(), sizeof record);
        EXPECT_EQ(std::memcmp(record.pData, payload, sizeof payload), 0);
        // The reply's TTL, read from its IP header or told by the kernel, and the round trip
        // in microseconds beside the milliseconds.
        EXPECT_EQ(record.nTtl, 64);
        // Only the microseconds can be required to be above zero: a loopback round trip of 850 us
        // is 0 ms, since the division below drops the fraction.
        EXPECT_GT(record.nRoundTripUs, 0u);
        EXPECT_EQ(record.nRoundTripMs, record.nRoundTripUs / 1000);
        m_library.m_pfnCloseHandle(hIcmp);
    }
}

TEST_F(IcmpEchoTest, BadArgumentsSendNothing) {
    std::vector<char> reply(2000);
    EXPECT_EQ(m_library.m_pfnSendEcho(nullptr, inet_addr("127.0.0.1"), nullptr, 0, nullptr,
                                      reply.data(), 2000, 100),
              0u);
    EXPECT_EQ(m_library.m_pfnCloseHandle(nullptr), 0);
    // The null-handle checks above need no socket and run everywhere. What follows needs a real
    // handle, and without one the test ends with the results it has.
    void* hIcmp = Open();
    if (hIcmp == nullptr)
        return;
    // The reply size stated below covers the record alone, so it is short by these 16 bytes,
    // although the vector behind it has 2000.
    const char payload[16] = {};
    // The reply buffer must hold the record and the echoed data.
    EXPECT_EQ(m_library.m_pfnSendEcho(hIcmp, inet_addr("127.0.0.1"), payload, sizeof payload,
                                      nullptr, reply.data(), sizeof(IcmpEchoReply), 100),
              0u);
    EXPECT_EQ(m_library.m_pfnSendEcho(hIcmp, inet_addr("127.0.0.1"), nullptr, 0, nullptr, nullptr,
                                      0, 100),
              0u);
    m_library.m_pfnCloseHandle(hIcmp);
}

// Whether an ICMPv6 echo can go to ::1 here; the reason when not.
bool CanSendIcmp6Echo(std::string* pstrReason) {
    // An early failure leaves the reason to HasIpv6Loopback. The pointer must not be null, as it
    // is written unchecked further down.
    if (!HasIpv6Loopback(pstrReason))
        return false;
    // One kind is enough. The datagram socket depends on the system's ping group range, the raw
    // one on CAP_NET_RAW; the socket is only a probe and is closed at once.
    for (int nType : {SOCK_DGRAM, SOCK_RAW}) {
        const int nFd = ::socket(AF_INET6, nType | SOCK_CLOEXEC, IPPROTO_ICMPV6);
        if (nFd >= 0) {
            ::close(nFd);
            return true;
        }
    }
    *pstrReason = "no ICMPv6 socket may be opened here";
    return false;
}

TEST_F(IcmpEchoTest, Ipv6LoopbackAnswersOverBothKindsOfSocket) {
    ASSERT_TRUE(m_library.ResolveIcmp6EntryPoints());
    sockaddr_in6 loopback{};
    loopback.sin6_family = AF_INET6;
    loopback.sin6_addr = in6addr_loopback;
    for (const bool bPingSockets : {true, false}) {
        SCOPED_TRACE(bPingSockets ? "unprivileged ICMPv6 socket" : "raw socket");
        CPrivateNetwork network({false, bPingSockets});
        if (!network.IsReady())
            GTEST_SKIP() << network.Reason();
        std::string strReason;
        // Either pass may skip here, since the refusal can also come from a missing IPv6 loopback
        // and not only from the socket setting.
        if (!CanSendIcmp6Echo(&strReason))
            GTEST_SKIP() << strReason;
        void* hIcmp = m_library.m_pfnIcmp6CreateFile();
        ASSERT_NE(hIcmp, nullptr);
        const char payload[] = "wendrel echo over ICMPv6";
        std::vector<char> reply(sizeof(Icmp6EchoReply) + sizeof payload, '\0');
        ASSERT_EQ(m_library.m_pfnIcmp6SendEcho2(hIcmp, &loopback, payload, sizeof payload, nullptr,
                                                reply.data(), static_cast<uint32_t>(reply.size()),
                                                2000),
                  1u);
        Icmp6EchoReply record{};
        std::memcpy(&record, reply.data(), sizeof record);
        EXPECT_EQ(std::memcmp(record.aAddress, &in6addr_loopback, 16), 0);
        EXPECT_EQ(record.nStatus, static_cast<uint32_t>(ICMP_ECHO_SUCCESS));
        ASSERT_EQ(record.nDataSize, sizeof payload);
        EXPECT_EQ(std::memcmp(reply.data() + sizeof record, payload, sizeof payload), 0);
        EXPECT_EQ(record.nHopLimit, 64);
        EXPECT_GT(record.nRoundTripUs, 0u);
        EXPECT_EQ(record.nRoundTripMs, record.nRoundTripUs / 1000);
        // A hop limit is taken; the IPv4 call refuses an IPv6 endpoint and the other way round.
        const IcmpEchoOptions options{16, 0};
        EXPECT_EQ(m_library.m_pfnIcmp6SendEcho2(hIcmp, &loopback, nullptr, 0, &options,
                                                reply.data(), static_cast<uint32_t>(reply.size()),
                                                2000),
                  1u);
        // The buffer and the address are good, so the handle of the other family is the only
        // reason to refuse.
        EXPECT_EQ(m_library.m_pfnSendEcho(hIcmp, inet_addr("127.0.0.1"), nullptr, 0, nullptr,
                                          reply.data(), static_cast<uint32_t>(reply.size()), 100),
                  0u);
        EXPECT_EQ(m_library.m_pfnIcmp6SendEcho2(hIcmp, nullptr, nullptr, 0, nullptr, reply.data(),
                                                static_cast<uint32_t>(reply.size()), 100),
                  0u);
        EXPECT_EQ(m_library.m_pfnCloseHandle(hIcmp), 1);
        // IPv4 may have no usable socket although IPv6 has one; a null handle then leaves out the
        // reverse check.
        void* hIcmp4 = m_library.m_pfnCreateFile();
        if (hIcmp4 != nullptr) {
            EXPECT_EQ(m_library.m_pfnIcmp6SendEcho2(hIcmp4, &loopback, nullptr, 0, nullptr,
                                                    reply.data(),
                                                    static_cast<uint32_t>(reply.size()), 100),
                      0u);
            m_library.m_pfnCloseHandle(hIcmp4);
        }
    }
}

TEST(IcmpLibrary, FindsTheLibraryAndTellsMissingFromDamaged) {
    QTemporaryDir dir;
    QFile notElf(dir.filePath("libwendrel_icmp.so"));
    ASSERT_TRUE(notElf.open(QIODevice::WriteOnly));
    notElf.write("not a shared object\n");
    notElf.close();
    const QString strLibrary = QStringLiteral(WENDREL_ICMP_LIBRARY);
    // A path such as /a/b/x.so becomes the folder /a/b and the file name x.so, because the cases
    // with a folder list need the bare name.
    const QString strFolder = strLibrary.left(strLibrary.lastIndexOf('/'));
    const QString strFile = strLibrary.mid(strLibrary.lastIndexOf('/') + 1);

    struct Case {
        const char* pszWhat;
        CIcmpLibraryLocation location;
        bool bLoads;
        bool bEntryPoints;
    };
    // The row with the damaged file in front spells out libwendrel_icmp.so, so it holds only while
    // the built library has that name too.
    const Case cases[] = {
        {"absolute path", At(strLibrary), true, true},
        {"missing file", At(dir.filePath("nothing.so")), false, false},
        {"not a shared object", At(notElf.fileName()), false, false},
        {"only some entry points", At(QStringLiteral(WENDREL_ICMP_PARTIAL_LIBRARY)), true, false},
        {"folders in order, the missing one skipped",
         CIcmpLibraryLocation{strFile, {dir.filePath("none"), strFolder}}, true, true},
        {"a file that does not load hides none behind it",
         CIcmpLibraryLocation{QStringLiteral("libwendrel_icmp.so"), {dir.path(), strFolder}}, true,
         true},
        {"no folders", CIcmpLibraryLocation{strFile, {}}, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszWhat);
        // A new object for each case, so that a library loaded by one row cannot satisfy the next.
        CIcmpLibrary library;
        EXPECT_EQ(library.Load(c.location), c.bLoads);
        // Called even after a failed load, where it must return false.
        EXPECT_EQ(library.ResolveEntryPoints(), c.bEntryPoints);
    }
}

} // namespace
