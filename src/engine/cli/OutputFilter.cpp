#include "cli/OutputFilter.h"

#include <cstring>

COutputFilter::COutputFilter(bool bRaw, bool bEscapeControls)
    : m_bRaw(bRaw), m_bEscape(bEscapeControls) {}

namespace {
void AppendCaret(QByteArray* pOut, unsigned char c) {
    pOut->append('^');
    pOut->append(c == 0x7F ? '?' : static_cast<char>(c + 0x40));
}
} // namespace

void COutputFilter::EmitCarriageReturn(QByteArray* pOut) {
    if (m_bEscape)
        pOut->append("^M");
    else
        pOut->append('\r');
}

void COutputFilter::Emit(QByteArray* pOut, const char* pData, qsizetype nLength) {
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
        if (!m_bEscape) {
            if (c == '\r') {
                m_bPendingCr = true;
                continue;
            }
            // Everything up to the next CR passes as it is.
            const void* pCr = std::memchr(pData + i, '\r', static_cast<std::size_t>(nLength - i));
            const qsizetype nEnd = pCr != nullptr ? static_cast<const char*>(pCr) - pData : nLength;
            pOut->append(pData + i, nEnd - i);
            i = nEnd - 1;
            continue;
        }
        if (m_bPendingC2) {
            m_bPendingC2 = false;
            // U+0080 to U+009F are the C1 controls, which terminals obey as well.
            if (c >= 0x80 && c <= 0x9F) {
                pOut->append("M-");
                AppendCaret(pOut, static_cast<unsigned char>(c - 0x80));
                continue;
            }
            pOut->append('\xC2');
        }
        const bool bContinuation = (c & 0xC0) == 0x80;
        if (bContinuation && m_nUtf8Left > 0) {
            --m_nUtf8Left;
            pOut->append(static_cast<char>(c));
            continue;
        }
        m_nUtf8Left = 0;
        if (c == '\r') {
            m_bPendingCr = true;
        } else if (c == 0xC2) {
            m_bPendingC2 = true;
            m_nUtf8Left = 0;
        } else if (c == '\t' || c == '\n' || (c >= 0x20 && c < 0x7F) || c >= 0xA0) {
            if ((c & 0xE0) == 0xC0)
                m_nUtf8Left = 1;
            else if ((c & 0xF0) == 0xE0)
                m_nUtf8Left = 2;
            else if ((c & 0xF8) == 0xF0)
                m_nUtf8Left = 3;
            pOut->append(static_cast<char>(c));
        } else if (c >= 0x80) {
            // A stray byte that a terminal in an 8-bit mode would take as a C1 control.
            pOut->append("M-");
            AppendCaret(pOut, static_cast<unsigned char>(c - 0x80));
        } else {
            AppendCaret(pOut, c);
        }
    }
}

QByteArray COutputFilter::Filter(const char* pData, qsizetype nLength) {
    QByteArray out;
    out.reserve(nLength + 16);
    Emit(&out, pData, nLength);
    return out;
}

QByteArray COutputFilter::Finish() {
    QByteArray out;
    if (m_bPendingCr) {
        m_bPendingCr = false;
        EmitCarriageReturn(&out);
    }
    if (m_bPendingC2) {
        m_bPendingC2 = false;
        out.append('\xC2');
    }
    return out;
}
