// SPDX-License-Identifier: MIT
#pragma once
// Gathers the transcript refreshes asked for while it lives into one, made when it ends.

#include "query/QueryEngine.h"

class CRefreshHold {
public:
    explicit CRefreshHold(CQueryEngine* pEngine) : m_pEngine(pEngine) {
        ++m_pEngine->m_nRefreshHold;
    }
    ~CRefreshHold() { Release(); }
    void Release() {
        if (m_pEngine == nullptr)
            return;
        CQueryEngine* pEngine = m_pEngine;
        m_pEngine = nullptr;
        if (--pEngine->m_nRefreshHold == 0 && pEngine->m_bRefreshPending)
            pEngine->RefreshTranscript();
    }

private:
    CQueryEngine* m_pEngine;
};
