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
    void (T::*pfnCommand)();
    void (T::*pfnUpdate)(CCmdUI*);
};

// A command with a handler but no enabling function is always enabled.
template <class T, std::size_t N>
bool DispatchCmdMap(T* pThis, const CmdMapEntry<T> (&map)[N], unsigned nID, CCmdUI* pCmdUI) {
    if (pCmdUI == nullptr) {
        for (const auto& entry : map) {
            if (entry.nID == nID && entry.pfnCommand != nullptr) {
                (pThis->*entry.pfnCommand)();
                return true;
            }
        }
        return false;
    }
    for (const auto& entry : map) {
        if (entry.nID == nID && entry.pfnUpdate != nullptr) {
            (pThis->*entry.pfnUpdate)(pCmdUI);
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
