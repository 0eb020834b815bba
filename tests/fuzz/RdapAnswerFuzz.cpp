// SPDX-License-Identifier: MIT
// An RDAP answer body from a hostile server: the checks refuse it or it renders, and whatever
// renders is lines of "Key: value" with no line break or NUL inside any of them; an error body
// gives the same promise for its lines.

#include "FuzzCheck.h"
#include "rdap/RdapErrors.h"
#include "rdap/RdapJson.h"
#include "rdap/RdapRender.h"

#include <QDateTime>

namespace {
void CheckLine(const QByteArray& line) {
    FUZZ_CHECK(!line.contains('\r'));
    FUZZ_CHECK(!line.contains('\n'));
    FUZZ_CHECK(!line.contains('\0'));
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize) {
    const QByteArray body(reinterpret_cast<const char*>(pData), static_cast<qsizetype>(nSize));
    QJsonObject object;
    QString strDetail;
    if (ParseRdapBody(body, &object, &strDetail) == ERdapBody::Rdap) {
        const QList<QByteArray> lines = RenderRdapObject(object);
        FUZZ_CHECK(lines == RenderRdapObject(object));
        for (const QByteArray& line : lines) {
            CheckLine(line);
            FUZZ_CHECK(line.contains(": "));
        }
    }
    CRdapHttpStatus status;
    status.nStatus = 500;
    status.reason = body.left(40);
    status.body = body;
    for (const QByteArray& line :
         RdapStatusLines(status, "example.com", "rdap.example", QDateTime::currentDateTimeUtc()))
        CheckLine(line);
    return 0;
}
