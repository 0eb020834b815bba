// SPDX-License-Identifier: MIT
#include "net/DnsMessage.h"

#include <arpa/inet.h>
#include <cstdio>
#include <cstring>
#include <netinet/in.h>

namespace {

// Builds DNS queries in wire format and turns responses into records of readable text.
// ParseDnsAnswer walks the header, the questions and the answers with one CReader, and ReadData
// uses the same reader to format each record's data by type. The reader's failure flag is never
// cleared once set, so several reads can be made in a row and checked once with Ok. The remaining
// functions translate type and response codes to names and addresses to reverse-lookup names.
// Nothing is kept between calls.
constexpr int HEADER_SIZE = 12;
constexpr quint16 CLASS_IN = 1;
constexpr quint16 TYPE_OPT = 41;
// Counted as on the wire: each label with its length byte, plus the final zero byte.
constexpr int MAX_NAME = 255;
// The IPv6 minimum MTU of 1280 less 40 bytes of IPv6 header and 8 of UDP header, so answers avoid
// fragmentation.
constexpr quint16 EDNS_UDP_SIZE = 1232;

struct TypeName {
    quint16 nType;
    const char* pszName;
};
// Searched in both directions, by DnsTypeName and DnsTypeOf; the latter needs the names in upper
// case.
const TypeName TYPE_NAMES[] = {
    {DNS_TYPE_A, "A"},     {DNS_TYPE_AAAA, "AAAA"}, {DNS_TYPE_CNAME, "CNAME"},
    {DNS_TYPE_MX, "MX"},   {DNS_TYPE_NS, "NS"},     {DNS_TYPE_SOA, "SOA"},
    {DNS_TYPE_TXT, "TXT"}, {DNS_TYPE_CAA, "CAA"},   {DNS_TYPE_SRV, "SRV"},
    {DNS_TYPE_PTR, "PTR"},
};

// The position is the response code, so the order matters: 3 is NXDOMAIN.
const char* const RCODE_NAMES[] = {"NOERROR", "FORMERR", "SERVFAIL", "NXDOMAIN",
                                   "NOTIMP",  "REFUSED", "YXDOMAIN", "YXRRSET",
                                   "NXRRSET", "NOTAUTH", "NOTZONE"};

// High byte first, as DNS wants it: 1232 becomes 04 D0.
void Append16(QByteArray& out, quint16 n) {
    out.append(static_cast<char>(n >> 8)).append(static_cast<char>(n & 0xFF));
}

// Reads the message with every step checked against its end.
class CReader {
public:
    // Keeps a pointer into the message without copying it, so the message must outlive the reader.
    explicit CReader(const QByteArray& message)
        : m_p(reinterpret_cast<const unsigned char*>(message.constData())),
          m_nSize(static_cast<int>(message.size())) {}

    // False for any size after a failure, so later U8 and Bytes calls return 0 or null and do not
    // move.
    bool Has(int nBytes) const { return m_bOk && nBytes >= 0 && m_nPos + nBytes <= m_nSize; }
    int Pos() const { return m_nPos; }
    bool Ok() const { return m_bOk; }
    void Fail() { m_bOk = false; }
    void Seek(int nPos) { m_nPos = nPos; }

    quint8 U8() {
        if (!Has(1)) {
            Fail();
            return 0;
        }
        return m_p[m_nPos++];
    }
    // The high half is read in a statement of its own, because the operands of | have no fixed
    // order of evaluation.
    quint16 U16() {
        const quint16 nHigh = U8();
        return static_cast<quint16>((nHigh << 8) | U8());
    }
    quint32 U32() {
        const quint32 nHigh = U16();
        return (nHigh << 16) | U16();
    }
    // The result points into the message. A length of 0 still gives a pointer, so null means
    // failure.
    const unsigned char* Bytes(int nBytes) {
        if (!Has(nBytes)) {
            Fail();
            return nullptr;
        }
        const unsigned char* p = m_p + m_nPos;
        m_nPos += nBytes;
        return p;
    }

