// SPDX-License-Identifier: MIT
// Command-line arguments reach the request as the bytes given, valid UTF-8 or not.

#include "cli/ArgumentText.h"
#include "CapturedStream.h"
#include "cli/QueryConsole.h"
#include "support/PhServer.h"
#include "support/WaitFor.h"
#include "support/WsTestSeam.h"

#include <gtest/gtest.h>

namespace {

// Turns arguments into text and back, and checks that no byte changes on the way, whether or not
// they are valid UTF-8. The first test converts both ways directly. The second takes a Latin-1
// query through option parsing and the query console to a local Ph server, and compares what that
// server received.
TEST(ArgumentText, EveryArgumentComesBackAsItsBytes) {
    struct Case {
        const char* pszWhat;
        QByteArray arg;
        QString strValidText; // what a valid UTF-8 argument reads as; null for the others
    };
    const Case cases[] = {
        {"ASCII", "query name=smith", QStringLiteral("query name=smith")},
        {"UTF-8", "m\xc3\xbcnchen", QString::fromUtf8("m\xc3\xbcnchen")},
        {"Latin-1", "jos\xe9", QString()},
        {"UTF-8 and a stray byte", "\xc3\xa9\xe9", QString()},
        {"a bare continuation byte", "a\x80z", QString()},
        {"a cut-short sequence", "\xf0\x9f\x98", QString()},
        {"a surrogate encoded in UTF-8", "\xed\xb2\x80", QString()},
        {"empty", "", QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszWhat);
        const QString strText = ArgumentToText(c.arg);
        EXPECT_EQ(ArgumentTextBytes(strText), c.arg);
        // Rows without a text check only the way back: for c3 a9 e9, a valid pair and a stray
        // byte, the same three bytes must return.
        if (!c.strValidText.isNull()) {
            EXPECT_EQ(strText, c.strValidText);
        }
    }
}

TEST(ArgumentText, ALatin1PhQueryIsSentAsItsBytes) {
    wstest::Reset();
    CPhServer server({{{"jos\xe9 smith", "jose@example.test", "555"}}, {}});
    wstest::MapService("csnet-ns", server.Port());
    CCliOptions options;
    QString strError;
    ASSERT_TRUE(ParseCliOptions(
        {"ph", ArgumentToText("query name=jos\xe9"), "--type", "command", "--server", "127.0.0.1"},
        &options, &strError))
        << strError.toStdString();
    CapturedStream out;
    CapturedStream err;
    CQueryConsole console(options, out.File(), err.File(), false);
    EXPECT_EQ(console.Run(), CLI_DONE) << err.Text().toStdString();
    // One byte e9, not the pair c3 a9 that UTF-8 would make of it, then the line end.
    EXPECT_EQ(server.Received(), QByteArray("query name=jos\xe9\r\n"));
    EXPECT_TRUE(out.Text().contains("Attempting Ph Query (query name=jos\xe9)"));
    wstest::Reset();
}

} // namespace
