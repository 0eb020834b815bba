// SPDX-License-Identifier: MIT
// The asynchronous resolver: answers from this machine's hosts file and from the test seam
// (no query ever goes to a name server), the host record in the caller's buffer, cancelling.

#include "net/WinSock.h"
#include "support/HostsFile.h"
#include "support/WaitFor.h"
#include "support/WsTestSeam.h"

#include <QCoreApplication>
#include <QFile>
#include <QList>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {

// Takes the resolver's messages and copies the host record the moment each one arrives.
class CAnswerWindow : public QObject {
public:
    // The pointer is borrowed and must name the buffer the lookups are given, since event() reads
    // the record from there and not from the message.
    explicit CAnswerWindow(const char* pBuf) : m_pBuf(pBuf) {}
    // One message taken apart. With a non-zero nError, strName and astrAddrs stay empty.
    struct Answer {
        WPARAM wParam;
        int nError;
        int nLength;
        std::string strName;
        std::vector<std::string> astrAddrs;
    };
    // Events that are not message events go on to QObject. A message is copied and counted as
    // handled, and its text is taken out at once because the next lookup in the same test writes
    // to the same buffer.
    bool event(QEvent* pEvent) override {
        const CMsgEvent* pMsg = AsMsgEvent(pEvent);
        if (pMsg == nullptr)
            return QObject::event(pEvent);
        Answer a{pMsg->m_wParam,
                 WSAGETASYNCERROR(pMsg->m_lParam),
                 WSAGETASYNCBUFLEN(pMsg->m_lParam),
                 {},
                 {}};
        // After a failure the buffer may still hold the fixture's fill pattern, and reading that
        // as a hostent would follow garbage pointers.
        if (a.nError == 0) {
            const auto* pEntry = reinterpret_cast<const hostent*>(m_pBuf);
            a.strName = pEntry->h_name;
            // The address list ends with a null pointer. Each entry is raw bytes behind a char*,
            // so memcpy is used rather than a cast that would assume alignment.
            for (char** pp = pEntry->h_addr_list; *pp != nullptr; ++pp) {
                in_addr addr{};
                std::memcpy(&addr, *pp, sizeof addr);
                a.astrAddrs.push_back(ws::inet_ntoa(addr));
            }
        }
        m_answers.push_back(a);
        return true;
    }
    std::vector<Answer> m_answers;

private:
    const char* m_pBuf;
};

class ResolverTest : public ::testing::Test {
protected:
    void SetUp() override {
        wstest::Reset();
        // The fill must come before any lookup, because Untouched() detects a write only as a
        // departure from this pattern.
        std::memset(m_buf, 0x5A, sizeof m_buf);
        m_pWindow = std::make_unique<CAnswerWindow>(m_buf);
    }
    void TearDown() override { wstest::Reset(); }

    // nBufLen is only the size claimed to the resolver. m_buf is always MAXGETHOSTSTRUCT bytes, so
    // a test can claim a smaller one without shrinking it.
    HANDLE ByName(const char* pszName, int nBufLen = MAXGETHOSTSTRUCT) {
        return WSAAsyncGetHostByName(m_pWindow.get(), WM_DNS_RESULT, pszName, m_buf, nBufLen);
    }
    // The address goes in as the 4 bytes inet_addr yields, already in network order. nAddr is a
    // local, so the pointer to it is valid only during the call.
    HANDLE ByAddr(const char* pszDotted) {
        const in_addr_t nAddr = ws::inet_addr(pszDotted);
        return WSAAsyncGetHostByAddr(m_pWindow.get(), WM_DNS_RESULT,
                                     reinterpret_cast<const char*>(&nAddr), 4, AF_INET, m_buf,
                                     MAXGETHOSTSTRUCT);
    }
    // n is a running total since SetUp, as the list is never cleared: a test that has seen one
    // answer waits for 2 next, not for 1 again.
    bool WaitAnswers(std::size_t n) {
        return WaitFor([&] { return m_pWindow->m_answers.size() >= n; });
    }
    // 0x5A is 90, which fits a signed char, so the comparison holds whether char is signed or not.
    // A fill above 0x7F would never compare equal where char is signed.
    bool Untouched() const {
        for (char c : m_buf)
            if (c != 0x5A)
                return false;
        return true;
    }

    // Aligned as a hostent because the tests read the record in place through a cast pointer.
    alignas(hostent) char m_buf[MAXGETHOSTSTRUCT];
    // Declared after m_buf, so it is destroyed first and never outlives the buffer it reads.
    std::unique_ptr<CAnswerWindow> m_pWindow;
};