    // A name, following compression pointers (each only backwards, so no loop), in
    // presentation form with its final dot.
    QByteArray Name() {
        QByteArray text;
        // Works on a local position; the reader itself moves only when the whole name has been
        // read.
        int nPos = m_nPos;
        int nEnd = -1; // where reading goes on after the first pointer
        int nLength = 1;
        for (;;) {
            if (nPos >= m_nSize) {
                Fail();
                return {};
            }
            const quint8 nLabel = m_p[nPos];
            if (nLabel == 0) {
                ++nPos;
                break;
            }
            // Two set top bits mark a pointer, whose other 14 bits are an offset in the message:
            // C0 0C leads to 12, just behind the header.
            if ((nLabel & 0xC0) == 0xC0) {
                if (nPos + 1 >= m_nSize) {
                    Fail();
                    return {};
                }
                const int nTarget = ((nLabel & 0x3F) << 8) | m_p[nPos + 1];
                // Only the first pointer counts: the name ends in the record there, wherever later
                // ones lead.
                if (nEnd < 0)
                    nEnd = nPos + 2;
                // Makes chains of bare pointers end. Labels that run into a pointer back to
                // themselves are ended by the length limit: a one-letter label at 12 with a
                // pointer at 14 to 12 adds 2 each round until nLength passes 255.
                if (nTarget >= nPos) {
                    Fail();
                    return {};
                }
                nPos = nTarget;
                continue;
            }
            // The other two top-bit patterns are no label lengths, so a label has at most 63 bytes
            // here.
            if ((nLabel & 0xC0) != 0 || nPos + 1 + nLabel > m_nSize) {
                Fail();
                return {};
            }
            nLength += nLabel + 1;
            if (nLength > MAX_NAME) {
                Fail();
                return {};
            }
            AppendLabel(text, m_p + nPos + 1, nLabel);
            text.append('.');
            nPos += 1 + nLabel;
        }
        m_nPos = nEnd >= 0 ? nEnd : nPos;
        return text.isEmpty() ? QByteArray(".") : text;
    }

private:
    // Escapes dots and other special characters inside a label, so that a bare dot always
    // separates labels. A space becomes \032.
    static void AppendLabel(QByteArray& text, const unsigned char* p, int nLength) {
        for (int i = 0; i < nLength; ++i) {
            const unsigned char c = p[i];
            if (c <= 0x20 || c >= 0x7F) {
                char szEscape[8];
                std::snprintf(szEscape, sizeof(szEscape), "\\%03u", c);
                text.append(szEscape);
            } else {
                // The zero byte was handled above; strchr would otherwise find it as the end of
                // the string.
                if (std::strchr(".\\\"();@$", c) != nullptr)
                    text.append('\\');
                text.append(static_cast<char>(c));
            }
        }
    }

