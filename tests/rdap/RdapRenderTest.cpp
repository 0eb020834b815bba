// SPDX-License-Identifier: MIT
// RDAP answers as the lines a user reads, and the bodies that are refused whole.

#include "rdap/RdapRender.h"
#include "RdapFixtures.h"
#include "rdap/RdapJson.h"

#include <QJsonDocument>
#include <gtest/gtest.h>

namespace {

// Parses RDAP bodies, renders them to lines and compares the result with the full text a user
// would see. Rendered and Joined carry most tests: the first takes a body through ParseRdapBody
// and RenderRdapObject, the second turns the lines into one text. Larger answers come from
// fixtures, smaller ones are written inline with just the members under test. The last tests turn
// to the parser's verdicts on unsound bodies and to the one-line JSON form.
QList<QByteArray> Rendered(const QByteArray& body) {
    QJsonObject object;
    QString strDetail;
    EXPECT_EQ(ParseRdapBody(body, &object, &strDetail), ERdapBody::Rdap);
    return RenderRdapObject(object);
}

// Each line gets a closing newline, the last one included, so expected texts must end in one too;
// an empty list gives an empty text.
QByteArray Joined(const QList<QByteArray>& lines) {
    QByteArray text;
    for (const QByteArray& line : lines)
        text.append(line).append('\n');
    return text;
}

TEST(RdapRenderTest, RegistryDomainInTheOrderAWhoisUserReads) {
    // The whole answer is compared as one string, so a line that is missing, added or moved fails
    // the test. As std::string, a mismatch is printed by the test library as a readable difference
    // between lines. The DS record follows the usual presentation order: key tag, algorithm,
    // digest type, digest.
    EXPECT_EQ(Joined(Rendered(RdapFixture("domain-registry.json"))).toStdString(),
              "Object Class: domain\n"
              "Handle: 2336799_DOMAIN_COM-VRSN\n"
              "LDH Name: EXAMPLE.COM\n"
              "Status: client delete prohibited\n"
              "Status: client transfer prohibited\n"
              "Registration: 1995-08-14T04:00:00Z\n"
              "Expiration: 2030-08-13T04:00:00Z\n"
              "Last Changed: 2024-08-14T05:01:34Z\n"
              "Last Update of RDAP Database: 2026-12-18T22:10:02Z\n"
              "Name Server: A.IANA-SERVERS.NET\n"
              "Name Server: B.IANA-SERVERS.NET\n"
              "DNSSEC: signed\n"
              "DS Record: 370 13 2 "
              "BE74359954660069D5C63D200C39F5603827D7DD02B56F120EE9F3A86764247C\n"
              "Registrar Handle: 376\n"
              "Registrar Name: Example Registrar, Inc.\n"
              "Registrar IANA ID: 376\n"
              "Registrar Abuse Phone: +1.5555550100 (voice)\n"
              "Registrar Abuse Email: abuse@registrar.example\n"
              "Notice: Terms of Use\n"
              "Notice: Service subject to Terms of Use.\n"
              "Notice Link: https://www.example.com/rdap-terms\n");
}

TEST(RdapRenderTest, RedactedFieldsShowAsRedactedWithTheirRole) {
    // Comparing the full text pins the place of each REDACTED line as well as its label: a
    // redacted field has to stand among the lines of its role, and moving it to the end would
    // fail.
    EXPECT_EQ(Joined(Rendered(RdapFixture("domain-registrar.json"))).toStdString(),
              "Object Class: domain\n"
              "Handle: 2336799_DOMAIN_COM-VRSN\n"
              "LDH Name: example.com\n"
              // Emptied for the redaction: shown where they stand.
              "Registrant Handle: REDACTED\n"
              "Registrant Name: REDACTED\n"
              "Registrant Organization: Example Holdings\n"
              "Registrant Address: QC, CA\n"
              "Registrant Email: REDACTED\n"
              // Removed: named after the role's entity.
              "Registrant Phone: REDACTED\n"
              // An entity with two roles is shown under each; an address from its label.
              "Admin Handle: TECH-1\n"
              "Admin Name: Pat Example\n"
              "Admin Address: 1 Example Way, Suite 2, Exampletown\n"
              "Admin Phone: +1.5555550123;ext=7 (voice, work)\n"
              "Admin Phone: +1.5555550124 (fax)\n"
              "Admin Email: pat@example.com\n"
              "Tech Handle: TECH-1\n"
              "Tech Name: Pat Example\n"
              "Tech Address: 1 Example Way, Suite 2, Exampletown\n"
              "Tech Phone: +1.5555550123;ext=7 (voice, work)\n"
              "Tech Phone: +1.5555550124 (fax)\n"
              "Tech Email: pat@example.com\n"
              // A removed entity's fields at its role's place, then those of no role.
              "Billing Email: REDACTED\n"
              "Registry Domain Status Notes: REDACTED\n"
              "Remark: Data Policy\n"
              "Remark: Some data is redacted.\n"
              "Remark: Ask the registrar.\n"
              "Remark Link: https://registrar.example/policy\n");
}

TEST(RdapRenderTest, NetworksAndAutnums) {
    EXPECT_EQ(Joined(Rendered(RdapFixture("ip-network.json"))).toStdString(),
              "Object Class: ip network\n"
              "Handle: NET-192-0-2-0-1\n"
              "Range: 192.0.2.0 - 192.0.2.255\n"
              "CIDR: 192.0.2.0/24\n"
              "Name: TEST-NET-1\n"
              "Type: ASSIGNED\n"
              "Country: ZZ\n"
              "Parent: NET-192-0-0-0-0\n"
              "Status: active\n"
              "Registration: 2010-01-01T05:00:00Z\n"
              "Abuse Handle: ABUSE-EX\n"
              "Abuse Name: Abuse Desk\n"
              "Abuse Email: abuse@example.net\n");
    // Autnums share the Range label with networks, but both ends carry "AS" and no CIDR line
    // follows.
    EXPECT_EQ(Joined(Rendered(RdapFixture("autnum.json"))).toStdString(),
              "Object Class: autnum\n"
              "Handle: AS64496\n"
              "Range: AS64496 - AS64511\n"
              "Name: DOC-AS\n"
              "Type: DIRECT ALLOCATION\n"
              "Country: ZZ\n"
              "Remark: Reserved for documentation.\n");

    // Without a CIDR list from the server, the fewest prefixes that make up the range.
    const struct {
        const char* pszStart;
        const char* pszEnd;
        // Everything expected from the first CIDR line to the end of the text; empty when no such
        // line may appear.
        const char* pszCidrs;
    } RANGES[] = {
        {"2001:db8::", "2001:db8:2:ffff:ffff:ffff:ffff:ffff",
         "CIDR: 2001:db8::/47\nCIDR: 2001:db8:2::/48\n"},
        {"10.0.0.0", "10.0.0.0", "CIDR: 10.0.0.0/32\n"},
        {"10.0.0.1", "10.0.0.6",
         "CIDR: 10.0.0.1/32\nCIDR: 10.0.0.2/31\nCIDR: 10.0.0.4/31\n"
         "CIDR: 10.0.0.6/32\n"},
        {"0.0.0.0", "255.255.255.255", "CIDR: 0.0.0.0/0\n"},
        {"::", "ffff:ffff:ffff:ffff:ffff:ffff:ffff:ffff", "CIDR: ::/0\n"},
        {"255.255.255.254", "255.255.255.255", "CIDR: 255.255.255.254/31\n"},
        {"10.0.0.9", "10.0.0.1", ""},
        {"10.0.0.0", "2001:db8::", ""},
    };
    for (const auto& range : RANGES) {
        SCOPED_TRACE(range.pszStart);
        // The body holds nothing but the class name and the two addresses, so CIDR lines can come
        // only from working out the range.
        const QByteArray body =
            QByteArray(R"({"objectClassName": "ip network", "startAddress": ")") + range.pszStart +
            R"(", "endAddress": ")" + range.pszEnd + "\"}";
        const QByteArray text = Joined(Rendered(body));
        // indexOf gives -1 when there is no CIDR line. Otherwise the text is compared through to
        // its end, so a surplus prefix or a stray line after the list fails as well.
        const qsizetype nCidr = text.indexOf("CIDR: ");
        EXPECT_EQ(nCidr < 0 ? QByteArray() : text.mid(nCidr), QByteArray(range.pszCidrs));
    }
}

TEST(RdapRenderTest, NamesEntitiesAndNameServersOnTheirOwn) {
    // The Unicode form is worked out from the ASCII one; the answer's own is not shown.
    EXPECT_EQ(Joined(Rendered(R"({"objectClassName": "domain", "ldhName": "xn--bcher-kva.example",
                                 "unicodeName": "paypal.example"})"))
                  .toStdString(),
              "Object Class: domain\nLDH Name: xn--bcher-kva.example\n"
              "Unicode Name: b\xc3\xbc"
              "cher.example\n");
    // A label that would reorder the line or pass for another name is shown in ASCII alone.
    EXPECT_EQ(Joined(Rendered(R"({"objectClassName": "domain", "ldhName": "xn--google-9l0c.test",
                                 "unicodeName": "google.test"})"))
                  .toStdString(),
              "Object Class: domain\nLDH Name: xn--google-9l0c.test\n");
    // The body names v6 before v4 and the lines come out the other way round: the order is the
    // renderer's, not that of the answer.
    EXPECT_EQ(Joined(Rendered(R"({"objectClassName": "nameserver", "ldhName": "ns1.example.com",
                                 "ipAddresses": {"v6": ["2001:db8::53"], "v4": ["192.0.2.53"]}})"))
                  .toStdString(),
              "Object Class: nameserver\nLDH Name: ns1.example.com\n"
              "IP Address: 192.0.2.53\nIP Address: 2001:db8::53\n");
    // An address is its non-empty parts joined by commas, a street given as an array included. The
    // country part is empty here, so "NZ" comes from the "cc" parameter. An entity that is itself
    // the answer has plain labels and its roles on a line of their own, where one inside a domain
    // has the role in front of each label. A date without an offset is taken as UTC and gains a
    // "Z".
    EXPECT_EQ(Joined(Rendered(R"({"objectClassName": "entity", "handle": "PAT1-EXTEST",
        "roles": ["technical"],
        "vcardArray": ["vcard", [["fn", {}, "text", "Pat"],
                                 ["adr", {"cc": "NZ"}, "text", ["", "", ["1 Quay St", "Level 2"],
                                                               "Auckland", "", "1010", ""]],
                                 ["contact-uri", {}, "uri", "https://example.net/contact"]]],
        "events": [{"eventAction": "transfer", "eventDate": "2020-02-29T23:59:59"}]})"))
                  .toStdString(),
              "Object Class: entity\nHandle: PAT1-EXTEST\nName: Pat\n"
              "Address: 1 Quay St, Level 2, Auckland, 1010, NZ\n"
              "Contact: https://example.net/contact\nRoles: technical\n"
              "Transfer: 2020-02-29T23:59:59Z\n");
}

TEST(RdapRenderTest, NoValueCanStartALineOfItsOwn) {
    // Line breaks of every kind become spaces and NULs go; other controls (escapes,
    // bidirectional marks) are left for the reply filters every transcript line meets.
    const QByteArray body = QByteArray(R"({"objectClassName": "domain", "handle": "H",
        "remarks": [{"title": "a\r\nHandle: forged\u2028x\u0085y\u0000z",
                     "description": ["\u001b[31mred \u202egnp.exe"]}]})");
    // The escapes are decoded by the JSON parser, since a raw string literal leaves them alone.
    // The CR and the LF become one space each, hence two spaces after "a"; U+2028 and U+0085
    // become one space each; the NUL goes without a trace, so "y" and "z" meet.
    EXPECT_EQ(Joined(Rendered(body)), QByteArray("Object Class: domain\nHandle: H\n"
                                                 "Remark: a  Handle: forged x yz\n"
                                                 "Remark: \x1b[31mred \xe2\x80\xae"
                                                 "gnp.exe\n"));
    // Dates in UTC whatever offset they carry; what is no date is shown as it came.
    const struct {
        const char* pszIn;
        const char* pszOut;
    } DATES[] = {
        {"2024-08-14T07:01:34+02:00", "2024-08-14T05:01:34Z"},
        {"2024-12-31T23:30:00-01:00", "2025-01-01T00:30:00Z"},
        {"2024-01-01T00:00:00.5Z", "2024-01-01T00:00:00Z"},
        {"soon", "soon"},
    };
    // The offset is taken away from the local time: 07:01:34+02:00 is 05:01:34Z, and 23:30-01:00
    // on the last day of 2024 is 00:30Z on the first of 2025. Fractions of a second are dropped.
    for (const auto& date : DATES)
        EXPECT_EQ(RdapDateText(date.pszIn), QString(date.pszOut)) << date.pszIn;
}

