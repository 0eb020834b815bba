#include "settings/ComboInputBox.h"

#include <QComboBox>
#include <QLineEdit>
#include <algorithm>

CComboInputBox::CComboInputBox(QComboBox* pCombo) : m_pCombo(pCombo) {}

void CComboInputBox::Configure(QComboBox* pCombo) {
    pCombo->setEditable(true);
    pCombo->setInsertPolicy(QComboBox::NoInsert);
    pCombo->setCompleter(nullptr);
    pCombo->setDuplicatesEnabled(true);
    pCombo->setMaxVisibleItems(8);
}

QString CComboInputBox::GetText() const {
    return m_pCombo->currentText();
}

void CComboInputBox::SetText(const QString& strText) {
    m_pCombo->setEditText(strText);
}

int CComboInputBox::FindStringExact(const QString& strText) const {
    for (int i = 0; i < m_pCombo->count(); ++i) {
        if (QString::compare(m_pCombo->itemText(i), strText, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

int CComboInputBox::AddString(const QString& strText) {
    const int nIndex = SortedInsertIndex(m_pCombo->count(), strText,
                                         [this](int i) { return m_pCombo->itemText(i); });
    // Inserting into the list must not replace what the user typed.
    const QString strEdit = m_pCombo->currentText();
    m_pCombo->insertItem(nIndex, strText);
    m_pCombo->setEditText(strEdit);
    return nIndex;
}

void CComboInputBox::DeleteString(int nIndex) {
    const QString strEdit = m_pCombo->currentText();
    m_pCombo->removeItem(nIndex);
    m_pCombo->setEditText(strEdit);
}

void CComboInputBox::ResetContent() {
    m_pCombo->clear();
    m_pCombo->setEditText(QString());
}

int CComboInputBox::GetCount() const {
    return m_pCombo->count();
}

QString CComboInputBox::GetItem(int nIndex) const {
    return m_pCombo->itemText(nIndex);
}

unsigned CComboInputBox::GetEditSel() const {
    const QLineEdit* pEdit = m_pCombo->lineEdit();
    if (pEdit == nullptr)
        return 0;
    int nStart = pEdit->cursorPosition();
    int nEnd = nStart;
    if (pEdit->hasSelectedText()) {
        nStart = pEdit->selectionStart();
        nEnd = pEdit->selectionEnd();
    }
    const auto clamp = [](int n) { return static_cast<unsigned>(std::clamp(n, 0, 0xFFFF)); };
    return clamp(nStart) | (clamp(nEnd) << 16);
}

void CComboInputBox::ClearSelection() {
    QLineEdit* pEdit = m_pCombo->lineEdit();
    if (pEdit != nullptr && pEdit->hasSelectedText())
        pEdit->del();
}
