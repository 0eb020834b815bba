// SPDX-License-Identifier: MIT
#include "frame/AccelTable.h"

#include "platform/CommandIds.h"

namespace {
constexpr Qt::KeyboardModifiers NONE = Qt::NoModifier;
constexpr Qt::KeyboardModifiers CTRL = Qt::ControlModifier;
constexpr Qt::KeyboardModifiers SHIFT = Qt::ShiftModifier;
constexpr Qt::KeyboardModifiers ALT = Qt::AltModifier;

const CAccelTable::SEntry ACCELERATORS[] = {
    {Qt::Key_A, CTRL, ID_EDIT_SELECT_ALL},
    {Qt::Key_C, CTRL, ID_EDIT_COPY},
    {Qt::Key_F, CTRL, ID_EDIT_FIND},
    {Qt::Key_N, CTRL, ID_FILE_NEW},
    {Qt::Key_O, CTRL, ID_FILE_OPEN},
    {Qt::Key_P, CTRL, ID_FILE_PRINT},
    {Qt::Key_Q, CTRL, ID_APP_EXIT},
    {Qt::Key_S, CTRL, ID_FILE_SAVE_AS_TEXT},
    {Qt::Key_V, CTRL, ID_EDIT_PASTE},
    {Qt::Key_Backspace, ALT, ID_EDIT_UNDO},
    {Qt::Key_Delete, NONE, ID_DELETE},
    {Qt::Key_Delete, SHIFT, ID_EDIT_CUT},
    {Qt::Key_F1, NONE, ID_HELP},
    {Qt::Key_F1, SHIFT, ID_CONTEXT_HELP},
    {Qt::Key_F3, ALT, ID_EDIT_FIND},
    {Qt::Key_F3, NONE, ID_EDIT_REPEAT},
    {Qt::Key_F3, SHIFT, ID_EDIT_FIND_PREVIOUS},
    {Qt::Key_F6, NONE, ID_NEXT_PANE},
    {Qt::Key_F6, SHIFT, ID_PREV_PANE},
    {Qt::Key_Insert, CTRL, ID_EDIT_COPY},
    {Qt::Key_Insert, SHIFT, ID_EDIT_PASTE},
    {Qt::Key_X, CTRL, ID_EDIT_CUT},
    {Qt::Key_Z, CTRL, ID_EDIT_UNDO},
};

constexpr Qt::KeyboardModifiers COUNTED =
    Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;
} // namespace

unsigned CAccelTable::Translate(int nKey, Qt::KeyboardModifiers modifiers) {
    modifiers &= COUNTED;
    for (const SEntry& entry : ACCELERATORS) {
        if (entry.eKey == nKey && entry.modifiers == modifiers)
            return entry.nID;
    }
    return 0;
}
