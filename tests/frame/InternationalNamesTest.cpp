// SPDX-License-Identifier: MIT
// International names in the queries: hosts and servers are resolved in their ASCII form,
// headers keep the text as typed, DNS results show the Unicode form beside an ASCII-form name,
// a Whois domain query goes in its ASCII form, and a name libidn2 refuses is never asked.

#include "query/WhoisReferral.h"
#include "support/FrameFixture.h"
#include "support/LoopbackServer.h"
#include "support/WaitFor.h"

#include <QLineEdit>

namespace {

class InternationalNamesTest : public FrameTest {
protected:
    bool WaitIdle() {
        return WaitFor([this] { return !m_pFrame->Engine().IsAnyQueryBusy(); });
    }
    QString Text() const { return QString::fromUtf8(Output()); }
};

TEST_F(InternationalNamesTest, DnsLookupAsksTheAsciiFormAndShowsBoth) {
    wstest::MapHost("xn--mnchen-3ya.test", "10.0.0.9");
    Type(IDC_QUERY, QStringLiteral("münchen.test"));
    m_pFrame->InputBar()->Combo(IDC_QUERY)->lineEdit()->end(false);
    m_pFrame->OnQuery(QueryTypeOf(EQueryKind::DnsLookup));
    ASSERT_TRUE(WaitIdle());
    EXPECT_TRUE(
        Text().startsWith(QStringLiteral("\r\n\r\n<*>  Attempting DNS LOOKUP on münchen.test, ")))
        << Text().toStdString();
    EXPECT_TRUE(Text().endsWith(
        QStringLiteral("\r\n\r\nHost xn--mnchen-3ya.test (münchen.test) has IP address 10.0.0.9")))
        << Text().toStdString();
}

// A name server answering a reverse lookup chooses the name: one that would reorder the line or
// pass for another name is shown in its ASCII form alone.
TEST_F(InternationalNamesTest, DnsLookupShowsADeceptiveNameInItsAsciiFormAlone) {
    const struct {
        const char* pszAddress;
        const char* pszName;
    } cases[] = {
        {"127.0.0.65", "xn--mgb044k.test"},     // an Arabic letter, then U+202E
        {"127.0.0.66", "xn--google-df0c.test"}, // a zero-width space inside "google"
        {"127.0.0.67", "xn--pple-43d.test"},    // a Cyrillic "а" before "pple"
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszName);
        wstest::MapAddress(c.pszAddress, c.pszName);
        m_pFrame->OnClearWindow();
        Type(IDC_QUERY, QString::fromLatin1(c.pszAddress));
        m_pFrame->OnQuery(QueryTypeOf(EQueryKind::DnsLookup));
        ASSERT_TRUE(WaitIdle());
        EXPECT_TRUE(Output().endsWith(QByteArray("\r\n\r\nHost ") + c.pszName + " has IP address " +
                                      c.pszAddress))
            << Output().toStdString();
    }
}

TEST_F(InternationalNamesTest, RefusedNamesFailWithoutAskingTheResolver) {
    CLoopbackServer server({"never\r\n"});
    wstest::MapPort(WHOIS_PORT, server.Port());
    wstest::MapService("finger", server.Port());
    const int nLookups = wstest::HostLookups();

    Type(IDC_QUERY, QStringLiteral("☃.net"));
    m_pFrame->InputBar()->Combo(IDC_QUERY)->lineEdit()->end(false);
    m_pFrame->OnQuery(QueryTypeOf(EQueryKind::DnsLookup));
    ASSERT_TRUE(WaitIdle());
    EXPECT_TRUE(Output().endsWith("\r\n\r\nDNS lookup failure.")) << Output().toStdString();

    Type(IDC_QUERY, QStringLiteral("someone"));
    Type(IDC_WHOIS_SERVER, QStringLiteral("-whois.münchen.test"));
    m_pFrame->OnQuery(QueryTypeOf(EQueryKind::Whois));
    ASSERT_TRUE(WaitIdle());
    Type(IDC_FINGER_SERVER, QStringLiteral("☃.test"));
    m_pFrame->OnQuery(QueryTypeOf(EQueryKind::Finger));
    ASSERT_TRUE(WaitIdle());
    ASSERT_EQ(m_recorder.m_boxes.size(), 2u);
    for (const RecordedBox& box : m_recorder.m_boxes)
        EXPECT_EQ(box.strText,
                  QStringLiteral("Stream connect attempt failed - Check Host Name or IP Address"));
    EXPECT_EQ(wstest::HostLookups(), nLookups);
    EXPECT_EQ(server.Connections(), 0);
}

TEST_F(InternationalNamesTest, WhoisSendsADomainInItsAsciiFormAndFingerSendsAsTyped) {
    CLoopbackServer server({"ok\r\n"});
    wstest::MapPort(WHOIS_PORT, server.Port());
    wstest::MapService("finger", server.Port());
    wstest::MapHost("whois.xn--mnchen-3ya.test", "127.0.0.1");

    Type(IDC_QUERY, QStringLiteral("münchen.de"));
    Type(IDC_WHOIS_SERVER, QStringLiteral("whois.münchen.test"));
    m_pFrame->OnQuery(QueryTypeOf(EQueryKind::Whois));
    ASSERT_TRUE(WaitIdle());
    ASSERT_TRUE(WaitFor([&] { return server.ClientClosed(0); }));
    EXPECT_EQ(server.Received(0), QByteArray("xn--mnchen-3ya.de\r\n"));
    EXPECT_TRUE(Text().contains(
        QStringLiteral("<*>  Attempting WHOIS (Query=münchen.de) on server whois.münchen.test, ")))
        << Text().toStdString();

    Type(IDC_QUERY, QStringLiteral("jürgen"));
    Type(IDC_FINGER_SERVER, QStringLiteral("whois.münchen.test"));
    m_pFrame->OnQuery(QueryTypeOf(EQueryKind::Finger));
    ASSERT_TRUE(WaitIdle());
    ASSERT_TRUE(WaitFor([&] { return server.ClientClosed(1); }));
    EXPECT_EQ(server.Received(1), QStringLiteral("jürgen\r\n").toUtf8());
    EXPECT_TRUE(
        Text().contains(QStringLiteral("<*>  Attempting FINGER to jürgen@whois.münchen.test, ")));
    EXPECT_TRUE(m_recorder.m_boxes.empty());
}

} // namespace
