// SPDX-License-Identifier: MIT
#include "settings/ComboInputBox.h"

#include <QComboBox>
#include <QLineEdit>
#include <algorithm>
#include <memory>

namespace {

// The edit field as the user left it: its text, caret and selection.
struct SEditState {
    QString strText;
    int nCursor = 0;
    int nSelStart = -1;
    int nSelLength = 0;
};

SEditState SaveEdit(const QComboBox* pCombo) {
    SEditState state;
    state.strText = pCombo->currentText();
    if (const QLineEdit* pEdit = pCombo->lineEdit()) {
        state.nCursor = pEdit->cursorPosition();
        if (pEdit->hasSelectedText()) {
            state.nSelStart = pEdit->selectionStart();
            state.nSelLength = pEdit->selectionLength();
        }
    }
    return state;
}

void RestoreEdit(QComboBox* pCombo, const SEditState& state) {
    pCombo->setEditText(state.strText);
    QLineEdit* pEdit = pCombo->lineEdit();
    if (pEdit == nullptr)
        return;
    if (state.nSelStart < 0) {
        pEdit->setCursorPosition(state.nCursor);
    } else if (state.nCursor == state.nSelStart) {
        // A selection made backwards keeps its caret at its start.
        pEdit->setSelection(state.nSelStart + state.nSelLength, -state.nSelLength);
    } else {
        pEdit->setSelection(state.nSelStart, state.nSelLength);
    }
}

bool IsLineBreak(QChar ch) {
    return ch == u'\r' || ch == u'\n' || ch == u'\0';
}

} // namespace

bool KeepFirstInsertedLine(const QString& strBefore, QString* pstrText, int* pnCursor) {
    const QString& strAfter = *pstrText;
    if (std::none_of(strAfter.cbegin(), strAfter.cend(), IsLineBreak))
        return false;
    // What was inserted lies between the part before it and the part after it that did not
    // change.
    const qsizetype nShorter = std::min(strBefore.size(), strAfter.size());
    qsizetype nPrefix = 0;
    while (nPrefix < nShorter && strBefore[nPrefix] == strAfter[nPrefix])
        ++nPrefix;
    qsizetype nSuffix = 0;
    while (nSuffix < nShorter - nPrefix &&
           strBefore[strBefore.size() - 1 - nSuffix] == strAfter[strAfter.size() - 1 - nSuffix])
        ++nSuffix;
    QString strInserted = strAfter.mid(nPrefix, strAfter.size() - nPrefix - nSuffix);
    // The first line with text in it: a copied line often comes with the line break before
    // or after it.
    qsizetype nStart = 0;
    while (nStart < strInserted.size() && IsLineBreak(strInserted[nStart]))
        ++nStart;
    qsizetype nEnd = nStart;
    while (nEnd < strInserted.size() && !IsLineBreak(strInserted[nEnd]))
        ++nEnd;
    strInserted = strInserted.mid(nStart, nEnd - nStart);
    QString strKept = strAfter.left(nPrefix) + strInserted + strAfter.right(nSuffix);
    // Breaks outside what was inserted (set by a program, not typed) go as well.
    strKept.removeIf(IsLineBreak);
    *pnCursor = static_cast<int>(std::min(nPrefix + strInserted.size(), strKept.size()));
    *pstrText = strKept;
    return true;
}

CComboInputBox::CComboInputBox(QComboBox* pCombo) : m_pCombo(pCombo) {}

void CComboInputBox::Configure(QComboBox* pCombo) {
    pCombo->setEditable(true);
    pCombo->setInsertPolicy(QComboBox::NoInsert);
    pCombo->setCompleter(nullptr);
    pCombo->setDuplicatesEnabled(true);
    pCombo->setMaxVisibleItems(8);

    // A pasted or dropped text keeps its first line only: a line break would show as a mere
    // space in the box and go out as a request line of its own.
    QLineEdit* pEdit = pCombo->lineEdit();
    auto pstrLast = std::make_shared<QString>(pEdit->text());
    // The edit is told before the change is; the text is read from the box, as a cut made in
    // the edit's handler reaches this one with the text from before the cut.
    QObject::connect(pEdit, &QLineEdit::textChanged, pEdit,
                     [pEdit, pstrLast](const QString&) { *pstrLast = pEdit->text(); });
    QObject::connect(pEdit, &QLineEdit::textEdited, pEdit, [pEdit, pstrLast](const QString&) {
        QString strText = pEdit->text();
        int nCursor = 0;
        if (!KeepFirstInsertedLine(*pstrLast, &strText, &nCursor))
            return;
        pEdit->setText(strText);
        pEdit->setCursorPosition(nCursor);
    });
}

QString CComboInputBox::GetText() const {
    return m_pCombo->currentText();
}

void CComboInputBox::SetText(const QString& strText) {
    // Text the program puts into a box leaves the caret at its start, so the box does not count
    // as the one the user is working in (see GetEditSel).
    m_pCombo->setEditText(strText);
    if (QLineEdit* pEdit = m_pCombo->lineEdit())
        pEdit->setCursorPosition(0);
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
    // Inserting into the list must not replace what the user typed, nor move the caret.
    const SEditState state = SaveEdit(m_pCombo);
    m_pCombo->insertItem(nIndex, strText);
    RestoreEdit(m_pCombo, state);
    return nIndex;
}

void CComboInputBox::DeleteString(int nIndex) {
    const SEditState state = SaveEdit(m_pCombo);
    m_pCombo->removeItem(nIndex);
    RestoreEdit(m_pCombo, state);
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
