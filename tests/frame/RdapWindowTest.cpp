// SPDX-License-Identifier: MIT
// RDAP Lookup from the window: the menu item and its prompt, the lookup of the Query box's text
// against the loopback HTTPS server, the Whois fallback and its check box, Cancel Action.

#include "frame/MainMenu.h"
#include "query/WhoisReferral.h"
#include "rdap/RdapFixtures.h"
#include "settings/PreferencesDlg.h"
#include "support/DialogAnswer.h"
#include "support/FrameFixture.h"
#include "support/HttpsServer.h"
#include "support/LoopbackServer.h"

#include <QAbstractButton>
#include <QMenu>
#include <QMenuBar>

namespace {

// Runs the RDAP command through the real window against an HTTPS server on this machine. The
// set-up publishes a chain of answers before the window starts with its settings: the bootstrap
// file leads to the registry, whose answer leads to the registrar. A test then types a query,
// issues the command, waits on the engine and reads the transcript. Message boxes collect in a
// shared recorder, and requests and connections counted at the servers show what was not asked.
class RdapWindowTest : public FrameTest {
protected:
    void SetUp() override {
        FrameTest::SetUp();
        // The port has to be known first, because the fixtures and the bootstrap URL are all built
        // with it.
        ASSERT_NE(m_server.Port(), 0);
        m_host = "127.0.0.1:" + QByteArray::number(m_server.Port());
        HttpRoute route;
        route.body = RdapFixture("dns.json", m_host);
        m_server.SetRoute("/bootstrap/dns.json", route);
        route.body = RdapFixture("domain-registry.json", m_host);
        m_server.SetRoute("/example/domain/example.com", route);
        route.body = RdapFixture("domain-registrar.json", m_host);
        // The capitals matter: the first test looks for this very spelling in the transcript, so
        // the two change together.
        m_server.SetRoute("/registrar/domain/EXAMPLE.COM", route);
        StartWith("");
    }
    void StartWith(const QByteArray& extra) {
        // The extra text lands below the section's heading, so bare key lines in it belong to
        // [RDAP].
        Start("[RDAP]\nBootstrapUrl=" + m_server.Url("/bootstrap/").toEncoded() + "\n" + extra);
    }
    const QueryType& Rdap() const { return QueryTypeOf(EQueryKind::Rdap); }
    bool WaitIdle() {
        // Waits for every kind of query, so a Whois fallback that follows the RDAP lookup is
        // covered too.
        return WaitFor([this] { return !m_pFrame->Engine().IsAnyQueryBusy(); }, 10000);
    }

