// SPDX-License-Identifier: MIT
#include "query/PingEchoes.h"

#include "store/Profile.h"
#include "store/ProfileKeys.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {
// The largest whole number whose square is at most n.
std::int64_t IntegerSquareRoot(std::int64_t n) {
    // Besides answering for zero and below, this keeps x at 1 or more, so the division in the loop
    // never divides by zero.
    if (n <= 0)
        return 0;
    std::int64_t x = n;
    std::int64_t y = (x + 1) / 2;
    // Newton's method from above: the estimate falls until it stops shrinking. For n = 10, x goes
    // 10, 5, 3; the next y is 3 again, so 3 is returned.
    while (y < x) {
        x = y;
        y = (x + n / x) / 2;
    }
    return x;
}
} // namespace

PingOptions PingOptionsFromProfile(const CProfile& profile) {
    PingOptions options;
    // The lower bound of 1 means that a zero or negative count in the profile still sends one
    // echo.
    options.nCount =
        std::clamp(GetProfileInt(profile, profile_keys::PING_COUNT), 1, PING_MAX_COUNT);
    return options;
}

PingSummary SummarizePing(const std::vector<PingEcho>& echoes, std::int64_t nElapsedUs) {
    PingSummary summary;
    summary.nTransmitted = static_cast<int>(echoes.size());
    // Rounded to the nearest millisecond: 1499 us gives 1 and 1500 us gives 2. A negative time
    // counts as 0.
    summary.nTimeMs = (std::max<std::int64_t>(nElapsedUs, 0) + 500) / 1000;
    std::int64_t nSum = 0;
    std::int64_t nSumOfSquares = 0;
    for (const PingEcho& echo : echoes) {
        if (!echo.bAnswered) {
            // A timeout is only a lost packet; other failures are counted as errors as well. Both
            // stay in nTransmitted.
            if (echo.nError != ETIMEDOUT)
                ++summary.nErrors;
            continue;
        }
        const std::int64_t nUs = echo.nRoundTripUs;
        // The first reply sets the minimum, since the field starts at 0 and a plain min would stay
        // there.
        summary.nMinUs = summary.nReceived == 0 ? nUs : std::min(summary.nMinUs, nUs);
        summary.nMaxUs = std::max(summary.nMaxUs, nUs);
        nSum += nUs;
        // Round trips of 2,000,000 us square to 4e12, and PING_MAX_COUNT of them add up to 4e17,
        // which 64 bits hold.
        nSumOfSquares += nUs * nUs;
        ++summary.nReceived;
    }
    if (summary.nReceived > 0) {
        summary.nAvgUs = nSum / summary.nReceived;
        const std::int64_t nMeanSquare = nSumOfSquares / summary.nReceived;
        // Round trips of 100 and 201 us give a mean of 150 and a mean square of 25200; 25200 -
        // 22500 = 2700, whose root is 51. Rounding the mean down keeps the difference from going
        // below zero.
        summary.nMdevUs = IntegerSquareRoot(nMeanSquare - summary.nAvgUs * summary.nAvgUs);
    }
    return summary;
}

QByteArray MillisecondsText(std::int64_t nMicroseconds) {
    char szText[32];
    // The remainder is padded to three digits, so 2007 us reads "2.007" and not "2.7".
    std::snprintf(szText, sizeof szText, "%lld.%03lld",
                  static_cast<long long>(nMicroseconds / 1000),
                  static_cast<long long>(nMicroseconds % 1000));
    return QByteArray(szText);
}

QByteArray PingEchoLine(const PingEcho& echo) {
    if (!echo.bAnswered) {
        if (echo.nError == ETIMEDOUT)
            return QByteArray("Request timed out.");
        return QByteArray("Echo failed: ") + std::strerror(echo.nError) + '.';
    }
    QByteArray line("Reply from ");
    line.append(AddressText(echo.from).c_str());
    line.append(": time=").append(MillisecondsText(echo.nRoundTripUs)).append(" ms");
    if (echo.nTtl > 0)
        line.append(" TTL=").append(QByteArray::number(echo.nTtl));
    return line;
}

QByteArray PingSummaryLines(const PingSummary& summary) {
    QByteArray lines = QByteArray::number(summary.nTransmitted) + " packets transmitted, " +
                       QByteArray::number(summary.nReceived) + " received";
    if (summary.nErrors > 0)
        lines.append(", +").append(QByteArray::number(summary.nErrors)).append(" errors");
    // With nothing transmitted the loss is left out, as it would divide by zero.
    if (summary.nTransmitted > 0) {
        // As iputils prints it, %g of a float (a third is 33.3333), whatever the locale.
        const auto fLoss =
            static_cast<float>(static_cast<double>(summary.nTransmitted - summary.nReceived) *
                               100.0 / summary.nTransmitted);
        lines.append(", ").append(QByteArray::number(static_cast<double>(fLoss), 'g', 6));
        lines.append("% packet loss");
    }
    lines.append(", time ").append(QByteArray::number(summary.nTimeMs)).append(" ms");
    if (summary.nReceived > 0) {
        lines.append("\r\nrtt min/avg/max/mdev = ");
        lines.append(MillisecondsText(summary.nMinUs)).append('/');
        lines.append(MillisecondsText(summary.nAvgUs)).append('/');
        lines.append(MillisecondsText(summary.nMaxUs)).append('/');
        lines.append(MillisecondsText(summary.nMdevUs)).append(" ms");
    }
    return lines;
}
