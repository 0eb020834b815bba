// SPDX-License-Identifier: MIT
// What a typed RDAP query is taken for, and the URL it becomes.

#include "rdap/RdapQuery.h"
#include "rdap/RdapUrl.h"

#include <gtest/gtest.h>

namespace {

// Feeds typed text through ClassifyRdapQuery and checks the refusal, or the object, text and
// prefix that come out; BuildRdapUrl then has to keep such a query beneath a base that
// ParseRdapBaseUrl accepted. The first test walks a table in which each row is one input with its
// type hint. In refused rows the expected object, text and prefix are filler, because the loop
// leaves before comparing them. A prefix of -1 stands for a query without one.
struct Case {
    const char* pszText;
    ERdapTypeHint eHint;
    ERdapRefusal eRefusal;
    ERdapObject eObject;
    const char* pszPathText;
    int nPrefix;
};

TEST(RdapQueryTest, TextIsTakenForTheObjectItNames) {
    const Case CASES[] = {
        {"example.com", ERdapTypeHint::None, ERdapRefusal::None, ERdapObject::Domain, "example.com",
         -1},
        {"  Example.COM.  ", ERdapTypeHint::None, ERdapRefusal::None, ERdapObject::Domain,
         "example.com", -1},
        {"b\xc3\xbc"
         "cher.example",
         ERdapTypeHint::None, ERdapRefusal::None, ERdapObject::Domain, "xn--bcher-kva.example", -1},
        {"192.0.2.1", ERdapTypeHint::None, ERdapRefusal::None, ERdapObject::Ip, "192.0.2.1", -1},
        {"192.0.2.0/24", ERdapTypeHint::None, ERdapRefusal::None, ERdapObject::Ip, "192.0.2.0", 24},
        {"2001:DB8::1", ERdapTypeHint::None, ERdapRefusal::None, ERdapObject::Ip, "2001:db8::1",
         -1},
        {"2001:db8::/32", ERdapTypeHint::None, ERdapRefusal::None, ERdapObject::Ip,
         "2001:db8::", 32},
        {"AS64496", ERdapTypeHint::None, ERdapRefusal::None, ERdapObject::Autnum, "64496", -1},
        {"as4294967295", ERdapTypeHint::None, ERdapRefusal::None, ERdapObject::Autnum, "4294967295",
         -1},
        {"64496", ERdapTypeHint::None, ERdapRefusal::None, ERdapObject::Autnum, "64496", -1},
        {"ABC123-EXTEST", ERdapTypeHint::Entity, ERdapRefusal::None, ERdapObject::Entity,
         "ABC123-EXTEST", -1},
        {"NS1.Example.COM", ERdapTypeHint::Nameserver, ERdapRefusal::None, ERdapObject::Nameserver,
         "ns1.example.com", -1},
        // A dotted name that only looks like an address is a name; the loose forms of an
        // address are not addresses.
        {"127.1", ERdapTypeHint::None, ERdapRefusal::None, ERdapObject::Domain, "127.1", -1},
        {"192.000.2.1", ERdapTypeHint::None, ERdapRefusal::None, ERdapObject::Domain, "192.000.2.1",
         -1},
        // Refused.
        {"", ERdapTypeHint::None, ERdapRefusal::Empty, ERdapObject::Domain, "", -1},
        {"example.com\r\nHost: evil", ERdapTypeHint::None, ERdapRefusal::LineBreak,
         ERdapObject::Domain, "", -1},
        {"example.com\n", ERdapTypeHint::None, ERdapRefusal::LineBreak, ERdapObject::Domain, "",
         -1},
        // A word without a dot is a handle; a dotted handle needs its type said.
        {"ABC123-EXTEST", ERdapTypeHint::None, ERdapRefusal::None, ERdapObject::Entity,
         "ABC123-EXTEST", -1},
        {"a.b-EXTEST", ERdapTypeHint::Entity, ERdapRefusal::None, ERdapObject::Entity, "a.b-EXTEST",
         -1},
        {"two words.com", ERdapTypeHint::None, ERdapRefusal::NotRecognised, ERdapObject::Domain, "",
         -1},
        {"192.0.2.0/33", ERdapTypeHint::None, ERdapRefusal::BadPrefix, ERdapObject::Domain, "", -1},
        {"2001:db8::/129", ERdapTypeHint::None, ERdapRefusal::BadPrefix, ERdapObject::Domain, "",
         -1},
        {"4294967296", ERdapTypeHint::None, ERdapRefusal::BadNumber, ERdapObject::Domain, "", -1},
        {"exa mple", ERdapTypeHint::Entity, ERdapRefusal::BadHandle, ERdapObject::Domain, "", -1},
        {"..", ERdapTypeHint::Entity, ERdapRefusal::BadHandle, ERdapObject::Domain, "", -1},
        {"a..b.example", ERdapTypeHint::None, ERdapRefusal::BadName, ERdapObject::Domain, "", -1},
        {"ex/ample.com", ERdapTypeHint::None, ERdapRefusal::BadName, ERdapObject::Domain, "", -1},
        {"exa%2fmple.com", ERdapTypeHint::None, ERdapRefusal::BadName, ERdapObject::Domain, "", -1},
    };
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.pszText);
        // A fresh query for each row, so a value left by an earlier row cannot satisfy the
        // comparisons below.
        CRdapQuery query;
        EXPECT_EQ(ClassifyRdapQuery(QByteArray(c.pszText), c.eHint, &query), c.eRefusal);
        // A refusal must also have text to show the user. What the query holds after a refusal is
        // not checked, so callers should not rely on it.
        if (c.eRefusal != ERdapRefusal::None) {
            EXPECT_FALSE(RdapRefusalText(c.eRefusal).isEmpty());
            continue;
        }
        EXPECT_EQ(query.eObject, c.eObject);
        EXPECT_EQ(query.baText, QByteArray(c.pszPathText));
        EXPECT_EQ(query.nPrefix, c.nPrefix);
    }
}

