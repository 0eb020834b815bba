// SPDX-License-Identifier: MIT
#pragma once
// The characters that change the order in which the rest of a line is drawn: the embeddings and
// overrides (U+202A to U+202E), the isolates (U+2066 to U+2069) and the marks (U+200E, U+200F,
// U+061C). Sent by a server they could show an address or a name reversed, so both front ends
// show each as a visible mark that names it, such as <U+202E>, and leave the line's order alone.
// The bytes in the transcript stay as received.

constexpr bool IsBidiControl(char32_t c) {
    return (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069) || c == 0x200E ||
           c == 0x200F || c == 0x061C;
}

// The mark shown for such a character: "<U+" and four upper-case hex digits and ">", written
// into pszMark (at least 9 bytes), which is returned.
inline char* BidiControlMark(char32_t c, char* pszMark) {
    constexpr char HEX[] = "0123456789ABCDEF";
    pszMark[0] = '<';
    pszMark[1] = 'U';
    pszMark[2] = '+';
    for (int i = 0; i < 4; ++i)
        pszMark[3 + i] = HEX[(c >> (12 - 4 * i)) & 0xF];
    pszMark[7] = '>';
    pszMark[8] = '\0';
    return pszMark;
}