TEST_F(ResolverTest, ForwardLookupOfANameFromTheHostsFile) {
    const HANDLE h = ByName("localhost");
    ASSERT_NE(h, nullptr);
    ASSERT_TRUE(WaitAnswers(1));
    const CAnswerWindow::Answer& a = m_pWindow->m_answers[0];
    // The message's wParam is the handle the request returned, which is how an answer is matched
    // to its request.
    EXPECT_EQ(a.wParam, reinterpret_cast<WPARAM>(h));
    ASSERT_EQ(a.nError, 0);
    EXPECT_EQ(a.strName, "localhost");
    ASSERT_FALSE(a.astrAddrs.empty());
    EXPECT_EQ(a.astrAddrs[0], "127.0.0.1");
    // The record lies inside the buffer, and the length says how much of it.
    const auto* pEntry = reinterpret_cast<const hostent*>(m_buf);
    EXPECT_GE(pEntry->h_name, m_buf);
    // h_name plus its length is the position of the closing NUL, so the strict comparison puts the
    // terminator inside the reported length too.
    EXPECT_LT(pEntry->h_name + std::strlen(pEntry->h_name), m_buf + a.nLength);
    EXPECT_LE(a.nLength, MAXGETHOSTSTRUCT);
    EXPECT_EQ(pEntry->h_addrtype, AF_INET);
    // A name without aliases still has an alias array, holding just the closing null pointer.
    EXPECT_EQ(pEntry->h_aliases[0], nullptr);
}

TEST_F(ResolverTest, ReverseLookupOfAnAddressFromTheHostsFile) {
    const QList<QByteArray> names = HostsFileNames("127.0.0.1");
    if (names.isEmpty())
        GTEST_SKIP() << "/etc/hosts names no host for 127.0.0.1; a lookup would ask a name server";
    ASSERT_NE(ByAddr("127.0.0.1"), nullptr);
    ASSERT_TRUE(WaitAnswers(1));
    const CAnswerWindow::Answer& a = m_pWindow->m_answers[0];
    ASSERT_EQ(a.nError, 0);
    // The hosts file may list several names for the address, and any of them is accepted.
    EXPECT_TRUE(names.contains(QByteArray::fromStdString(a.strName))) << a.strName;
    ASSERT_EQ(a.astrAddrs.size(), 1u);
    EXPECT_EQ(a.astrAddrs[0], "127.0.0.1");
}

TEST_F(ResolverTest, FailuresArriveAsErrorCodes) {
    wstest::MapHost("nowhere.test", nullptr);
    wstest::MapAddress("192.0.2.77", nullptr);
    wstest::MapHost("somewhere.test", "10.1.2.3");
    ASSERT_NE(ByName("nowhere.test"), nullptr);
    ASSERT_TRUE(WaitAnswers(1));
    EXPECT_EQ(m_pWindow->m_answers[0].nError, WSAHOST_NOT_FOUND);
    ASSERT_NE(ByAddr("192.0.2.77"), nullptr);
    ASSERT_TRUE(WaitAnswers(2));
    EXPECT_EQ(m_pWindow->m_answers[1].nError, WSAHOST_NOT_FOUND);
    // A record that does not fit says how much room it needs and leaves the buffer alone.
    ASSERT_NE(ByName("somewhere.test", 24), nullptr);
    ASSERT_TRUE(WaitAnswers(3));
    EXPECT_EQ(m_pWindow->m_answers[2].nError, WSAENOBUFS);
    // With WSAENOBUFS the length is the size required, not the size written. On a 64-bit machine
    // the hostent structure alone takes 32 bytes, so 24 cannot be enough.
    EXPECT_GT(m_pWindow->m_answers[2].nLength, 24);
    // The buffer is shared by all three requests, so this also shows that the two failed lookups
    // wrote nothing.
    EXPECT_TRUE(Untouched());
}

TEST_F(ResolverTest, RequestsRefusedAtOnce) {
    const in_addr_t nAddr = ws::inet_addr("127.0.0.1");
    const char* pAddr = reinterpret_cast<const char*>(&nAddr);
    QObject* pWnd = m_pWindow.get();
    struct Case {
        const char* pszWhat;
        // Held as a callable so that each request is made inside the loop, right before its own
        // error is read; calls made while filling the table would overwrite one another's last
        // error.
        std::function<HANDLE()> start;
        int nError;
    };
    const Case cases[] = {
        {"no name", [&] { return ByName(nullptr); }, WSAEFAULT},
        {"no buffer",
         [&] { return WSAAsyncGetHostByName(pWnd, WM_DNS_RESULT, "localhost", nullptr, 0); },
         WSAEFAULT},
        {"address of 3 bytes",
         [&] {
             return WSAAsyncGetHostByAddr(pWnd, WM_DNS_RESULT, pAddr, 3, AF_INET, m_buf,
                                          MAXGETHOSTSTRUCT);
         },
         WSAEINVAL},
        {"not IPv4",
         [&] {
             return WSAAsyncGetHostByAddr(pWnd, WM_DNS_RESULT, pAddr, 4, AF_INET6, m_buf,
                                          MAXGETHOSTSTRUCT);
         },
         WSAEAFNOSUPPORT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszWhat);
        EXPECT_EQ(c.start(), nullptr);
        EXPECT_EQ(WSAGetLastError(), c.nError);
    }

    // Without a start-up of the layer nothing is looked up.
    ASSERT_EQ(WSACleanup(), 0);
    const HANDLE h = ByName("localhost");
    // Read before WSAStartup, which may change the last error. The checks wait until the layer is
    // up again, so a failure here does not leave it down for later tests.
    const int nError = WSAGetLastError();
    WSADATA data{};
    ASSERT_EQ(WSAStartup(0x0101, &data), 0);
    EXPECT_EQ(h, nullptr);
    EXPECT_EQ(nError, WSANOTINITIALISED);
    // Gives any message posted by the five refused requests its chance to arrive, so the empty
    // list means something.
    QCoreApplication::processEvents();
    EXPECT_TRUE(m_pWindow->m_answers.empty());
}

