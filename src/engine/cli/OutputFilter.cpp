// SPDX-License-Identifier: MIT
#include "cli/OutputFilter.h"

#include "platform/BidiControls.h"

#include <cstring>
#include <langinfo.h>

COutputFilter::COutputFilter(bool bRaw, bool bEscapeControls, bool bUtf8Terminal)
    : m_bRaw(bRaw), m_bEscape(bEscapeControls), m_bUtf8(bUtf8Terminal) {}

bool COutputFilter::IsUtf8Locale() {
    const char* pszCodeset = nl_langinfo(CODESET);
    return pszCodeset != nullptr &&
           (std::strcmp(pszCodeset, "UTF-8") == 0 || std::strcmp(pszCodeset, "utf8") == 0);
}

namespace {

void AppendCaret(QByteArray* pOut, unsigned char c) {
    pOut->append('^');
    pOut->append(c == 0x7F ? '?' : static_cast<char>(c + 0x40));
}

// An upper-half byte as `cat -v` shows it: M- and the byte 0x80 lower.
void AppendMeta(QByteArray* pOut, unsigned char c) {
    pOut->append("M-");
    const auto cLow = static_cast<unsigned char>(c - 0x80);
    if (cLow < 0x20 || cLow == 0x7F)
        AppendCaret(pOut, cLow);
    else
        pOut->append(static_cast<char>(cLow));
}

// The length of the UTF-8 sequence a lead byte starts; 0 for a byte no valid sequence starts
// with (a continuation byte, an overlong lead C0 or C1, F5 and above).
int SequenceLength(unsigned char c) {
    if (c >= 0xC2 && c <= 0xDF)
        return 2;
    if (c >= 0xE0 && c <= 0xEF)
        return 3;
    if (c >= 0xF0 && c <= 0xF4)
        return 4;
    return 0;
}

// Whether c may follow the bytes so far: the second byte's range rules out overlong forms,
// surrogates and code points past U+10FFFF.
bool IsValidNext(const unsigned char* pSequence, int nSoFar, unsigned char c) {
    if (nSoFar == 1) {
        switch (pSequence[0]) {
        case 0xE0:
            return c >= 0xA0 && c <= 0xBF;
        case 0xED:
            return c >= 0x80 && c <= 0x9F;
        case 0xF0:
            return c >= 0x90 && c <= 0xBF;
        case 0xF4:
            return c >= 0x80 && c <= 0x8F;
        default:
            break;
        }
    }
    return c >= 0x80 && c <= 0xBF;
}

// The code point of a complete, valid sequence.
char32_t CodePoint(const unsigned char* pSequence, int nLength) {
    constexpr unsigned char LEAD_BITS[] = {0, 0x7F, 0x1F, 0x0F, 0x07};
    char32_t c = pSequence[0] & LEAD_BITS[nLength];
    for (int i = 1; i < nLength; ++i)
        c = (c << 6) | (pSequence[i] & 0x3Fu);
    return c;
}

bool IsPlain(unsigned char c) {
    return c == '\t' || c == '\n' || (c >= 0x20 && c < 0x7F);
}

} // namespace

void COutputFilter::EmitCarriageReturn(QByteArray* pOut) {
    if (m_bEscape)
        pOut->append("^M");
    else
        pOut->append('\r');
}

void COutputFilter::EscapeSequence(QByteArray* pOut) {
    for (int i = 0; i < m_nSequence; ++i)
        AppendMeta(pOut, m_achSequence[i]);
    m_nSequence = 0;
    m_nSequenceNeed = 0;
}

bool COutputFilter::ContinueSequence(QByteArray* pOut, unsigned char c) {
    if (!IsValidNext(m_achSequence, m_nSequence, c)) {
        // The sequence is broken: its bytes are shown, and c starts afresh.
        EscapeSequence(pOut);
        return false;
    }
    m_achSequence[m_nSequence++] = c;
    if (m_nSequence < m_nSequenceNeed)
        return true;
    if (m_achSequence[0] == 0xC2 && m_achSequence[1] <= 0x9F) {
        // U+0080 to U+009F are the C1 controls, which terminals obey as well.
        AppendMeta(pOut, m_achSequence[1]);
    } else if (const char32_t c = CodePoint(m_achSequence, m_nSequence); IsBidiControl(c)) {
        // The terminal would reorder the rest of the line by it.
        char szMark[9];
        pOut->append(BidiControlMark(c, szMark));
    } else {
        pOut->append(reinterpret_cast<const char*>(m_achSequence), m_nSequence);
    }
    m_nSequence = 0;
    m_nSequenceNeed = 0;
    return true;
}

