// SPDX-License-Identifier: MIT
#include "net/WsHooks.h"

#include <atomic>

namespace {
// Read by the resolver's workers too.
std::atomic<CWsHooks*> g_pHooks{nullptr};

class CNoHooks : public CWsHooks {};
CNoHooks g_noHooks;
} // namespace

void WsSetHooks(CWsHooks* pHooks) {
    g_pHooks.store(pHooks);
}

CWsHooks& WsHooks() {
    CWsHooks* pHooks = g_pHooks.load();
    return pHooks != nullptr ? *pHooks : g_noHooks;
}
