// SPDX-License-Identifier: MIT
#pragma once
// Command routing: each class that takes commands keeps a static table from command id to its
// handler and to its enabling function. A router offers a command to the view, then the frame,
// then the application object.

#include "platform/CmdUI.h"

#include <cstddef>

class CCmdTarget {
public:
    virtual ~CCmdTarget() = default;
    // With pCmdUI null, runs the command; otherwise sets its enabling. False when this target
    // does not know the command.
    virtual bool OnCmdMsg(unsigned nID, CCmdUI* pCmdUI) = 0;
};

template <class T> struct CmdMapEntry {
    unsigned nID;
    void (*pfnCommand)(T*);
    void (*pfnUpdate)(T*, CCmdUI*);
};

// Table rows: a command with its handler, and optionally its enabling function.
#define ON_COMMAND_ENTRY(id, cls, handler)                                                         \
    {                                                                                              \
        id, [](cls* p) { p->handler(); }, nullptr                                                  \
    }
#define ON_COMMAND_UPDATE_ENTRY(id, cls, handler, update)                                          \
    {                                                                                              \
        id, [](cls* p) { p->handler(); }, [](cls* p, CCmdUI* pCmdUI) { p->update(pCmdUI); }        \
    }
#define ON_UPDATE_ENTRY(id, cls, update)                                                           \
    {                                                                                              \
        id, nullptr, [](cls* p, CCmdUI* pCmdUI) { p->update(pCmdUI); }                             \
    }

// A command with a handler but no enabling function is always enabled.
template <class T, std::size_t N>
bool DispatchCmdMap(T* pThis, const CmdMapEntry<T> (&map)[N], unsigned nID, CCmdUI* pCmdUI) {
    if (pCmdUI == nullptr) {
        for (const auto& entry : map) {
            if (entry.nID == nID && entry.pfnCommand != nullptr) {
                entry.pfnCommand(pThis);
                return true;
            }
        }
        return false;
    }
    for (const auto& entry : map) {
        if (entry.nID == nID && entry.pfnUpdate != nullptr) {
            entry.pfnUpdate(pThis, pCmdUI);
            return true;
        }
    }
    for (const auto& entry : map) {
        if (entry.nID == nID && entry.pfnCommand != nullptr) {
            pCmdUI->Enable(true);
            return true;
        }
    }
    return false;
}
