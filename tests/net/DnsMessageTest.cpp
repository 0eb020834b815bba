// SPDX-License-Identifier: MIT
// DNS messages: the question asked, and answers read into records and shown in the words of
// `host`, from raw messages built here byte by byte (so every form a server may send is
// reached, hostile ones among them).

#include "net/DnsMessage.h"
#include "query/DnsRecordLines.h"
#include "support/QStringPrinter.h"

#include <gtest/gtest.h>

namespace {

// A response to one question for "a.test" with the records given as hex.
QByteArray Response(const QByteArray& answersHex, int nAnswers, const char* pszFlags = "8180") {
    QByteArray message = QByteArray::fromHex("1234");
    message += QByteArray::fromHex(pszFlags);
    message += QByteArray::fromHex("0001");
    message.append(char(0)).append(static_cast<char>(nAnswers));
    message += QByteArray::fromHex("00000000");
    message += QByteArray::fromHex("016104746573740000010001"); // a.test A IN
    return message + QByteArray::fromHex(answersHex);
}

// A record owned by the question's name (a pointer to offset 12), TTL 300, of this type and
// data.
QByteArray Record(const char* pszType, const QByteArray& dataHex) {
    const QByteArray data = QByteArray::fromHex(dataHex);
    QByteArray length;
    length.append(static_cast<char>(data.size() >> 8)).append(static_cast<char>(data.size()));
    return QByteArray("c00c") + pszType + "00010000012c" + length.toHex() + dataHex;
}

TEST(DnsMessageTest, TheQuestionAsksWithRecursionAndAd) {
    EXPECT_EQ(BuildDnsQuery("mx.example.test.", DNS_TYPE_MX, 0x0102).toHex(),
              "010201200001000000000001026d"
              "78076578616d706c65047465737400000f0001"
              "00002904d0000000000000");
    EXPECT_TRUE(BuildDnsQuery("", DNS_TYPE_A, 0).isEmpty());
    EXPECT_TRUE(BuildDnsQuery("a..test", DNS_TYPE_A, 0).isEmpty());
    EXPECT_TRUE(BuildDnsQuery(QByteArray(64, 'a') + ".test", DNS_TYPE_A, 0).isEmpty());
    EXPECT_FALSE(BuildDnsQuery(QByteArray(63, 'a') + ".test", DNS_TYPE_A, 0).isEmpty());
}

TEST(DnsMessageTest, RecordsReadAndWordedAsHostWordsThem) {
    struct Case {
        const char* pszType; // hex
        const char* pszData; // hex
        const char* pszLine;
    };
    const Case cases[] = {
        {"0001", "c0000201", "a.test has address 192.0.2.1 (TTL 300)"},
        {"001c", "20010db8000000000000000000000001",
         "a.test has IPv6 address 2001:db8::1 (TTL 300)"},
        {"0005", "017703787878c00e", "a.test is an alias for w.xxx.test. (TTL 300)"},
        {"000f", "000a026d78c00c", "a.test mail is handled by 10 mx.a.test. (TTL 300)"},
        {"000f", "000000", "a.test mail is handled by 0 . (TTL 300)"},
        {"0002", "026e73c00e", "a.test name server ns.test. (TTL 300)"},
        {"000c", "04686f7374c00e", "a.test domain name pointer host.test. (TTL 300)"},
        {"0006", "026e73c00e04726f6f74c00e0000000100000e1000000384001275000000012c",
         "a.test has SOA record ns.test. root.test. 1 3600 900 1209600 300 (TTL 300)"},
        // Quotes, a backslash, a line end and a byte beyond ASCII are escaped, never passed on.
        {"0010", "0668692022215c050d0a41c3a900",
         "a.test descriptive text \"hi \\\"!\\\\\" \"\\013\\010A\\195\\169\" \"\" (TTL 300)"},
        {"0101", "800569737375656c657473656e63727970742e6f7267",
         "a.test has CAA record 128 issue \"letsencrypt.org\" (TTL 300)"},
        {"0021", "000a003c13c4037369700474657374 00",
         "a.test has SRV record 10 60 5060 sip.test. (TTL 300)"},
        {"0063", "0102ff", "a.test has TYPE99 record \\# 3 0102FF (TTL 300)"},
    };
    for (const Case& c : cases) {
        QByteArray data = c.pszData;
        data.replace(' ', "");
        DnsAnswer answer;
        ASSERT_TRUE(ParseDnsAnswer(Response(Record(c.pszType, data), 1), &answer)) << c.pszLine;
        ASSERT_EQ(answer.records.size(), 1) << c.pszLine;
        EXPECT_EQ(DnsRecordLine(answer.records[0]), c.pszLine);
    }
}

TEST(DnsMessageTest, NamesWithBytesThatWouldBreakALineAreEscaped) {
    // An owner label "a.b c\n" and an alias target with a NUL.
    const QByteArray message =
        Response(QByteArray("06612e6220630a00") + "0005" + "00010000003c0003" + "010000", 1);
    DnsAnswer answer;
    ASSERT_TRUE(ParseDnsAnswer(message, &answer));
    ASSERT_EQ(answer.records.size(), 1);
    EXPECT_EQ(DnsRecordLine(answer.records[0]), "a\\.b\\032c\\010 is an alias for \\000. (TTL 60)");
}

TEST(DnsMessageTest, MalformedAnswersAreRefused) {
    const char* const cases[] = {
        // A compression pointer to itself and one forwards: no loop, no read past the end.
        "c02d000100010000012c0004c0000201",
        "c0ff000100010000012c0004c0000201",
        // Data longer than the message, an address of the wrong size, a name running off.
        "c00c000100010000012c0008c0000201",
        "c00c000100010000012c0003c00002",
        "c00c000500010000012c000403777777",
        // A TXT string longer than its record.
        "c00c001000010000012c000205aa",
    };
    for (const char* pszHex : cases) {
        DnsAnswer answer;
        EXPECT_FALSE(ParseDnsAnswer(Response(pszHex, 1), &answer)) << pszHex;
    }
    DnsAnswer answer;
    EXPECT_FALSE(ParseDnsAnswer(QByteArray::fromHex("1234818000"), &answer));
    // A question, not an answer.
    EXPECT_FALSE(ParseDnsAnswer(Response("", 0, "0100"), &answer));
}

TEST(DnsMessageTest, FlagsAndResponseCodes) {
    DnsAnswer answer;
    ASSERT_TRUE(ParseDnsAnswer(Response("", 0, "81a3"), &answer));
    EXPECT_EQ(answer.nRcode, DNS_RCODE_NXDOMAIN);
    EXPECT_TRUE(answer.bAuthenticated);
    EXPECT_EQ(DnsRcodeLine("a.test", answer.nRcode), "Host a.test not found: 3(NXDOMAIN)");
    ASSERT_TRUE(ParseDnsAnswer(Response("", 0, "8385"), &answer));
    EXPECT_TRUE(answer.bTruncated);
    EXPECT_FALSE(answer.bAuthenticated);
    EXPECT_EQ(DnsRcodeLine("a.test", answer.nRcode), "Host a.test not found: 5(REFUSED)");
    EXPECT_EQ(DnsRcodeLine("a.test", 12), "Host a.test not found: 12");
}

TEST(DnsMessageTest, ChainsAreFollowedFromTheNameAskedAndOffChainRecordsLeftOut) {
    const auto R = [](const char* pszOwner, quint16 nType, const char* pszData) {
        return DnsRecord{pszOwner, nType, 60, pszData};
    };
    // Out of order, with a record for a name the chain never reaches and a loop back.
    const QList<DnsRecord> records = {
        R("b.test", DNS_TYPE_A, "192.0.2.2"),   R("evil.test", DNS_TYPE_A, "192.0.2.66"),
        R("A.test", DNS_TYPE_CNAME, "b.test."), R("www.test", DNS_TYPE_CNAME, "a.test."),
        R("b.test", DNS_TYPE_A, "192.0.2.3"),
    };
    QList<QByteArray> lines;
    for (const DnsRecord& record : DnsChainRecords("WWW.test", DNS_TYPE_A, records))
        lines.append(DnsRecordLine(record));
    EXPECT_EQ(lines, QList<QByteArray>({"www.test is an alias for a.test. (TTL 60)",
                                        "A.test is an alias for b.test. (TTL 60)",
                                        "b.test has address 192.0.2.2 (TTL 60)",
                                        "b.test has address 192.0.2.3 (TTL 60)"}));
    EXPECT_EQ(DnsChainEnd("www.test", records), "b.test");
    const QList<DnsRecord> loop = {R("x.test", DNS_TYPE_CNAME, "y.test."),
                                   R("y.test", DNS_TYPE_CNAME, "x.test.")};
    EXPECT_EQ(DnsChainRecords("x.test", DNS_TYPE_A, loop).size(), 16);
}

TEST(DnsMessageTest, ReverseNames) {
    QByteArray name;
    ASSERT_TRUE(DnsReverseName("192.0.2.10", &name));
    EXPECT_EQ(name, "10.2.0.192.in-addr.arpa");
    ASSERT_TRUE(DnsReverseName("2001:db8::1", &name));
    EXPECT_EQ(name, "1.0.0.0.0.0.0.0.0.0.0.0.0.0.0.0.0.0.0.0.0.0.0.0.8.b.d.0.1.0.0.2.ip6.arpa");
    EXPECT_FALSE(DnsReverseName("example.test", &name));
    EXPECT_FALSE(DnsReverseName("192.0.2", &name));
}

} // namespace