    // Members are destroyed in reverse order, so m_trust outlives the server declared after it.
    CTrustTestCa m_trust;
    CHttpsTestServer m_server;
    QByteArray m_host;
};

TEST_F(RdapWindowTest, MenuItemLooksUpTheQueryBoxAndShowsBothAnswers) {
    // Its own mnemonic in the Action menu.
    QMenu* pAction = nullptr;
    for (QAction* pMenu : m_pFrame->menuBar()->actions()) {
        if (pMenu->text() == "&Action")
            pAction = pMenu->menu();
    }
    ASSERT_NE(pAction, nullptr);
    QStringList astrMnemonics;
    for (QAction* pItem : pAction->actions()) {
        // In "&RDAP Lookup" the ampersand is at 0, so the letter at 1, "R", is taken; a text
        // without one gives -1 and is skipped. Upper case makes "&r" and "&R" clash.
        const qsizetype n = pItem->text().indexOf('&');
        if (n >= 0 && !pItem->isSeparator())
            astrMnemonics.append(pItem->text().mid(n + 1, 1).toUpper());
    }
    EXPECT_EQ(astrMnemonics.count("R"), 1);
    EXPECT_EQ(m_pFrame->Action(ID_RDAP_LOOKUP)->text(), "&RDAP Lookup");
    EXPECT_STREQ(CommandPrompt(ID_RDAP_LOOKUP),
                 "Look up the registration of a domain, network or AS number with RDAP");

    Type(IDC_QUERY, "example.com");
    EXPECT_TRUE(Enabled(ID_RDAP_LOOKUP));
    m_pFrame->OnCommand(ID_RDAP_LOOKUP);
    ASSERT_TRUE(WaitIdle());
    const QByteArray out = Output();
    // The header already names the registry's URL, so the bootstrap file was read before it was
    // written. The comparison stops at the comma because a varying time stamp follows.
    EXPECT_TRUE(
        out.startsWith("\r\n\r\n<*>  Attempting RDAP LOOKUP (Query=example.com) on server " +
                       m_server.Url("/example/domain/example.com").toEncoded() + ", "))
        << out.left(200).toStdString();
    EXPECT_TRUE(out.contains("\r\nRegistrar IANA ID: 376\r\n"));
    EXPECT_TRUE(out.contains("/registrar/domain/EXAMPLE.COM, "));
    EXPECT_TRUE(out.contains("\r\nRegistrant Name: REDACTED\r\n"));
    EXPECT_TRUE(m_recorder.m_boxes.empty());

    // A text that is nothing RDAP knows is refused before anything is asked.
    const qsizetype nRequests = m_server.RequestPaths().size();
    Type(IDC_QUERY, "two words");
    m_pFrame->OnCommand(ID_RDAP_LOOKUP);
    // No box had been shown up to here, so this one belongs to the refused text.
    ASSERT_EQ(m_recorder.m_boxes.size(), 1u);
    EXPECT_EQ(m_server.RequestPaths().size(), nRequests);
}

TEST_F(RdapWindowTest, WhoisRunsWhereRdapHasNoServiceUnlessTurnedOff) {
    CLoopbackServer whois({"domain: EXAMPLE.ZZ\r\n"});
    wstest::MapPort(WHOIS_PORT, whois.Port());
    Type(IDC_WHOIS_SERVER, "127.0.0.1");
    Type(IDC_QUERY, "example.zz");
    m_pFrame->OnCommand(ID_RDAP_LOOKUP);
    ASSERT_TRUE(WaitIdle());
    EXPECT_TRUE(Output().contains("No RDAP service for example.zz in dns.json\r\nAsking Whois "
                                  "instead.\r\n\r\n\r\n<*>  Attempting WHOIS (Query=example.zz) "
                                  "on server 127.0.0.1, "))
        << Output().toStdString();
    EXPECT_TRUE(Output().endsWith("domain: EXAMPLE.ZZ\r\n"));

    // Not while a socket query holds the one socket: the user is told, and Whois is not asked.
    CLoopbackServer::Script silent;
    silent.acceptOnly = true;
    CLoopbackServer finger(silent);
    wstest::MapPort(79, finger.Port());
    Type(IDC_FINGER_SERVER, "127.0.0.1");
    m_pFrame->OnCommand(ID_FINGER);
    ASSERT_TRUE(m_pFrame->Engine().IsSocketBusy());
    m_pFrame->OnCommand(ID_RDAP_LOOKUP);
    // WaitIdle would run into its time limit here, since the Finger query is still hanging; only
    // the RDAP lookup is waited for.
    ASSERT_TRUE(WaitFor([this] { return !m_pFrame->Engine().IsBusy(Rdap()); }, 10000));
    EXPECT_TRUE(Output().endsWith("Whois is not asked instead while another Finger, Whois or Ph "
                                  "query runs.\r\n"))
        << Output().right(200).toStdString();
    // Still the one connection of the first lookup.
    EXPECT_EQ(whois.Connections(), 1);
    m_pFrame->OnCommand(ID_CANCEL_ACTION);
    ASSERT_TRUE(WaitIdle());

    // The check box turns it off, and Save Options keeps it.
    CDialogAnswer dialogs([](QDialog* pDialog) {
        auto* pDlg = qobject_cast<CPreferencesDlg*>(pDialog);
        pDlg->Control(IDC_RDAP_FALLBACK_TO_WHOIS)->setChecked(false);
        pDlg->Control(IDOK)->click();
        return pDlg->result();
    });
    m_pFrame->OnCommand(ID_PREFERENCES);
    EXPECT_EQ(m_pFrame->m_bRdapFallbackToWhois, FALSE);
    m_pFrame->OnCommand(ID_SAVE_OPTIONS);
    EXPECT_TRUE(testprofile::Read().contains("FallbackToWhois=0"));
    m_pFrame->OnCommand(ID_RDAP_LOOKUP);
    ASSERT_TRUE(WaitIdle());
    // The Query box still holds example.zz; this time the transcript stops before "Asking Whois
    // instead."
    EXPECT_TRUE(Output().endsWith("No RDAP service for example.zz in dns.json\r\n"));
    EXPECT_EQ(whois.Connections(), 1);
}

TEST_F(RdapWindowTest, CancelActionStopsALookupThatHangs) {
    HttpRoute silent;
    silent.bNeverAnswer = true;
    m_server.SetRoute("/example/domain/slow.example.com", silent);
    Type(IDC_QUERY, "slow.example.com");
    m_pFrame->OnCommand(ID_RDAP_LOOKUP);
    // Cancelling only after the request has arrived makes sure that a lookup in flight is stopped,
    // not one still reading the bootstrap file.
    ASSERT_TRUE(WaitFor(
        [this] { return m_server.RequestPaths().contains("/example/domain/slow.example.com"); }));
    EXPECT_TRUE(m_pFrame->Engine().IsBusy(Rdap()));
    // It runs beside a socket query.
    EXPECT_TRUE(Enabled(ID_FINGER));
    EXPECT_TRUE(Enabled(ID_CANCEL_ACTION));
    m_pFrame->OnCommand(ID_CANCEL_ACTION);
    EXPECT_FALSE(m_pFrame->Engine().IsBusy(Rdap()));
    EXPECT_TRUE(Output().endsWith("<*>  RDAP Lookup request cancelled.\r\n\r\n"));
}

} // namespace
