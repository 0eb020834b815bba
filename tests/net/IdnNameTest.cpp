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

TEST(IdnNameTest, UnicodeFormOnlyForNamesThatCannotPassForAnother) {
    struct Case {
        const char* pszName;
        const char* pszUnicode; // "": the ASCII form is shown alone
    };
    const Case cases[] = {
        // Genuine names, in one script or in scripts that are written together.
        {"xn--mnchen-3ya.test", "münchen.test"},
        {"XN--MNCHEN-3YA.test", "münchen.test"},
        {"www.xn--bcher-kva.example", "www.bücher.example"},
        {"host.xn--wgv71a119e.jp", "host.日本語.jp"},
        {"xn--test-4c4cn272ao4b.jp", "日本のtest.jp"},
        {"xn--abc-lt8l948gbwt.kr", "한국어abc.kr"},
        {"xn--e1afmkfd.test", "пример.test"},
        {"xn--hxakic4aa.test", "ελλάδα.test"},
        {"xn--mgbh0fb.test", "مثال.test"},
        {"xn--9dbne9b.test", "שלום.test"},
        // Cyrillic that reads as Latin passes only under a Cyrillic top-level domain.
        {"xn--80ak6aa92e.xn--p1ai", "аррӏе.рф"},
        {"xn--80ak6aa92e.test", ""},
        {"xn--n1aahb.com", ""},
        // Bidirectional controls: "\u202Egoogle", and an Arabic letter before U+202E.
        {"xn--google-9l0c.test", ""},
        {"xn--mgb044k.test", ""},
        {"xn--example-ul7c.test", ""}, // U+2066 inside
        // Invisible characters: a zero-width space, a soft hyphen, and a zero-width non-joiner
        // that IDNA itself allows where Persian needs it.
        {"xn--google-df0c.test", ""},
        {"xn--paypal-cja.test", ""},
        {"xn--mgba3gch31f060k.test", ""},
        // Latin mixed with a Cyrillic or Greek look-alike.
        {"xn--pple-43d.test", ""},
        {"xn--gogle-rce.test", ""},
        // One label refused makes the whole name ASCII.
        {"xn--mnchen-3ya.xn--pple-43d.test", ""},
        // Not a label that converts back to itself: bad punycode, a decoding to plain ASCII,
        // a decoding the mapping changes or refuses.
        {"xn--zz.test", ""},
        {"xn--abc-.test", ""},
        {"xn--bcher-2pa.test", ""},   // "bÜcher"
        {"xn--oogle-dq33a.test", ""}, // a full-width "ｇ"
        {"xn--n3h.net", ""},          // a snowman
        // Nothing to show.
        {"example.com", ""},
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
