// SPDX-License-Identifier: MIT
// The window against servers that misbehave: every byte received is shown (NULs aside, which a
// reply line never holds), Cancel Action ends what does not end by itself, and an endless reply
// stops at the transcript limit with the memory it takes bounded.

#include "query/WhoisReferral.h"
#include "store/AppProfile.h"
#include "store/Profile.h"
#include "support/FrameFixture.h"
#include "support/HostileServer.h"
#include "support/WaitFor.h"

#include <QApplication>
#include <QFile>

namespace {

using Step = CHostileServer::Step;

// The resident memory of this process, in kilobytes.
long ResidentKb() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    return 0;
}

struct SServerCase {
    const char* pszName;
    EQueryKind eKind;
    CHostileServer::Script script;
    // The transcript after the request header (before a cancel line).
    QByteArray reply;
    bool bNeedsCancel = false; // the request does not end by itself
    const char* pszMessage = nullptr;
};

class MisbehavingServerTest : public FrameTest {
protected:
    // The transcript after the header line of the request.
    QByteArray Reply() const {
        const QByteArray out = Output();
        const qsizetype nHeader = out.indexOf("\r\n\r\n", 4);
        return nHeader < 0 ? out : out.mid(nHeader + 4);
    }
    void Run(EQueryKind eKind, int nPort) {
        wstest::MapService("finger", nPort);
        wstest::MapService("csnet-ns", nPort);
        wstest::MapPort(WHOIS_PORT, nPort);
        const QueryType& type = QueryTypeOf(eKind);
        Type(IDC_QUERY, eKind == EQueryKind::Ph ? "smith" : "alice");
        Type(type.nServerBox, "127.0.0.1");
        m_pFrame->OnQuery(type);
    }
};

const QByteArray CONTROLS = hostile::ControlBytes();

TEST_F(MisbehavingServerTest, WhatArrivesIsShownAndWhatDoesNotEndCanBeCancelled) {
    const SServerCase aCases[] = {
        {"idles after the request", EQueryKind::Finger, {true, {}}, "", true},
        {"drips a byte at a time",
         EQueryKind::Whois,
         {true, {{Step::Drip, "Domain: example\r\nStatus: ok\r\n", 2}, {Step::Close, {}}}},
         "Domain: example\r\nStatus: ok\r\n"},
        {"sends no line end",
         EQueryKind::Finger,
         {true, {{Step::Send, "no line end"}, {Step::Close, {}}}},
         "no line end\r\n"},
        {"sends NULs, invalid UTF-8, CSI, OSC and C1 controls",
         EQueryKind::Finger,
         {true, {{Step::Send, CONTROLS}, {Step::Close, {}}}},
         "nulinside\r\n\xff\xfe invalid \xc3\r\n\x1b[2J\x1b]0;title\x07\x9b"
         "31m \xc2\x9b"
         "0m\r\n"},
        {"resets in the middle of a reply",
         EQueryKind::Whois,
         {true,
          {{Step::Send, "first line\r\nsecond li"}, {Step::Pause, {}, 50}, {Step::Reset, {}}}},
         "first line\r\nsecond li\r\n",
         false,
         "Connection reset by peer"},
        {"closes before the request", EQueryKind::Finger, {false, {{Step::Close, {}}}}, ""},
        {"closes right after the request", EQueryKind::Whois, {true, {{Step::Close, {}}}}, ""},
        {"resets before the request",
         EQueryKind::Finger,
         {false, {{Step::Reset, {}}}},
         "",
         false,
         nullptr},
        {"Ph: never sends the final line",
         EQueryKind::Ph,
         {true, {{Step::Send, "-200:1:    name: Smith\r\n"}}},
         "-200:1:    name: Smith\r\n",
         true},
        {"Ph: malformed lines before the final one",
         EQueryKind::Ph,
         {true, {{Step::Send, "ok\r\n-\r\n1\r\n-5xx\r\n200:Ok.\r\n-after the end\r\n"}}},
         "ok\r\n-\r\n1\r\n-5xx\r\n200:Ok.\r\n"},
        {"Ph: a final line split over sends",
         EQueryKind::Ph,
         {true, {{Step::Drip, "-1:x\r\n501:No matches.\r\n", 1}}},
         "-1:x\r\n501:No matches.\r\n"},
    };
    for (const SServerCase& c : aCases) {
        SCOPED_TRACE(c.pszName);
        m_recorder.m_boxes.clear();
        m_pFrame->OnClearWindow();
        CHostileServer server(c.script);
        Run(c.eKind, server.Port());
        if (c.bNeedsCancel) {
            // What was sent arrives, and the request still runs.
            ASSERT_TRUE(WaitFor([&] { return Reply() == c.reply; }, 5000)) << Reply().toStdString();
            QApplication::processEvents();
            EXPECT_TRUE(m_pFrame->Engine().IsSocketBusy());
            m_pFrame->OnCancelAction();
            EXPECT_TRUE(Reply().endsWith(QueryTypeOf(c.eKind).pszCancelLine));
            EXPECT_TRUE(Reply().startsWith(c.reply));
        } else {
            ASSERT_TRUE(WaitFor([&] { return !m_pFrame->Engine().IsSocketBusy(); }, 5000));
            EXPECT_EQ(Reply(), c.reply);
        }
        EXPECT_FALSE(m_pFrame->Engine().IsSocketBusy());
        if (c.pszMessage != nullptr) {
            ASSERT_EQ(m_recorder.m_boxes.size(), 1u);
            EXPECT_TRUE(m_recorder.m_boxes[0].strText.contains(QLatin1String(c.pszMessage)))
                << m_recorder.m_boxes[0].strText.toStdString();
        }
        // The client lets go of the connection in every case (a reset one is gone already).
        const bool bReset = !c.script.steps.empty() && c.script.steps.back().eKind == Step::Reset;
        if (server.Connections() > 0 && !bReset) {
            EXPECT_TRUE(WaitFor([&] { return server.ClientClosed(); }, 5000));
        }
    }
}

