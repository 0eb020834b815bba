// SPDX-License-Identifier: MIT
#include "frame/ToolBar.h"

#include <QAction>
#include <QToolButton>

// Keeps a row of command buttons together with a list of entries that describes them. LoadBitmap
// must come before SetButtons, which refuses a list with more buttons than images. SetSizes may
// come before or after, since ApplySize is called from both. Each entry keeps its action, so
// SetButtonInfo can change one button by index without rebuilding the bar.
CToolBar::CToolBar(unsigned nID, const QString& strCaption, QWidget* pParent)
    : CControlBar(nID, strCaption, pParent) {}

bool CToolBar::LoadBitmap(std::vector<QIcon> images) {
    m_images = std::move(images);
    return !m_images.empty();
}

bool CToolBar::SetButtons(const unsigned* pIDs, int nCount) {
    if (pIDs == nullptr || nCount <= 0)
        return false;
    int nButtons = 0;
    // Gaps take no image: a list of button, separator, button needs two images, not three.
    for (int i = 0; i < nCount; ++i)
        nButtons += pIDs[i] != ID_SEPARATOR ? 1 : 0;
    if (nButtons > static_cast<int>(m_images.size()))
        return false;

    clear();
    m_entries.clear();
    int iImage = 0;
    for (int i = 0; i < nCount; ++i) {
        if (pIDs[i] == ID_SEPARATOR) {
            m_entries.push_back({ID_SEPARATOR, TBBS_SEPARATOR, 0, addSeparator()});
            continue;
        }
        QAction* pAction = addAction(m_images[static_cast<size_t>(iImage)], QString());
        pAction->setData(pIDs[i]);
        m_entries.push_back({pIDs[i], TBBS_BUTTON, iImage, pAction});
        ApplySize(pAction);
        ++iImage;
    }
    return true;
}

void CToolBar::SetSizes(const QSize& sizeButton, const QSize& sizeImage) {
    m_sizeButton = sizeButton;
    setIconSize(sizeImage);
    for (const SEntry& entry : m_entries)
        ApplySize(entry.m_pAction);
}

void CToolBar::ApplySize(QAction* pAction) {
    // A default QSize is invalid, so buttons keep their natural size until SetSizes has supplied a
    // valid one.
    if (!m_sizeButton.isValid())
        return;
    // The widget of a separator action is not a QToolButton, so the cast gives null and gaps are
    // left alone.
    if (auto* pButton = qobject_cast<QToolButton*>(widgetForAction(pAction)))
        pButton->setFixedSize(m_sizeButton);
}

void CToolBar::GetButtonInfo(int nIndex, unsigned* pnID, unsigned* pnStyle, int* piImage) const {
    // A bad index reads as a gap, so the three outputs are set on every path.
    if (nIndex < 0 || nIndex >= GetCount()) {
        *pnID = ID_SEPARATOR;
        *pnStyle = TBBS_SEPARATOR;
        *piImage = 0;
        return;
    }
    const SEntry& entry = m_entries[static_cast<size_t>(nIndex)];
    *pnID = entry.m_nID;
    *pnStyle = entry.m_nStyle;
    *piImage = entry.m_iImage;
}

void CToolBar::SetButtonInfo(int nIndex, unsigned nID, unsigned nStyle, int iImage) {
    if (nIndex < 0 || nIndex >= GetCount())
        return;
    SEntry& entry = m_entries[static_cast<size_t>(nIndex)];
    entry.m_nID = nID;
    entry.m_nStyle = nStyle;
    entry.m_pAction->setData(nID);
    if (nStyle & TBBS_SEPARATOR)
        return;
    // An index without an image keeps the current icon, though the new id and style are already
    // stored. An unchanged index skips the icon update.
    if (iImage >= 0 && iImage < static_cast<int>(m_images.size()) && iImage != entry.m_iImage) {
        entry.m_iImage = iImage;
        entry.m_pAction->setIcon(m_images[static_cast<size_t>(iImage)]);
    }
}

QAction* CToolBar::EntryAction(int nIndex) const {
    if (nIndex < 0 || nIndex >= GetCount())
        return nullptr;
    return m_entries[static_cast<size_t>(nIndex)].m_pAction;
}
