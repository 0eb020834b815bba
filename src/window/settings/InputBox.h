// SPDX-License-Identifier: MIT
#pragma once
// What the main frame needs of an input box with a history list: an edit text and a list kept
// sorted without regard to case. The input bar backs it with a combo box.

#include "platform/CommandIds.h"

#include <QString>

// The input boxes, in the order the commands visit them.
inline constexpr int INPUT_BOX_IDS[] = {IDC_QUERY, IDC_FINGER_SERVER, IDC_WHOIS_SERVER,
                                        IDC_PH_SERVER};

class CInputBox {
public:
    virtual ~CInputBox() = default;

    virtual QString GetText() const = 0;
    virtual void SetText(const QString& strText) = 0;
    // Index of the first entry equal to the text, ignoring case; -1 when there is none.
    virtual int FindStringExact(const QString& strText) const = 0;
    // Adds the text at its sorted place; returns its index.
    virtual int AddString(const QString& strText) = 0;
    virtual void DeleteString(int nIndex) = 0;
    // Removes every entry and empties the edit text.
    virtual void ResetContent() = 0;
    virtual int GetCount() const = 0;
    virtual QString GetItem(int nIndex) const = 0;
    // The edit field's selection, start in the low 16 bits and end in the high 16 bits: 0 exactly
    // when the caret stands at the start with nothing selected.
    virtual unsigned GetEditSel() const = 0;
    // Deletes the selected text of the edit field; nothing when nothing is selected.
    virtual void ClearSelection() = 0;
};

// The sorted place of a new entry: after every entry that is not greater, ignoring case.
template <class GetItemFn>
int SortedInsertIndex(int nCount, const QString& strText, GetItemFn getItem) {
    int nLow = 0;
    int nHigh = nCount;
    while (nLow < nHigh) {
        const int nMid = (nLow + nHigh) / 2;
        if (QString::compare(getItem(nMid), strText, Qt::CaseInsensitive) <= 0)
            nLow = nMid + 1;
        else
            nHigh = nMid;
    }
    return nLow;
}