    const unsigned char* m_p;
    int m_nSize;
    int m_nPos = 0;
    bool m_bOk = true;
};

// A character string in quotes, with '"' and '\' escaped and every byte outside printable
// ASCII as \DDD.
void AppendQuoted(QByteArray& out, const unsigned char* p, int nLength) {
    out.append('"');
    for (int i = 0; i < nLength; ++i) {
        const unsigned char c = p[i];
        // Unlike in a label, a space stays as it is, since the quotes enclose it.
        if (c < 0x20 || c >= 0x7F) {
            char szEscape[8];
            std::snprintf(szEscape, sizeof(szEscape), "\\%03u", c);
            out.append(szEscape);
        } else {
            if (c == '"' || c == '\\')
                out.append('\\');
            out.append(static_cast<char>(c));
        }
    }
    out.append('"');
}

QByteArray Number(quint32 n) {
    return QByteArray::number(n);
}

// The record's data in presentation form; false when it does not fit its type.
bool ReadData(CReader& reader, quint16 nType, int nLength, QByteArray* pData) {
    const int nStart = reader.Pos();
    // The caller has made sure that the data up to here lies within the message; the reads below
    // are checked against the message's end, and the last line against this one.
    const int nEnd = nStart + nLength;
    QByteArray& data = *pData;
    switch (nType) {
    case DNS_TYPE_A:
    case DNS_TYPE_AAAA: {
        const int nSize = nType == DNS_TYPE_A ? 4 : 16;
        if (nLength != nSize)
            return false;
        char szText[INET6_ADDRSTRLEN] = {};
        const unsigned char* p = reader.Bytes(nSize);
        if (p == nullptr || inet_ntop(nType == DNS_TYPE_A ? AF_INET : AF_INET6, p, szText,
                                      sizeof(szText)) == nullptr)
            return false;
        data = szText;
        break;
    }
    case DNS_TYPE_NS:
    case DNS_TYPE_CNAME:
    case DNS_TYPE_PTR:
        data = reader.Name();
        break;
    case DNS_TYPE_MX: {
        // Numbers before a name are read into variables first, because the operands of + may be
        // evaluated in either order.
        const quint16 nPreference = reader.U16();
        data = Number(nPreference) + ' ' + reader.Name();
        break;
    }
    case DNS_TYPE_SRV: {
        const quint16 nPriority = reader.U16();
        const quint16 nWeight = reader.U16();
        const quint16 nPort = reader.U16();
        data =
            Number(nPriority) + ' ' + Number(nWeight) + ' ' + Number(nPort) + ' ' + reader.Name();
        break;
    }
    case DNS_TYPE_SOA: {
        // The two names are read in separate statements to keep their order; serial, refresh,
        // retry, expire and minimum follow.
        data = reader.Name();
        data += ' ' + reader.Name();
        for (int i = 0; i < 5; ++i)
            data += ' ' + Number(reader.U32());
        break;
    }
    case DNS_TYPE_TXT:
        if (nLength == 0)
            return false;
        // A string that runs past the record but not past the message ends the loop and is caught
        // by the final position check.
        while (reader.Ok() && reader.Pos() < nEnd) {
            const quint8 nString = reader.U8();
            const unsigned char* p = reader.Bytes(nString);
            if (p == nullptr)
                return false;
            // Each string keeps its own quotes, as in "a" "b"; even an empty one adds two, so data
            // is empty only before the first.
            if (!data.isEmpty())
                data.append(' ');
            AppendQuoted(data, p, nString);
        }
        break;
    case DNS_TYPE_CAA: {
        const quint8 nFlags = reader.U8();
        const quint8 nTag = reader.U8();
        const unsigned char* pTag = reader.Bytes(nTag);
        // The last test catches a tag that reaches beyond the record, which would make the value's
        // length negative.
        if (pTag == nullptr || nTag == 0 || nEnd - reader.Pos() < 0)
            return false;
        data = Number(nFlags) + ' ';
        for (int i = 0; i < nTag; ++i) {
            // Tags are letters and digits; anything else is shown, not taken for a tag.
            const unsigned char c = pTag[i];
            if ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))
                data.append(static_cast<char>(c));
            else
                data.append(QByteArray("\\") + QByteArray::number(c).rightJustified(3, '0'));
        }
        data.append(' ');
        // The value has no length byte and takes the rest: with 17 bytes of data and the tag
        // issue, 17 - 1 - 1 - 5 leaves 10.
        const int nValue = nEnd - reader.Pos();
        const unsigned char* pValue = reader.Bytes(nValue);
        if (pValue == nullptr)
            return false;
        AppendQuoted(data, pValue, nValue);
        break;
    }
    // Other types take the generic form for unknown records, length and then hex: the bytes 0A FF
    // give \# 2 0AFF.
    default: {
        const unsigned char* p = reader.Bytes(nLength);
        if (p == nullptr)
            return false;
        data = "\\# " + Number(static_cast<quint32>(nLength));
        if (nLength > 0)
            data += ' ' + QByteArray(reinterpret_cast<const char*>(p), nLength).toHex().toUpper();
        break;
    }
    }
    // The data must be used up exactly. An MX record of 5 bytes with a preference and a 2-byte
    // pointer leaves one over and is refused.
    return reader.Ok() && reader.Pos() == nEnd;
}

} // namespace

// Returns an empty array when the name can't be encoded. One final dot is dropped, but a lone "."
// stays and means the root.
QByteArray BuildDnsQuery(const QByteArray& name, quint16 nType, quint16 nId) {
    QByteArray text = name;
    if (text.endsWith('.') && text.size() > 1)
        text.chop(1);
    // 253 characters of text take 255 bytes on the wire: each dot's place goes to a length byte,
    // and the first length byte and the final zero come on top.
    if (text.isEmpty() || text.size() > 253)
        return {};
    QByteArray query;
    Append16(query, nId);
    // RD and AD (RFC 6840, 5.7: AD in a query asks whether the resolver validated).
    Append16(query, 0x0120);
    Append16(query, 1); // one question
    Append16(query, 0);
    Append16(query, 0);
    Append16(query, 1); // the EDNS record
    if (text != ".") {
        for (const QByteArray& label : text.split('.')) {
            // Refuses names such as "a..b". Up to 63 the top two bits of the length byte stay
            // clear, so it can't be read as a pointer.
            if (label.isEmpty() || label.size() > 63)
                return {};
            query.append(static_cast<char>(label.size())).append(label);
        }
    }
    query.append('\0');
    Append16(query, nType);
    Append16(query, CLASS_IN);
    // OPT: root owner, the UDP size, no extended flags, no options.
    query.append('\0');
    Append16(query, TYPE_OPT);
    // An OPT record carries the UDP size in the place of the class.
    Append16(query, EDNS_UDP_SIZE);
    // Two words fill the place of the time to live, the third is the data length.
    Append16(query, 0);
    Append16(query, 0);
    Append16(query, 0);
    return query;
}

