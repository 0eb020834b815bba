// SPDX-License-Identifier: MIT
#include "frame/StatusBar.h"

#include "frame/KeyboardIndicators.h"
#include "platform/CommandIds.h"

#include <QLabel>

// Builds the status bar's panes from a list of ids and keeps their text current. SetIndicators has
// to succeed first: it fills m_panes, which the other methods walk or index. A separator pane
// holds the idle text, over which QStatusBar shows its temporary messages; an indicator pane sits
// on the permanent side and gets its name, lock and spoken form from the INDICATORS table.
// SetIdleText and UpdateIndicators later rewrite just what differs.
const char* const IDLE_PROMPT = "For Help, press F1";

namespace {
struct IndicatorName {
    unsigned nID;
    const char* pszName;
    CKeyboardIndicators::EIndicator eIndicator;
    const char* pszKey; // what a screen reader says of the pane, with "on" or "off"
};
const IndicatorName INDICATORS[] = {
    {ID_INDICATOR_CAPS, "CAP", CKeyboardIndicators::CAPS_LOCK, "Caps Lock"},
    {ID_INDICATOR_NUM, "NUM", CKeyboardIndicators::NUM_LOCK, "Num Lock"},
    {ID_INDICATOR_SCRL, "SCRL", CKeyboardIndicators::SCROLL_LOCK, "Scroll Lock"},
};

// The key alone while no keyboard tells its light.
QString SpokenState(const IndicatorName& indicator, const CKeyboardIndicators* pIndicators) {
    const QString strKey = QString::fromLatin1(indicator.pszKey);
    if (pIndicators == nullptr || !pIndicators->IsKnown(indicator.eIndicator))
        return strKey;
    return strKey + (pIndicators->IsOn(indicator.eIndicator) ? QStringLiteral(" on")
                                                             : QStringLiteral(" off"));
}

// Null means the id is no indicator. SetIndicators uses that to refuse a list, and
// UpdateIndicators to pass over the message pane.
const IndicatorName* FindIndicator(unsigned nID) {
    for (const IndicatorName& indicator : INDICATORS) {
        if (indicator.nID == nID)
            return &indicator;
    }
    return nullptr;
}
} // namespace

CStatusBar::CStatusBar(QWidget* pParent) : QStatusBar(pParent) {
    setObjectName(QString::number(ID_STATUS_BAR));
}

bool CStatusBar::SetIndicators(const unsigned* pIDs, int nCount) {
    if (pIDs == nullptr || nCount <= 0)
        return false;
    // The whole list is checked before any pane is removed, so a refused list leaves the present
    // panes as they were. The building loop below also depends on this check, as it dereferences
    // FindIndicator's result untested.
    for (int i = 0; i < nCount; ++i) {
        if (pIDs[i] != ID_SEPARATOR && FindIndicator(pIDs[i]) == nullptr)
            return false;
    }
    for (const SPane& pane : m_panes) {
        // removeWidget takes the label out of the bar but does not destroy it, hence the separate
        // delete.
        removeWidget(pane.m_pLabel);
        delete pane.m_pLabel;
    }
    m_panes.clear();
    for (int i = 0; i < nCount; ++i) {
        auto* pLabel = new QLabel(this);
        pLabel->setObjectName(QString::number(pIDs[i]));
        if (pIDs[i] == ID_SEPARATOR) {
            // The prompts are the bar's own messages, shown over this pane; it holds the idle
            // text underneath.
            pLabel->setText(QString::fromLatin1(IDLE_PROMPT));
            // A long text is cut at the pane's end rather than widening the window.
            pLabel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
            // The stretch of 1 gives this pane the width the indicators leave over.
            addWidget(pLabel, 1);
        } else {
            const QString strName = QString::fromLatin1(FindIndicator(pIDs[i])->pszName);
            // No keyboard state is at hand yet, so the pane is announced by its key alone until
            // UpdateIndicators runs.
            pLabel->setAccessibleName(SpokenState(*FindIndicator(pIDs[i]), nullptr));
            pLabel->setAlignment(Qt::AlignCenter);
            pLabel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
            // The label starts out empty, so its width is measured from the name it will show
            // later; a name 24 pixels wide reserves at least 36. The pane then keeps its room
            // while the lock is off.
            pLabel->setMinimumWidth(pLabel->fontMetrics().horizontalAdvance(strName) + 12);
            addPermanentWidget(pLabel);
        }
        m_panes.push_back({pIDs[i], pLabel});
    }
    return true;
}

unsigned CStatusBar::PaneID(int nIndex) const {
    // An index out of range gives the same id as a message pane, so the result alone does not
    // prove that the pane exists.
    return nIndex >= 0 && nIndex < PaneCount() ? m_panes[static_cast<size_t>(nIndex)].m_nID
                                               : ID_SEPARATOR;
}

QString CStatusBar::PaneText(int nIndex) const {
    if (nIndex < 0 || nIndex >= PaneCount())
        return {};
    const SPane& pane = m_panes[static_cast<size_t>(nIndex)];
    // A temporary message hides the label beneath it, so the label's own text would not be what
    // the user sees.
    if (pane.m_nID == ID_SEPARATOR && !currentMessage().isEmpty())
        return currentMessage();
    return pane.m_pLabel->text();
}

void CStatusBar::SetIdleText(const QString& strText) {
    const QString strShown = strText.isEmpty() ? QString::fromLatin1(IDLE_PROMPT) : strText;
    for (const SPane& pane : m_panes) {
        if (pane.m_nID == ID_SEPARATOR && pane.m_pLabel->text() != strShown)
            pane.m_pLabel->setText(strShown);
    }
}

void CStatusBar::UpdateIndicators(const CKeyboardIndicators& indicators) {
    for (const SPane& pane : m_panes) {
        if (const IndicatorName* pIndicator = FindIndicator(pane.m_nID)) {
            const QString strText = indicators.IsOn(pIndicator->eIndicator)
                                        ? QString::fromLatin1(pIndicator->pszName)
                                        : QString();
            if (pane.m_pLabel->text() != strText)
                pane.m_pLabel->setText(strText);
            // A lock that is off leaves the pane blank, so the spoken state is kept apart from the
            // visible text and compared on its own.
            const QString strSpoken = SpokenState(*pIndicator, &indicators);
            if (pane.m_pLabel->accessibleName() != strSpoken)
                pane.m_pLabel->setAccessibleName(strSpoken);
        }
    }
}
