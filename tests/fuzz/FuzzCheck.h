// SPDX-License-Identifier: MIT
#pragma once
// What every fuzz target shares: the entry point libFuzzer calls, a check that stops the run
// with a message when a property does not hold, and the cutting of an input into pieces.

#include <QByteArray>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize);

#define FUZZ_CHECK(cond)                                                                           \
    do {                                                                                           \
        if (!(cond)) {                                                                             \
            std::fprintf(stderr, "%s:%d: property does not hold: %s\n", __FILE__, __LINE__,        \
                         #cond);                                                                   \
            std::abort();                                                                          \
        }                                                                                          \
    } while (0)

namespace fuzz {

// Cut points in [0, nLength] drawn from the seed bytes: the same input split in other places.
inline std::vector<qsizetype> Cuts(const QByteArray& seed, qsizetype nLength) {
    std::vector<qsizetype> vecCuts{0};
    qsizetype nPos = 0;
    for (char c : seed) {
        nPos += static_cast<unsigned char>(c) % 64;
        if (nPos > nLength)
            break;
        vecCuts.push_back(nPos);
    }
    vecCuts.push_back(nLength);
    return vecCuts;
}

} // namespace fuzz
