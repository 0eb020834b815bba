// SPDX-License-Identifier: MIT
#pragma once
// A bar of buttons, each carrying a command id and showing one image of the bar's bitmap, with
// gaps between groups. A button's command id, style and image can be read and rewritten, which
// is how the Stop button is animated.

#include "frame/ControlBar.h"
#include "platform/CommandIds.h"

#include <QIcon>
#include <vector>

class QAction;

constexpr unsigned TBBS_BUTTON = 0x00;
constexpr unsigned TBBS_SEPARATOR = 0x01;

class CToolBar : public CControlBar {
    Q_OBJECT
public:
    CToolBar(unsigned nID, const QString& strCaption, QWidget* pParent);

    // The bar's images, in the order the buttons use them; false when there are none.
    bool LoadBitmap(std::vector<QIcon> images);
    // One entry per id: a button for a command, a gap for ID_SEPARATOR. The buttons take the
    // images in order. False when the ids are missing or there are fewer images than buttons.
    bool SetButtons(const unsigned* pIDs, int nCount);
    void SetSizes(const QSize& sizeButton, const QSize& sizeImage);

    int GetCount() const { return static_cast<int>(m_entries.size()); }
    void GetButtonInfo(int nIndex, unsigned* pnID, unsigned* pnStyle, int* piImage) const;
    void SetButtonInfo(int nIndex, unsigned nID, unsigned nStyle, int iImage);
    // The action of entry nIndex; a gap has one too (a separator action).
    QAction* EntryAction(int nIndex) const;

private:
    struct SEntry {
        unsigned m_nID;
        unsigned m_nStyle;
        int m_iImage;
        QAction* m_pAction;
    };

    void ApplySize(QAction* pAction);

    std::vector<QIcon> m_images;
    std::vector<SEntry> m_entries;
    QSize m_sizeButton;
};
