// SPDX-License-Identifier: MIT
// International host names: which names are converted and how, which are refused, what is shown
// back in Unicode, and which Whois queries go in their ASCII form.

#include "net/IdnName.h"

#include <gtest/gtest.h>

namespace {

TEST(IdnNameTest, HostNamesToTheFormTheResolverIsAsked) {
    struct Case {
        const char* pszName;
        const char* pszAscii; // nullptr: refused
    };
    const Case cases[] = {
        // ASCII goes as typed, even what IDNA would refuse, so nothing that worked stops working.
        {"example.com", "example.com"},
        {"EXAMPLE.com", "EXAMPLE.com"},
        {"ab--c.example", "ab--c.example"},
        {"under_score.test", "under_score.test"},
        {"::1", "::1"},
        {"127.0.0.1", "127.0.0.1"},
        {"xn--mnchen-3ya.test", "xn--mnchen-3ya.test"},
        // Non-ASCII labels: UTS #46 mapping (case folded), non-transitional (ß stays).
        {"münchen.test", "xn--mnchen-3ya.test"},
        {"MÜNCHEN.Test", "xn--mnchen-3ya.test"},
        {"faß.de", "xn--fa-hia.de"},
        {"日本語.jp", "xn--wgv71a119e.jp"},
        {"www.ÖBB.at.", "www.xn--bb-eka.at."},
        // Refused: a symbol, a leading hyphen, a space inside, bytes that are not UTF-8.
        {"☃.net", nullptr},
        {"-münchen.test", nullptr},
        {"mün chen.test", nullptr},
        {"\xff.test", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszName);
        QByteArray ascii("left over");
        const bool bOk = HostNameToAscii(c.pszName, &ascii);
        EXPECT_EQ(bOk, c.pszAscii != nullptr);
        if (c.pszAscii != nullptr) {
            EXPECT_EQ(ascii, QByteArray(c.pszAscii));
        }
    }
}

TEST(IdnNameTest, UnicodeFormOnlyForNamesWithAsciiFormLabels) {
    struct Case {
        const char* pszName;
        const char* pszUnicode;
    };
    const Case cases[] = {
        {"xn--mnchen-3ya.test", "münchen.test"},
        {"XN--MNCHEN-3YA.test", "münchen.test"},
        {"host.xn--wgv71a119e.jp", "host.日本語.jp"},
        {"example.com", ""},
        {"xn--zz.test", ""}, // not valid punycode
        {"münchen.test", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszName);
        EXPECT_EQ(HostNameToUnicode(c.pszName), QByteArray(c.pszUnicode));
    }
}

TEST(IdnNameTest, WhoisQueriesThatAreOneInternationalDomainName) {
    struct Case {
        const char* pszQuery;
        const char* pszSent;
    };
    const Case cases[] = {
        {"münchen.de", "xn--mnchen-3ya.de"},
        {"example.com", "example.com"},
        {"Müller", "Müller"},                     // no dot: a name, not a domain
        {"-T dn münchen.de", "-T dn münchen.de"}, // several words
        {"☃.net", "☃.net"},                       // refused by libidn2: as typed
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszQuery);
        EXPECT_EQ(WhoisQueryToAscii(c.pszQuery), QByteArray(c.pszSent));
    }
}

} // namespace
