// SPDX-License-Identifier: MIT
#pragma once
// Finds where a run of whole reply lines ends that come out of the line rules exactly as they
// came in: each ended by CR LF, with no other CR, LF or NUL, and shorter than the piece limit.
// Such a run can be copied to the transcript as it is. One pass, 16 bytes at a time where the
// processor has SSE2.

#include <cstddef>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// The end of the run of such lines at the start of [p, pEnd): p when the first line is not one.
inline const char* EndOfPlainLines(const char* p, const char* pEnd, std::size_t nMaxBody) {
    const char* pLine = p;
    const char* q = p;
    // A CR, LF or NUL at s: the line ends there well, or the run ends before the line.
    auto atSpecial = [&](const char* s) {
        if (*s != '\r' || s + 1 >= pEnd || s[1] != '\n' ||
            static_cast<std::size_t>(s - pLine) >= nMaxBody)
            return false;
        pLine = s + 2;
        return true;
    };
#if defined(__SSE2__)
    const __m128i cr = _mm_set1_epi8('\r');
    const __m128i lf = _mm_set1_epi8('\n');
    const __m128i nul = _mm_setzero_si128();
    while (pEnd - q >= 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(q));
        auto mask = static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(
            _mm_or_si128(_mm_cmpeq_epi8(v, cr), _mm_cmpeq_epi8(v, lf)), _mm_cmpeq_epi8(v, nul))));
        while (mask != 0) {
            const char* s = q + __builtin_ctz(mask);
            mask &= mask - 1;
            // The LF of a CR LF just taken.
            if (s < pLine)
                continue;
            if (!atSpecial(s))
                return pLine;
        }
        q += 16;
        if (q > pLine && static_cast<std::size_t>(q - pLine) >= nMaxBody)
            return pLine;
    }
#endif
    for (; q < pEnd; ++q) {
        if (q < pLine || (*q != '\r' && *q != '\n' && *q != '\0'))
            continue;
        if (!atSpecial(q))
            return pLine;
    }
    return pLine;
}
