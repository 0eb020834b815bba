// SPDX-License-Identifier: MIT
#pragma once
// An input box backed by an editable combo box whose list stays sorted without regard to case.

#include "settings/InputBox.h"

class QComboBox;
class QString;

// The text of an edit field after an edit, with the inserted part cut to its first line that
// has text (CR, LF and NUL end a line); the caret goes after what was kept. False, with nothing
// changed, when the text holds no line break.
bool KeepFirstInsertedLine(const QString& strBefore, QString* pstrText, int* pnCursor);

class CComboInputBox : public CInputBox {
public:
    explicit CComboInputBox(QComboBox* pCombo);

    // Makes the combo box behave as the input boxes expect: editable, nothing inserted on
    // Enter, no inline completion, a pasted text cut to its first line.
    static void Configure(QComboBox* pCombo);

    QString GetText() const override;
    void SetText(const QString& strText) override;
    int FindStringExact(const QString& strText) const override;
    int AddString(const QString& strText) override;
    void DeleteString(int nIndex) override;
    void ResetContent() override;
    int GetCount() const override;
    QString GetItem(int nIndex) const override;
    unsigned GetEditSel() const override;
    void ClearSelection() override;

    QComboBox* Combo() const { return m_pCombo; }

private:
    QComboBox* m_pCombo;
};
