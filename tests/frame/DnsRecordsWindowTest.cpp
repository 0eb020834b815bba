// SPDX-License-Identifier: MIT
// DNS Records from the window: the host of the box in use, the name server of [DNS] Server, the
// report of every type under its header, the running state and the command's place in the
// Action menu, the toolbar and help.

#include "frame/HelpTopics.h"
#include "frame/MainMenu.h"
#include "support/DnsTestServer.h"
#include "support/FrameFixture.h"
#include "support/QStringPrinter.h"
#include "support/WaitFor.h"

#include <QLineEdit>

namespace {

// Runs the DNS Records command from the window against a dnsmasq server that the test starts
// itself, and checks that the command is wired into the user interface. The settings text given to
// Start names that server, the box with its caret past the start gives the zone, and the report is
// read from the transcript once the engine is idle.
class DnsRecordsWindowTest : public FrameTest {};

TEST_F(DnsRecordsWindowTest, TheCommandReportsEveryRecordOfTheBoxInUse) {
    CDnsmasqServer server;
    // Without a usable server there is nothing to ask, so the test is skipped with the server's
    // own reason.
    if (!server.IsReady())
        GTEST_SKIP() << server.Reason().toStdString();
    Start("[DNS]\r\nServer=" + server.Address().toLatin1() + "\r\n");
    // Clears the carets so that the Whois box, typed into next, is the one in use. The spaces
    // around zone.test must be gone from the header and the report.
    for (int nBox : INPUT_BOX_IDS)
        Combo(nBox)->lineEdit()->setCursorPosition(0);
    Type(IDC_WHOIS_SERVER, QStringLiteral(" zone.test "));
    const QueryType& row = QueryTypeOf(EQueryKind::DnsRecords);
    EXPECT_TRUE(Enabled(ID_DNS_RECORDS));
    m_pFrame->OnCommand(ID_DNS_RECORDS);
    EXPECT_TRUE(m_pFrame->Engine().IsBusy(row));
    EXPECT_FALSE(Enabled(ID_DNS_RECORDS));
    // Allows ten seconds, as one command gathers records of several types before it is done.
    ASSERT_TRUE(WaitFor([&] { return !m_pFrame->Engine().IsBusy(row); }, 10000));
    EXPECT_TRUE(Enabled(ID_DNS_RECORDS));
    const QByteArray output = Output();
    EXPECT_TRUE(output.startsWith("\r\n\r\n<*>  Attempting DNS RECORDS (all) on zone.test via " +
                                  server.Shown() + ", "))
        << output.toStdString();
    // The records come in a fixed order, address, name server, SOA, and the DNSSEC line closes the
    // report without a line end.
    EXPECT_TRUE(output.endsWith("\r\n\r\n"
                                "zone.test has address 192.0.2.53 (TTL 600)\r\n"
                                "zone.test name server ns1.zone.test. (TTL 600)\r\n"
                                "zone.test has SOA record ns1.zone.test. hostmaster.zone.test. "
                                "2026121901 1200 180 1209600 600 (TTL 600)\r\n"
                                "DNSSEC: not validated"))
        << output.toStdString();
}

TEST_F(DnsRecordsWindowTest, TheCommandHasItsMenuItemButtonPromptAndHelpPage) {
    QAction* pAction = m_pFrame->Action(ID_DNS_RECORDS);
    ASSERT_NE(pAction, nullptr);
    EXPECT_EQ(QString::fromLatin1(CommandPrompt(ID_DNS_RECORDS)),
              QStringLiteral("Ask a name server for every record of a name, or the names of an "
                             "address"));
    EXPECT_EQ(HelpTopicForCommand(ID_DNS_RECORDS), QStringLiteral("dns-records"));
    // A path that begins with :/ is a Qt resource, so this checks that the help page is built into
    // the program.
    EXPECT_TRUE(QFile::exists(QStringLiteral(":/help/dns-records.html")));
}

} // namespace
