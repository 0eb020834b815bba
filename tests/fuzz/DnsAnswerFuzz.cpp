// SPDX-License-Identifier: MIT
// DNS answers as a name server may send them: reading never goes past the message, and every
// line made of a record is printable ASCII, so no answer can break, reorder or colour a line of
// the transcript.

#include "FuzzCheck.h"
#include "net/DnsMessage.h"
#include "query/DnsRecordLines.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize) {
    const QByteArray message(reinterpret_cast<const char*>(pData), static_cast<qsizetype>(nSize));
    DnsAnswer answer;
    if (!ParseDnsAnswer(message, &answer))
        return 0;
    for (const DnsRecord& record :
         DnsChainRecords("a.test", DNS_TYPE_A, answer.records) + answer.records) {
        for (char c : DnsRecordLine(record)) {
            const auto u = static_cast<unsigned char>(c);
            FUZZ_CHECK(u >= 0x20 && u < 0x7F);
        }
    }
    return 0;
}