void COutputFilter::EmitUnescaped(QByteArray* pOut, const char* p, qsizetype nLength) {
    // Each byte gives at most one, and a CR held back from the last piece one more: the output
    // is written straight into the buffer.
    const qsizetype nOld = pOut->size();
    pOut->resize(nOld + nLength + 1);
    char* pDst = pOut->data() + nOld;
    const char* const pEnd = p + nLength;
    auto lineEnd = [&] {
        if (m_bRaw)
            *pDst++ = '\r';
        *pDst++ = '\n';
    };
    if (m_bPendingCr && p < pEnd) {
        m_bPendingCr = false;
        if (*p == '\n') {
            lineEnd();
            ++p;
        } else {
            *pDst++ = '\r';
        }
    }
    while (p < pEnd) {
        const auto* pCr =
            static_cast<const char*>(std::memchr(p, '\r', static_cast<std::size_t>(pEnd - p)));
        const char* pStop = pCr != nullptr ? pCr : pEnd;
        std::memcpy(pDst, p, static_cast<std::size_t>(pStop - p));
        pDst += pStop - p;
        if (pCr == nullptr)
            break;
        if (pCr + 1 == pEnd) {
            m_bPendingCr = true;
            break;
        }
        if (pCr[1] == '\n') {
            lineEnd();
            p = pCr + 2;
        } else {
            *pDst++ = '\r';
            p = pCr + 1;
        }
    }
    pOut->resize(pDst - pOut->constData());
}

void COutputFilter::Emit(QByteArray* pOut, const char* pData, qsizetype nLength) {
    if (!m_bEscape) {
        EmitUnescaped(pOut, pData, nLength);
        return;
    }
    for (qsizetype i = 0; i < nLength; ++i) {
        const auto c = static_cast<unsigned char>(pData[i]);
        if (m_bPendingCr) {
            m_bPendingCr = false;
            if (c == '\n') {
                if (m_bRaw)
                    pOut->append('\r');
                pOut->append('\n');
                continue;
            }
            EmitCarriageReturn(pOut);
        }
        if (m_nSequenceNeed > 0 && ContinueSequence(pOut, c))
            continue;
        if (IsPlain(c)) {
            // A run of plain text passes in one go.
            qsizetype nEnd = i + 1;
            while (nEnd < nLength && IsPlain(static_cast<unsigned char>(pData[nEnd])))
                ++nEnd;
            pOut->append(pData + i, nEnd - i);
            i = nEnd - 1;
        } else if (c == '\r') {
            m_bPendingCr = true;
        } else if (c < 0x80) {
            AppendCaret(pOut, c);
        } else if (!m_bUtf8) {
            // An 8-bit terminal takes every byte 0x80 to 0x9F as a C1 control.
            if (c <= 0x9F)
                AppendMeta(pOut, c);
            else
                pOut->append(static_cast<char>(c));
        } else if (const int nNeed = SequenceLength(c); nNeed > 0) {
            m_achSequence[0] = c;
            m_nSequence = 1;
            m_nSequenceNeed = nNeed;
        } else {
            AppendMeta(pOut, c);
        }
    }
}

QByteArray COutputFilter::Filter(const char* pData, qsizetype nLength) {
    QByteArray out;
    FilterInto(pData, nLength, &out);
    return out;
}

void COutputFilter::FilterInto(const char* pData, qsizetype nLength, QByteArray* pOut) {
    pOut->resize(0);
    pOut->reserve(nLength + 16);
    Emit(pOut, pData, nLength);
}

QByteArray COutputFilter::Finish() {
    QByteArray out;
    // A sequence cut short by the end of the output is as invalid as a broken one.
    EscapeSequence(&out);
    if (m_bPendingCr) {
        m_bPendingCr = false;
        EmitCarriageReturn(&out);
    }
    return out;
}
