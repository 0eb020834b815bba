// SPDX-License-Identifier: MIT
// Ping from the window: the echo library found as the settings say, a live and a silent host
// on this machine, an unknown name, a missing and a damaged library.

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

namespace {

class PingTest : public FrameTest {
protected:
    // Writes where the echo library is into the settings file, as a user would.
    void UseLibrary(const QString& strFile, const QString& strFolders) {
        CProfile profile(CProfile::DefaultPath());
        ASSERT_TRUE(profile.Load());
        profile.WriteProfileString(QStringLiteral("Ping"), QStringLiteral("IcmpLibrary"), strFile);
        profile.WriteProfileString(QStringLiteral("Ping"), QStringLiteral("IcmpLibraryPath"),
                                   strFolders);
        ASSERT_TRUE(profile.Save());
        AfxResetProfile();
    }
    void UseBuiltLibrary() {
        const QString strPath = QStringLiteral(WENDREL_ICMP_LIBRARY);
        const qsizetype nSlash = strPath.lastIndexOf('/');
        UseLibrary(strPath.mid(nSlash + 1), m_dir.filePath("none") + ':' + strPath.left(nSlash));
    }
    void Ping(const QString& strHost) {
        for (int nBox : INPUT_BOX_IDS)
            m_pFrame->InputBar()->Combo(nBox)->lineEdit()->setCursorPosition(0);
        Type(IDC_FINGER_SERVER, strHost);
        m_pFrame->OnCommand(ID_PING);
    }
    // The transcript is the header, with the time stamp, and the result line without a line end.
    void ExpectResult(const QString& strHost, const QString& strLine) {
        const QString strPattern =
            QStringLiteral("^\r\n\r\n<\\*>  Attempting ICMP PING to %1, %2\r\n\r\n%3$")
                .arg(QRegularExpression::escape(strHost), QString::fromLatin1(TIME_STAMP),
                     QRegularExpression::escape(strLine));
        EXPECT_TRUE(QRegularExpression(strPattern).match(QString::fromLatin1(Output())).hasMatch())
            << Output().toStdString();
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
        if (c.pszMessage != nullptr) {
            ASSERT_EQ(m_recorder.m_boxes.size(), 1u);
            EXPECT_EQ(m_recorder.m_boxes[0].strText, QString::fromLatin1(c.pszMessage));
            EXPECT_EQ(m_recorder.m_boxes[0].nType, MB_OK);
        } else {
            EXPECT_TRUE(m_recorder.m_boxes.empty());
        }
        ExpectResult(c.strHost, c.strLine);
        EXPECT_FALSE(m_pFrame->Engine().IsBusy(QueryTypeOf(EQueryKind::Ping)));
        EXPECT_TRUE(Enabled(ID_PING));
    }
}

TEST_F(PingTest, LoopbackIsAliveWithoutAskingTheResolver) {
    std::string strReason;
    if (!CanSendIcmpEcho(&strReason))
        GTEST_SKIP() << strReason;
    UseBuiltLibrary();
    Ping(QStringLiteral("127.0.0.1"));
    ExpectResult(QStringLiteral("127.0.0.1"), QStringLiteral("127.0.0.1 is ALIVE."));
    EXPECT_EQ(wstest::HostLookups(), 0);
    EXPECT_TRUE(m_recorder.m_boxes.empty());
    // A name is resolved first, and the result names the host as typed.
    wstest::MapHost("loop.test", "127.0.0.1");
    m_pFrame->OnClearWindow();
    Ping(QStringLiteral("loop.test"));
    ExpectResult(QStringLiteral("loop.test"), QStringLiteral("loop.test is ALIVE."));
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
        ExpectResult(QString::fromLatin1(pszHost),
                     QString::fromLatin1(pszHost) + QStringLiteral(" is ALIVE."));
    }
    EXPECT_TRUE(m_recorder.m_boxes.empty());
}

TEST_F(PingTest, AHostThatDoesNotAnswerIsNotResponding) {
    std::string strReason;
    if (!CanSendIcmpEcho(&strReason))
        GTEST_SKIP() << strReason;
    UseBuiltLibrary();
    CPrivateNetwork network({true, true});
    if (!network.IsReady())
        GTEST_SKIP() << network.Reason();
    // The ping waits out its time-out inside the command.
    Ping(QStringLiteral("127.0.0.1"));
    ExpectResult(QStringLiteral("127.0.0.1"),
                 QStringLiteral("127.0.0.1 is not responding to ICMP ping."));
    EXPECT_TRUE(m_recorder.m_boxes.empty());
}

TEST_F(PingTest, APingRunsAtOnceWhileALookupIsPending) {
    wstest::MapHost("held.test", "10.0.0.8");
    wstest::MapHost("nowhere.test", nullptr);
    wstest::HoldLookups(true);
    Type(IDC_QUERY, QStringLiteral("held.test"));
    m_pFrame->OnQuery(QueryTypeOf(EQueryKind::DnsLookup));
    ASSERT_TRUE(m_pFrame->Engine().IsBusy(QueryTypeOf(EQueryKind::DnsLookup)));
    EXPECT_TRUE(Enabled(ID_PING));
    Ping(QStringLiteral("nowhere.test"));
    EXPECT_TRUE(Output().endsWith("nowhere.test - Unable to resolve host."));
    wstest::HoldLookups(false);
    ASSERT_TRUE(
        WaitFor([this] { return !m_pFrame->Engine().IsBusy(QueryTypeOf(EQueryKind::DnsLookup)); }));
    EXPECT_TRUE(Output().endsWith(
        "nowhere.test - Unable to resolve host.Host held.test has IP address 10.0.0.8"))
        << Output().toStdString();
    EXPECT_TRUE(m_recorder.m_boxes.empty());
}

} // namespace
