// SPDX-License-Identifier: MIT
#pragma once
// The ICMP echo library, loaded for the length of one ping: the module and its entry points
// (three for IPv4, two more for IPv6). Destroying the object releases the library.

#include "icmp/IcmpApi.h"
#include "query/IcmpLibraryLocation.h"

class CIcmpLibrary {
public:
    using CreateFileFn = decltype(&IcmpCreateFile);
    using SendEchoFn = decltype(&IcmpSendEcho);
    using CloseHandleFn = decltype(&IcmpCloseHandle);
    using Create6FileFn = decltype(&Icmp6CreateFile);
    using Send6EchoFn = decltype(&Icmp6SendEcho2);

    CIcmpLibrary() = default;
    ~CIcmpLibrary();
    CIcmpLibrary(const CIcmpLibrary&) = delete;
    CIcmpLibrary& operator=(const CIcmpLibrary&) = delete;

    // Loads the first candidate of the location that exists and loads; false when none does.
    bool Load(const CIcmpLibraryLocation& location);
    // Looks up "IcmpCreateFile", "IcmpSendEcho" and "IcmpCloseHandle" in that order; false as
    // soon as one is missing.
    bool ResolveEntryPoints();
    // Looks up "Icmp6CreateFile" and "Icmp6SendEcho2" as well; false when one is missing.
    bool ResolveIcmp6EntryPoints();
    void Free();

    CreateFileFn m_pfnCreateFile = nullptr;
    SendEchoFn m_pfnSendEcho = nullptr;
    CloseHandleFn m_pfnCloseHandle = nullptr;
    Create6FileFn m_pfnIcmp6CreateFile = nullptr;
    Send6EchoFn m_pfnIcmp6SendEcho2 = nullptr;

private:
    void* m_hModule = nullptr;
};
