#pragma once
// The ICMP echo library, loaded for the length of one ping: the module and its three entry
// points. Destroying the object releases the library.

#include "icmp/IcmpApi.h"
#include "query/IcmpLibraryLocation.h"

class CIcmpLibrary {
public:
    using CreateFileFn = decltype(&IcmpCreateFile);
    using SendEchoFn = decltype(&IcmpSendEcho);
    using CloseHandleFn = decltype(&IcmpCloseHandle);

    CIcmpLibrary() = default;
    ~CIcmpLibrary();
    CIcmpLibrary(const CIcmpLibrary&) = delete;
    CIcmpLibrary& operator=(const CIcmpLibrary&) = delete;

    // Loads the first candidate of the location that exists and loads; false when none does.
    bool Load(const CIcmpLibraryLocation& location);
    // Looks up "IcmpCreateFile", "IcmpSendEcho" and "IcmpCloseHandle" in that order; false as
    // soon as one is missing.
    bool ResolveEntryPoints();
    void Free();

    CreateFileFn m_pfnCreateFile = nullptr;
    SendEchoFn m_pfnSendEcho = nullptr;
    CloseHandleFn m_pfnCloseHandle = nullptr;

private:
    void* m_hModule = nullptr;
};