TEST(RdapRenderTest, BodiesThatAreNotSoundRdapAreRefusedWhole) {
    // Builds a body nested exactly nDepth levels. The outer object is one level, so the arrays
    // make up nDepth - 1: for 3 the value of "x" is "[[]]". nDepth must be at least 1.
    auto nested = [](int nDepth) {
        return QByteArray(R"({"objectClassName": "domain", "x": )") + QByteArray(nDepth - 1, '[') +
               QByteArray(nDepth - 1, ']') + "}";
    };
    const struct {
        QByteArray body;
        ERdapBody eBody;
    } CASES[] = {
        {RdapFixture("malformed.json"), ERdapBody::NotJson},
        {"<html><body>Not here</body></html>", ERdapBody::NotJson},
        {"", ERdapBody::NotJson},
        {"[1, 2]", ERdapBody::NotRdap},
        {R"({"name": "a JSON object of no RDAP"})", ERdapBody::NotRdap},
        {nested(RDAP_MAX_NESTING), ERdapBody::Rdap},
        {nested(RDAP_MAX_NESTING + 1), ERdapBody::TooDeep},
        {QByteArray(100000, '['), ERdapBody::TooDeep},
        // Brackets inside strings, escaped quotes included, do not nest.
        {R"({"objectClassName": "domain", "handle": "[[[[\"[[[[", "x": "{{{{"})", ERdapBody::Rdap},
    };
    for (const auto& c : CASES) {
        // Only the start of the body goes into the trace, since one row is 100000 bytes long.
        SCOPED_TRACE(c.body.left(60).toStdString());
        QJsonObject object;
        QString strDetail;
        // The body of 100000 open brackets is not valid JSON either, yet TooDeep is expected: the
        // verdict on depth goes before the one on syntax. The rows at RDAP_MAX_NESTING and one
        // above it fix the limit as inclusive.
        EXPECT_EQ(ParseRdapBody(c.body, &object, &strDetail), c.eBody);
        // Only a syntax error has to come with a detail; for the other verdicts the string is left
        // unchecked.
        if (c.eBody == ERdapBody::NotJson) {
            EXPECT_FALSE(strDetail.isEmpty());
        }
    }
    // The first string is one escaped backslash, so the quote after it does end the string. A scan
    // that took it for an escaped quote would miss the second '[' and answer 1. The ']' in the
    // inner string must not close a level.
    EXPECT_EQ(JsonNestingDepth(QByteArray(R"(["\\", ["]"]])")), 2);
}

TEST(RdapRenderTest, JsonLineIsTheSameDocumentOnOneLine) {
    const QByteArray body = RdapFixture("domain-registry.json");
    const QByteArray line = RdapJsonLine(body);
    // Inside a JSON string a line break can only stand as an escape, so a compact document has no
    // raw CR or LF, whatever its values hold.
    EXPECT_FALSE(line.contains('\n'));
    EXPECT_FALSE(line.contains('\r'));
    // Parsed documents are compared, so spacing and the order of members do not count, while a
    // changed or lost value does.
    EXPECT_EQ(QJsonDocument::fromJson(line), QJsonDocument::fromJson(body));
}

} // namespace