TEST(RdapQueryTest, UrlPutsTheQueryUnderTheBaseAndNowhereElse) {
    QUrl base;
    QString strError;
    ASSERT_TRUE(ParseRdapBaseUrl("https://rdap.example:8443/v1", &base, &strError));
    // The parser closes the path with a slash, so "/v1" becomes "/v1/" and the query's segments go
    // after "v1" instead of replacing it.
    EXPECT_EQ(base.toString(), QString("https://rdap.example:8443/v1/"));

    CRdapQuery query;
    ASSERT_EQ(ClassifyRdapQuery("192.0.2.0/24", ERdapTypeHint::None, &query), ERdapRefusal::None);
    // The prefix the classifier split off is put back as a path segment of its own after the
    // address.
    EXPECT_EQ(BuildRdapUrl(base, query).toEncoded(),
              QByteArray("https://rdap.example:8443/v1/ip/192.0.2.0/24"));
    ASSERT_EQ(ClassifyRdapQuery("AS64496", ERdapTypeHint::None, &query), ERdapRefusal::None);
    // The classifier dropped the "AS", so the path carries the bare number.
    EXPECT_EQ(BuildRdapUrl(base, query).toEncoded(),
              QByteArray("https://rdap.example:8443/v1/autnum/64496"));

    // Handles are the user's text: whatever they hold stays in one segment of the path.
    const char* const HOSTILE[] = {
        "a/../../admin",   "x?query=1", "x#frag", "@evil.example",      "h%2F..%2Fx",
        "//evil.example/", "h\\..\\x",  "h;p=1",  "caf\xc3\xa9-EXTEST",
    };
    for (const char* pszHandle : HOSTILE) {
        SCOPED_TRACE(pszHandle);
        // The Entity hint is what lets these texts through as handles. Without a hint a slash is
        // refused, as "ex/ample.com" shows in the table above.
        ASSERT_EQ(ClassifyRdapQuery(pszHandle, ERdapTypeHint::Entity, &query), ERdapRefusal::None);
        const QUrl url = BuildRdapUrl(base, query);
        ASSERT_TRUE(url.isValid());
        // Taken as a relative reference, "//evil.example/" would replace the host and drop the
        // port; both must still be those of the base.
        EXPECT_EQ(url.host(), QString("rdap.example"));
        EXPECT_EQ(url.port(), 8443);
        // A raw '?' or '#' in a handle would end the path and start a query or fragment, as in
        // "x?query=1" and "x#frag".
        EXPECT_FALSE(url.hasQuery());
        EXPECT_FALSE(url.hasFragment());
        // The encoded form is needed here: in it a slash from the handle reads "%2F" and can be
        // told from a separator.
        const QByteArray path = url.path(QUrl::FullyEncoded).toLatin1();
        ASSERT_TRUE(path.startsWith("/v1/entity/"));
        // 11 is the length of "/v1/entity/"; change it together with the base URL or the object
        // kind.
        const QByteArray segment = path.mid(11);
        EXPECT_FALSE(segment.contains('/'));
        // Decoding once must give back exactly what was typed. For "h%2F..%2Fx" this means that
        // the percent signs were themselves encoded; had they passed through, the result would be
        // "h/../x".
        EXPECT_EQ(QByteArray::fromPercentEncoding(segment), QByteArray(pszHandle));
    }
    // A line break never reaches a URL, even past the classifier.
    query.baText = "x\r\nHost: evil";
    // The object kind is still Entity from the last handle; only the text was replaced, so it is
    // the builder that has to answer with an invalid URL.
    EXPECT_FALSE(BuildRdapUrl(base, query).isValid());
}

TEST(RdapQueryTest, BaseUrlMustBeAPlainHttpOrHttpsUrl) {
    QUrl base;
    QString strError;
    // Each row breaks one condition: the scheme must be there and be http or https, a host must
    // follow it, and user information, a query or a fragment rules the URL out.
    for (const char* pszBad :
         {"ftp://rdap.example/", "rdap.example", "https://", "", "https://user@rdap.example/",
          "https://rdap.example/?a=1", "https://rdap.example/#x", "javascript:alert(1)"}) {
        SCOPED_TRACE(pszBad);
        EXPECT_FALSE(ParseRdapBaseUrl(pszBad, &base, &strError));
        EXPECT_FALSE(strError.isEmpty());
    }
    EXPECT_TRUE(ParseRdapBaseUrl("http://127.0.0.1:8080/", &base, &strError));
    // The name shown for a server keeps a port that the URL spells out.
    EXPECT_EQ(RdapServerName(base), QString("127.0.0.1:8080"));
    EXPECT_TRUE(ParseRdapBaseUrl("https://[::1]/rdap/", &base, &strError));
    // An IPv6 host keeps its brackets, and no port is added when the URL has none.
    EXPECT_EQ(RdapServerName(base), QString("[::1]"));
}

} // namespace
