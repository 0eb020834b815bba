// SPDX-License-Identifier: MIT
#pragma once
/* The ICMP echo library: one echo request to an IPv4 or IPv6 host and its reply. The program
   loads the library by file name each time a ping runs and looks up these entry points: the
   three of IPv4, and the two of IPv6 for an IPv6 host. */

#include <netinet/in.h>
#include <stdint.h>

#if defined(WENDREL_ICMP_BUILDING)
#define ICMP_API __attribute__((visibility("default")))
#else
#define ICMP_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Options of an echo request; zero fields keep the system's defaults. */
struct IcmpEchoOptions {
    uint8_t nTtl;
    uint8_t nTos;
};

/* What IcmpSendEcho stores at the start of the reply buffer for a reply; the echoed data
   follows the record in the buffer. */
struct IcmpEchoReply {
    uint32_t nAddress;     /* the replying host, network byte order */
    uint32_t nStatus;      /* ICMP_ECHO_SUCCESS */
    uint32_t nRoundTripMs; /* from sending the request to receiving the reply */
    uint16_t nDataSize;    /* bytes of echoed data */
    uint8_t nTtl;          /* time to live of the reply, 0 when not known */
    uint8_t nReserved;
    void* pData;           /* the echoed data, inside the reply buffer */
    uint32_t nRoundTripUs; /* the round trip in microseconds */
};

enum { ICMP_ECHO_SUCCESS = 0 };

/* Opens an ICMP endpoint: an unprivileged ICMP socket, or a raw one where those are not
   allowed. Null when neither can be opened (errno tells why). */
ICMP_API void* IcmpCreateFile(void);

/* Sends one echo request with the request data to the destination and waits up to the time-out
   for its reply. Returns the number of replies stored in the reply buffer: 1, or 0 when none
   came in time or the echo failed (errno tells why). The reply buffer must hold an
   IcmpEchoReply and the request data. */
ICMP_API uint32_t IcmpSendEcho(void* hIcmp, uint32_t nDestinationAddress, const void* pRequestData,
                               uint16_t nRequestSize, const struct IcmpEchoOptions* pOptions,
                               void* pReplyBuffer, uint32_t nReplySize, uint32_t nTimeoutMs);

/* What Icmp6SendEcho2 stores at the start of the reply buffer for a reply; the echoed data
   follows the record in the buffer. */
struct Icmp6EchoReply {
    uint8_t aAddress[16];  /* the replying host */
    uint32_t nStatus;      /* ICMP_ECHO_SUCCESS */
    uint32_t nRoundTripMs; /* from sending the request to receiving the reply */
    uint16_t nDataSize;    /* bytes of echoed data */
    uint8_t nHopLimit;     /* hop limit of the reply, 0 when not known */
    uint8_t nReserved;
    void* pData;           /* the echoed data, inside the reply buffer */
    uint32_t nRoundTripUs; /* the round trip in microseconds */
};

/* Opens an ICMPv6 endpoint: an unprivileged ICMPv6 socket, or a raw one where those are not
   allowed. Null when neither can be opened (errno tells why). */
ICMP_API void* Icmp6CreateFile(void);

/* Sends one ICMPv6 echo request to the destination (its port is not used) and waits up to the
   time-out for its reply, as IcmpSendEcho does for IPv4; the options' nTtl is the hop limit,
   nTos the traffic class. The reply buffer must hold an Icmp6EchoReply and the request data. */
ICMP_API uint32_t Icmp6SendEcho2(void* hIcmp, const struct sockaddr_in6* pDestination,
                                 const void* pRequestData, uint16_t nRequestSize,
                                 const struct IcmpEchoOptions* pOptions, void* pReplyBuffer,
                                 uint32_t nReplySize, uint32_t nTimeoutMs);

/* Closes an endpoint of IcmpCreateFile or Icmp6CreateFile. Nonzero on success, 0 for a null
   handle. */
ICMP_API int IcmpCloseHandle(void* hIcmp);

#ifdef __cplusplus
}
#endif