TEST_F(MisbehavingServerTest, AnEndlessReplyStopsAtTheTranscriptLimit) {
    AfxGetProfile().WriteProfileInt("Preferences", "TranscriptLimitMB", 2);
    m_pFrame = std::make_unique<CMainFrame>(&m_doc);
    const QByteArray line = hostile::FloodLine();
    CHostileServer server({true, {{Step::Flood, line.repeated(64)}}});
    m_pFrame->OnClearWindow();
    const long nBeforeKb = ResidentKb();
    Run(EQueryKind::Whois, server.Port());
    ASSERT_TRUE(WaitFor([&] { return !m_pFrame->Engine().IsSocketBusy(); }, 20000));
    EXPECT_TRUE(WaitFor([&] { return server.ClientClosed(); }, 5000));

    const QByteArray out = Output();
    const qint64 nLimit = 2 * 1024 * 1024;
    EXPECT_LE(out.size(), nLimit + 1024);
    EXPECT_GE(out.size(), nLimit - 1024) << "everything up to the limit is kept";
    const qsizetype nCancel = out.indexOf("<*>  Whois query cancelled.\r\n\r\n");
    ASSERT_GE(nCancel, 0);
    // Up to the cancel line, whole lines of what the server sent, the last one perhaps cut.
    const QByteArray kept = Reply().left(Reply().indexOf("<*>  Whois query cancelled."));
    EXPECT_TRUE(line.repeated(kept.size() / line.size() + 2).startsWith(kept.chopped(2)));
    EXPECT_TRUE(out.mid(nCancel).contains("The transcript has reached its limit of 2 MB"));
    EXPECT_TRUE(out.contains("TranscriptLimitMB under [Preferences]"));
    EXPECT_TRUE(m_recorder.m_boxes.empty());
    // The server went on sending; the window kept only what the limit allows.
    EXPECT_GT(server.BytesSent(), nLimit);
    RecordProperty("rss_growth_kb", static_cast<int>(ResidentKb() - nBeforeKb));
    RecordProperty("sent_kb", static_cast<int>(server.BytesSent() >> 10));
    EXPECT_LT(ResidentKb() - nBeforeKb, 200 * 1024);
    AfxResetProfile();
}

} // namespace
