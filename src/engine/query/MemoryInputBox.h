// SPDX-License-Identifier: MIT
#pragma once
// An input box held in memory, for front ends without a window.

#include "query/InputBox.h"

#include <QStringList>

class CMemoryInputBox : public CInputBox {
public:
    QString GetText() const override { return m_strText; }
    void SetText(const QString& strText) override { m_strText = strText; }
    int FindStringExact(const QString& strText) const override;
    int AddString(const QString& strText) override;
    void DeleteString(int nIndex) override;
    void ResetContent() override;
    int GetCount() const override { return static_cast<int>(m_astrItems.size()); }
    QString GetItem(int nIndex) const override;
    // Text set from outside counts as typed: the caret stands after it, nothing selected.
    unsigned GetEditSel() const override;
    void ClearSelection() override {}

private:
    QString m_strText;
    QStringList m_astrItems;
};
