// SPDX-License-Identifier: MIT
// Ping from the window: the echo library found as the settings say, a live and a silent host
// on this machine, an unknown name, a missing and a damaged library; the window working on
// while the echoes wait, Cancel Action, and the count of the settings.

#include "store/AppProfile.h"
#include "store/Profile.h"
#include "support/FrameFixture.h"
#include "support/PrivateNetwork.h"
#include "support/SilentListener.h"
#include "support/TimeStamp.h"
#include "support/WaitFor.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>

namespace {

// A reply line's pattern, for a host that answers from this address.
QString ReplyPattern(const char* pszAddress) {
    return QStringLiteral("Reply from %1: time=\\d+\\.\\d{3} ms TTL=64")
        .arg(QRegularExpression::escape(QString::fromLatin1(pszAddress)));
}

class PingTest : public FrameTest {
protected:
    // Writes a setting of the ping into the settings file, as a user would.
    void WritePingSetting(const char* pszKey, const QString& strValue) {
        CProfile profile(CProfile::DefaultPath());
        ASSERT_TRUE(profile.Load());
        profile.WriteProfileString(QStringLiteral("Ping"), QString::fromLatin1(pszKey), strValue);
        ASSERT_TRUE(profile.Save());
        AfxResetProfile();
    }
    void UseLibrary(const QString& strFile, const QString& strFolders) {
        WritePingSetting("IcmpLibrary", strFile);
        WritePingSetting("IcmpLibraryPath", strFolders);
    }
    void UseBuiltLibrary() {
        const QString strPath = QStringLiteral(WENDREL_ICMP_LIBRARY);
        const qsizetype nSlash = strPath.lastIndexOf('/');
        UseLibrary(strPath.mid(nSlash + 1), m_dir.filePath("none") + ':' + strPath.left(nSlash));
    }
    // Starts a ping of the host; it runs on after the command has returned.
    void Ping(const QString& strHost) {
        for (int nBox : INPUT_BOX_IDS)
            m_pFrame->InputBar()->Combo(nBox)->lineEdit()->setCursorPosition(0);
        Type(IDC_FINGER_SERVER, strHost);
        m_pFrame->OnCommand(ID_PING);
    }
    bool IsPinging() const { return m_pFrame->Engine().IsBusy(QueryTypeOf(EQueryKind::Ping)); }
    bool WaitForPingEnd() {
        return WaitFor([this] { return !IsPinging(); }, 15000);
    }
    // The transcript is the header, with the time stamp, then what the pattern says, to its end.
    void ExpectTranscript(const QString& strHost, const QString& strPattern) {
        const QString strWhole =
            QStringLiteral("^\r\n\r\n<\\*>  Attempting ICMP PING to %1, %2\r\n\r\n%3$")
                .arg(QRegularExpression::escape(strHost), QString::fromLatin1(TIME_STAMP),
                     strPattern);
        EXPECT_TRUE(QRegularExpression(strWhole).match(QString::fromLatin1(Output())).hasMatch())
            << Output().toStdString();
    }
    void ExpectResult(const QString& strHost, const QString& strLine) {
        ExpectTranscript(strHost, QRegularExpression::escape(strLine));
    }
    QTemporaryDir m_dir;
};

TEST_F(PingTest, MissingOrDamagedLibraryAndUnknownHosts) {
    wstest::MapHost("nowhere.test", nullptr);
    struct Case {
        const char* pszWhat;
        QString strFile;
        QString strHost;
        const char* pszMessage; // a message box without an icon first
        QString strLine;
    };
    const QString strMissing = QStringLiteral("libwendrel_icmp.so");
    const Case cases[] = {
        {"no library in the folders", strMissing, "127.0.0.1",
         "Unable to locate ICMP.DLL - make sure it is in your path", "LOCAL FAILURE."},
        {"the next ping tries again", strMissing, "127.0.0.1",
         "Unable to locate ICMP.DLL - make sure it is in your path", "LOCAL FAILURE."},
        {"a library without the entry points", QStringLiteral(WENDREL_ICMP_PARTIAL_LIBRARY),
         "127.0.0.1", "Internal error using ICMP.DLL - check file integrity", "LOCAL FAILURE."},
        // The name is resolved before the library is loaded: no message about the library.
        {"an unknown name", strMissing, "nowhere.test", nullptr,
         "nowhere.test - Unable to resolve host."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszWhat);
        UseLibrary(c.strFile, m_dir.path());
        m_recorder.m_boxes.clear();
        m_pFrame->OnClearWindow();
        Ping(c.strHost);
        ASSERT_TRUE(WaitForPingEnd());
        if (c.pszMessage != nullptr) {
            ASSERT_EQ(m_recorder.m_boxes.size(), 1u);
            EXPECT_EQ(m_recorder.m_boxes[0].strText, QString::fromLatin1(c.pszMessage));
            EXPECT_EQ(m_recorder.m_boxes[0].nType, MB_OK);
        } else {
            EXPECT_TRUE(m_recorder.m_boxes.empty());
        }
        ExpectResult(c.strHost, c.strLine);
        EXPECT_TRUE(Enabled(ID_PING));
    }
}

TEST_F(PingTest, LoopbackAnswersWithItsTimeAndTtl) {
    std::string strReason;
    if (!CanSendIcmpEcho(&strReason))
        GTEST_SKIP() << strReason;
    UseBuiltLibrary();
    Ping(QStringLiteral("127.0.0.1"));
    ASSERT_TRUE(WaitForPingEnd());
    ExpectTranscript(QStringLiteral("127.0.0.1"),
                     QStringLiteral("127\\.0\\.0\\.1 is ALIVE\\.\r\n") + ReplyPattern("127.0.0.1"));
    // An address is pinged without asking the resolver.
    EXPECT_EQ(wstest::HostLookups(), 0);
    EXPECT_TRUE(m_recorder.m_boxes.empty());
    // A name is resolved first; the result names the host as typed, the reply its address.
    wstest::MapHost("loop.test", "127.0.0.1");
    m_pFrame->OnClearWindow();
    Ping(QStringLiteral("loop.test"));
    ASSERT_TRUE(WaitForPingEnd());
    ExpectTranscript(QStringLiteral("loop.test"),
                     QStringLiteral("loop\\.test is ALIVE\\.\r\n") + ReplyPattern("127.0.0.1"));
}

TEST_F(PingTest, Ipv6AddressesAndNamesWithOnlyIpv6AddressesGetAnIcmpv6Echo) {
    std::string strReason;
    if (!HasIpv6Loopback(&strReason))
        GTEST_SKIP() << strReason;
    UseBuiltLibrary();
    // Unprivileged ICMPv6 sockets follow the same setting as ICMP ones.
    if (!CanSendIcmpEcho(&strReason))
        GTEST_SKIP() << strReason;
    wstest::MapHostAddresses("six.test", {"::1"});
    for (const char* pszHost : {"::1", "[::1]", "six.test"}) {
        SCOPED_TRACE(pszHost);
        m_pFrame->OnClearWindow();
        Ping(QString::fromLatin1(pszHost));
        ASSERT_TRUE(WaitForPingEnd());
        ExpectTranscript(QString::fromLatin1(pszHost),
                         QRegularExpression::escape(QString::fromLatin1(pszHost)) +
                             QStringLiteral(" is ALIVE\\.\r\n") + ReplyPattern("::1"));
    }
    EXPECT_TRUE(m_recorder.m_boxes.empty());
}

TEST_F(PingTest, TheWindowWorksOnWhileAnEchoWaitsAndCancelActionEndsThePing) {
    std::string strReason;
    if (!CanSendIcmpEcho(&strReason))
        GTEST_SKIP() << strReason;
    UseBuiltLibrary();
    CPrivateNetwork network({true, true});
    if (!network.IsReady())
        GTEST_SKIP() << network.Reason();

    Ping(QStringLiteral("127.0.0.1"));
    // The command has returned with the echo still waiting for its reply, and the event loop
    // runs meanwhile.
    ASSERT_TRUE(IsPinging());
    ExpectResult(QStringLiteral("127.0.0.1"), QString());
    bool bTimerFired = false;
    QTimer::singleShot(50, [&bTimerFired] { bTimerFired = true; });
    EXPECT_TRUE(WaitFor([&bTimerFired] { return bTimerFired; }));
    EXPECT_TRUE(IsPinging());
    EXPECT_FALSE(Enabled(ID_PING));

    m_pFrame->OnCommand(ID_CANCEL_ACTION);
    EXPECT_FALSE(IsPinging());
    EXPECT_TRUE(Enabled(ID_PING));
    ExpectResult(QStringLiteral("127.0.0.1"),
                 QStringLiteral("<*>  Ping request cancelled.\r\n\r\n"));

    // The next ping starts at once, while the cancelled echo is still waiting, and only its own
    // result follows; a host that stays silent is not responding once its echo has waited.
    m_pFrame->OnClearWindow();
    Ping(QStringLiteral("127.0.0.1"));
    ASSERT_TRUE(IsPinging());
    ASSERT_TRUE(WaitForPingEnd());
    ExpectResult(QStringLiteral("127.0.0.1"),
                 QStringLiteral("127.0.0.1 is not responding to ICMP ping."));
    EXPECT_TRUE(m_recorder.m_boxes.empty());
}

TEST_F(PingTest, TheSettingsCountSendsThatManyEchoesAndASummary) {
    std::string strReason;
    if (!CanSendIcmpEcho(&strReason))
        GTEST_SKIP() << strReason;
    UseBuiltLibrary();
    WritePingSetting("Count", QStringLiteral("2"));
    Ping(QStringLiteral("127.0.0.1"));
    ASSERT_TRUE(WaitForPingEnd());
    const QString strReply = ReplyPattern("127.0.0.1");
    ExpectTranscript(QStringLiteral("127.0.0.1"),
                     QStringLiteral("127\\.0\\.0\\.1 is ALIVE\\.\r\n%1\r\n%1\r\n\r\n"
                                    "2 packets transmitted, 2 received, 0% packet loss, "
                                    "time \\d+ ms\r\n"
                                    "rtt min/avg/max/mdev = (\\d+\\.\\d{3}/){3}\\d+\\.\\d{3} ms")
                         .arg(strReply));

    // A silent host: a line for each echo that went unanswered, and Cancel Action sums up
    // what was sent before it.
    WritePingSetting("Count", QStringLiteral("3"));
    CPrivateNetwork network({true, true});
    if (!network.IsReady())
        GTEST_SKIP() << network.Reason();
    m_pFrame->OnClearWindow();
    Ping(QStringLiteral("127.0.0.1"));
    ASSERT_TRUE(WaitFor([this] { return Output().endsWith("Request timed out."); }, 10000));
    m_pFrame->OnCommand(ID_CANCEL_ACTION);
    ExpectTranscript(QStringLiteral("127.0.0.1"),
                     QStringLiteral("Request timed out\\.\r\n\r\n"
                                    "1 packets transmitted, 0 received, 100% packet loss, "
                                    "time \\d+ ms\r\n"
                                    "<\\*>  Ping request cancelled\\.\r\n\r\n"));
}

TEST_F(PingTest, CancelActionStopsAPingBeforeADnsLookup) {
    // Both wait for the resolver, which holds its answers.
    wstest::MapHost("held.test", "10.0.0.8");
    wstest::HoldLookups(true);
    Type(IDC_QUERY, QStringLiteral("held.test"));
    m_pFrame->OnQuery(QueryTypeOf(EQueryKind::DnsLookup));
    Ping(QStringLiteral("held.test"));
    ASSERT_TRUE(IsPinging());
    m_pFrame->OnCommand(ID_CANCEL_ACTION);
    EXPECT_FALSE(IsPinging());
    EXPECT_TRUE(m_pFrame->Engine().IsBusy(QueryTypeOf(EQueryKind::DnsLookup)));
    EXPECT_TRUE(QRegularExpression(QStringLiteral("ICMP PING to held\\.test, %1\r\n\r\n"
                                                  "<\\*>  Ping request cancelled\\.\r\n\r\n$")
                                       .arg(QString::fromLatin1(TIME_STAMP)))
                    .match(QString::fromLatin1(Output()))
                    .hasMatch())
        << Output().toStdString();
    m_pFrame->OnCommand(ID_CANCEL_ACTION);
    EXPECT_FALSE(m_pFrame->Engine().IsBusy(QueryTypeOf(EQueryKind::DnsLookup)));
    EXPECT_TRUE(Output().endsWith("<*>  DNS Lookup request cancelled.\r\n\r\n"));
    // The answers that come after all are no one's.
    wstest::HoldLookups(false);
    EXPECT_TRUE(wstest::WaitForLookupsFinished(2, 5000));
    QCoreApplication::processEvents();
    EXPECT_TRUE(Output().endsWith("<*>  DNS Lookup request cancelled.\r\n\r\n"));
}

TEST_F(PingTest, APingRunsAtOnceWhileALookupIsPending) {
    std::string strReason;
    if (!CanSendIcmpEcho(&strReason))
        GTEST_SKIP() << strReason;
    UseBuiltLibrary();
    wstest::MapHost("held.test", "10.0.0.8");
    wstest::HoldLookups(true);
    Type(IDC_QUERY, QStringLiteral("held.test"));
    m_pFrame->OnQuery(QueryTypeOf(EQueryKind::DnsLookup));
    ASSERT_TRUE(m_pFrame->Engine().IsBusy(QueryTypeOf(EQueryKind::DnsLookup)));
    EXPECT_TRUE(Enabled(ID_PING));
    Ping(QStringLiteral("127.0.0.1"));
    ASSERT_TRUE(WaitForPingEnd());
    EXPECT_TRUE(m_pFrame->Engine().IsBusy(QueryTypeOf(EQueryKind::DnsLookup)));
    wstest::HoldLookups(false);
    ASSERT_TRUE(
        WaitFor([this] { return !m_pFrame->Engine().IsBusy(QueryTypeOf(EQueryKind::DnsLookup)); }));
    EXPECT_TRUE(QRegularExpression(QStringLiteral("127\\.0\\.0\\.1 is ALIVE\\.\r\n%1"
                                                  "Host held\\.test has IP address 10\\.0\\.0\\.8$")
                                       .arg(ReplyPattern("127.0.0.1")))
                    .match(QString::fromLatin1(Output()))
                    .hasMatch())
        << Output().toStdString();
    EXPECT_TRUE(m_recorder.m_boxes.empty());
}

} // namespace
