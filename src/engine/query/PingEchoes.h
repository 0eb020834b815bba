// SPDX-License-Identifier: MIT
#pragma once
// What a ping asks for and what it learns, echo by echo, kept as values so that every front end
// can show them its own way; and the transcript's lines of them: one line for an echo, and the
// summary iputils' ping ends with, computed as it does (whole microseconds, the mean by integer
// division, the deviation the integer square root of the mean square less the squared mean).

#include "net/WsAddress.h"

#include <QByteArray>
#include <cstdint>
#include <vector>

class CProfile;

constexpr int PING_MAX_COUNT = 100000;
constexpr int PING_MIN_INTERVAL_MS = 200;
constexpr int PING_MAX_INTERVAL_MS = 3600 * 1000;
// The most echo data an IPv4 datagram holds.
constexpr int PING_MAX_SIZE = 65507;

struct PingOptions {
    int nCount = 1;
    // From one request to the next, unless the wait for a reply took longer.
    int nIntervalMs = 1000;
    // Bytes of echo data, zeros.
    int nSize = 0;
};

// "[Ping] Count" of the profile, brought into its range; the rest as by default.
PingOptions PingOptionsFromProfile(const CProfile& profile);

struct PingEcho {
    bool bAnswered = false;
    // Why there was no reply: ETIMEDOUT when none came in time, else what the library said.
    int nError = 0;
    WsAddress from;
    std::uint32_t nRoundTripUs = 0;
    // The reply's time to live (hop limit for IPv6); 0 when the library could not tell.
    int nTtl = 0;
};

struct PingSummary {
    int nTransmitted = 0;
    int nReceived = 0;
    // Echoes that failed otherwise than by getting no reply in time.
    int nErrors = 0;
    // From the first request to the end of the last echo.
    std::int64_t nTimeMs = 0;
    // The round trips of the replies; all 0 when none came.
    std::int64_t nMinUs = 0;
    std::int64_t nAvgUs = 0;
    std::int64_t nMaxUs = 0;
    std::int64_t nMdevUs = 0;
};

PingSummary SummarizePing(const std::vector<PingEcho>& echoes, std::int64_t nElapsedUs);

// "Reply from ADDR: time=T ms TTL=N" (TTL left out when not known), "Request timed out." or
// "Echo failed: REASON.".
QByteArray PingEchoLine(const PingEcho& echo);
// "N packets transmitted, M received, L% packet loss, time T ms", then, when a reply came,
// "rtt min/avg/max/mdev = a/b/c/d ms"; CR LF between them and none after.
QByteArray PingSummaryLines(const PingSummary& summary);
// Microseconds as milliseconds with three decimals: "0.045".
QByteArray MillisecondsText(std::int64_t nMicroseconds);