TEST_F(ResolverTest, TheBufferIsWrittenOnlyWhenTheAnswerIsDelivered) {
    wstest::MapHost("late.test", "10.9.8.7");
    ASSERT_NE(ByName("late.test"), nullptr);
    // The worker has its answer, but this thread has not yet run its events.
    ASSERT_TRUE(wstest::WaitForLookupsFinished(1, 5000));
    // This holds only while nothing since ByName has run this thread's event loop; WaitAnswers
    // below is what lets the answer in.
    EXPECT_TRUE(Untouched());
    ASSERT_TRUE(WaitAnswers(1));
    EXPECT_EQ(m_pWindow->m_answers[0].strName, "late.test");
    ASSERT_EQ(m_pWindow->m_answers[0].astrAddrs.size(), 1u);
    EXPECT_EQ(m_pWindow->m_answers[0].astrAddrs[0], "10.9.8.7");
}

TEST_F(ResolverTest, ACancelledLookupNeverWritesNorAnswers) {
    wstest::MapHost("first.test", "10.0.0.1");
    // Held before the request is made, so the lookup cannot finish ahead of the cancel.
    wstest::HoldLookups(true);
    const HANDLE hFirst = ByName("first.test");
    ASSERT_NE(hFirst, nullptr);
    EXPECT_EQ(WSACancelAsyncRequest(hFirst), 0);
    // A task cancelled once is no longer pending.
    EXPECT_EQ(WSACancelAsyncRequest(hFirst), SOCKET_ERROR);
    EXPECT_EQ(WSAGetLastError(), WSAEALREADY);
    EXPECT_EQ(WSACancelAsyncRequest(nullptr), SOCKET_ERROR);
    EXPECT_EQ(WSAGetLastError(), WSAEINVAL);

    wstest::HoldLookups(false);
    // Waiting for the worker first makes the checks below show a dropped answer rather than one
    // that has not come yet.
    ASSERT_TRUE(wstest::WaitForLookupsFinished(1, 5000));
    QCoreApplication::processEvents();
    EXPECT_TRUE(m_pWindow->m_answers.empty());
    EXPECT_TRUE(Untouched());

    // A lookup answered already cannot be cancelled any more.
    const HANDLE hSecond = ByName("first.test");
    ASSERT_TRUE(WaitAnswers(1));
    // The first message in the list carries the second handle, so the cancelled request still has
    // not answered.
    EXPECT_EQ(m_pWindow->m_answers[0].wParam, reinterpret_cast<WPARAM>(hSecond));
    EXPECT_EQ(WSACancelAsyncRequest(hSecond), SOCKET_ERROR);
    EXPECT_EQ(WSAGetLastError(), WSAEALREADY);
}

TEST_F(ResolverTest, AWindowThatIsGoneGetsNothingWritten) {
    wstest::MapHost("gone.test", "10.0.0.2");
    wstest::HoldLookups(true);
    ASSERT_NE(ByName("gone.test"), nullptr);
    // Destroys the window with its lookup pending. The buffer belongs to the fixture and stays
    // readable, but WaitAnswers must not be called from here on, as it dereferences the window.
    m_pWindow.reset();
    wstest::HoldLookups(false);
    ASSERT_TRUE(wstest::WaitForLookupsFinished(1, 5000));
    QCoreApplication::processEvents();
    EXPECT_TRUE(Untouched());
}

} // namespace

namespace {

// The tests' main keeps every lookup on this machine: a name /etc/hosts does not hold is unknown
// at once, whatever the machine's name server would say of it.
TEST(TestResolution, NamesOutsideTheHostsFileAreNeverAskedOfANameServer) {
    // A plain TEST has no fixture to reset the seam, so it is done here.
    wstest::Reset();
    EXPECT_EQ(ws::gethostbyname("no-such-host.example"), nullptr);
    EXPECT_EQ(WSAGetLastError(), WSAHOST_NOT_FOUND);
    EXPECT_NE(ws::gethostbyname("127.0.0.1"), nullptr) << "a literal is still an address";
    if (HostsFileHasName("localhost")) {
        EXPECT_NE(ws::gethostbyname("localhost"), nullptr) << "a name of the hosts file resolves";
    }
}

} // namespace
