// SPDX-License-Identifier: MIT
#include "query/MemoryInputBox.h"

#include <algorithm>

// Keeps an input box's text and item list as plain strings. Lookups ignore case and give -1 when
// nothing matches. AddString inserts at the place SortedInsertIndex names, even if the text is
// already listed.
int CMemoryInputBox::FindStringExact(const QString& strText) const {
    for (int i = 0; i < m_astrItems.size(); ++i) {
        if (QString::compare(m_astrItems[i], strText, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

int CMemoryInputBox::AddString(const QString& strText) {
    const int nIndex =
        SortedInsertIndex(GetCount(), strText, [this](int i) { return m_astrItems[i]; });
    m_astrItems.insert(nIndex, strText);
    return nIndex;
}

void CMemoryInputBox::DeleteString(int nIndex) {
    if (nIndex >= 0 && nIndex < m_astrItems.size())
        m_astrItems.removeAt(nIndex);
}

void CMemoryInputBox::ResetContent() {
    m_astrItems.clear();
    m_strText.clear();
}

QString CMemoryInputBox::GetItem(int nIndex) const {
    return (nIndex >= 0 && nIndex < m_astrItems.size()) ? m_astrItems[nIndex] : QString();
}

// Start and end of the selection share one value, 16 bits each: five characters give 0x00050005.
// The cap at 0xFFFF keeps a longer text from spilling into the other half.
unsigned CMemoryInputBox::GetEditSel() const {
    const auto nEnd = static_cast<unsigned>(std::min<qsizetype>(m_strText.size(), 0xFFFF));
    return nEnd | (nEnd << 16);
}
