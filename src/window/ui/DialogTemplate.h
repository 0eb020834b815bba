// SPDX-License-Identifier: MIT
#pragma once
// Dialogs and the input bar are laid out from templates: one row a control, with its kind, text
// and place in dialog units, in tab order. CreateDialogControls makes the widgets of a template.

#include "ui/DialogUnits.h"

#include <cstddef>
#include <functional>
#include <vector>

class QWidget;

enum class EControlKind {
    Label,
    Group,         // a frame around other controls, kept behind them
    Combo,         // an input box with a list; keeps the height it needs
    Radio,         // one of a group of exclusive buttons
    Check,         // a check box
    Field,         // a read-only text field that can be selected and copied
    Button,        // a push button
    DefaultButton, // the push button that Enter presses
};

struct DialogControl {
    int nId; // 0 for a label or a group box
    EControlKind eKind;
    const char* pszText;
    int nX, nY, nWidth, nHeight;
    const char* pszPrompt = nullptr; // the status bar's text and what's-this help
    const char* pszTip = nullptr;
};

struct DialogTemplate {
    const DialogControl* pControls;
    std::size_t nCount;
    // Labels, frames, check boxes and buttons grow to show their whole text in this font.
    bool bGrowToText;
};

// Called for each new control before it is placed, so its own settings count in its size.
using PrepareControl = std::function<void(QWidget* pWidget, const DialogControl& control)>;

// Makes the controls of the template as children of pParent, in tab order, each named by its
// id; returns them in template order. The radio buttons and check boxes within a group box's
// template box are set in rows inside its frame, each as high as it needs, and the group box
// grows around them (a control below a group that grows is not moved).
std::vector<QWidget*> CreateDialogControls(QWidget* pParent, const CDialogUnits& units,
                                           const DialogTemplate& dialog,
                                           const PrepareControl& prepare = {});

template <std::size_t N>
constexpr DialogTemplate MakeDialogTemplate(const DialogControl (&controls)[N], bool bGrowToText) {
    return {controls, N, bGrowToText};
}
