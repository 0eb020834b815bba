// SPDX-License-Identifier: MIT
// The lines a failed RDAP exchange leaves.

#include "rdap/RdapErrors.h"
#include "RdapFixtures.h"

#include <QTimeZone>
#include <gtest/gtest.h>

namespace {

// Checks the text made of an exchange that yields no record to show, both from an HTTP status and
// from a body that cannot be used. Lines builds a status from its bare parts and joins the
// resulting lines, each ended by a newline, so one comparison covers their number, order and
// wording. The clock is passed in as a constant, so that a wait given as a date comes out the same
// on each run.
const QDateTime NOW(QDate(2026, 12, 19), QTime(1, 0), QTimeZone::utc());

QByteArray Lines(int nStatus, const QByteArray& reason, const QByteArray& body,
                 const QByteArray& retryAfter = QByteArray()) {
    CRdapHttpStatus status;
    status.nStatus = nStatus;
    status.reason = reason;
    status.body = body;
    status.retryAfter = retryAfter;
    QByteArray text;
    for (const QByteArray& line : RdapStatusLines(status, "example.com", "rdap.example", NOW))
        text.append(line).append('\n');
    return text;
}

TEST(RdapErrorsTest, StatusesBecomeClearLines) {
    EXPECT_EQ(Lines(404, "Not Found", "{}"), "No RDAP record for example.com at rdap.example\n");
    EXPECT_EQ(Lines(429, "Too Many Requests", "", "120"),
              "Too many requests: rdap.example asks to wait 120 s; not retried\n");
    // Retry-After may also be a date: 01:01:30 less NOW's 01:00:00 is 90 s.
    EXPECT_EQ(Lines(429, "Too Many Requests", "", "Sat, 19 Dec 2026 01:01:30 GMT"),
              "Too many requests: rdap.example asks to wait 90 s; not retried\n");
    // Without a Retry-After there is no wait to name, so the wording changes.
    EXPECT_EQ(Lines(429, "Too Many Requests", ""),
              "Too many requests: rdap.example refused the query; not retried\n");
    // Each string in the body's description list gets a line of its own.
    EXPECT_EQ(Lines(500, "Internal Server Error", RdapFixture("error-500.json")),
              "rdap.example answered HTTP 500 (Internal Server Error)\n"
              "Error Code: 500\n"
              "Title: Backend unavailable\n"
              "Description: The registry database is down.\n"
              "Description: Try again later.\n");
    // The newline in the title becomes a space, and a description that is a string, not a list, is
    // left out while the other members are kept.
    EXPECT_EQ(Lines(400, "Bad Request",
                    R"({"errorCode": 400, "title": "Bad\nRequest", "description": "not a list"})"),
              "rdap.example answered HTTP 400 (Bad Request)\nError Code: 400\n"
              "Title: Bad Request\n");
    // A body that is no RDAP error adds nothing; the server's words cannot break the line.
    EXPECT_EQ(Lines(503, "Busy\r\nX: y", "<html>busy</html>"),
              "rdap.example answered HTTP 503 (Busy  X: y)\n");
    // The unclosed brackets are no error object, so only the status line comes out. An empty
    // reason drops the parentheses too.
    EXPECT_EQ(Lines(502, "", QByteArray(1000, '[')), "rdap.example answered HTTP 502\n");
}

TEST(RdapErrorsTest, BodiesThatAreNotShownSaySo) {
    // The detail text appears in parentheses here; the two cases below get an empty one and print
    // none.
    EXPECT_EQ(RdapBodyLines(ERdapBody::NotJson, "unterminated array at byte 104", "rdap.example"),
              QList<QByteArray>{"The answer from rdap.example is not JSON (unterminated array at "
                                "byte 104); not shown"});
    EXPECT_EQ(RdapBodyLines(ERdapBody::TooDeep, QString(), "rdap.example"),
              QList<QByteArray>{"The answer from rdap.example nests deeper than 64 levels; not "
                                "shown"});
    EXPECT_EQ(RdapBodyLines(ERdapBody::NotRdap, QString(), "rdap.example"),
              QList<QByteArray>{"The answer from rdap.example is not an RDAP response; not shown"});
}

} // namespace
