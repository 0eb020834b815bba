// SPDX-License-Identifier: MIT
// The lines of a ping's echoes and the summary of several, against figures worked out by hand
// the way iputils' ping works them out.

#include "query/PingEchoes.h"
#include "store/Profile.h"

#include <QTemporaryDir>
#include <cerrno>
#include <cstring>
#include <gtest/gtest.h>

namespace {

PingEcho Reply(const char* pszFrom, std::uint32_t nUs, int nTtl = 64) {
    PingEcho echo;
    echo.bAnswered = true;
    EXPECT_TRUE(ParseAddressLiteral(pszFrom, &echo.from));
    echo.nRoundTripUs = nUs;
    echo.nTtl = nTtl;
    return echo;
}

PingEcho Lost(int nError = ETIMEDOUT) {
    PingEcho echo;
    echo.nError = nError;
    return echo;
}

TEST(PingEchoes, EachEchoHasItsLine) {
    struct Case {
        PingEcho echo;
        QByteArray line;
    };
    const Case cases[] = {
        {Reply("127.0.0.1", 45), "Reply from 127.0.0.1: time=0.045 ms TTL=64"},
        {Reply("::1", 1234567, 255), "Reply from ::1: time=1234.567 ms TTL=255"},
        {Reply("192.0.2.7", 2000, 0), "Reply from 192.0.2.7: time=2.000 ms"},
        {Lost(), "Request timed out."},
        {Lost(EHOSTUNREACH), QByteArray("Echo failed: ") + std::strerror(EHOSTUNREACH) + '.'},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line.toStdString());
        EXPECT_EQ(PingEchoLine(c.echo), c.line);
    }
}

TEST(PingEchoes, TheSummaryCountsLossErrorsAndTheSpreadOfTheRoundTrips) {
    struct Case {
        const char* pszWhat;
        std::vector<PingEcho> echoes;
        std::int64_t nElapsedUs;
        QByteArray lines;
    };
    const Case cases[] = {
        // Mean 233 (by integer division), mean square 70000, 70000 - 233 * 233 = 15711, whose
        // integer square root is 125.
        {"replies, a loss and an error",
         {Reply("127.0.0.1", 100), Lost(), Reply("127.0.0.1", 200), Lost(EHOSTUNREACH),
          Reply("127.0.0.1", 400)},
         4001499,
         "5 packets transmitted, 3 received, +1 errors, 40% packet loss, time 4001 ms\r\n"
         "rtt min/avg/max/mdev = 0.100/0.233/0.400/0.125 ms"},
        {"a third lost, as %g shows it",
         {Reply("::1", 50), Reply("::1", 50), Lost()},
         2000500,
         "3 packets transmitted, 2 received, 33.3333% packet loss, time 2001 ms\r\n"
         "rtt min/avg/max/mdev = 0.050/0.050/0.050/0.000 ms"},
        {"no reply: no round trips",
         {Lost(), Lost()},
         4000000,
         "2 packets transmitted, 0 received, 100% packet loss, time 4000 ms"},
        {"one reply",
         {Reply("127.0.0.1", 1999999)},
         1999999,
         "1 packets transmitted, 1 received, 0% packet loss, time 2000 ms\r\n"
         "rtt min/avg/max/mdev = 1999.999/1999.999/1999.999/0.000 ms"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszWhat);
        EXPECT_EQ(PingSummaryLines(SummarizePing(c.echoes, c.nElapsedUs)), c.lines);
    }
}

TEST(PingEchoes, TheProfilesCountIsKeptInItsRange) {
    QTemporaryDir dir;
    CProfile profile(dir.filePath(QStringLiteral("wendrel.ini")));
    EXPECT_EQ(PingOptionsFromProfile(profile).nCount, 1);
    for (const auto& [pszValue, nCount] :
         {std::pair{"5", 5}, {"0", 1}, {"-3", 1}, {"1000000", PING_MAX_COUNT}}) {
        SCOPED_TRACE(pszValue);
        profile.WriteProfileString(QStringLiteral("Ping"), QStringLiteral("Count"),
                                   QString::fromLatin1(pszValue));
        const PingOptions options = PingOptionsFromProfile(profile);
        EXPECT_EQ(options.nCount, nCount);
        EXPECT_EQ(options.nIntervalMs, 1000);
        EXPECT_EQ(options.nSize, 0);
    }
}

} // namespace
