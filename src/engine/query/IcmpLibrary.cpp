// SPDX-License-Identifier: MIT
#include "query/IcmpLibrary.h"

#include <QFile>
#include <QFileInfo>
#include <dlfcn.h>

// Opens the ICMP echo library with dlopen and turns its exported names into typed function
// pointers that callers invoke directly. Load comes first, then one of the two resolve methods,
// which return false while no module is held. Free drops the pointers and the module together;
// Load and the destructor both go through it, so an object holds at most one module.
CIcmpLibrary::~CIcmpLibrary() {
    Free();
}

bool CIcmpLibrary::Load(const CIcmpLibraryLocation& location) {
    Free();
    for (const QString& strPath : location.Candidates()) {
        // Only a file that is there is opened, so the system's own search never comes in.
        if (!QFileInfo(strPath).isFile())
            continue;
        // RTLD_NOW makes a library with unresolvable functions fail here, where the next candidate
        // can still be tried, and not at its first call.
        m_hModule = ::dlopen(QFile::encodeName(strPath).constData(), RTLD_NOW | RTLD_LOCAL);
        if (m_hModule != nullptr)
            return true;
    }
    return false;
}

bool CIcmpLibrary::ResolveEntryPoints() {
    if (m_hModule == nullptr)
        return false;
    m_pfnCreateFile = reinterpret_cast<CreateFileFn>(::dlsym(m_hModule, "IcmpCreateFile"));
    if (m_pfnCreateFile == nullptr)
        return false;
    m_pfnSendEcho = reinterpret_cast<SendEchoFn>(::dlsym(m_hModule, "IcmpSendEcho"));
    if (m_pfnSendEcho == nullptr)
        return false;
    m_pfnCloseHandle = reinterpret_cast<CloseHandleFn>(::dlsym(m_hModule, "IcmpCloseHandle"));
    return m_pfnCloseHandle != nullptr;
}

bool CIcmpLibrary::ResolveIcmp6EntryPoints() {
    // The IPv4 names are needed for IPv6 too, as IcmpCloseHandle closes both kinds of handle.
    if (!ResolveEntryPoints())
        return false;
    m_pfnIcmp6CreateFile = reinterpret_cast<Create6FileFn>(::dlsym(m_hModule, "Icmp6CreateFile"));
    if (m_pfnIcmp6CreateFile == nullptr)
        return false;
    m_pfnIcmp6SendEcho2 = reinterpret_cast<Send6EchoFn>(::dlsym(m_hModule, "Icmp6SendEcho2"));
    return m_pfnIcmp6SendEcho2 != nullptr;
}

void CIcmpLibrary::Free() {
    m_pfnCreateFile = nullptr;
    m_pfnSendEcho = nullptr;
    m_pfnCloseHandle = nullptr;
    m_pfnIcmp6CreateFile = nullptr;
    m_pfnIcmp6SendEcho2 = nullptr;
    if (m_hModule != nullptr) {
        ::dlclose(m_hModule);
        m_hModule = nullptr;
    }
}