// A false result can leave the header fields and the records before the bad one in *pAnswer, so
// its content counts only on true.
bool ParseDnsAnswer(const QByteArray& message, DnsAnswer* pAnswer) {
    *pAnswer = DnsAnswer{};
    CReader reader(message);
    if (!reader.Has(HEADER_SIZE))
        return false;
    reader.U16();
    const quint16 nFlags = reader.U16();
    const quint16 nQuestions = reader.U16();
    const quint16 nAnswers = reader.U16();
    // The top bit tells a response from a query. Flags of 0x8183, for example, are a response with
    // code 3, neither authenticated nor truncated.
    if ((nFlags & 0x8000) == 0)
        return false;
    pAnswer->nRcode = nFlags & 0x000F;
    pAnswer->bAuthenticated = (nFlags & 0x0020) != 0;
    pAnswer->bTruncated = (nFlags & 0x0200) != 0;
    // Jumps over the authority and additional counts; those sections are not read.
    reader.Seek(HEADER_SIZE);
    for (int i = 0; i < nQuestions; ++i) {
        reader.Name();
        // The type and class of the question.
        reader.Bytes(4);
        if (!reader.Ok())
            return false;
    }
    for (int i = 0; i < nAnswers; ++i) {
        DnsRecord record;
        QByteArray owner = reader.Name();
        record.nType = reader.U16();
        const quint16 nClass = reader.U16();
        record.nTtl = reader.U32();
        const int nLength = reader.U16();
        if (!reader.Ok() || !reader.Has(nLength))
            return false;
        // Records of another class are stepped over, while malformed data in one of class IN fails
        // the whole message.
        if (nClass != CLASS_IN) {
            reader.Bytes(nLength);
            continue;
        }
        if (!ReadData(reader, record.nType, nLength, &record.data))
            return false;
        // The owner loses its final dot, except for the root; names inside the data keep theirs.
        if (owner.size() > 1)
            owner.chop(1);
        record.owner = owner;
        pAnswer->records.append(record);
    }
    return true;
}

// Null for a type outside the table, so callers have to check before using the text.
const char* DnsTypeName(quint16 nType) {
    for (const TypeName& type : TYPE_NAMES) {
        if (type.nType == nType)
            return type.pszName;
    }
    return nullptr;
}

// Upper or lower case is accepted; 0 stands for an unknown name.
quint16 DnsTypeOf(const QByteArray& name) {
    const QByteArray upper = name.toUpper();
    for (const TypeName& type : TYPE_NAMES) {
        if (upper == type.pszName)
            return type.nType;
    }
    return 0;
}

// Codes from 11 up have no entry and give an empty array.
QByteArray DnsRcodeName(int nRcode) {
    if (nRcode >= 0 && nRcode < static_cast<int>(sizeof(RCODE_NAMES) / sizeof(RCODE_NAMES[0])))
        return RCODE_NAMES[nRcode];
    return {};
}

// Tries IPv4 first, then IPv6; *pName is left alone when the text is neither.
bool DnsReverseName(const QByteArray& address, QByteArray* pName) {
    in_addr addr4{};
    in6_addr addr6{};
    QByteArray name;
    if (inet_pton(AF_INET, address.constData(), &addr4) == 1) {
        const auto* p = reinterpret_cast<const unsigned char*>(&addr4);
        for (int i = 3; i >= 0; --i)
            name += QByteArray::number(p[i]) + '.';
        name += "in-addr.arpa";
    } else if (inet_pton(AF_INET6, address.constData(), &addr6) == 1) {
        const char* const pszHex = "0123456789abcdef";
        for (int i = 15; i >= 0; --i) {
            const unsigned char c = addr6.s6_addr[i];
            // Each byte gives two labels, the low half first, so that all 32 digits come out
            // reversed: b8 becomes 8.b.
            name.append(pszHex[c & 0x0F]).append('.');
            name.append(pszHex[c >> 4]).append('.');
        }
        name += "ip6.arpa";
    } else {
        return false;
    }
    *pName = name;
    return true;
}
